#pragma once

#include <optional>

#include "model/projection_model.h"

namespace trellis {

// The assumptions fields in their editing order: down the left half of the
// screen, then down the right.
enum class AssumptionField {
    priorYearSales,
    salesGrowth,
    cogs,
    gaExpense,
    sellingExpense,
    incomeTax,
    depreciation,
    securitiesYield,
    debtInterest,
    payablesTurnover,
    receivablesTurnover,
    inventoryTurnover,
};

// What each projected year's sales are multiplied by.
float growthFactor(const Assumptions& a);

// The first limit the assumptions break, in the fixed order the limits are
// applied, as the field to correct; nothing when every limit holds. Sales
// that would outgrow the reports come first, blamed on the prior year's
// sales.
std::optional<AssumptionField> firstInputLimitFault(const Assumptions& a);

enum class OpeningBalanceCheck { Accepted, NoAssets, CapitalTooLow };

struct OpeningTotals {
    float totalAssets = 0;
    float capital = 0;
};

// The total assets and the capital they leave after the liabilities.
OpeningTotals openingTotals(const OpeningBalance& amounts);

// Refused are total assets of 0 and a capital below -999,999, which the
// balance sheet could not show.
OpeningBalanceCheck checkOpeningTotals(const OpeningTotals& totals);

}  // namespace trellis
