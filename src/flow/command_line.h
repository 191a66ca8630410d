#pragma once

#include <span>
#include <string>
#include <string_view>

namespace trellis {

// What the arguments ask for before the terminal is touched: the program
// itself when there are none; otherwise an answer printed and an exit.
struct CommandLineAnswer {
    bool runProgram = false;
    int exitStatus = 0;
    std::string standardOutput;
    std::string standardError;
};

// -h/--help, -V/--version, or no argument at all, "--" ending the options;
// anything else is a misuse, named on standard error.
CommandLineAnswer answerCommandLine(std::span<const std::string_view> arguments, std::string_view version);

}  // namespace trellis
