#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "pty/pseudo_terminal.h"

namespace trellis::bench {

using Clock = std::chrono::steady_clock;

// What the kernel counts for the process: its writes and reads of any
// descriptor, the CPU it used and the most memory it ever held.
struct ProcessCounters {
    std::uint64_t bytesWritten = 0;
    std::uint64_t writeCalls = 0;
    std::uint64_t readCalls = 0;
    // Time on a CPU as the scheduler accounts it, to the nanosecond.
    std::uint64_t cpuNanoseconds = 0;
    // User and system time as the process's own statistics give them, in
    // clock ticks.
    std::uint64_t cpuTicks = 0;
    std::uint64_t voluntarySwitches = 0;
    std::uint64_t peakResidentKiB = 0;
};

// What the program wrote in answer to one key, as read from the terminal.
struct Response {
    std::string bytes;
    // How many write(2) calls the program made meanwhile.
    std::uint64_t writeCalls = 0;
    Clock::time_point keySent;
    // When the last byte was read; the key's own time when nothing came.
    Clock::time_point lastByteRead;
};

// The program run in a pseudo-terminal of the given size and terminal type,
// as a user's terminal emulator runs it. The program is killed and reaped,
// if it is still running, when this ends.
class PtyProgram {
public:
    PtyProgram(const std::string& program, int rows, int columns, const pty::TerminalType& type = {});
    ~PtyProgram();
    PtyProgram(const PtyProgram&) = delete;
    PtyProgram& operator=(const PtyProgram&) = delete;

    // The moment just before the program was executed.
    Clock::time_point startedAt() const { return startedAt_; }

    // Types the key and takes in all the program writes until it waits for
    // the next key with nothing left unread: no quiet period is guessed,
    // the kernel tells when the program has read the key and is blocked
    // again.
    Response answer(std::string_view key);
    // All the program writes until it first waits for a key.
    Response firstFrame();
    // Types the key and reads exactly `expectedBytes` bytes with nothing
    // in between but a blocking wait, for timing; then waits, untimed,
    // until the program is blocked again.
    Response timedAnswer(std::string_view key, std::size_t expectedBytes);
    // Reads until `expectedBytes` bytes of the first frame came in.
    Response timedFirstFrame(std::size_t expectedBytes);

    ProcessCounters counters() const;
    // Blocked in its wait for a key with no time limit.
    bool waitingForKey() const;
    // Types the key that ends the program and takes in all it writes
    // until it has ended.
    Response lastAnswer(std::string_view key);
    // The exit status once ended, or 128 plus the signal that ended it.
    int exitStatus() const { return exitStatus_; }

private:
    void sendKey(std::string_view key);
    // Reads what is there now, waiting at most `timeout`; the bytes read.
    std::size_t readAvailable(std::string& into, std::chrono::microseconds timeout);
    void collectUntilWaiting(Response& response, const ProcessCounters& before);

    int master_ = -1;
    pid_t child_ = -1;
    bool ended_ = false;
    int exitStatus_ = -1;
    Clock::time_point startedAt_;
};

}  // namespace trellis::bench
