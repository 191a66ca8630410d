#pragma once

#include <stdexcept>

#include "entry/input_rules.h"
#include "entry/opening_balance_screen.h"
#include "model/projection_model.h"

namespace trellis::support {

// Leaves the model as the input screens do before a projection: the opening
// balance sheet confirmed (totals and column 0 of the balance table) and the
// growth factor stored by the input limits, each in single precision.
inline void confirmInputs(ProjectionModel& model) {
    if (totalOpeningBalance(model) != OpeningBalanceCheck::Accepted) {
        throw std::invalid_argument("the opening balance sheet refuses these figures");
    }
    model.rates.growthFactor = growthFactor(model.assumptions);
}

// The business of the worked example: 460,000 of assets, 600,000 of sales
// growing by 10 % a year.
inline ProjectionModel workedExample() {
    ProjectionModel model;
    model.opening = OpeningBalance{
        .cash = 50'000,
        .receivables = 100'000,
        .inventory = 80'000,
        .netFixedAssets = 200'000,
        .securities = 20'000,
        .otherAssets = 10'000,
        .payables = 60'000,
        .debt = 100'000,
        .otherLiabilities = 20'000,
    };
    model.assumptions = Assumptions{
        .priorYearSales = 600'000,
        .salesGrowthPct = 10,
        .cogsPct = 60,
        .gaExpensePct = 15,
        .sellingExpensePct = 10,
        .incomeTaxPct = 30,
        .depreciationPct = 10,
        .securitiesYieldPct = 6,
        .debtInterestPct = 9,
        .payablesTurnover = 8.0f,
        .receivablesTurnover = 6.0f,
        .inventoryTurnover = 5.0f,
    };
    confirmInputs(model);
    return model;
}

}  // namespace trellis::support
