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
    "\n"
    "The manual: man trellisworth\n";

CommandLineAnswer printAndExit(int status, std::string standardOutput, std::string standardError) {
    return {false, status, std::move(standardOutput), std::move(standardError)};
}

}  // namespace

CommandLineAnswer answerCommandLine(std::span<const std::string_view> arguments, std::string_view version) {
    if (arguments.empty()) return {true, 0, "", ""};
    const std::string_view only = arguments.front();
    if (arguments.size() == 1 && (only == "-h" || only == "--help")) {
        return printAndExit(0, std::string(usage) + std::string(help), "");
    }
    if (arguments.size() == 1 && (only == "-V" || only == "--version")) {
        return printAndExit(0, "trellisworth " + std::string(version) + "\n", "");
    }
    return printAndExit(2, "", std::string(usage));
}

}  // namespace trellis
