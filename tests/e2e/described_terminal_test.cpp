#include <gtest/gtest.h>

#include <string>

#include "input_screens.h"
#include "program_in_terminal.h"
#include "program_screens.h"

namespace trellis::e2e {
namespace {

// TERM=xterm describes both PgUp and PgDn, in the keypad mode the program
// turns on: PgUp means nothing in a field, PgDn goes back to the menu.
TEST(DescribedKeys, PgUpStaysInTheFieldAndPgDnGoesBack) {
    ProgramInTerminal program(TRELLISWORTH_PROGRAM, {.type = {"xterm", std::nullopt}});
    ASSERT_TRUE(program.waitUntil([&] { return showsMainMenu(program); })) << program.dump();
    program.send("m7");
    ASSERT_TRUE(program.waitUntil([&] { return firstAmountShows(program, 7); })) << program.dump();

    program.send(std::string(keys::PgUp) + "8");
    ASSERT_TRUE(program.waitUntil([&] { return firstAmountShows(program, 78); })) << program.dump();

    EXPECT_TRUE(leavesByTheMainMenu(program));
}

}  // namespace
}  // namespace trellis::e2e
