#include "entry/assumptions_screen.h"

#include "entry/input_limits.h"
#include "entry/input_screen.h"

namespace trellis {

namespace {

constexpr int priorYearSalesField = 1;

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

// Numbered in their editing order: down the left half, then down the right.
std::array<NumericField, 12> assumptionFields(Assumptions& a) {
    constexpr int noTenths = 0;
    constexpr int noMaxChars = 0;
    constexpr auto whole = FieldKind::Whole;
    constexpr auto tenths = FieldKind::Tenths;
    return {{
        {4, 24, 30, noTenths, 31, "###,###", "   ,   ", 6, &a.priorYearSales, 2, 12, whole},
        {7, 22, 24, noTenths, 25, "###", "   ", 3, &a.salesGrowthPct, 3, 1, FieldKind::Signed},
        {10, 23, 24, noTenths, 25, "##", "  ", 2, &a.cogsPct, 4, 2, whole},
        {12, 23, 24, noTenths, 25, "##", "  ", 2, &a.gaExpensePct, 5, 3, whole},
        {14, 23, 24, noTenths, 25, "##", "  ", 2, &a.sellingExpensePct, 6, 4, whole},
        {17, 23, 24, noTenths, 25, "##", "  ", 2, &a.incomeTaxPct, 7, 5, whole},
        {19, 23, 24, noTenths, 25, "##", "  ", 2, &a.depreciationPct, 8, 6, whole},
        {7, 64, 65, noTenths, 66, "##", "  ", 2, &a.securitiesYieldPct, 9, 7, whole},
        {9, 64, 65, noTenths, 66, "##", "  ", 2, &a.debtInterestPct, 10, 8, whole},
        {12, 63, 63, 65, 66, "#.#", " . ", noMaxChars, &a.payablesTurnover, 11, 9, tenths},
        {14, 63, 63, 65, 66, "#.#", " . ", noMaxChars, &a.receivablesTurnover, 12, 10, tenths},
        {16, 63, 63, 65, 66, "#.#", " . ", noMaxChars, &a.inventoryTurnover, 1, 11, tenths},
    }};
}

}  // namespace

AssumptionsScreen::AssumptionsScreen(TextScreen& screen, ProjectionModel& model)
    : screen_(screen), model_(model), fields_(assumptionFields(model.assumptions)) {}

void AssumptionsScreen::draw() {
    openScreen(screen_, keyHelpLine, StatusCursor::Kept);
    screen_.moveTo(2, 1);
    screen_.writeFormatted(totalAssetsLine, {model_.opening.totalAssets});
    writeTexts(screen_, labels);
    showValues(screen_, fields_);
}

FieldExit AssumptionsScreen::editFrom(int fieldNumber) { return editFields(screen_, fields_, fieldNumber); }

// A refused input resumes editing at the field at fault without drawing, so
// every field keeps what it shows.
FieldExit AssumptionsScreen::run() {
    draw();
    int field = priorYearSalesField;
    for (;;) {
        if (editFrom(field) == FieldExit::Back) return FieldExit::Back;
        const std::optional<int> fault = checkInputLimits(screen_, model_);
        if (!fault) return FieldExit::Continue;
        field = *fault;
    }
}

}  // namespace trellis
