#pragma once

#include <array>

#include "entry/numeric_field.h"
#include "model/projection_model.h"
#include "screen/text_screen.h"

namespace trellis {

// The twelve operating assumptions, with the opening total assets shown for
// reference. F10 lets the projection start only when the input limits hold.
class AssumptionsScreen {
public:
    AssumptionsScreen(TextScreen& screen, ProjectionModel& model);

    // Back when the user pressed PgDn, Continue once every input limit
    // holds; the values stay in the model either way.
    FieldExit run();
    // The screen afresh from the model.
    void draw();
    // Edits the fields in their cyclic order from the given field number
    // (1 to 12) until Back or Continue, which it returns.
    FieldExit editFrom(int fieldNumber);

private:
    TextScreen& screen_;
    ProjectionModel& model_;
    std::array<NumericField, 12> fields_;
};

}  // namespace trellis
