#include "frame_check.h"

#include <algorithm>
#include <utility>

namespace trellis::bench {

namespace {

using pty::Pen;
using pty::ShownCell;

// The program sends nothing but ASCII; anything else reads as "?".
char asText(std::uint32_t code) { return code < 0x80 ? static_cast<char>(code) : '?'; }

// The frame's bytes one step at a time: a control sequence, a control
// character or a printable character each.
std::vector<std::string_view> steps(std::string_view frame) {
    std::vector<std::string_view> result;
    for (std::size_t at = 0; at < frame.size();) {
        std::size_t end = at + 1;
        if (frame[at] == '\x1b' && end < frame.size() && frame[end] == '[') {
            ++end;
            while (end < frame.size() && (frame[end] < 0x40 || frame[end] > 0x7E)) ++end;
            end = std::min(end + 1, frame.size());
        }
        result.push_back(frame.substr(at, end - at));
        at = end;
    }
    return result;
}

bool isMove(std::string_view step) {
    if (step == "\r" || step == "\n" || step == "\b") return true;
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
        ++findings_.charactersSent;
        if (written_[index] || (!erased_[index] && looksAlike(model_.cells()[index], written))) {
            ++findings_.unchangedCellsSent;
        } else if (erased_[index] && looksAlike(before_[index], written)) {
            ++findings_.cellsRestoredAfterErase;
        }
        written_[index] = true;
        penUsed_ = true;
    }

    void erasing(std::size_t index) override {
        erased_[index] = true;
        penUsed_ = true;
    }

    void penChanging(const Pen& from, const Pen& to) override {
        ++findings_.colourChanges;
        if (to == from) ++findings_.colourChangesOfNothing;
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
};

}  // namespace

FrameChecker::FrameChecker(int rows, int columns, TerminalKind kind)
    : kind_(std::move(kind)), model_(rows, columns, {}, kind_.backColourErase), emulator_({rows, columns}) {}

void FrameFindings::add(const FrameFindings& frame, const std::string& where) {
    bytes += frame.bytes;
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
    FrameCost cost(model_, findings, penUsed_);
    const TerminalPicture before = TerminalPicture::of(model_);
    std::string move;
    int moveRow = 0;
    int moveColumn = 0;
    bool movePastRowEnd = false;
    char repeated = 0;
    int repeatedLength = 0;
    for (std::string_view step : steps(frame)) {
        if (isMove(step)) {
            if (move.empty()) {
                moveRow = model_.cursorRow();
                moveColumn = model_.cursorColumn();
                movePastRowEnd = model_.pendingWrap();
            }
            move += step;
        } else if (!move.empty()) {
            if (cursorKnown_) checkMove(move, moveRow, moveColumn, movePastRowEnd, findings);
            move.clear();
            cursorKnown_ = true;
        }
        const bool printable = step.size() == 1 && step[0] >= 0x20 && step[0] < 0x7F;
        if (printable && step[0] == repeated) {
            ++repeatedLength;
        } else {
            checkRun(repeated, repeatedLength, findings);
            repeated = printable ? step[0] : 0;
            repeatedLength = printable ? 1 : 0;
        }
        model_.feed(step, cost);
    }
    if (!move.empty() && cursorKnown_) checkMove(move, moveRow, moveColumn, movePastRowEnd, findings);
    cursorKnown_ = true;
    checkRun(repeated, repeatedLength, findings);
    findings.leastBytes = leastBytes(before, TerminalPicture::of(model_), kind_);

    for (std::size_t cell = 0; cell < cost.before().size(); ++cell) {
        if (!looksAlike(cost.before()[cell], model_.cells()[cell])) ++findings.cellsChanged;
    }
    emulator_.take(frame);
    compareWithEmulator(findings);
    return findings;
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

void FrameChecker::compareWithEmulator(FrameFindings& findings) const {
    for (int row = 1; row <= model_.rows(); ++row) {
        for (int column = 1; column <= model_.columns(); ++column) {
            const ShownCell emulated{asText(emulator_.cell(row, column).character), emulator_.shownPen(row, column)};
            if (!looksAlike(emulated, model_.at(row, column))) {
                findings.faults.push_back("the emulator shows another cell at row " + std::to_string(row) +
                                          ", column " + std::to_string(column));
                return;
            }
        }
    }
    const pty::CursorState emulated = emulator_.cursor();
    if (emulated.row != model_.cursorRow() || emulated.column != model_.cursorColumn()) {
        findings.faults.push_back("the emulator's cursor is elsewhere");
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
