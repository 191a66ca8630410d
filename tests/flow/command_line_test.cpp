/*
 * Checks how a list of arguments becomes an answer: whether to run the program, what to print on
 * each stream and the exit status. Each test passes its arguments through one helper and compares
 * fields of the returned record, so no test has to capture a real output stream. The cases go from
 * no argument, through help and version, to misuse, where a table pairs argument lists with the
 * expected complaint.
 */
#include "flow/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace trellis {
namespace {

// Fixes the version at 4.5.6, so a test can expect that exact text in the output.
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
            // The search is for unbroken text, so rewrapping the help in the middle of one of
            // these phrases fails the test even though the words are still there.
            EXPECT_NE(help.standardOutput.find(part), std::string::npos) << option << " lacks " << part;
        }
    }
}

TEST(CommandLine, HelpFitsAnEightyColumnTerminal) {
    const std::string text = answer({"--help"}).standardOutput;
    std::size_t lineStart = 0;
    // Each newline closes a line of end - lineStart characters; 79 leaves the last of the 80
    // columns free. After the loop lineStart is one past the last newline, which equals the text's
    // size only when no unfinished line follows.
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

TEST(CommandLine, TheEndOfTheOptionsRunsTheProgramAsNoArgumentDoes) {
    const CommandLineAnswer ended = answer({"--"});
    EXPECT_TRUE(ended.runProgram);
    EXPECT_EQ(ended.standardOutput, "");
    EXPECT_EQ(ended.standardError, "");
}

TEST(CommandLine, OfSeveralRightOptionsTheFirstAnswers) {
    EXPECT_EQ(answer({"--version", "-h"}).standardOutput, "trellisworth 4.5.6\n");
    EXPECT_TRUE(answer({"-h", "--"}).standardOutput.starts_with("usage: "));
    EXPECT_EQ(answer({"--help", "--version"}).exitStatus, 0);
}

// The first wrong argument is named, with where to look, on one line of
// standard error; nothing runs.
TEST(CommandLine, AWrongArgumentIsNamedWithAPointerToTheHelp) {
    struct Misuse {
        std::vector<std::string_view> arguments;
        std::string_view said;
    };
    // A wrong argument wins over a right option before it, as in -h --bogus. Options match whole
    // and by case, so -hV is not split into -h and -V. After -- even --help or a second -- is
    // unexpected, and a lone - counts as an argument, not an option. The escape character in
    // --\x1b[2J is shown as a question mark, so it cannot start a terminal control sequence.
    const Misuse misuses[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-x"}, "unknown option '-x'"},
        {{"--Help"}, "unknown option '--Help'"},
        {{"-hV"}, "unknown option '-hV'"},
        {{"--version=1"}, "unknown option '--version=1'"},
        {{"-v"}, "unknown option '-v'"},
        {{"-h", "--bogus"}, "unknown option '--bogus'"},
        {{"--bogus", "--other"}, "unknown option '--bogus'"},
        {{"--\x1b[2J"}, "unknown option '--?[2J'"},
        {{"figures.txt"}, "unexpected argument 'figures.txt'"},
        {{"help"}, "unexpected argument 'help'"},
        {{""}, "unexpected argument ''"},
        {{"-"}, "unexpected argument '-'"},
        {{"-h", "extra"}, "unexpected argument 'extra'"},
        {{"--", "--help"}, "unexpected argument '--help'"},
        {{"--", "--"}, "unexpected argument '--'"},
    };
    for (const Misuse& misuse : misuses) {
        const CommandLineAnswer answered = answer(misuse.arguments);
        const std::string shown(misuse.said);
        EXPECT_FALSE(answered.runProgram) << shown;
        EXPECT_EQ(answered.exitStatus, 2) << shown;
        EXPECT_EQ(answered.standardOutput, "") << shown;
        EXPECT_EQ(answered.standardError, "trellisworth: " + shown + "; try 'trellisworth --help'\n");
    }
}

}  // namespace
}  // namespace trellis
