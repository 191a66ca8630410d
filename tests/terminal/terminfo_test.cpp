/*
 * Checks the way from a terminal type to what the program sends: chooseTerminal looks the type up
 * and gives either capabilities or a refusal, capabilitiesOf turns an entry and COLORTERM into
 * capabilities, and takeOverSequence and handBackSequence build the opening and closing strings
 * from them. Most entries are made by hand from xtermLike and served by Database, which also
 * records the look-ups. One test reads the system's own terminfo database instead and depends on
 * the entries installed there. The last test covers which keys count when the window is too small.
 */
#include "terminal/terminfo.h"

#include <gtest/gtest.h>

#include <map>

#include "screen/screen_wide_keys.h"
#include "terminal/terminal_console.h"
#include "terminal/terminal_handover.h"

namespace trellis {
namespace {

// A complete entry that the tests copy and then change in the one respect they are about. What
// lies under described is expected to come out in the capabilities as it stands, while the fields
// beside it decide whether the terminal is accepted and how many colours it counts as.
TerminfoEntry xtermLike() {
    TerminfoEntry entry;
    entry.cursorAddressing = true;
    entry.speaksAnsi = true;
    entry.described.backColourErase = true;
    entry.colours = 8;
    entry.setsColours = true;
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
    // In the order of the look-ups, with the types that were not found among them.
    std::vector<std::string> asked;

    // The function returned holds a pointer to this Database, so the Database must outlive it. The
    // type is noted before the search, which is how a miss gets recorded too.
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
    // Three flags that xtermLike turns on are turned off here, so capabilities with fixed values,
    // or taken from another entry, would not pass.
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
    // A type that is found is looked up once, without going on to xterm.
    EXPECT_EQ(database.asked, std::vector<std::string>{"screen"});
}

// COLORTERM comes from the terminal emulator outside and reaches GNU screen
// and the console after su alike: it raises only an entry of 256 colours.
TEST(TerminalChoice, CountsTheColoursByTheEntryAndByCOLORTERM) {
    struct Case {
        int colours;
        bool setsColours;
        bool directFlag;
        const char* colourTerm;
        ColourDepth depth;
    };
    // A count between two depths falls to the lower one: 15 colours give Eight and 88 give
    // Sixteen. Without setaf and setab even 8 colours give None. A count of 0x1000000 alone stays
    // at Indexed256, since Direct takes either the entry's RGB flag or a COLORTERM of truecolor or
    // 24bit; another value such as yes raises nothing.
    const Case cases[] = {
        {0, true, false, "", ColourDepth::None},
        {8, false, false, "", ColourDepth::None},
        {0, false, false, "truecolor", ColourDepth::None},
        {8, true, false, "", ColourDepth::Eight},
        {15, true, false, "", ColourDepth::Eight},
        {16, true, false, "", ColourDepth::Sixteen},
        {88, true, false, "", ColourDepth::Sixteen},
        {256, true, false, "", ColourDepth::Indexed256},
        {0x1000000, true, false, "", ColourDepth::Indexed256},
        {256, true, true, "", ColourDepth::Direct},
        {256, true, false, "truecolor", ColourDepth::Direct},
        {256, true, false, "24bit", ColourDepth::Direct},
        {8, true, false, "24bit", ColourDepth::Eight},
        {8, true, false, "truecolor", ColourDepth::Eight},
        {16, true, false, "truecolor", ColourDepth::Sixteen},
        {88, true, false, "truecolor", ColourDepth::Sixteen},
        {256, true, false, "yes", ColourDepth::Indexed256},
    };
    for (const Case& each : cases) {
        TerminfoEntry entry = xtermLike();
        entry.colours = each.colours;
        entry.setsColours = each.setsColours;
        entry.directColour = each.directFlag;
        EXPECT_EQ(capabilitiesOf(entry, each.colourTerm).colours, each.depth)
            << each.colours << " colours, setaf and setab " << each.setsColours << ", RGB " << each.directFlag
            << ", COLORTERM " << each.colourTerm;
    }
}

// Without cursor addressing, or with one of another family than the ANSI
// control sequences the program writes (a VT52's), the screens would be
// escape-sequence garbage: the program refuses, and says so in one line.
TEST(TerminalChoice, RefusesATerminalThatCannotPlaceTheCursorAsTheProgramDoes) {
    // Left at its defaults, so it lacks the cursor addressing that xtermLike turns on.
    TerminfoEntry teletype;
    TerminfoEntry vt52 = xtermLike();
    // This one can address the cursor, so the refusal must come from speaksAnsi alone.
    vt52.speaksAnsi = false;
    // The type dumb is given a full xterm entry on purpose: it must be refused for its name, not
    // for something its entry lacks.
    Database database{
        {{"xterm", xtermLike()}, {"dumb", xtermLike()}, {"teletype", teletype}, {"vt52", vt52}}, {}};
    for (const std::optional<std::string>& term :
         {std::optional<std::string>{}, std::optional<std::string>{""}, std::optional<std::string>{"dumb"},
          std::optional<std::string>{"teletype"}, std::optional<std::string>{"vt52"}}) {
        const TerminalChoice choice = chooseTerminal(term, "", database.lookUp());
        EXPECT_FALSE(choice.capabilities) << term.value_or("unset");
        EXPECT_TRUE(choice.refusal.starts_with("trellisworth: ")) << choice.refusal;
        EXPECT_EQ(choice.refusal.find('\n'), std::string::npos) << choice.refusal;
    }
    // An unset or empty TERM and dumb are refused before any look-up. The other two are found and
    // refused, and xterm is not tried in their place although the database has it.
    EXPECT_EQ(database.asked, (std::vector<std::string>{"teletype", "vt52"}));
}

// The system's own entries as the program reads them: the cursor shaped
// and coloured only where the entry says how and how to give it back, the
// moves to a column or a row only where it lists them.
TEST(TerminalChoice, ReadsTheCursorAndTheMovesFromTheSystemsEntries) {
    struct Case {
        const char* type;
        ColourDepth depth;
        std::string underline;
        std::string ownShape;
        std::string darkCursor;
        std::string ownColour;
        bool movesToColumnAndRow;
    };
    // A type the system does not have is taken as xterm rather than refused, so a missing screen
    // or linux entry would show here as unexpected cursor strings.
    const Case cases[] = {
        {"xterm-256color", ColourDepth::Indexed256, "\x1b[4 q", "\x1b[2 q", "\x1b]12;#111\a", "\x1b]112\a",
         true},
        {"xterm", ColourDepth::Eight, "\x1b[4 q", "\x1b[2 q", "\x1b]12;#111\a", "\x1b]112\a", true},
        {"screen", ColourDepth::Eight, "", "", "", "", true},
        {"linux", ColourDepth::Eight, "", "", "", "", true},
        {"vt220", ColourDepth::None, "", "", "", "", false},
    };
    for (const Case& each : cases) {
        const TerminalChoice choice = chooseTerminal(each.type, "truecolor", [](const std::string& type) {
            return lookUpInDatabase(type);
        });
        ASSERT_TRUE(choice.capabilities) << each.type << ": " << choice.refusal;
        const TerminalCapabilities& can = *choice.capabilities;
        // All types are read with a COLORTERM of truecolor, which raises the 256-colour entry
        // alone: xterm-256color is expected as Direct in place of the table's Indexed256, while
        // xterm with its 8 colours stays at Eight.
        EXPECT_EQ(can.colours, each.type == std::string("xterm-256color") ? ColourDepth::Direct : each.depth)
            << each.type;
        EXPECT_EQ(can.underlineCursor, each.underline) << each.type;
        EXPECT_EQ(can.ownCursorShape, each.ownShape) << each.type;
        EXPECT_EQ(can.darkCursor, each.darkCursor) << each.type;
        EXPECT_EQ(can.ownCursorColour, each.ownColour) << each.type;
        EXPECT_EQ(can.movesToColumn, each.movesToColumnAndRow) << each.type;
        EXPECT_EQ(can.movesToRow, each.movesToColumnAndRow) << each.type;
    }
    // This needs a vt52 entry on the system: an unknown type would run as xterm and not be
    // refused.
    const TerminalChoice vt52 = chooseTerminal("vt52", "", [](const std::string& type) { return lookUpInDatabase(type); });
    EXPECT_FALSE(vt52.capabilities);
}

// The cursor's shape and colour strings are filled in without the library
// where they only print their parameter; any other form is left to it.
TEST(TerminfoStrings, FillInAParameterThatIsOnlyPrinted) {
    struct Case {
        std::string_view pattern;
        std::string_view conversion;
        std::string_view parameter;
        std::optional<std::string> filled;
    };
    // The conversion must be the one the pattern uses: a %s pattern filled as %d gives nullopt, as
    // do arithmetic and conditions. A pattern without a parameter comes back unchanged, and %%
    // becomes a single percent sign, so 100%% %p1%d with 2 reads 100% 2.
    const Case cases[] = {
        {"\x1b[%p1%d q", "%p1%d", "4", "\x1b[4 q"},
        {"\x1b]12;%p1%s\a", "%p1%s", "#111", "\x1b]12;#111\a"},
        {"\x1b]112\a", "%p1%s", "#fff", "\x1b]112\a"},
        {"100%% %p1%d", "%p1%d", "2", "100% 2"},
        {"\x1b[%p1%{1}%+%d q", "%p1%d", "2", std::nullopt},
        {"\x1b]12;%p1%s\a", "%p1%d", "2", std::nullopt},
        {"\x1b[%?%p1%t1%;q", "%p1%d", "2", std::nullopt},
    };
    for (const Case& each : cases) {
        EXPECT_EQ(fillInPlainly(each.pattern, each.conversion, each.parameter), each.filled) << each.pattern;
    }
}

// A type the database does not know, as on a remote host without the
// terminal's entry, runs as xterm; without xterm too, as the program always
// drove terminals.
TEST(TerminalChoice, TakesAnUnknownTypeAsXterm) {
    Database database{{{"xterm", xtermLike()}}, {}};
    const TerminalChoice choice = chooseTerminal("alacritty-direct-unheard-of", "", database.lookUp());
    ASSERT_TRUE(choice.capabilities);
    EXPECT_EQ(*choice.capabilities, capabilitiesOf(xtermLike(), ""));
    // The type itself is asked for first, and xterm only after that miss.
    EXPECT_EQ(database.asked, (std::vector<std::string>{"alacritty-direct-unheard-of", "xterm"}));

    Database empty;
    const TerminalChoice fallback = chooseTerminal("xterm-256color", "", empty.lookUp());
    ASSERT_TRUE(fallback.capabilities);
    // With no entry at all the default capabilities stand in, so they must describe a usable
    // terminal by themselves.
    EXPECT_EQ(*fallback.capabilities, TerminalCapabilities{});
}

TEST(TerminalHandover, EntersAndLeavesTheAlternateScreenAndTheKeypadMode) {
    TerminfoEntry xtermEntry = xtermLike();
    xtermEntry.described.darkCursor = "\x1b]12;#111\a";
    xtermEntry.described.lightCursor = "\x1b]12;#fff\a";
    xtermEntry.described.ownCursorColour = "\x1b]112\a";
    const TerminalCapabilities xterm = capabilitiesOf(xtermEntry, "");
    EXPECT_EQ(takeOverSequence(xterm), "\x1b[?1049h\x1b[?1h\x1b=");
    // Handing back undoes the take-over in reverse: the keypad mode goes off first and the
    // alternate screen is left last. The colours are set before the clear because a terminal that
    // erases in the pen's background fills the screen with them. The cursor is then shown and
    // given back its shape and colour.
    EXPECT_EQ(handBackSequence(xterm),
              "\x1b[0;37;40m\x1b[2J\x1b[H\x1b[0m\x1b[?25h\x1b[2 q\x1b]112\a\x1b[?1l\x1b>\x1b[?1049l");

    // The Linux console has neither, nor a cursor shape or colour of its
    // own to give back: its screen is left cleared.
    TerminfoEntry linuxEntry = xtermLike();
    linuxEntry.described = {};
    // A fresh described is not blank: the xterm sequence above restores a cursor shape that
    // xtermLike never sets. The shape strings are therefore emptied one by one.
    linuxEntry.described.underlineCursor.clear();
    linuxEntry.described.blockCursor.clear();
    linuxEntry.described.ownCursorShape.clear();
    const TerminalCapabilities linux = capabilitiesOf(linuxEntry, "");
    EXPECT_EQ(takeOverSequence(linux), "");
    EXPECT_EQ(handBackSequence(linux), "\x1b[0;37;40m\x1b[2J\x1b[H\x1b[0m\x1b[?25h");

    // Without colours, no colour code even to clear.
    TerminfoEntry vt220Entry = linuxEntry;
    // The entry still claims to set colours, so the count of 0 is what turns the 0;37;40 before
    // the clear into a plain 0.
    vt220Entry.colours = 0;
    EXPECT_EQ(handBackSequence(capabilitiesOf(vt220Entry, "")), "\x1b[0m\x1b[2J\x1b[H\x1b[0m\x1b[?25h");
}

TEST(TooSmallATerminal, DropsEveryKeyButThoseEveryScreenTakes) {
    // One column short, one row short, and short in both: either shortage is enough to drop keys.
    for (TerminalSize size : {TerminalSize{24, 79}, TerminalSize{23, 80}, TerminalSize{10, 40}}) {
        EXPECT_TRUE(keyCountsAt(size, key::Interrupt));
        // The program's own list is walked, so a key added to it is covered here at once; it must
        // then not be among the dropped keys below.
        for (const ScreenWideKey& taken : screenWideKeys) EXPECT_TRUE(keyCountsAt(size, taken.key));
        for (KeyCode dropped : {KeyCode::ordinary('c'), KeyCode::ordinary('5'), key::F10, key::Enter, key::Unlisted,
                                KeyCode::ordinary(26)}) {
            EXPECT_FALSE(keyCountsAt(size, dropped)) << size.columns << " x " << size.rows;
        }
    }
    // Exactly 24 rows by 80 columns is already large enough.
    for (TerminalSize size : {TerminalSize{24, 80}, TerminalSize{50, 132}}) {
        EXPECT_TRUE(keyCountsAt(size, KeyCode::ordinary('c')));
        EXPECT_TRUE(keyCountsAt(size, key::F10));
    }
}

}  // namespace
}  // namespace trellis
