#include "entry/opening_balance_screen.h"

#include "entry/input_screen.h"
#include "model/projection.h"

namespace trellis {

namespace {

constexpr std::string_view amountPattern = "###,###";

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
enum class AmountField {
    cash,
    receivables,
    inventory,
    netFixedAssets,
    securities,
    otherAssets,
    payables,
    debt,
    otherLiabilities,
};

using B = OpeningBalance;
using enum AmountField;

constexpr auto fieldPlaces = std::to_array<FieldPlace<AmountField, B>>({
    {.field = cash, .row = 6, .column = 23, .pattern = amountPattern, .value = &B::cash},
    {.field = receivables, .row = 8, .column = 23, .pattern = amountPattern, .value = &B::receivables},
    {.field = inventory, .row = 10, .column = 23, .pattern = amountPattern, .value = &B::inventory},
    {.field = netFixedAssets, .row = 12, .column = 23, .pattern = amountPattern, .value = &B::netFixedAssets},
    {.field = securities, .row = 14, .column = 23, .pattern = amountPattern, .value = &B::securities},
    {.field = otherAssets, .row = 16, .column = 23, .pattern = amountPattern, .value = &B::otherAssets},
    {.field = payables, .row = 6, .column = 62, .pattern = amountPattern, .value = &B::payables},
    {.field = debt, .row = 8, .column = 62, .pattern = amountPattern, .value = &B::debt},
    {.field = otherLiabilities, .row = 10, .column = 62, .pattern = amountPattern, .value = &B::otherLiabilities},
});
static_assert(inNamedOrder(fieldPlaces));

constexpr StatusLine inputOkQuestion =
    "     Input OK?  (y/n):                                                          ";
constexpr KeyPrompt inputOkAnswer{statusRow, 24};

}  // namespace

OpeningBalanceScreen::OpeningBalanceScreen(TextScreen& screen, ProjectionModel& model)
    : screen_(screen), model_(model), fields_(fieldsOf(fieldPlaces, model.opening)) {}

void OpeningBalanceScreen::draw() {
    openScreen(screen_, keyHelpLine, StatusCursor::Kept);
    writeTexts(screen_, labels);
    showValues(screen_, fields_);
}

FieldExit OpeningBalanceScreen::run() {
    draw();
    for (;;) {
        if (editFields(screen_, fields_, placeOf(AmountField::cash)) == FieldExit::Back) return FieldExit::Back;
        if (!acceptOpeningBalance()) continue;
        if (askInputOk() == Answer::Confirmed) return FieldExit::Continue;
        draw();
    }
}

// A refusal is the bell alone, and editing goes on from Cash with the
// screen as it is.
bool OpeningBalanceScreen::acceptOpeningBalance() {
    if (confirmOpeningBalance(model_) != OpeningBalanceCheck::Accepted) {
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
