#pragma once

#include <array>

namespace trellis {

// Every scalar of the model is single precision; the printed figures depend
// on each operation keeping its width.
struct OpeningBalance {
    float cash = 0;
    float receivables = 0;
    float inventory = 0;
    float netFixedAssets = 0;
    float securities = 0;
    float otherAssets = 0;
    float payables = 0;
    float debt = 0;
    float otherLiabilities = 0;
    float totalAssets = 0;
    float capital = 0;

    bool operator==(const OpeningBalance&) const = default;
};

struct Assumptions {
    float priorYearSales = 0;
    float salesGrowthPct = 0;
    float cogsPct = 0;
    float gaExpensePct = 0;
    float sellingExpensePct = 0;
    float incomeTaxPct = 0;
    float depreciationPct = 0;
    float securitiesYieldPct = 0;
    float debtInterestPct = 0;
    float payablesTurnover = 0;
    float receivablesTurnover = 0;
    float inventoryTurnover = 0;

    bool operator==(const Assumptions&) const = default;
};

struct DerivedRates {
    float growthFactor = 0;
    float cashRatio = 0;
    float securitiesYield = 0;
    float cogsRate = 0;
    float debtInterestRate = 0;
    float depreciationRate = 0;
    float gaExpenseRate = 0;
    float sellingExpenseRate = 0;
    float incomeTaxRate = 0;

    bool operator==(const DerivedRates&) const = default;
};

enum class IncomeRow {
    sales = 1,
    investmentIncome,
    costOfGoodsSold,
    grossIncome,
    interestExpense,
    depreciation,
    gaExpense,
    sellingExpense,
    preTaxIncome,
    incomeTax,
    netIncome,
};

enum class CashStatementRow {
    salesAndInvestmentIncome = 1,
    increaseInReceivables,
    inflow,
    costOfGoodsSold,
    gaExpense,
    sellingExpense,
    incomeTax,
    increaseInInventory,
    increaseInPayables,
    outflowLessInterest,
    flowBeforeInterest,
    interestPayments,
    netFlow,
    interestCoverage,
};

enum class BalanceRow {
    cash = 1,
    receivables,
    inventory,
    netFixedAssets,
    securities,
    otherAssets,
    payables,
    newSecurities,
    debt,
    otherLiabilities,
    capital,
    balanceTotal,
};

// Sixteen rows by seven columns. Column 0 is the starting position and
// columns 1 to 3 the projected years; the rows that no table names, and
// columns 4 to 6, stay 0.
template <typename Number, typename Row>
struct ProjectionGrid {
    static constexpr int rows = 16;
    static constexpr int columns = 7;

    std::array<std::array<Number, columns>, rows> cells{};

    Number& operator()(Row row, int column) { return cells[static_cast<int>(row)][column]; }
    Number operator()(Row row, int column) const { return cells[static_cast<int>(row)][column]; }

    bool operator==(const ProjectionGrid&) const = default;
};

using IncomeTable = ProjectionGrid<float, IncomeRow>;
using CashStatementTable = ProjectionGrid<float, CashStatementRow>;
using BalanceTable = ProjectionGrid<double, BalanceRow>;

// The one body of data every screen works on, zero-filled from the start.
struct ProjectionModel {
    OpeningBalance opening;
    Assumptions assumptions;
    DerivedRates rates;
    IncomeTable income;
    CashStatementTable cashStatement;
    BalanceTable balance;

    bool operator==(const ProjectionModel&) const = default;
};

}  // namespace trellis
