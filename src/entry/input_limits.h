#pragma once

#include <optional>

#include "model/projection_model.h"
#include "screen/text_screen.h"

namespace trellis {

// The limits the assumptions must meet before a projection, applied in a
// fixed order. Stores the growth factor whatever the outcome, then returns
// the number of the assumptions field at fault (1, 2, 8, 9, 10, 11 or 12),
// after the bell and, for the sales limit, a message waiting for a key; or
// nothing when every limit holds.
std::optional<int> checkInputLimits(TextScreen& screen, ProjectionModel& model);

}  // namespace trellis
