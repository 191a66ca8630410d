#include "flow/program.h"

#include "flow/main_menu.h"

namespace trellis {

void startUp(TextScreen& screen) {
    // Ctrl+C reaches the program as the character 3 whether Caps Lock is on
    // or not; with Alt it arrives behind an Esc and is no interrupt.
    screen.setInterruptHandler([&screen] { quitProgram(screen); });
    screen.display.normalForeground = colour::LightGrey;
    screen.display.normalBackground = colour::Black;
}

void quitProgram(TextScreen& screen) {
    screen.setColours(colour::LightGrey, colour::Black);
    screen.clearScreen();
    screen.endProgram(0);
}

void clearModel(ProjectionModel& model) {
    model.income = {};
    model.cashStatement = {};
    model.balance = {};

    const OpeningBalance confirmed = model.opening;
    model.opening = {};
    model.opening.totalAssets = confirmed.totalAssets;
    model.opening.capital = confirmed.capital;

    model.assumptions = {};
}

void runProgram(TextScreen& screen, ProjectionModel& model) {
    (void)model;
    MainMenuScreen mainMenu(screen);
    for (;;) mainMenu.run();
}

}  // namespace trellis
