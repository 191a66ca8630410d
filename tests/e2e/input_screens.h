#pragma once

#include <cstdio>
#include <string>

#include "program_screens.h"
#include "support/worked_example.h"

namespace trellis::e2e {

using support::AssumptionValues;
using support::OpeningAmounts;
using support::workedAssumptions;
using support::workedOpening;
using support::workedTotalAssets;

// The key help line of both input screens.
inline const std::string inputStatusLine =
    "     <Enter> = Next Field       <Del> = Clear Field       <F10> = Continue      ";

// The opening balance sheet screen as drawn afresh from the amounts.
inline ScreenRows openingBalanceRows(const OpeningAmounts& a) {
    ScreenRows rows = blankScreen();
    rows[2] = padded(" Beginning Balance Sheet");
    rows[3] = padded(" -----------------------");
    rows[6] = padded("    Cash:           $ " + amount(a.cash, 7) + "              Payables:       $ " +
                     amount(a.payables, 7));
    rows[8] = padded("    Receivables:      " + amount(a.receivables, 7) + "              Debt:             " +
                     amount(a.debt, 7));
    rows[10] = padded("    Inventory:        " + amount(a.inventory, 7) + "              Other Liab's:     " +
                      amount(a.otherLiabilities, 7));
    rows[12] = padded("    Net Fixed Assets: " + amount(a.netFixedAssets, 7));
    rows[14] = padded("    Securities:       " + amount(a.securities, 7));
    rows[16] = padded("    Other Assets:     " + amount(a.otherAssets, 7));
    rows[24] = inputStatusLine;
    return rows;
}

inline std::string turnover(int tenths) { return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10); }

inline std::string percent(int value) { return amount(value, 2, false); }

// The operating assumptions screen as drawn afresh from the values.
inline ScreenRows assumptionsRows(int totalAssets, const AssumptionValues& v) {
    ScreenRows rows = blankScreen();
    rows[2] = padded(padded("", 55) + "Total Assets: $" + amount(totalAssets, 9));
    rows[4] = padded(" Prior Year's Sales: $ " + amount(v.priorYearSales, 7));
    rows[7] = padded("  Sales growth:      " + amount(v.salesGrowthPct, 3, false) +
                     " % per year         Securities Yield:  " + percent(v.securitiesYieldPct) + " %");
    rows[9] = padded(padded("", 44) + "Interest on Debt:  " + percent(v.debtInterestPct) + " %");
    rows[10] = padded("  Cost of Goods Sold: " + percent(v.cogsPct) + " % of sales");
    rows[12] = padded("  G&A Expense:        " + percent(v.gaExpensePct) + " % of sales      Cost of Goods Sold = " +
                      turnover(v.payablesTurnoverTenths) + " X AP ");
    rows[14] = padded("  Selling Expense:    " + percent(v.sellingExpensePct) +
                      " % of sales                   Sales = " + turnover(v.receivablesTurnoverTenths) + " X AR ");
    rows[16] = padded(padded("", 41) + "Cost of Goods Sold = " + turnover(v.inventoryTurnoverTenths) + " X Inventory");
    rows[17] = padded("  Income Tax Rate:    " + percent(v.incomeTaxPct) + " %");
    rows[19] = padded("  Depreciation:       " + percent(v.depreciationPct) + " % of fixed assets");
    rows[24] = inputStatusLine;
    return rows;
}

}  // namespace trellis::e2e
