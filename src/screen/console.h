#pragma once

#include <optional>

#include "screen/key_code.h"
#include "screen/screen_grid.h"

namespace trellis {

// What lies under the text screen: a real terminal, or a scripted console in
// the tests. The grid is the truth; a console only shows it and hands keys up.
class Console {
public:
    virtual ~Console() = default;

    // Makes the console show the grid and its cursor.
    virtual void present(const ScreenGrid& grid) = 0;
    // Sounds the bell once, in order with the frames presented.
    virtual void bell() = 0;
    // The oldest waiting key. Without `wait` it returns at once, with nothing
    // when no key is waiting; with `wait` it blocks until a key arrives.
    virtual std::optional<KeyCode> readKey(bool wait) = 0;
    // Ends the run with the exit status once the last frame is shown.
    [[noreturn]] virtual void endProgram(int status) = 0;
};

}  // namespace trellis
