// The program as a user's terminal meets it: run in a pseudo-terminal of
// 80 by 25, typed at through scripted sessions, its every byte counted and
// checked on an emulated screen, its time and memory read from the kernel.
// Prints each figure beside its target; exits non-zero when a target is
// missed or a frame is faulty.

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "curses_painter.h"
#include "frame_check.h"
#include "pty_program.h"
#include "key_scripts.h"

namespace trellis::bench {
namespace {

using namespace std::chrono_literals;

constexpr int terminalRows = 25;
constexpr int terminalColumns = 80;
constexpr std::size_t latencyKeys = 1000;
constexpr int startUpRuns = 50;
constexpr auto idleTime = 10s;

struct Report {
    int missed = 0;
    int faults = 0;

    void heading(const std::string& text) const { std::printf("\n%s\n", text.c_str()); }

    void figure(const std::string& what, const std::string& value, const std::string& target, bool met) {
        std::printf("  %-54s %-14s %-20s %s\n", what.c_str(), value.c_str(), target.c_str(), met ? "ok" : "MISSED");
        if (!met) ++missed;
    }

    // A figure that has no target of its own.
    void reported(const std::string& what, const std::string& value) const {
        std::printf("  %-54s %s\n", what.c_str(), value.c_str());
    }

    void note(const std::string& text) const { std::printf("  %s\n", text.c_str()); }

    void fault(const std::string& text) {
        std::printf("  FAULT: %s\n", text.c_str());
        ++faults;
    }
};

std::string bytesText(std::size_t bytes) { return std::to_string(bytes) + " bytes"; }

std::string millisecondsText(double milliseconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f ms", milliseconds);
    return text;
}

double milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

// Nearest rank: the smallest value with at least `share` of all at or below it.
double percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::max(1.0, std::ceil(share * static_cast<double>(values.size()))));
    return values[std::min(rank, values.size()) - 1];
}

// The waste found over many frames, added up.
struct FrameTotals {
    int frames = 0;
    FrameFindings found;

    void add(const FrameFindings& findings, const std::string& where) {
        if (findings.bytes > 0) ++frames;
        found.add(findings, where);
    }
};

void reportFrameChecks(const FrameTotals& totals, Report& report) {
    const FrameFindings& found = totals.found;
    report.reported("cells written again as they stood, the shortest way over them",
                    std::to_string(found.unchangedCellsSent) + " cells");
    char restored[128];
    std::snprintf(restored, sizeof restored,
                  "(%d cells written back after a frame's own erase, in frames that erase because it is shorter)",
                  found.cellsRestoredAfterErase);
    report.note(restored);
    report.reported("bytes that take the terminal and give it back, apart from frames",
                    bytesText(found.handOverBytes));
    report.figure("colour changes that change nothing", std::to_string(found.colourChangesOfNothing), "0",
                  found.colourChangesOfNothing == 0);
    report.figure("colour changes no cell used", std::to_string(found.colourChangesUnused), "0",
                  found.colourChangesUnused == 0);
    char changes[96];
    std::snprintf(changes, sizeof changes, "(%d colour changes in %d frames, checked against libvterm)",
                  found.colourChanges, totals.frames);
    report.note(changes);
    for (const std::string& fault : found.faults) report.fault(fault);
}

std::string keyName(const std::string& bytes) {
    if (bytes == keys::Enter) return "Enter";
    if (bytes == keys::F10) return "F10";
    if (bytes == keys::End) return "End";
    return "\"" + bytes + "\"";
}

// The bytes with every control character spelled out, for reading a frame.
std::string spelledOut(const std::string& bytes) {
    std::string text;
    for (char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        if (byte == '\x1b') {
            text += "\\e";
        } else if (code < 32 || code == 127) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", code);
            text += escaped;
        } else {
            text += byte;
        }
    }
    return text;
}

// What a session sent, frame by frame.
struct SessionTally {
    std::size_t total = 0;
    std::size_t largest = 0;
    std::string largestName;
    std::uint64_t mostWrites = 0;
    std::size_t mostDigitBytes = 0;
    std::size_t digitBytes = 0;
    int digits = 0;

    void add(const std::string& name, const Response& response) {
        total += response.bytes.size();
        mostWrites = std::max(mostWrites, response.writeCalls);
        if (response.bytes.size() > largest) {
            largest = response.bytes.size();
            largestName = name;
        }
    }

    void addDigit(const Response& response) {
        ++digits;
        digitBytes += response.bytes.size();
        mostDigitBytes = std::max(mostDigitBytes, response.bytes.size());
    }
};

std::string ratioText(std::size_t bytes, std::size_t bound) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", bound == 0 ? (bytes == 0 ? 1.0 : 99.0) : static_cast<double>(bytes) / bound);
    return text;
}

// The program's bytes beside the least any encoder would send, and with
// --frames the bytes themselves.
void showFrame(std::size_t number, const ScriptedKey& key, const Response& response, const FrameFindings& findings,
               bool showBytes) {
    const std::size_t drawn = response.bytes.size() - findings.handOverBytes;
    std::printf("    key %3zu %-7s %5zu bytes, bound %5zu, ratio %s", number, keyName(key.bytes).c_str(), drawn,
                findings.leastBytes, ratioText(drawn, findings.leastBytes).c_str());
    if (findings.handOverBytes > 0) std::printf(", and %zu bytes handing over", findings.handOverBytes);
    if (showBytes) std::printf(": %s", spelledOut(response.bytes).c_str());
    std::printf("\n");
}

// The terminal types the session is measured on, as their terminfo entries
// describe them: xterm's two with back colour erase and repeats, GNU
// screen's and tmux's without either, the Linux console's with back colour
// erase, and the VT220 without colours.
const std::vector<TerminalKind>& measuredTerminals() {
    static const std::vector<TerminalKind> kinds = [] {
        std::vector<TerminalKind> described;
        for (const char* name : {"xterm-256color", "xterm", "screen", "tmux-256color", "linux", "vt220"}) {
            described.push_back(describedKind(name));
        }
        return described;
    }();
    return kinds;
}

// What the terminal shows before the program starts, as a shell left it;
// it must be there again once the program has ended.
constexpr std::string_view shellScreen = "$ make run\r\nninja: no work to do.\r\n";

constexpr double boundRatioTarget = 1.2;
// A typed digit: the digit, the cursor's move and, where the field fills, its
// shape (24 bytes); and where the entry colours the cursor, the new colour
// for the dark cell it then stands on (ESC ] 12 ; #fff BEL, 10 bytes).
constexpr std::size_t digitBytesTarget = 24 + 10;
const std::string digitBytesTargetText = "at most " + std::to_string(digitBytesTarget) + " bytes";

// One session's drawing bytes beside ncurses's for the same frames and the
// bound, for the table at the end.
struct SessionBytes {
    std::string term;
    bool monochrome = true;
    std::size_t program = 0;
    std::size_t curses = 0;
    std::size_t bound = 0;
};

// The targets hold for monochrome on xterm-256color; colour, with its
// status line in other colours than the fields, and the other terminals
// are only reported, but for the ratio to the bound.
SessionBytes measureWorkedExample(const std::string& program, std::string_view menuKey, const TerminalKind& kind,
                                  bool showFrames, Report& report) {
    const bool monochrome = menuKey == "M";
    const bool mainTerminal = kind.name == measuredTerminals().front().name;
    report.heading(std::string("The worked example in ") + (monochrome ? "monochrome" : "colour") +
                   ", from start to quit, TERM=" + kind.name);
    PtyProgram session(program, terminalRows, terminalColumns, {.term = kind.name, .colourTerm = std::nullopt});
    FrameChecker checker(terminalRows, terminalColumns, kind, shellScreen);
    FrameTotals totals;
    SessionTally tally;
    CursesPainter curses(kind, terminalRows, terminalColumns);
    std::size_t cursesBytes = 0;
    int cursesFramesBelowBound = 0;
    // A frame below the bound is a fault of the bound, not a feat of the
    // program's: the bound must hold for every encoder.
    const auto compare = [&](const std::string& where, const Response& response, const FrameFindings& findings) {
        const std::size_t drawn = response.bytes.size() - findings.handOverBytes;
        if (drawn < findings.leastBytes) {
            report.fault(where + ": " + std::to_string(drawn) + " bytes, below the bound of " +
                         std::to_string(findings.leastBytes) + ": " + spelledOut(response.bytes));
        }
        if (!findings.drawn) return;
        const std::string painted = curses.paint(*findings.drawn);
        cursesBytes += painted.size();
        if (painted.size() < findings.leastBytes) {
            ++cursesFramesBelowBound;
            if (showFrames) {
                std::printf("    ncurses below the bound of %zu at %s: %s\n", findings.leastBytes, where.c_str(),
                            spelledOut(painted).c_str());
            }
        }
    };

    const Response first = session.firstFrame();
    const FrameFindings firstFindings = checker.take(first.bytes);
    compare("first frame", first, firstFindings);
    totals.add(firstFindings, "first frame");
    tally.add("main menu", first);
    report.reported("first drawing of the main menu", bytesText(first.bytes.size()));

    std::uint64_t peakResidentKiB = 0;
    const Script script = workedExample(menuKey);
    for (std::size_t i = 0; i < script.size(); ++i) {
        const ScriptedKey& key = script[i];
        const bool last = i + 1 == script.size();
        if (last) peakResidentKiB = session.counters().peakResidentKiB;
        const Response response = last ? session.lastAnswer(key.bytes) : session.answer(key.bytes);
        const FrameFindings findings = checker.take(response.bytes);
        if (mainTerminal) showFrame(i + 1, key, response, findings, showFrames);
        const std::string name = key.opens.empty() ? "after " + keyName(key.bytes) : std::string(key.opens);
        compare("key " + std::to_string(i + 1) + " (" + name + ")", response, findings);
        totals.add(findings, "key " + std::to_string(i + 1) + " (" + name + ")");
        tally.add(name, response);
        if (isDigit(key)) tally.addDigit(response);
        if (!key.opens.empty()) report.reported("first drawing of " + name, bytesText(response.bytes.size()));
        if (checker.dump().find(key.shows) == std::string::npos) report.fault(name + " is not shown");
    }
    if (session.exitStatus() != 0) report.fault("the program ended with status " + std::to_string(session.exitStatus()));
    // Without an alternate screen the program's own is left blank.
    const std::optional<std::string>& left = kind.alternateScreen ? checker.alternateScreenLeft() : checker.dump();
    if (!left) {
        report.fault("the alternate screen is not left");
    } else if (left->find_first_not_of(" \n") != std::string::npos) {
        report.fault("the program's screen is not left blank");
    }
    if (kind.alternateScreen && checker.dump().find("$ make run") == std::string::npos) {
        report.fault("the shell's screen is not back");
    }

    const auto figure = [&](const std::string& what, const std::string& value, const std::string& target, bool met) {
        if (monochrome && mainTerminal) {
            report.figure(what, value, target, met);
        } else {
            report.reported(what, value);
        }
    };
    figure("one digit typed into a field, largest", bytesText(tally.mostDigitBytes), digitBytesTargetText,
           tally.mostDigitBytes <= digitBytesTarget);
    char mean[64];
    std::snprintf(mean, sizeof mean, "(%d digits typed, %.1f bytes each on average)", tally.digits,
                  static_cast<double>(tally.digitBytes) / tally.digits);
    report.note(mean);
    figure("whole session, all bytes", bytesText(tally.total), "at most 7,000 bytes", tally.total <= 7000);
    // The bound is for drawing: taking the terminal and giving it back
    // are the same bytes for every encoder.
    const std::size_t drawn = tally.total - totals.found.handOverBytes;
    report.reported("of them drawing, without taking and giving back", bytesText(drawn));
    const std::size_t bound = totals.found.leastBytes;
    report.reported("least bytes any encoder would send", bytesText(bound));
    report.reported("ratio of the drawing bytes to that bound", ratioText(drawn, bound));
    report.reported("ncurses, painting the same frames", bytesText(cursesBytes));
    if (cursesFramesBelowBound > 0) {
        report.note("(ncurses went below the bound in " + std::to_string(cursesFramesBelowBound) +
                    " frames, by forms the bound does not count)");
    }
    if (kind.backColourErase) {
        report.figure("moves and runs longer than their shortest form", std::to_string(totals.found.overlong.size()),
                      "0", totals.found.overlong.empty());
        for (const std::string& found : totals.found.overlong) report.note(found);
    }
    report.figure("write(2) calls per frame, most", std::to_string(tally.mostWrites), "1", tally.mostWrites <= 1);
    report.reported("largest frame (" + tally.largestName + ")", bytesText(tally.largest));
    figure("peak resident memory (VmHWM)", std::to_string(peakResidentKiB) + " KiB", "at most 4,096 KiB",
           peakResidentKiB <= 4096);
    reportFrameChecks(totals, report);
    return {kind.name, monochrome, drawn, cursesBytes, bound};
}

// The sessions side by side: at most the bound times 1.2, and no more
// than ncurses.
void reportSessionTable(const std::vector<SessionBytes>& sessions, Report& report) {
    report.heading("The worked example's drawing bytes, by terminal type and display mode");
    std::printf("  %-16s %-6s %8s %8s %8s %6s %s\n", "TERM", "mode", "program", "ncurses", "bound", "ratio", "");
    for (const SessionBytes& session : sessions) {
        const double ratio = static_cast<double>(session.program) / static_cast<double>(session.bound);
        const bool met = ratio <= boundRatioTarget && session.program <= session.curses;
        std::printf("  %-16s %-6s %8zu %8zu %8zu %6s %s\n", session.term.c_str(),
                    session.monochrome ? "mono" : "colour", session.program, session.curses, session.bound,
                    ratioText(session.program, session.bound).c_str(), met ? "ok" : "MISSED");
        if (!met) ++report.missed;
    }
    report.note("(targets: at most 1.2 times the bound, and no more than ncurses)");
}

void measureIgnoredKeysAndIdle(const std::string& program, Report& report) {
    report.heading("Keys that change nothing, and idling, on the opening balance sheet's first field");
    PtyProgram session(program, terminalRows, terminalColumns);
    session.firstFrame();
    session.answer("M");

    for (const IgnoredKey& key : ignoredKeys()) {
        const Response response = session.answer(key.bytes);
        report.figure("ignored key " + std::string(key.name), bytesText(response.bytes.size()), "0 bytes",
                      response.bytes.empty() && response.writeCalls == 0);
    }

    const ProcessCounters before = session.counters();
    std::this_thread::sleep_for(idleTime);
    const ProcessCounters after = session.counters();
    const double cpu = static_cast<double>(after.cpuNanoseconds - before.cpuNanoseconds) / 1e6;
    report.figure("CPU time while 10 s pass with no key", millisecondsText(cpu), "at most 1 ms", cpu <= 1.0);
    report.note("(" + std::to_string(after.cpuTicks - before.cpuTicks) + " clock ticks of user and system time, " +
                std::to_string(after.voluntarySwitches - before.voluntarySwitches) + " wake-ups)");

    for (char digit : std::string("123456")) session.answer(std::string(1, digit));
    const Response seventh = session.answer("7");
    report.figure("ignored key: a seventh digit in a full field", bytesText(seventh.bytes.size()), "0 bytes",
                  seventh.bytes.empty() && seventh.writeCalls == 0);

    session.answer(keys::PgDn);
    session.lastAnswer("E");
}

void measureLatency(const std::string& program, Report& report) {
    report.heading("Key-to-frame latency over " + std::to_string(latencyKeys) +
                   " keys of the worked example, again and again");
    // A key that types a figure a field already shows draws no frame; the
    // script has room for them.
    const Script script = repeatedWorkedExample(latencyKeys + latencyKeys / 10);

    // A first run learns each key's frame and checks it; the timed run then
    // waits for exactly that many bytes, with nothing but the wait between
    // the key and its frame's last byte.
    std::vector<std::size_t> frameBytes;
    {
        const TerminalKind& kind = measuredTerminals().front();
        PtyProgram session(program, terminalRows, terminalColumns, {.term = kind.name, .colourTerm = std::nullopt});
        FrameChecker checker(terminalRows, terminalColumns, kind);
        FrameTotals totals;
        SessionTally tally;
        totals.add(checker.take(session.firstFrame().bytes), "first frame");
        for (std::size_t i = 0; i < script.size(); ++i) {
            const Response response = session.answer(script[i].bytes);
            totals.add(checker.take(response.bytes), "key " + std::to_string(i + 1));
            frameBytes.push_back(response.bytes.size());
            tally.add("key " + std::to_string(i + 1), response);
            if (isDigit(script[i])) tally.addDigit(response);
        }
        report.figure("one digit typed, largest, over fields with old values", bytesText(tally.mostDigitBytes),
                      digitBytesTargetText, tally.mostDigitBytes <= digitBytesTarget);
        report.figure("write(2) calls per frame, most", std::to_string(tally.mostWrites), "1", tally.mostWrites <= 1);
        const FrameFindings& found = totals.found;
        for (const std::string& fault : found.faults) report.fault(fault);
        const int needlessColourChanges = found.colourChangesOfNothing + found.colourChangesUnused;
        if (needlessColourChanges > 0) {
            report.fault("wasteful frames: " + std::to_string(needlessColourChanges) + " needless colour changes");
        }
    }

    PtyProgram session(program, terminalRows, terminalColumns);
    session.firstFrame();
    std::vector<double> latencies;
    for (std::size_t i = 0; i < script.size() && latencies.size() < latencyKeys; ++i) {
        const Response response = session.timedAnswer(script[i].bytes, frameBytes[i]);
        if (response.bytes.size() != frameBytes[i]) report.fault("key " + std::to_string(i + 1) + " drew another frame");
        if (frameBytes[i] > 0) latencies.push_back(milliseconds(response.lastByteRead - response.keySent));
    }
    const double median = percentile(latencies, 0.5);
    const double high = percentile(latencies, 0.99);
    report.figure("median", millisecondsText(median), "below 0.2 ms", median < 0.2);
    report.figure("99th percentile", millisecondsText(high), "below 1 ms", high < 1.0);
    report.note("(slowest " + millisecondsText(percentile(latencies, 1.0)) + ")");
}

void measureStartUp(const std::string& program, Report& report) {
    report.heading("Start-up, from exec to the first complete frame, over " + std::to_string(startUpRuns) + " runs");
    std::size_t menuBytes = 0;
    {
        PtyProgram session(program, terminalRows, terminalColumns);
        menuBytes = session.firstFrame().bytes.size();
        session.lastAnswer("E");
    }
    std::vector<double> times;
    for (int run = 0; run < startUpRuns; ++run) {
        PtyProgram session(program, terminalRows, terminalColumns);
        const Response frame = session.timedFirstFrame(menuBytes);
        times.push_back(milliseconds(frame.lastByteRead - session.startedAt()));
        session.lastAnswer("E");
    }
    const double median = percentile(times, 0.5);
    report.figure("median", millisecondsText(median), "at most 5 ms", median <= 5.0);
    report.note("(fastest " + millisecondsText(percentile(times, 0.0)) + ", slowest " +
                millisecondsText(percentile(times, 1.0)) + ")");
}

}  // namespace
}  // namespace trellis::bench

int main(int argc, char** argv) {
    using namespace trellis::bench;
    // --frames shows every frame of the worked example as it is sent.
    const bool showFrames = argc > 1 && std::string_view(argv[1]) == "--frames";
    const std::string program = argc > 1 + showFrames ? argv[1 + showFrames] : TRELLISWORTH_PROGRAM;
    std::printf("Terminal benchmarks of %s in an 80x25 pseudo-terminal\n", program.c_str());
    Report report;
    try {
        measureIgnoredKeysAndIdle(program, report);
        std::vector<SessionBytes> sessions;
        for (const TerminalKind& kind : measuredTerminals()) {
            sessions.push_back(measureWorkedExample(program, "M", kind, showFrames, report));
            sessions.push_back(measureWorkedExample(program, "C", kind, showFrames, report));
        }
        reportSessionTable(sessions, report);
        measureLatency(program, report);
        measureStartUp(program, report);
    } catch (const std::exception& error) {
        report.fault(error.what());
    }
    std::printf("\n%d targets missed, %d faults\n", report.missed, report.faults);
    return report.missed == 0 && report.faults == 0 ? 0 : 1;
}
