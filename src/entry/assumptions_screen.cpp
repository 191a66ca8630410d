#include "entry/assumptions_screen.h"

#include "entry/input_limits.h"
#include "entry/input_screen.h"

namespace trellis {

namespace {

constexpr std::string_view totalAssetsLine =
    "                                                       Total Assets: $#,###,###";

constexpr std::array<ScreenText, 20> labels = {{
    {4, 1, " Prior Year's Sales: $ "},
    {7, 1, "  Sales growth:      "},
    {7, 25, " % per year         Securities Yield:  "},
    {7, 66, " %"},
    {9, 1, "                                            Interest on Debt:  "},
    {9, 66, " %"},
    {10, 1, "  Cost of Goods Sold: "},
    {10, 25, " % of sales"},
    {12, 1, "  G&A Expense:        "},
    {12, 25, " % of sales      Cost of Goods Sold = "},
    {12, 66, " X AP "},
    {14, 1, "  Selling Expense:    "},
    {14, 25, " % of sales                   Sales = "},
    {14, 66, " X AR "},
    {16, 1, "                                         Cost of Goods Sold = "},
    {16, 66, " X Inventory"},
    {17, 1, "  Income Tax Rate:    "},
    {17, 25, " %"},
    {19, 1, "  Depreciation:       "},
    {19, 25, " % of fixed assets"},
}};

using A = Assumptions;
using enum AssumptionField;
constexpr FieldKind signedWhole = FieldKind::Signed;
constexpr FieldKind tenths = FieldKind::Tenths;

constexpr auto fieldPlaces = std::to_array<FieldPlace<AssumptionField, A>>({
    {.field = priorYearSales, .row = 4, .column = 24, .pattern = "###,###", .value = &A::priorYearSales},
    {.field = salesGrowth, .row = 7, .column = 22, .pattern = "###", .value = &A::salesGrowthPct, .kind = signedWhole},
    {.field = cogs, .row = 10, .column = 23, .pattern = "##", .value = &A::cogsPct},
    {.field = gaExpense, .row = 12, .column = 23, .pattern = "##", .value = &A::gaExpensePct},
    {.field = sellingExpense, .row = 14, .column = 23, .pattern = "##", .value = &A::sellingExpensePct},
    {.field = incomeTax, .row = 17, .column = 23, .pattern = "##", .value = &A::incomeTaxPct},
    {.field = depreciation, .row = 19, .column = 23, .pattern = "##", .value = &A::depreciationPct},
    {.field = securitiesYield, .row = 7, .column = 64, .pattern = "##", .value = &A::securitiesYieldPct},
    {.field = debtInterest, .row = 9, .column = 64, .pattern = "##", .value = &A::debtInterestPct},
    {.field = payablesTurnover, .row = 12, .column = 63, .pattern = "#.#", .value = &A::payablesTurnover, .kind = tenths},
    {.field = receivablesTurnover, .row = 14, .column = 63, .pattern = "#.#", .value = &A::receivablesTurnover, .kind = tenths},
    {.field = inventoryTurnover, .row = 16, .column = 63, .pattern = "#.#", .value = &A::inventoryTurnover, .kind = tenths},
});
static_assert(inNamedOrder(fieldPlaces));

}  // namespace

AssumptionsScreen::AssumptionsScreen(TextScreen& screen, ProjectionModel& model)
    : screen_(screen), model_(model), fields_(fieldsOf(fieldPlaces, model.assumptions)) {}

void AssumptionsScreen::draw() {
    openScreen(screen_, keyHelpLine, StatusCursor::Kept);
    screen_.moveTo(2, 1);
    screen_.writeFormatted(totalAssetsLine, {model_.opening.totalAssets});
    writeTexts(screen_, labels);
    showValues(screen_, fields_);
}

FieldExit AssumptionsScreen::editFrom(AssumptionField field) { return editFields(screen_, fields_, placeOf(field)); }

// A refused input resumes editing at the field at fault without drawing, so
// every field keeps what it shows.
FieldExit AssumptionsScreen::run() {
    draw();
    AssumptionField field = AssumptionField::priorYearSales;
    for (;;) {
        if (editFrom(field) == FieldExit::Back) return FieldExit::Back;
        const std::optional<AssumptionField> fault = checkInputLimits(screen_, model_);
        if (!fault) return FieldExit::Continue;
        field = *fault;
    }
}

}  // namespace trellis
