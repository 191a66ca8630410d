/*
 * Runs one table of opening balances down two paths. The first test calls the totalling and the
 * check directly; the second sends the same amounts through confirmOpeningBalance and looks at
 * what the model then holds. Both expect the same totals and verdict, so a new case is covered on
 * both paths.
 */
#include "model/projection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trellis {
namespace {

struct TotalsCase {
    std::string name;
    OpeningBalance amounts;
    // Total assets, then capital: the assets less payables, debt and other liabilities, so it may
    // be negative.
    OpeningTotals totals;
    OpeningBalanceCheck check;
};

// The limit on capital is met from both sides: 1 - (1 + 999999) = -999999 passes, and one more in
// payables gives -1000000, which is refused.
const std::vector<TotalsCase> totalsCases = {
    {"no assets whatever the liabilities", {.payables = 500, .debt = 300}, {0, -800}, OpeningBalanceCheck::NoAssets},
    {"one asset only", {.otherAssets = 1}, {1, 1}, OpeningBalanceCheck::Accepted},
    {"the lowest capital", {.otherAssets = 1, .payables = 1, .debt = 999999}, {1, -999999},
     OpeningBalanceCheck::Accepted},
    {"one below the lowest capital", {.otherAssets = 1, .payables = 2, .debt = 999999}, {1, -1000000},
     OpeningBalanceCheck::CapitalTooLow},
    {"the lowest capital from every liability",
     {.cash = 3, .payables = 333334, .debt = 333334, .otherLiabilities = 333334}, {3, -999999},
     OpeningBalanceCheck::Accepted},
    {"the largest sheet",
     {.cash = 999999, .receivables = 999999, .inventory = 999999, .netFixedAssets = 999999,
      .securities = 999999, .otherAssets = 999999},
     {5999994, 5999994}, OpeningBalanceCheck::Accepted},
};

TEST(OpeningTotals, AddTheAssetsAndLeaveTheCapital) {
    for (const TotalsCase& sheet : totalsCases) {
        SCOPED_TRACE(sheet.name);
        const OpeningTotals totals = openingTotals(sheet.amounts);
        EXPECT_EQ(totals.totalAssets, sheet.totals.totalAssets);
        EXPECT_EQ(totals.capital, sheet.totals.capital);
        EXPECT_EQ(checkOpeningTotals(totals), sheet.check);
    }
}

// The model keeps a capital only where there were assets to derive it from,
// and a balance sheet column only for figures that pass.
TEST(OpeningTotals, AreKeptInTheModelAsFarAsTheyPass) {
    for (const TotalsCase& sheet : totalsCases) {
        SCOPED_TRACE(sheet.name);
        ProjectionModel model;
        model.opening = sheet.amounts;
        // 42 is no case's total or capital, so finding it afterwards shows that the value was left
        // alone.
        model.opening.capital = 42;
        model.balance(BalanceRow::balanceTotal, 0) = 42;

        EXPECT_EQ(confirmOpeningBalance(model), sheet.check);

        const bool accepted = sheet.check == OpeningBalanceCheck::Accepted;
        const bool noAssets = sheet.check == OpeningBalanceCheck::NoAssets;
        EXPECT_EQ(model.opening.totalAssets, sheet.totals.totalAssets);
        // A capital that is too low is still stored: -1000000 replaces the 42 here, while the
        // balance sheet column keeps its own.
        EXPECT_EQ(model.opening.capital, noAssets ? 42 : sheet.totals.capital);
        EXPECT_EQ(model.balance(BalanceRow::balanceTotal, 0), accepted ? sheet.totals.totalAssets : 42);
    }
}

}  // namespace
}  // namespace trellis
