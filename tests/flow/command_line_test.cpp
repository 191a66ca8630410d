#include "flow/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace trellis {
namespace {

CommandLineAnswer answer(std::vector<std::string_view> arguments) { return answerCommandLine(arguments, "4.5.6"); }

TEST(CommandLine, NoArgumentRunsTheProgramWithNothingPrinted) {
    const CommandLineAnswer none = answer({});
    EXPECT_TRUE(none.runProgram);
    EXPECT_EQ(none.standardOutput, "");
    EXPECT_EQ(none.standardError, "");
}

TEST(CommandLine, HelpTellsWhatTheProgramIsHowToStartAndWhereTheManualIs) {
    for (std::string_view option : {"-h", "--help"}) {
        const CommandLineAnswer help = answer({option});
        EXPECT_FALSE(help.runProgram) << option;
        EXPECT_EQ(help.exitStatus, 0) << option;
        EXPECT_EQ(help.standardError, "") << option;
        EXPECT_TRUE(help.standardOutput.starts_with("usage: trellisworth [-h | --help | -V | --version]\n")) << option;
        for (std::string_view part : {"financial projection", "no other options and no files", "C or M", "E leaves",
                                      "Ctrl+C", "man trellisworth"}) {
            EXPECT_NE(help.standardOutput.find(part), std::string::npos) << option << " lacks " << part;
        }
    }
}

TEST(CommandLine, HelpFitsAnEightyColumnTerminal) {
    const std::string text = answer({"--help"}).standardOutput;
    std::size_t lineStart = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', lineStart)) {
        EXPECT_LE(end - lineStart, 79u) << text.substr(lineStart, end - lineStart);
        lineStart = end + 1;
    }
    EXPECT_EQ(lineStart, text.size()) << "the last line lacks its newline";
}

TEST(CommandLine, VersionNamesTheProgramAndTheVersionGiven) {
    for (std::string_view option : {"-V", "--version"}) {
        const CommandLineAnswer version = answer({option});
        EXPECT_FALSE(version.runProgram) << option;
        EXPECT_EQ(version.exitStatus, 0) << option;
        EXPECT_EQ(version.standardOutput, "trellisworth 4.5.6\n") << option;
        EXPECT_EQ(version.standardError, "") << option;
    }
}

TEST(CommandLine, AnyOtherArgumentIsAMisuseAnsweredByOneLineOfUsage) {
    const std::vector<std::vector<std::string_view>> misuses = {
        {"--bogus"}, {"-x"}, {"figures.txt"}, {""}, {"-"}, {"--"}, {"--help", "--version"}, {"-h", "extra"},
        {"--Help"},  {"-hV"}, {"--version=1"}, {"help"}, {"-v"}};
    for (const auto& arguments : misuses) {
        const CommandLineAnswer misuse = answer(arguments);
        const std::string shown = arguments.empty() ? "" : std::string(arguments.front());
        EXPECT_FALSE(misuse.runProgram) << shown;
        EXPECT_EQ(misuse.exitStatus, 2) << shown;
        EXPECT_EQ(misuse.standardOutput, "") << shown;
        EXPECT_EQ(misuse.standardError, "usage: trellisworth [-h | --help | -V | --version]\n") << shown;
    }
}

}  // namespace
}  // namespace trellis
