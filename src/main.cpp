/*
 * Settles the command line before opening the terminal, so help, version and misuse work without
 * one, then runs the screens.
 */
#include <cstdio>
#include <string_view>
#include <vector>

#include "flow/command_line.h"
#include "flow/program.h"
#include "model/projection_model.h"
#include "screen/text_screen.h"
#include "terminal/terminal_console.h"

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const auto answer = trellis::answerCommandLine(arguments, TRELLIS_VERSION);
    if (!answer.runProgram) {
        // One of the two texts is empty, so both are written unconditionally.
        std::fputs(answer.standardOutput.c_str(), stdout);
        std::fputs(answer.standardError.c_str(), stderr);
        return answer.exitStatus;
    }
    auto [console, refusal] = trellis::TerminalConsole::open();
    if (!console) {
        std::fputs(refusal.c_str(), stderr);
        return 1;
    }
    trellis::TextScreen screen(*console);
    trellis::ProjectionModel model;
    // Must precede the loop, which never returns: Ctrl+C needs its handler before the first menu.
    trellis::startUp(screen);
    trellis::runProgram(screen, model);
}
