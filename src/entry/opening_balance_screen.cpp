#include "entry/opening_balance_screen.h"

#include "entry/input_screen.h"
#include "model/projection.h"

namespace trellis {

namespace {

constexpr std::array<ScreenText, 2> title = {{
    {2, 1, " Beginning Balance Sheet"},
    {3, 1, " -----------------------"},
}};

constexpr StatusLine inputOkQuestion =
    "     Input OK?  (y/n):                                                          ";
constexpr KeyPrompt inputOkAnswer{statusRow, 24};

}  // namespace

OpeningBalanceScreen::OpeningBalanceScreen(TextScreen& screen, ProjectionModel& model)
    : screen_(screen), model_(model), fields_(fieldsOf(openingFields, model.opening)) {}

void OpeningBalanceScreen::draw() {
    openScreen(screen_, keyHelpLine, StatusCursor::Kept);
    writeTexts(screen_, title);
    writeLabels(screen_, openingFields);
    showValues(screen_, fields_);
}

FieldExit OpeningBalanceScreen::run() {
    draw();
    for (;;) {
        const FieldExit exit = editFields(screen_, fields_, placeOf(openingFields, BalanceRow::cash));
        if (exit == FieldExit::Back) return FieldExit::Back;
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
