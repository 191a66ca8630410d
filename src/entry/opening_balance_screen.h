#pragma once

#include <array>

#include "entry/numeric_field.h"
#include "model/projection_model.h"
#include "screen/text_screen.h"

namespace trellis {

enum class OpeningBalanceCheck { Accepted, NoAssets, CapitalTooLow };

// Totals the assets and derives the capital; figures that pass are written
// into the opening column of the balance sheet. Refused are total assets of
// 0 and a capital below -999,999, which the balance sheet could not show.
OpeningBalanceCheck totalOpeningBalance(ProjectionModel& model);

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

    bool confirmOpeningBalance();
    void showTotals();
    Answer askInputOk();

    TextScreen& screen_;
    ProjectionModel& model_;
    std::array<NumericField, 9> fields_;
};

}  // namespace trellis
