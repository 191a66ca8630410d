#pragma once

#include <vector>

#include "reports/reports.h"

namespace trellis::support {

// The given key once for each report screen that any key leaves: from the
// first report after a projection on to the balance sheet, when every
// report fits.
template <typename Key>
std::vector<Key> keysOnToTheBalanceSheet(const Key& key) {
    std::vector<Key> keys;
    for (const ReportScreen& report : reportScreens) {
        if (report.leftBy == ReportLeftBy::AnyKey) keys.push_back(key);
    }
    return keys;
}

}  // namespace trellis::support
