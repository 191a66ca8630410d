#pragma once

#include <vector>

#include "entry/numeric_field.h"
#include "model/projection_model.h"
#include "screen/text_screen.h"

namespace trellis {

// The opening balance sheet: six assets on the left, three liabilities on
// the right. F10 totals and checks them and asks whether they are right.
class OpeningBalanceScreen {
public:
    OpeningBalanceScreen(TextScreen& screen, ProjectionModel& model);

    // Back when the user pressed PgDn, Continue once the figures were
    // confirmed with "y"; the amounts stay in the model either way.
    FieldExit run();
    // The screen afresh from the amounts in the model.
    void draw();

private:
    // Revise redraws the screen for the figures to be changed.
    enum class Answer { Revise, Confirmed };

    bool acceptOpeningBalance();
    void showTotals();
    Answer askInputOk();

    TextScreen& screen_;
    ProjectionModel& model_;
    std::vector<NumericField> fields_;
};

}  // namespace trellis
