#include <gtest/gtest.h>
#include <signal.h>

#include <optional>
#include <string>

#include "input_screens.h"
#include "program_in_terminal.h"
#include "program_screens.h"

namespace trellis::e2e {
namespace {

// What each terminal's entry gives the cursor and the modes back with, as
// the system's database has them: xterm's steady block (Se) and own cursor
// colour (Cr), then the keypad and the alternate screen left; GNU screen's
// entry has no cursor shape or colour, so nothing of them goes there.
struct TerminalHandBack {
    const char* type;
    std::string tail;
    bool shapesAndColoursTheCursor;

    friend void PrintTo(const TerminalHandBack& terminal, std::ostream* out) { *out << terminal.type; }
};

const TerminalHandBack xterm256{"xterm-256color",
                                "\x1b[0m\x1b[?25h\x1b[2 q\x1b]112\a\x1b[?1l\x1b>\x1b[?1049l\x1b[23;0;0t", true};
const TerminalHandBack screen{"screen", "\x1b[0m\x1b[?25h\x1b[?1l\x1b>\x1b[?1049l", false};

// A cursor shape set (DECSCUSR): ESC [, digits, a blank and "q".
bool hasShapeSequence(const std::string& bytes) {
    for (std::size_t at = bytes.find("\x1b["); at != std::string::npos; at = bytes.find("\x1b[", at + 1)) {
        std::size_t end = at + 2;
        while (end < bytes.size() && bytes[end] >= '0' && bytes[end] <= '9') ++end;
        if (bytes.compare(end, 2, " q") == 0) return true;
    }
    return false;
}
bool hasColourSequence(const std::string& bytes) { return bytes.find("\x1b]12;") != std::string::npos; }

// The cursor colour last set, "#111" or the like; nothing if none.
std::optional<std::string> lastCursorColour(const std::string& bytes) {
    const std::size_t at = bytes.rfind("\x1b]12;");
    if (at == std::string::npos) return std::nullopt;
    const std::size_t end = bytes.find('\a', at);
    return bytes.substr(at + 5, end - at - 5);
}

const WayOut waysOut[] = {
    {"E", std::string(keys::PgDn) + "e", 0, {0, std::nullopt}},
    {"CtrlC", std::string(keys::CtrlC), 0, {0, std::nullopt}},
    {"SIGTERM", "", SIGTERM, {std::nullopt, SIGTERM}},
    {"SIGHUP", "", SIGHUP, {std::nullopt, SIGHUP}},
    {"Crash", "", SIGSEGV, {std::nullopt, SIGSEGV}},
};

class HandingTheCursorBack : public testing::TestWithParam<std::tuple<TerminalHandBack, WayOut>> {};

// In colour mode on the first field, the cursor a low bar: however the
// program ends, the last bytes give back the cursor as the entry says, and
// only where it says how.
TEST_P(HandingTheCursorBack, GivesTheCursorBackAsTheEntrySaysOnEveryWayOut) {
    const auto& [terminal, way] = GetParam();
    ProgramInTerminal program(TRELLISWORTH_PROGRAM, {.type = {terminal.type, std::nullopt}});
    ASSERT_TRUE(entersTheInputScreens(program, "c"));

    ASSERT_TRUE(endsBy(program, way));
    EXPECT_TRUE(program.written().ends_with(terminal.tail)) << testing::PrintToString(program.written());
    EXPECT_EQ(hasShapeSequence(program.written()), terminal.shapesAndColoursTheCursor);
    EXPECT_EQ(hasColourSequence(program.written()), terminal.shapesAndColoursTheCursor);
    EXPECT_TRUE(program.cursor().visible);
}

INSTANTIATE_TEST_SUITE_P(Ways, HandingTheCursorBack,
                         testing::Combine(testing::Values(xterm256, screen), testing::ValuesIn(waysOut)),
                         [](const auto& info) {
                             std::string name;
                             for (const char* c = std::get<0>(info.param).type; *c != 0; ++c) {
                                 if (*c != '-') name += *c;
                             }
                             name += "By";
                             name += std::get<1>(info.param).name;
                             return name;
                         });

// The cursor's own colour, light grey on a dark theme, would vanish on the
// light grey field: the program makes it dark there, light on the brown of
// the status line at the question, dark again on the field.
TEST(CursorColour, StandsOutFromTheCellItIsOnAndIsGivenBack) {
    ProgramInTerminal program(TRELLISWORTH_PROGRAM);
    ASSERT_TRUE(program.waitUntil([&] { return showsMainMenu(program); })) << program.dump();
    program.send("c");
    ASSERT_TRUE(waitForCursorAt(program, onFirstOpeningAmount)) << program.dump();
    EXPECT_EQ(lastCursorColour(program.written()), "#111");

    program.send("5");
    program.send(keys::F10);
    ASSERT_TRUE(program.waitForRow(24, padded("     Input OK?  (y/n):"))) << program.dump();
    ASSERT_TRUE(program.waitUntil([&] { return lastCursorColour(program.written()) == "#fff"; }))
        << testing::PrintToString(program.written());

    program.send("n");
    ASSERT_TRUE(waitForCursorAt(program, onFirstOpeningAmount)) << program.dump();
    ASSERT_TRUE(program.waitUntil([&] { return lastCursorColour(program.written()) == "#111"; }));

    program.send(keys::CtrlC);
    ASSERT_TRUE(program.waitForExit()) << program.dump();
    const std::string& written = program.written();
    const std::size_t givenBack = written.rfind("\x1b]112\a");
    ASSERT_NE(givenBack, std::string::npos) << "the cursor colour given back";
    EXPECT_GT(givenBack, written.rfind("\x1b]12;")) << "and last";
}

// A stop gives the cursor back as an ending does; the continue shapes and
// colours it again for the field it is on.
TEST(CursorOnSuspend, IsGivenBackOnStopAndSetAgainOnContinue) {
    ProgramInTerminal program(TRELLISWORTH_PROGRAM, {.session = Session::UnderShell});
    ASSERT_TRUE(program.waitUntil([&] { return showsMainMenu(program); })) << program.dump();
    program.send("c");
    ASSERT_TRUE(waitForCursorAt(program, onFirstOpeningAmount)) << program.dump();

    program.send(keys::CtrlZ);
    ASSERT_TRUE(program.waitUntilStopped()) << program.dump();
    ASSERT_TRUE(program.waitUntil([&] { return program.written().ends_with(xterm256.tail); }))
        << testing::PrintToString(program.written());
    const std::size_t handedBack = program.written().size();

    program.bringToForeground();
    ASSERT_TRUE(waitForCursorAt(program, onFirstOpeningAmount)) << program.dump();
    ASSERT_TRUE(program.waitUntil([&] {
        const std::string again = program.written().substr(handedBack);
        return again.find("\x1b[4 q") != std::string::npos && again.find("\x1b]12;#111\a") != std::string::npos;
    })) << testing::PrintToString(program.written().substr(handedBack));

    program.send(keys::CtrlC);
    const std::optional<Ending> ending = program.waitForExit();
    ASSERT_TRUE(ending) << program.dump();
    EXPECT_TRUE(program.written().ends_with(xterm256.tail));
}

}  // namespace
}  // namespace trellis::e2e
