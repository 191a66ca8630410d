#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "input_screens.h"
#include "program_in_terminal.h"
#include "program_screens.h"
#include "reports/reports.h"

namespace trellis::e2e {
namespace {

// The cells of one field on a row, first to last column.
struct Field {
    int row;
    int first;
    int last;
};

// The opening balance sheet's amounts, each as wide as its pattern.
const std::vector<Field> openingBalanceFields = [] {
    std::vector<Field> fields;
    for (const OpeningField& field : openingFields) {
        fields.push_back({field.row, field.column, field.column + static_cast<int>(field.pattern.size()) - 1});
    }
    return fields;
}();

// The colours of a colour-mode screen by the text palette's numbers: the
// normal ones, the fields' and the status line's.
struct ColourModeLook {
    CellColours normal;
    CellColours field;
    CellColours status;
};

// As its grid holds it, and as 256 and direct colour show it: bright white
// on blue, the fields black on light grey, the status line bright white on
// brown.
constexpr ColourModeLook asTheGridHoldsIt{{15, 1}, {0, 7}, {15, 6}};
// As eight and sixteen colours show it, whose yellow and blue no text reads
// on in every palette: light grey on black, the status line black on cyan.
constexpr ColourModeLook withFewColours{{7, 0}, {0, 7}, {0, 3}};

// The colours one cell of a colour-mode screen shows. A blank shows only
// its background.
CellColours colourModeCell(int row, int column, const std::vector<Field>& fields, const ColourModeLook& look) {
    if (row == 24) return look.status;
    for (const Field& field : fields) {
        if (field.row == row && column >= field.first && column <= field.last) return look.field;
    }
    return look.normal;
}

using ShownColours = std::function<CellColours(int row, int column)>;

// The first cell whose colours are not those of the grid, as a text for a
// failure; nothing when every cell has them.
std::string firstCellOtherwise(const ProgramInTerminal& program, const std::vector<Field>& fields,
                               const ShownColours& shown, const ColourModeLook& look = asTheGridHoldsIt) {
    for (int row = 1; row <= program.size().rows; ++row) {
        for (int column = 1; column <= program.size().columns; ++column) {
            const CellColours expected = colourModeCell(row, column, fields, look);
            const CellColours actual = shown(row, column);
            const bool blank = program.rowText(row)[static_cast<std::size_t>(column - 1)] == ' ';
            if (actual.background == expected.background && (blank || actual.foreground == expected.foreground)) {
                continue;
            }
            std::ostringstream text;
            text << "row " << row << ", column " << column << ": " << actual.foreground << " on "
                 << actual.background << " where the grid holds " << expected.foreground << " on "
                 << expected.background << "\n"
                 << program.dump();
            return text.str();
        }
    }
    return {};
}

// The reports, each with the key that leads on and a row that shows it.
struct ReportStep {
    int row;
    std::string text;
    std::string keyAfter;
};
const std::vector<ReportStep> reports = [] {
    std::vector<ReportStep> steps;
    for (const ReportScreen& report : reportScreens) {
        const bool anyKey = report.leftBy == ReportLeftBy::AnyKey;
        steps.push_back({2, padded(report.title), std::string(anyKey ? keys::Enter : keys::End)});
    }
    return steps;
}();
const std::string reportStatusLine = padded(padded("", 57) + "Press any key.");
const std::string balanceSheetStatusLine = padded(padded("", 37) + "<End> = Recycle      <F10> = Continue");

// GNU screen in its default configuration between the program and the
// user's terminal, TERM=screen inside it and COLORTERM=truecolor passed on
// from the terminal outside: screen's description has eight colours and no
// back colour erase, so the program paints every cell in its colours as
// eight colours show them, and what screen passes on to the terminal must
// show each so.
class UnderGnuScreen : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "trellis-screen-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        home = pattern;
        // Screen keeps its sockets in a directory only its user may enter.
        const std::filesystem::path sockets = home / "sockets";
        ASSERT_EQ(mkdir(sockets.c_str(), 0700), 0);
        // A session whose terminal goes away ends rather than waiting
        // detached, so that screen's server and the program in it go with
        // the test however it ends, killed included.
        std::ofstream(configuration()) << "autodetach off\n";
        StartOptions options;
        // The shell sets TERM itself: screen would name its windows after
        // the terminal outside, screen.xterm-256color, whose 256 colours
        // would leave the eight untried.
        options.invocation.arguments = {"-c", configuration().string(), "/bin/sh", "-c",
                                        "TERM=screen; COLORTERM=truecolor; export COLORTERM; \"$0\"; echo $? > \"$1\"",
                                        TRELLISWORTH_PROGRAM,
                                        statusFile().string()};
        options.invocation.environment = {"HOME=" + home.string(), "SCREENDIR=" + sockets.string()};
        program = std::make_unique<ProgramInTerminal>("/usr/bin/screen", options);
    }

    void TearDown() override {
        program.reset();
        std::filesystem::remove_all(home);
    }

    std::filesystem::path statusFile() const { return home / "status"; }
    std::filesystem::path configuration() const { return home / "screenrc"; }

    // The program's own exit status, as the shell inside screen noted it.
    std::optional<int> programStatus() const {
        std::ifstream file(statusFile());
        int status = -1;
        if (!(file >> status)) return std::nullopt;
        return status;
    }

    // Waits until every cell has the grid's colours; what differs, if they
    // never do.
    std::string colouredAsTheGrid(const std::vector<Field>& fields) {
        const auto shown = [this](int row, int column) { return program->colours(row, column); };
        program->waitUntil([&] { return firstCellOtherwise(*program, fields, shown, withFewColours).empty(); });
        return firstCellOtherwise(*program, fields, shown, withFewColours);
    }

    std::filesystem::path home;
    std::unique_ptr<ProgramInTerminal> program;
};

TEST_F(UnderGnuScreen, EveryCellOfTheInputAndReportScreensHasTheGridsColours) {
    ASSERT_TRUE(entersTheInputScreens(*program, "c"));
    EXPECT_EQ(colouredAsTheGrid(openingBalanceFields), "");

    program->send(support::workedExampleBytes(""));
    for (const ReportStep& report : reports) {
        ASSERT_TRUE(program->waitForRow(report.row, report.text)) << program->dump();
        const std::string& status = &report == &reports.back() ? balanceSheetStatusLine : reportStatusLine;
        ASSERT_TRUE(program->waitForRow(24, status)) << program->dump();
        EXPECT_EQ(colouredAsTheGrid({}), "") << report.text;
        program->send(report.keyAfter);
    }

    ASSERT_TRUE(program->waitUntil([this] { return showsMainMenu(*program); })) << program->dump();
    program->send("e");
    const std::optional<Ending> ending = program->waitForExit();
    ASSERT_TRUE(ending) << program->dump();
    EXPECT_EQ(ending->status, 0) << "screen's own";
    EXPECT_EQ(programStatus(), 0);
}

// The colours as the terminal is sent them, by its own numbers: a
// direct colour by its value.
struct Palette {
    const char* name;
    std::optional<std::string> colourTerm;
    int black;
    int blue;
    int brown;
    int lightGrey;
    int brightWhite;

    friend void PrintTo(const Palette& palette, std::ostream* out) { *out << palette.name; }
};

class TruePalette : public testing::TestWithParam<Palette> {};

// On xterm-256color the text palette's colours arrive as themselves: the
// exact values with direct colour, the nearest cube and grey entries
// otherwise, never the sixteen a theme repaints.
TEST_P(TruePalette, TheCellsCarryThePalettesValues) {
    const Palette& palette = GetParam();
    ProgramInTerminal program(TRELLISWORTH_PROGRAM, {.type = {"xterm-256color", palette.colourTerm}});
    ASSERT_TRUE(entersTheInputScreens(program, "c"));

    // Each value stands for one palette colour and no other.
    const auto paletteNumber = [&](int sent) {
        if (sent == palette.black) return 0;
        if (sent == palette.blue) return 1;
        if (sent == palette.brown) return 6;
        if (sent == palette.lightGrey) return 7;
        if (sent == palette.brightWhite) return 15;
        return -1;
    };
    const auto sent = [&](int row, int column) {
        const pty::EmulatedCell cell = program.cell(row, column);
        EXPECT_FALSE(cell.reverse || cell.bold) << row << ", " << column;
        return CellColours{paletteNumber(cell.foreground), paletteNumber(cell.background)};
    };
    EXPECT_EQ(firstCellOtherwise(program, openingBalanceFields, sent), "");
    EXPECT_TRUE(leavesByTheMainMenu(program));
}

INSTANTIATE_TEST_SUITE_P(
    Depths, TruePalette,
    testing::Values(Palette{"DirectColour", "truecolor", pty::directColour(0x00, 0x00, 0x00),
                            pty::directColour(0x00, 0x00, 0xAA), pty::directColour(0xAA, 0x55, 0x00),
                            pty::directColour(0xAA, 0xAA, 0xAA), pty::directColour(0xFF, 0xFF, 0xFF)},
                    Palette{"TwoHundredFiftySixColours", std::nullopt, 16, 19, 130, 248, 231}),
    [](const auto& info) { return std::string(info.param.name); });

// The parameters of every graphic rendition the program sent, one by one.
std::vector<int> renditionParameters(std::string_view bytes) {
    std::vector<int> parameters;
    for (std::size_t at = bytes.find("\x1b["); at != std::string_view::npos; at = bytes.find("\x1b[", at + 2)) {
        std::size_t end = at + 2;
        while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
        if (end >= bytes.size() || bytes[end] != 'm') continue;
        std::string_view text = bytes.substr(at + 2, end - at - 2);
        while (!text.empty()) {
            const std::size_t semicolon = text.find(';');
            const std::string_view one = text.substr(0, semicolon);
            parameters.push_back(one.empty() ? 0 : std::stoi(std::string(one)));
            text = semicolon == std::string_view::npos ? std::string_view() : text.substr(semicolon + 1);
        }
    }
    return parameters;
}

bool choosesAColour(int parameter) {
    return (parameter >= 30 && parameter <= 49) || (parameter >= 90 && parameter <= 107);
}

// Started from a terminal emulator that exports COLORTERM=truecolor, as
// GNOME Terminal and Konsole do, inside a terminal whose entry has eight
// colours: the claim is the emulator's, not this terminal's, and the
// program keeps to the eight.
class EightColourEntry : public testing::TestWithParam<std::string> {};

TEST_P(EightColourEntry, KeepsToItsColoursWhateverCOLORTERMClaims) {
    ProgramInTerminal program(TRELLISWORTH_PROGRAM, {.type = {GetParam(), "truecolor"}});
    ASSERT_TRUE(entersTheInputScreens(program, "c"));
    for (int parameter : renditionParameters(program.written())) {
        EXPECT_FALSE(parameter == 38 || parameter == 48 || parameter >= 90) << "a colour beyond the eight";
    }
    const auto shown = [&](int row, int column) { return program.colours(row, column); };
    EXPECT_EQ(firstCellOtherwise(program, openingBalanceFields, shown, withFewColours), "");
    EXPECT_TRUE(leavesByTheMainMenu(program));
}

INSTANTIATE_TEST_SUITE_P(Types, EightColourEntry, testing::Values("screen", "linux"),
                         [](const auto& info) { return info.param; });

// A terminal without colours (a VT220): not one colour code, and colour
// mode's fields and status line in reverse video, as monochrome shows them,
// the rest plain; the menu letters bold.
TEST(TerminalWithoutColours, ShowsColourModeInReverseVideoWithoutAColourCode) {
    ProgramInTerminal program(TRELLISWORTH_PROGRAM, {.type = {"vt220", std::nullopt}});
    ASSERT_TRUE(program.waitUntil([&] { return showsMainMenu(program); })) << program.dump();
    EXPECT_TRUE(program.cell(8, 46).bold) << "the C of colour mode";
    EXPECT_FALSE(program.cell(8, 45).bold);
    ASSERT_TRUE(entersTheInputScreens(program, "c"));

    for (int parameter : renditionParameters(program.written())) EXPECT_FALSE(choosesAColour(parameter)) << parameter;
    for (int row = 1; row <= 24; ++row) {
        for (int column = 1; column <= 80; ++column) {
            const pty::EmulatedCell cell = program.cell(row, column);
            const bool bar = colourModeCell(row, column, openingBalanceFields, asTheGridHoldsIt).background != 1;
            ASSERT_EQ(cell.reverse, bar) << row << ", " << column << "\n" << program.dump();
            ASSERT_EQ(cell.foreground, pty::EmulatedCell::defaultColour) << row << ", " << column;
            ASSERT_EQ(cell.background, pty::EmulatedCell::defaultColour) << row << ", " << column;
        }
    }
    EXPECT_TRUE(leavesByTheMainMenu(program));
    EXPECT_TRUE(program.penIsPlain());
}

}  // namespace
}  // namespace trellis::e2e
