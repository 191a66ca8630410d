#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "program_screens.h"
#include "program_in_terminal.h"

namespace trellis::e2e {
namespace {

// A terminal that is not the program's controlling terminal sends no
// hang-up signal when it goes: the end of its input alone must end the
// program, as a failure, rather than leave it polling a terminal that is
// no longer there.
TEST(EndOfInput, WithoutAHangUpSignalEndsTheProgramAsAFailure) {
    StartOptions options;
    options.session = Session::NotControlling;
    ProgramInTerminal program(TRELLISWORTH_PROGRAM, options);
    ASSERT_TRUE(program.waitUntil([&] { return showsMainMenu(program); })) << program.dump();
    program.closeTerminal();
    const std::optional<Ending> ending = program.waitForExit();
    ASSERT_TRUE(ending) << "still running after the terminal went";
    EXPECT_EQ(ending->status, 1) << "ended by signal " << ending->signal.value_or(0);
}

// With the keyboard a terminal but the output a file, the screens would
// go into the file as escape sequences: the program refuses, in one line,
// before it touches either.
TEST(OutputToAFile, IsRefusedWithTheTerminalLeftAlone) {
    std::string pattern = (std::filesystem::temp_directory_path() / "trellis-output-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path directory = pattern;
    const std::filesystem::path file = directory / "output";
    StartOptions options;
    options.standardErrorApart = true;
    options.invocation.arguments = {"-c", "exec \"$0\" > \"$1\"", TRELLISWORTH_PROGRAM, file.string()};
    {
        ProgramInTerminal program("/bin/sh", options);
        const std::optional<Ending> ending = program.waitForExit();
        ASSERT_TRUE(ending) << program.dump();
        EXPECT_EQ(ending->status, 1);
        const std::string said = program.standardError();
        EXPECT_NE(said.find("needs a terminal"), std::string::npos) << said;
        EXPECT_EQ(program.bytesWritten(), 0u) << program.dump();
        EXPECT_TRUE(modeIs(program, program.modeAtStart()));
        EXPECT_TRUE(program.blocks());
    }
    std::ifstream written(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "");
    std::filesystem::remove_all(directory);
}

// The program writes to the terminal without waiting while it runs; the
// shell and whatever runs next in the terminal expect writes that wait, so
// every way out gives the blocking mode back.
struct WayOut {
    const char* name;
    std::string keys;
    int signal;

    friend void PrintTo(const WayOut& way, std::ostream* out) { *out << way.name; }
};

class BlockingMode : public testing::TestWithParam<WayOut> {};

TEST_P(BlockingMode, IsGivenBackAtTheEnd) {
    ProgramInTerminal program(TRELLISWORTH_PROGRAM);
    ASSERT_TRUE(program.waitUntil([&] { return showsMainMenu(program); })) << program.dump();
    ASSERT_FALSE(program.blocks()) << "the program was to write without waiting";

    const WayOut& way = GetParam();
    if (way.signal != 0) program.signal(way.signal);
    program.send(way.keys);
    const std::optional<Ending> ending = program.waitForExit();
    ASSERT_TRUE(ending) << program.dump();
    if (way.signal == 0) {
        EXPECT_EQ(ending->status, 0);
    }
    EXPECT_TRUE(program.blocks());
}

INSTANTIATE_TEST_SUITE_P(Ways, BlockingMode,
                         testing::Values(WayOut{"E", "e", 0}, WayOut{"CtrlC", std::string(keys::CtrlC), 0},
                                         WayOut{"SIGTERM", "", SIGTERM}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace trellis::e2e
