/*
 * Draws the assumptions once, then alternates editing and limit checks until the limits hold or
 * the user goes back, each edit going straight into the model.
 */
#include "entry/assumptions_screen.h"

#include "entry/input_limits.h"
#include "entry/input_screen.h"

namespace trellis {

namespace {

constexpr std::string_view totalAssetsLine =
    "                                                       Total Assets: $#,###,###";

}  // namespace

// The fields point into model.assumptions, so the model must outlive this screen.
AssumptionsScreen::AssumptionsScreen(TextScreen& screen, ProjectionModel& model)
    : screen_(screen), model_(model), fields_(fieldsOf(assumptionFields, model.assumptions)) {}

void AssumptionsScreen::draw() {
    openScreen(screen_, keyHelpLine, StatusCursor::Kept);
    screen_.moveTo(2, 1);
    screen_.writeFormatted(totalAssetsLine, {model_.opening.totalAssets});
    writeLabels(screen_, assumptionFields);
    // Last, because it leaves the field colours selected, which the editor needs.
    showValues(screen_, fields_);
}

FieldExit AssumptionsScreen::editFrom(AssumptionField field) {
    return editFields(screen_, fields_, placeOf(assumptionFields, field));
}

// A refused input resumes editing at the field at fault without drawing, so
// every field keeps what it shows.
FieldExit AssumptionsScreen::run() {
    draw();
    AssumptionField field = AssumptionField::priorYearSales;
    for (;;) {
        // PgDn leaves before the limit check, so the growth factor is not stored then.
        if (editFrom(field) == FieldExit::Back) return FieldExit::Back;
        const std::optional<AssumptionField> fault = checkInputLimits(screen_, model_);
        if (!fault) return FieldExit::Continue;
        field = *fault;
    }
}

}  // namespace trellis
