#include <cstdio>

#include "flow/program.h"
#include "model/projection_model.h"
#include "screen/text_screen.h"
#include "terminal/terminal_console.h"

int main() {
    auto [console, refusal] = trellis::TerminalConsole::open();
    if (!console) {
        std::fputs(refusal.c_str(), stderr);
        return 1;
    }
    trellis::TextScreen screen(*console);
    trellis::ProjectionModel model;
    trellis::startUp(screen);
    trellis::runProgram(screen, model);
}
