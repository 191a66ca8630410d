/*
 * Checks how session::meaningOf sorts a signal number into what the program does about it. The
 * standard signals are compared one by one with a table, the real-time signals are walked as a
 * range, and a few numbers outside both must come back as Ignored. The numbers are passed in as
 * plain integers and no signal is raised, so the tests share no state and need no order.
 */
#include "terminal/terminal_session.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>

#include <string>
#include <utility>

namespace trellis {
namespace {

using session::SignalMeaning;

// sigabbrev_np gives the name without its SIG, as HUP for SIGHUP, and null for a number it has no
// name for. A std::string must not be built from null, so such a number is spelled out instead.
std::string nameOf(int signal) {
    const char* abbreviation = sigabbrev_np(signal);
    return abbreviation != nullptr ? abbreviation : "signal " + std::to_string(signal);
}

// Every standard signal with what its default action does to a program:
// the manual's table of signals, read independently of the code.
TEST(SignalMeaning, EveryStandardSignalThatWouldEndTheProgramIsCaught) {
    // No process can catch SIGKILL or SIGSTOP, so both are expected as Ignored although they end
    // or stop a program.
    const std::pair<int, SignalMeaning> table[] = {
        {SIGHUP, SignalMeaning::End},       {SIGINT, SignalMeaning::End},      {SIGQUIT, SignalMeaning::End},
        {SIGILL, SignalMeaning::Crash},     {SIGTRAP, SignalMeaning::End},     {SIGABRT, SignalMeaning::Crash},
        {SIGBUS, SignalMeaning::Crash},     {SIGFPE, SignalMeaning::Crash},    {SIGKILL, SignalMeaning::Ignored},
        {SIGUSR1, SignalMeaning::End},      {SIGSEGV, SignalMeaning::Crash},   {SIGUSR2, SignalMeaning::End},
        {SIGPIPE, SignalMeaning::End},      {SIGALRM, SignalMeaning::End},     {SIGTERM, SignalMeaning::End},
        {SIGSTKFLT, SignalMeaning::End},    {SIGCHLD, SignalMeaning::Ignored}, {SIGCONT, SignalMeaning::Continue},
        {SIGSTOP, SignalMeaning::Ignored},  {SIGTSTP, SignalMeaning::Stop},    {SIGTTIN, SignalMeaning::Ignored},
        {SIGTTOU, SignalMeaning::Ignored},  {SIGURG, SignalMeaning::Ignored},  {SIGXCPU, SignalMeaning::End},
        {SIGXFSZ, SignalMeaning::End},      {SIGVTALRM, SignalMeaning::End},   {SIGPROF, SignalMeaning::End},
        {SIGWINCH, SignalMeaning::Resize},  {SIGIO, SignalMeaning::End},       {SIGPWR, SignalMeaning::End},
        {SIGSYS, SignalMeaning::End},
    };
    for (const auto& [signal, meaning] : table) {
        EXPECT_EQ(session::meaningOf(signal), meaning) << nameOf(signal);
    }
}

TEST(SignalMeaning, EveryRealTimeSignalEndsTheProgram) {
    // In glibc these bounds are function calls, not constants, so the range is walked at run time.
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
        EXPECT_EQ(session::meaningOf(signal), SignalMeaning::End) << "SIGRTMIN+" << signal - SIGRTMIN;
    }
}

// The C library's own signals below SIGRTMIN, and numbers no signal has,
// are no business of the program.
TEST(SignalMeaning, NumbersOutsideTheProgramsSignalsAreLeftAlone) {
    // The numbers next to the real-time range catch a bound that is off by one.
    for (int number : {0, -1, SIGRTMIN - 1, SIGRTMAX + 1, 255}) {
        EXPECT_EQ(session::meaningOf(number), SignalMeaning::Ignored) << number;
    }
}

}  // namespace
}  // namespace trellis
