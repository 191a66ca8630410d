#pragma once

#include <string>
#include <vector>

#include "screen/key_code.h"

namespace trellis {

// How the sixteen colours of the text palette reach the terminal.
enum class ColourDepth {
    None,        // no colours: reverse video and bold stand for them
    Eight,       // eight colours: bright foregrounds through bold
    Sixteen,     // the sixteen ANSI colour numbers
    Indexed256,  // the nearest entries of the 256-colour cube and grey ramp
    Direct,      // the palette's exact values, as red, green and blue
};

// A key as the terminal's own description says it sends it.
struct KeySequence {
    std::string bytes;
    KeyCode key;

    friend bool operator==(const KeySequence&, const KeySequence&) = default;
};

// What the terminal can do, read once at start from its description. The
// defaults are the xterm the program's own encoding is written for, so a
// terminal that says nothing more is driven as before.
struct TerminalCapabilities {
    // Erasing fills with the current background colour (bce).
    bool backColourErase = true;
    ColourDepth colours = ColourDepth::Sixteen;
    // One character repeated by a count (rep).
    bool repeatsCharacter = false;
    // Foreground and background swapped by one attribute (rev).
    bool reverseVideo = false;
    // A tab moves right to the next of the stops every 8 columns the
    // terminal starts with (ht, it#8).
    bool tabs = false;
    // The cursor can be hidden and shown again (civis, cnorm); where it
    // cannot, it stays in sight and nothing is sent for it.
    bool hidesCursor = true;
    // The cursor moves to a column or a row of the one it is on (hpa, vpa);
    // elsewhere only to a cell, or by steps.
    bool movesToColumn = true;
    bool movesToRow = true;
    // The two cursor shapes as the entry sets them (Ss with a steady
    // underline and a steady block) and its own shape again (Se); all
    // empty where it cannot shape the cursor, which then keeps its own.
    std::string underlineCursor = "\x1b[4 q";
    std::string blockCursor = "\x1b[2 q";
    std::string ownCursorShape = "\x1b[2 q";
    // The cursor's colour as the entry sets it (Cs) dark and light, and its
    // own colour again (Cr); all empty where it cannot colour the cursor.
    std::string darkCursor;
    std::string lightCursor;
    std::string ownCursorColour;
    // The alternate screen, entered at start and left on the way out
    // (smcup, rmcup); empty where the terminal has none.
    std::string enterAlternateScreen;
    std::string leaveAlternateScreen;
    // The keypad's application mode (smkx, rmkx), in which the key
    // sequences below are what the keys send.
    std::string keypadOn;
    std::string keypadOff;
    // The keys the description names, beside the built-in table.
    std::vector<KeySequence> keys;

    friend bool operator==(const TerminalCapabilities&, const TerminalCapabilities&) = default;
};

}  // namespace trellis
