#include "terminal/frame_renderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <random>
#include <string>

#include "pty/vterm_screen.h"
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
    ScreenGrid frame = blankFrame(colour::LightGrey, colour::Blue);
    put(frame, 1, 1, std::string(80, ' '), fieldColours);
    TerminalState terminal;

    const std::string bytes = renderFrame(withHiddenCursor(frame), terminal);

    EXPECT_EQ(bytes.substr(0, 20), "\x1b[?25l\x1b[0;37;44m\x1b[2J");
}

// Every pair but the two that sixteen colours send otherwise, below.
TEST(Colours, EveryPaletteNumberHasItsTerminalCode) {
    const int foregroundCodes[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
    const int backgroundCodes[8] = {40, 44, 42, 46, 41, 45, 43, 47};
    for (std::uint8_t foreground = 0; foreground < 16; ++foreground) {
        for (std::uint8_t background = 0; background < 8; ++background) {
            if (foreground == colour::BrightWhite && (background == colour::Blue || background == colour::Brown)) {
                continue;
            }
            TerminalState terminal;
            const std::string bytes = renderFrame(withHiddenCursor(blankFrame(foreground, background)), terminal);
            EXPECT_EQ(bytes, "\x1b[?25l\x1b[0;" + std::to_string(foregroundCodes[foreground]) + ';' +
                                 std::to_string(backgroundCodes[background]) + "m\x1b[2J")
                << int(foreground) << " on " << int(background);
        }
    }
}

TerminalCapabilities withColours(ColourDepth depth) {
    TerminalCapabilities capabilities;
    capabilities.colours = depth;
    return capabilities;
}

// The first frame's bytes for a blank frame in one pair of colours.
std::string clearIn(const TerminalCapabilities& capabilities, std::uint8_t foreground, std::uint8_t background) {
    TerminalState terminal;
    terminal.capabilities = capabilities;
    return renderFrame(withHiddenCursor(blankFrame(foreground, background)), terminal);
}

// The palette's values as written down for its users, "#RRGGBB".
constexpr std::string_view paletteValues[16] = {"000000", "0000AA", "00AA00", "00AAAA", "AA0000", "AA00AA",
                                                "AA5500", "AAAAAA", "555555", "5555FF", "55FF55", "55FFFF",
                                                "FF5555", "FF55FF", "FFFF55", "FFFFFF"};

std::string asRedGreenBlue(std::string_view hex) {
    std::string text;
    for (std::size_t at = 0; at < 6; at += 2) {
        if (!text.empty()) text += ';';
        text += std::to_string(std::stoi(std::string(hex.substr(at, 2)), nullptr, 16));
    }
    return text;
}

TEST(Colours, DirectColourSendsThePalettesExactValues) {
    for (std::uint8_t number = 0; number < 16; ++number) {
        const std::uint8_t background = number & 7;
        EXPECT_EQ(clearIn(withColours(ColourDepth::Direct), number, background),
                  "\x1b[?25l\x1b[0;38;2;" + asRedGreenBlue(paletteValues[number]) + ";48;2;" +
                      asRedGreenBlue(paletteValues[background]) + "m\x1b[2J")
            << int(number);
    }
}

// The nearest of the cube's levels 0, 95, 135, 175, 215, 255 and the greys
// 8, 18, ... 238: brown's 170, 85, 0 is cube entry 3, 1, 0; light grey's 170
// is nearer grey 168 than cube level 175.
TEST(Colours, TwoHundredFiftySixColoursSendTheNearestCubeOrGreyEntries) {
    const int nearest[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
    for (std::uint8_t number = 0; number < 16; ++number) {
        EXPECT_EQ(clearIn(withColours(ColourDepth::Indexed256), number, 1),
                  "\x1b[?25l\x1b[0;38;5;" + std::to_string(nearest[number]) + ";48;5;19m\x1b[2J")
            << int(number);
    }
}

TEST(Colours, EightColoursMakeBrightForegroundsBold) {
    EXPECT_EQ(clearIn(withColours(ColourDepth::Eight), colour::BrightWhite, colour::Black),
              "\x1b[?25l\x1b[0;1;37;40m\x1b[2J");
    EXPECT_EQ(clearIn(withColours(ColourDepth::Eight), colour::Brown, colour::Blue), "\x1b[?25l\x1b[0;33;44m\x1b[2J");
}

// From a known pen only what differs is sent; bold and reverse video are
// taken off by their own codes or by a reset, whichever is shorter.
TEST(Colours, ThePenChangesByTheShortestRendition) {
    struct Case {
        const char* what;
        TerminalCapabilities capabilities;
        Colours from;
        Colours to;
        std::string bytes;
    };
    TerminalCapabilities reversing;
    reversing.reverseVideo = true;
    TerminalCapabilities reversingIn256 = withColours(ColourDepth::Indexed256);
    reversingIn256.reverseVideo = true;
    const Case cases[] = {
        {"foreground only", {}, {7, 0}, {15, 0}, "\x1b[97m"},
        {"background only", {}, {7, 0}, {7, 1}, "\x1b[44m"},
        {"both", {}, {7, 0}, {0, 7}, "\x1b[30;47m"},
        {"bold on", withColours(ColourDepth::Eight), {7, 0}, {15, 0}, "\x1b[1m"},
        {"bold off", withColours(ColourDepth::Eight), {15, 0}, {7, 0}, "\x1b[22m"},
        {"bold off, both", withColours(ColourDepth::Eight), {15, 4}, {0, 7}, "\x1b[0;30;47m"},
        {"the inverse pair", reversing, {7, 0}, {0, 7}, "\x1b[7m"},
        {"the inverse pair in 256 colours", reversingIn256, {15, 1}, {1, 15}, "\x1b[7m"},
        {"no inverse where the terminal has none", {}, {0, 7}, {7, 0}, "\x1b[37;40m"},
    };
    for (const Case& c : cases) {
        ScreenGrid before = withHiddenCursor(blankFrame());
        put(before, 1, 1, "A", c.from);
        TerminalState terminal;
        terminal.capabilities = c.capabilities;
        terminal.size = standardSize;
        renderFrame(before, terminal);
        ScreenGrid frame = before;
        put(frame, 1, 2, "B", c.to);
        EXPECT_EQ(renderFrame(frame, terminal), c.bytes + "B") << c.what;
    }
}

TEST(Colours, AfterReverseVideoThePairSwappedBackIsItsOwnCode) {
    TerminalState terminal;
    terminal.capabilities.reverseVideo = true;
    terminal.size = standardSize;
    ScreenGrid frame = withHiddenCursor(blankFrame());
    renderFrame(frame, terminal);
    put(frame, 1, 1, "A", fieldColours);
    put(frame, 1, 2, "B");
    EXPECT_EQ(renderFrame(frame, terminal), "\x1b[H\x1b[7mA\x1b[27mB");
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
    // The pen's own colours first, then each pair once.
    EXPECT_EQ(renderFrame(frame, terminal), "\x1b[3;12Hcd\x1b[5G\x1b[30;47mHello\x1b[97mab");
}

TEST_F(Changes, PenColoursCarryOverToTheNextFrame) {
    put(frame, 3, 5, "A", fieldColours);
    renderFrame(frame, terminal);
    put(frame, 3, 6, "B", fieldColours);
    EXPECT_EQ(renderFrame(frame, terminal), "B");
}

TEST_F(Changes, AShortGapInThePenColoursIsWrittenThrough) {
    put(frame, 3, 5, "A");
    put(frame, 3, 8, "B");
    EXPECT_EQ(renderFrame(frame, terminal), "\x1b[3;5HA  B");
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
    put(frame, 3, 14, "C");
    EXPECT_EQ(renderFrame(frame, terminal), "\b\b\b\x1b[37;40mA\x1b[8GB\x1b[5CC");
}

TEST_F(Changes, ARowThatBecomesBlankIsErasedToItsEnd) {
    put(before, 1, 1, std::string(40, '-'));
    frame = before;
    put(before, 3, 1, "Hello World");
    put(before, 4, 1, "Hi");
    terminal = showing(before);

    EXPECT_EQ(renderFrame(frame, terminal), "\x1b[3H\x1b[K\n  ");
}

// The blanks' pen counts for writing them as for erasing them: five blanks
// behind the change of pen cost more than the erase behind the same change.
TEST_F(Changes, BlanksInOtherColoursToTheRowsEndAreErasedWithTheirPen) {
    put(frame, 3, 76, "     ", fieldColours);
    EXPECT_EQ(renderFrame(frame, terminal), "\x1b[3;76H\x1b[30;47m\x1b[K");
}

// Labels and fields side by side: each row by row would change the pen
// twice a field, where each pair of colours once and more moves is shorter.
TEST(Repaint, CellsOfOnePairOfColoursArePaintedTogetherWhereThatIsShorter) {
    const Colours normal{colour::BrightWhite, colour::Blue};
    ScreenGrid frame = withHiddenCursor(blankFrame(normal.foreground, normal.background));
    put(frame, 6, 5, "Cash:", normal);
    put(frame, 6, 21, "     0", fieldColours);
    put(frame, 6, 44, "Debt:", normal);
    put(frame, 6, 62, "     0", fieldColours);
    put(frame, 8, 5, "Inventory:", normal);
    put(frame, 8, 21, "     0", fieldColours);
    TerminalState terminal;
    terminal.capabilities.colours = ColourDepth::Indexed256;
    terminal.capabilities.repeatsCharacter = true;

    EXPECT_EQ(renderFrame(frame, terminal),
              "\x1b[?25l\x1b[0;38;5;231;48;5;19m\x1b[2J\x1b[6;5HCash:\x1b[44GDebt:\x1b[8;5HInventory:"
              "\x1b[6;21H\x1b[38;5;16;48;5;248m     0\x1b[62G     0\x1b[8;21H     0");
}

// Taking reverse video off to erase costs more than writing the few
// blanks left in the reversed pen.
TEST_F(Changes, BlanksAfterReverseVideoAreWrittenWhereErasingWouldCostMore) {
    terminal.capabilities.reverseVideo = true;
    put(frame, 3, 67, "Continue      ", fieldColours);
    EXPECT_EQ(renderFrame(frame, terminal), "\x1b[3;67H\x1b[7mContinue      ");

    terminal = showing(before);
    terminal.capabilities.reverseVideo = true;
    terminal.capabilities.repeatsCharacter = true;
    EXPECT_EQ(renderFrame(frame, terminal), "\x1b[3;67H\x1b[7mContinue \x1b[5b");
}

TEST_F(Changes, AFrameInNewColoursIsRepaintedFromAClearScreen) {
    frame = withHiddenCursor(blankFrame(colour::LightGrey, colour::Blue));
    put(frame, 2, 10, "OPENING BALANCE SHEET", {colour::LightGrey, colour::Blue});

    EXPECT_EQ(renderFrame(frame, terminal), "\x1b[44m\x1b[2J\x1b[2;10HOPENING BALANCE SHEET");
}

TEST_F(Changes, CharactersATerminalWouldActOnAreShownAsQuestionMarks) {
    put(frame, 1, 1, "\x1b\n\xe9");
    EXPECT_EQ(renderFrame(frame, terminal), "\x1b[H???");
}

TEST_F(Changes, ARunOfOneCharacterIsRepeatedWhereTheTerminalRepeatsAndThatIsShorter) {
    put(frame, 3, 1, std::string(10, '-'));
    put(frame, 4, 1, std::string(5, '='));
    EXPECT_EQ(renderFrame(frame, terminal), "\x1b[3H----------\r\n=====");

    terminal = showing(before);
    terminal.capabilities.repeatsCharacter = true;
    EXPECT_EQ(renderFrame(frame, terminal), "\x1b[3H-\x1b[9b\r\n=====");
}

// The cells the repeat passes over that already show its character cost
// nothing more, so the repeat reaches the last one that changes.
TEST_F(Changes, ARepeatEndsAtTheLastChangedCellOfItsRun) {
    put(before, 3, 5, "--");
    terminal = showing(before);
    terminal.capabilities.repeatsCharacter = true;
    put(frame, 3, 1, std::string(12, '-'));
    put(frame, 3, 13, "+");
    EXPECT_EQ(renderFrame(frame, terminal), "\r-\x1b[11b+");
}

class WithoutBackColourErase : public testing::Test {
protected:
    static TerminalState noBce() {
        TerminalState terminal;
        terminal.capabilities.backColourErase = false;
        terminal.size = standardSize;
        return terminal;
    }
    ScreenGrid frame = withHiddenCursor(blankFrame(colour::LightGrey, colour::Blue));
    TerminalState terminal = noBce();
};

// The clear leaves the terminal's own colours, which no cell has: every
// cell is written, each row reached by a carriage return and a line feed.
TEST_F(WithoutBackColourErase, TheFirstFrameWritesEveryCell) {
    const std::string row(80, ' ');
    std::string expected = "\x1b[?25l\x1b[0m\x1b[2J\x1b[H\x1b[37;44m" + row;
    for (int r = 2; r <= 24; ++r) expected += "\r\n" + row;
    EXPECT_EQ(renderFrame(frame, terminal), expected);
}

TEST_F(WithoutBackColourErase, ARowThatBecomesBlankIsWrittenNotErased) {
    ScreenGrid before = frame;
    put(before, 3, 1, "Hello World", {colour::LightGrey, colour::Blue});
    terminal = noBce();
    renderFrame(before, terminal);
    EXPECT_EQ(renderFrame(frame, terminal), "\x1b[3H" + std::string(11, ' '));

    terminal.capabilities.repeatsCharacter = true;
    renderFrame(before, terminal);
    EXPECT_EQ(renderFrame(frame, terminal), "\r \x1b[10b");
}

void placeCursor(ScreenGrid& grid, CellPosition at) {
    grid.cursor.row = at.row;
    grid.cursor.column = at.column;
}

class CursorState : public testing::Test {
protected:
    // The bytes that take the cursor on to `to` once the frame has been
    // drawn with it at `from`.
    std::string moving(CellPosition from, CellPosition to) {
        placeCursor(frame, from);
        renderFrame(frame, terminal);
        placeCursor(frame, to);
        return renderFrame(frame, terminal);
    }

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

// Where the terminal cannot hide its cursor, nothing is sent to try.
TEST_F(CursorState, VisibilityIsNotSentWhereTheTerminalCannotHideTheCursor) {
    terminal.capabilities.hidesCursor = false;
    frame.cursor.shown = false;
    EXPECT_EQ(renderFrame(frame, terminal), "");
    frame.cursor.shown = true;
    EXPECT_EQ(renderFrame(frame, terminal), "");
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

// Row 5 holds text in other colours than the pen's, which cannot be
// written through; the other rows are blank in the pen's colours.
TEST_F(CursorState, MovesTheCheapestWay) {
    put(frame, 5, 1, std::string(80, 'x'), fieldColours);
    put(frame, 24, 1, "z");
    struct Case {
        CellPosition from;
        CellPosition to;
        std::string bytes;
    };
    const Case cases[] = {
        {{5, 10}, {5, 9}, "\b"},
        {{5, 10}, {5, 7}, "\b\b\b"},
        {{5, 10}, {5, 2}, "\r\x1b[C"},
        {{5, 40}, {5, 12}, "\x1b[12G"},
        {{5, 10}, {5, 1}, "\r"},
        {{5, 10}, {5, 11}, "\x1b[C"},
        {{5, 10}, {5, 30}, "\x1b[30G"},
        {{5, 70}, {5, 75}, "\x1b[5C"},
        {{6, 10}, {6, 12}, "  "},
        {{6, 10}, {2, 12}, "\x1b[2d  "},
        {{5, 10}, {6, 10}, "\n"},
        {{5, 10}, {8, 10}, "\n\n\n"},
        {{5, 10}, {7, 1}, "\r\n\n"},
        {{5, 10}, {7, 2}, "\r\n\n "},
        {{5, 10}, {7, 9}, "\n\n\b"},
        {{5, 10}, {4, 10}, "\x1b[A"},
        {{5, 10}, {1, 10}, "\x1b[d"},
        {{5, 10}, {20, 10}, "\x1b[20d"},
        {{5, 10}, {1, 1}, "\x1b[H"},
        {{5, 10}, {15, 40}, "\x1b[15;40H"},
    };
    // The "z" drawn last leaves the pen in the blank rows' colours.
    ScreenGrid withoutZ = frame;
    put(withoutZ, 24, 1, " ");
    for (const Case& c : cases) {
        placeCursor(withoutZ, c.from);
        terminal = showing(withoutZ);
        EXPECT_EQ(moving(c.from, c.to), c.bytes) << c.to.row << ',' << c.to.column;
    }
}

// A terminal whose entry lists no move to a column or a row (hpa, vpa), as
// a VT220's: the cursor goes by steps or to a cell.
TEST_F(CursorState, WithoutMovesToAColumnOrARowGoesByStepsOrToACell) {
    terminal.capabilities.movesToColumn = false;
    terminal.capabilities.movesToRow = false;
    struct Case {
        CellPosition from;
        CellPosition to;
        std::string bytes;
    };
    const Case cases[] = {
        {{5, 40}, {5, 12}, "\x1b[28D"},    {{5, 10}, {5, 30}, "\x1b[20C"},
        {{6, 10}, {2, 12}, "\x1b[4A  "},   {{5, 10}, {20, 10}, "\x1b[15B"},
        {{5, 10}, {1, 10}, "\x1b[4A"},     {{5, 10}, {15, 40}, "\x1b[15;40H"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(moving(c.from, c.to), c.bytes) << c.to.row << ',' << c.to.column;
    }
}

// Without colours the pairs are looks: plain, reverse video, bold. The
// plain blanks are the terminal's own, left by the clear and by erases in
// the plain pen, so neither a colour code nor a plain blank is sent.
class WithoutColours : public testing::Test {
protected:
    static TerminalState vt220() {
        TerminalState terminal;
        terminal.capabilities.colours = ColourDepth::None;
        terminal.capabilities.backColourErase = false;
        terminal.capabilities.reverseVideo = true;
        terminal.capabilities.movesToColumn = false;
        terminal.capabilities.movesToRow = false;
        terminal.size = standardSize;
        return terminal;
    }
    TerminalState terminal = vt220();
};

TEST_F(WithoutColours, ColourModeIsPlainTextReverseVideoBarsAndBoldLetters) {
    ScreenGrid frame = withHiddenCursor(blankFrame(colour::BrightWhite, colour::Blue));
    put(frame, 6, 5, "Cash:", {colour::BrightWhite, colour::Blue});
    put(frame, 6, 23, "      0", fieldColours);
    put(frame, 8, 46, "C", {colour::BrightWhite, colour::Black});
    put(frame, 24, 1, std::string(80, ' '), {colour::BrightWhite, colour::Brown});
    EXPECT_EQ(renderFrame(frame, terminal), "\x1b[?25l\x1b[0m\x1b[2J\x1b[6;5HCash:\x1b[13C\x1b[7m      0\x1b[24H" +
                                                std::string(80, ' ') + "\x1b[8;46H\x1b[0;1mC");
}

TEST_F(WithoutColours, ARowThatBecomesPlainBlanksIsErasedInThePlainPen) {
    ScreenGrid frame = withHiddenCursor(blankFrame(colour::BrightWhite, colour::Blue));
    ScreenGrid before = frame;
    put(before, 24, 1, "Input OK?" + std::string(71, ' '), {colour::BrightWhite, colour::Brown});
    renderFrame(before, terminal);
    EXPECT_EQ(renderFrame(frame, terminal), "\r\x1b[0m\x1b[K");
}

// Where the terminal's tab stops are every 8 columns, a tab goes to the
// next (9, 17, ...) and from column 73 on to the last: as above, row 5
// cannot be written through, row 6 can.
TEST_F(CursorState, TabsMoveToTheStopsEveryEightColumns) {
    put(frame, 5, 1, std::string(80, 'x'), fieldColours);
    put(frame, 24, 1, "z");
    struct Case {
        CellPosition from;
        CellPosition to;
        TerminalSize size;
        std::string bytes;
    };
    const Case cases[] = {
        {{5, 10}, {5, 17}, standardSize, "\t"},
        {{5, 10}, {5, 25}, standardSize, "\t\t"},
        {{5, 10}, {5, 24}, standardSize, "\t\t\b"},
        {{5, 10}, {5, 41}, standardSize, "\t\t\t\t"},
        {{6, 10}, {6, 19}, standardSize, "\t  "},
        {{5, 10}, {7, 17}, standardSize, "\n\n\t"},
        {{5, 75}, {5, 80}, standardSize, "\t"},
        // On a wider terminal the tab from column 75 goes past the screens.
        {{5, 75}, {5, 80}, {24, 100}, "\x1b[5C"},
    };
    ScreenGrid withoutZ = frame;
    put(withoutZ, 24, 1, " ");
    for (const Case& c : cases) {
        placeCursor(withoutZ, c.from);
        terminal = showing(withoutZ, c.size);
        terminal.capabilities.tabs = true;
        EXPECT_EQ(moving(c.from, c.to), c.bytes) << c.to.row << ',' << c.to.column << " on " << c.size.columns;
    }
}

// What is typed next is echoed in the colours under the cursor: the frame
// leaves the pen in them, painting the rows that follow the last change in
// those colours first, so the first key typed needs no colour change.
TEST(Repaint, ThePenEndsInTheColoursUnderTheCursor) {
    ScreenGrid frame = blankFrame();
    put(frame, 4, 30, "   ", fieldColours);
    put(frame, 24, 1, std::string(80, ' '), {colour::BrightWhite, colour::Brown});
    frame.cursor = {4, 30, true, lowBar, false};
    TerminalState terminal;
    renderFrame(frame, terminal);

    put(frame, 4, 30, "5", fieldColours);
    EXPECT_EQ(renderFrame(frame, terminal), "5\b");
}

// After column 80 the cursor is past the row's end, in column 80 or 81
// depending on the terminal: only a carriage return or an absolute move is
// sure to land where meant.
TEST_F(Changes, AfterTheLastColumnOnlyACarriageReturnOrAnAbsoluteMoveFollows) {
    put(frame, 3, 80, "A");
    put(frame, 4, 1, "B");
    put(frame, 4, 80, "C");
    put(frame, 4, 78, "D");
    EXPECT_EQ(renderFrame(frame, terminal), "\x1b[3;80HA\r\nB\x1b[78GD C");
    frame.cursor = {4, 79, true, lowBar, false};
    EXPECT_EQ(renderFrame(frame, terminal), "\x1b[4 q\r\x1b[79G\x1b[?25h");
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

// A terminal wider and taller than the screens shows them at its top left,
// and what lies past them keeps the colours of the clear: the status bar
// and a field that end a row with blanks stop at column 80, while a row
// that ends in the clear's own colours is still erased to its end.
TEST(WiderTerminal, NothingRunsOnPastTheScreensLastColumn) {
    const Colours normal{colour::BrightWhite, colour::Blue};
    const Colours status{colour::BrightWhite, colour::Brown};
    ScreenGrid frame = withHiddenCursor(blankFrame(normal.foreground, normal.background));
    put(frame, 3, 5, "Opening balance sheet", normal);
    put(frame, 6, 70, "          ", fieldColours);
    put(frame, 24, 1, std::string(80, ' '), status);
    put(frame, 24, 2, "<F1> = Help   <F10> = Continue", status);
    const TerminalSize size{32, 100};
    TerminalState terminal;
    terminal.capabilities.colours = ColourDepth::Indexed256;
    terminal.size = size;
    pty::VtermScreen libvterm({size.rows, size.columns});

    libvterm.take(renderFrame(frame, terminal));
    put(frame, 3, 5, "                     ", normal);
    put(frame, 24, 16, "<F10> = Next    ", status);
    const std::string changes = renderFrame(frame, terminal);
    libvterm.take(changes);

    EXPECT_EQ(changes, "\x1b[3;5H\x1b[48;5;19m\x1b[K\x1b[24;24H\x1b[48;5;130mNext    ");
    for (int row = 1; row <= size.rows; ++row) {
        for (int column = 1; column <= size.columns; ++column) {
            const bool onTheScreens = row <= screenRows && column <= screenColumns;
            const Cell wanted = onTheScreens ? frame.at(row, column) : Cell{' ', normal.foreground, normal.background};
            ASSERT_EQ(libvterm.cell(row, column).character, static_cast<std::uint32_t>(wanted.character))
                << row << ',' << column;
            ASSERT_EQ(libvterm.colours(row, column), (pty::CellColours{wanted.foreground, wanted.background}))
                << row << ',' << column;
        }
    }
}

// What a terminal can do, named for the test's output.
struct Terminal {
    const char* name;
    TerminalCapabilities capabilities;
};

void PrintTo(const Terminal& terminal, std::ostream* out) { *out << terminal.name; }

TerminalCapabilities capabilitiesOf(ColourDepth depth, bool erasesInBackground, bool repeats, bool reverses,
                                    bool tabs) {
    TerminalCapabilities capabilities;
    capabilities.colours = depth;
    capabilities.backColourErase = erasesInBackground;
    capabilities.repeatsCharacter = repeats;
    capabilities.reverseVideo = reverses;
    capabilities.tabs = tabs;
    return capabilities;
}

// No colours, no move to a column or a row, tabs every 8 columns.
TerminalCapabilities vt220() {
    TerminalCapabilities capabilities = capabilitiesOf(ColourDepth::None, false, false, true, true);
    capabilities.movesToColumn = false;
    capabilities.movesToRow = false;
    return capabilities;
}

const Terminal terminals[] = {
    {"Defaults", {}},
    {"Xterm256", capabilitiesOf(ColourDepth::Indexed256, true, true, true, true)},
    {"XtermDirect", capabilitiesOf(ColourDepth::Direct, true, true, true, true)},
    {"XtermEight", capabilitiesOf(ColourDepth::Eight, true, true, true, false)},
    {"Screen", capabilitiesOf(ColourDepth::Eight, false, false, true, true)},
    {"Tmux256", capabilitiesOf(ColourDepth::Indexed256, false, false, true, false)},
    {"SixteenRepeatingWithoutBce", capabilitiesOf(ColourDepth::Sixteen, false, true, false, true)},
    {"Vt220", vt220()},
};

// Frames drawn the way the screens draw them, replayed through the
// hand-written model of a terminal with or without back colour erase and,
// where it erases in the background as libvterm does, through libvterm:
// after every frame both must show exactly the grid, in the colours the
// terminal's depth sends for it.
class Replay : public testing::TestWithParam<Terminal> {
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

    static Cell sentAs(const Cell& cell, ColourDepth depth) {
        const Colours sent = terminalColours(depth, {cell.foreground, cell.background});
        return {cell.character, sent.foreground, sent.background};
    }

    // Past the screens' last column and row a larger terminal shows blanks
    // all in one pair of colours, those of the last clear, however the
    // frame's rows end.
    template <typename CellAt>
    static void expectBlankPastTheScreens(TerminalSize size, const CellAt& cellAt, int step) {
        if (size.columns <= screenColumns && size.rows <= screenRows) return;
        const Cell corner = cellAt(size.rows, size.columns);
        ASSERT_EQ(corner.character, ' ') << "step " << step;
        for (int row = 1; row <= size.rows; ++row) {
            for (int column = row <= screenRows ? screenColumns + 1 : 1; column <= size.columns; ++column) {
                ASSERT_EQ(cellAt(row, column), corner) << "step " << step << " at " << row << ',' << column;
            }
        }
    }

    static void expectLibvtermShows(const pty::VtermScreen& emulated, const ScreenGrid& frame, ColourDepth depth,
                                    int step) {
        const int rows = std::min(emulated.size().rows, screenRows);
        for (int row = 1; row <= rows; ++row) {
            for (int column = 1; column <= screenColumns; ++column) {
                const Cell cell = sentAs(frame.at(row, column), depth);
                ASSERT_EQ(emulated.cell(row, column).character, static_cast<std::uint32_t>(cell.character))
                    << "step " << step << " at " << row << ',' << column;
                ASSERT_EQ(emulated.colours(row, column), (pty::CellColours{cell.foreground, cell.background}))
                    << "step " << step << " at " << row << ',' << column;
            }
        }
        if (!frame.cursor.shown) return;
        ASSERT_EQ(emulated.cursor().row, std::min(frame.cursor.row, rows)) << "step " << step;
        ASSERT_EQ(emulated.cursor().column, frame.cursor.column) << "step " << step;
    }

    static void expectShows(const EmulatedTerminal& emulated, const ScreenGrid& frame, ColourDepth depth, int step) {
        ASSERT_TRUE(emulated.unknown.empty()) << emulated.unknown.front();
        ASSERT_FALSE(emulated.scrolled) << "step " << step;
        const int rows = std::min(emulated.rows(), screenRows);
        for (int row = 1; row <= rows; ++row) {
            for (int column = 1; column <= screenColumns; ++column) {
                ASSERT_EQ(emulated.at(row, column), sentAs(frame.at(row, column), depth))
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

TEST_P(Replay, TheTerminalShowsEveryFrame) {
    const TerminalSize sizes[] = {{24, 80}, {25, 80}, {30, 100}};
    const TerminalCapabilities& capabilities = GetParam().capabilities;
    const bool erasesInBackground = capabilities.backColourErase;
    TerminalState terminal;
    terminal.capabilities = capabilities;
    EmulatedTerminal emulated(24, 80, Cell{'#', colour::Blue, 2}, erasesInBackground);
    auto libvterm = std::make_unique<pty::VtermScreen>(pty::TerminalSize{24, 80});
    for (int step = 0; step < 3000; ++step) {
        if (step % 500 == 499) {
            // A resize leaves the terminal showing something unknown.
            const TerminalSize size = sizes[pick(0, 2)];
            emulated = EmulatedTerminal(size.rows, size.columns, Cell{'#', colour::Blue, 2}, erasesInBackground);
            libvterm = std::make_unique<pty::VtermScreen>(pty::TerminalSize{size.rows, size.columns});
            forgetTerminal(terminal, size);
        }
        // A frame of several changes, as a screen's first drawing has.
        for (int draws = pick(1, 4); draws > 0; --draws) drawSomething();
        const std::string bytes = renderFrame(screen.grid(), terminal);
        emulated.feed(bytes);
        expectShows(emulated, screen.grid(), capabilities.colours, step);
        expectBlankPastTheScreens(terminal.size, [&](int row, int column) { return emulated.at(row, column); }, step);
        if (erasesInBackground) {
            libvterm->take(bytes);
            expectLibvtermShows(*libvterm, screen.grid(), capabilities.colours, step);
            expectBlankPastTheScreens(
                terminal.size,
                [&](int row, int column) {
                    const pty::CellColours colours = libvterm->colours(row, column);
                    return Cell{static_cast<char>(libvterm->cell(row, column).character),
                                static_cast<std::uint8_t>(colours.foreground), static_cast<std::uint8_t>(colours.background)};
                },
                step);
        }
        if (testing::Test::HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Terminals, Replay, testing::ValuesIn(terminals),
                         [](const testing::TestParamInfo<Terminal>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace trellis
