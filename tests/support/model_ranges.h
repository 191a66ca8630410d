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

struct ModelRange {
    const char* name;
    float (*read)(const ProjectionModel&);
    bool (*holds)(float);
};

inline constexpr auto sixDigits = [](float v) { return isWholeWithin(v, 0, 999'999); };
inline constexpr auto twoDigits = [](float v) { return isWholeWithin(v, 0, 99); };

// What each input field can hold, whatever the keys typed into it.
inline constexpr auto modelRanges = std::to_array<ModelRange>({
    {"cash", [](const ProjectionModel& m) { return m.opening.cash; }, sixDigits},
    {"receivables", [](const ProjectionModel& m) { return m.opening.receivables; }, sixDigits},
    {"inventory", [](const ProjectionModel& m) { return m.opening.inventory; }, sixDigits},
    {"net fixed assets", [](const ProjectionModel& m) { return m.opening.netFixedAssets; }, sixDigits},
    {"securities", [](const ProjectionModel& m) { return m.opening.securities; }, sixDigits},
    {"other assets", [](const ProjectionModel& m) { return m.opening.otherAssets; }, sixDigits},
    {"payables", [](const ProjectionModel& m) { return m.opening.payables; }, sixDigits},
    {"debt", [](const ProjectionModel& m) { return m.opening.debt; }, sixDigits},
    {"other liabilities", [](const ProjectionModel& m) { return m.opening.otherLiabilities; }, sixDigits},
    {"prior year's sales", [](const ProjectionModel& m) { return m.assumptions.priorYearSales; }, sixDigits},
    {"sales growth", [](const ProjectionModel& m) { return m.assumptions.salesGrowthPct; },
     [](float v) { return isWholeWithin(v, -99, 999); }},
    {"cost of goods sold", [](const ProjectionModel& m) { return m.assumptions.cogsPct; }, twoDigits},
    {"G&A expense", [](const ProjectionModel& m) { return m.assumptions.gaExpensePct; }, twoDigits},
    {"selling expense", [](const ProjectionModel& m) { return m.assumptions.sellingExpensePct; }, twoDigits},
    {"income tax", [](const ProjectionModel& m) { return m.assumptions.incomeTaxPct; }, twoDigits},
    {"depreciation", [](const ProjectionModel& m) { return m.assumptions.depreciationPct; }, twoDigits},
    {"securities yield", [](const ProjectionModel& m) { return m.assumptions.securitiesYieldPct; }, twoDigits},
    {"debt interest", [](const ProjectionModel& m) { return m.assumptions.debtInterestPct; }, twoDigits},
    {"payables turnover", [](const ProjectionModel& m) { return m.assumptions.payablesTurnover; }, isTenthsFigure},
    {"receivables turnover", [](const ProjectionModel& m) { return m.assumptions.receivablesTurnover; },
     isTenthsFigure},
    {"inventory turnover", [](const ProjectionModel& m) { return m.assumptions.inventoryTurnover; }, isTenthsFigure},
});

}  // namespace trellis::testkit
