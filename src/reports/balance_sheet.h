#pragma once

#include "model/projection_model.h"
#include "screen/text_screen.h"

namespace trellis {

// How the balance sheet screen was left: End starts over with a cleared
// model, F10 goes back to the opening balance sheet with every value kept.
enum class BalanceSheetExit { Recycle, Continue };

// The opening balance sheet beside the balance sheets at the end of years 1
// to 3. When an amount does not fit its pattern, the bell and the
// display-limit line on row 24 take its place, over whatever was shown
// before. Either way only End or F10 leaves the screen.
BalanceSheetExit showBalanceSheet(TextScreen& screen, const ProjectionModel& model);

}  // namespace trellis
