#pragma once

#include <array>
#include <cmath>

#include "model/projection_model.h"

namespace trellis::testkit {

inline bool isWholeWithin(float value, float lowest, float highest) {
    return value >= lowest && value <= highest && std::trunc(value) == value;
}

// A single division of two exact operands is the single nearest to the
// quotient, so these are the hundred values a turnover field can hold.
inline bool isTenthsFigure(float value) {
    for (int tenths = 0; tenths <= 99; ++tenths) {
        if (value == static_cast<float>(tenths) / 10.0f) return true;
    }
    return false;
}

// One input of the model, read through the member that holds it.
template <float OpeningBalance::*amount>
float openingInput(const ProjectionModel& model) {
    return model.opening.*amount;
}

template <float Assumptions::*value>
float assumptionInput(const ProjectionModel& model) {
    return model.assumptions.*value;
}

struct ModelRange {
    const char* name;
    float (*read)(const ProjectionModel&);
    bool (*holds)(float);
};

inline constexpr auto sixDigits = [](float v) { return isWholeWithin(v, 0, 999'999); };
inline constexpr auto twoDigits = [](float v) { return isWholeWithin(v, 0, 99); };

// What each input field can hold, whatever the keys typed into it.
inline constexpr auto modelRanges = std::to_array<ModelRange>({
    {"cash", openingInput<&OpeningBalance::cash>, sixDigits},
    {"receivables", openingInput<&OpeningBalance::receivables>, sixDigits},
    {"inventory", openingInput<&OpeningBalance::inventory>, sixDigits},
    {"net fixed assets", openingInput<&OpeningBalance::netFixedAssets>, sixDigits},
    {"securities", openingInput<&OpeningBalance::securities>, sixDigits},
    {"other assets", openingInput<&OpeningBalance::otherAssets>, sixDigits},
    {"payables", openingInput<&OpeningBalance::payables>, sixDigits},
    {"debt", openingInput<&OpeningBalance::debt>, sixDigits},
    {"other liabilities", openingInput<&OpeningBalance::otherLiabilities>, sixDigits},
    {"prior year's sales", assumptionInput<&Assumptions::priorYearSales>, sixDigits},
    {"sales growth", assumptionInput<&Assumptions::salesGrowthPct>, [](float v) { return isWholeWithin(v, -99, 999); }},
    {"cost of goods sold", assumptionInput<&Assumptions::cogsPct>, twoDigits},
    {"G&A expense", assumptionInput<&Assumptions::gaExpensePct>, twoDigits},
    {"selling expense", assumptionInput<&Assumptions::sellingExpensePct>, twoDigits},
    {"income tax", assumptionInput<&Assumptions::incomeTaxPct>, twoDigits},
    {"depreciation", assumptionInput<&Assumptions::depreciationPct>, twoDigits},
    {"securities yield", assumptionInput<&Assumptions::securitiesYieldPct>, twoDigits},
    {"debt interest", assumptionInput<&Assumptions::debtInterestPct>, twoDigits},
    {"payables turnover", assumptionInput<&Assumptions::payablesTurnover>, isTenthsFigure},
    {"receivables turnover", assumptionInput<&Assumptions::receivablesTurnover>, isTenthsFigure},
    {"inventory turnover", assumptionInput<&Assumptions::inventoryTurnover>, isTenthsFigure},
});

}  // namespace trellis::testkit
