#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>

#include "program_screens.h"
#include "terminal_session.h"

namespace trellis::e2e {
namespace {

class TerminalFault : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(program.waitUntil([this] { return showsMainMenu(program); })) << program.dump(); }

    TerminalSession program{TRELLISWORTH_PROGRAM};
};

class SignalAtTheMenu : public TerminalFault, public ::testing::WithParamInterface<int> {};

TEST_P(SignalAtTheMenu, EndsTheProgramWithTheTerminalModeRestored) {
    program.signal(GetParam());
    const std::optional<Ending> ending = program.waitForExit();
    ASSERT_TRUE(ending) << "still running after " << sigabbrev_np(GetParam());
    EXPECT_TRUE(sameMode(program.mode(), program.modeAtStart()))
        << "now " << describe(program.mode()) << "\nat start " << describe(program.modeAtStart());
    EXPECT_TRUE(program.cursor().visible);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalAtTheMenu, ::testing::Values(SIGTERM, SIGHUP, SIGINT, SIGQUIT),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

TEST_F(TerminalFault, TooSmallAWindowShowsANoticeUntilItIsLargeEnoughAgain) {
    program.resize({20, 60});
    ASSERT_TRUE(program.waitForRow(1, padded("Please enlarge the terminal to at least 80 x 24", 60))) << program.dump();
    for (int row = 2; row <= 20; ++row) EXPECT_EQ(program.rowText(row), padded("", 60)) << program.dump();
    EXPECT_FALSE(program.cursor().visible);

    program.resize({25, 80});
    EXPECT_TRUE(program.waitUntil([this] { return showsMainMenu(program); })) << program.dump();
    EXPECT_EQ(program.colours(8, 46), (CellColours{15, 0}));

    program.send("x");
    EXPECT_TRUE(program.waitForRow(20, padded("  Enter Selection: x"))) << program.dump();
}

TEST_F(TerminalFault, ALargerWindowKeepsTheScreenWholeAtTheTopLeft) {
    program.resize({40, 120});
    std::vector<std::string> rows;
    for (const std::string& row : mainMenuRows()) rows.push_back(padded(row, 120));
    for (int row = 26; row <= 40; ++row) rows.push_back(padded("", 120));
    ASSERT_TRUE(program.waitUntil([&] { return showsRows(program, rows) && program.cursor().row == 20; }))
        << program.dump();
    EXPECT_EQ(program.colours(8, 46), (CellColours{15, 0}));
    EXPECT_EQ(program.cursor().column, 20);

    program.send("e");
    ASSERT_TRUE(program.waitForExit()) << program.dump();
    EXPECT_TRUE(sameMode(program.mode(), program.modeAtStart()));
}

// A closed terminal window takes the program with it: it must end rather
// than go on reading a terminal that is no longer there.
TEST_F(TerminalFault, AClosedTerminalEndsTheProgram) {
    program.closeTerminal();
    EXPECT_TRUE(program.waitForExit());
}

}  // namespace
}  // namespace trellis::e2e
