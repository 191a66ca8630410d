#include "terminal/frame_renderer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "screen/text_screen.h"
#include "support/test_console.h"
#include "terminal/terminal_emulator.h"

namespace trellis {
namespace {

using testkit::EmulatedTerminal;
using testkit::TestConsole;

constexpr TerminalSize standardSize{24, 80};

ScreenGrid blankFrame(std::uint8_t foreground = colour::LightGrey, std::uint8_t background = colour::Black) {
    ScreenGrid frame;
    for (auto& row : frame.cells) row.fill(Cell{' ', foreground, background});
    return frame;
}

ScreenGrid withHiddenCursor(ScreenGrid frame) {
    frame.cursor.shown = false;
    return frame;
}

void put(ScreenGrid& frame, int row, int column, std::string_view text, Colours colours = {}) {
    for (char character : text) frame.at(row, column++) = Cell{character, colours.foreground, colours.background};
}

// A terminal that already shows `frame`, so what follows is told as changes.
TerminalState showing(const ScreenGrid& frame, TerminalSize size = standardSize) {
    TerminalState terminal;
    terminal.size = size;
    renderFrame(frame, terminal);
    return terminal;
}

constexpr Colours fieldColours{colour::Black, colour::LightGrey};

TEST(FirstFrame, ClearsInTheFrameColoursAndPaintsWhatIsNotBlank) {
    ScreenGrid frame = blankFrame();
    put(frame, 2, 2, "TRELLIS");
    frame.cursor = {20, 20, true, nearFullBlock, false};
    TerminalState terminal;

    EXPECT_EQ(renderFrame(frame, terminal), "\x1b[0;37;40m\x1b[2J\x1b[2;2HTRELLIS\x1b[2 q\x1b[20;20H\x1b[?25h");
}

TEST(FirstFrame, ClearsInTheColoursMostBlanksHave) {
    ScreenGrid frame = blankFrame(colour::BrightWhite, colour::Blue);
    put(frame, 1, 1, std::string(80, ' '), fieldColours);
    TerminalState terminal;

    const std::string bytes = renderFrame(withHiddenCursor(frame), terminal);

    EXPECT_EQ(bytes.substr(0, 20), "\x1b[?25l\x1b[0;97;44m\x1b[2J");
}

TEST(Colours, EveryPaletteNumberHasItsTerminalCode) {
    const int foregroundCodes[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
    const int backgroundCodes[8] = {40, 44, 42, 46, 41, 45, 43, 47};
    for (std::uint8_t foreground = 0; foreground < 16; ++foreground) {
        for (std::uint8_t background = 0; background < 8; ++background) {
            TerminalState terminal;
            const std::string bytes = renderFrame(withHiddenCursor(blankFrame(foreground, background)), terminal);
            EXPECT_EQ(bytes, "\x1b[?25l\x1b[0;" + std::to_string(foregroundCodes[foreground]) + ';' +
                                 std::to_string(backgroundCodes[background]) + "m\x1b[2J")
                << int(foreground) << " on " << int(background);
        }
    }
}

class Changes : public testing::Test {
protected:
    ScreenGrid before = withHiddenCursor(blankFrame());
    TerminalState terminal = showing(before);
    ScreenGrid frame = before;
};

TEST_F(Changes, AnUnchangedFrameSendsNothing) {
    put(before, 3, 3, "Cash", fieldColours);
    before.cursor = {6, 29, true, lowBar, false};
    terminal = showing(before);

    EXPECT_EQ(renderFrame(before, terminal), "");
    EXPECT_EQ(renderFrame(before, terminal), "");
}

TEST_F(Changes, OneChangedCellIsPlacedAndWritten) {
    put(frame, 5, 10, "X");
    EXPECT_EQ(renderFrame(frame, terminal), "\x1b[5;10HX");
}

TEST_F(Changes, ARunInOneColourTakesOneColourChange) {
    put(frame, 3, 5, "Hello", fieldColours);
    put(frame, 3, 10, "ab", {colour::BrightWhite, colour::LightGrey});
    put(frame, 3, 12, "cd", {colour::LightGrey, colour::Black});
    EXPECT_EQ(renderFrame(frame, terminal), "\x1b[3;5H\x1b[30;47mHello\x1b[97mab\x1b[37;40mcd");
}

TEST_F(Changes, PenColoursCarryOverToTheNextFrame) {
    put(frame, 3, 5, "A", fieldColours);
    renderFrame(frame, terminal);
    put(frame, 3, 6, "B", fieldColours);
    EXPECT_EQ(renderFrame(frame, terminal), "B");
}

// Writing the gap again would be shorter, but would send cells that did
// not change.
TEST_F(Changes, AShortGapInThePenColoursIsSteppedOver) {
    put(frame, 3, 5, "A");
    put(frame, 3, 8, "B");
    EXPECT_EQ(renderFrame(frame, terminal), "\x1b[3;5HA\x1b[2CB");
}

TEST(Repaint, AShortGapInThePenColoursIsWrittenThrough) {
    ScreenGrid frame = withHiddenCursor(blankFrame());
    put(frame, 3, 5, "A");
    put(frame, 3, 8, "B");
    TerminalState terminal;
    EXPECT_EQ(renderFrame(frame, terminal), "\x1b[?25l\x1b[0;37;40m\x1b[2J\x1b[3;5HA  B");
}

TEST_F(Changes, AGapInOtherColoursIsSteppedOver) {
    put(before, 3, 6, "  ", fieldColours);
    terminal = showing(before);
    frame = before;
    put(frame, 3, 5, "A");
    put(frame, 3, 8, "B");
    EXPECT_EQ(renderFrame(frame, terminal), "\b\b\b\x1b[37;40mA\x1b[2CB");
}

TEST_F(Changes, ARowThatBecomesBlankIsErasedToItsEnd) {
    put(before, 1, 1, std::string(40, '-'));
    frame = before;
    put(before, 3, 1, "Hello World");
    put(before, 4, 1, "Hi");
    terminal = showing(before);

    EXPECT_EQ(renderFrame(frame, terminal), "\x1b[3H\x1b[K\x1b[4H  ");
}

TEST_F(Changes, AFrameInNewColoursIsRepaintedFromAClearScreen) {
    frame = withHiddenCursor(blankFrame(colour::BrightWhite, colour::Blue));
    put(frame, 2, 10, "OPENING BALANCE SHEET", {colour::BrightWhite, colour::Blue});

    EXPECT_EQ(renderFrame(frame, terminal), "\x1b[97;44m\x1b[2J\x1b[2;10HOPENING BALANCE SHEET");
}

TEST_F(Changes, CharactersATerminalWouldActOnAreShownAsQuestionMarks) {
    put(frame, 1, 1, "\x1b\n\xe9");
    EXPECT_EQ(renderFrame(frame, terminal), "\x1b[H???");
}

class CursorState : public testing::Test {
protected:
    ScreenGrid frame = blankFrame();
    TerminalState terminal = showing(frame);
};

TEST_F(CursorState, VisibilityIsSentOnlyWhenItChanges) {
    frame.cursor.shown = false;
    EXPECT_EQ(renderFrame(frame, terminal), "\x1b[?25l");
    EXPECT_EQ(renderFrame(frame, terminal), "");
    frame.cursor.shown = true;
    EXPECT_EQ(renderFrame(frame, terminal), "\x1b[?25h");
}

TEST_F(CursorState, ShapeIsSentOnlyWhenItChanges) {
    frame.cursor.shape = nearFullBlock;
    EXPECT_EQ(renderFrame(frame, terminal), "\x1b[2 q");
    EXPECT_EQ(renderFrame(frame, terminal), "");
    frame.cursor.shape = lowBar;
    EXPECT_EQ(renderFrame(frame, terminal), "\x1b[4 q");
}

TEST_F(CursorState, AHiddenCursorIsNeitherMovedNorShaped) {
    frame.cursor.shown = false;
    renderFrame(frame, terminal);
    frame.cursor = {12, 40, false, nearFullBlock, false};
    EXPECT_EQ(renderFrame(frame, terminal), "");
    frame.cursor.shown = true;
    EXPECT_EQ(renderFrame(frame, terminal), "\x1b[2 q\x1b[12;40H\x1b[?25h");
}

TEST_F(CursorState, MovesTheCheapestWay) {
    struct Case {
        CellPosition from;
        CellPosition to;
        std::string bytes;
    };
    const Case cases[] = {
        {{5, 10}, {5, 9}, "\b"},
        {{5, 10}, {5, 2}, "\x1b[8D"},
        {{5, 10}, {5, 11}, "\x1b[C"},
        {{5, 10}, {5, 30}, "\x1b[20C"},
        {{5, 10}, {6, 10}, "\x1b[6;10H"},
        {{5, 10}, {1, 1}, "\x1b[H"},
        {{5, 10}, {7, 1}, "\x1b[7H"},
    };
    for (const Case& c : cases) {
        frame.cursor.row = c.from.row;
        frame.cursor.column = c.from.column;
        terminal = showing(frame);
        frame.cursor.row = c.to.row;
        frame.cursor.column = c.to.column;
        EXPECT_EQ(renderFrame(frame, terminal), c.bytes) << c.to.row << ',' << c.to.column;
    }
}

TEST(Resize, RepaintsEverythingAsOnTheFirstFrame) {
    ScreenGrid frame = blankFrame();
    put(frame, 2, 2, "TRELLIS");
    TerminalState first;
    const std::string firstBytes = renderFrame(frame, first);
    TerminalState terminal = showing(frame);

    forgetTerminal(terminal, standardSize);

    EXPECT_EQ(renderFrame(frame, terminal), firstBytes);
}

TEST(Resize, RowTwentyFiveIsShownOnlyWhereTheTerminalHasIt) {
    ScreenGrid frame = withHiddenCursor(blankFrame());
    TerminalState short24 = showing(frame, {24, 80});
    TerminalState tall = showing(frame, {40, 100});
    put(frame, 25, 1, "Z");

    EXPECT_EQ(renderFrame(frame, short24), "");
    EXPECT_EQ(renderFrame(frame, tall), "\x1b[25HZ");
}

TEST(Resize, ASmallTerminalShowsANoticeUntilItIsLargeEnough) {
    ScreenGrid frame = blankFrame();
    put(frame, 2, 2, "TRELLIS");
    TerminalState terminal = showing(frame);

    forgetTerminal(terminal, {24, 40});
    EXPECT_EQ(renderFrame(frame, terminal), "\x1b[?25l\x1b[0m\x1b[2J"
                                            "\x1b[HPlease enlarge the terminal to at least"
                                            "\x1b[2H80 x 24"
                                            "\x1b[3HIt is 40 x 24 now."
                                            "\x1b[4HCtrl+C ends the program.");
    put(frame, 3, 3, "still drawn behind the notice");
    EXPECT_EQ(renderFrame(frame, terminal), "");

    forgetTerminal(terminal, {23, 80});
    EXPECT_EQ(renderFrame(frame, terminal), "\x1b[?25l\x1b[0m\x1b[2J"
                                            "\x1b[HPlease enlarge the terminal to at least 80 x 24"
                                            "\x1b[2HIt is 80 x 23 now."
                                            "\x1b[3HCtrl+C ends the program.");

    // However narrow and short, nothing passes the right edge or the foot.
    forgetTerminal(terminal, {3, 6});
    EXPECT_EQ(renderFrame(frame, terminal), "\x1b[?25l\x1b[0m\x1b[2J\x1b[HPlease\x1b[2Henlarg\x1b[3Hthe");

    forgetTerminal(terminal, standardSize);
    TerminalState first;
    EXPECT_EQ(renderFrame(frame, terminal), renderFrame(frame, first));
}

// Frames drawn the way the screens draw them, replayed through an emulated
// terminal: after every frame the terminal must show exactly the grid.
class Replay : public testing::Test {
protected:
    TestConsole console;
    TextScreen screen{console};
    std::mt19937 random{20240607};

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

    void drawSomething() {
        switch (pick(0, 9)) {
        case 0:
            screen.setColours(static_cast<std::uint8_t>(pick(0, 15)), static_cast<std::uint8_t>(pick(0, 7)));
            screen.clearScreen();
            break;
        case 1:
        case 2:
            screen.setColours(static_cast<std::uint8_t>(pick(0, 15)), static_cast<std::uint8_t>(pick(0, 7)));
            break;
        case 3:
            screen.moveTo(pick(1, 25), pick(1, 80), pick(0, 1) == 1 ? ShowCursor::Yes : ShowCursor::No, pick(0, 1) == 1 ? lowBar : nearFullBlock);
            break;
        default: {
            screen.moveTo(pick(1, 24), pick(1, 80));
            std::string text(static_cast<std::size_t>(pick(1, 30)), ' ');
            for (char& c : text) c = pick(0, 2) == 0 ? ' ' : static_cast<char>(pick(33, 126));
            screen.write(text);
            break;
        }
        }
    }

    static void expectShows(const EmulatedTerminal& emulated, const ScreenGrid& frame, int step) {
        ASSERT_TRUE(emulated.unknown.empty()) << emulated.unknown.front();
        ASSERT_FALSE(emulated.scrolled) << "step " << step;
        const int rows = std::min(emulated.rows(), screenRows);
        for (int row = 1; row <= rows; ++row) {
            for (int column = 1; column <= screenColumns; ++column) {
                ASSERT_EQ(emulated.at(row, column), frame.at(row, column))
                    << "step " << step << " at " << row << ',' << column;
            }
        }
        ASSERT_EQ(emulated.cursorShown(), frame.cursor.shown) << "step " << step;
        if (!frame.cursor.shown) return;
        ASSERT_EQ(emulated.row(), std::min(frame.cursor.row, rows)) << "step " << step;
        ASSERT_EQ(emulated.column(), frame.cursor.column) << "step " << step;
        ASSERT_EQ(emulated.cursorStyle(), frame.cursor.shape == lowBar ? 4 : 2) << "step " << step;
    }
};

TEST_F(Replay, TheTerminalShowsEveryFrame) {
    const TerminalSize sizes[] = {{24, 80}, {25, 80}, {30, 100}};
    TerminalState terminal;
    EmulatedTerminal emulated(24, 80, Cell{'#', colour::Blue, 2});
    for (int step = 0; step < 3000; ++step) {
        if (step % 500 == 499) {
            // A resize leaves the terminal showing something unknown.
            const TerminalSize size = sizes[pick(0, 2)];
            emulated = EmulatedTerminal(size.rows, size.columns, Cell{'#', colour::Blue, 2});
            forgetTerminal(terminal, size);
        }
        drawSomething();
        emulated.feed(renderFrame(screen.grid(), terminal));
        expectShows(emulated, screen.grid(), step);
        if (testing::Test::HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace trellis
