/*
 * The beginning balance sheet is driven from a key script against a real model. Amounts go into
 * the model as they are typed; F10 totals them and either refuses, with a bell and the cursor back
 * on Cash, or fills the opening column of the balance table and asks whether the input is right.
 * Yes leaves the screen, No draws the sheet again for correction, and PgDn goes back. A run that
 * is still waiting for a key when the script ends yields an empty result, and many tests use this
 * to inspect the screen in mid-dialogue.
 */
#include "entry/opening_balance_screen.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "screen_picture.h"
#include "support/test_console.h"

namespace trellis {
namespace {

using entry_tests::expectPicture;
using entry_tests::k;
using entry_tests::keyHelp;
using entry_tests::NumberCells;
using entry_tests::shownIn;
using testkit::ScriptEnded;
using testkit::untilScriptEnds;
using testkit::TestConsole;

// Fills columns 1 to 22 of row 24; the answer is echoed in column 24, after one blank.
const std::string question = "     Input OK?  (y/n):";

// Amounts are right-aligned, so this is where typing begins: a pattern of 7 cells starting in
// column 23 ends in column 29. The size is cast because it is unsigned while columns are int.
int lastColumn(const OpeningField& field) { return field.column + static_cast<int>(field.pattern.size()) - 1; }

// Looks the field up by balance row instead of by a fixed index, so tests do not depend on the
// table's order. The row must be one that the table contains.
const OpeningField& fieldOf(BalanceRow row) { return openingFields[placeOf(openingFields, row)]; }

// Built once, by calling the lambda on the spot, from the same table the screen uses. Both picture
// tests pass it on to say which cells hold numbers.
const std::vector<NumberCells> amountCells = [] {
    std::vector<NumberCells> cells;
    for (const OpeningField& field : openingFields) cells.push_back({field.row, field.column, lastColumn(field)});
    return cells;
}();

class OpeningBalanceScreenTest : public testing::Test {
protected:
    // Runs after the members below have been constructed, so the screen already exists. Tests that
    // need monochrome override this setting before their first run.
    OpeningBalanceScreenTest() { screen.setDisplay({"Y", colour::BrightWhite, colour::Blue}); }

    // Runs the screen on the keys typed so far; nothing when it was still
    // waiting for a key at the end of the script.
    std::optional<FieldExit> run() {
        // May be called several times in a test. Each call works on the same model, so amounts
        // entered earlier are still there, while the keys come from whatever is queued by then.
        return untilScriptEnds([this] { return balanceScreen.run(); });
    }

    // Enter also moves on to the next field, so successive calls fill successive fields. An empty
    // string types no digit and only moves on.
    void typeAmount(std::string_view digits) {
        console.type(digits);
        console.type({key::Enter});
    }

    // Types all nine amounts in the field order, leaving the cursor on Cash.
    void typeAll(const std::vector<std::string_view>& amounts) {
        for (std::string_view amount : amounts) {
            // Clears first, so an empty string in the list means 0 whatever the model held before.
            console.type({key::Del});
            typeAmount(amount);
        }
    }

    // Where typing into the cash amount begins: the cursor a low bar on its
    // last place.
    void expectCursorOnCash() {
        const OpeningField& cash = fieldOf(BalanceRow::cash);
        expectCursorAt(cash.row, lastColumn(cash), lowBar);
    }

    // Covers visibility and shape as well as position, because the shape shows whether digits are
    // awaited or the screen is past them.
    void expectCursorAt(int row, int column, CursorShape shape) {
        const Cursor& cursor = screen.grid().cursor;
        EXPECT_EQ(cursor.row, row);
        EXPECT_EQ(cursor.column, column);
        EXPECT_TRUE(cursor.shown);
        EXPECT_EQ(cursor.shape, shape);
    }

    // Marks every row of the opening column with a known value, so a test can tell the rows that
    // were written from those left alone.
    void fillOpeningColumn(double value) {
        for (auto& row : model.balance.cells) row[0] = value;
    }

    // The order of these members matters: the screen is built on the console, and the balance
    // screen on the screen and the model, so each must be constructed before the one that uses it.
    TestConsole console;
    TextScreen screen{console};
    ProjectionModel model;
    OpeningBalanceScreen balanceScreen{screen, model};
};

TEST_F(OpeningBalanceScreenTest, DrawsTheSheetFromTheModel) {
    // The amounts have from one to six digits, so right alignment is tested at each length and the
    // comma must appear only from 1,000 upwards.
    model.opening = {
        .cash = 1,
        .receivables = 22,
        .inventory = 333,
        .netFixedAssets = 4444,
        .securities = 55555,
        .otherAssets = 666666,
        .payables = 7,
        .debt = 80000,
        .otherLiabilities = 999999,
    };
    // With no keys queued the sheet is drawn and the run stops at its first wait.
    EXPECT_EQ(run(), std::nullopt);

    expectPicture(screen,
                  {
                      "",
                      " Beginning Balance Sheet",
                      " -----------------------",
                      "",
                      "",
                      "    Cash:           $       1              Payables:       $       7",
                      "",
                      "    Receivables:           22              Debt:              80,000",
                      "",
                      "    Inventory:            333              Other Liab's:     999,999",
                      "",
                      "    Net Fixed Assets:   4,444",
                      "",
                      "    Securities:        55,555",
                      "",
                      "    Other Assets:     666,666",
                      "", "", "", "", "", "", "",
                      keyHelp,
                  },
                  amountCells);
    expectCursorOnCash();
    EXPECT_EQ(console.bells, 0);
}

TEST_F(OpeningBalanceScreenTest, DrawsZerosInMonochrome) {
    screen.setDisplay({"N", colour::LightGrey, colour::Black});
    EXPECT_EQ(run(), std::nullopt);

    // A zero is shown as a digit on a freshly drawn sheet, unlike a field cleared with Del, which
    // shows blanks.
    const std::string zero = "      0";
    expectPicture(screen,
                  {
                      "",
                      " Beginning Balance Sheet",
                      " -----------------------",
                      "",
                      "",
                      "    Cash:           $ " + zero + "              Payables:       $ " + zero,
                      "",
                      "    Receivables:      " + zero + "              Debt:             " + zero,
                      "",
                      "    Inventory:        " + zero + "              Other Liab's:     " + zero,
                      "",
                      "    Net Fixed Assets: " + zero,
                      "",
                      "    Securities:       " + zero,
                      "",
                      "    Other Assets:     " + zero,
                      "", "", "", "", "", "", "",
                      keyHelp,
                  },
                  amountCells);
}

TEST_F(OpeningBalanceScreenTest, EnterRunsDownTheAssetsThenTheLiabilitiesAndRound) {
    for (std::string_view amount : {"1", "2", "3", "4", "5", "6", "7", "8", "9"}) typeAmount(amount);
    // After the ninth Enter the cursor is on Cash again, so 10 replaces the 1 typed there first.
    console.type("10");
    EXPECT_EQ(run(), std::nullopt);

    const OpeningBalance& a = model.opening;
    EXPECT_EQ(a.cash, 10);
    EXPECT_EQ(a.receivables, 2);
    EXPECT_EQ(a.inventory, 3);
    EXPECT_EQ(a.netFixedAssets, 4);
    EXPECT_EQ(a.securities, 5);
    EXPECT_EQ(a.otherAssets, 6);
    EXPECT_EQ(a.payables, 7);
    EXPECT_EQ(a.debt, 8);
    EXPECT_EQ(a.otherLiabilities, 9);
    expectCursorOnCash();
}

TEST_F(OpeningBalanceScreenTest, UpRunsTheOrderBackwards) {
    // From Cash, Up or Left: Other Liab's, Debt, Payables, Other Assets, ...
    // and round to Cash; the cursor waits on each amount's last place.
    for (std::size_t steps = 1; steps <= openingFields.size(); ++steps) {
        SCOPED_TRACE(steps);
        // A console and screen of its own for each step count, so every walk starts on Cash with
        // an empty script.
        TestConsole stepConsole;
        TextScreen stepScreen(stepConsole);
        OpeningBalanceScreen stepped(stepScreen, model);
        // Alternates the two keys, since Up and Left must do the same thing here.
        for (std::size_t i = 0; i < steps; ++i) stepConsole.type({i % 2 == 0 ? key::Up : key::Left});
        // The screen object is run directly, not through the fixture's helper, so the end of the
        // script arrives as an exception.
        EXPECT_THROW(stepped.run(), ScriptEnded);
        // Counts back from the end of the table: one step reaches the last field, and as many
        // steps as there are fields give index 0, which is Cash.
        const OpeningField& reached = openingFields[(openingFields.size() - steps) % openingFields.size()];
        EXPECT_EQ(stepScreen.grid().cursor.row, reached.row);
        EXPECT_EQ(stepScreen.grid().cursor.column, lastColumn(reached));
    }
}

TEST_F(OpeningBalanceScreenTest, PgDnGoesBackKeepingTheAmounts) {
    console.type("1234");
    console.type({key::Down, key::Down});
    console.type("56");
    console.type({key::PgDn});
    EXPECT_EQ(run(), FieldExit::Back);
    EXPECT_EQ(model.opening.cash, 1234);
    EXPECT_EQ(model.opening.inventory, 56);

    // The second run has no keys; it shows that the sheet is redrawn from the amounts kept in the
    // model.
    EXPECT_EQ(run(), std::nullopt);
    EXPECT_EQ(shownIn(screen, fieldOf(BalanceRow::cash)), "  1,234");
    EXPECT_EQ(shownIn(screen, fieldOf(BalanceRow::inventory)), "     56");
}

TEST_F(OpeningBalanceScreenTest, NoAssetsIsRefusedWithTheBellAlone) {
    fillOpeningColumn(42);
    // Six steps from Cash pass over all the assets and reach Payables, leaving every asset at 0.
    console.type({key::Right, key::Right, key::Right, key::Right, key::Right, key::Right});
    typeAmount("500");  // payables
    console.type("300");  // debt
    console.type({key::F10});
    EXPECT_EQ(run(), std::nullopt);

    EXPECT_EQ(console.bells, 1);
    expectCursorOnCash();
    EXPECT_EQ(screen.rowText(24), keyHelp);
    // Capital would stand here, from column 43 of row 14, and total assets on row 20. Both stay
    // blank because the refusal comes before anything is totalled on screen.
    EXPECT_EQ(screen.rowText(14).substr(42), std::string(38, ' '));
    EXPECT_EQ(screen.rowText(20), std::string(80, ' '));
    // The marker is intact in every row, so a refused sheet does not touch the balance table.
    for (const auto& row : model.balance.cells) EXPECT_EQ(row[0], 42);
}

TEST_F(OpeningBalanceScreenTest, EditingGoesOnAtCashAfterARefusal) {
    console.type({key::Up, key::Up});
    console.type("8");  // debt
    console.type({key::F10});
    // Typed without moving first, so it can only land in Cash if the refusal put the cursor there.
    // Assets are then 9 against a debt of 8, which leaves a capital of 1.
    console.type("9");
    console.type({key::F10, k('y')});
    EXPECT_EQ(run(), FieldExit::Continue);
    EXPECT_EQ(console.bells, 1);
    EXPECT_EQ(model.opening.cash, 9);
    EXPECT_EQ(model.opening.debt, 8);
    EXPECT_EQ(model.opening.totalAssets, 9);
    EXPECT_EQ(model.opening.capital, 1);
}

TEST_F(OpeningBalanceScreenTest, AFieldClearedWithDelCountsAsZero) {
    // Without the Del this sheet would be accepted; clearing its only asset makes the total 0, and
    // F10 is refused.
    model.opening.cash = 700;
    console.type({key::Del, key::F10});
    EXPECT_EQ(run(), std::nullopt);
    EXPECT_EQ(console.bells, 1);
    EXPECT_EQ(model.opening.cash, 0);
    EXPECT_EQ(model.opening.totalAssets, 0);
}

TEST_F(OpeningBalanceScreenTest, CapitalOfMinus999999IsTheLowestAccepted) {
    fillOpeningColumn(42);
    // New securities have no field on this sheet, yet the row must be set to 0 in the opening
    // column, so it is given a different value beforehand.
    model.balance(BalanceRow::newSecurities, 0) = 1234.5;
    // Other assets 1, payables 1 and debt 999,999 give a capital of 1 - 1 - 999,999 = -999,999,
    // exactly on the limit.
    typeAll({"", "", "", "", "", "1", "1", "999999", ""});
    console.type({key::F10});
    EXPECT_EQ(run(), std::nullopt);

    EXPECT_EQ(console.bells, 0);
    EXPECT_EQ(model.opening.totalAssets, 1);
    EXPECT_EQ(model.opening.capital, -999999);
    EXPECT_EQ(screen.rowText(14).substr(42, 26), " Capital:         -999,999");
    EXPECT_EQ(screen.rowText(20).substr(0, 29), "    Total Assets:           1");
    EXPECT_EQ(screen.rowText(24).substr(0, 22), question);

    const BalanceTable& b = model.balance;
    EXPECT_EQ(b(BalanceRow::otherAssets, 0), 1);
    EXPECT_EQ(b(BalanceRow::payables, 0), 1);
    EXPECT_EQ(b(BalanceRow::newSecurities, 0), 0);
    EXPECT_EQ(b(BalanceRow::debt, 0), 999999);
    EXPECT_EQ(b(BalanceRow::capital, 0), -999999);
    // Both sides of the sheet come to the total assets: 1 + 999,999 - 999,999 = 1.
    EXPECT_EQ(b(BalanceRow::balanceTotal, 0), 1);
    for (BalanceRow row : {BalanceRow::cash, BalanceRow::receivables, BalanceRow::inventory,
                           BalanceRow::netFixedAssets, BalanceRow::securities, BalanceRow::otherLiabilities}) {
        EXPECT_EQ(b(row, 0), 0);
    }
    // The rows that the opening sheet does not name stay as they were.
    for (int row : {0, 13, 14, 15}) EXPECT_EQ(b.cells[row][0], 42);
}

TEST_F(OpeningBalanceScreenTest, CapitalBelowMinus999999IsRefused) {
    // One more in payables than the accepted case: 1 - 2 - 999,999 = -1,000,000, just past the
    // limit.
    typeAll({"", "", "", "", "", "1", "2", "999999", ""});
    console.type({key::Up, key::F10});  // from Debt
    EXPECT_EQ(run(), std::nullopt);

    EXPECT_EQ(console.bells, 1);
    // F10 was pressed after Up had left Cash, so finding the cursor here shows that the refusal
    // moved it.
    expectCursorOnCash();
    EXPECT_EQ(screen.rowText(24), keyHelp);
    EXPECT_EQ(screen.rowText(14).substr(42), std::string(38, ' '));
    EXPECT_EQ(model.balance(BalanceRow::capital, 0), 0);
}

TEST_F(OpeningBalanceScreenTest, LargestSheetShowsBothTotals) {
    // Six assets of 999,999 come to 5,999,994. With no liabilities the capital is the same, and
    // both totals need a seventh digit that the input fields do not have.
    typeAll({"999999", "999999", "999999", "999999", "999999", "999999", "", "", ""});
    console.type({key::F10});
    EXPECT_EQ(run(), std::nullopt);

    EXPECT_EQ(console.bells, 0);
    EXPECT_EQ(model.opening.totalAssets, 5999994);
    EXPECT_EQ(model.opening.capital, 5999994);
    EXPECT_EQ(model.balance(BalanceRow::balanceTotal, 0), 5999994);
    EXPECT_EQ(screen.rowText(14).substr(42, 26), " Capital:        5,999,994");
    EXPECT_EQ(screen.rowText(20).substr(0, 29), "    Total Assets:   5,999,994");
    // Columns 43 to 68 are the cells of the capital line, which keeps the sheet's own background
    // and not that of the status row.
    for (int column = 43; column <= 68; ++column) {
        EXPECT_EQ(screen.grid().at(14, column).background, colour::Blue) << column;
    }
}

TEST_F(OpeningBalanceScreenTest, InputOkEchoesItsKeysAndWaitsForYesOrNo) {
    model.opening.cash = 100;
    console.type({key::F10});
    EXPECT_EQ(run(), std::nullopt);
    EXPECT_EQ(screen.rowText(24), question + std::string(58, ' '));
    // The block cursor stands on the echo cell and not beyond it, even before a key has been
    // typed.
    expectCursorAt(24, 24, nearFullBlock);
    for (int column = 1; column <= 80; ++column) {
        EXPECT_EQ(screen.grid().at(24, column).foreground, colour::BrightWhite);
        EXPECT_EQ(screen.grid().at(24, column).background, colour::Brown);
    }

    // The keys that follow F10 and the character expected in the echo cell once they have run out.
    struct Answer {
        std::vector<KeyCode> keys;
        char echo;
    };
    // Slash and brace are the characters just below 0 and just above z, so they mark the ends of
    // the range that is echoed. F10 and PgDn, which leave the sheet while editing, are ignored at
    // the question, and a key that is not echoed leaves the earlier echo standing, as Enter does
    // after z.
    const std::vector<Answer> answers = {
        {{key::Enter, key::Escape, key::F10, key::PgDn, key::Space, key::Del, k('/'), k('{')}, ' '},
        {{k('q')}, 'q'},
        {{k('0')}, '0'},
        {{k('z'), key::Enter}, 'z'},
    };
    for (const Answer& answer : answers) {
        SCOPED_TRACE(answer.echo);
        TestConsole answerConsole;
        TextScreen answerScreen(answerConsole);
        answerScreen.setDisplay(screen.display());
        OpeningBalanceScreen answered(answerScreen, model);
        // F10 has to come first, because the answer keys are meant for the question and not for
        // the Cash field. The model still holds 100 in Cash, so the sheet is accepted.
        answerConsole.type({key::F10});
        answerConsole.pendingKeys.insert(answerConsole.pendingKeys.end(), answer.keys.begin(), answer.keys.end());
        EXPECT_THROW(answered.run(), ScriptEnded);
        EXPECT_EQ(answerScreen.rowText(24)[23], answer.echo);
        EXPECT_EQ(answerScreen.rowText(24).substr(0, 22), question);
        EXPECT_EQ(answerScreen.grid().at(24, 24).background, colour::Brown);
        EXPECT_EQ(answerScreen.grid().cursor.column, 24);
        EXPECT_EQ(answerConsole.bells, 0);
    }
}

TEST_F(OpeningBalanceScreenTest, YesGoesOn) {
    model.opening.cash = 100;
    // The q is echoed but does not answer the question, so the run continues until Y; upper and
    // lower case are both accepted.
    console.type({key::F10, k('q'), k('Y')});
    EXPECT_EQ(run(), FieldExit::Continue);

    console.type({key::F10, k('y')});
    EXPECT_EQ(run(), FieldExit::Continue);
    EXPECT_TRUE(console.pendingKeys.empty());
}

TEST_F(OpeningBalanceScreenTest, NoDrawsTheSheetAgainForCorrection) {
    console.type("250");
    console.type({key::Enter});
    console.type("4");
    console.type({key::F10, k('N')});
    EXPECT_EQ(run(), std::nullopt);

    // The totals were stored before the question was asked, and answering No does not take them
    // back. Only the screen is cleared of them.
    EXPECT_EQ(model.opening.totalAssets, 254);
    EXPECT_EQ(model.balance(BalanceRow::balanceTotal, 0), 254);
    EXPECT_EQ(screen.rowText(24), keyHelp);
    EXPECT_EQ(screen.rowText(14).substr(42), std::string(38, ' '));
    EXPECT_EQ(screen.rowText(20), std::string(80, ' '));
    expectCursorOnCash();
    EXPECT_EQ(shownIn(screen, fieldOf(BalanceRow::cash)), "    250");
    EXPECT_EQ(shownIn(screen, fieldOf(BalanceRow::receivables)), "      4");
}

TEST_F(OpeningBalanceScreenTest, AfterNoEditingStartsAtCash) {
    console.type("250");
    console.type({key::Enter});
    console.type("4");
    console.type({key::F10, k('n')});
    // Lands in Cash and replaces 250, although the cursor was on Receivables when F10 was pressed.
    console.type("3");
    console.type({key::F10, k('y')});
    EXPECT_EQ(run(), FieldExit::Continue);
    EXPECT_EQ(model.opening.cash, 3);
    EXPECT_EQ(model.opening.totalAssets, 7);
    // The second F10 totals afresh, 3 + 4 = 7, and overwrites the 254 that the first one had
    // stored.
    EXPECT_EQ(model.balance(BalanceRow::balanceTotal, 0), 7);
}

}  // namespace
}  // namespace trellis
