/*
 * The same table of assumption sets is run through firstInputLimitFault, which only names the
 * field to correct, and through checkInputLimits, which also rings the bell and, for a sales
 * fault, waits behind a message for a key. Keys are queued on a scripted console before the call,
 * and the keys left over afterwards show whether the check waited. The remaining tests pin down
 * side effects of the check: the growth factor stored in the model, the state of row 24, and the
 * colours and cursor left for the editor.
 */
#include "entry/input_limits.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/projection.h"
#include "screen_picture.h"
#include "support/test_console.h"

namespace trellis {
namespace {

using entry_tests::k;
using entry_tests::keyHelp;
using testkit::TestConsole;

// Compared with the whole text of row 24, so the padding on both sides is part of the expectation
// and the string must fill the row's full width.
const std::string salesMessage = "       Sales  >  1,000,000                                Press any key.        ";

using enum AssumptionField;

struct LimitCase {
    std::string name;
    Assumptions assumptions;
    // The first field at fault in the order of the checks; empty when the assumptions pass.
    std::optional<AssumptionField> field;
    // True only where the sales limit is the fault. Other faults ring the bell without a message
    // and without reading a key.
    bool message;
};

// Every limit holds for these unless a case changes them.
Assumptions with(float priorYearSales, float salesGrowthPct) {
    // The fixed values below sit inside their limits: both percentages are under 50 and the
    // turnovers are above 0. A case built from them can therefore fail only through its sales, its
    // growth or its own change.
    Assumptions a;
    a.priorYearSales = priorYearSales;
    a.salesGrowthPct = salesGrowthPct;
    a.securitiesYieldPct = 6;
    a.debtInterestPct = 9;
    a.payablesTurnover = 8;
    a.receivablesTurnover = 6;
    a.inventoryTurnover = 5;
    return a;
}

// Builds the passing set first and then lets the change edit it, so a case names only what differs
// from the defaults. A lambda setting debtInterestPct to 51, for example, leaves the securities
// yield at 6.
template <typename Change>
Assumptions with(float priorYearSales, float salesGrowthPct, Change change) {
    Assumptions a = with(priorYearSales, salesGrowthPct);
    change(a);
    return a;
}

constexpr bool message = true;
constexpr bool silent = false;
// Compares equal to the empty result that both checks give when no limit is broken.
constexpr std::optional<AssumptionField> passes = std::nullopt;

// Cases come in pairs around a limit where they can: 50 % passes and 51 % does not, a turnover of
// 0.1 passes and 0 does not. Sales fail as soon as a year's figure is above 999,999, even by a
// fraction, so 970,873 x 1.03 = 999,999.19 is refused. Cases with two faults fix the order: sales
// come before growth, growth before yield, yield before interest, and interest before turnovers.
const std::vector<LimitCase> limitCases = {
    {"999,999 without growth", with(999999, 0), passes, silent},
    {"999,999 at 1 %", with(999999, 1), priorYearSales, message},
    {"970,873 at 3 % is about 999,999.19 in year 1", with(970873, 3), priorYearSales, message},
    {"500,000 at 100 % reaches 1,000,000 in year 1", with(500000, 100), priorYearSales, message},
    // At 100 % every product is exact, so the square and the cube give 250,000,
    // 500,000 and 1,000,000, and 249,998, 499,996 and 999,992.
    {"125,000 at 100 % reaches 1,000,000 in year 3", with(125000, 100), priorYearSales, message},
    {"124,999 at 100 % passes every test", with(124999, 100), passes, silent},
    {"growth 101 % on small sales", with(1000, 101), salesGrowth, silent},
    {"growth 120 % that also overflows sales", with(900000, 120), priorYearSales, message},
    {"growth -99 % on the largest sales", with(999999, -99), passes, silent},
    {"growth 999 % on no sales", with(0, 999), salesGrowth, silent},
    {"securities yield 50 %", with(1000, 0, [](Assumptions& a) { a.securitiesYieldPct = 50; }), passes, silent},
    {"securities yield 51 %", with(1000, 0, [](Assumptions& a) { a.securitiesYieldPct = 51; }), securitiesYield, silent},
    {"interest on debt 50 %", with(1000, 0, [](Assumptions& a) { a.debtInterestPct = 50; }), passes, silent},
    {"interest on debt 51 %", with(1000, 0, [](Assumptions& a) { a.debtInterestPct = 51; }), debtInterest, silent},
    {"yield before interest",
     with(1000, 0, [](Assumptions& a) { a.securitiesYieldPct = a.debtInterestPct = 99; }), securitiesYield, silent},
    {"growth before yield", with(1000, 101, [](Assumptions& a) { a.securitiesYieldPct = 99; }), salesGrowth, silent},
    {"turnovers of 0.1", with(1000, 0, [](Assumptions& a) {
         a.payablesTurnover = a.receivablesTurnover = a.inventoryTurnover = 0.1f;
     }), passes, silent},
    {"payables turnover 0", with(1000, 0, [](Assumptions& a) { a.payablesTurnover = 0; }), payablesTurnover, silent},
    {"receivables turnover 0", with(1000, 0, [](Assumptions& a) { a.receivablesTurnover = 0; }), receivablesTurnover, silent},
    {"inventory turnover 0", with(1000, 0, [](Assumptions& a) { a.inventoryTurnover = 0; }), inventoryTurnover, silent},
    {"all three turnovers 0", with(1000, 0, [](Assumptions& a) {
         a.payablesTurnover = a.receivablesTurnover = a.inventoryTurnover = 0;
     }), payablesTurnover, silent},
    {"interest before turnovers", with(1000, 0, [](Assumptions& a) {
         // Both values are out of range; the expected field shows that interest is looked at
         // before the inventory turnover.
         a.debtInterestPct = 51;
         a.inventoryTurnover = 0;
     }), debtInterest, silent},
    {"a fresh model", Assumptions{}, payablesTurnover, silent},
    // How the powers are formed shows only in year 3, the largest year.
    // The cube is the rounded square times the factor, each a single product:
    // 999,999.0625 here, where a cube rounded once from double precision
    // would give 999,999.0 and pass.
    {"624,370 at 17 % just over in year 3", with(624370, 17), priorYearSales, message},
    {"624,369 at 17 %", with(624369, 17), passes, silent},
    // Growing the sales a year at a time, (sales x factor) x factor x
    // factor, would give 999,999.0 and pass; the cube times the sales is
    // 999,999.0625.
    {"207,176 at 69 % just over in year 3", with(207176, 69), priorYearSales, message},
    {"207,175 at 69 %", with(207175, 69), passes, silent},
};

// The rule alone names the same field, with no screen to ring or write on.
TEST(InputLimits, FirstFaultIsTheFieldToCorrect) {
    for (const LimitCase& limit : limitCases) {
        EXPECT_EQ(firstInputLimitFault(limit.assumptions), limit.field) << limit.name;
    }
}

TEST(InputLimits, RefuseInTheirFixedOrder) {
    for (const LimitCase& limit : limitCases) {
        SCOPED_TRACE(limit.name);
        TestConsole console;
        TextScreen screen(console);
        // The check picks its colours from the display settings, so these are set before it writes
        // anything.
        screen.setDisplay({"Y", colour::BrightWhite, colour::Blue});
        ProjectionModel model;
        model.assumptions = limit.assumptions;
        console.type({key::F10});  // dismisses a message, if one is shown

        EXPECT_EQ(checkInputLimits(screen, model), limit.field);

        EXPECT_EQ(console.bells, limit.field ? 1 : 0);
        // The queued F10 doubles as a probe: it is consumed only if the check stopped for a key. A
        // fault without a message must leave it for the field editor that runs next.
        EXPECT_EQ(console.pendingKeys.empty(), limit.message);
        if (limit.message) {
            // The message is gone from the screen by the time the check returns, so its text is
            // read from the frame the console last kept. The assertion protects the dereference
            // below.
            ASSERT_TRUE(console.lastFrame);
            std::string shownWhileWaiting;
            // The cells are indexed from 0, so index 23 is screen row 24.
            for (const Cell& cell : console.lastFrame->cells[23]) shownWhileWaiting += cell.character;
            EXPECT_EQ(shownWhileWaiting, salesMessage);
        }
        // Dismissing the message puts the key help on row 24. Without a message the row is still
        // blank, because this test never drew a screen.
        EXPECT_EQ(screen.rowText(24), limit.message ? keyHelp : std::string(80, ' '));
    }
}

// The factor is 1 + growth / 100, so 150 % gives 2.5 and -50 % gives 0.5. It must be stored even
// when the check refuses the input, whichever limit is broken.
TEST(InputLimits, StoreTheGrowthFactorWhateverTheOutcome) {
    struct Growth {
        Assumptions assumptions;
        float growthFactor;
    };
    const std::vector<Growth> growths = {
        {with(1000, 100), 2},
        {with(500000, 100), 2},  // refused: sales
        {with(1000, 150), 2.5f},  // refused: growth
        {with(1000, -50, [](Assumptions& a) { a.inventoryTurnover = 0; }), 0.5f},  // refused: turnover
    };
    for (const Growth& growth : growths) {
        TestConsole console;
        TextScreen screen(console);
        ProjectionModel model;
        model.assumptions = growth.assumptions;
        // A value that none of the cases expects, so a factor that was never stored cannot pass
        // unnoticed.
        model.rates.growthFactor = 77;
        // Needed by the case refused for its sales, which waits for a key; the other cases leave
        // it unread.
        console.type({k('x')});
        checkInputLimits(screen, model);
        EXPECT_EQ(model.rates.growthFactor, growth.growthFactor) << growth.assumptions.salesGrowthPct;
        EXPECT_EQ(trellis::growthFactor(growth.assumptions), growth.growthFactor);
    }
}

TEST(InputLimits, AnyKeyDismissesTheSalesMessage) {
    for (KeyCode dismiss : {key::F10, key::PgDn, key::Del, key::Enter, k('q'), key::Escape, key::Unlisted}) {
        TestConsole console;
        TextScreen screen(console);
        screen.setDisplay({"N", colour::LightGrey, colour::Black});
        ProjectionModel model;
        model.assumptions = with(999999, 1);
        // The 7 behind the dismissing key must still be queued afterwards, which shows that
        // exactly one key is taken, whether it is a character or a function key.
        console.type({dismiss, k('7')});

        EXPECT_EQ(checkInputLimits(screen, model), priorYearSales);
        EXPECT_EQ(console.pendingKeys.size(), 1u);
        EXPECT_EQ(console.bells, 1);
        EXPECT_EQ(screen.rowText(24), keyHelp);
        for (int column = 1; column <= 80; ++column) {
            EXPECT_EQ(screen.grid().at(24, column).foreground, colour::Black);
            EXPECT_EQ(screen.grid().at(24, column).background, colour::LightGrey);
        }
        EXPECT_FALSE(screen.grid().cursor.shown);

        // The field colours are selected for the editor.
        screen.moveTo(4, 30);
        screen.write("x");
        EXPECT_EQ(screen.grid().at(4, 30).foreground, colour::Black);
        EXPECT_EQ(screen.grid().at(4, 30).background, colour::LightGrey);
    }
}

// The colours are checked twice, on the frame kept while the message waited and on the screen
// after the key, because row 24 is rewritten in between.
TEST(InputLimits, SalesMessageIsInTheStatusColours) {
    TestConsole console;
    TextScreen screen(console);
    screen.setDisplay({"Y", colour::BrightWhite, colour::Blue});
    ProjectionModel model;
    model.assumptions = with(999999, 1);
    console.type({k('q')});
    checkInputLimits(screen, model);

    ASSERT_TRUE(console.lastFrame);
    for (const Cell& cell : console.lastFrame->cells[23]) {
        EXPECT_EQ(cell.foreground, colour::BrightWhite);
        EXPECT_EQ(cell.background, colour::Brown);
    }
    EXPECT_FALSE(console.lastFrame->cursor.shown);
    EXPECT_EQ(screen.grid().at(24, 1).background, colour::Brown);
}

}  // namespace
}  // namespace trellis
