#pragma once

#include <optional>

#include "screen/key_code.h"

namespace trellis {

// What a key that every screen takes does.
enum class ScreenWideAction {
    Interrupt,  // runs the interrupt handler, which ends the program
};

struct ScreenWideKey {
    KeyCode key;
    ScreenWideAction action;
};

// The keys every screen takes, wherever the program waits for a key: the
// text screen acts on them and no screen sees them, and a terminal too small
// to show the screens still passes them on. A new such key is one entry
// here, and its action in `TextScreen::actOn` where it needs a new one.
inline constexpr ScreenWideKey screenWideKeys[] = {
    {key::Interrupt, ScreenWideAction::Interrupt},
};

constexpr std::optional<ScreenWideAction> screenWideAction(KeyCode key) {
    for (const ScreenWideKey& entry : screenWideKeys) {
        if (entry.key == key) return entry.action;
    }
    return std::nullopt;
}

}  // namespace trellis
