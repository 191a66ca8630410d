#pragma once

#include "model/projection_model.h"

namespace trellis {

// The model's life through a run, in its order: the opening balance sheet
// confirmed, the growth factor stored, the three years projected, and the
// model cleared for a new start.

enum class OpeningBalanceCheck { Accepted, NoAssets, CapitalTooLow };

struct OpeningTotals {
    float totalAssets = 0;
    float capital = 0;
};

// The total assets and the capital they leave after the liabilities.
OpeningTotals openingTotals(const OpeningBalance& amounts);

// Refused are total assets of 0 and a capital below -999,999, which the
// balance sheet could not show.
OpeningBalanceCheck checkOpeningTotals(const OpeningTotals& totals);

// Totals the assets and derives the capital into the model; figures that
// pass are written into the opening column of the balance sheet.
OpeningBalanceCheck confirmOpeningBalance(ProjectionModel& model);

// What each projected year's sales are multiplied by.
float growthFactor(const Assumptions& a);

// Stored before the input limits test the sales, whatever they decide.
void storeGrowthFactor(ProjectionModel& model);

// Fills columns 1 to 3 of the three tables, one year from the column before
// it, from the confirmed opening balance sheet, the assumptions and the
// growth factor that the input limits stored. Also sets the other derived
// rates. Every used cell of columns 1 to 3 is written, so a second
// projection leaves nothing of the first.
void projectThreeYears(ProjectionModel& model);

// The model as at the start, but for the confirmed totals and the derived
// rates: each is computed again before it is next used, so they are kept.
void clearModel(ProjectionModel& model);

// floor(x * 10 + 0.5) / 10, every operation in single precision: halves go
// upward and the result is the single nearest to a tenth.
float roundToTenth(float x);

}  // namespace trellis
