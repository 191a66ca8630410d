#include "terminal/console_pieces.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string_view>
#include <vector>

namespace trellis {
namespace {

using namespace std::chrono_literals;

constexpr TerminalSize tooSmall{24, 79};
constexpr TerminalSize largeEnough{25, 80};
constexpr KeyInput::Time start{};

std::vector<KeyCode> keysTaken(KeyInput& input) {
    std::vector<KeyCode> keys;
    while (const std::optional<KeyCode> key = input.takeKey()) keys.push_back(*key);
    return keys;
}

void read(KeyInput& input, std::string_view bytes, TerminalSize size, KeyInput::Time at = start) {
    const std::vector<std::uint8_t> read(bytes.begin(), bytes.end());
    input.bytesRead(read, at, [size] { return size; });
}

// Each key counts by the size the terminal has when it comes, whatever it
// had for the keys before it.
TEST(KeyInput, KeysCountByTheTerminalsSizeAsTheyCome) {
    KeyInput input({});
    read(input, "x", tooSmall);
    read(input, "y\x03", largeEnough);
    read(input, "z\x03", tooSmall);
    EXPECT_EQ(keysTaken(input), (std::vector<KeyCode>{KeyCode::ordinary('y'), key::Interrupt, key::Interrupt}));

    // A lone Esc, given up once its second has passed, counts by the size then.
    read(input, "\x1b", largeEnough);
    input.timePassed(start + 1s, [] { return tooSmall; });
    EXPECT_EQ(keysTaken(input), std::vector<KeyCode>{});
}

TEST(KeyInput, AsksForTheSizeOnlyWhenKeysCome) {
    KeyInput input({});
    const std::vector<std::uint8_t> begun{0x1b, '['};
    int asked = 0;
    const KeyInput::SizeNow counted = [&asked] {
        ++asked;
        return largeEnough;
    };
    input.bytesRead(begun, start, counted);
    input.timePassed(start + 999ms, counted);
    EXPECT_EQ(asked, 0);
    const std::vector<std::uint8_t> rest{'A'};
    input.bytesRead(rest, start + 999ms, counted);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(input.takeKey(), key::Up);
}

}  // namespace
}  // namespace trellis
