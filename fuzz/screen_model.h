#pragma once

#include "model/projection_model.h"
#include "screen/key_code.h"
#include "screen/screen_grid.h"
#include "support/reference_projection.h"

namespace trellis::fuzzing {

// Which screen the program must show, and on which field, after the keys it
// was handed so far: a model of the screens of its own, written from the
// rules and apart from the program's screens, that reads of the program
// only the figures typed into it. The figures on the reports come from a
// projection worked out apart from the program's as well.
class ScreenModel {
public:
    enum class Screen {
        MainMenu,
        OpeningBalance,
        OpeningQuestion,
        Assumptions,
        SalesLimit,
        IncomeStatement,
        CashStatement,
        BalanceSheet,
        DisplayLimit,
        Ended,
    };

    // The frame shown while the program waits for its next key must be the
    // one predicted; the run is aborted with both told when it is not.
    void check(const ScreenGrid& frame, const ProjectionModel& model) const;
    // A key handed to the program, the model as it stands before the
    // program acts on it.
    void take(KeyCode key, const ProjectionModel& model);
    bool ended() const { return screen_ == Screen::Ended; }

private:
    void takeInField(KeyCode key, const ProjectionModel& model, int fields);
    void confirmOpening(const ProjectionModel& model);
    void checkLimits(const ProjectionModel& model);
    void nextReport();
    void checkReport(const ScreenGrid& frame) const;

    Screen screen_ = Screen::MainMenu;
    int field_ = 1;
    bool colour_ = false;
    // The projection the reports are shown from, worked out when F10 let it run.
    testkit::ReferenceYears years_{};
    // End on the balance sheet clears every typed figure before the menu.
    bool clearing_ = false;
};

}  // namespace trellis::fuzzing
