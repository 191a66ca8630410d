#include "frame_check.h"

#include <algorithm>
#include <utility>

namespace trellis::bench {

namespace {

using pty::Pen;
using pty::ShownCell;

// The program sends nothing but ASCII; anything else reads as "?".
char asText(std::uint32_t code) { return code < 0x80 ? static_cast<char>(code) : '?'; }

// The frame's bytes one step at a time: a control sequence, an operating
// system command, a control character or a printable character each.
std::vector<std::string_view> steps(std::string_view frame) {
    std::vector<std::string_view> result;
    for (std::size_t at = 0; at < frame.size();) {
        std::size_t end = at + 1;
        if (frame[at] == '\x1b' && end < frame.size() && frame[end] == '[') {
            ++end;
            while (end < frame.size() && (frame[end] < 0x40 || frame[end] > 0x7E)) ++end;
            end = std::min(end + 1, frame.size());
        } else if (frame[at] == '\x1b' && end < frame.size() && frame[end] == ']') {
            // An operating system command, as the cursor colour's, to its bell.
            end = std::min(frame.find('\a', end), frame.size() - 1) + 1;
        } else if (frame[at] == '\x1b' && end < frame.size()) {
            // An escape sequence of one character, as the keypad's modes.
            ++end;
        }
        result.push_back(frame.substr(at, end - at));
        at = end;
    }
    return result;
}

enum class HandOver { None, EnterAlternateScreen, LeaveAlternateScreen, Other, HandBack };

// What the terminals' descriptions send to take the terminal and give it
// back: the alternate screen, with xterm's saving and restoring of its
// window title, and the keypad's application mode on and off.
HandOver handOverOf(std::string_view step) {
    if (step == "\x1b[?1049h") return HandOver::EnterAlternateScreen;
    if (step == "\x1b[?1049l") return HandOver::LeaveAlternateScreen;
    for (std::string_view other : {"\x1b[22;0;0t", "\x1b[23;0;0t", "\x1b[?1h", "\x1b=", "\x1b[?1l", "\x1b>"}) {
        if (step == other) return HandOver::Other;
    }
    return HandOver::None;
}

// Every way out clears the program's screen in light grey on black and
// makes the pen and the cursor plain, before it gives back the cursor's
// shape and colour where the entry has them (xterm's steady block and its
// own colour), the keypad and the alternate screen: sent whatever the last
// frame left, so it is no part of any frame.
constexpr std::string_view handBackClearing = "\x1b[0;37;40m\x1b[2J\x1b[H\x1b[0m\x1b[?25h";

// The cursor's own shape and colour as xterm's entry gives them back.
bool givesTheCursorBack(std::string_view step) { return step == "\x1b[2 q" || step == "\x1b]112\a"; }

// Where the frame's drawing ends: at the clearing of the hand-back when
// nothing but the cursor given back and hand-over steps follow it.
std::size_t drawingEnd(std::string_view frame) {
    const std::size_t at = frame.rfind(handBackClearing);
    if (at == std::string_view::npos) return frame.size();
    for (std::string_view step : steps(frame.substr(at + handBackClearing.size()))) {
        if (handOverOf(step) == HandOver::None && !givesTheCursorBack(step)) return frame.size();
    }
    return at;
}

bool isMove(std::string_view step) {
    if (step == "\r" || step == "\n" || step == "\b" || step == "\t") return true;
    return step.size() > 2 && step[0] == '\x1b' && std::string_view("HdGABCD").find(step.back()) != std::string_view::npos;
}

std::string spelled(std::string_view bytes) {
    std::string text;
    for (char byte : bytes) {
        if (byte == '\x1b') {
            text += "\\e";
        } else if (byte == '\r') {
            text += "\\r";
        } else if (byte == '\n') {
            text += "\\n";
        } else if (byte == '\b') {
            text += "\\b";
        } else {
            text += byte;
        }
    }
    return text;
}

// Notes what each step of one frame cost, against the cells as they stood
// before the frame.
class FrameCost : public pty::XtermModel::Observer {
public:
    FrameCost(const pty::XtermModel& model, FrameFindings& findings, bool& penUsed)
        : model_(model), findings_(findings), penUsed_(penUsed), before_(model.cells()),
          erased_(before_.size(), false), written_(before_.size(), false) {}

    const std::vector<ShownCell>& before() const { return before_; }

    void printing(std::size_t index, const ShownCell& written) override {
        if (std::exchange(changeOfNothingPending_, false)) ++findings_.colourChangesOfNothing;
        ++findings_.charactersSent;
        if (written_[index] || (!erased_[index] && looksAlike(model_.cells()[index], written))) {
            ++findings_.unchangedCellsSent;
        } else if (erased_[index] && looksAlike(before_[index], written)) {
            ++findings_.cellsRestoredAfterErase;
        }
        written_[index] = true;
        penUsed_ = true;
    }

    // Terminals differ in how they erase under reverse video: taking it off
    // for an erase changes something, though not the colours.
    void erasing(std::size_t index) override {
        changeOfNothingPending_ = false;
        erased_[index] = true;
        penUsed_ = true;
    }

    void penChanging(const Pen& from, const Pen& to) override {
        ++findings_.colourChanges;
        if (std::exchange(changeOfNothingPending_, to == from)) ++findings_.colourChangesOfNothing;
        if (!penUsed_) ++findings_.colourChangesUnused;
        penUsed_ = false;
    }

    void unexpected(std::string what) override { findings_.faults.push_back(std::move(what)); }

private:
    const pty::XtermModel& model_;
    FrameFindings& findings_;
    bool& penUsed_;
    const std::vector<ShownCell> before_;
    std::vector<bool> erased_;
    std::vector<bool> written_;
    bool changeOfNothingPending_ = false;
};

// The steps of a hand-over are checked only for what no terminal would
// take.
class HandOverSteps : public pty::XtermModel::Observer {
public:
    explicit HandOverSteps(FrameFindings& findings) : findings_(findings) {}
    void unexpected(std::string what) override { findings_.faults.push_back("handing over, " + std::move(what)); }

private:
    FrameFindings& findings_;
};

}  // namespace

// One stretch of a frame's drawing, between hand-overs: its moves and runs
// checked as they come, its bound and changed cells reckoned at its end,
// and the emulator's screen then compared with the model's.
class FrameChecker::Drawing {
public:
    Drawing(FrameChecker& checker, FrameFindings& findings)
        : checker_(checker), findings_(findings), cost_(checker.model_, findings, checker.penUsed_),
          before_(TerminalPicture::of(checker.model_)) {}

    void take(std::string_view step) {
        pty::XtermModel& model = checker_.model_;
        if (isMove(step)) {
            if (move_.empty()) {
                moveRow_ = model.cursorRow();
                moveColumn_ = model.cursorColumn();
                movePastRowEnd_ = model.pendingWrap();
            }
            move_ += step;
        } else {
            endMove();
        }
        const bool printable = step.size() == 1 && step[0] >= 0x20 && step[0] < 0x7F;
        if (printable && step[0] == repeated_) {
            ++repeatedLength_;
        } else {
            checker_.checkRun(repeated_, repeatedLength_, findings_);
            repeated_ = printable ? step[0] : 0;
            repeatedLength_ = printable ? 1 : 0;
        }
        model.feed(step, cost_);
        checker_.emulator_.take(step);
    }

    void finish() {
        endMove();
        checker_.checkRun(repeated_, repeatedLength_, findings_);
        const pty::XtermModel& model = checker_.model_;
        findings_.drawn = TerminalPicture::of(model);
        findings_.leastBytes += leastBytes(before_, *findings_.drawn, checker_.kind_);
        for (std::size_t cell = 0; cell < before_.cells.size(); ++cell) {
            if (!looksAlike(before_.cells[cell], model.cells()[cell])) ++findings_.cellsChanged;
        }
        checker_.compareWithEmulator(findings_, checker_.mainScreen_ ? "in the alternate screen, " : "");
    }

private:
    void endMove() {
        if (move_.empty()) return;
        if (checker_.cursorKnown_) checker_.checkMove(move_, moveRow_, moveColumn_, movePastRowEnd_, findings_);
        move_.clear();
        checker_.cursorKnown_ = true;
    }

    FrameChecker& checker_;
    FrameFindings& findings_;
    FrameCost cost_;
    const TerminalPicture before_;
    std::string move_;
    int moveRow_ = 0;
    int moveColumn_ = 0;
    bool movePastRowEnd_ = false;
    char repeated_ = 0;
    int repeatedLength_ = 0;
};

FrameChecker::FrameChecker(int rows, int columns, TerminalKind kind, std::string_view shownBefore)
    : kind_(std::move(kind)), model_(rows, columns, {}, kind_.backColourErase), emulator_({rows, columns}) {
    FrameFindings ignored;
    HandOverSteps shell(ignored);
    for (std::string_view step : steps(shownBefore)) {
        model_.feed(step, shell);
        emulator_.take(step);
    }
}

void FrameFindings::add(const FrameFindings& frame, const std::string& where) {
    bytes += frame.bytes;
    handOverBytes += frame.handOverBytes;
    cellsChanged += frame.cellsChanged;
    charactersSent += frame.charactersSent;
    unchangedCellsSent += frame.unchangedCellsSent;
    cellsRestoredAfterErase += frame.cellsRestoredAfterErase;
    colourChanges += frame.colourChanges;
    colourChangesOfNothing += frame.colourChangesOfNothing;
    colourChangesUnused += frame.colourChangesUnused;
    leastBytes += frame.leastBytes;
    for (const std::string& found : frame.overlong) overlong.push_back(where + ": " + found);
    for (const std::string& fault : frame.faults) faults.push_back(where + ": " + fault);
}

FrameFindings FrameChecker::take(std::string_view frame) {
    FrameFindings findings;
    findings.bytes = frame.size();
    const std::size_t handBackAt = drawingEnd(frame);
    std::optional<Drawing> drawing;
    drawing.emplace(*this, findings);
    std::size_t at = 0;
    for (std::string_view step : steps(frame)) {
        HandOver handOver = handOverOf(step);
        if (handOver == HandOver::None && at >= handBackAt) handOver = HandOver::HandBack;
        at += step.size();
        if (handOver == HandOver::None) {
            if (!drawing) drawing.emplace(*this, findings);
            drawing->take(step);
            continue;
        }
        if (drawing) {
            drawing->finish();
            drawing.reset();
        }
        findings.handOverBytes += step.size();
        if (handOver == HandOver::EnterAlternateScreen) {
            emulator_.take(step);
            enterAlternateScreen();
        } else if (handOver == HandOver::LeaveAlternateScreen) {
            if (!mainScreen_) findings.faults.push_back("the alternate screen left, never entered");
            alternateScreenLeft_ = dump();
            emulator_.take(step);
            leaveAlternateScreen();
        } else {
            HandOverSteps handingOver(findings);
            if (handOver == HandOver::HandBack) model_.feed(step, handingOver);
            emulator_.take(step);
        }
    }
    if (drawing) {
        drawing->finish();
    } else if (!mainScreen_) {
        compareWithEmulator(findings, "after the alternate screen, ");
    }
    return findings;
}

// The alternate screen comes up blank, the cursor where it was.
void FrameChecker::enterAlternateScreen() {
    if (!mainScreen_) mainScreen_ = model_;
    const int row = model_.cursorRow();
    const int column = model_.cursorColumn();
    model_ = pty::XtermModel(model_.rows(), model_.columns(), {}, kind_.backColourErase);
    FrameFindings ignored;
    HandOverSteps placing(ignored);
    model_.feed("\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H", placing);
    cursorKnown_ = false;
}

// The screen behind comes back as it was, the cursor too.
void FrameChecker::leaveAlternateScreen() {
    if (!mainScreen_) return;
    model_ = *mainScreen_;
    mainScreen_.reset();
    cursorKnown_ = false;
}

void FrameChecker::checkMove(const std::string& move, int fromRow, int fromColumn, bool pastRowEnd,
                             FrameFindings& findings) const {
    const pty::Pen pen = model_.pen();
    const auto rewritable = [&](int row, int from, int to) {
        for (int column = from; column < to; ++column) {
            if (model_.at(row, column).pen != pen) return false;
        }
        return true;
    };
    const std::size_t shortest =
        cheapestMove(fromRow, fromColumn, pastRowEnd, model_.cursorRow(), model_.cursorColumn(), rewritable);
    if (move.size() > shortest) {
        findings.overlong.push_back("the move " + spelled(move) + " to row " + std::to_string(model_.cursorRow()) +
                                    ", column " + std::to_string(model_.cursorColumn()) + " where " +
                                    std::to_string(shortest) + " bytes would do");
    }
}

void FrameChecker::checkRun(char character, int length, FrameFindings& findings) const {
    if (!kind_.repeatsCharacter || length < 2) return;
    if (1 + countedSequenceBytes(length - 1) < static_cast<std::size_t>(length)) {
        findings.overlong.push_back(std::to_string(length) + " times \"" + std::string(1, character) +
                                    "\" written out where a repeat would be shorter");
    }
}

void FrameChecker::compareWithEmulator(FrameFindings& findings, std::string_view where) const {
    for (int row = 1; row <= model_.rows(); ++row) {
        for (int column = 1; column <= model_.columns(); ++column) {
            const ShownCell emulated{asText(emulator_.cell(row, column).character), emulator_.shownPen(row, column)};
            if (!looksAlike(emulated, model_.at(row, column))) {
                findings.faults.push_back(std::string(where) + "the emulator shows another cell at row " + std::to_string(row) +
                                          ", column " + std::to_string(column));
                return;
            }
        }
    }
    const pty::CursorState emulated = emulator_.cursor();
    if (emulated.row != model_.cursorRow() || emulated.column != model_.cursorColumn()) {
        findings.faults.push_back(std::string(where) + "the emulator's cursor is elsewhere");
    }
}

std::string FrameChecker::rowText(int row) const {
    std::string text;
    for (int column = 1; column <= model_.columns(); ++column) text += asText(emulator_.cell(row, column).character);
    return text;
}

std::string FrameChecker::dump() const {
    std::string text;
    for (int row = 1; row <= model_.rows(); ++row) text += rowText(row) + "\n";
    return text;
}

}  // namespace trellis::bench
