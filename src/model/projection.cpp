#include "model/projection.h"

#include <cmath>

namespace trellis {

namespace {

// The widths of the figures decide what the reports print, so every mixed
// operation names its conversions: `widened` turns a single into a double
// exactly, and `single` rounds a double result to the single it is stored in.
double widened(float value) { return static_cast<double>(value); }
float single(double value) { return static_cast<float>(value); }

// The single nearest to 9.9: larger coverage multiples are shown as this.
constexpr float coverageCap = 9.9f;

// Receivables, payables and inventory at the end of the year being projected;
// they become that year's balance sheet and set its cash flow increases.
struct YearEndBalances {
    float receivables = 0;
    float payables = 0;
    float inventory = 0;
};

void prepareRates(ProjectionModel& model) {
    const OpeningBalance& opening = model.opening;
    const Assumptions& assumptions = model.assumptions;
    DerivedRates& rates = model.rates;

    model.income(IncomeRow::sales, 0) = assumptions.priorYearSales;
    model.balance(BalanceRow::balanceTotal, 0) = widened(opening.totalAssets);
    rates.cashRatio = opening.cash / opening.totalAssets;
    rates.securitiesYield = assumptions.securitiesYieldPct / 100.0f;
    rates.cogsRate = assumptions.cogsPct / 100.0f;
    rates.debtInterestRate = assumptions.debtInterestPct / 100.0f;
    rates.depreciationRate = assumptions.depreciationPct / 100.0f;
    rates.gaExpenseRate = assumptions.gaExpensePct / 100.0f;
    rates.sellingExpenseRate = assumptions.sellingExpensePct / 100.0f;
    rates.incomeTaxRate = assumptions.incomeTaxPct / 100.0f;
    model.balance(BalanceRow::debt, 0) = widened(opening.debt);
}

// Yield on the securities and the new securities held at the start of the
// year; the first product is rounded on its own, the second only in the sum.
float investmentIncome(const BalanceTable& balance, const DerivedRates& rates, int prior) {
    const double yield = widened(rates.securitiesYield);
    const float onSecurities = single(balance(BalanceRow::securities, prior) * yield);
    return single(widened(onSecurities) + balance(BalanceRow::newSecurities, prior) * yield);
}

// Interest on the debt, and at the same rate on a negative cash balance
// carried into the year.
float interestExpense(const BalanceTable& balance, const DerivedRates& rates, int prior) {
    const double rate = widened(rates.debtInterestRate);
    const float onDebt = single(balance(BalanceRow::debt, prior) * rate);
    const double openingCash = balance(BalanceRow::cash, prior);
    if (openingCash < 0.0) {
        return single(widened(onDebt) - openingCash * rate);
    }
    return onDebt;
}

void projectIncomeStatement(ProjectionModel& model, int year) {
    const DerivedRates& rates = model.rates;
    const BalanceTable& balance = model.balance;
    IncomeTable& income = model.income;
    const int prior = year - 1;

    const float sales = income(IncomeRow::sales, prior) * rates.growthFactor;
    income(IncomeRow::sales, year) = sales;
    income(IncomeRow::investmentIncome, year) = investmentIncome(balance, rates, prior);
    income(IncomeRow::costOfGoodsSold, year) = sales * rates.cogsRate;
    income(IncomeRow::interestExpense, year) = interestExpense(balance, rates, prior);
    income(IncomeRow::depreciation, year) =
        single(balance(BalanceRow::netFixedAssets, prior) * widened(rates.depreciationRate));
    income(IncomeRow::gaExpense, year) = sales * rates.gaExpenseRate;
    income(IncomeRow::sellingExpense, year) = sales * rates.sellingExpenseRate;

    // Costs and expenses came from the unrounded sales; the next year grows
    // from the rounded ones.
    for (IncomeRow row : {IncomeRow::sales, IncomeRow::investmentIncome, IncomeRow::costOfGoodsSold,
                          IncomeRow::interestExpense, IncomeRow::depreciation, IncomeRow::gaExpense,
                          IncomeRow::sellingExpense}) {
        income(row, year) = roundToTenth(income(row, year));
    }

    const float grossIncome = income(IncomeRow::sales, year) +
        (income(IncomeRow::investmentIncome, year) - income(IncomeRow::costOfGoodsSold, year));
    income(IncomeRow::grossIncome, year) = grossIncome;
    const float preTaxIncome = (((grossIncome - income(IncomeRow::interestExpense, year)) -
                                 income(IncomeRow::depreciation, year)) -
                                income(IncomeRow::gaExpense, year)) -
        income(IncomeRow::sellingExpense, year);
    income(IncomeRow::preTaxIncome, year) = preTaxIncome;
    const float incomeTax = roundToTenth(preTaxIncome * rates.incomeTaxRate);
    income(IncomeRow::incomeTax, year) = incomeTax;
    income(IncomeRow::netIncome, year) = preTaxIncome - incomeTax;
}

YearEndBalances yearEndBalances(const ProjectionModel& model, int year) {
    const Assumptions& assumptions = model.assumptions;
    const float sales = model.income(IncomeRow::sales, year);
    const float costOfGoodsSold = model.income(IncomeRow::costOfGoodsSold, year);
    YearEndBalances yearEnd;
    yearEnd.receivables = roundToTenth(sales / assumptions.receivablesTurnover);
    yearEnd.payables = roundToTenth(costOfGoodsSold / assumptions.payablesTurnover);
    yearEnd.inventory = roundToTenth(costOfGoodsSold / assumptions.inventoryTurnover);
    return yearEnd;
}

// 0 without interest or without a positive flow before interest; otherwise
// the multiple in tenths, capped but with no lower bound, so that a tax
// credit larger than the flow shows as a negative multiple.
float interestCoverage(float flowBeforeInterest, float incomeTax, float interestPayments) {
    if (interestPayments == 0.0f || flowBeforeInterest <= 0.0f) {
        return 0.0f;
    }
    const float coverage = roundToTenth((flowBeforeInterest + incomeTax) / interestPayments);
    return coverage > coverageCap ? coverageCap : coverage;
}

void projectCashStatement(ProjectionModel& model, int year, const YearEndBalances& yearEnd) {
    const IncomeTable& income = model.income;
    const BalanceTable& balance = model.balance;
    CashStatementTable& flow = model.cashStatement;
    const int prior = year - 1;

    const float salesAndInvestmentIncome =
        income(IncomeRow::sales, year) + income(IncomeRow::investmentIncome, year);
    flow(CashStatementRow::salesAndInvestmentIncome, year) = salesAndInvestmentIncome;
    const float increaseInReceivables =
        single(widened(yearEnd.receivables) - balance(BalanceRow::receivables, prior));
    flow(CashStatementRow::increaseInReceivables, year) = increaseInReceivables;
    const float inflow = salesAndInvestmentIncome - increaseInReceivables;
    flow(CashStatementRow::inflow, year) = inflow;

    const float costOfGoodsSold = income(IncomeRow::costOfGoodsSold, year);
    const float gaExpense = income(IncomeRow::gaExpense, year);
    const float sellingExpense = income(IncomeRow::sellingExpense, year);
    const float incomeTax = income(IncomeRow::incomeTax, year);
    flow(CashStatementRow::costOfGoodsSold, year) = costOfGoodsSold;
    flow(CashStatementRow::gaExpense, year) = gaExpense;
    flow(CashStatementRow::sellingExpense, year) = sellingExpense;
    flow(CashStatementRow::incomeTax, year) = incomeTax;
    const float increaseInInventory =
        single(widened(yearEnd.inventory) - balance(BalanceRow::inventory, prior));
    flow(CashStatementRow::increaseInInventory, year) = increaseInInventory;
    const float increaseInPayables =
        single(widened(yearEnd.payables) - balance(BalanceRow::payables, prior));
    flow(CashStatementRow::increaseInPayables, year) = increaseInPayables;
    const float outflowLessInterest = (((costOfGoodsSold + gaExpense) + sellingExpense) + incomeTax) +
        (increaseInInventory - increaseInPayables);
    flow(CashStatementRow::outflowLessInterest, year) = outflowLessInterest;

    const float flowBeforeInterest = inflow - outflowLessInterest;
    flow(CashStatementRow::flowBeforeInterest, year) = flowBeforeInterest;
    const float interestPayments = income(IncomeRow::interestExpense, year);
    flow(CashStatementRow::interestPayments, year) = interestPayments;
    flow(CashStatementRow::netFlow, year) = flowBeforeInterest - interestPayments;
    flow(CashStatementRow::interestCoverage, year) =
        interestCoverage(flowBeforeInterest, incomeTax, interestPayments);
}

void projectBalanceSheet(ProjectionModel& model, int year, const YearEndBalances& yearEnd) {
    BalanceTable& balance = model.balance;
    const int prior = year - 1;

    balance(BalanceRow::cash, year) =
        balance(BalanceRow::cash, prior) + widened(model.cashStatement(CashStatementRow::netFlow, year));
    balance(BalanceRow::newSecurities, year) = balance(BalanceRow::newSecurities, prior);
    balance(BalanceRow::receivables, year) = widened(yearEnd.receivables);
    balance(BalanceRow::inventory, year) = widened(yearEnd.inventory);
    balance(BalanceRow::payables, year) = widened(yearEnd.payables);
    balance(BalanceRow::netFixedAssets, year) =
        balance(BalanceRow::netFixedAssets, prior) - widened(model.income(IncomeRow::depreciation, year));
    for (BalanceRow held : {BalanceRow::securities, BalanceRow::otherAssets, BalanceRow::debt,
                            BalanceRow::otherLiabilities}) {
        balance(held, year) = balance(held, prior);
    }
    balance(BalanceRow::capital, year) =
        balance(BalanceRow::capital, prior) + widened(model.income(IncomeRow::netIncome, year));
    balance(BalanceRow::balanceTotal, year) =
        ((balance(BalanceRow::payables, year) + balance(BalanceRow::debt, year)) +
         balance(BalanceRow::otherLiabilities, year)) +
        balance(BalanceRow::capital, year);
}

// Brings cash to its target share of the balance total by moving money
// between cash and new securities only; their sum does not change. Nothing
// is borrowed: cash that stays negative after every new security is drawn
// costs interest next year.
void placeCash(ProjectionModel& model, int year) {
    double& cash = model.balance(BalanceRow::cash, year);
    double& newSecurities = model.balance(BalanceRow::newSecurities, year);

    if (cash < 0.0) {
        cash = cash + newSecurities;
        newSecurities = 0.0;
        if (cash < 0.0) {
            return;
        }
    }
    const float targetCash = roundToTenth(
        single(widened(model.rates.cashRatio) * model.balance(BalanceRow::balanceTotal, year)));
    const double target = widened(targetCash);
    if (cash > target) {
        newSecurities = newSecurities + (cash - target);
        cash = target;
        return;
    }
    cash = cash + newSecurities;
    if (cash > target) {
        newSecurities = cash - target;
        cash = target;
    } else {
        newSecurities = 0.0;
    }
}

void projectYear(ProjectionModel& model, int year) {
    projectIncomeStatement(model, year);
    const YearEndBalances yearEnd = yearEndBalances(model, year);
    projectCashStatement(model, year, yearEnd);
    projectBalanceSheet(model, year, yearEnd);
    placeCash(model, year);
}

}  // namespace

float roundToTenth(float x) {
    const float tenfold = x * 10.0f;
    const float shifted = tenfold + 0.5f;
    const float whole = std::floor(shifted);
    return whole / 10.0f;
}

void projectThreeYears(ProjectionModel& model) {
    prepareRates(model);
    for (int year = 1; year <= 3; ++year) {
        projectYear(model, year);
    }
}

}  // namespace trellis
