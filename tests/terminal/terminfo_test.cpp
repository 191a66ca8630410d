#include "terminal/terminfo.h"

#include <gtest/gtest.h>

#include <map>

#include "terminal/terminal_console.h"
#include "terminal/terminal_handover.h"

namespace trellis {
namespace {

TerminfoEntry xtermLike() {
    TerminfoEntry entry;
    entry.cursorAddressing = true;
    entry.described.backColourErase = true;
    entry.colours = 8;
    entry.described.reverseVideo = true;
    entry.described.hidesCursor = true;
    entry.described.enterAlternateScreen = "\x1b[?1049h";
    entry.described.leaveAlternateScreen = "\x1b[?1049l";
    entry.described.keypadOn = "\x1b[?1h\x1b=";
    entry.described.keypadOff = "\x1b[?1l\x1b>";
    entry.described.keys = {{"\x1b[21~", key::F10}, {"\x1bOB", key::Down}};
    return entry;
}

// A database of a few terminal types, and the types asked for.
struct Database {
    std::map<std::string, TerminfoEntry> entries;
    std::vector<std::string> asked;

    TerminfoLookUp lookUp() {
        return [this](const std::string& type) -> std::optional<TerminfoEntry> {
            asked.push_back(type);
            auto found = entries.find(type);
            if (found == entries.end()) return std::nullopt;
            return found->second;
        };
    }
};

TEST(TerminalChoice, TakesWhatTheEntrySays) {
    TerminfoEntry screen = xtermLike();
    screen.described.backColourErase = false;
    screen.described.repeatsCharacter = true;
    screen.described.reverseVideo = false;
    screen.described.hidesCursor = false;
    Database database{{{"screen", screen}}, {}};

    const TerminalChoice choice = chooseTerminal("screen", "", database.lookUp());
    ASSERT_TRUE(choice.capabilities) << choice.refusal;
    const TerminalCapabilities& capabilities = *choice.capabilities;
    EXPECT_FALSE(capabilities.backColourErase);
    EXPECT_TRUE(capabilities.repeatsCharacter);
    EXPECT_FALSE(capabilities.reverseVideo);
    EXPECT_FALSE(capabilities.hidesCursor);
    EXPECT_EQ(capabilities.enterAlternateScreen, "\x1b[?1049h");
    EXPECT_EQ(capabilities.leaveAlternateScreen, "\x1b[?1049l");
    EXPECT_EQ(capabilities.keypadOn, "\x1b[?1h\x1b=");
    EXPECT_EQ(capabilities.keypadOff, "\x1b[?1l\x1b>");
    EXPECT_EQ(capabilities.keys, screen.described.keys);
    EXPECT_EQ(database.asked, std::vector<std::string>{"screen"});
}

TEST(TerminalChoice, CountsTheColoursByTheEntryAndByCOLORTERM) {
    struct Case {
        int colours;
        bool directFlag;
        const char* colourTerm;
        ColourDepth depth;
    };
    const Case cases[] = {
        {0, false, "", ColourDepth::Eight},          {8, false, "", ColourDepth::Eight},
        {15, false, "", ColourDepth::Eight},         {16, false, "", ColourDepth::Sixteen},
        {88, false, "", ColourDepth::Sixteen},       {256, false, "", ColourDepth::Indexed256},
        {0x1000000, false, "", ColourDepth::Indexed256}, {256, true, "", ColourDepth::Direct},
        {256, false, "truecolor", ColourDepth::Direct},  {8, false, "24bit", ColourDepth::Direct},
        {256, false, "yes", ColourDepth::Indexed256},
    };
    for (const Case& each : cases) {
        TerminfoEntry entry = xtermLike();
        entry.colours = each.colours;
        entry.directColour = each.directFlag;
        EXPECT_EQ(capabilitiesOf(entry, each.colourTerm).colours, each.depth)
            << each.colours << " colours, RGB " << each.directFlag << ", COLORTERM " << each.colourTerm;
    }
}

// Without cursor addressing the screens would be escape-sequence garbage:
// the program refuses, and says so in one line.
TEST(TerminalChoice, RefusesATerminalThatCannotPlaceTheCursor) {
    TerminfoEntry teletype;
    Database database{{{"xterm", xtermLike()}, {"dumb", xtermLike()}, {"teletype", teletype}}, {}};
    for (const std::optional<std::string>& term :
         {std::optional<std::string>{}, std::optional<std::string>{""}, std::optional<std::string>{"dumb"},
          std::optional<std::string>{"teletype"}}) {
        const TerminalChoice choice = chooseTerminal(term, "", database.lookUp());
        EXPECT_FALSE(choice.capabilities) << term.value_or("unset");
        EXPECT_TRUE(choice.refusal.starts_with("trellisworth: ")) << choice.refusal;
        EXPECT_EQ(choice.refusal.find('\n'), std::string::npos) << choice.refusal;
    }
    EXPECT_EQ(database.asked, std::vector<std::string>{"teletype"});
}

// A type the database does not know, as on a remote host without the
// terminal's entry, runs as xterm; without xterm too, as the program always
// drove terminals.
TEST(TerminalChoice, TakesAnUnknownTypeAsXterm) {
    Database database{{{"xterm", xtermLike()}}, {}};
    const TerminalChoice choice = chooseTerminal("alacritty-direct-unheard-of", "", database.lookUp());
    ASSERT_TRUE(choice.capabilities);
    EXPECT_EQ(*choice.capabilities, capabilitiesOf(xtermLike(), ""));
    EXPECT_EQ(database.asked, (std::vector<std::string>{"alacritty-direct-unheard-of", "xterm"}));

    Database empty;
    const TerminalChoice fallback = chooseTerminal("xterm-256color", "", empty.lookUp());
    ASSERT_TRUE(fallback.capabilities);
    EXPECT_EQ(*fallback.capabilities, TerminalCapabilities{});
}

TEST(TerminalHandover, EntersAndLeavesTheAlternateScreenAndTheKeypadMode) {
    const TerminalCapabilities xterm = capabilitiesOf(xtermLike(), "");
    EXPECT_EQ(takeOverSequence(xterm), "\x1b[?1049h\x1b[?1h\x1b=");
    EXPECT_EQ(handBackSequence(xterm),
              "\x1b[0;37;40m\x1b[2J\x1b[H\x1b[0m\x1b[?25h\x1b[0 q\x1b[?1l\x1b>\x1b[?1049l");

    // The Linux console has neither: its screen is left cleared.
    const TerminalCapabilities linux;
    EXPECT_EQ(takeOverSequence(linux), "");
    EXPECT_EQ(handBackSequence(linux), "\x1b[0;37;40m\x1b[2J\x1b[H\x1b[0m\x1b[?25h\x1b[0 q");
}

TEST(TooSmallATerminal, DropsEveryKeyButCtrlC) {
    for (TerminalSize size : {TerminalSize{24, 79}, TerminalSize{23, 80}, TerminalSize{10, 40}}) {
        EXPECT_TRUE(keyCountsAt(size, key::Interrupt));
        for (KeyCode dropped : {KeyCode::ordinary('c'), KeyCode::ordinary('5'), key::F10, key::Enter, key::Unlisted,
                                KeyCode::ordinary(26)}) {
            EXPECT_FALSE(keyCountsAt(size, dropped)) << size.columns << " x " << size.rows;
        }
    }
    for (TerminalSize size : {TerminalSize{24, 80}, TerminalSize{50, 132}}) {
        EXPECT_TRUE(keyCountsAt(size, KeyCode::ordinary('c')));
        EXPECT_TRUE(keyCountsAt(size, key::F10));
    }
}

}  // namespace
}  // namespace trellis
