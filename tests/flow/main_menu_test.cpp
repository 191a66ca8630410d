/*
 * Drives the main menu with scripted keys and reads back the screen, the bell count and the
 * choice. Some tests run the menu alone, which gives a choice or nothing when the keys run out;
 * others run the whole program loop, where a choice takes effect on the display state or ends the
 * run. The fixture starts the screen up once, and the console and screen then keep their state
 * between the runs within a test.
 */
#include "flow/main_menu.h"

#include <gtest/gtest.h>

#include <map>

#include "flow/program.h"
#include "support/screen_text.h"
#include "support/test_console.h"

namespace trellis {
namespace {

using testkit::ProgramEnded;
using testkit::ScriptEnded;
using testkit::untilScriptEnds;
using testkit::TestConsole;

using support::padded;

class MainMenuTest : public testing::Test {
protected:
    MainMenuTest() { startUp(screen); }

    // Runs the menu over the keys typed so far; nothing when it waits for more.
    std::optional<MenuChoice> runMenu() {
        // The end of the script becomes an empty result, while ProgramEnded passes through to the
        // test. Each call builds a new menu on the same screen.
        return untilScriptEnds([this] { return MainMenuScreen(screen).run(); });
    }

    // Must stay declared before the screen, which is built on it: members are constructed in this
    // order, and both exist by the time the constructor calls startUp.
    TestConsole console;
    TextScreen screen{console};
};

TEST_F(MainMenuTest, DrawsTheMenuInTheNormalColoursWithHotKeyLetters) {
    EXPECT_EQ(runMenu(), std::nullopt);

    const std::map<int, std::string> rows = {
        {2, " TRELLISWORTHLEDGER"},
        {3, " ------------------"},
        {8, "                            C)  Run Program, Color"},
        {11, "                            M)  Run Program, Mono"},
        {14, "                            E)  Exit to System"},
        {20, "  Enter Selection:"},
    };
    // Rows missing from the map must be blank, so stray text anywhere on the screen fails too.
    for (int row = 1; row <= screenRows; ++row) {
        const auto listed = rows.find(row);
        EXPECT_EQ(screen.rowText(row), padded(listed == rows.end() ? "" : listed->second)) << "row " << row;
    }

    const ScreenGrid& grid = screen.grid();
    // The bright letter is the one inside the wording: on row 8 the C of "Color" at column 46 is
    // bright, while the C of "C)" at column 29 stays grey like the rest.
    for (auto [row, column] : {std::pair{8, 46}, {11, 46}, {14, 33}}) {
        EXPECT_EQ(grid.at(row, column).foreground, colour::BrightWhite);
        EXPECT_EQ(grid.at(row, column).background, colour::Black);
    }
    EXPECT_EQ(grid.at(8, 47).foreground, colour::LightGrey);
    EXPECT_EQ(grid.at(8, 29).foreground, colour::LightGrey);
    EXPECT_EQ(grid.cursor, (Cursor{20, 20, true, nearFullBlock, false}));
    EXPECT_EQ(console.bells, 0);
}

TEST_F(MainMenuTest, EchoesAnAcceptedKeyThatNamesNoChoiceInTheFieldColours) {
    console.type("x");
    EXPECT_EQ(runMenu(), std::nullopt);
    EXPECT_EQ(screen.grid().at(20, 20), (Cell{'x', colour::Black, colour::LightGrey}));
    EXPECT_EQ(screen.grid().cursor, (Cursor{20, 20, true, nearFullBlock, false}));

    // The second key replaces the first in the same cell: the prompt fills columns 1 to 18, the
    // echo goes to column 20, and after x and 5 just the 5 is left.
    console.type("x5");
    EXPECT_EQ(runMenu(), std::nullopt);
    EXPECT_EQ(screen.grid().at(20, 20).character, '5');
    EXPECT_EQ(screen.rowText(20), padded("  Enter Selection: 5"));
}

TEST_F(MainMenuTest, IgnoresKeysOutsideZeroToLowerZWithoutASound) {
    // The slash and the opening brace are the characters just before 0 and just after z, so they
    // test both edges of the accepted range.
    console.type({key::Enter, key::Space, key::Escape, key::Up, key::Down, key::Left, key::Right, key::F10,
                  key::Del, key::Unlisted, KeyCode::ordinary('/'), KeyCode::ordinary('{'), KeyCode::ordinary(200)});
    EXPECT_EQ(runMenu(), std::nullopt);
    EXPECT_EQ(screen.rowText(20), padded("  Enter Selection:"));
    EXPECT_EQ(console.bells, 0);
}

TEST_F(MainMenuTest, ColourAndMonoSetTheDisplayStateInEitherCase) {
    struct Case {
        std::string_view keys;
        MenuChoice choice;
        const char* mode;
        std::uint8_t foreground, background;
    };
    // In the last case q is accepted but names no choice, so the menu goes on reading until m.
    for (const Case& c : {Case{"C", MenuChoice::Colour, "Y", colour::BrightWhite, colour::Blue},
                          Case{"c", MenuChoice::Colour, "Y", colour::BrightWhite, colour::Blue},
                          Case{"M", MenuChoice::Monochrome, "N", colour::LightGrey, colour::Black},
                          Case{"qm", MenuChoice::Monochrome, "N", colour::LightGrey, colour::Black}}) {
        console.type(c.keys);
        EXPECT_EQ(runMenu(), c.choice) << c.keys;

        // The program loop sets the display state the choice stands for.
        screen.setDisplay({});
        // The first run used up the keys, so they are typed again. This time the loop goes on past
        // the menu and stops with ScriptEnded when the next key is wanted.
        console.type(c.keys);
        ProjectionModel model;
        EXPECT_THROW(runProgram(screen, model), ScriptEnded) << c.keys;
        EXPECT_EQ(screen.display().colourMode, c.mode) << c.keys;
        EXPECT_EQ(screen.display().normalForeground, c.foreground) << c.keys;
        EXPECT_EQ(screen.display().normalBackground, c.background) << c.keys;
    }
}

TEST_F(MainMenuTest, ExitEndsTheRunWithAClearedScreenInSevenOnZero) {
    for (std::string_view keys : {"E", "e"}) {
        // Starting from white on blue shows that leaving resets the colours, since the last frame
        // must be grey on black throughout.
        screen.setDisplay({"Y", colour::BrightWhite, colour::Blue});
        console.type(keys);
        try {
            ProjectionModel model;
            runProgram(screen, model);
            // Records the failure without leaving the test, so the frame is still checked.
            ADD_FAILURE() << keys << " did not end the run";
        } catch (const ProgramEnded& ended) {
            EXPECT_EQ(ended.status, 0);
        }
        ASSERT_TRUE(console.lastFrame);
        for (const auto& row : console.lastFrame->cells) {
            for (const Cell& cell : row) EXPECT_EQ(cell, (Cell{' ', colour::LightGrey, colour::Black}));
        }
    }
}

TEST_F(MainMenuTest, TheInterruptKeyEndsTheRunFromTheMenu) {
    console.type({key::Interrupt});
    EXPECT_THROW(runMenu(), ProgramEnded);
}

TEST_F(MainMenuTest, RedrawsInTheNormalColoursOfTheLastMode) {
    screen.setDisplay({"Y", colour::BrightWhite, colour::Blue});
    EXPECT_EQ(runMenu(), std::nullopt);
    // The title begins with a space, so its T stands in column 2. The bottom right cell below
    // shows that the blue reaches the last corner, where no text is drawn.
    EXPECT_EQ(screen.grid().at(2, 2), (Cell{'T', colour::BrightWhite, colour::Blue}));
    EXPECT_EQ(screen.grid().at(25, 80).background, colour::Blue);
}

}  // namespace
}  // namespace trellis
