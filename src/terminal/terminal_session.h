#pragma once

#include <string_view>
#include <vector>

namespace trellis::session {

// The program's hold on the terminal of standard input and output, for the
// whole process: its raw mode, and the signals that must give the terminal
// back or make the program look at it again.

// Keeps the terminal's own settings and puts it into raw mode: keys arrive
// one byte at a time, unechoed, Ctrl+C as the character 3 and Enter as 13,
// while the suspend key still stops the process; output does not block, so
// that a terminal that stops reading cannot hold the program. False, the
// terminal untouched, when standard input has no terminal settings or takes
// none.
bool takeRawMode();
// Raw mode again, after a stop has given the terminal back.
void resumeRawMode();
// The terminal's own settings again, at once, whatever output is still on
// its way; safe in a signal handler.
void restoreTerminalMode();

// The bytes that give the terminal back whenever the program lets go of it
// (colours, cursor, and whatever else start-up changed), kept where every
// way out, a crash included, can reach them. Longer ones are cut short.
void keepReleaseBytes(std::string_view bytes);
std::string_view releaseBytes();
// Gives the terminal back without waiting for it: the release bytes, in
// place of whatever output it has not taken yet, then its own settings.
// Safe in a signal handler.
void releaseTerminalAtOnce();

// What a signal means to the program.
enum class SignalMeaning {
    Crash,     // the program went wrong: the handler gives the terminal back and dies
    End,       // noted; the program gives the terminal back and ends by it
    Stop,      // noted; the terminal is given back while the process is stopped
    Continue,  // noted; the terminal is taken again and repainted
    Resize,    // noted; the screen is repainted at the new size
    Ignored,   // left to its default action, which neither ends nor stops
               // the program, or one no program may catch
};
SignalMeaning meaningOf(int signal);

// Installs the signal handlers, before raw mode is taken: every signal
// whose default action would end the process, and those that stop,
// continue or resize it. A crash gives the terminal back at once and dies;
// every other signal is only noted, and read from the returned descriptor.
int watchSignals();
// The signals noted since the last call, oldest first.
std::vector<int> takeNotedSignals(int watchDescriptor);

// Whether the program's controlling terminal has hung up (its window
// closed, its line dropped): it then reads as ended and takes no output,
// for good, and the kernel signals the hang-up to the session. A terminal
// that is not the controlling one sends no such signal when it goes.
bool controllingTerminalHungUp();

// Stops the process as a Ctrl+Z in the shell would; returns once continued.
void stopProcess();
// Ends the process by `signal` with its default action, so the parent sees
// what ended it.
[[noreturn]] void dieBy(int signal);

}  // namespace trellis::session
