/*
 * Clears in normal colours, writes the status line on row 24, then returns to the top for the
 * report.
 */
#include "reports/report_screen.h"

namespace trellis {

void beginReport(TextScreen& screen, std::string_view statusLine) {
    screen.useNormalColours();
    screen.clearScreen();
    screen.useStatusColours();
    screen.moveTo(24, 1, ShowCursor::No);
    screen.write(statusLine);
    screen.useNormalColours();
    screen.moveTo(1, 1);
}

}  // namespace trellis
