#include "entry/input_screen.h"

namespace trellis {

void writeKeyHelp(TextScreen& screen) {
    screen.useStatusColours();
    screen.moveTo(statusRow, 1);
    screen.write(keyHelpLine);
}

void startInputScreen(TextScreen& screen) {
    screen.useNormalColours();
    screen.clearScreen();
    writeKeyHelp(screen);
    screen.useNormalColours();
}

void writeTexts(TextScreen& screen, std::span<const ScreenText> texts) {
    for (const ScreenText& text : texts) {
        screen.moveTo(text.row, text.column);
        screen.write(text.text);
    }
}

void showValues(TextScreen& screen, std::span<const NumericField> fields) {
    screen.useFieldColours();
    for (const NumericField& field : fields) showValue(screen, field);
}

}  // namespace trellis
