#include "entry/input_limits.h"

#include <string_view>

#include "entry/input_screen.h"

namespace trellis {

namespace {

// Projected sales must fit six digits on the reports. The limit is a double,
// so a single product just above it (970,873 at 3 % is 999,999.19) is caught.
constexpr double salesLimit = 999999;
constexpr float growthLimitPct = 100;
constexpr float rateLimitPct = 50;

constexpr int priorYearSalesField = 1;
constexpr int salesGrowthField = 2;
constexpr int securitiesYieldField = 8;
constexpr int debtInterestField = 9;
constexpr int payablesTurnoverField = 10;
constexpr int receivablesTurnoverField = 11;
constexpr int inventoryTurnoverField = 12;

constexpr StatusLine salesLimitMessage =
    "       Sales  >  1,000,000                                Press any key.        ";

// The powers are single-precision products: the square is growthFactor
// times itself, the cube that rounded square times growthFactor. No step is
// wider than the singles it comes from (std::pow would work in double).
bool salesExceedLimit(const Assumptions& a, float growthFactor) {
    const float square = growthFactor * growthFactor;
    const float cube = square * growthFactor;
    return static_cast<double>(a.priorYearSales * growthFactor) > salesLimit ||
           static_cast<double>(square * a.priorYearSales) > salesLimit ||
           static_cast<double>(cube * a.priorYearSales) > salesLimit;
}

// The message covers the key help until a key, which is then dropped, so
// that F10 here does not run the limits again.
void showSalesLimitMessage(TextScreen& screen) {
    drawStatusLine(screen, salesLimitMessage, StatusCursor::Hidden);
    screen.waitForKey();
    drawStatusLine(screen, keyHelpLine, StatusCursor::Kept);
    screen.useFieldColours();
}

std::optional<int> refuse(TextScreen& screen, int field) {
    screen.beep();
    return field;
}

}  // namespace

std::optional<int> checkInputLimits(TextScreen& screen, ProjectionModel& model) {
    const Assumptions& a = model.assumptions;
    model.rates.growthFactor = a.salesGrowthPct / 100 + 1;

    if (salesExceedLimit(a, model.rates.growthFactor)) {
        screen.beep();
        showSalesLimitMessage(screen);
        return priorYearSalesField;
    }
    if (a.salesGrowthPct > growthLimitPct) return refuse(screen, salesGrowthField);
    if (a.securitiesYieldPct > rateLimitPct) return refuse(screen, securitiesYieldField);
    if (a.debtInterestPct > rateLimitPct) return refuse(screen, debtInterestField);
    if (a.payablesTurnover == 0) return refuse(screen, payablesTurnoverField);
    if (a.receivablesTurnover == 0) return refuse(screen, receivablesTurnoverField);
    if (a.inventoryTurnover == 0) return refuse(screen, inventoryTurnoverField);
    return std::nullopt;
}

}  // namespace trellis
