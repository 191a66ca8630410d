// Every text the program shows, in every colour pair its screens use, as
// the renderer sends it at each colour depth and as the common terminals'
// default palettes then show it: the contrast ratio of its colour against
// its background (WCAG 2) must reach 4.5:1, or at eight and sixteen colours
// 3:1 outside Debian's own terminals; at eight colours whether bold is
// drawn bright or not. A shown cursor must stand out by 3:1 from the cell
// it is on.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "flow/main_menu.h"
#include "screen/text_screen.h"
#include "support/test_console.h"
#include "terminal/frame_renderer.h"

namespace trellis {
namespace {

struct Colour {
    int red;
    int green;
    int blue;
};

constexpr Colour hex(std::uint32_t value) {
    return {static_cast<int>(value >> 16), static_cast<int>(value >> 8 & 0xFF), static_cast<int>(value & 0xFF)};
}

// A terminal's sixteen colours by its own numbers (0 black, 1 red, ... 7
// white, 8 to 15 bright), as the terminal ships them.
struct Palette {
    const char* name;
    // Debian's own terminals, whose palettes must reach 4.5:1 at every depth.
    bool debians;
    std::array<Colour, 16> colours;
};

const Palette palettes[] = {
    // xterm's defaults: XTerm-col.ad, with blue2 and rgb:5c/5c/ff for 4 and
    // 12 as xterm's main.h sets them (DEF_COLOR4, DEF_COLOR12).
    {"xterm", true, {hex(0x000000), hex(0xcd0000), hex(0x00cd00), hex(0xcdcd00), hex(0x0000ee), hex(0xcd00cd),
                     hex(0x00cdcd), hex(0xe5e5e5), hex(0x7f7f7f), hex(0xff0000), hex(0x00ff00), hex(0xffff00),
                     hex(0x5c5cff), hex(0xff00ff), hex(0x00ffff), hex(0xffffff)}},
    // VTE's own, where the application sets none: 0xc000 for the eight,
    // 0x3fff more for the bright (GNOME/vte, src/vte.cc, set_colors).
    {"VTE", true, {hex(0x000000), hex(0xc00000), hex(0x00c000), hex(0xc0c000), hex(0x0000c0), hex(0xc000c0),
                   hex(0x00c0c0), hex(0xc0c0c0), hex(0x3f3f3f), hex(0xff3f3f), hex(0x3fff3f), hex(0xffff3f),
                   hex(0x3f3fff), hex(0xff3fff), hex(0x3fffff), hex(0xffffff)}},
    // GNOME Terminal's "GNOME" scheme, its default profile's palette since
    // 3.32 (rgb(23,20,33) to rgb(255,255,255)).
    {"GNOME Terminal", true, {hex(0x171421), hex(0xc01c28), hex(0x26a269), hex(0xa2734c), hex(0x12488b),
                              hex(0xa347ba), hex(0x2aa1b3), hex(0xd0cfcc), hex(0x5e5c64), hex(0xf66151),
                              hex(0x33d17a), hex(0xe9ad0c), hex(0x2a7bde), hex(0xc061cb), hex(0x33c7de),
                              hex(0xffffff)}},
    // The Linux console's VGA colours (linux, drivers/tty/vt/vt.c,
    // default_red, default_grn and default_blu).
    {"Linux console", true, {hex(0x000000), hex(0xaa0000), hex(0x00aa00), hex(0xaa5500), hex(0x0000aa),
                             hex(0xaa00aa), hex(0x00aaaa), hex(0xaaaaaa), hex(0x555555), hex(0xff5555),
                             hex(0x55ff55), hex(0xffff55), hex(0x5555ff), hex(0xff55ff), hex(0x55ffff),
                             hex(0xffffff)}},
    // Tango, GNOME Terminal's palette before the GNOME scheme
    // (org.gnome.Terminal.gschema.xml, "palette", #2E2E34343636 on).
    {"Tango", false, {hex(0x2e3436), hex(0xcc0000), hex(0x4e9a06), hex(0xc4a000), hex(0x3465a4), hex(0x75507b),
                      hex(0x06989a), hex(0xd3d7cf), hex(0x555753), hex(0xef2929), hex(0x8ae234), hex(0xfce94f),
                      hex(0x729fcf), hex(0xad7fa8), hex(0x34e2e2), hex(0xeeeeec)}},
    // Konsole's Breeze (KDE/konsole, data/color-schemes/Breeze.colorscheme,
    // Color0 to Color7 and their Intense).
    {"Konsole Breeze", false, {hex(0x31363b), hex(0xed1515), hex(0x11d116), hex(0xf67400), hex(0x1d99f3),
                               hex(0x9b59b6), hex(0x1abc9c), hex(0xeff0f1), hex(0x7f8c8d), hex(0xc0392b),
                               hex(0x1cdc9a), hex(0xfdbc4b), hex(0x3daee9), hex(0x8e44ad), hex(0x16a085),
                               hex(0xfcfcfc)}},
    // Windows Terminal's default scheme, Campbell.
    {"Windows Terminal", false, {hex(0x0c0c0c), hex(0xc50f1f), hex(0x13a10e), hex(0xc19c00), hex(0x0037da),
                                 hex(0x881798), hex(0x3a96dd), hex(0xcccccc), hex(0x767676), hex(0xe74856),
                                 hex(0x16c60c), hex(0xf9f1a5), hex(0x3b78ff), hex(0xb4009e), hex(0x61d6d6),
                                 hex(0xf2f2f2)}},
    // macOS Terminal's Basic profile, as the table of ANSI colours of the
    // common terminals (Wikipedia, "ANSI escape code") gives it.
    {"macOS Terminal", false, {hex(0x000000), hex(0x990000), hex(0x00a600), hex(0x999900), hex(0x0000b2),
                               hex(0xb200b2), hex(0x00a6b2), hex(0xbfbfbf), hex(0x666666), hex(0xe50000),
                               hex(0x00d900), hex(0xe5e500), hex(0x0000ff), hex(0xe500e5), hex(0x00e5e5),
                               hex(0xe5e5e5)}},
    // The VS Code terminal in its default dark theme (microsoft/vscode,
    // terminalColorRegistry.ts, ansiColorMap, dark).
    {"VS Code", false, {hex(0x000000), hex(0xcd3131), hex(0x0dbc79), hex(0xe5e510), hex(0x2472c8), hex(0xbc3fbc),
                        hex(0x11a8cd), hex(0xe5e5e5), hex(0x666666), hex(0xf14c4c), hex(0x23d18b), hex(0xf5f543),
                        hex(0x3b8eea), hex(0xd670d6), hex(0x29b8db), hex(0xe5e5e5)}},
    // PuTTY's defaults, 187 for the eight and 85 and 255 for the bright.
    {"PuTTY", false, {hex(0x000000), hex(0xbb0000), hex(0x00bb00), hex(0xbbbb00), hex(0x0000bb), hex(0xbb00bb),
                      hex(0x00bbbb), hex(0xbbbbbb), hex(0x555555), hex(0xff5555), hex(0x55ff55), hex(0xffff55),
                      hex(0x5555ff), hex(0xff55ff), hex(0x55ffff), hex(0xffffff)}},
};

// How light a colour looks (WCAG 2), 0 for black to 1 for white.
double luminance(Colour colour) {
    const auto linear = [](int channel) {
        const double value = channel / 255.0;
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) + 0.0722 * linear(colour.blue);
}

// The contrast ratio of two colours (WCAG 2), from 1 to 21.
double contrast(Colour a, Colour b) {
    const double lighter = std::max(luminance(a), luminance(b));
    const double darker = std::min(luminance(a), luminance(b));
    return (lighter + 0.05) / (darker + 0.05);
}

// A colour as a terminal is sent it: one of its sixteen, one of its 256,
// or red, green and blue.
struct SentColour {
    enum Kind { Default, Sixteen, TwoHundredFiftySix, Direct } kind = Default;
    int number = 0;
    Colour direct{};
};

// What the graphic renditions sent leave set, read as a terminal reads
// them.
struct Rendition {
    SentColour foreground;
    SentColour background;
    bool bold = false;
    bool reverse = false;
};

void takeRendition(Rendition& pen, const std::vector<int>& parameters) {
    for (std::size_t at = 0; at < parameters.size(); ++at) {
        const int p = parameters[at];
        const auto extended = [&]() {
            if (parameters.at(at + 1) == 5) {
                at += 2;
                return SentColour{SentColour::TwoHundredFiftySix, parameters.at(at), {}};
            }
            at += 4;
            return SentColour{SentColour::Direct, 0, {parameters.at(at - 2), parameters.at(at - 1), parameters.at(at)}};
        };
        if (p == 0) pen = {};
        else if (p == 1) pen.bold = true;
        else if (p == 22) pen.bold = false;
        else if (p == 7) pen.reverse = true;
        else if (p == 27) pen.reverse = false;
        else if (p >= 30 && p <= 37) pen.foreground = {SentColour::Sixteen, p - 30, {}};
        else if (p >= 90 && p <= 97) pen.foreground = {SentColour::Sixteen, p - 90 + 8, {}};
        else if (p >= 40 && p <= 47) pen.background = {SentColour::Sixteen, p - 40, {}};
        else if (p >= 100 && p <= 107) pen.background = {SentColour::Sixteen, p - 100 + 8, {}};
        else if (p == 38) pen.foreground = extended();
        else if (p == 48) pen.background = extended();
        else if (p == 39) pen.foreground = {};
        else if (p == 49) pen.background = {};
        else ADD_FAILURE() << "rendition " << p;
    }
}

// The rendition in force at the end of the bytes.
Rendition renditionAfter(std::string_view bytes) {
    Rendition pen;
    for (std::size_t at = bytes.find("\x1b["); at != std::string_view::npos; at = bytes.find("\x1b[", at + 2)) {
        std::size_t end = at + 2;
        while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
        if (end >= bytes.size() || bytes[end] != 'm') continue;
        std::vector<int> parameters;
        std::string text(bytes.substr(at + 2, end - at - 2));
        std::istringstream in(text);
        for (std::string one; std::getline(in, one, ';');) parameters.push_back(one.empty() ? 0 : std::stoi(one));
        if (parameters.empty()) parameters.push_back(0);
        takeRendition(pen, parameters);
    }
    return pen;
}

// Entries 16 to 255 as xterm's 256colres.pl makes them, which no theme
// repaints: a cube of the levels 0, 95, 135, 175, 215 and 255, then greys
// from 8 by 10.
Colour xtermIndexed(int number, const Palette& palette) {
    if (number < 16) return palette.colours[static_cast<std::size_t>(number)];
    if (number >= 232) {
        const int grey = 8 + 10 * (number - 232);
        return {grey, grey, grey};
    }
    constexpr int levels[] = {0, 95, 135, 175, 215, 255};
    const int cube = number - 16;
    return {levels[cube / 36], levels[cube / 6 % 6], levels[cube % 6]};
}

Colour shown(const SentColour& sent, const Palette& palette, bool brightened) {
    switch (sent.kind) {
    case SentColour::Sixteen:
        return palette.colours[static_cast<std::size_t>(sent.number + (brightened && sent.number < 8 ? 8 : 0))];
    case SentColour::TwoHundredFiftySix:
        return xtermIndexed(sent.number, palette);
    case SentColour::Direct:
        return sent.direct;
    case SentColour::Default:
        break;
    }
    ADD_FAILURE() << "a cell left in the terminal's own colour";
    return {};
}

// One text's colours as a palette shows them.
struct ShownText {
    Colour text;
    Colour background;
};

// What a palette shows for a rendition: with eight colours, bold drawn
// bright and bold drawn as it is, both.
std::vector<ShownText> readings(const Rendition& pen, const Palette& palette, ColourDepth depth) {
    std::vector<bool> brightenings{false};
    if (pen.bold && depth == ColourDepth::Eight) brightenings.push_back(true);
    std::vector<ShownText> shownTexts;
    for (bool brightened : brightenings) {
        ShownText each{shown(pen.foreground, palette, brightened), shown(pen.background, palette, false)};
        if (pen.reverse) std::swap(each.text, each.background);
        shownTexts.push_back(each);
    }
    return shownTexts;
}

// The pairs of colours the screens write in, in both display modes: the
// normal, field, status and hot-key colours, as the screens' own code sets
// them.
std::vector<Colours> pairsTheScreensUse() {
    testkit::TestConsole console;
    TextScreen screen(console);
    std::vector<Colours> pairs;
    const auto note = [&](void (TextScreen::*use)()) {
        (screen.*use)();
        screen.moveTo(1, 1);
        screen.write("X");
        const Cell& cell = screen.grid().at(1, 1);
        const Colours pair{cell.foreground, cell.background};
        if (std::find(pairs.begin(), pairs.end(), pair) == pairs.end()) pairs.push_back(pair);
    };
    for (MenuChoice mode : {MenuChoice::Colour, MenuChoice::Monochrome}) {
        screen.setDisplay(displayStateFor(mode));
        for (auto use : {&TextScreen::useNormalColours, &TextScreen::useFieldColours, &TextScreen::useStatusColours,
                         &TextScreen::useHotKeyColours}) {
            note(use);
        }
    }
    return pairs;
}

constexpr ColourDepth depths[] = {ColourDepth::Eight, ColourDepth::Sixteen, ColourDepth::Indexed256,
                                  ColourDepth::Direct};

const char* nameOf(ColourDepth depth) {
    switch (depth) {
    case ColourDepth::Eight: return "8 colours";
    case ColourDepth::Sixteen: return "16 colours";
    case ColourDepth::Indexed256: return "256 colours";
    case ColourDepth::Direct: return "direct colour";
    case ColourDepth::None: break;
    }
    return "no colours";
}

// A screen full of text in one pair, sent afresh at a depth.
std::string sentFor(Colours pair, ColourDepth depth, bool cursorShown = false) {
    ScreenGrid frame;
    for (auto& row : frame.cells) row.fill(Cell{'X', pair.foreground, pair.background});
    frame.cursor.shown = cursorShown;
    TerminalState terminal;
    terminal.capabilities.colours = depth;
    terminal.capabilities.darkCursor = "<dark>";
    terminal.capabilities.lightCursor = "<light>";
    terminal.capabilities.ownCursorColour = "<own>";
    return renderFrame(frame, terminal);
}

TEST(ColourContrast, EveryTextReadsInEveryCommonPaletteAtEveryDepth) {
    const std::vector<Colours> pairs = pairsTheScreensUse();
    ASSERT_EQ(pairs.size(), 5u) << "normal, field, status and hot-key colours, normal and status twice";
    std::ostringstream worst;
    for (ColourDepth depth : depths) {
        const bool fewColours = depth == ColourDepth::Eight || depth == ColourDepth::Sixteen;
        for (const Palette& palette : palettes) {
            const double least = !fewColours || palette.debians ? 4.5 : 3.0;
            double lowest = 21;
            Colours lowestPair{};
            for (Colours pair : pairs) {
                for (const ShownText& text : readings(renditionAfter(sentFor(pair, depth)), palette, depth)) {
                    const double ratio = contrast(text.text, text.background);
                    EXPECT_GE(ratio, least) << int(pair.foreground) << " on " << int(pair.background) << " at "
                                            << nameOf(depth) << " in " << palette.name;
                    if (ratio < lowest) {
                        lowest = ratio;
                        lowestPair = pair;
                    }
                }
            }
            worst << std::setw(14) << nameOf(depth) << std::setw(18) << palette.name << "  " << std::fixed
                  << std::setprecision(2) << lowest << ":1 (" << int(lowestPair.foreground) << " on "
                  << int(lowestPair.background) << ")\n";
        }
    }
    std::cout << "The least contrast of each depth and palette:\n" << worst.str();
}

// A dark cursor on a light cell, a light one on a dark cell: black or
// white, at least 3:1 from the cell's background in every palette.
TEST(ColourContrast, TheCursorStandsOutFromTheCellItIsOn) {
    for (ColourDepth depth : depths) {
        for (Colours pair : pairsTheScreensUse()) {
            const std::string bytes = sentFor(pair, depth, true);
            const bool dark = bytes.find("<dark>") != std::string::npos;
            ASSERT_NE(dark, bytes.find("<light>") != std::string::npos) << "one cursor colour, once";
            const Colour cursor = dark ? Colour{0, 0, 0} : Colour{255, 255, 255};
            for (const Palette& palette : palettes) {
                const Rendition pen = renditionAfter(bytes);
                const Colour background = readings(pen, palette, depth).front().background;
                EXPECT_GE(contrast(cursor, background), 3.0)
                    << (dark ? "dark" : "light") << " cursor on " << int(pair.foreground) << " on "
                    << int(pair.background) << " at " << nameOf(depth) << " in " << palette.name;
            }
        }
    }
}

// The eight and sixteen colours' own yellow and blue are never sent behind
// text: each palette shows them from dark to light.
TEST(ColourContrast, FewColoursSendNeitherTheTerminalsYellowNorItsBlueBehindText) {
    for (ColourDepth depth : {ColourDepth::Eight, ColourDepth::Sixteen}) {
        for (Colours pair : pairsTheScreensUse()) {
            const Rendition pen = renditionAfter(sentFor(pair, depth));
            const SentColour& behind = pen.reverse ? pen.foreground : pen.background;
            EXPECT_NE(behind.number % 8, 3) << int(pair.foreground) << " on " << int(pair.background);
            EXPECT_NE(behind.number % 8, 4) << int(pair.foreground) << " on " << int(pair.background);
        }
    }
}

}  // namespace
}  // namespace trellis
