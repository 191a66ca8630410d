#include <gtest/gtest.h>

#include <string>

#include "program_screens.h"
#include "program_in_terminal.h"

namespace trellis::e2e {
namespace {

std::string cashShown(const ProgramInTerminal& program) { return program.rowText(6).substr(22, 7); }

// TERM=xterm describes both PgUp and PgDn, in the keypad mode the program
// turns on: PgUp means nothing in a field, PgDn goes back to the menu.
TEST(DescribedKeys, PgUpStaysInTheFieldAndPgDnGoesBack) {
    ProgramInTerminal program(TRELLISWORTH_PROGRAM, {.type = {"xterm", std::nullopt}});
    ASSERT_TRUE(program.waitUntil([&] { return showsMainMenu(program); })) << program.dump();
    program.send("m7");
    ASSERT_TRUE(program.waitUntil([&] { return cashShown(program) == "      7"; })) << program.dump();

    program.send(std::string(keys::PgUp) + "8");
    ASSERT_TRUE(program.waitUntil([&] { return cashShown(program) == "     78"; })) << program.dump();

    program.send(keys::PgDn);
    ASSERT_TRUE(program.waitUntil([&] { return showsMainMenu(program); })) << program.dump();
    program.send("e");
    const std::optional<Ending> ending = program.waitForExit();
    ASSERT_TRUE(ending) << program.dump();
    EXPECT_EQ(ending->status, 0);
}

}  // namespace
}  // namespace trellis::e2e
