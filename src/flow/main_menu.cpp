#include "flow/main_menu.h"

#include <array>

#include "screen/screen_toolkit.h"

namespace trellis {

namespace {

constexpr std::array<ScreenText, 6> menuTexts{{
    {2, 1, " TRELLISWORTHLEDGER"},
    {3, 1, " ------------------"},
    {8, 1, "                            C)  Run Program, Color"},
    {11, 1, "                            M)  Run Program, Mono"},
    {14, 1, "                            E)  Exit to System"},
    {20, 1, "  Enter Selection: "},
}};

// Each choice's key completes the last word of its line and stands out in
// the hot-key colours.
constexpr std::array<ScreenText, 3> hotKeyLetters{{
    {8, 46, "C"},
    {11, 46, "M"},
    {14, 33, "E"},
}};

constexpr KeyPrompt selection{20, 20};

// The normal colours of colour mode: bright white on blue keeps the field
// colours, the status line and the menu letters legible against it.
constexpr std::uint8_t colourForeground = colour::BrightWhite;
constexpr std::uint8_t colourBackground = colour::Blue;

char upperCase(char character) {
    return character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A') : character;
}

// A key that names no choice only stays echoed.
std::optional<MenuChoice> choiceFor(char typed) {
    switch (upperCase(typed)) {
    case 'C':
        return MenuChoice::Colour;
    case 'M':
        return MenuChoice::Monochrome;
    case 'E':
        return MenuChoice::Exit;
    default:
        return std::nullopt;
    }
}

}  // namespace

DisplayState displayStateFor(MenuChoice choice) {
    if (choice == MenuChoice::Colour) return {"Y", colourForeground, colourBackground};
    return {"N", colour::LightGrey, colour::Black};
}

void MainMenuScreen::draw() {
    openScreen(screen_);
    writeTexts(screen_, menuTexts);
    screen_.useHotKeyColours();
    writeTexts(screen_, hotKeyLetters);
    screen_.useFieldColours();
    placePromptCursor(screen_, selection);
}

MenuChoice MainMenuScreen::run() {
    draw();
    for (;;) {
        if (auto choice = choiceFor(readEchoedKey(screen_, selection))) return *choice;
    }
}

}  // namespace trellis
