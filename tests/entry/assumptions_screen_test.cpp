/*
 * Scripted keys drive the assumptions entry screen here, and the tests check the picture drawn,
 * the cursor, the bells and the numbers left in the model. Each test queues its keys on a test
 * console before it starts the screen, which then runs until it returns an exit or wants a key
 * that the script no longer has. That second ending shows up as ScriptEnded, or as an empty
 * optional through the fixture's run(), and leaves the screen as a user would see it while it
 * waits. Expected positions come from the same field table that the tests step through, backed by
 * a few literal pictures and coordinates.
 */
#include "entry/assumptions_screen.h"

#include <gtest/gtest.h>

#include <initializer_list>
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

// Rows and columns count from 1, as in the literal pictures: the bottom line is row 24.
struct Place {
    int row;
    int column;
};

// Where the cursor waits on entering a field: a turnover's units digit is
// typed where its value starts, every other field's digits at its last place.
Place typingPlace(const AssumptionInput& field) {
    // The field's own column is its first cell, hence the minus one: seven cells from column 24
    // end at column 30.
    const int lastColumn = field.column + static_cast<int>(field.pattern.size()) - 1;
    return {field.row, field.kind == FieldKind::Tenths ? field.column : lastColumn};
}

// Returns a reference into the field table, found by the field's index there, so nothing is
// copied.
const AssumptionInput& fieldOf(AssumptionField name) { return assumptionFields[placeOf(assumptionFields, name)]; }

Place typingPlace(AssumptionField name) { return typingPlace(fieldOf(name)); }

// Field numbers count from 1 in the cyclic order, down the left half, then
// down the right.
AssumptionField fieldNumbered(int number) { return assumptionFields[static_cast<std::size_t>(number - 1)].field; }

// The total assets for reference, then every field's value.
const std::vector<NumberCells> valueCells = [] {
    // The total assets are not an entry field, so the table lacks them and their cells are given
    // by hand: the nine columns after the dollar sign, marked as not in field colours.
    std::vector<NumberCells> cells{{.row = 2, .first = 71, .last = 79, .inFieldColours = false}};
    for (const AssumptionInput& field : assumptionFields) {
        // The last column is inclusive, as in the entry above, so the width is reduced by one.
        cells.push_back({field.row, field.column, field.column + static_cast<int>(field.pattern.size()) - 1});
    }
    return cells;
}();

// A set of assumptions that every input limit lets through.
Assumptions passing() {
    // Tests break one limit at a time from here, so the rest must hold: 600,000 grown by 10 % is
    // 660,000, below the 1,000,000 sales limit, and no turnover is zero. A fresh model would
    // already be refused for its zero turnovers.
    Assumptions a;
    a.priorYearSales = 600000;
    a.salesGrowthPct = 10;
    a.payablesTurnover = 8;
    a.receivablesTurnover = 6;
    a.inventoryTurnover = 5;
    return a;
}

// The members are built in the order declared, and each later one takes references to earlier
// ones: the text screen needs the console, the assumptions screen needs the text screen and the
// model. Keep that order when adding members.
class AssumptionsScreenTest : public testing::Test {
protected:
    AssumptionsScreenTest() { screen.setDisplay({"Y", colour::BrightWhite, colour::Blue}); }

    // An empty result means the keys ran out while the screen was still waiting for one; a value
    // means that the screen ended by itself, with Back or Continue.
    std::optional<FieldExit> run() {
        return untilScriptEnds([this] { return assumptionsScreen.run(); });
    }

    // Also requires a visible cursor, so it fails while the sales message is up, which hides the
    // cursor.
    void expectCursorAt(Place place, CursorShape shape = lowBar) {
        const Cursor& cursor = screen.grid().cursor;
        EXPECT_EQ(cursor.row, place.row);
        EXPECT_EQ(cursor.column, place.column);
        EXPECT_TRUE(cursor.shown);
        EXPECT_EQ(cursor.shape, shape);
    }

    TestConsole console;
    TextScreen screen{console};
    ProjectionModel model;
    AssumptionsScreen assumptionsScreen{screen, model};
};

// The values are chosen for their formatting: a negative growth, one-digit and two-digit
// percentages, a whole turnover shown with its tenths (8.0) and one below 1 shown with its leading
// zero (0.5).
TEST_F(AssumptionsScreenTest, DrawsTheAssumptionsFromTheModel) {
    model.opening.totalAssets = 460000;
    model.assumptions = {
        .priorYearSales = 600000,
        .salesGrowthPct = -15,
        .cogsPct = 60,
        .gaExpensePct = 15,
        .sellingExpensePct = 10,
        .incomeTaxPct = 30,
        .depreciationPct = 9,
        .securitiesYieldPct = 6,
        .debtInterestPct = 45,
        .payablesTurnover = 8,
        .receivablesTurnover = 0.5f,
        .inventoryTurnover = 9.9f,
    };
    // No keys are queued, so this draws the screen and stops at the first wait for a key.
    EXPECT_EQ(run(), std::nullopt);

    expectPicture(screen,
                  {
                      "",
                      "                                                       Total Assets: $  460,000",
                      "",
                      " Prior Year's Sales: $ 600,000",
                      "",
                      "",
                      "  Sales growth:      -15 % per year         Securities Yield:   6 %",
                      "",
                      "                                            Interest on Debt:  45 %",
                      "  Cost of Goods Sold: 60 % of sales",
                      "",
                      "  G&A Expense:        15 % of sales      Cost of Goods Sold = 8.0 X AP",
                      "",
                      "  Selling Expense:    10 % of sales                   Sales = 0.5 X AR",
                      "",
                      "                                         Cost of Goods Sold = 9.9 X Inventory",
                      "  Income Tax Rate:    30 %",
                      "",
                      "  Depreciation:        9 % of fixed assets",
                      "", "", "", "",
                      keyHelp,
                  },
                  valueCells);
    // The last digit of 600,000, which fills columns 24 to 30 of row 4: editing starts in the
    // first field.
    expectCursorAt({4, 30});
    EXPECT_EQ(console.bells, 0);
}

TEST_F(AssumptionsScreenTest, DrawsZerosOnAFreshModelInMonochrome) {
    // Replaces the colour display that the fixture's constructor set; it must come before run(),
    // which draws.
    screen.setDisplay({"N", colour::LightGrey, colour::Black});
    EXPECT_EQ(run(), std::nullopt);

    expectPicture(screen,
                  {
                      "",
                      "                                                       Total Assets: $        0",
                      "",
                      " Prior Year's Sales: $       0",
                      "",
                      "",
                      "  Sales growth:        0 % per year         Securities Yield:   0 %",
                      "",
                      "                                            Interest on Debt:   0 %",
                      "  Cost of Goods Sold:  0 % of sales",
                      "",
                      "  G&A Expense:         0 % of sales      Cost of Goods Sold = 0.0 X AP",
                      "",
                      "  Selling Expense:     0 % of sales                   Sales = 0.0 X AR",
                      "",
                      "                                         Cost of Goods Sold = 0.0 X Inventory",
                      "  Income Tax Rate:     0 %",
                      "",
                      "  Depreciation:        0 % of fixed assets",
                      "", "", "", "",
                      keyHelp,
                  },
                  valueCells);
    expectCursorAt({4, 30});
}

TEST_F(AssumptionsScreenTest, EnterRunsDownTheLeftHalfThenTheRightAndRound) {
    // One key per field identifies it, the digits 1 to 9 and round again; a
    // turnover's units digit leaves the tenths awaited, and Enter still moves on.
    const auto digitFor = [](std::size_t place) { return static_cast<char>('1' + place % 9); };
    // With twelve fields the tenth gets 1 again and the last gets 3. The Enter after the last
    // field wraps round to the first.
    for (std::size_t place = 0; place < assumptionFields.size(); ++place) {
        console.type(std::string(1, digitFor(place)));
        console.type({key::Enter});
    }
    // Lands in the first field after the wrap and replaces the 1 typed there on the first round,
    // so the field ends as 42 and not 142.
    console.type("42");
    EXPECT_EQ(run(), std::nullopt);

    for (std::size_t place = 0; place < assumptionFields.size(); ++place) {
        const AssumptionInput& field = assumptionFields[place];
        // field.value is a pointer to a member of the assumptions, so one loop reads every field.
        // A digit that went to the wrong field shows up as a mismatch under that field's name.
        EXPECT_EQ(model.assumptions.*field.value, place == 0 ? 42 : digitFor(place) - '0') << field.name;
    }
}

TEST_F(AssumptionsScreenTest, EachFieldIsEnteredWhereItIsShown) {
    for (int field = 1; field <= static_cast<int>(assumptionFields.size()); ++field) {
        SCOPED_TRACE(field);
        TestConsole fieldConsole;
        TextScreen fieldScreen(fieldConsole);
        AssumptionsScreen stepped(fieldScreen, model);
        // editFrom starts at the given field without the steps from the first one. With an empty
        // script it throws at its first wait, which leaves the cursor where typing would begin.
        EXPECT_THROW(stepped.editFrom(fieldNumbered(field)), ScriptEnded);
        EXPECT_EQ(fieldScreen.grid().cursor.row, typingPlace(fieldNumbered(field)).row);
        EXPECT_EQ(fieldScreen.grid().cursor.column, typingPlace(fieldNumbered(field)).column);
    }
}

TEST_F(AssumptionsScreenTest, NextAndPreviousFollowTheCyclicOrder) {
    struct Move {
        AssumptionField from;
        KeyCode key;
        AssumptionField to;
    };
    using enum AssumptionField;
    // Besides plain steps these cover the two places where the order is not simply the next row:
    // from the foot of the left half to the top of the right, and between the last field and the
    // first in both directions.
    const std::vector<Move> moves = {
        {priorYearSales, key::Down, salesGrowth},       {priorYearSales, key::Enter, salesGrowth},
        {depreciation, key::Enter, securitiesYield},     {debtInterest, key::Right, payablesTurnover},
        {inventoryTurnover, key::Enter, priorYearSales}, {priorYearSales, key::Up, inventoryTurnover},
        {priorYearSales, key::Left, inventoryTurnover},  {securitiesYield, key::Up, depreciation},
        {salesGrowth, key::Left, priorYearSales},        {payablesTurnover, key::Up, debtInterest},
        {incomeTax, key::Down, depreciation},            {receivablesTurnover, key::Down, inventoryTurnover},
    };
    for (const Move& move : moves) {
        SCOPED_TRACE(testing::Message() << placeOf(assumptionFields, move.from) << " -> "
                                        << placeOf(assumptionFields, move.to));
        TestConsole moveConsole;
        TextScreen moveScreen(moveConsole);
        AssumptionsScreen stepped(moveScreen, model);
        moveConsole.type({move.key});
        // The one queued key makes the move; the wait for the next one, in the field arrived at,
        // throws.
        EXPECT_THROW(stepped.editFrom(move.from), ScriptEnded);
        EXPECT_EQ(moveScreen.grid().cursor.row, typingPlace(move.to).row);
        EXPECT_EQ(moveScreen.grid().cursor.column, typingPlace(move.to).column);
    }
}

// Down from the first field to the one named, then the keys given.
std::vector<KeyCode> downTo(AssumptionField field, std::initializer_list<KeyCode> then) {
    // Editing starts at the first field, so a field's index is the number of Downs that reach it:
    // one for the sales growth at index 1, eleven for the inventory turnover at index 11.
    std::vector<KeyCode> keys(placeOf(assumptionFields, field), key::Down);
    keys.insert(keys.end(), then);
    return keys;
}

TEST_F(AssumptionsScreenTest, PgDnGoesBackFromAnyFieldAndState) {
    using enum AssumptionField;
    // The states in which PgDn arrives: nothing typed, a number under way, a lone minus sign, a
    // turnover with only its units digit, one with its tenths as well, and a decimal point alone.
    const std::vector<std::vector<KeyCode>> scripts = {
        {key::PgDn},
        {k('1'), k('2'), key::PgDn},
        downTo(salesGrowth, {k('-'), key::PgDn}),
        downTo(inventoryTurnover, {k('4'), key::PgDn}),
        downTo(inventoryTurnover, {k('4'), k('5'), key::PgDn}),
        downTo(receivablesTurnover, {k('.'), key::PgDn}),
        downTo(debtInterest, {k('1'), k('5'), key::PgDn}),
    };
    // Consoles and screens are new for each script but the model is shared, so entries add up
    // across the scripts and are checked together after the loop.
    for (const auto& script : scripts) {
        TestConsole backConsole;
        TextScreen backScreen(backConsole);
        AssumptionsScreen stepped(backScreen, model);
        backConsole.pendingKeys.assign(script.begin(), script.end());
        EXPECT_EQ(stepped.run(), FieldExit::Back);
        EXPECT_EQ(backConsole.bells, 0);
    }
    EXPECT_EQ(model.assumptions.priorYearSales, 12);
    // The earlier script left 4 here; the later one typed 4 and then 5, which gives 4.5. Going
    // back keeps what was typed.
    EXPECT_EQ(model.assumptions.inventoryTurnover, 4.5f);
    EXPECT_EQ(model.assumptions.receivablesTurnover, 0);
    EXPECT_EQ(model.assumptions.debtInterestPct, 15);
}

TEST_F(AssumptionsScreenTest, ContinuesWhenEveryLimitHolds) {
    model.assumptions = passing();
    // Two Downs lead from the prior year's sales past the growth to the cost of goods sold.
    console.type({key::Down, key::Down});
    console.type("60");
    console.type({key::F10});
    EXPECT_EQ(run(), FieldExit::Continue);
    EXPECT_EQ(console.bells, 0);
    EXPECT_EQ(model.assumptions.cogsPct, 60);
    // passing() sets assumptions only, so this factor shows that the run worked out the rates
    // before it returned Continue.
    EXPECT_EQ(model.rates.growthFactor, 1.1f);  // 10 % growth
}

TEST_F(AssumptionsScreenTest, ARefusalResumesAtTheFieldAtFaultWithoutDrawing) {
    // A fresh model fails at the payables turnover; the growth field keeps
    // its lone minus sign, as nothing is drawn again.
    console.type({key::Down, k('-'), key::F10});
    EXPECT_EQ(run(), std::nullopt);
    EXPECT_EQ(console.bells, 1);
    expectCursorAt(typingPlace(AssumptionField::payablesTurnover));
    // Drawing the field again from the model would show a number in place of the lone minus sign.
    EXPECT_EQ(shownIn(screen, fieldOf(AssumptionField::salesGrowth)), "-  ");
    EXPECT_EQ(screen.rowText(24), keyHelp);
}

TEST_F(AssumptionsScreenTest, EachLimitResumesAtItsOwnField) {
    struct Refusal {
        // A plain function pointer is enough, because the lambdas below capture nothing.
        void (*breakLimit)(Assumptions&);
        Place fieldAtFault;
    };
    // The first case breaks the sales total: 999,999 grown by 10 % is about 1,099,999. The second
    // lowers the sales to 1,000, so that growth of 101 % gives only 2,010 and the growth limit
    // alone is at fault.
    const std::vector<Refusal> refusals = {
        {[](Assumptions& a) { a.priorYearSales = 999999; }, typingPlace(AssumptionField::priorYearSales)},
        {[](Assumptions& a) { a.priorYearSales = 1000; a.salesGrowthPct = 101; },
         typingPlace(AssumptionField::salesGrowth)},
        {[](Assumptions& a) { a.securitiesYieldPct = 51; }, typingPlace(AssumptionField::securitiesYield)},
        {[](Assumptions& a) { a.debtInterestPct = 51; }, typingPlace(AssumptionField::debtInterest)},
        {[](Assumptions& a) { a.payablesTurnover = 0; }, typingPlace(AssumptionField::payablesTurnover)},
        {[](Assumptions& a) { a.receivablesTurnover = 0; }, typingPlace(AssumptionField::receivablesTurnover)},
        {[](Assumptions& a) { a.inventoryTurnover = 0; }, typingPlace(AssumptionField::inventoryTurnover)},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(testing::Message() << "at fault: row " << refusal.fieldAtFault.row);
        TestConsole refusedConsole;
        TextScreen refusedScreen(refusedConsole);
        ProjectionModel refusedModel;
        refusedModel.assumptions = passing();
        refusal.breakLimit(refusedModel.assumptions);
        // Where no message is shown, the Esc reaches the field instead, and must neither ring the
        // bell nor move the cursor for the checks below to hold.
        refusedConsole.type({key::F10, key::Escape});  // Esc dismisses the sales message
        EXPECT_THROW(AssumptionsScreen(refusedScreen, refusedModel).run(), ScriptEnded);
        EXPECT_EQ(refusedConsole.bells, 1);
        EXPECT_EQ(refusedScreen.grid().cursor.row, refusal.fieldAtFault.row);
        EXPECT_EQ(refusedScreen.grid().cursor.column, refusal.fieldAtFault.column);
    }
}

TEST_F(AssumptionsScreenTest, F10MidNumberCountsWhatWasTyped) {
    // Every other limit holds, so the refusal can come only from the turnover typed over.
    model.assumptions = passing();
    // Into the inventory turnover: "." leaves 0.0 while the tenths are awaited.
    console.type(downTo(AssumptionField::inventoryTurnover, {k('.'), key::F10}));
    EXPECT_EQ(run(), std::nullopt);
    EXPECT_EQ(console.bells, 1);
    EXPECT_EQ(model.assumptions.inventoryTurnover, 0);
    expectCursorAt(typingPlace(AssumptionField::inventoryTurnover));
}

TEST_F(AssumptionsScreenTest, AfterARefusalTheFieldIsEnteredAfresh) {
    model.assumptions = passing();
    model.assumptions.securitiesYieldPct = 51;
    console.type({key::F10});  // refused: yield
    // The digit replaces the refused 51 instead of being added to it, so the second F10 finds 5
    // and passes.
    console.type("5");         // a new number at Securities Yield
    console.type({key::F10});
    EXPECT_EQ(run(), FieldExit::Continue);
    EXPECT_EQ(console.bells, 1);
    EXPECT_EQ(model.assumptions.securitiesYieldPct, 5);
}

TEST_F(AssumptionsScreenTest, SalesLimitMessageCoversTheKeyHelp) {
    model.assumptions = passing();
    console.type("999999");
    // The 1 replaces the growth of 10 %, and is still enough: 999,999 grown by 1 % is about
    // 1,009,999, above the limit. The script stops at F10, so the message is still up when the
    // checks run.
    console.type({key::Down, k('1'), key::F10});
    EXPECT_EQ(run(), std::nullopt);

    EXPECT_EQ(console.bells, 1);
    EXPECT_EQ(screen.rowText(24),
              "       Sales  >  1,000,000                                Press any key.        ");
    EXPECT_FALSE(screen.grid().cursor.shown);
    EXPECT_EQ(screen.grid().cursor.row, 24);
}

TEST_F(AssumptionsScreenTest, SalesLimitMessageWaitsForAKeyThatIsThenDropped) {
    model.assumptions = passing();
    console.type("999999");
    // The first F10 brings up the message and the second only dismisses it.
    console.type({key::Down, k('1'), key::F10, key::F10});
    EXPECT_EQ(run(), std::nullopt);

    EXPECT_EQ(console.bells, 1);
    // The dismissing F10 did not run the limits again: editing is back at
    // Prior Year's Sales, the key help restored.
    expectCursorAt({4, 30});
    EXPECT_EQ(screen.rowText(24), keyHelp);
    // A refusal does not undo entries: both numbers stay in the model as typed, ready to be
    // corrected.
    EXPECT_EQ(model.assumptions.priorYearSales, 999999);
    EXPECT_EQ(model.assumptions.salesGrowthPct, 1);
}

}  // namespace
}  // namespace trellis
