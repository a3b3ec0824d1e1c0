// SPDX-License-Identifier: MIT
// vellumor-monkey: random use of the real window, each run in a child process of its own, so that
// a crash or a sanitizer report is caught like a broken invariant and can be shortened too.
//
//   vellumor-monkey --seed S --events N      one run; exit 1 when it fails
//   vellumor-monkey --seconds T [--events N] random seeds for T seconds, N events a program
//   vellumor-monkey --replay FILE            the events in FILE, one a line
//   --log FILE                               with --seed: keeps every event of the run in FILE
//
// A failing run prints its seed and the shortest list of its events that still fails the same
// way (events are dropped while it keeps failing), ready to paste into a replay test.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/monkey.h"

namespace {

using namespace vellumor::testing;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// ---- The child: one program, random or replayed events ----

struct Job {
    std::uint64_t seed = 1;
    std::size_t events = 3000;
    double seconds = 0;               // > 0: stop generating once this much time has passed
    std::vector<std::string> replay;  // when not empty: these events instead of random ones
};

void writeAll(int fd, const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n <= 0) return;
        p += n;
        left -= std::size_t(n);
    }
}

// Each event goes to `logFd` before it is applied, so the parent has it even when it crashes.
int childMain(const Job& job, int logFd, int resultFd) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "vellumor-monkey";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    const Clock::time_point start = Clock::now();
    int code = 0;
    {
        monkey::Monkey m(job.seed);
        const std::size_t count = job.replay.empty() ? job.events : job.replay.size();
        std::size_t done = 0;
        for (; done < count; ++done) {
            if (job.seconds > 0 && secondsSince(start) > job.seconds) break;
            monkey::Event e;
            if (job.replay.empty()) {
                e = m.next();
            } else {
                const auto parsed = monkey::parse(job.replay[done]);
                if (!parsed) {
                    writeAll(resultFd, "BAD " + job.replay[done] + "\n");
                    return 2;
                }
                e = *parsed;
            }
            writeAll(logFd, monkey::format(e) + "\n");
            const std::string what = m.apply(e);
            if (!what.empty()) {
                writeAll(resultFd, "FAIL " + std::to_string(done) + " " + what + "\n");
                code = 3;
                ++done;
                break;
            }
        }
        if (code == 0) writeAll(resultFd, "OK " + std::to_string(done) + "\n");
    }
    return code;
}

// ---- The parent: runs children and reads what they left ----

struct Outcome {
    bool failed = false;
    std::size_t events = 0;          // events applied
    std::string what;                // why it failed
    std::string signature;           // the same failure found again has the same signature
    std::vector<std::string> lines;  // the events, as the child logged them
    std::string output;              // what the child printed
};

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

// The first line of a sanitizer's report, without the process number and addresses.
std::string sanitizerError(const std::string& output) {
    for (const std::string& line : splitLines(output)) {
        for (const char* mark :
             {"ERROR: AddressSanitizer: ", "ERROR: LeakSanitizer: ", "runtime error: "}) {
            const std::size_t at = line.find(mark);
            if (at == std::string::npos) continue;
            std::string what = line.substr(at);
            const std::size_t address = what.find(" on address");
            if (address != std::string::npos) what.resize(address);
            return what;
        }
    }
    return {};
}

std::string withoutDigits(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c < '0' || c > '9') out += c;
    }
    return out;
}

std::string g_work;  // a folder for the children's files

Outcome run(const Job& job) {
    const std::string log = g_work + "/events", result = g_work + "/result",
                      output = g_work + "/output";
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        std::perror("fork");
        std::exit(2);
    }
    if (pid == 0) {
        const int logFd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int resultFd = ::open(result.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int outFd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(outFd, 1);
        ::dup2(outFd, 2);
        std::exit(childMain(job, logFd, resultFd));
    }
    int status = 0;
    ::waitpid(pid, &status, 0);

    Outcome o;
    o.lines = splitLines(readText(log));
    o.output = readText(output);
    const std::string r = readText(result);
    const bool exited = WIFEXITED(status);
    const int code = exited ? WEXITSTATUS(status) : 0;
    if (exited && code == 0 && r.rfind("OK ", 0) == 0) {
        o.events = std::stoul(r.substr(3));
        return o;
    }
    o.failed = true;
    o.events = o.lines.size();
    if (exited && code == 3 && r.rfind("FAIL ", 0) == 0) {
        std::istringstream in(r.substr(5));
        std::size_t index = 0;
        in >> index;
        std::getline(in, o.what);
        o.what.erase(0, o.what.find_first_not_of(' '));
        o.signature = withoutDigits(o.what);
        o.lines.resize(std::min(o.lines.size(), index + 1));
        return o;
    }
    const std::string sanitizer = sanitizerError(o.output);
    o.what = exited ? "the program ended with exit code " + std::to_string(code)
                    : "the program was ended by signal " + std::to_string(WTERMSIG(status)) + " (" +
                          strsignal(WTERMSIG(status)) + ")";
    if (!sanitizer.empty()) o.what += ": " + sanitizer;
    o.signature = sanitizer.empty() ? o.what : sanitizer;
    return o;
}

Outcome replay(const std::vector<std::string>& lines) {
    Job job;
    job.replay = lines;
    return run(job);
}

// Drops events while the run still fails the same way, in ever smaller chunks; then each event
// alone once more. Stops after `seconds`, with the shortest list found.
std::vector<std::string> shorten(std::vector<std::string> lines, const std::string& signature,
                                 double seconds, int& runs) {
    const Clock::time_point start = Clock::now();
    auto stillFails = [&](const std::vector<std::string>& candidate) {
        ++runs;
        const Outcome o = replay(candidate);
        return o.failed && o.signature == signature ? std::optional<Outcome>(o) : std::nullopt;
    };
    std::size_t chunks = 2;
    while (lines.size() > 1 && secondsSince(start) < seconds) {
        const std::size_t size = (lines.size() + chunks - 1) / chunks;
        bool dropped = false;
        for (std::size_t from = 0; from < lines.size() && secondsSince(start) < seconds;
             from += size) {
            std::vector<std::string> candidate(lines.begin(), lines.begin() + std::ptrdiff_t(from));
            candidate.insert(candidate.end(),
                             lines.begin() + std::ptrdiff_t(std::min(from + size, lines.size())),
                             lines.end());
            if (candidate.empty()) continue;
            if (const auto o = stillFails(candidate)) {
                lines = o->lines;  // ends at the event that fails
                chunks = std::max<std::size_t>(chunks - 1, 2);
                dropped = true;
                break;
            }
        }
        if (!dropped) {
            if (size == 1) break;
            chunks = std::min(chunks * 2, lines.size());
        }
    }
    return lines;
}

void report(std::uint64_t seed, const Outcome& o, double minimizeSeconds) {
    std::printf("monkey: seed %llu FAILED after %zu events: %s\n", (unsigned long long)seed,
                o.lines.size(), o.what.c_str());
    const std::vector<std::string> tail = splitLines(o.output);
    if (!tail.empty()) {
        std::printf("  the run's last output:\n");
        for (std::size_t i = tail.size() > 40 ? tail.size() - 40 : 0; i < tail.size(); ++i)
            std::printf("    %s\n", tail[i].c_str());
    }
    std::fflush(stdout);
    int runs = 0;
    const std::vector<std::string> shortest = shorten(o.lines, o.signature, minimizeSeconds, runs);
    std::printf("monkey: shortest event list that still fails (%zu events, %d replays):\n",
                shortest.size(), runs);
    std::string text = "# seed " + std::to_string(seed) + ": " + o.what + "\n";
    for (const std::string& line : shortest) text += line + "\n";
    std::printf("%s", text.c_str());
    const std::string file = "monkey-failure-" + std::to_string(seed) + ".txt";
    std::ofstream(file) << text;
    std::printf("monkey: written to %s; replay with --replay %s\n", file.c_str(), file.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t seed = 1;
    std::size_t events = 3000;
    double seconds = 0, minimizeSeconds = 180;
    std::string replayFile, logFile;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!value) {
            std::fprintf(stderr, "%s needs a value\n", arg.c_str());
            return 2;
        }
        ++i;
        if (arg == "--seed") {
            seed = std::strtoull(value, nullptr, 10);
        } else if (arg == "--events") {
            events = std::strtoull(value, nullptr, 10);
        } else if (arg == "--seconds") {
            seconds = std::atof(value);
        } else if (arg == "--minimize-seconds") {
            minimizeSeconds = std::atof(value);
        } else if (arg == "--log") {
            logFile = value;
        } else if (arg == "--replay") {
            replayFile = value;
        } else {
            std::fprintf(stderr, "unknown option %s\n", arg.c_str());
            return 2;
        }
    }
    // The file pool in memory where the machine has a memory file system: every save is flushed
    // to disk, and the disk would set the pace.
    if (std::getenv("TMPDIR") == nullptr && ::access("/dev/shm", W_OK) == 0)
        ::setenv("TMPDIR", "/dev/shm", 1);
    char work[] = "/tmp/vellumor-monkey-XXXXXX";
    if (!::mkdtemp(work)) {
        std::perror("mkdtemp");
        return 2;
    }
    g_work = work;
    struct Cleanup {
        ~Cleanup() {
            for (const char* f : {"events", "result", "output"})
                ::unlink((g_work + "/" + f).c_str());
            ::rmdir(g_work.c_str());
        }
    } cleanup;

    if (!replayFile.empty()) {
        std::vector<std::string> lines;
        for (const std::string& line : splitLines(readText(replayFile))) {
            if (line[0] != '#') lines.push_back(line);
        }
        const Outcome o = replay(lines);
        if (!o.failed) {
            std::printf("monkey: replay of %zu events: every invariant holds\n", o.events);
            return 0;
        }
        report(0, o, minimizeSeconds);
        return 1;
    }

    if (seconds <= 0) {
        const Clock::time_point start = Clock::now();
        Job job;
        job.seed = seed;
        job.events = events;
        const Outcome o = run(job);
        const double took = secondsSince(start);
        if (!logFile.empty()) std::ofstream(logFile) << readText(g_work + "/events");
        std::printf("monkey: seed %llu, %zu events in %.1f s (%.0f events/s), failures: %d\n",
                    (unsigned long long)seed, o.events, took, double(o.events) / took,
                    o.failed ? 1 : 0);
        if (o.failed) report(seed, o, minimizeSeconds);
        return o.failed ? 1 : 0;
    }

    // The soak: fresh random seeds until the time is up; failures are shortened afterwards.
    std::random_device device;
    const Clock::time_point start = Clock::now();
    std::size_t total = 0, programs = 0;
    std::vector<std::pair<std::uint64_t, Outcome>> failures;
    while (secondsSince(start) < seconds) {
        Job job;
        job.seed = (std::uint64_t(device()) << 32) | device();
        job.events = events;
        job.seconds = seconds - secondsSince(start);
        const Outcome o = run(job);
        total += o.events;
        ++programs;
        if (o.failed) {
            std::printf("monkey: seed %llu failed after %zu events: %s\n",
                        (unsigned long long)job.seed, o.lines.size(), o.what.c_str());
            std::fflush(stdout);
            failures.emplace_back(job.seed, o);
        }
    }
    const double took = secondsSince(start);
    std::printf("monkey soak: %zu events in %.0f s (%.1f events/s), %zu programs, failures: %zu\n",
                total, took, double(total) / took, programs, failures.size());
    std::fflush(stdout);
    std::map<std::string, bool> shortened;
    for (const auto& [failedSeed, o] : failures) {
        if (shortened[o.signature]) continue;  // one list for each kind of failure
        shortened[o.signature] = true;
        report(failedSeed, o, minimizeSeconds);
    }
    return failures.empty() ? 0 : 1;
}
