#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pty/terminal_keys.h"

namespace trellis::support {

// The opening balance sheet as typed, field by field in screen order.
struct OpeningAmounts {
    int cash = 0;
    int receivables = 0;
    int inventory = 0;
    int netFixedAssets = 0;
    int securities = 0;
    int otherAssets = 0;
    int payables = 0;
    int debt = 0;
    int otherLiabilities = 0;
};

// The operating assumptions as typed, field by field in screen order.
struct AssumptionValues {
    int priorYearSales = 0;
    int salesGrowthPct = 0;
    int cogsPct = 0;
    int gaExpensePct = 0;
    int sellingExpensePct = 0;
    int incomeTaxPct = 0;
    int depreciationPct = 0;
    int securitiesYieldPct = 0;
    int debtInterestPct = 0;
    // In tenths, as the turnover fields take their two digits: 80 is 8.0.
    int payablesTurnoverTenths = 0;
    int receivablesTurnoverTenths = 0;
    int inventoryTurnoverTenths = 0;
};

// The business of the worked example: an opening balance sheet of 460,000
// in assets and 280,000 capital, sales of 600,000 growing by 10 % a year.
inline constexpr OpeningAmounts workedOpening{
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
inline constexpr AssumptionValues workedAssumptions{
    .priorYearSales = 600'000,
    .salesGrowthPct = 10,
    .cogsPct = 60,
    .gaExpensePct = 15,
    .sellingExpensePct = 10,
    .incomeTaxPct = 30,
    .depreciationPct = 10,
    .securitiesYieldPct = 6,
    .debtInterestPct = 9,
    .payablesTurnoverTenths = 80,
    .receivablesTurnoverTenths = 60,
    .inventoryTurnoverTenths = 50,
};
inline constexpr int workedTotalAssets = 460'000;

// The digits typed into each field of the opening balance sheet, in the
// order Enter walks through them.
inline std::vector<std::string> typedFields(const OpeningAmounts& a) {
    return {std::to_string(a.cash),       std::to_string(a.receivables), std::to_string(a.inventory),
            std::to_string(a.netFixedAssets), std::to_string(a.securities), std::to_string(a.otherAssets),
            std::to_string(a.payables),   std::to_string(a.debt),        std::to_string(a.otherLiabilities)};
}

// The digits typed into each field of the operating assumptions, in the
// order Enter walks through them.
inline std::vector<std::string> typedFields(const AssumptionValues& v) {
    return {std::to_string(v.priorYearSales),
            std::to_string(v.salesGrowthPct),
            std::to_string(v.cogsPct),
            std::to_string(v.gaExpensePct),
            std::to_string(v.sellingExpensePct),
            std::to_string(v.incomeTaxPct),
            std::to_string(v.depreciationPct),
            std::to_string(v.securitiesYieldPct),
            std::to_string(v.debtInterestPct),
            std::to_string(v.payablesTurnoverTenths),
            std::to_string(v.receivablesTurnoverTenths),
            std::to_string(v.inventoryTurnoverTenths)};
}

// The bytes an xterm sends for every key from the main menu to the first
// report with the worked example, typed ahead in one go: the menu key, each
// field and Enter, F10 and "y" on the opening balance sheet, each field and
// Enter, F10 on the assumptions.
inline std::string workedExampleBytes(std::string_view menuKey) {
    std::string typed(menuKey);
    for (const std::string& field : typedFields(workedOpening)) typed += field + std::string(pty::keys::Enter);
    typed += std::string(pty::keys::F10) + "y";
    for (const std::string& field : typedFields(workedAssumptions)) typed += field + std::string(pty::keys::Enter);
    return typed + std::string(pty::keys::F10);
}

}  // namespace trellis::support
