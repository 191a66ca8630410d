#include "flow/command_line.h"

#include <utility>

namespace trellis {
namespace {

constexpr std::string_view usage = "usage: trellisworth [-h | --help | -V | --version]\n";

constexpr std::string_view help =
    "A keyboard-driven three-year financial projection for a small business.\n"
    "It takes no other options and no files: start it with no argument in a\n"
    "terminal of at least 80 by 24 and type the figures on its screens.\n"
    "\n"
    "On the main menu, C or M opens the Beginning Balance Sheet in colour or\n"
    "monochrome, and E leaves; F10 goes on from a screen, Ctrl+C ends the\n"
    "program from anywhere.\n"
    "\n"
    "  -h, --help     print this help and exit\n"
    "  -V, --version  print the version and exit\n"
    "  --             end of the options\n"
    "\n"
    "The manual: man trellisworth\n";

CommandLineAnswer printAndExit(int status, std::string standardOutput, std::string standardError) {
    return {.runProgram = false,
            .exitStatus = status,
            .standardOutput = std::move(standardOutput),
            .standardError = std::move(standardError)};
}

// The argument as the user can read it back: a control character, which
// would drive the terminal the message goes to, shows as "?".
std::string shownArgument(std::string_view argument) {
    std::string shown(argument);
    for (char& byte : shown) {
        const auto code = static_cast<unsigned char>(byte);
        if (code < 0x20 || code == 0x7F) byte = '?';
    }
    return shown;
}

CommandLineAnswer misuse(std::string_view what, std::string_view argument) {
    return printAndExit(2, "",
                        "trellisworth: " + std::string(what) + " '" + shownArgument(argument) +
                            "'; try 'trellisworth --help'\n");
}

bool isOption(std::string_view argument) { return argument.size() > 1 && argument.front() == '-'; }

}  // namespace

// The arguments are read in order up to the first that is wrong, which is
// named; "--" ends the options, and whatever follows it is an argument the
// program does not take. Of right ones, the first answers.
CommandLineAnswer answerCommandLine(std::span<const std::string_view> arguments, std::string_view version) {
    std::string_view asked;
    bool optionsEnded = false;
    for (std::string_view argument : arguments) {
        if (optionsEnded || !isOption(argument)) return misuse("unexpected argument", argument);
        if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "-h" || argument == "--help" || argument == "-V" || argument == "--version") {
            if (asked.empty()) asked = argument;
        } else {
            return misuse("unknown option", argument);
        }
    }
    if (asked == "-h" || asked == "--help") return printAndExit(0, std::string(usage) + std::string(help), "");
    if (!asked.empty()) return printAndExit(0, "trellisworth " + std::string(version) + "\n", "");
    return {.runProgram = true, .exitStatus = 0, .standardOutput = {}, .standardError = {}};
}

}  // namespace trellis
