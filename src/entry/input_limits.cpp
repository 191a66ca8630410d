#include "entry/input_limits.h"

#include <string_view>

#include "entry/input_screen.h"

namespace trellis {

namespace {

constexpr std::string_view salesLimitMessage =
    "       Sales  >  1,000,000                                Press any key.        ";
static_assert(salesLimitMessage.size() == screenColumns);

// The message covers the key help until a key, which is then dropped, so
// that F10 here does not run the limits again.
void showSalesLimitMessage(TextScreen& screen) {
    screen.useStatusColours();
    screen.moveTo(statusRow, 1, false);
    screen.write(salesLimitMessage);
    screen.waitForKey();
    writeKeyHelp(screen);
    screen.useFieldColours();
}

}  // namespace

std::optional<AssumptionField> checkInputLimits(TextScreen& screen, ProjectionModel& model) {
    model.rates.growthFactor = growthFactor(model.assumptions);
    const std::optional<AssumptionField> fault = firstInputLimitFault(model.assumptions);
    if (!fault) return std::nullopt;
    screen.beep();
    if (fault == AssumptionField::priorYearSales) showSalesLimitMessage(screen);
    return fault;
}

}  // namespace trellis
