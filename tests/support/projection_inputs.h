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
    ProjectionModel model;
    model.opening = workedOpening;
    model.assumptions = workedAssumptions;
    confirmInputs(model);
    return model;
}

}  // namespace trellis::support
