#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "input_screens.h"
#include "program_screens.h"
#include "program_in_terminal.h"

namespace trellis::e2e {
namespace {

std::string operator+(std::string_view a, std::string_view b) { return std::string(a) + std::string(b); }

const std::string reportStatusLine = padded(padded("", 57) + "Press any key.");
const std::string balanceSheetStatusLine =
    "                                     <End> = Recycle      <F10> = Continue      ";

// The income statement of the worked example, every line with a figure
// quoted for it.
ScreenRows workedIncomeStatement() {
    return {
        {2, padded("  Income Statement")},
        {4, padded("                               Year 1        Year 2        Year 3")},
        {6, padded("       Sales                 660,000.0     726,000.0     798,600.0")},
        {7, padded("       Investment Income       1,200.0       3,951.8       7,375.2")},
        {8, padded("       Cost of Goods Sold   -396,000.0    -435,600.1    -479,160.1")},
        {9, padded("                            ----------    ----------    ----------")},
        {12, padded("       Interest Expense     -  9,000.0    -  9,000.0    -  9,000.0")},
        {13, padded("       Depreciation         - 20,000.0    - 18,000.0    - 16,200.0")},
        {17, padded("       Pre-Tax Income         71,200.0      85,851.7     101,965.1")},
        {19, padded("       Income Tax           - 21,360.0    - 25,755.5    - 30,589.5")},
        {21, padded("       Net Income             49,840.0      60,096.2      71,375.6")},
        {24, reportStatusLine},
    };
}

ScreenRows workedCashStatement() {
    return {
        {2, padded(" Cash Flow Statement")},
        {3, padded("                                  Year 1          Year 2          Year 3")},
        {6, padded("   Less: Increase in ARs       < 10,000.0>     < 11,000.0>     < 12,100.0>")},
        {14, padded("   Increase in Inventory           -800.0         7,920.0         8,712.0")},
        {15, padded("   Less: Increase in APs       <-10,500.0>     <  4,950.0>     <  5,445.0>")},
        {19, padded("   Cash Flow Before Interest     59,140.0 8.9X   73,126.2 9.9X   81,208.6 9.9X")},
        {20, padded("   Less: Interest Payments     <  9,000.0>     <  9,000.0>     <  9,000.0>")},
        {22, padded("   Net Cashflow                  50,140.0        64,126.2        72,208.6")},
        {24, reportStatusLine},
    };
}

ScreenRows workedBalanceSheet() {
    const std::string total = padded("                       460,000.0  |    499,340.0     564,386.2     641,206.8");
    return {
        {2, padded(" Balance Sheet")},
        {3, padded("                          Start   |       EOY 1         EOY 2         EOY 3")},
        {5, padded("  Cash                  50,000.0  |     54,276.1      61,346.3      69,696.4")},
        {6, padded("  New Securities             0.0  |     45,863.9     102,919.9     166,778.4")},
        {14, total},
        {20, padded("  Capital              280,000.0  |    329,840.0     389,936.2     461,311.8")},
        {22, total},
        {24, balanceSheetStatusLine},
    };
}

class ProjectionCycle : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(program.waitUntil([this] { return showsMainMenu(program); })) << program.dump(); }

    // Waits until the rows read as given and the cursor is where a user
    // would see it next.
    testing::AssertionResult shows(const ScreenRows& rows, std::optional<CursorState> cursor = std::nullopt) {
        const auto cursorFits = [&] {
            if (!cursor) return true;
            const CursorState now = program.cursor();
            return now.visible == cursor->visible &&
                   (!now.visible || (now.row == cursor->row && now.column == cursor->column));
        };
        if (program.waitUntil([&] { return showsRows(program, rows) && cursorFits(); })) {
            return testing::AssertionSuccess();
        }
        std::string expected = "expected:\n";
        for (const auto& [row, text] : rows) expected += std::to_string(row) + "|" + text + "|\n";
        if (cursor) {
            expected += "cursor at row " + std::to_string(cursor->row) + ", column " + std::to_string(cursor->column) +
                        (cursor->visible ? ", shown\n" : ", hidden\n");
        }
        return testing::AssertionFailure() << expected << program.dump();
    }

    static CursorState at(int row, int column) { return {row, column, true}; }
    static CursorState hidden() { return {0, 0, false}; }

    // Just past a field whose places are all typed.
    template <typename Name, typename Record>
    static CursorState pastFull(const InputField<Name, Record>& field) {
        return at(field.row, field.column + static_cast<int>(field.pattern.size()));
    }

    // On a turnover's units place, and on its tenths place past the point.
    static CursorState onUnits(const AssumptionInput& field) {
        return at(field.row, field.column + static_cast<int>(field.pattern.find('.')) - 1);
    }
    static CursorState onTenths(const AssumptionInput& field) {
        return at(field.row, field.column + static_cast<int>(field.pattern.find('.')) + 1);
    }

    static const OpeningField& opening(BalanceRow row) { return openingFields[placeOf(openingFields, row)]; }
    static const AssumptionInput& assumption(AssumptionField field) {
        return assumptionFields[placeOf(assumptionFields, field)];
    }

    // Types the worked example's opening balance sheet with the keys a user
    // might use: a slip put right with Del, Enter, Down and Right between the
    // fields, and Up and Left to go back before F10.
    void typeWorkedOpeningBalance() {
        program.send("9" + keys::Del);
        const OpeningField& first = openingFields.front();
        ScreenRows cleared = openingBalanceRows({});
        cleared[first.row].replace(static_cast<std::size_t>(first.column - 1), first.pattern.size(), "   ,   ");
        ASSERT_TRUE(shows(cleared, onFirstOpeningAmount));
        program.send("50000" + keys::Enter + "100000");
        ASSERT_TRUE(waitForCursorAt(program, pastFull(opening(BalanceRow::receivables))))
            << "a full field puts the cursor past it\n" << program.dump();
        program.send(keys::Down + "80000" + keys::Right + "200000" + keys::Enter + "20000" + keys::Enter +
                     "10000" + keys::Enter + "60000" + keys::Enter + "100000" + keys::Enter + "20000");
        ScreenRows typed = openingBalanceRows(workedOpening);
        ASSERT_TRUE(shows(typed, typingCursor(opening(BalanceRow::otherLiabilities))));
        program.send(keys::Up + keys::Left);
        ASSERT_TRUE(waitForCursorAt(program, typingCursor(opening(BalanceRow::payables)))) << program.dump();
    }

    // F10 on the opening balance sheet: the totals and the question.
    void confirmWorkedOpeningBalance() {
        program.send(keys::F10);
        ScreenRows confirming = openingBalanceRows(workedOpening);
        confirming[14] = padded(padded("    Securities:        20,000", 42) + " Capital:          280,000");
        confirming[20] = padded("    Total Assets:     460,000");
        confirming[24] = padded("     Input OK?  (y/n):");
        ASSERT_TRUE(shows(confirming, at(24, 24)));
    }

    // The assumptions of the worked example, typed over whatever the fields
    // hold, from Prior Year's Sales to the inventory turnover.
    void typeWorkedAssumptions() {
        program.send("600000" + keys::Enter + "10" + keys::Enter + "60" + keys::Enter + "15" + keys::Enter + "10" +
                     keys::Enter + "30" + keys::Enter + "10" + keys::Enter + "6" + keys::Enter + "9" + keys::Enter);
        const AssumptionInput& payables = assumption(AssumptionField::payablesTurnover);
        ASSERT_TRUE(waitForCursorAt(program, onUnits(payables))) << program.dump();
        program.send("8");
        ASSERT_TRUE(waitForCursorAt(program, onTenths(payables))) << "the editor supplies the point\n"
                                                                   << program.dump();
        program.send(keys::Enter + "6 " + keys::Enter + "5");
        ASSERT_TRUE(shows(assumptionsRows(workedTotalAssets, workedAssumptions),
                          onTenths(assumption(AssumptionField::inventoryTurnover))));
    }

    testing::AssertionResult endsRestored() {
        const std::optional<Ending> ending = program.waitForExit();
        if (!ending) return testing::AssertionFailure() << "still running\n" << program.dump();
        if (ending->status != 0) return testing::AssertionFailure() << "ended otherwise than with status 0";
        if (!blankInClosingColours(program)) return testing::AssertionFailure() << program.dump();
        if (!program.cursor().visible) return testing::AssertionFailure() << "the cursor stays hidden";
        return modeIs(program, program.modeAtStart());
    }

    ProgramInTerminal program{TRELLISWORTH_PROGRAM};
};

// The worked example from the first key to the last: both input screens,
// the sales limit on the way, the three reports, a second projection with
// one figure changed, and a fresh start with a cleared model.
TEST_F(ProjectionCycle, WorkedExampleThroughEveryScreenAndRoundAgain) {
    program.send("c");
    ASSERT_TRUE(shows(openingBalanceRows({}), onFirstOpeningAmount));
    EXPECT_EQ(program.colours(24, 1), (CellColours{15, 6})) << "the status line in colour mode";
    EXPECT_EQ(program.colours(onFirstOpeningAmount.row, onFirstOpeningAmount.column), (CellColours{0, 7}))
        << "an amount in the field colours";

    ASSERT_NO_FATAL_FAILURE(typeWorkedOpeningBalance());

    // Back to the menu and in again: the amounts are kept.
    program.send(keys::PgDn);
    ASSERT_TRUE(program.waitUntil([this] { return showsMainMenu(program); })) << program.dump();
    program.send("c");
    ASSERT_TRUE(shows(openingBalanceRows(workedOpening), onFirstOpeningAmount));

    // "n" at the question draws the screen again without the totals.
    ASSERT_NO_FATAL_FAILURE(confirmWorkedOpeningBalance());
    program.send("n");
    ASSERT_TRUE(shows(openingBalanceRows(workedOpening), onFirstOpeningAmount));
    ASSERT_NO_FATAL_FAILURE(confirmWorkedOpeningBalance());
    program.send(keys::Enter + "q");
    ASSERT_TRUE(program.waitForRow(24, padded("     Input OK?  (y/n): q"))) << program.dump();
    program.send("y");
    ASSERT_TRUE(shows(assumptionsRows(workedTotalAssets, {}), onFirstAssumption));

    // Sales that would pass 999,999 in year 1 bring the message; any key,
    // here Del, dismisses it and does nothing else.
    const int bellsBefore = program.bells();
    program.send("999999" + keys::Enter + "1" + keys::F10);
    ASSERT_TRUE(shows({{24, "       Sales  >  1,000,000                                Press any key.        "}}, hidden()));
    EXPECT_GT(program.bells(), bellsBefore);
    program.send(keys::Del);
    AssumptionValues refused{};
    refused.priorYearSales = 999999;
    refused.salesGrowthPct = 1;
    ASSERT_TRUE(shows(assumptionsRows(workedTotalAssets, refused), onFirstAssumption));

    ASSERT_NO_FATAL_FAILURE(typeWorkedAssumptions());
    program.send(keys::F10);
    ASSERT_TRUE(shows(workedIncomeStatement(), hidden()));
    program.send(keys::Down);
    ASSERT_TRUE(shows(workedCashStatement(), hidden()));
    program.send("x");
    ASSERT_TRUE(shows(workedBalanceSheet(), hidden()));

    // F10 goes round again with every value kept.
    program.send(keys::Enter + keys::F10);
    ASSERT_TRUE(shows(openingBalanceRows(workedOpening), onFirstOpeningAmount));
    program.send(keys::F10);
    ASSERT_TRUE(program.waitForCursor(24, 24)) << program.dump();
    program.send("y");
    ASSERT_TRUE(shows(assumptionsRows(workedTotalAssets, workedAssumptions), onFirstAssumption));

    // A tax rate of 40 instead of 30 changes the first year's tax and what
    // follows from it, and nothing before it.
    const AssumptionInput& tax = assumption(AssumptionField::incomeTax);
    std::string downToTax;
    for (std::size_t place = 0; place < placeOf(assumptionFields, tax.field); ++place) downToTax += keys::Down;
    program.send(downToTax + "40");
    AssumptionValues higherTax = workedAssumptions;
    higherTax.incomeTaxPct = 40;
    ASSERT_TRUE(shows(assumptionsRows(workedTotalAssets, higherTax), pastFull(tax)));
    program.send(keys::F10);
    ASSERT_TRUE(shows({{6, padded("       Sales                 660,000.0     726,000.0     798,600.0")},
                       {24, reportStatusLine}},
                      hidden()));
    EXPECT_EQ(program.rowText(17).substr(0, 38), "       Pre-Tax Income         71,200.0");
    EXPECT_EQ(program.rowText(19).substr(0, 38), "       Income Tax           - 28,480.0");
    EXPECT_EQ(program.rowText(21).substr(0, 38), "       Net Income             42,720.0");
    program.send(keys::End);
    ASSERT_TRUE(shows({{2, padded(" Cash Flow Statement")}}, hidden()));
    program.send(keys::PgDn);
    ASSERT_TRUE(shows({{2, padded(" Balance Sheet")}, {24, balanceSheetStatusLine}}, hidden()));
    EXPECT_EQ(program.rowText(20).substr(0, 48), "  Capital              280,000.0  |    322,720.0");

    // End clears the model: the input screens come back empty.
    program.send(keys::End);
    ASSERT_TRUE(program.waitUntil([this] { return showsMainMenu(program); })) << program.dump();
    program.send("m");
    ASSERT_TRUE(shows(openingBalanceRows({}), onFirstOpeningAmount));
    EXPECT_EQ(program.colours(24, 1), (CellColours{0, 7})) << "the status line in monochrome";
    program.send("1" + keys::F10);
    ASSERT_TRUE(program.waitForCursor(24, 24)) << program.dump();
    program.send("y");
    ASSERT_TRUE(shows(assumptionsRows(1, {}), onFirstAssumption));

    program.send(keys::PgDn);
    OpeningAmounts oneUnit{};
    oneUnit.cash = 1;
    ASSERT_TRUE(shows(openingBalanceRows(oneUnit), onFirstOpeningAmount));
    program.send(keys::PgDn);
    ASSERT_TRUE(program.waitUntil([this] { return showsMainMenu(program); })) << program.dump();
    program.send("E");
    EXPECT_TRUE(endsRestored());
}

bool isDigit(char character) { return character >= '0' && character <= '9'; }

// Whether the text is a whole number as a field of that width shows it: the
// number read back from the text and shown again gives the same text.
bool showsWhole(const std::string& text, bool grouped) {
    long long value = 0;
    bool negative = false;
    bool anyDigit = false;
    for (const char character : text) {
        if (character == '-') negative = true;
        if (isDigit(character)) {
            value = value * 10 + (character - '0');
            anyDigit = true;
        }
    }
    return anyDigit && amount(negative ? -value : value, static_cast<int>(text.size()), grouped) == text;
}

bool showsValue(const std::string& text, const AssumptionInput& field) {
    switch (field.kind) {
    case FieldKind::Whole: return showsWhole(text, field.pattern.find(',') != std::string_view::npos);
    // A lone minus sign stands until the first digit after it.
    case FieldKind::Signed: return text == "-  " || showsWhole(text, false);
    case FieldKind::Tenths: return isDigit(text[0]) && text[1] == '.' && isDigit(text[2]);
    }
    return false;
}

// The assumptions screen with its labels as drawn and every field showing a
// value that the field can hold.
bool wellFormedAssumptions(const ProgramInTerminal& program) {
    ScreenRows labels = assumptionsRows(workedTotalAssets, {});
    for (const AssumptionInput& field : assumptionFields) {
        const std::string shown = program.rowText(field.row).substr(static_cast<size_t>(field.column - 1),
                                                                    field.pattern.size());
        if (!showsValue(shown, field)) return false;
        labels[field.row].replace(static_cast<size_t>(field.column - 1), field.pattern.size(), shown);
    }
    return showsRows(program, labels);
}

// Every byte but Esc, which could begin PgDn or F10 and leave the screen,
// B0, which is xterm's Alt+0 (F10) alone or after C2, Ctrl+C, which would
// end the program, and Ctrl+Z, which would suspend it.
std::string randomKeys(std::size_t count) {
    std::mt19937 generator(20240229);
    std::string bytes;
    while (bytes.size() < count) {
        const auto byte = static_cast<char>(generator() & 0xFF);
        if (byte != '\x1b' && byte != '\xb0' && byte != '\x03' && byte != '\x1a') bytes += byte;
    }
    return bytes;
}

TEST_F(ProjectionCycle, RandomBytesOnTheAssumptionsScreenLeaveItRunningAndWhole) {
    program.send("m");
    ASSERT_TRUE(shows(openingBalanceRows({}), onFirstOpeningAmount));
    ASSERT_NO_FATAL_FAILURE(typeWorkedOpeningBalance());
    ASSERT_NO_FATAL_FAILURE(confirmWorkedOpeningBalance());
    program.send("y");
    ASSERT_TRUE(shows(assumptionsRows(workedTotalAssets, {}), onFirstAssumption));

    program.send(randomKeys(64 * 1024));

    // PgDn is read after every byte before it, so the screen it brings shows
    // that all of them were taken; the assumptions come back as left.
    program.send(keys::PgDn);
    ASSERT_TRUE(shows(openingBalanceRows(workedOpening), onFirstOpeningAmount));
    program.send(keys::F10);
    ASSERT_TRUE(program.waitForCursor(24, 24)) << program.dump();
    program.send("y");
    EXPECT_TRUE(program.waitUntil([this] {
        const CursorState cursor = program.cursor();
        return wellFormedAssumptions(program) && cursor.row == onFirstAssumption.row &&
               cursor.column == onFirstAssumption.column && cursor.visible;
    })) << program.dump();

    program.send(keys::CtrlC);
    EXPECT_TRUE(endsRestored());
}

}  // namespace
}  // namespace trellis::e2e
