#pragma once

#include <optional>

#include "entry/input_rules.h"
#include "model/projection_model.h"
#include "screen/text_screen.h"

namespace trellis {

// Applies the input limits before a projection. Stores the growth factor
// whatever the outcome, then returns the field at fault after the bell and,
// for the sales limit, a message waiting for a key; or nothing when every
// limit holds.
std::optional<AssumptionField> checkInputLimits(TextScreen& screen, ProjectionModel& model);

}  // namespace trellis
