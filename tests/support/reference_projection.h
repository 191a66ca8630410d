#pragma once

#include <array>
#include <cmath>

#include "model/projection_model.h"

namespace trellis::testkit {

// The three years worked out a second time, apart from the program's
// projection: straight down each year as the rules read, every step in the
// width the rules give it (f for single, d for double), so that a test can
// hold the program's figures to an answer it did not compute itself.
// Indexed [row][year] by the table rows' numbers; year 0 is the opening.
struct ReferenceYears {
    std::array<std::array<float, 4>, 12> income{};
    std::array<std::array<float, 4>, 15> flow{};
    std::array<std::array<double, 4>, 13> balance{};
};

namespace reference {

inline float tenth(float x) {
    float y = x * 10.0f;
    y = y + 0.5f;
    y = std::floor(y);
    return y / 10.0f;
}

inline float f(double x) { return static_cast<float>(x); }
inline double d(float x) { return static_cast<double>(x); }

}  // namespace reference

// From the typed inputs alone: the totals, the capital and the growth
// factor are formed here too.
inline ReferenceYears referenceProjection(const OpeningBalance& o, const Assumptions& a) {
    using reference::d;
    using reference::f;
    using reference::tenth;
    ReferenceYears r;
    auto& in = r.income;
    auto& fl = r.flow;
    auto& bs = r.balance;

    const float total = ((((o.cash + o.receivables) + o.inventory) + o.netFixedAssets) + o.securities) + o.otherAssets;
    const float capital = ((total - o.payables) - o.debt) - o.otherLiabilities;
    const float opening[13] = {0, o.cash, o.receivables, o.inventory, o.netFixedAssets, o.securities, o.otherAssets,
                               o.payables, 0, o.debt, o.otherLiabilities, capital, total};
    for (int row = 1; row <= 12; ++row) bs[row][0] = d(opening[row]);
    in[1][0] = a.priorYearSales;

    const float growth = a.salesGrowthPct / 100.0f + 1.0f;
    const float cashShare = o.cash / total;
    const float yield = a.securitiesYieldPct / 100.0f;
    const float cogs = a.cogsPct / 100.0f;
    const float interest = a.debtInterestPct / 100.0f;
    const float depreciation = a.depreciationPct / 100.0f;
    const float ga = a.gaExpensePct / 100.0f;
    const float selling = a.sellingExpensePct / 100.0f;
    const float tax = a.incomeTaxPct / 100.0f;

    for (int y = 1; y <= 3; ++y) {
        const int p = y - 1;
        // Income statement: costs from the unrounded sales, then every
        // line to tenths.
        const float sales = in[1][p] * growth;
        float investment = f(bs[5][p] * d(yield));
        investment = f(d(investment) + bs[8][p] * d(yield));
        float debtInterest = f(bs[9][p] * d(interest));
        if (bs[1][p] < 0.0) debtInterest = f(d(debtInterest) - bs[1][p] * d(interest));
        const float lines[8] = {0,
                                tenth(sales),
                                tenth(investment),
                                tenth(sales * cogs),
                                tenth(debtInterest),
                                tenth(f(bs[4][p] * d(depreciation))),
                                tenth(sales * ga),
                                tenth(sales * selling)};
        in[1][y] = lines[1];
        in[2][y] = lines[2];
        in[3][y] = lines[3];
        in[5][y] = lines[4];
        in[6][y] = lines[5];
        in[7][y] = lines[6];
        in[8][y] = lines[7];
        in[4][y] = in[1][y] + (in[2][y] - in[3][y]);
        in[9][y] = (((in[4][y] - in[5][y]) - in[6][y]) - in[7][y]) - in[8][y];
        in[10][y] = tenth(in[9][y] * tax);
        in[11][y] = in[9][y] - in[10][y];

        const float receivables = tenth(in[1][y] / a.receivablesTurnover);
        const float payables = tenth(in[3][y] / a.payablesTurnover);
        const float inventory = tenth(in[3][y] / a.inventoryTurnover);

        // Cash flow statement.
        fl[1][y] = in[1][y] + in[2][y];
        fl[2][y] = f(d(receivables) - bs[2][p]);
        fl[3][y] = fl[1][y] - fl[2][y];
        fl[4][y] = in[3][y];
        fl[5][y] = in[7][y];
        fl[6][y] = in[8][y];
        fl[7][y] = in[10][y];
        fl[8][y] = f(d(inventory) - bs[3][p]);
        fl[9][y] = f(d(payables) - bs[7][p]);
        fl[10][y] = (((fl[4][y] + fl[5][y]) + fl[6][y]) + fl[7][y]) + (fl[8][y] - fl[9][y]);
        fl[11][y] = fl[3][y] - fl[10][y];
        fl[12][y] = in[5][y];
        fl[13][y] = fl[11][y] - fl[12][y];
        float coverage = 0.0f;
        if (fl[12][y] != 0.0f && fl[11][y] > 0.0f) {
            coverage = tenth((fl[11][y] + fl[7][y]) / fl[12][y]);
            if (coverage > 9.9f) coverage = 9.9f;
        }
        fl[14][y] = coverage;

        // Balance sheet at the year end.
        double cash = bs[1][p] + d(fl[13][y]);
        double newSecurities = bs[8][p];
        bs[2][y] = d(receivables);
        bs[3][y] = d(inventory);
        bs[7][y] = d(payables);
        bs[4][y] = bs[4][p] - d(in[6][y]);
        bs[5][y] = bs[5][p];
        bs[6][y] = bs[6][p];
        bs[9][y] = bs[9][p];
        bs[10][y] = bs[10][p];
        bs[11][y] = bs[11][p] + d(in[11][y]);
        bs[12][y] = ((bs[7][y] + bs[9][y]) + bs[10][y]) + bs[11][y];

        // Cash to its share of the total, the rest in new securities.
        if (cash < 0.0) {
            cash = cash + newSecurities;
            newSecurities = 0.0;
        }
        if (cash >= 0.0) {
            const double target = d(tenth(f(d(cashShare) * bs[12][y])));
            if (cash > target) {
                newSecurities = newSecurities + (cash - target);
                cash = target;
            } else {
                cash = cash + newSecurities;
                newSecurities = cash > target ? cash - target : 0.0;
                if (cash > target) cash = target;
            }
        }
        bs[1][y] = cash;
        bs[8][y] = newSecurities;
    }
    return r;
}

}  // namespace trellis::testkit
