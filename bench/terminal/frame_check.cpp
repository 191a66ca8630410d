#include "frame_check.h"

#include <utility>

namespace trellis::bench {

namespace {

using pty::Pen;
using pty::ShownCell;

// The program sends nothing but ASCII; anything else reads as "?".
char asText(std::uint32_t code) { return code < 0x80 ? static_cast<char>(code) : '?'; }

// A blank shows only its background.
bool looksAlike(const ShownCell& a, const ShownCell& b) {
    if (a.character != b.character || a.pen.background != b.pen.background) return false;
    return a.character == ' ' || a.pen.foreground == b.pen.foreground;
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

FrameChecker::FrameChecker(int rows, int columns) : model_(rows, columns), emulator_({rows, columns}) {}

void FrameFindings::add(const FrameFindings& frame, const std::string& where) {
    bytes += frame.bytes;
    cellsChanged += frame.cellsChanged;
    charactersSent += frame.charactersSent;
    unchangedCellsSent += frame.unchangedCellsSent;
    cellsRestoredAfterErase += frame.cellsRestoredAfterErase;
    colourChanges += frame.colourChanges;
    colourChangesOfNothing += frame.colourChangesOfNothing;
    colourChangesUnused += frame.colourChangesUnused;
    for (const std::string& fault : frame.faults) faults.push_back(where + ": " + fault);
}

FrameFindings FrameChecker::take(std::string_view frame) {
    FrameFindings findings;
    findings.bytes = frame.size();
    FrameCost cost(model_, findings, penUsed_);
    model_.feed(frame, cost);

    for (std::size_t cell = 0; cell < cost.before().size(); ++cell) {
        if (!looksAlike(cost.before()[cell], model_.cells()[cell])) ++findings.cellsChanged;
    }
    emulator_.take(frame);
    compareWithEmulator(findings);
    return findings;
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
