#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "flow/program.h"
#include "reports/reports.h"
#include "support/model_ranges.h"
#include "support/test_console.h"

namespace trellis {
namespace {

using testkit::ModelRange;
using testkit::modelRanges;
using testkit::ProgramEnded;
using testkit::ScriptEnded;
using testkit::TestConsole;
using testkit::untilScriptEnds;

constexpr KeyCode typed(char character) { return KeyCode::ordinary(static_cast<std::uint8_t>(character)); }

struct WeightedKey {
    KeyCode key;
    int weight;
    const char* name;
};

// Mostly the program's own keys, weighted so that a run gets through both
// input screens to the reports and back many times, with now and then a key
// that no screen expects. E and Ctrl+C are left out: they end the run.
constexpr auto soakKeys = std::to_array<WeightedKey>({
    {typed('0'), 4, "0"}, {typed('1'), 4, "1"}, {typed('2'), 4, "2"}, {typed('3'), 4, "3"},
    {typed('4'), 4, "4"}, {typed('5'), 4, "5"}, {typed('6'), 4, "6"}, {typed('7'), 4, "7"},
    {typed('8'), 4, "8"}, {typed('9'), 4, "9"},
    {key::Minus, 3, "-"}, {key::Point, 3, "."}, {key::Space, 3, "Space"}, {key::Del, 3, "Del"},
    {key::Enter, 14, "Enter"},
    {key::Up, 2, "Up"}, {key::Down, 2, "Down"}, {key::Left, 2, "Left"}, {key::Right, 2, "Right"},
    {key::PgDn, 2, "PgDn"}, {key::F10, 5, "F10"}, {key::End, 2, "End"},
    {typed('y'), 4, "y"}, {typed('Y'), 1, "Y"}, {typed('n'), 2, "n"}, {typed('N'), 1, "N"},
    {typed('C'), 1, "C"}, {typed('c'), 1, "c"}, {typed('M'), 1, "M"}, {typed('m'), 1, "m"},
    {typed('a'), 1, "a"}, {typed('x'), 1, "x"}, {typed('Z'), 1, "Z"}, {typed('/'), 1, "/"},
    {typed('~'), 1, "~"}, {key::Tab, 1, "Tab"}, {key::CtrlH, 1, "Ctrl+H"}, {key::Escape, 1, "Esc"},
    {key::Backspace, 1, "Backspace"}, {key::Bell, 1, "char 7"}, {KeyCode::ordinary(1), 1, "char 1"},
    {KeyCode::ordinary(200), 1, "char 200"}, {KeyCode::ordinary(255), 1, "char 255"},
    {key::Home, 1, "Home"}, {key::PgUp, 1, "PgUp"}, {key::Insert, 1, "Ins"}, {key::F1, 1, "F1"},
    {key::F11, 1, "F11"}, {key::Unlisted, 1, "unlisted"},
});

constexpr int totalWeight = [] {
    int total = 0;
    for (const WeightedKey& weighted : soakKeys) total += weighted.weight;
    return total;
}();

// The engine's sequence is fixed by the standard, unlike the library's
// distributions, so a seed names the same keys with every compiler.
class RandomKeys {
public:
    explicit RandomKeys(std::uint32_t seed) : engine_(seed) {}

    const WeightedKey& next() {
        int draw = static_cast<int>(engine_() % totalWeight);
        std::size_t index = 0;
        while (draw >= soakKeys[index].weight) draw -= soakKeys[index++].weight;
        return soakKeys[index];
    }

private:
    std::mt19937 engine_;
};

// Hands out the random keys one at a time. Before each one it runs the
// test's checks, so they see what every key left behind: the frame shown
// while the program waits for the next key, and the model at that moment.
class SoakConsole : public TestConsole {
public:
    SoakConsole(std::uint32_t seed, int keyCount) : keys_(seed), keysLeft_(keyCount) {}

    std::optional<KeyCode> readKey(KeyWait wait) override {
        beforeEachKey();
        if (keysLeft_ == 0) {
            if (wait == KeyWait::Block) throw ScriptEnded{};
            return std::nullopt;
        }
        --keysLeft_;
        ++keysHandedOut;
        const WeightedKey& key = keys_.next();
        recentKeys.push_back(key.name);
        if (recentKeys.size() > 40) recentKeys.pop_front();
        return key.key;
    }

    std::function<void()> beforeEachKey;
    int keysHandedOut = 0;
    std::deque<const char*> recentKeys;

private:
    RandomKeys keys_;
    int keysLeft_;
};

// The screens by name: the menu and the input screens, then the reports by
// their own names.
using ScreenKind = std::string_view;
constexpr ScreenKind mainMenu = "main menu";
constexpr ScreenKind openingBalance = "opening balance sheet";
constexpr ScreenKind assumptions = "operating assumptions";
constexpr ScreenKind otherScreen = "unknown screen";

bool rowStartsWith(const ScreenGrid& frame, int row, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (frame.at(row, static_cast<int>(i) + 1).character != text[i]) return false;
    }
    return true;
}

// Whether the field's label stands where its screen draws it, ending just
// left of the value.
bool labelShown(const ScreenGrid& frame, const AssumptionInput& field) {
    const int first = field.column - static_cast<int>(field.label.size());
    for (std::size_t i = 0; i < field.label.size(); ++i) {
        if (frame.at(field.row, first + static_cast<int>(i)).character != field.label[i]) return false;
    }
    return true;
}

// Told apart by their titles, the assumptions screen, which has none, by
// its first label. The display-limit line of the balance sheet
// leaves the screen before it in place, so that frame counts as that screen.
ScreenKind kindOf(const ScreenGrid& frame) {
    if (rowStartsWith(frame, 2, " TRELLISWORTHLEDGER")) return mainMenu;
    if (rowStartsWith(frame, 2, " Beginning Balance Sheet")) return openingBalance;
    if (labelShown(frame, assumptionFields.front())) return assumptions;
    for (const ReportScreen& report : reportScreens) {
        if (rowStartsWith(frame, 2, report.title)) return report.name;
    }
    return otherScreen;
}

// A value an input screen shows from the model: where, and through which pattern.
struct ShownValue {
    ModelRange input;
    int row;
    int column;
    std::string_view pattern;
    bool inFieldColours = true;
};

template <typename Name, typename Record, std::size_t Count>
void addFields(std::vector<ShownValue>& values, const std::array<InputField<Name, Record>, Count>& fields) {
    for (const InputField<Name, Record>& field : fields) {
        ModelRange input{.name = field.name};
        if constexpr (std::is_same_v<Record, OpeningBalance>) {
            input.amount = field.value;
        } else {
            input.assumption = field.value;
        }
        values.push_back({input, field.row, field.column, field.pattern});
    }
}

const std::vector<ShownValue> openingValues = [] {
    std::vector<ShownValue> values;
    addFields(values, openingFields);
    return values;
}();

// The total assets are shown for reference, in the normal colours.
const std::vector<ShownValue> assumptionValues = [] {
    std::vector<ShownValue> values{
        {{.name = "total assets", .amount = &OpeningBalance::totalAssets}, 2, 71, "#,###,###", false}};
    addFields(values, assumptionFields);
    return values;
}();

std::string cellsText(const ScreenGrid& frame, int row, int column, std::size_t width) {
    std::string text;
    for (std::size_t i = 0; i < width; ++i) text += frame.at(row, column + static_cast<int>(i)).character;
    return text;
}

std::string picture(const ScreenGrid& frame) {
    std::string text;
    for (int row = 1; row <= screenRows; ++row) {
        text += (row < 10 ? " " : "") + std::to_string(row) + " |" + cellsText(frame, row, 1, screenColumns) + "|\n";
    }
    const Cursor& cursor = frame.cursor;
    text += "cursor at row " + std::to_string(cursor.row) + ", column " + std::to_string(cursor.column) + "\n";
    return text;
}

constexpr std::string_view inputOkQuestion = "     Input OK?";
constexpr std::string_view salesLimitMessage = "       Sales  >  1,000,000";
constexpr std::string_view displayLimitLine = "  Results > Display Limit";

struct SoakStopped {};

// 100,000 random keys through the whole program loop; after every key the
// frame and the model must be sound, and the first fault stops the run with
// the keys that led to it.
class ProgramSoakTest : public testing::Test {
protected:
    static constexpr std::uint32_t seed = 20240601;
    static constexpr int keyCount = 100'000;

    ProgramSoakTest() {
        console.beforeEachKey = [this] { checkAfterKey(); };
        startUp(screen);
    }

    void checkAfterKey() {
        const ScreenGrid& frame = *console.lastFrame;
        checkRow25(frame);
        checkCursor(frame);
        checkModelRanges();
        checkFreshScreen(frame);
        if (!faults.empty()) throw SoakStopped{};
    }

    // Every screen clears in the normal colours and none writes row 25.
    void checkRow25(const ScreenGrid& frame) {
        for (int column = 1; column <= screenColumns; ++column) {
            const Cell& cell = frame.at(screenRows, column);
            if (cell != Cell{' ', screen.display().normalForeground, screen.display().normalBackground}) {
                fault("row 25 was written at column " + std::to_string(column));
                return;
            }
        }
    }

    // Every character lands where the cursor stands, so a cursor kept in the
    // grid keeps every write in it.
    void checkCursor(const ScreenGrid& frame) {
        const Cursor& cursor = frame.cursor;
        if (cursor.row < 1 || cursor.row > screenRows || cursor.column < 1 || cursor.column > screenColumns) {
            fault("the cursor left the screen");
        }
    }

    void checkModelRanges() {
        for (const ModelRange& range : modelRanges) {
            const float value = range.read(model);
            if (!range.holds(value)) fault(std::string(range.name) + " holds " + std::to_string(value));
        }
    }

    // An input screen is drawn afresh when it is reached from another screen,
    // and the opening balance sheet again after "n" to "Input OK?".
    void checkFreshScreen(const ScreenGrid& frame) {
        const ScreenKind kind = kindOf(frame);
        const bool afterInputOk = previousStatusRow.starts_with(inputOkQuestion) && !rowStartsWith(frame, 24, inputOkQuestion);
        if (kind != previousKind) ++screensReached[kind];
        if (kind == openingBalance && (kind != previousKind || afterInputOk)) {
            checkShownValues(frame, openingValues);
        }
        if (kind == assumptions && kind != previousKind) checkShownValues(frame, assumptionValues);
        if (statusRowBecomes(frame, salesLimitMessage)) ++salesLimitMessages;
        if (statusRowBecomes(frame, displayLimitLine)) ++displayLimitLines;
        previousKind = kind;
        previousStatusRow = cellsText(frame, 24, 1, screenColumns);
    }

    bool statusRowBecomes(const ScreenGrid& frame, std::string_view start) const {
        return rowStartsWith(frame, 24, start) && !previousStatusRow.starts_with(start);
    }

    void checkShownValues(const ScreenGrid& frame, const std::vector<ShownValue>& values) {
        for (const ShownValue& value : values) {
            const std::string expected = formatPattern(value.pattern, {value.input.read(model)});
            const std::string shown = cellsText(frame, value.row, value.column, expected.size());
            if (shown != expected) {
                fault(std::string(value.input.name) + " shows \"" + shown + "\", not \"" + expected + "\"");
            }
            if (value.inFieldColours && !inFieldColours(frame, value.row, value.column, expected.size())) {
                fault(std::string(value.input.name) + " is not in the field colours");
            }
        }
    }

    static bool inFieldColours(const ScreenGrid& frame, int row, int column, std::size_t width) {
        for (std::size_t i = 0; i < width; ++i) {
            const Cell& cell = frame.at(row, column + static_cast<int>(i));
            if (cell.foreground != colour::Black || cell.background != colour::LightGrey) return false;
        }
        return true;
    }

    void fault(std::string description) { faults.push_back(std::move(description)); }

    std::string report() const {
        std::string text = "seed " + std::to_string(seed) + ", after key " + std::to_string(console.keysHandedOut) +
                           " on the " + std::string(previousKind) + ":\n";
        for (const std::string& description : faults) text += "  " + description + "\n";
        text += "the last keys:";
        for (const char* name : console.recentKeys) text += std::string(" [") + name + "]";
        return text + "\n" + picture(*console.lastFrame);
    }

    SoakConsole console{seed, keyCount};
    TextScreen screen{console};
    ProjectionModel model;

    ScreenKind previousKind = otherScreen;
    std::string previousStatusRow;
    std::vector<std::string> faults;
    std::map<ScreenKind, int> screensReached;
    int salesLimitMessages = 0;
    int displayLimitLines = 0;
};

// Each input of the model in turn, as found by its place in the record, set
// to a value no field can hold: some range must catch it, so no input is
// left out of the soak's and the fuzzer's checks.
template <typename Record>
Record withSlotSet(std::size_t slot, float value) {
    Record record;
    std::memcpy(reinterpret_cast<unsigned char*>(&record) + slot * sizeof(float), &value, sizeof value);
    return record;
}

bool anyRangeRefuses(const ProjectionModel& model) {
    for (const ModelRange& range : modelRanges) {
        if (!range.holds(range.read(model))) return true;
    }
    return false;
}

TEST(ModelRanges, ReachEveryInputOfTheModel) {
    constexpr float noFieldHolds = 0.25f;
    constexpr std::size_t totalAssetsSlot = offsetof(OpeningBalance, totalAssets) / sizeof(float);
    constexpr std::size_t capitalSlot = offsetof(OpeningBalance, capital) / sizeof(float);
    for (std::size_t slot = 0; slot < sizeof(OpeningBalance) / sizeof(float); ++slot) {
        if (slot == totalAssetsSlot || slot == capitalSlot) continue;  // derived, not typed
        ProjectionModel model;
        model.opening = withSlotSet<OpeningBalance>(slot, noFieldHolds);
        EXPECT_TRUE(anyRangeRefuses(model)) << "opening balance input " << slot;
    }
    for (std::size_t slot = 0; slot < sizeof(Assumptions) / sizeof(float); ++slot) {
        ProjectionModel model;
        model.assumptions = withSlotSet<Assumptions>(slot, noFieldHolds);
        EXPECT_TRUE(anyRangeRefuses(model)) << "assumption " << slot;
    }
}

TEST_F(ProgramSoakTest, EveryKeyLeavesASoundScreenAndModel) {
    try {
        untilScriptEnds([this] { runProgram(screen, model); });
    } catch (const SoakStopped&) {
        FAIL() << report();
    } catch (const ProgramEnded&) {
        FAIL() << "the program ended without E or Ctrl+C\n" << report();
    }
    EXPECT_EQ(console.keysHandedOut, keyCount);

    // A soak that never reached a screen or a message has not tried it, and
    // every frame shown must be one of the program's screens.
    std::vector<ScreenKind> screens{mainMenu, openingBalance, assumptions};
    for (const ReportScreen& report : reportScreens) screens.push_back(report.name);
    for (ScreenKind kind : screens) {
        EXPECT_GT(screensReached[kind], 0) << kind;
    }
    EXPECT_GT(salesLimitMessages, 0);
    EXPECT_GT(displayLimitLines, 0);
    EXPECT_EQ(screensReached[otherScreen], 0) << "frames that are no screen of the program";
}

}  // namespace
}  // namespace trellis
