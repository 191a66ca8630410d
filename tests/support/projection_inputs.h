#pragma once

#include <stdexcept>

#include "model/projection.h"
#include "support/worked_example.h"

namespace trellis::support {

// Leaves the model as the input screens do before a projection: the opening
// balance sheet confirmed (totals and column 0 of the balance table) and the
// growth factor stored by the input limits, each in single precision.
inline void confirmInputs(ProjectionModel& model) {
    if (confirmOpeningBalance(model) != OpeningBalanceCheck::Accepted) {
        throw std::invalid_argument("the opening balance sheet refuses these figures");
    }
    storeGrowthFactor(model);
}

// The worked example as the input screens leave it in the model.
inline ProjectionModel workedExample() {
    const OpeningAmounts& a = workedOpening;
    const AssumptionValues& v = workedAssumptions;
    ProjectionModel model;
    model.opening = OpeningBalance{
        .cash = static_cast<float>(a.cash),
        .receivables = static_cast<float>(a.receivables),
        .inventory = static_cast<float>(a.inventory),
        .netFixedAssets = static_cast<float>(a.netFixedAssets),
        .securities = static_cast<float>(a.securities),
        .otherAssets = static_cast<float>(a.otherAssets),
        .payables = static_cast<float>(a.payables),
        .debt = static_cast<float>(a.debt),
        .otherLiabilities = static_cast<float>(a.otherLiabilities),
    };
    model.assumptions = Assumptions{
        .priorYearSales = static_cast<float>(v.priorYearSales),
        .salesGrowthPct = static_cast<float>(v.salesGrowthPct),
        .cogsPct = static_cast<float>(v.cogsPct),
        .gaExpensePct = static_cast<float>(v.gaExpensePct),
        .sellingExpensePct = static_cast<float>(v.sellingExpensePct),
        .incomeTaxPct = static_cast<float>(v.incomeTaxPct),
        .depreciationPct = static_cast<float>(v.depreciationPct),
        .securitiesYieldPct = static_cast<float>(v.securitiesYieldPct),
        .debtInterestPct = static_cast<float>(v.debtInterestPct),
        .payablesTurnover = static_cast<float>(v.payablesTurnoverTenths) / 10.0f,
        .receivablesTurnover = static_cast<float>(v.receivablesTurnoverTenths) / 10.0f,
        .inventoryTurnover = static_cast<float>(v.inventoryTurnoverTenths) / 10.0f,
    };
    confirmInputs(model);
    return model;
}

}  // namespace trellis::support
