#pragma once

// The watchdog of the walks through every server (ServerWalkTest, PanelRangeWalkTest).

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>

#include <unistd.h>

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
