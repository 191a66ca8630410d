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

// The first limit the assumptions break, in the fixed order the limits are
// applied, as the field to correct; nothing when every limit holds. Sales
// that would outgrow the reports come first, blamed on the prior year's
// sales.
std::optional<AssumptionField> firstInputLimitFault(const Assumptions& a);

}  // namespace trellis
