#include "flow/main_menu.h"

#include "flow/program.h"
#include "screen/screen_toolkit.h"

namespace trellis {

namespace {

constexpr KeyPrompt selection{20, 20};

// The normal colours of colour mode: bright white on blue keeps the field
// colours, the status line and the menu letters legible against it.
constexpr std::uint8_t colourForeground = colour::BrightWhite;
constexpr std::uint8_t colourBackground = colour::Blue;

char upperCase(char character) {
    return character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A') : character;
}

}  // namespace

void MainMenuScreen::draw() {
    TextScreen& s = screen_;
    s.useNormalColours();
    s.clearScreen();
    s.writeLine();
    s.writeLine(" TRELLISWORTHLEDGER");
    s.writeLine(" ------------------");
    for (int row = 4; row <= 7; ++row) s.writeLine();

    const auto choice = [&s](std::string_view lead, char letter, std::string_view rest) {
        s.write(lead);
        s.useHotKeyColours();
        s.write(std::string_view(&letter, 1));
        s.useNormalColours();
        s.writeLine(rest);
    };
    choice("                            C)  Run Program, ", 'C', "olor");
    s.writeLine();
    s.writeLine();
    choice("                            M)  Run Program, ", 'M', "ono");
    s.writeLine();
    s.writeLine();
    choice("                            E)  ", 'E', "xit to System");
    for (int row = 15; row <= 19; ++row) s.writeLine();
    s.writeLine("  Enter Selection: ");

    s.useFieldColours();
    placePromptCursor(s, selection);
}

MenuChoice MainMenuScreen::run() {
    draw();
    for (;;) {
        switch (upperCase(readEchoedKey(screen_, selection))) {
        case 'C':
            screen_.display = {"Y", colourForeground, colourBackground};
            return MenuChoice::Colour;
        case 'M':
            screen_.display = {"N", colour::LightGrey, colour::Black};
            return MenuChoice::Monochrome;
        case 'E':
            quitProgram(screen_);
        default:
            break;
        }
    }
}

}  // namespace trellis
