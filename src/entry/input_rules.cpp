#include "entry/input_rules.h"

#include "model/projection.h"

namespace trellis {

namespace {

// Projected sales must fit six digits on the reports. The limit is a double,
// so a single product just above it (970,873 at 3 % is 999,999.19) is caught.
constexpr double salesLimit = 999999;
constexpr float growthLimitPct = 100;
constexpr float rateLimitPct = 50;

// The powers are single-precision products: the square is growthFactor
// times itself, the cube that rounded square times growthFactor. No step is
// wider than the singles it comes from (std::pow would work in double).
bool salesExceedLimit(const Assumptions& a) {
    const float factor = growthFactor(a);
    const float square = factor * factor;
    const float cube = square * factor;
    return static_cast<double>(a.priorYearSales * factor) > salesLimit ||
           static_cast<double>(square * a.priorYearSales) > salesLimit ||
           static_cast<double>(cube * a.priorYearSales) > salesLimit;
}

}  // namespace

std::optional<AssumptionField> firstInputLimitFault(const Assumptions& a) {
    if (salesExceedLimit(a)) return AssumptionField::priorYearSales;
    if (a.salesGrowthPct > growthLimitPct) return AssumptionField::salesGrowth;
    if (a.securitiesYieldPct > rateLimitPct) return AssumptionField::securitiesYield;
    if (a.debtInterestPct > rateLimitPct) return AssumptionField::debtInterest;
    if (a.payablesTurnover == 0) return AssumptionField::payablesTurnover;
    if (a.receivablesTurnover == 0) return AssumptionField::receivablesTurnover;
    if (a.inventoryTurnover == 0) return AssumptionField::inventoryTurnover;
    return std::nullopt;
}

}  // namespace trellis
