#include "model/projection.h"

#include "model/input_fields.h"

namespace trellis {

namespace {

// A capital below this would not fit the balance sheet report.
constexpr float lowestCapital = -999999;

// Column 0 of the balance sheet, widened to double. No securities have
// been set aside before the first year, whatever an earlier projection left.
// Each amount fills the row its field names.
void writeOpeningColumn(BalanceTable& balance, const OpeningBalance& a) {
    for (const OpeningField& field : openingFields) balance(field.field, 0) = a.*field.value;
    balance(BalanceRow::newSecurities, 0) = 0;
    balance(BalanceRow::capital, 0) = a.capital;
    balance(BalanceRow::balanceTotal, 0) = a.totalAssets;
}

}  // namespace

// Single precision, in the order of the sheet.
OpeningTotals openingTotals(const OpeningBalance& a) {
    const float totalAssets = a.cash + a.receivables + a.inventory + a.netFixedAssets + a.securities + a.otherAssets;
    return {totalAssets, totalAssets - a.payables - a.debt - a.otherLiabilities};
}

OpeningBalanceCheck checkOpeningTotals(const OpeningTotals& totals) {
    if (totals.totalAssets == 0) return OpeningBalanceCheck::NoAssets;
    if (totals.capital < lowestCapital) return OpeningBalanceCheck::CapitalTooLow;
    return OpeningBalanceCheck::Accepted;
}

// The capital is kept only once there are assets to derive it from; column
// 0 of the balance sheet is written only for figures that pass.
OpeningBalanceCheck confirmOpeningBalance(ProjectionModel& model) {
    OpeningBalance& a = model.opening;
    const OpeningTotals totals = openingTotals(a);
    const OpeningBalanceCheck check = checkOpeningTotals(totals);
    a.totalAssets = totals.totalAssets;
    if (check == OpeningBalanceCheck::NoAssets) return check;
    a.capital = totals.capital;
    if (check == OpeningBalanceCheck::Accepted) writeOpeningColumn(model.balance, a);
    return check;
}

float growthFactor(const Assumptions& a) { return a.salesGrowthPct / 100 + 1; }

void storeGrowthFactor(ProjectionModel& model) { model.rates.growthFactor = growthFactor(model.assumptions); }

// Everything starts afresh, so a table or an input added to the model is
// cleared with the rest; only what is named here survives.
void clearModel(ProjectionModel& model) {
    ProjectionModel cleared;
    cleared.opening.totalAssets = model.opening.totalAssets;
    cleared.opening.capital = model.opening.capital;
    cleared.rates = model.rates;
    model = cleared;
}

}  // namespace trellis
