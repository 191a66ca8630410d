#pragma once

#include "model/projection_model.h"
#include "screen/text_screen.h"

namespace trellis {

// The projected cash flow statement of years 1 to 3, with each year's
// interest coverage beside its cash flow before interest, shown until any key
// is pressed. When an amount does not fit its pattern the screen is passed
// over without a word, leaving whatever was shown before.
void showCashStatement(TextScreen& screen, const ProjectionModel& model);

}  // namespace trellis
