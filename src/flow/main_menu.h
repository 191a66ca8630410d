#pragma once

#include "screen/text_screen.h"

namespace trellis {

enum class MenuChoice { Colour, Monochrome };

// The first screen: colour or monochrome display, or leave. E ends the
// program from here and never returns.
class MainMenuScreen {
public:
    explicit MainMenuScreen(TextScreen& screen) : screen_(screen) {}

    MenuChoice run();
    void draw();

private:
    TextScreen& screen_;
};

}  // namespace trellis
