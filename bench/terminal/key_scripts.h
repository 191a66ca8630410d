#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pty/terminal_keys.h"
#include "reports/reports.h"
#include "support/worked_example.h"

namespace trellis::bench {

namespace keys = pty::keys;

struct ScriptedKey {
    std::string bytes;
    // The screen this key brings up for the first time, if it does, and a
    // text that shows it is there.
    std::string_view opens;
    std::string_view shows;
};

using Script = std::vector<ScriptedKey>;

inline bool isDigit(const ScriptedKey& key) { return key.bytes.size() == 1 && key.bytes[0] >= '0' && key.bytes[0] <= '9'; }

// The amounts typed digit by digit, Enter between them.
inline void typeAmounts(Script& script, const std::vector<std::string>& amounts) {
    for (std::size_t i = 0; i < amounts.size(); ++i) {
        if (i > 0) script.push_back({std::string(keys::Enter), {}, {}});
        for (char digit : amounts[i]) script.push_back({std::string(1, digit), {}, {}});
    }
}

// One pass through the worked example from the opening balance sheet to the
// balance sheet report.
inline void workedExamplePass(Script& script) {
    typeAmounts(script, support::typedFields(support::workedOpening));
    script.push_back({std::string(keys::F10), "the totals and Input OK?", "Input OK?"});
    script.push_back({"y", "operating assumptions", "Prior Year's Sales"});
    typeAmounts(script, support::typedFields(support::workedAssumptions));
    // F10 brings the first report, and any key each statement's successor.
    for (const ReportScreen& report : reportScreens) {
        const bool first = &report == &reportScreens.front();
        script.push_back({std::string(first ? keys::F10 : keys::Enter), report.name, report.title});
    }
}

// The worked example from the main menu to the end of the program, in the
// display mode the menu key chooses: "M" monochrome, "C" colour.
inline Script workedExample(std::string_view menuKey) {
    Script script{{std::string(menuKey), "opening balance sheet", "Beginning Balance Sheet"}};
    workedExamplePass(script);
    script.push_back({std::string(keys::End), "main menu again", "TRELLISWORTHLEDGER"});
    script.push_back({"E", "the program's end", {}});
    return script;
}

// The worked example in monochrome again and again, F10 on the balance
// sheet going back to the opening balance sheet with every value kept, until
// `count` keys.
inline Script repeatedWorkedExample(std::size_t count) {
    Script script{{"M", {}, {}}};
    while (script.size() < count) {
        workedExamplePass(script);
        script.push_back({std::string(keys::F10), {}, {}});
    }
    script.resize(count);
    return script;
}

// Keys the opening balance sheet's first field ignores, each with the name
// it is reported under.
struct IgnoredKey {
    std::string_view name;
    std::string_view bytes;
};
inline const std::vector<IgnoredKey>& ignoredKeys() {
    static const std::vector<IgnoredKey> list{
        {"\"/\"", "/"},   {"\"x\"", "x"},       {"Esc", keys::Esc},       {"Tab", keys::Tab},
        {"Home", keys::Home}, {"PgUp", keys::PgUp}, {"Backspace", keys::Backspace}, {"\"0\" first", "0"},
    };
    return list;
}

}  // namespace trellis::bench
