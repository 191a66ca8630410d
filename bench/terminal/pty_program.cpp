#include "pty_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "pty/pseudo_terminal.h"

namespace trellis::bench {

namespace {

using namespace std::chrono_literals;

// Only a program that hangs takes this long to answer a key.
constexpr auto patience = 10s;

using pty::fail;

std::string procFile(pid_t process, const char* name) {
    std::ifstream file("/proc/" + std::to_string(process) + "/" + name);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The number after "name:" in a file of such lines; an ended process has
// no memory left to tell of.
std::uint64_t field(const std::string& text, std::string_view name, bool optional = false) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.size() > name.size() && line.starts_with(name) && line[name.size()] == ':') {
            return std::stoull(line.substr(name.size() + 1));
        }
    }
    if (optional) return 0;
    throw std::runtime_error("no " + std::string(name) + " in /proc");
}

// User plus system time: the 14th and 15th fields of stat, counted after
// the command name, which may itself hold blanks.
std::uint64_t cpuTicks(const std::string& stat) {
    std::istringstream rest(stat.substr(stat.rfind(')') + 2));
    std::string skipped;
    for (int fieldNumber = 3; fieldNumber < 14; ++fieldNumber) rest >> skipped;
    std::uint64_t user = 0;
    std::uint64_t system = 0;
    rest >> user >> system;
    return user + system;
}

bool isWaitWithoutTimeLimit(long number, std::uint64_t timeoutArgument) {
#ifdef SYS_poll
    if (number == SYS_poll) return static_cast<std::int32_t>(timeoutArgument) == -1;
#endif
    if (number == SYS_ppoll) return timeoutArgument == 0;
    return false;
}

}  // namespace

PtyProgram::PtyProgram(const std::string& program, int rows, int columns, const pty::TerminalType& type) {
    const pty::TerminalEnds terminal = pty::openTerminal(rows, columns);
    master_ = terminal.master;
    int startTime[2];
    if (pipe2(startTime, O_CLOEXEC) != 0) fail("pipe");
    child_ = pty::startInTerminal(program, terminal.slave, [&] {
        const std::int64_t now = Clock::now().time_since_epoch().count();
        return write(startTime[1], &now, sizeof now) == sizeof now;
    }, type);
    // Without a slave of its own here, the terminal reads as closed once the
    // program has ended.
    close(terminal.slave);
    close(startTime[1]);
    std::int64_t started = 0;
    const bool told = read(startTime[0], &started, sizeof started) == sizeof started;
    close(startTime[0]);
    if (!told) throw std::runtime_error("the program could not be started in a terminal");
    startedAt_ = Clock::time_point(Clock::duration(started));
}

PtyProgram::~PtyProgram() {
    if (!ended_) {
        kill(child_, SIGKILL);
        waitpid(child_, nullptr, 0);
    }
    close(master_);
}

Response PtyProgram::answer(std::string_view key) {
    const ProcessCounters before = counters();
    Response response;
    response.keySent = Clock::now();
    response.lastByteRead = response.keySent;
    sendKey(key);
    collectUntilWaiting(response, before);
    return response;
}

Response PtyProgram::firstFrame() {
    Response response;
    response.keySent = startedAt_;
    response.lastByteRead = startedAt_;
    // The loader's reads of the libraries count too; only the key wait
    // tells. The start time was written before the program was executed.
    ProcessCounters before;
    before.readCalls = ~std::uint64_t{0};
    before.bytesWritten = sizeof(std::int64_t);
    before.writeCalls = 1;
    collectUntilWaiting(response, before);
    return response;
}

Response PtyProgram::timedAnswer(std::string_view key, std::size_t expectedBytes) {
    const ProcessCounters before = counters();
    Response response;
    response.keySent = Clock::now();
    response.lastByteRead = response.keySent;
    sendKey(key);
    while (response.bytes.size() < expectedBytes) {
        if (readAvailable(response.bytes, patience) == 0) throw std::runtime_error("the frame did not come");
        response.lastByteRead = Clock::now();
    }
    collectUntilWaiting(response, before);
    return response;
}

Response PtyProgram::timedFirstFrame(std::size_t expectedBytes) {
    Response response;
    response.keySent = startedAt_;
    while (response.bytes.size() < expectedBytes) {
        if (readAvailable(response.bytes, patience) == 0) throw std::runtime_error("the first frame did not come");
        response.lastByteRead = Clock::now();
    }
    return response;
}

void PtyProgram::sendKey(std::string_view key) {
    // A key is a handful of bytes: the terminal takes them at once.
    if (write(master_, key.data(), key.size()) != static_cast<ssize_t>(key.size())) fail("write");
}

std::size_t PtyProgram::readAvailable(std::string& into, std::chrono::microseconds timeout) {
    pollfd output{master_, POLLIN, 0};
    const timespec wait{static_cast<time_t>(timeout.count() / 1'000'000),
                        static_cast<long>(timeout.count() % 1'000'000 * 1000)};
    if (ppoll(&output, 1, &wait, nullptr) <= 0) return 0;
    std::size_t total = 0;
    char buffer[8192];
    for (;;) {
        const ssize_t got = read(master_, buffer, sizeof buffer);
        if (got <= 0) return total;
        into.append(buffer, static_cast<std::size_t>(got));
        total += static_cast<std::size_t>(got);
    }
}

// The program is done with a key when it has read it, written nothing that
// is still unread, and waits for the next one. The wait is looked at first:
// a program that waits writes no more, so the counts read after it are final.
void PtyProgram::collectUntilWaiting(Response& response, const ProcessCounters& before) {
    const Clock::time_point deadline = Clock::now() + patience;
    for (;;) {
        if (readAvailable(response.bytes, 100us) > 0) {
            response.lastByteRead = Clock::now();
            continue;
        }
        if (waitingForKey()) {
            const ProcessCounters now = counters();
            const bool keyRead = before.readCalls == ~std::uint64_t{0} || now.readCalls > before.readCalls;
            if (keyRead && now.bytesWritten - before.bytesWritten == response.bytes.size()) {
                response.writeCalls = now.writeCalls - before.writeCalls;
                return;
            }
        }
        if (Clock::now() > deadline) {
            const ProcessCounters now = counters();
            throw std::runtime_error("the program did not come back to its key wait (" +
                                     std::string(waitingForKey() ? "waiting" : "not waiting: " + procFile(child_, "syscall")) +
                                     ", " + std::to_string(now.readCalls - before.readCalls) + " reads, " +
                                     std::to_string(now.bytesWritten - before.bytesWritten) + " bytes written, " +
                                     std::to_string(response.bytes.size()) + " read)");
        }
    }
}

ProcessCounters PtyProgram::counters() const {
    const std::string io = procFile(child_, "io");
    const std::string status = procFile(child_, "status");
    ProcessCounters result;
    result.bytesWritten = field(io, "wchar");
    result.writeCalls = field(io, "syscw");
    result.readCalls = field(io, "syscr");
    result.cpuNanoseconds = std::stoull(procFile(child_, "schedstat"));
    result.cpuTicks = cpuTicks(procFile(child_, "stat"));
    result.voluntarySwitches = field(status, "voluntary_ctxt_switches");
    result.peakResidentKiB = field(status, "VmHWM", true);
    return result;
}

bool PtyProgram::waitingForKey() const {
    const std::string text = procFile(child_, "syscall");
    if (text.empty()) throw std::runtime_error("/proc/PID/syscall of the program cannot be read");
    std::istringstream call(text);
    long number = -1;
    if (!(call >> number)) return false;  // "running"
    std::uint64_t arguments[3] = {};
    for (std::uint64_t& argument : arguments) call >> std::hex >> argument;
    return isWaitWithoutTimeLimit(number, arguments[2]);
}

// The counts are read from the ended process before it is reaped, so they
// hold its last frame too.
Response PtyProgram::lastAnswer(std::string_view key) {
    const ProcessCounters before = counters();
    Response response;
    response.keySent = Clock::now();
    response.lastByteRead = response.keySent;
    sendKey(key);
    const Clock::time_point deadline = Clock::now() + patience;
    siginfo_t ending{};
    for (;;) {
        ending.si_pid = 0;
        if (waitid(P_PID, static_cast<id_t>(child_), &ending, WEXITED | WNOHANG | WNOWAIT) != 0) fail("waitid");
        if (ending.si_pid == child_) break;
        if (Clock::now() > deadline) throw std::runtime_error("the program did not end");
        if (readAvailable(response.bytes, 1ms) > 0) response.lastByteRead = Clock::now();
    }
    while (readAvailable(response.bytes, 0us) > 0) response.lastByteRead = Clock::now();
    const ProcessCounters now = counters();
    response.writeCalls = now.writeCalls - before.writeCalls;
    if (now.bytesWritten - before.bytesWritten != response.bytes.size()) {
        throw std::runtime_error("the program's last bytes did not all come");
    }
    int status = 0;
    waitpid(child_, &status, 0);
    ended_ = true;
    exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return response;
}

}  // namespace trellis::bench
