#include "entry/input_rules.h"

#include "model/projection.h"

namespace trellis {

namespace {

// Projected sales must fit six digits on the reports. The limit is a double,
// so a single product just above it (970,873 at 3 % is 999,999.19) is caught.
constexpr double salesLimit = 999999;

// The powers are single-precision products: the square is growthFactor
// times itself, the cube that rounded square times growthFactor. No step is
// wider than the singles it comes from (std::pow would work in double).
bool salesExceedLimit(float priorYearSales, float factor) {
    const float square = factor * factor;
    const float cube = square * factor;
    return static_cast<double>(priorYearSales * factor) > salesLimit ||
           static_cast<double>(square * priorYearSales) > salesLimit ||
           static_cast<double>(cube * priorYearSales) > salesLimit;
}

bool breaks(const AssumptionInput& field, const Assumptions& a) {
    const float value = a.*field.value;
    switch (field.limit.kind) {
    case LimitKind::None: return false;
    case LimitKind::ProjectedSales: return salesExceedLimit(value, growthFactor(a));
    case LimitKind::AtMost: return value > field.limit.bound;
    case LimitKind::NotZero: return value == 0;
    }
    return false;
}

}  // namespace

std::optional<AssumptionField> firstInputLimitFault(const Assumptions& a) {
    for (const AssumptionInput& field : assumptionFields) {
        if (breaks(field, a)) return field.field;
    }
    return std::nullopt;
}

}  // namespace trellis
