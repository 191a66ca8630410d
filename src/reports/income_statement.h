#pragma once

#include "model/projection_model.h"
#include "screen/text_screen.h"

namespace trellis {

// The projected income statement of years 1 to 3, shown until any key is
// pressed. When an amount does not fit its pattern the screen is passed over
// without a word, leaving whatever was shown before.
void showIncomeStatement(TextScreen& screen, const ProjectionModel& model);

}  // namespace trellis
