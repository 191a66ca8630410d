#include "entry/opening_balance_screen.h"

#include "entry/input_screen.h"

namespace trellis {

namespace {

constexpr int cashField = 1;

// A capital below this would not fit the balance sheet report.
constexpr float lowestCapital = -999999;

constexpr std::string_view amountPattern = "###,###";
constexpr std::string_view amountClearText = "   ,   ";

constexpr std::array<ScreenText, 11> labels = {{
    {2, 1, " Beginning Balance Sheet"},
    {3, 1, " -----------------------"},
    {6, 1, "    Cash:           $ "},
    {6, 30, "              Payables:       $ "},
    {8, 1, "    Receivables:      "},
    {8, 30, "              Debt:             "},
    {10, 1, "    Inventory:        "},
    {10, 30, "              Other Liab's:     "},
    {12, 1, "    Net Fixed Assets: "},
    {14, 1, "    Securities:       "},
    {16, 1, "    Other Assets:     "},
}};

// Down the assets, then down the liabilities, and round again.
std::array<NumericField, 9> amountFields(OpeningBalance& amounts) {
    constexpr int noTenths = 0;
    constexpr auto whole = FieldKind::Whole;
    const auto p = amountPattern;
    const auto c = amountClearText;
    return {{
        {6, 23, 29, noTenths, 30, p, c, 6, &amounts.cash, 2, 9, whole},
        {8, 23, 29, noTenths, 30, p, c, 6, &amounts.receivables, 3, 1, whole},
        {10, 23, 29, noTenths, 30, p, c, 6, &amounts.inventory, 4, 2, whole},
        {12, 23, 29, noTenths, 30, p, c, 6, &amounts.netFixedAssets, 5, 3, whole},
        {14, 23, 29, noTenths, 30, p, c, 6, &amounts.securities, 6, 4, whole},
        {16, 23, 29, noTenths, 30, p, c, 6, &amounts.otherAssets, 7, 5, whole},
        {6, 62, 68, noTenths, 69, p, c, 6, &amounts.payables, 8, 6, whole},
        {8, 62, 68, noTenths, 69, p, c, 6, &amounts.debt, 9, 7, whole},
        {10, 62, 68, noTenths, 69, p, c, 6, &amounts.otherLiabilities, 1, 8, whole},
    }};
}

// Column 0 of the balance sheet, widened to double. No securities have
// been set aside before the first year, whatever an earlier projection left.
void writeOpeningColumn(BalanceTable& balance, const OpeningBalance& a) {
    balance(BalanceRow::cash, 0) = a.cash;
    balance(BalanceRow::receivables, 0) = a.receivables;
    balance(BalanceRow::inventory, 0) = a.inventory;
    balance(BalanceRow::netFixedAssets, 0) = a.netFixedAssets;
    balance(BalanceRow::securities, 0) = a.securities;
    balance(BalanceRow::otherAssets, 0) = a.otherAssets;
    balance(BalanceRow::payables, 0) = a.payables;
    balance(BalanceRow::newSecurities, 0) = 0;
    balance(BalanceRow::debt, 0) = a.debt;
    balance(BalanceRow::otherLiabilities, 0) = a.otherLiabilities;
    balance(BalanceRow::capital, 0) = a.capital;
    balance(BalanceRow::balanceTotal, 0) = a.totalAssets;
}

constexpr StatusLine inputOkQuestion =
    "     Input OK?  (y/n):                                                          ";
constexpr KeyPrompt inputOkAnswer{statusRow, 24};

}  // namespace

// Totals in single precision, in the order of the sheet; column 0 of the
// balance sheet is written only for figures that pass.
OpeningBalanceCheck totalOpeningBalance(ProjectionModel& model) {
    OpeningBalance& a = model.opening;
    a.totalAssets = a.cash + a.receivables + a.inventory + a.netFixedAssets + a.securities + a.otherAssets;
    if (a.totalAssets == 0) return OpeningBalanceCheck::NoAssets;
    a.capital = a.totalAssets - a.payables - a.debt - a.otherLiabilities;
    if (a.capital < lowestCapital) return OpeningBalanceCheck::CapitalTooLow;
    writeOpeningColumn(model.balance, a);
    return OpeningBalanceCheck::Accepted;
}

OpeningBalanceScreen::OpeningBalanceScreen(TextScreen& screen, ProjectionModel& model)
    : screen_(screen), model_(model), fields_(amountFields(model.opening)) {}

void OpeningBalanceScreen::draw() {
    openScreen(screen_, keyHelpLine, StatusCursor::Kept);
    writeTexts(screen_, labels);
    showValues(screen_, fields_);
}

FieldExit OpeningBalanceScreen::run() {
    draw();
    for (;;) {
        if (editFields(screen_, fields_, cashField) == FieldExit::Back) return FieldExit::Back;
        if (!confirmOpeningBalance()) continue;
        if (askInputOk() == Answer::Confirmed) return FieldExit::Continue;
        draw();
    }
}

// A refusal is the bell alone, and editing goes on from Cash with the
// screen as it is.
bool OpeningBalanceScreen::confirmOpeningBalance() {
    if (totalOpeningBalance(model_) != OpeningBalanceCheck::Accepted) {
        screen_.beep();
        return false;
    }
    showTotals();
    return true;
}

// The nine-digit numbers end under the two columns of amounts.
void OpeningBalanceScreen::showTotals() {
    screen_.useNormalColours();
    screen_.moveTo(14, 43);
    screen_.writeFormatted(" Capital:        #,###,###", {model_.opening.capital});
    screen_.moveTo(20, 1);
    screen_.writeFormatted("    Total Assets:   #,###,###", {model_.opening.totalAssets});
}

// Every key from "0" to "z" is echoed; only y and n answer.
OpeningBalanceScreen::Answer OpeningBalanceScreen::askInputOk() {
    drawStatusLine(screen_, inputOkQuestion, StatusCursor::Kept);
    placePromptCursor(screen_, inputOkAnswer);
    for (;;) {
        const char typed = readEchoedKey(screen_, inputOkAnswer);
        if (typed == 'y' || typed == 'Y') return Answer::Confirmed;
        if (typed == 'n' || typed == 'N') return Answer::Revise;
    }
}

}  // namespace trellis
