#pragma once

#include "model/projection_model.h"
#include "screen/text_screen.h"

namespace trellis {

// Arms the interrupt key and sets the normal colours of the start.
void startUp(TextScreen& screen);

// The closing colours, a cleared screen, and the end of the run with status 0.
[[noreturn]] void quitProgram(TextScreen& screen);

// Moves between the screens for the rest of the run; it ends only through
// quitProgram.
[[noreturn]] void runProgram(TextScreen& screen, ProjectionModel& model);

}  // namespace trellis
