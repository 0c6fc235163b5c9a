#pragma once

// The watchdog of the walks through every server (ServerWalkTest, PanelRangeWalkTest), and the
// runner that walks cases in child processes so that one case's crash or hang fails that case
// alone (WalkInChildren).

#include "SysTestKit.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

// Ends the program when one server's walk hangs: a hang fails the test at once, naming the
// server, instead of holding the whole run until its time limit. A loaded machine slows a walk
// down without making it hang, so the watchdog does not judge by the wall clock alone but by
// what the process gets done, which a load does not add to:
//   - a step that has used more processor time than any step needs (on any of the process's
//     threads) loops without end;
//   - a step during which the process has made no progress for a while waits for what never
//     comes. Progress is processor time used or, on Linux, input or output by the walking
//     thread: most of a walk's wall time on a busy disk goes into writing the options files
//     through to the disk, which takes next to no processor time;
//   - a step that keeps making progress, however slowly, is given a generous wall time.
class WalkWatchdog {
public:
    using Seconds = std::chrono::seconds;
    // Made on the walking thread, whose input and output count as progress.
    WalkWatchdog(Seconds cpuLimit, Seconds stallLimit, Seconds wallLimit)
        : m_cpuLimit(cpuLimit), m_stallLimit(stallLimit), m_wallLimit(wallLimit),
          m_ioPath("/proc/self/task/" + std::to_string(::gettid()) + "/io"),
          m_thread([this] { Watch(); }) {}
    ~WalkWatchdog() {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    void Begin(std::string what) {
        std::lock_guard lock(m_mutex);
        m_what = std::move(what);
        m_since = Clock::now();
        m_progressAt = m_since;
        m_sinceCpu = ProcessCpu();
        m_progressCpu = m_sinceCpu;
    }

private:
    using Clock = std::chrono::steady_clock;
    using CpuSeconds = std::chrono::duration<double>;
    // Processor time that counts as progress: well above what the watchdog's own wake-ups use.
    static constexpr CpuSeconds c_progress{0.05};

    // The processor time used by every thread of the process.
    static CpuSeconds ProcessCpu() {
        return CpuSeconds(static_cast<double>(std::clock()) / CLOCKS_PER_SEC);
    }
    // The walking thread's input and output so far (the sum of its counters); 0 where the
    // system does not tell.
    unsigned long long WalkerIo() const {
        std::FILE* f = std::fopen(m_ioPath.c_str(), "r");
        if (f == nullptr) return 0;
        unsigned long long sum = 0;
        char name[64];
        unsigned long long v = 0;
        while (std::fscanf(f, "%63s %llu", name, &v) == 2) sum += v;
        std::fclose(f);
        return sum;
    }

    void Watch() {
        std::unique_lock lock(m_mutex);
        unsigned long long io = WalkerIo();
        while (!m_wake.wait_for(lock, std::chrono::seconds(1), [&] { return m_stop; })) {
            Clock::time_point const now = Clock::now();
            CpuSeconds const cpu = ProcessCpu();
            unsigned long long const ioNow = WalkerIo();
            if (cpu - m_progressCpu >= c_progress || ioNow != io) {
                m_progressCpu = cpu;
                m_progressAt = now;
                io = ioNow;
            }
            if (cpu - m_sinceCpu > m_cpuLimit)
                Hang("used more than", m_cpuLimit, "s of processor time");
            if (now - m_progressAt > m_stallLimit) Hang("made no progress for", m_stallLimit, "s");
            if (now - m_since > m_wallLimit) Hang("did not return within", m_wallLimit, "s");
        }
    }
    [[noreturn]] void Hang(char const* what, Seconds limit, char const* unit) const {
        std::fprintf(stderr, "hang: %s %s %lld %s\n", m_what.c_str(), what,
                     static_cast<long long>(limit.count()), unit);
        std::fflush(stderr);
        std::abort();
    }

    Seconds m_cpuLimit;
    Seconds m_stallLimit;
    Seconds m_wallLimit;
    std::string m_ioPath;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::string m_what = "the walk's start";
    Clock::time_point m_since = Clock::now();
    Clock::time_point m_progressAt = m_since;
    CpuSeconds m_sinceCpu = ProcessCpu();
    CpuSeconds m_progressCpu = m_sinceCpu;
    std::thread m_thread; // last: started once the rest is set
};

// What a walk's child tells the walk: the case it begins (which its watchdog then judges) and
// each failure, one line each through a pipe.
class WalkSink {
public:
    WalkSink(int fd, WalkWatchdog& watchdog) : m_fd(fd), m_watchdog(watchdog) {}
    void Begin(std::size_t index, std::string const& what) {
        Say("B " + std::to_string(index) + " " + what);
        m_watchdog.Begin(what);
    }
    void Fail(std::string const& what) { Say("F " + what); }
    void Done() { Say("D"); }

private:
    void Say(std::string line) {
        for (char& c : line)
            if (c == '\n') c = ' ';
        line += '\n';
        for (std::size_t at = 0; at < line.size();) {
            ssize_t const n = ::write(m_fd, line.data() + at, line.size() - at);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            at += std::size_t(n);
        }
    }
    int m_fd;
    WalkWatchdog& m_watchdog;
};

// The limits a walk's child's watchdog judges each case by (WalkWatchdog).
struct WalkLimits {
    WalkWatchdog::Seconds cpu, stall, wall;
};

// The first line of a child's error output that says why it ended: a hang its watchdog named,
// a sanitizer's report or an uncaught exception; empty for none.
inline std::string WalkEndReason(std::string const& output) {
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("hang: ", 0) == 0 || line.find("ERROR: ") != std::string::npos ||
            line.find("runtime error") != std::string::npos ||
            line.rfind("terminate called", 0) == 0)
            return line;
    return {};
}

// Walks cases in child processes, one child after another: run(first, sink) walks the cases
// from `first` on, telling the sink each case as it begins it and each failure. A case that
// crashes, trips a sanitizer or goes past the limits (the child's watchdog ends it) fails alone:
// the walk goes on from the next case in a new child. Answers the failures, one line each.
// Each child is this program started anew on the running test alone (so that it holds no thread
// nor anything else this process had started), which calls WalkInChildren again and walks in
// its place; what it leaks is a failure too. It writes its temporary files into a folder of its
// own (TMPDIR), removed when it ends, and its output into that folder, copied to this process's
// error output when it did not end cleanly.
inline std::vector<std::string>
WalkInChildren(WalkLimits limits, std::function<void(std::size_t, WalkSink&)> const& run) {
    if (char const* from = std::getenv("VEMRO_WALK_FIRST")) {
        // The child: walks, says it is done and ends, its leaks checked at the exit.
        int const fd = std::atoi(std::getenv("VEMRO_WALK_FD"));
        {
            WalkWatchdog watchdog(limits.cpu, limits.stall, limits.wall);
            WalkSink sink(fd, watchdog);
            try {
                run(std::stoul(from), sink);
            } catch (std::exception const& e) {
                sink.Fail(std::string("the walk threw: ") + e.what());
            }
            sink.Done();
        }
        std::fflush(nullptr);
        std::cout.flush();
        std::exit(0);
    }
    ::testing::TestInfo const* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string const filter =
        "--gtest_filter=" + std::string(test->test_suite_name()) + "." + test->name();
    std::vector<std::string> failures;
    std::size_t first = 0;
    for (bool done = false; !done;) {
        SysTempFolder folder;
        std::string const output = folder / "output";
        int fds[2];
        if (::pipe(fds) != 0) {
            failures.push_back("no pipe for the walk's child: " +
                               std::string(std::strerror(errno)));
            return failures;
        }
        ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        // The child's environment: this one's, but for the test sharding (the child runs one
        // test), and with where it writes and walks from.
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            std::string_view const v(*e);
            if (v.starts_with("GTEST_") || v.starts_with("TEST_PREMATURE_EXIT_FILE=") ||
                v.starts_with("TMPDIR=") || v.starts_with("VEMRO_WALK_"))
                continue;
            env.emplace_back(v);
        }
        env.push_back("TMPDIR=" + folder.Path());
        env.push_back("VEMRO_WALK_FIRST=" + std::to_string(first));
        env.push_back("VEMRO_WALK_FD=" + std::to_string(fds[1]));
        std::vector<char*> envp;
        for (std::string& v : env) envp.push_back(v.data());
        envp.push_back(nullptr);
        std::string program = "/proc/self/exe", brief = "--gtest_brief=1", only = filter;
        char* argv[] = {program.data(), only.data(), brief.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        std::fflush(nullptr);
        pid_t pid = 0;
        int const spawned =
            ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (spawned != 0) {
            ::close(fds[0]);
            failures.push_back("no child for the walk: " + std::string(std::strerror(spawned)));
            return failures;
        }
        // Read what the child says until it ends; a child whose watchdog did not end it within
        // its wall time (and a minute more) is ended here.
        std::string pending, begun = "the walk's start";
        std::size_t index = first;
        bool any = false;
        auto since = std::chrono::steady_clock::now();
        for (;;) {
            pollfd p{fds[0], POLLIN, 0};
            int const ready = ::poll(&p, 1, 1000);
            if (ready < 0 && errno == EINTR) continue;
            if (ready == 0) {
                if (std::chrono::steady_clock::now() - since >
                    limits.wall + std::chrono::minutes(1))
                    ::kill(pid, SIGKILL);
                continue;
            }
            char buffer[4096];
            ssize_t const n = ::read(fds[0], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            pending.append(buffer, std::size_t(n));
            for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
                std::string const line = pending.substr(0, end);
                pending.erase(0, end + 1);
                if (line.rfind("B ", 0) == 0) {
                    std::size_t const space = line.find(' ', 2);
                    index = std::stoul(line.substr(2, space - 2));
                    begun = space == std::string::npos ? "" : line.substr(space + 1);
                    any = true;
                    since = std::chrono::steady_clock::now();
                } else if (line.rfind("F ", 0) == 0) {
                    failures.push_back(line.substr(2));
                } else if (line == "D") {
                    done = true;
                }
            }
        }
        ::close(fds[0]);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        bool const clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        // What the child printed beyond the test program's banner: a check of its own that
        // failed, a sanitizer's report, its watchdog's word.
        std::ifstream in(output);
        std::string said;
        for (std::string line; std::getline(in, line);)
            if (!line.starts_with("Running main() from") &&
                !line.starts_with("Note: Google Test filter"))
                said += line + "\n";
        std::cerr << said;
        if (done && clean) break;
        std::string why = WIFSIGNALED(status)
                              ? "ended by signal " + std::to_string(WTERMSIG(status)) + " (" +
                                    strsignal(WTERMSIG(status)) + ")"
                              : "ended with exit code " + std::to_string(WEXITSTATUS(status));
        if (std::string const reason = WalkEndReason(said); !reason.empty()) why += ": " + reason;
        // A child that walked to its end and failed at its exit (a leak) has nothing more to
        // walk; nor has one that ended before it began a case.
        if (done) {
            failures.push_back("the walk's child " + why);
            break;
        }
        failures.push_back(begun + ": the case " + why);
        if (!any) break;
        first = index + 1;
    }
    return failures;
}
