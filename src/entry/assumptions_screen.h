#pragma once

#include <vector>

#include "entry/input_rules.h"
#include "entry/numeric_field.h"
#include "model/projection_model.h"
#include "screen/text_screen.h"

namespace trellis {

// The operating assumptions, with the opening total assets shown for
// reference. F10 lets the projection start only when the input limits hold.
class AssumptionsScreen {
public:
    AssumptionsScreen(TextScreen& screen, ProjectionModel& model);

    // Back when the user pressed PgDn, Continue once every input limit
    // holds; the values stay in the model either way.
    FieldExit run();
    // The screen afresh from the model.
    void draw();
    // Edits the fields in their cyclic order from the given one until Back
    // or Continue, which it returns.
    FieldExit editFrom(AssumptionField field);

private:
    TextScreen& screen_;
    ProjectionModel& model_;
    std::vector<NumericField> fields_;
};

}  // namespace trellis
