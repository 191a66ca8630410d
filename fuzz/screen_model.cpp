/*
 * Predicts, key by key, which screen the program must show, and aborts with a dump of the frame
 * when the one shown differs. A key moves the predicted screen and field, reading the typed
 * figures only where a limit decides the way, and a projection that passes the limits is kept for
 * the reports that follow. Checking a frame changes nothing: it compares titles, status row,
 * cursor and report amounts with the prediction. A frame must be checked before the next key is
 * taken, and a key taken with the figures as they stand before the program acts on it.
 */
#include "screen_model.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace trellis::fuzzing {

namespace {

using Screen = ScreenModel::Screen;

// Indexed by the numeric value of a Screen, so the names must keep the order of its enumerators.
// Each is a whole literal, which lets its data be printed as a C string.
constexpr std::string_view screenNames[] = {"the main menu",     "the opening balance sheet", "its question",
                                            "the assumptions",   "the sales limit message",   "the income statement",
                                            "the cash flow statement", "the balance sheet", "the display limit line",
                                            "the end"};

std::string rowOf(const ScreenGrid& frame, int row) {
    std::string text;
    for (int column = 1; column <= screenColumns; ++column) text += frame.at(row, column).character;
    return text;
}

bool rowStarts(const ScreenGrid& frame, int row, std::string_view text) { return rowOf(frame, row).starts_with(text); }

// Aborting makes the fuzzer keep the input that led here. The field printed is the last one the
// model stood on, even where the screen expected has no fields.
[[noreturn]] void mismatch(const ScreenGrid& frame, Screen screen, int field, const std::string& what) {
    std::fprintf(stderr, "expected %s (field %d): %s\n", screenNames[static_cast<int>(screen)].data(), field,
                 what.c_str());
    // The bars around each row make leading and trailing blanks visible in the dump.
    for (int row = 1; row <= screenRows; ++row) std::fprintf(stderr, "%2d|%s|\n", row, rowOf(frame, row).c_str());
    std::fprintf(stderr, "cursor at %d,%d%s\n", frame.cursor.row, frame.cursor.column,
                 frame.cursor.shown ? "" : ", hidden");
    std::abort();
}

// Where each field's cursor stands: its row and the columns it may take
// (typing, after the point, full).
struct FieldPlace {
    int row;
    int columns[3];
};

// Entry field - 1 belongs to a field: 1 to 6 run down the left column, 7 to 9 down the right. The
// order must be the one Enter steps through.
constexpr FieldPlace openingPlaces[] = {
    {6, {29, 30, 30}}, {8, {29, 30, 30}},  {10, {29, 30, 30}}, {12, {29, 30, 30}}, {14, {29, 30, 30}},
    {16, {29, 30, 30}}, {6, {68, 69, 69}}, {8, {68, 69, 69}},  {10, {68, 69, 69}},
};
// Fields 1 to 7 stand on the left and 8 to 12 on the right. The field numbers in checkLimits point
// into this same order, so both must change together.
constexpr FieldPlace assumptionPlaces[] = {
    {4, {30, 31, 31}},  {7, {24, 25, 25}},  {10, {24, 25, 25}}, {12, {24, 25, 25}},
    {14, {24, 25, 25}}, {17, {24, 25, 25}}, {19, {24, 25, 25}}, {7, {65, 66, 66}},
    {9, {65, 66, 66}},  {12, {63, 65, 66}}, {14, {63, 65, 66}}, {16, {63, 65, 66}},
};

constexpr std::string_view keyHelp = "     <Enter> = Next Field       <Del> = Clear Field       <F10> = Continue";

// The model does not follow how much has been typed into a field, so any of the three columns will
// do, but a hidden cursor or another row will not.
bool cursorOn(const ScreenGrid& frame, const FieldPlace& place) {
    const Cursor& cursor = frame.cursor;
    if (!cursor.shown || cursor.row != place.row) return false;
    for (int column : place.columns) {
        if (cursor.column == column) return true;
    }
    return false;
}

bool cursorAt(const ScreenGrid& frame, int row, int column) {
    return frame.cursor.shown && frame.cursor.row == row && frame.cursor.column == column;
}

// Changes only a to z, whatever the locale; for example 'c', 99, becomes 99 - 97 + 65 = 67, 'C'.
char upper(std::uint8_t character) {
    return character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A') : static_cast<char>(character);
}

// Rows 1 to lastRow of years 1 to 3 within the bounds of their pattern.
template <std::size_t Rows, typename Number>
bool withinBounds(const std::array<std::array<Number, 4>, Rows>& table, int lastRow, Number lowest, Number highest) {
    // Row 0 and column 0 take no part, and a cell equal to a bound still fits. The table is
    // indexed unchecked, so lastRow must be below Rows.
    for (int row = 1; row <= lastRow; ++row) {
        for (int year = 1; year <= 3; ++year) {
            const Number cell = table[static_cast<std::size_t>(row)][static_cast<std::size_t>(year)];
            if (cell > highest || cell < lowest) return false;
        }
    }
    return true;
}

bool incomeFits(const testkit::ReferenceYears& years) {
    // The bounds are the floats nearest to -99,999.9 and 999,999.9, each nine characters wide, as
    // are the columns checkReport reads. They need the f suffix because Number is deduced from the
    // table and the bounds alike.
    return withinBounds(years.income, 11, -99999.8984375f, 999999.875f);
}
bool cashFits(const testkit::ReferenceYears& years) {
    // All thirteen rows decide, including the third year of row 11, which checkReport does not
    // compare.
    return withinBounds(years.flow, 13, -99999.8984375f, 999999.875f);
}
bool balanceFits(const testkit::ReferenceYears& years) {
    // Only years 1 to 3 of rows 1 to 11 decide; column 0 and row 12 are compared on the report but
    // have no say in whether it is shown. This table holds doubles, hence the bounds without a
    // suffix.
    return withinBounds(years.balance, 11, -999999.9, 9999999.9);
}

// The amount a report shows in the columns from `first` to `last`, read
// back as a number; nothing where it shows none.
std::optional<double> shownAmount(const ScreenGrid& frame, int row, int first, int last) {
    // Blanks and commas are dropped, so "  1,234.5" is read as 1234.5.
    std::string digits;
    for (int column = first; column <= last; ++column) {
        const char character = frame.at(row, column).character;
        if (character == ',' || character == ' ') continue;
        // A stray character voids the whole amount instead of being skipped, so text that runs
        // into the columns cannot pass for a number.
        if ((character < '0' || character > '9') && character != '-' && character != '.') return std::nullopt;
        digits += character;
    }
    // strtod gives 0 for an empty string, so without this a blank space would pass for an amount
    // of zero.
    if (digits.empty()) return std::nullopt;
    return std::strtod(digits.c_str(), nullptr);
}

// A report line: the screen row it is shown on and the table row it shows;
// the last columns of the amounts of each report follow its lines.
struct AmountLine {
    int screenRow;
    int tableRow;
};

constexpr AmountLine incomeLines[] = {{6, 1},  {7, 2},  {8, 3},  {10, 4}, {12, 5}, {13, 6},
                                      {14, 7}, {15, 8}, {17, 9}, {19, 10}, {21, 11}};
constexpr int incomeEnds[] = {38, 52, 66};
// The lines need not be in screen order: table row 11, on screen row 19, comes last.
constexpr AmountLine cashLines[] = {{5, 1},  {6, 2},  {8, 3},   {10, 4},  {11, 5},  {12, 6}, {13, 7},
                                    {14, 8}, {15, 9}, {17, 10}, {20, 12}, {22, 13}, {19, 11}};
constexpr int cashEnds[] = {41, 57, 73};
// Table row 12 is listed twice, so screen rows 14 and 22 must both show the same amount.
constexpr AmountLine balanceLines[] = {{5, 1},   {6, 8},   {8, 2},   {9, 3},   {10, 4},  {11, 5},  {12, 6},
                                       {14, 12}, {16, 7},  {17, 9},  {18, 10}, {20, 11}, {22, 12}};
constexpr int balanceEnds[] = {32, 48, 62, 76};

}  // namespace

void ScreenModel::check(const ScreenGrid& frame, const ProjectionModel& model) const {
    const auto require = [&](bool holds, const std::string& what) {
        if (!holds) mismatch(frame, screen_, field_, what);
    };
    // The menu, the reports and the display limit line are finished inside the switch. The four
    // input screens break out of it to share the checks of row 24 and the cursor below.
    switch (screen_) {
    case Screen::MainMenu:
        require(rowStarts(frame, 2, " TRELLISWORTHLEDGER"), "the menu's title on row 2");
        require(cursorAt(frame, 20, 20), "the cursor at the selection, row 20, column 20");
        // Set only when extended key 79 leads from the last report to the menu, and dropped at the
        // next key there. A menu reached by PgDn is not held to this, as the figures may remain.
        if (clearing_) {
            const OpeningBalance& o = model.opening;
            const Assumptions& a = model.assumptions;
            const float typed[] = {o.cash, o.receivables, o.inventory, o.netFixedAssets, o.securities,
                                   o.otherAssets, o.payables, o.debt, o.otherLiabilities, a.priorYearSales,
                                   a.salesGrowthPct, a.cogsPct, a.gaExpensePct, a.sellingExpensePct,
                                   a.incomeTaxPct, a.depreciationPct, a.securitiesYieldPct, a.debtInterestPct,
                                   a.payablesTurnover, a.receivablesTurnover, a.inventoryTurnover};
            for (float figure : typed) require(figure == 0.0f, "every typed figure cleared");
        }
        return;
    case Screen::OpeningBalance:
    case Screen::OpeningQuestion:
        require(rowStarts(frame, 2, " Beginning Balance Sheet"), "the sheet's title on row 2");
        break;
    case Screen::Assumptions:
    case Screen::SalesLimit:
        require(rowStarts(frame, 4, " Prior Year's Sales: $ "), "the prior year's sales on row 4");
        break;
    case Screen::IncomeStatement:
        require(rowStarts(frame, 2, "  Income Statement"), "the statement's title on row 2");
        return checkReport(frame);
    case Screen::CashStatement:
        require(rowStarts(frame, 2, " Cash Flow Statement"), "the statement's title on row 2");
        return checkReport(frame);
    case Screen::BalanceSheet:
        require(rowStarts(frame, 2, " Balance Sheet"), "the sheet's title on row 2");
        return checkReport(frame);
    case Screen::DisplayLimit:
        require(rowStarts(frame, 24, "  Results > Display Limit"), "the display limit line on row 24");
        return;
    case Screen::Ended:
        // Taking the key that ends the program sets this screen, so a further check means the
        // program went on to ask for another key.
        require(false, "no key read after the end");
    }

    const Cell& status = frame.at(24, 1);
    // White on 6 after C at the menu, 0 on 7 after M; the first cell of the row stands for all of
    // it.
    require(status.foreground == (colour_ ? 15 : 0) && status.background == (colour_ ? 6 : 7),
            "row 24 in the status colours of the mode chosen");
    if (screen_ == Screen::OpeningQuestion) {
        require(rowStarts(frame, 24, "     Input OK?  (y/n):"), "the question on row 24");
        require(cursorAt(frame, 24, 24), "the cursor at the answer, row 24, column 24");
    } else if (screen_ == Screen::SalesLimit) {
        require(rowStarts(frame, 24, "       Sales  >  1,000,000"), "the sales limit on row 24");
        require(!frame.cursor.shown, "the cursor hidden");
    } else {
        require(rowStarts(frame, 24, keyHelp), "the key help on row 24");
        // Fields count from 1 and the tables from 0. The index stays in range because every move
        // to either input screen sets the field back to 1, so field 12 never reaches the table of
        // nine.
        const FieldPlace& place = screen_ == Screen::OpeningBalance ? openingPlaces[field_ - 1]
                                                                     : assumptionPlaces[field_ - 1];
        require(cursorOn(frame, place), "the cursor on the field");
    }
}

// Every amount within half a tenth of the projection worked out apart;
// the sixteen digits and the rounding are the formatter fuzzer's concern.
void ScreenModel::checkReport(const ScreenGrid& frame) const {
    const auto compare = [&](int screenRow, int column, int first, int last, double expected) {
        const std::optional<double> shown = shownAmount(frame, screenRow, first, last);
        // An expected 12.25 may be shown as 12.2 or 12.3, both half a tenth away, but not as 12.4.
        // The two small terms absorb the binary error of the decimals, the second growing with the
        // amount.
        const double tolerance = 0.05 * (1 + 1e-9) + std::fabs(expected) * 1e-15;
        // A missing amount is a mismatch even where zero is expected.
        if (!shown || std::fabs(*shown - expected) > tolerance) {
            char what[128];
            std::snprintf(what, sizeof what, "%.4f for column %d of the table, on row %d in columns %d to %d",
                          expected, column, screenRow, first, last);
            mismatch(frame, screen_, field_, what);
        }
    };
    if (screen_ == Screen::IncomeStatement) {
        for (const AmountLine& line : incomeLines) {
            for (int year = 1; year <= 3; ++year) {
                const int end = incomeEnds[year - 1];
                compare(line.screenRow, year, end - 8, end, years_.income[line.tableRow][year]);
            }
        }
    } else if (screen_ == Screen::CashStatement) {
        for (const AmountLine& line : cashLines) {
            // The third year's flow before interest moves right behind a
            // wide coverage multiple.
            for (int year = 1; year <= (line.screenRow == 19 ? 2 : 3); ++year) {
                const int end = cashEnds[year - 1];
                compare(line.screenRow, year, end - 8, end, years_.flow[line.tableRow][year]);
            }
        }
    } else {
        for (const AmountLine& line : balanceLines) {
            for (int column = 0; column <= 3; ++column) {
                // Column 0 is shown here too, so the ends are indexed by the column itself, not by
                // year - 1. Each amount has twelve columns, the first 21 to 32.
                const int end = balanceEnds[column];
                compare(line.screenRow, column, end - 11, end, years_.balance[line.tableRow][column]);
            }
        }
    }
}

void ScreenModel::take(KeyCode key, const ProjectionModel& model) {
    // Character 3, Ctrl-C, ends the program from whichever screen stands, so it is tested before
    // the switch.
    if (key == KeyCode::ordinary(3)) {
        screen_ = Screen::Ended;
        return;
    }
    switch (screen_) {
    case Screen::MainMenu:
        // Any key ends the check for cleared figures, even one that leaves the menu standing.
        clearing_ = false;
        if (key.character == 0) return;
        if (upper(key.character) == 'C' || upper(key.character) == 'M') {
            colour_ = upper(key.character) == 'C';
            screen_ = Screen::OpeningBalance;
            field_ = 1;
        } else if (upper(key.character) == 'E') {
            screen_ = Screen::Ended;
        }
        return;
    case Screen::OpeningBalance:
        return takeInField(key, model, 9);
    case Screen::OpeningQuestion:
        if (upper(key.character) == 'Y') {
            screen_ = Screen::Assumptions;
            field_ = 1;
        } else if (upper(key.character) == 'N') {
            screen_ = Screen::OpeningBalance;
            field_ = 1;
        }
        return;
    case Screen::Assumptions:
        return takeInField(key, model, 12);
    case Screen::SalesLimit:
        // Any key dismisses the message, and the cursor returns to the first field, not to the one
        // left.
        screen_ = Screen::Assumptions;
        field_ = 1;
        return;
    case Screen::IncomeStatement:
    case Screen::CashStatement:
        return nextReport();
    case Screen::BalanceSheet:
    case Screen::DisplayLimit:
        // Other keys leave the screen as it is. F10, 68, goes back to the opening sheet without
        // expecting the figures to be cleared, unlike 79.
        if (key == KeyCode::extended(79)) {
            screen_ = Screen::MainMenu;
            clearing_ = true;
        } else if (key == KeyCode::extended(68)) {
            screen_ = Screen::OpeningBalance;
            field_ = 1;
        }
        return;
    case Screen::Ended:
        return;
    }
}

// Enter, Right and Down go to the next field, Up and Left to the one
// before, round the screen's order; PgDn goes back a screen, F10 on.
void ScreenModel::takeInField(KeyCode key, const ProjectionModel& model, int fields) {
    if (key == KeyCode::ordinary(13) || key == KeyCode::extended(77) || key == KeyCode::extended(80)) {
        // With nine fields, 8 goes to 8 % 9 + 1 = 9, and 9 wraps to 9 % 9 + 1 = 1.
        field_ = field_ % fields + 1;
    } else if (key == KeyCode::extended(72) || key == KeyCode::extended(75)) {
        field_ = field_ == 1 ? fields : field_ - 1;
    } else if (key == KeyCode::extended(81)) {
        screen_ = screen_ == Screen::OpeningBalance ? Screen::MainMenu : Screen::OpeningBalance;
        field_ = 1;
    } else if (key == KeyCode::extended(68)) {
        if (screen_ == Screen::OpeningBalance) {
            confirmOpening(model);
        } else {
            checkLimits(model);
        }
    }
}

void ScreenModel::confirmOpening(const ProjectionModel& model) {
    const OpeningBalance& o = model.opening;
    // Float addition rounds at each step, so the order of the terms is part of the result;
    // regrouping them could tip a sum near the limit the other way.
    const float total = ((((o.cash + o.receivables) + o.inventory) + o.netFixedAssets) + o.securities) + o.otherAssets;
    const float capital = ((total - o.payables) - o.debt) - o.otherLiabilities;
    // Assets of 500,000 against debts of 1,600,000 leave -1,100,000 and are refused, while exactly
    // -999,999 passes. A refusal keeps the screen and only sends the cursor to the first field.
    if (total == 0.0f || capital < -999999.0f) {
        field_ = 1;
        return;
    }
    screen_ = Screen::OpeningQuestion;
}

void ScreenModel::checkLimits(const ProjectionModel& model) {
    const Assumptions& a = model.assumptions;
    const float growth = a.salesGrowthPct / 100.0f + 1.0f;
    const float year1 = a.priorYearSales * growth;
    const float square = growth * growth;
    const float cube = square * growth;
    // The sales limit comes before the field limits, so its message wins when both are broken.
    // Prior sales of 800,000 growing 10 percent give 880,000, 968,000 and 1,064,800: the third
    // year alone brings the message.
    if (static_cast<double>(year1) > 999999.0 || static_cast<double>(square * a.priorYearSales) > 999999.0 ||
        static_cast<double>(cube * a.priorYearSales) > 999999.0) {
        screen_ = Screen::SalesLimit;
        return;
    }
    const struct {
        bool refused;
        int field;
    } limits[] = {
        {a.salesGrowthPct > 100.0f, 2},       {a.securitiesYieldPct > 50.0f, 8}, {a.debtInterestPct > 50.0f, 9},
        {a.payablesTurnover == 0.0f, 10},     {a.receivablesTurnover == 0.0f, 11},
        {a.inventoryTurnover == 0.0f, 12},
    };
    // The first limit broken in the order listed takes the cursor, and the screen stays. Growth of
    // exactly 100 percent passes; a turnover must not be zero.
    for (const auto& limit : limits) {
        if (limit.refused) {
            field_ = limit.field;
            return;
        }
    }
    // Worked out once and kept, so all the reports that follow are compared with the same
    // projection.
    years_ = testkit::referenceProjection(model.opening, a);
    screen_ = Screen::Assumptions;  // the projection stands before the reports
    nextReport();
}

// The next report whose amounts fit, after the one shown.
void ScreenModel::nextReport() {
    // Reports that do not fit are passed over. With income too wide but the rest fitting, F10 on
    // the assumptions leads to the cash flow statement, and the next key to the balance sheet. If
    // that does not fit either, the display limit line takes its place, so the walk always ends on
    // one of these two.
    if (screen_ == Screen::Assumptions && incomeFits(years_)) {
        screen_ = Screen::IncomeStatement;
    } else if (screen_ != Screen::CashStatement && cashFits(years_)) {
        screen_ = Screen::CashStatement;
    } else {
        screen_ = balanceFits(years_) ? Screen::BalanceSheet : Screen::DisplayLimit;
    }
}

}  // namespace trellis::fuzzing
