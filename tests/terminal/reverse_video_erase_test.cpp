#include <gtest/gtest.h>

#include <string>

#include "flow/program.h"
#include "support/test_console.h"
#include "terminal/frame_renderer.h"
#include "terminal/terminal_emulator.h"
#include "terminal/terminfo.h"

namespace trellis {
namespace {

using testkit::EmulatedTerminal;

// The capabilities the terminfo database gives a terminal type, read as
// the program reads them for TERM.
TerminalCapabilities describedAs(const char* type) {
    const TerminalChoice choice = chooseTerminal(std::string(type), "", lookUpInDatabase);
    return choice.capabilities.value_or(TerminalCapabilities{});
}

// Every frame the program presents, rendered for the terminal and played
// on a model of it.
class RenderedConsole : public testkit::TestConsole {
public:
    explicit RenderedConsole(const TerminalCapabilities& capabilities) { terminal.capabilities = capabilities; }

    void present(const ScreenGrid& grid) override {
        TestConsole::present(grid);
        emulated.feed(renderFrame(grid, terminal));
    }

    TerminalState terminal;
    EmulatedTerminal emulated{25, 80};
};

// These terminals erase in the colours the pen has as sent, not as reverse
// video shows them. In monochrome mode the question row is black on light
// grey, which reverse video draws shortest, and its blanks from column 23
// are erased: they must come out black on light grey to the end of the row.
class ReverseVideoTerminal : public testing::TestWithParam<const char*> {};

TEST_P(ReverseVideoTerminal, TheQuestionRowIsGreyToItsEnd) {
    const TerminalCapabilities capabilities = describedAs(GetParam());
    ASSERT_TRUE(capabilities.reverseVideo && capabilities.backColourErase);
    RenderedConsole console(capabilities);
    TextScreen screen(console);
    ProjectionModel model;
    console.type("m1");
    console.type({key::F10});
    startUp(screen);
    ASSERT_FALSE(testkit::untilScriptEnds([&] { runProgram(screen, model); }));

    const std::string question = "     Input OK?  (y/n):";
    for (int column = 1; column <= screenColumns; ++column) {
        const char shown = column <= static_cast<int>(question.size()) ? question[column - 1] : ' ';
        EXPECT_EQ(console.emulated.at(24, column), (Cell{shown, colour::Black, colour::LightGrey}))
            << "row 24, column " << column;
    }
}

INSTANTIATE_TEST_SUITE_P(Terms, ReverseVideoTerminal, testing::Values("linux", "rxvt"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace trellis
