#pragma once

#include <optional>

#include "screen/key_code.h"
#include "screen/screen_grid.h"

namespace trellis {

// Whether reading a key waits for one.
enum class KeyWait {
    Poll,   // returns at once, with nothing when no key is waiting
    Block,  // waits until a key arrives
};

// What lies under the text screen: a real terminal, or a scripted console in
// the tests. The grid is the truth; a console only shows it and hands keys up.
class Console {
public:
    virtual ~Console() = default;

    // Makes the console show the grid and its cursor.
    virtual void present(const ScreenGrid& grid) = 0;
    // Sounds the bell once, in order with the frames presented.
    virtual void bell() = 0;
    // Shows the last frame again in whole, whatever the console took itself
    // to show, as after a resize.
    virtual void repaint() = 0;
    // The oldest waiting key, if one comes as `wait` allows.
    virtual std::optional<KeyCode> readKey(KeyWait wait) = 0;
    // Ends the run with the exit status once the last frame is shown.
    [[noreturn]] virtual void endProgram(int status) = 0;
};

}  // namespace trellis
