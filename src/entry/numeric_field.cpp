#include "entry/numeric_field.h"

#include <charconv>
#include <optional>
#include <string>

namespace trellis {

namespace {

enum class EditState { Typing, AfterPoint, Full };

constexpr KeyCode zeroKey = KeyCode::ordinary('0');

// The nearest single to the decimal typed so far; a lone point is 0.
float valueOf(const std::string& buffer) {
    float value = 0;
    std::from_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return value;
}

// One visit of one field, rebuilt from nothing each time the field is
// entered: typing never extends an old value, it replaces it at the first
// digit taken.
class FieldEditor {
public:
    FieldEditor(TextScreen& screen, const NumericField& field) : screen_(screen), field_(field) {}

    void placeCursor() {
        switch (state_) {
        case EditState::Typing:
            screen_.moveTo(field_.row, typingCursorColumn(field_), ShowCursor::Yes, lowBar);
            break;
        case EditState::AfterPoint:
            screen_.moveTo(field_.row, tenthsCursorColumn(field_), ShowCursor::Yes, lowBar);
            break;
        case EditState::Full:
            screen_.moveTo(field_.row, fullCursorColumn(field_), ShowCursor::Yes, nearFullBlock);
            break;
        }
    }

    // Applies the first rule that matches the key; a key no rule takes
    // changes nothing and makes no sound.
    std::optional<FieldExit> take(KeyCode key) {
        if (key == key::Enter || key == key::Right || key == key::Down) return FieldExit::NextField;
        if (key == key::PgDn) return FieldExit::Back;
        if (key == key::Up || key == key::Left) return FieldExit::PreviousField;
        if (key == key::Del) {
            clear();
            return std::nullopt;
        }
        if (key == key::F10) return FieldExit::Continue;
        if (state_ != EditState::Full) type(key == key::Space ? zeroKey : key);
        return std::nullopt;
    }

private:
    void type(KeyCode key) {
        if (key == zeroKey && zeroIsIgnored()) return;
        if (key == key::Minus && signIsAwaited()) {
            startNegative();
            return;
        }
        if (key == key::Point && unitsAreAwaited()) {
            takePoint();
            return;
        }
        if (key.isDigit()) accept(static_cast<char>(key.character));
    }

    // A whole number never begins with 0, nor with 0 after its sign. A
    // Tenths field takes 0 as its units digit, so that "0" "5" reads 0.5
    // just as ". 5" does.
    bool zeroIsIgnored() const {
        if (field_.kind == FieldKind::Tenths) return false;
        return buffer_.empty() || buffer_ == "-";
    }

    bool signIsAwaited() const { return field_.kind == FieldKind::Signed && buffer_.empty(); }

    bool unitsAreAwaited() const { return field_.kind == FieldKind::Tenths && state_ == EditState::Typing; }

    // The lone sign is shown, but the value stays as it was until a digit
    // follows it.
    void startNegative() {
        screen_.moveTo(field_.row, field_.valueColumn);
        std::string shown(field_.pattern.size(), ' ');
        shown.front() = '-';
        screen_.write(shown);
        buffer_.assign(1, '-');
    }

    void takePoint() {
        buffer_ += '.';
        store();
        state_ = EditState::AfterPoint;
    }

    void accept(char digit) {
        buffer_ += digit;
        if (field_.kind == FieldKind::Tenths) {
            acceptTenthsDigit();
            return;
        }
        store();
        if (std::ssize(buffer_) >= maxChars(field_)) state_ = EditState::Full;
    }

    // After the units digit the point is the editor's to supply, so the
    // user goes straight on with the tenths.
    void acceptTenthsDigit() {
        if (state_ == EditState::Typing) {
            buffer_ += '.';
            state_ = EditState::AfterPoint;
        } else {
            state_ = EditState::Full;
        }
        store();
    }

    void store() {
        *field_.target = valueOf(buffer_);
        showValue(screen_, field_);
    }

    // The cleared field shows no zero until its screen is drawn again.
    void clear() {
        screen_.moveTo(field_.row, field_.valueColumn);
        screen_.write(clearText(field_));
        *field_.target = 0;
        buffer_.clear();
        state_ = EditState::Typing;
    }

    TextScreen& screen_;
    const NumericField& field_;
    // The characters taken since entry or the last Del; a whole number's
    // sign and digits each take one of its places.
    std::string buffer_;
    EditState state_ = EditState::Typing;
};

}  // namespace

void showValue(TextScreen& screen, const NumericField& field) {
    screen.moveTo(field.row, field.valueColumn);
    screen.writeFormatted(field.pattern, {*field.target});
}

FieldExit editField(TextScreen& screen, const NumericField& field) {
    FieldEditor editor(screen, field);
    for (;;) {
        editor.placeCursor();
        if (auto exit = editor.take(screen.waitForKey())) return *exit;
    }
}

FieldExit editFields(TextScreen& screen, std::span<const NumericField> fields, std::size_t first) {
    std::size_t current = first;
    for (;;) {
        switch (editField(screen, fields[current])) {
        case FieldExit::NextField:
            current = (current + 1) % fields.size();
            break;
        case FieldExit::PreviousField:
            current = (current + fields.size() - 1) % fields.size();
            break;
        case FieldExit::Back:
            return FieldExit::Back;
        case FieldExit::Continue:
            return FieldExit::Continue;
        }
    }
}

}  // namespace trellis
