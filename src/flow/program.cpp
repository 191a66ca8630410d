#include "flow/program.h"

#include "entry/assumptions_screen.h"
#include "entry/opening_balance_screen.h"
#include "flow/main_menu.h"
#include "model/projection.h"
#include "reports/reports.h"

namespace trellis {

namespace {

// Where the program loop stands: on one screen, or in the projection with
// its reports between two passes through the input screens.
enum class Step { MainMenu, OpeningBalance, Assumptions, ProjectionAndReports };

Step afterMainMenu(TextScreen& screen, MenuChoice choice) {
    if (choice == MenuChoice::Exit) quitProgram(screen);
    screen.setDisplay(displayStateFor(choice));
    return Step::OpeningBalance;
}

Step afterOpeningBalance(FieldExit exit) {
    return exit == FieldExit::Continue ? Step::Assumptions : Step::MainMenu;
}

Step afterAssumptions(FieldExit exit) {
    return exit == FieldExit::Continue ? Step::ProjectionAndReports : Step::OpeningBalance;
}

Step projectAndReport(TextScreen& screen, ProjectionModel& model) {
    projectThreeYears(model);
    if (showReports(screen, model) == BalanceSheetExit::Recycle) {
        clearModel(model);
        return Step::MainMenu;
    }
    return Step::OpeningBalance;
}

}  // namespace

void startUp(TextScreen& screen) {
    // Ctrl+C reaches the program as the character 3 whether Caps Lock is on
    // or not; with Alt it arrives behind an Esc and is no interrupt.
    screen.setInterruptHandler([&screen] { quitProgram(screen); });
    screen.setDisplay({screen.display().colourMode, colour::LightGrey, colour::Black});
}

void quitProgram(TextScreen& screen) {
    screen.setColours(colour::LightGrey, colour::Black);
    screen.clearScreen();
    screen.endProgram(0);
}

void runProgram(TextScreen& screen, ProjectionModel& model) {
    Step step = Step::MainMenu;
    for (;;) {
        switch (step) {
        case Step::MainMenu:
            step = afterMainMenu(screen, MainMenuScreen(screen).run());
            break;
        case Step::OpeningBalance:
            step = afterOpeningBalance(OpeningBalanceScreen(screen, model).run());
            break;
        case Step::Assumptions:
            step = afterAssumptions(AssumptionsScreen(screen, model).run());
            break;
        case Step::ProjectionAndReports:
            step = projectAndReport(screen, model);
            break;
        }
    }
}

}  // namespace trellis
