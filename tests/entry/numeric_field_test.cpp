/*
 * Scripted keys are fed to the numeric field editor, and the tests compare the way it was left,
 * the float it wrote through the field's target pointer, the text in the field's cells and the
 * cursor. The main body is a table in which a case either ends with an exit or runs out of keys
 * while the editor still waits. Separate tests cover the column arithmetic derived from a field's
 * pattern, the cells the editor may touch, re-entry into a field, and the loop that moves between
 * fields.
 */
#include "entry/numeric_field.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "screen_picture.h"
#include "support/test_console.h"

namespace trellis {
namespace {

using entry_tests::k;
using testkit::untilScriptEnds;
using testkit::TestConsole;

// Fields shaped like the ones the input screens edit.
enum class Shape { Amount, Growth, Percent, Turnover };

// Returns a field whose position the cursor constants further down depend on: moving the amount
// from column 23 would also move typingAmount and fullAmount. The target is only pointed to, so it
// must outlive the field. Shapes that name no kind use the default one.
NumericField fieldOf(Shape shape, float* target) {
    switch (shape) {
    case Shape::Amount:
        return {.row = 6, .valueColumn = 23, .pattern = "###,###", .target = target};
    case Shape::Growth:
        return {.row = 7, .valueColumn = 22, .pattern = "###", .target = target, .kind = FieldKind::Signed};
    case Shape::Percent:
        return {.row = 10, .valueColumn = 23, .pattern = "##", .target = target};
    case Shape::Turnover:
        return {.row = 12, .valueColumn = 63, .pattern = "#.#", .target = target, .kind = FieldKind::Tenths};
    }
    // Reached only if shape holds none of the enumerators; it gives the function a result on that
    // path too.
    return {};
}

// Where the cursor stands and what a cleared field shows follow from the
// pattern and the value's first column, as the input screens have them.
TEST(FieldShape, FollowsFromThePatternAndWhereTheValueStarts) {
    // For whole numbers typing happens on the last place and the full cursor stands one column
    // beyond it: an amount at 23 with 7 cells types at 29 and is full at 30. A turnover instead
    // types from the left, with units at 63, the point at 64, tenths at 65 and full at 66.
    struct ShapeCase {
        Shape shape;
        int valueColumn;
        int typingColumn;
        // Holds noTenths for shapes without a decimal place, and the tenths column is then not
        // asked for.
        int tenthsColumn;
        int fullColumn;
        // The number of digit places, not counting the comma, so \"###,###\" gives 6. Empty for
        // the turnover, where it is not asked for.
        std::optional<int> maxChars;
        std::string clearText;
    };
    constexpr int noTenths = 0;
    const std::vector<ShapeCase> cases = {
        {Shape::Amount, 23, 29, noTenths, 30, 6, "   ,   "},
        {Shape::Amount, 62, 68, noTenths, 69, 6, "   ,   "},
        {Shape::Amount, 24, 30, noTenths, 31, 6, "   ,   "},
        {Shape::Growth, 22, 24, noTenths, 25, 3, "   "},
        {Shape::Percent, 23, 24, noTenths, 25, 2, "  "},
        {Shape::Percent, 64, 65, noTenths, 66, 2, "  "},
        {Shape::Turnover, 63, 63, 65, 66, std::nullopt, " . "},
    };
    for (const ShapeCase& shape : cases) {
        // Only the layout is examined here and no value is edited, so the field has no target. The
        // column is then overridden, because the same shape stands at different places on the
        // input screens.
        NumericField field = fieldOf(shape.shape, nullptr);
        field.valueColumn = shape.valueColumn;
        SCOPED_TRACE(testing::Message() << field.pattern << " at " << field.valueColumn);
        EXPECT_EQ(typingCursorColumn(field), shape.typingColumn);
        if (shape.tenthsColumn != noTenths) {
            EXPECT_EQ(tenthsCursorColumn(field), shape.tenthsColumn);
        }
        EXPECT_EQ(fullCursorColumn(field), shape.fullColumn);
        if (shape.maxChars) {
            EXPECT_EQ(maxChars(field), *shape.maxChars);
        }
        EXPECT_EQ(clearText(field), shape.clearText);
    }
}

// The cursor's shape tells the two waiting states apart: a low bar while the field still takes
// digits, a near-full block just past the field once it is full.
struct Still {
    int cursorColumn;
    CursorShape shape;
};

// Exactly one of exit and still is set in a case. The remaining members describe the state both
// before and after, so a case also catches a key that changes the value but not the display, or
// the reverse.
struct EditCase {
    std::string name;
    Shape shape;
    float before;
    std::vector<KeyCode> keys;
    // How the field was left; a Still means the field was still waiting
    // for a key when the script ran out, with its cursor there.
    std::optional<FieldExit> exit;
    // Checked only when set; after an exit the cursor is left unchecked.
    std::optional<Still> still;
    // Compared exactly. A typed 0.7 must therefore be the same float as the literal 0.7f, not
    // merely close to it.
    float value;
    // The field's cells alone, as wide as its pattern and including leading blanks.
    std::string shown;
};

// These columns follow from fieldOf: 23 + 7 - 1 = 29 for typing an amount, and 30 when it is full.
constexpr Still typingAmount{29, lowBar};
constexpr Still fullAmount{30, nearFullBlock};
constexpr Still typingGrowth{24, lowBar};
constexpr Still fullGrowth{25, nearFullBlock};
constexpr Still typingPercent{24, lowBar};
constexpr Still fullPercent{25, nearFullBlock};
// The cursor skips column 64, where the point stands, and goes from the units straight to the
// tenths.
constexpr Still unitsTurnover{63, lowBar};
constexpr Still tenthsTurnover{65, lowBar};
constexpr Still fullTurnover{66, nearFullBlock};

constexpr auto Next = FieldExit::NextField;
constexpr auto Previous = FieldExit::PreviousField;
constexpr auto Back = FieldExit::Back;
constexpr auto Continue = FieldExit::Continue;

// Minus and point are left out because the growth and turnover fields accept them; cases for other
// shapes add them by hand. Space is left out because it can stand for a zero. Backspace is in the
// list: it removes nothing, and Del is the key that clears. This vector must stay above editCases,
// which reads it during start-up, since such objects are initialised in the order they are
// defined.
const std::vector<KeyCode> ignoredEverywhere = {
    k('a'),    k('Z'),   k('+'),    k(','),      key::CtrlH, key::Escape,   key::Tab,
    key::Home, key::End, key::PgUp, key::Insert, key::F1,    key::Unlisted, key::Backspace,
};

// Takes the first list by value, so joining never alters ignoredEverywhere or another shared list.
std::vector<KeyCode> operator+(std::vector<KeyCode> first, const std::vector<KeyCode>& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

// In the whole-number shapes a zero or a space counts only after a digit from 1 to 9: 1, space, 5
// gives 105, but 0 alone leaves 1234 held and shown. A minus takes one of the three growth places,
// so -12 is already full while 120 needs three digits. A turnover accepts zero or space as its
// units, so 0 then 5 gives 0.5. Once a field is full, further digits are ignored, but Del and the
// leaving keys still work.
const std::vector<EditCase> editCases = {
    // The old value stays shown and held until a digit replaces it.
    {"untouched amount left with Enter", Shape::Amount, 1234, {key::Enter}, Next, {}, 1234, "  1,234"},
    {"zero as first key", Shape::Amount, 1234, {k('0')}, {}, typingAmount, 1234, "  1,234"},
    {"space as first key", Shape::Amount, 1234, {key::Space}, {}, typingAmount, 1234, "  1,234"},
    {"first digit replaces the old value", Shape::Amount, 1234, {k('5')}, {}, typingAmount, 5, "      5"},
    {"space inside a number is a zero", Shape::Amount, 0, {k('1'), key::Space, k('5')}, {}, typingAmount, 105,
     "    105"},
    {"zero after the first digit", Shape::Amount, 0, {k('1'), k('0')}, {}, typingAmount, 10, "     10"},
    {"six digits fill the field", Shape::Amount, 0, {k('1'), k('2'), k('3'), k('4'), k('5'), k('6')}, {},
     fullAmount, 123456, "123,456"},
    {"a seventh digit is ignored", Shape::Amount, 0,
     {k('1'), k('2'), k('3'), k('4'), k('5'), k('6'), k('7'), key::Space, k('a')}, {}, fullAmount, 123456,
     "123,456"},
    {"Enter leaves a full field", Shape::Amount, 0,
     {k('1'), k('2'), k('3'), k('4'), k('5'), k('6'), key::Enter}, Next, {}, 123456, "123,456"},
    {"Up leaves a full field", Shape::Amount, 0, {k('9'), k('9'), k('9'), k('9'), k('9'), k('9'), key::Up},
     Previous, {}, 999999, "999,999"},
    {"PgDn leaves a full field", Shape::Amount, 0, {k('1'), k('2'), k('3'), k('4'), k('5'), k('6'), key::PgDn},
     Back, {}, 123456, "123,456"},
    {"F10 leaves a full field", Shape::Amount, 0, {k('1'), k('2'), k('3'), k('4'), k('5'), k('6'), key::F10},
     Continue, {}, 123456, "123,456"},
    {"Del shows the clear text and sets 0", Shape::Amount, 1234, {key::Del}, {}, typingAmount, 0, "   ,   "},
    {"Del then leaving keeps 0", Shape::Amount, 1234, {key::Del, key::Enter}, Next, {}, 0, "   ,   "},
    {"Del in a full field gives room for six digits", Shape::Amount, 0,
     {k('1'), k('2'), k('3'), k('4'), k('5'), k('6'), key::Del, k('6'), k('5'), k('4'), k('3'), k('2'), k('1')},
     {}, fullAmount, 654321, "654,321"},
    {"a digit after Del starts a new number", Shape::Amount, 0, {k('1'), k('2'), key::Del, k('3')}, {},
     typingAmount, 3, "      3"},
    {"zero right after Del is ignored", Shape::Amount, 0, {k('1'), key::Del, k('0')}, {}, typingAmount, 0,
     "   ,   "},
    {"keys nobody expects change nothing", Shape::Amount, 1234,
     ignoredEverywhere + std::vector<KeyCode>{k('-'), k('.')}, {}, typingAmount, 1234, "  1,234"},
    {"keys nobody expects, mid-number", Shape::Amount, 0, std::vector<KeyCode>{k('4')} + ignoredEverywhere, {},
     typingAmount, 4, "      4"},
    {"Right goes to the next field", Shape::Amount, 7, {key::Right}, Next, {}, 7, "      7"},
    {"Down goes to the next field", Shape::Amount, 7, {key::Down}, Next, {}, 7, "      7"},
    {"Left goes to the previous field", Shape::Amount, 7, {key::Left}, Previous, {}, 7, "      7"},
    {"Up goes to the previous field", Shape::Amount, 7, {key::Up}, Previous, {}, 7, "      7"},
    {"PgDn goes back", Shape::Amount, 7, {key::PgDn}, Back, {}, 7, "      7"},
    {"F10 mid-number keeps what was typed", Shape::Amount, 7, {k('4'), k('2'), key::F10}, Continue, {}, 42,
     "     42"},

    {"two-digit percentage", Shape::Percent, 0, {k('1'), k('5')}, {}, fullPercent, 15, "15"},
    {"a third percentage digit is ignored", Shape::Percent, 0, {k('1'), k('5'), k('6')}, {}, fullPercent, 15,
     "15"},
    {"one percentage digit", Shape::Percent, 30, {k('7')}, {}, typingPercent, 7, " 7"},
    {"percentage cleared", Shape::Percent, 30, {key::Del}, {}, typingPercent, 0, "  "},

    // The sign is shown at once but changes the value only with a digit.
    {"minus and two digits", Shape::Growth, 7, {k('-'), k('1'), k('5')}, {}, fullGrowth, -15, "-15"},
    {"minus alone", Shape::Growth, 7, {k('-')}, {}, typingGrowth, 7, "-  "},
    {"zero after the minus", Shape::Growth, 7, {k('-'), k('0')}, {}, typingGrowth, 7, "-  "},
    {"space after the minus", Shape::Growth, 7, {k('-'), key::Space}, {}, typingGrowth, 7, "-  "},
    {"minus and one digit", Shape::Growth, 7, {k('-'), k('5')}, {}, typingGrowth, -5, " -5"},
    {"minus, digit, zero", Shape::Growth, 7, {k('-'), k('5'), k('0')}, {}, fullGrowth, -50, "-50"},
    {"after the sign two digits fill the field", Shape::Growth, 7, {k('-'), k('1'), k('2'), k('3')}, {},
     fullGrowth, -12, "-12"},
    {"a second minus is ignored", Shape::Growth, 7, {k('-'), k('-'), k('4')}, {}, typingGrowth, -4, " -4"},
    {"three digits without a sign", Shape::Growth, 7, {k('1'), k('2'), k('0')}, {}, fullGrowth, 120, "120"},
    {"minus after a digit is ignored", Shape::Growth, 7, {k('5'), k('-')}, {}, typingGrowth, 5, "  5"},
    {"zero first in the growth field", Shape::Growth, 7, {k('0'), key::Space}, {}, typingGrowth, 7, "  7"},
    {"growth cleared", Shape::Growth, -15, {key::Del}, {}, typingGrowth, 0, "   "},
    {"minus after Del starts a sign again", Shape::Growth, 7, {k('9'), key::Del, k('-'), k('3')}, {},
     typingGrowth, -3, " -3"},
    {"leaving right after the minus keeps the old value", Shape::Growth, 7, {k('-'), key::Enter}, Next, {}, 7,
     "-  "},
    {"point in the growth field", Shape::Growth, 7, {k('.')}, {}, typingGrowth, 7, "  7"},

    // The units digit brings its point with it; the tenths digit fills the field.
    {"units digit", Shape::Turnover, 2.5f, {k('4')}, {}, tenthsTurnover, 4, "4.0"},
    {"units and tenths", Shape::Turnover, 0, {k('4'), k('5')}, {}, fullTurnover, 4.5f, "4.5"},
    {"typed point after the units is ignored", Shape::Turnover, 0, {k('4'), k('.'), k('5')}, {}, fullTurnover,
     4.5f, "4.5"},
    {"point first", Shape::Turnover, 2.5f, {k('.')}, {}, tenthsTurnover, 0, "0.0"},
    {"point then tenths", Shape::Turnover, 2.5f, {k('.'), k('7')}, {}, fullTurnover, 0.7f, "0.7"},
    {"space as the tenths digit", Shape::Turnover, 0, {k('4'), key::Space}, {}, fullTurnover, 4, "4.0"},
    {"zero as the tenths digit", Shape::Turnover, 0, {k('4'), k('0')}, {}, fullTurnover, 4, "4.0"},
    {"zero as the units digit", Shape::Turnover, 2.5f, {k('0')}, {}, tenthsTurnover, 0, "0.0"},
    {"zero units then tenths", Shape::Turnover, 2.5f, {k('0'), k('5')}, {}, fullTurnover, 0.5f, "0.5"},
    {"space as the units digit", Shape::Turnover, 2.5f, {key::Space, k('3')}, {}, fullTurnover, 0.3f, "0.3"},
    {"largest turnover", Shape::Turnover, 0, {k('9'), k('9')}, {}, fullTurnover, 9.9f, "9.9"},
    {"digits in a full turnover are ignored", Shape::Turnover, 0, {k('4'), k('5'), k('6'), k('.')}, {},
     fullTurnover, 4.5f, "4.5"},
    {"turnover cleared", Shape::Turnover, 2.5f, {key::Del}, {}, unitsTurnover, 0, " . "},
    {"turnover cleared after its units", Shape::Turnover, 2.5f, {k('4'), key::Del}, {}, unitsTurnover, 0, " . "},
    {"full turnover cleared and typed again", Shape::Turnover, 0, {k('4'), k('5'), key::Del, k('7')}, {},
     tenthsTurnover, 7, "7.0"},
    {"untouched turnover left with Enter", Shape::Turnover, 2.5f, {key::Enter}, Next, {}, 2.5f, "2.5"},
    {"turnover left after its units", Shape::Turnover, 0, {k('4'), key::Down}, Next, {}, 4, "4.0"},
    {"F10 while the tenths are awaited", Shape::Turnover, 0, {k('4'), key::F10}, Continue, {}, 4, "4.0"},
    {"PgDn from a full turnover", Shape::Turnover, 0, {k('4'), k('5'), key::PgDn}, Back, {}, 4.5f, "4.5"},
    {"Left while the tenths are awaited", Shape::Turnover, 0, {k('.'), key::Left}, Previous, {}, 0, "0.0"},
    {"keys nobody expects in a turnover", Shape::Turnover, 2.5f, ignoredEverywhere + std::vector<KeyCode>{k('-')},
     {}, unitsTurnover, 2.5f, "2.5"},
    {"keys nobody expects while the tenths are awaited", Shape::Turnover, 0,
     std::vector<KeyCode>{k('4')} + ignoredEverywhere, {}, tenthsTurnover, 4, "4.0"},
};

TEST(FieldEditor, FollowsItsRulesKeyByKey) {
    for (const EditCase& edit : editCases) {
        SCOPED_TRACE(edit.name);
        TestConsole console;
        TextScreen screen(console);
        // The field points at this local, so what the editor stores can be read directly after the
        // run.
        float value = edit.before;
        const NumericField field = fieldOf(edit.shape, &value);
        screen.useFieldColours();
        // Puts the old value on the screen before any key is handled; cases such as the untouched
        // amount expect to find it there still.
        showValue(screen, field);
        console.pendingKeys.assign(edit.keys.begin(), edit.keys.end());

        // Empty when the editor asked for another key after the last scripted one, which is how a
        // case that is still waiting is told from one that was left.
        const std::optional<FieldExit> exit = untilScriptEnds([&] { return editField(screen, field); });

        EXPECT_EQ(exit, edit.exit);
        EXPECT_EQ(value, edit.value);
        // Ignored keys are dropped silently, so no case may ring the bell.
        EXPECT_EQ(console.bells, 0);
        if (edit.still) {
            const Cursor& cursor = screen.grid().cursor;
            EXPECT_EQ(cursor.row, field.row);
            EXPECT_EQ(cursor.column, edit.still->cursorColumn);
            EXPECT_TRUE(cursor.shown);
            EXPECT_EQ(cursor.shape, edit.still->shape);
        }
        // Columns count from 1 and string positions from 0: a field at column 23 starts at
        // position 22 of the row text.
        EXPECT_EQ(screen.rowText(field.row).substr(field.valueColumn - 1, field.pattern.size()), edit.shown);
    }
}

// The background is cleared in the normal colours and the editor then runs in the field colours,
// so a write outside the field would show up in a cell's colours even if the character were a
// blank.
TEST(FieldEditor, WritesOnlyItsOwnCellsInTheColoursSelected) {
    TestConsole console;
    TextScreen screen(console);
    float value = 0;
    const NumericField field = fieldOf(Shape::Amount, &value);
    screen.useNormalColours();
    screen.clearScreen();
    // A copy, not a reference: the grid goes on changing while the field is edited, and the
    // comparison needs its earlier state.
    const ScreenGrid before = screen.grid();
    screen.useFieldColours();
    // Del in the middle makes the editor write the clear text as well as digits, so both kinds of
    // output are held to the field's cells.
    console.type({k('1'), k('2'), key::Del, k('3'), key::Enter});

    EXPECT_EQ(editField(screen, field), FieldExit::NextField);

    for (int row = 1; row <= screenRows; ++row) {
        for (int column = 1; column <= screenColumns; ++column) {
            // The 7 is the width of \"###,###\", so columns 23 to 29 belong to the field. Column
            // 30, where the cursor goes when an amount is full, does not.
            const bool inField = row == field.row && column >= field.valueColumn && column < field.valueColumn + 7;
            const Cell& cell = screen.grid().at(row, column);
            if (inField) {
                EXPECT_EQ(cell.foreground, colour::Black) << column;
                EXPECT_EQ(cell.background, colour::LightGrey) << column;
            } else {
                EXPECT_EQ(cell, before.at(row, column)) << row << "," << column;
            }
        }
    }
}

// One script serves both calls. The editor keeps no typing state between them: the 3 replaces the
// 12 and does not extend it to 123.
TEST(FieldEditor, ComingBackStartsANewNumber) {
    TestConsole console;
    TextScreen screen(console);
    float value = 0;
    const NumericField field = fieldOf(Shape::Amount, &value);
    console.type({k('1'), k('2'), key::Enter, k('3'), key::Enter});

    EXPECT_EQ(editField(screen, field), FieldExit::NextField);
    EXPECT_EQ(value, 12);
    EXPECT_EQ(editField(screen, field), FieldExit::NextField);
    EXPECT_EQ(value, 3);
}

TEST(FieldLoop, CyclesThroughTheTableUntilBackOrContinue) {
    TestConsole console;
    TextScreen screen(console);
    // Starts all three values at 0; the table below holds their addresses, so the array has to
    // live as long as the table is used.
    float values[3] = {};
    const std::vector<NumericField> fields = {
        {.row = 6, .valueColumn = 23, .pattern = "###,###", .target = &values[0]},
        {.row = 8, .valueColumn = 23, .pattern = "###,###", .target = &values[1]},
        {.row = 10, .valueColumn = 23, .pattern = "###,###", .target = &values[2]},
    };
    // 1 -> 2 -> 3 -> 1 (cyclic), back up 1 -> 3, then F10 there.
    console.type({k('1'), key::Enter, k('2'), key::Down, k('3'), key::Right, key::Up, k('4'), key::F10});
    EXPECT_EQ(editFields(screen, fields, 0), FieldExit::Continue);
    // The cursor comes through the first field again on its way round, but nothing is typed there,
    // so its 1 stays. The third field's 3 is replaced by 4 on the second visit.
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[1], 2);
    EXPECT_EQ(values[2], 4);

    // Starting at index 0, Left wraps to the last field, so the cursor's row 10 shows that PgDn
    // was pressed there and not on the first field.
    console.type({key::Left, key::PgDn});
    EXPECT_EQ(editFields(screen, fields, 0), FieldExit::Back);
    EXPECT_EQ(screen.grid().cursor.row, 10);
}

}  // namespace
}  // namespace trellis
