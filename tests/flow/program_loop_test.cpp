#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/program.h"
#include "support/report_keys.h"
#include "support/test_console.h"
#include "support/worked_example.h"

namespace trellis {
namespace {

using support::keysOnToTheBalanceSheet;
using testkit::ProgramEnded;
using support::typedFields;
using support::workedAssumptions;
using support::workedOpening;
using testkit::untilScriptEnds;
using testkit::TestConsole;

// The whole cycle through the scripted console: the program loop runs until
// the script is used up, then the test reads the screen it stopped on.
class ProgramLoopTest : public testing::Test {
protected:
    ProgramLoopTest() { startUp(screen); }

    void run() {
        untilScriptEnds([this] { runProgram(screen, model); });
    }

    void typeFields(const std::vector<std::string>& values) {
        for (const std::string& value : values) {
            console.type(value);
            console.type({key::Enter});
        }
    }

    // From the main menu to the income statement, in the mode the menu key
    // chooses, with the worked example's assumptions unless others are given.
    void typeWorkedExample(std::string_view menuKey = "M",
                           const support::AssumptionValues& assumptions = workedAssumptions) {
        console.type(menuKey);
        typeFields(typedFields(workedOpening));
        console.type({key::F10});
        console.type("y");
        typeFields(typedFields(assumptions));
        console.type({key::F10});
    }

    bool rowHas(int row, std::string_view text) const {
        return screen.rowText(row).find(text) != std::string::npos;
    }

    TestConsole console;
    TextScreen screen{console};
    ProjectionModel model;
};

TEST_F(ProgramLoopTest, TheWorkedExampleStopsOnTheIncomeStatement) {
    typeWorkedExample();
    run();
    EXPECT_TRUE(rowHas(2, "Income Statement"));
    EXPECT_TRUE(rowHas(8, "396,000.0")) << screen.rowText(8);
}

// The growth typed on the assumptions screen becomes the factor the input
// limits store, and that factor grows the sales: a factor one unit in the
// last place off prints a tenth off. The figures were worked out apart from
// the program, in single precision: the percentage over 100, plus 1, then
// each year's sales rounded to the tenth.
TEST_F(ProgramLoopTest, TypedGrowthGrowsTheSalesAsPrinted) {
    struct GrowthCase {
        int priorYearSales;
        int salesGrowthPct;
        std::string_view salesRow;
    };
    const GrowthCase cases[] = {
        {600'000, 18, "       Sales                 708,000.1     835,440.2     985,819.6"},
        {300'000, 32, "       Sales                 396,000.0     522,720.0     689,990.4"},
        {300'000, 43, "       Sales                 429,000.1     613,470.2     877,262.4"},
        {123'456, -9, "       Sales                 112,345.0     102,233.9      93,032.8"},
        {600'000, 10, "       Sales                 660,000.0     726,000.0     798,600.0"},
    };
    for (const GrowthCase& c : cases) {
        console.pendingKeys.clear();
        model = ProjectionModel{};
        startUp(screen);
        support::AssumptionValues assumptions = workedAssumptions;
        assumptions.priorYearSales = c.priorYearSales;
        assumptions.salesGrowthPct = c.salesGrowthPct;
        typeWorkedExample("M", assumptions);
        run();
        ASSERT_TRUE(rowHas(2, "Income Statement")) << c.salesGrowthPct << " %";
        EXPECT_EQ(screen.rowText(6).substr(0, c.salesRow.size()), c.salesRow) << c.salesGrowthPct << " %";
    }
}

TEST_F(ProgramLoopTest, AnyKeyGoesOnToTheCashFlowStatement) {
    typeWorkedExample();
    console.type("x");
    run();
    EXPECT_TRUE(rowHas(2, "Cash Flow Statement"));
    EXPECT_TRUE(rowHas(19, "59,140.0 8.9X")) << screen.rowText(19);
}

TEST_F(ProgramLoopTest, AnyKeyGoesOnToTheBalanceSheet) {
    typeWorkedExample();
    console.type(keysOnToTheBalanceSheet(key::Left));
    run();
    EXPECT_TRUE(rowHas(2, "Balance Sheet"));
    EXPECT_TRUE(rowHas(5, "54,276.1")) << screen.rowText(5);
    EXPECT_EQ(console.bells, 0);
}

TEST_F(ProgramLoopTest, ContinueFromTheBalanceSheetKeepsEveryValue) {
    typeWorkedExample();
    console.type(keysOnToTheBalanceSheet(key::Space));
    console.type({key::F10});
    run();
    EXPECT_TRUE(rowHas(2, "Beginning Balance Sheet"));
    const OpeningField& cash = openingFields[placeOf(openingFields, BalanceRow::cash)];
    EXPECT_TRUE(rowHas(cash.row, " 50,000")) << screen.rowText(cash.row);
    EXPECT_EQ(model.assumptions.priorYearSales, 600000.0f);
}

TEST_F(ProgramLoopTest, ASecondProjectionUsesTheChangedFigure) {
    typeWorkedExample();
    // Back from the balance sheet, cash becomes 6, then project again.
    console.type(keysOnToTheBalanceSheet(key::Space));
    console.type({key::F10, key::Del, KeyCode::ordinary('6'), key::F10, KeyCode::ordinary('y'), key::F10});
    run();
    EXPECT_TRUE(rowHas(2, "Income Statement"));
    EXPECT_EQ(model.balance(BalanceRow::cash, 0), 6.0);
    EXPECT_EQ(model.assumptions.priorYearSales, 600000.0f);
}

TEST_F(ProgramLoopTest, RecycleClearsTheModelAndShowsTheMenuInTheLastModesColours) {
    typeWorkedExample("C");
    console.type(keysOnToTheBalanceSheet(key::Space));
    console.type({key::End});
    run();
    EXPECT_TRUE(rowHas(2, "TRELLISWORTHLEDGER"));
    EXPECT_EQ(screen.grid().at(2, 2).background, screen.display().normalBackground);
    EXPECT_TRUE(screen.display().inColour());
    EXPECT_EQ(model.opening.cash, 0);
    EXPECT_EQ(model.assumptions.priorYearSales, 0);
    EXPECT_EQ(model.balance(BalanceRow::cash, 1), 0);

    console.type("M");
    run();
    EXPECT_TRUE(rowHas(6, "      0")) << screen.rowText(6);
    EXPECT_EQ(screen.grid().at(2, 2).background, colour::Black);
}

TEST_F(ProgramLoopTest, PgDnWalksBackToTheMenuWithTheAmountsKept) {
    console.type("M");
    console.type("1234");
    console.type({key::PgDn});
    run();
    EXPECT_TRUE(rowHas(2, "TRELLISWORTHLEDGER"));

    console.type("m");
    run();
    EXPECT_TRUE(rowHas(6, "  1,234")) << screen.rowText(6);
}

TEST_F(ProgramLoopTest, TheInterruptKeyEndsTheRunFromAField) {
    console.type("M12");
    console.type({key::Interrupt});
    EXPECT_THROW(runProgram(screen, model), ProgramEnded);
}

}  // namespace
}  // namespace trellis
