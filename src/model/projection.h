#pragma once

#include "model/projection_model.h"

namespace trellis {

// Fills columns 1 to 3 of the three tables, one year from the column before
// it, from the confirmed opening balance sheet, the assumptions and the
// growth factor that the input limits stored. Also sets the other derived
// rates. Every used cell of columns 1 to 3 is written, so a second
// projection leaves nothing of the first.
void projectThreeYears(ProjectionModel& model);

// floor(x * 10 + 0.5) / 10, every operation in single precision: halves go
// upward and the result is the single nearest to a tenth.
float roundToTenth(float x);

}  // namespace trellis
