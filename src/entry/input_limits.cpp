#include "entry/input_limits.h"

#include <string_view>

#include "entry/input_screen.h"
#include "model/projection.h"

namespace trellis {

namespace {

constexpr StatusLine salesLimitMessage =
    "       Sales  >  1,000,000                                Press any key.        ";

// The message covers the key help until a key, which is then dropped, so
// that F10 here does not run the limits again.
void showSalesLimitMessage(TextScreen& screen) {
    drawStatusLine(screen, salesLimitMessage, StatusCursor::Hidden);
    screen.waitForKey();
    drawStatusLine(screen, keyHelpLine, StatusCursor::Kept);
    screen.useFieldColours();
}

}  // namespace

std::optional<AssumptionField> checkInputLimits(TextScreen& screen, ProjectionModel& model) {
    storeGrowthFactor(model);
    const std::optional<AssumptionField> fault = firstInputLimitFault(model.assumptions);
    if (!fault) return std::nullopt;
    screen.beep();
    if (fault == AssumptionField::priorYearSales) showSalesLimitMessage(screen);
    return fault;
}

}  // namespace trellis
