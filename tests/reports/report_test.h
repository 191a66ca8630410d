#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "model/projection_model.h"
#include "screen/text_screen.h"
#include "support/screen_text.h"
#include "support/test_console.h"

namespace trellis {

using support::padded;

// Columns first to last of a row, as a user reads them.
inline std::string columnsOf(const TextScreen& screen, int row, int first, int last) {
    return screen.rowText(row).substr(first - 1, last - first + 1);
}

inline constexpr std::string_view pressAnyKeyStatus =
    "                                                         Press any key.         ";
inline constexpr std::string_view recycleOrContinueStatus =
    "                                     <End> = Recycle      <F10> = Continue      ";
inline constexpr std::string_view displayLimitStatus =
    "  Results > Display Limit            <End> = Recycle      <F10> = Continue      ";

inline constexpr std::string_view earlierTitle = " Operating Assumptions";
inline constexpr std::string_view earlierStatus =
    "  F10 = Project                                                   PgDn = Back   ";

// What the screen before the reports leaves behind, so that a test can tell
// whether a report drew over it.
inline void drawEarlierScreen(TextScreen& screen) {
    screen.useNormalColours();
    screen.clearScreen();
    screen.useStatusColours();
    screen.moveTo(24, 1);
    screen.write(earlierStatus);
    screen.useNormalColours();
    screen.moveTo(1, 1, ShowCursor::Yes, lowBar);
    screen.writeLine();
    screen.writeLine(earlierTitle);
    screen.writeLine();
    screen.writeLine("  Prior Year's Sales     600,000");
}

// One amount put at a display bound, or just past it: shown where the case
// says, or the report left out.
template <typename Number>
struct BoundCase {
    const char* name;
    int row;
    int column;
    Number value;
    bool shown;
    // Where a shown amount lands, and how it reads.
    int screenRow = 0;
    int firstColumn = 0;
    const char* text = "";

    friend void PrintTo(const BoundCase& c, std::ostream* out) { *out << c.name; }
};

template <typename Number>
std::string boundCaseName(const testing::TestParamInfo<BoundCase<Number>>& info) {
    return info.param.name;
}

// A statement that fits takes the one key typed before it; one that does not
// is passed over, leaving the earlier screen and the key.
template <typename Number>
void expectStatementShownOrPassedOver(const TextScreen& screen, const testkit::TestConsole& console,
                                      const BoundCase<Number>& c, std::string_view title) {
    if (c.shown) {
        EXPECT_EQ(screen.rowText(2), padded(title));
        EXPECT_TRUE(console.pendingKeys.empty());
        if (c.screenRow != 0) {
            const std::string_view text = c.text;
            EXPECT_EQ(columnsOf(screen, c.screenRow, c.firstColumn, c.firstColumn + int(text.size()) - 1), text);
        }
    } else {
        EXPECT_EQ(screen.rowText(2), padded(earlierTitle));
        EXPECT_EQ(console.pendingKeys.size(), 1u);
    }
}

class ReportTest : public testing::Test {
protected:
    testkit::TestConsole console;
    TextScreen screen{console};
    ProjectionModel model;
};

}  // namespace trellis
