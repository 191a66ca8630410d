#pragma once

#include <optional>

#include "model/input_fields.h"

namespace trellis {

// The first limit the assumptions break, in the order of their fields, as
// the field to correct; nothing when every limit holds. Sales that would
// outgrow the reports come first, blamed on the prior year's sales.
std::optional<AssumptionField> firstInputLimitFault(const Assumptions& a);

}  // namespace trellis
