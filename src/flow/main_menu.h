#pragma once

#include "screen/text_screen.h"

namespace trellis {

enum class MenuChoice { Colour, Monochrome, Exit };

// The display state that the colour and the monochrome choice set; Exit
// leaves the run before any screen would read it.
DisplayState displayStateFor(MenuChoice choice);

// The first screen: colour or monochrome display, or leave. The program loop
// acts on the choice.
class MainMenuScreen {
public:
    explicit MainMenuScreen(TextScreen& screen) : screen_(screen) {}

    MenuChoice run();
    void draw();

private:
    TextScreen& screen_;
};

}  // namespace trellis
