#include "sys/Thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

// Spins (yielding) until the condition holds; the tests use it instead of timed waits.
template <class F>
void ThreadTestAwait(F const& condition) {
    while (!condition()) Thread::_Yield();
}

int ThreadTestSetOne(void* arg) {
    static_cast<std::atomic<int>*>(arg)->store(1);
    return 5;
}

struct ThreadTestOrder {
    std::atomic<int> firstDone{0};
    std::atomic<int> secondSawFirstDone{-1};
};

int ThreadTestFirst(void* arg) {
    auto* order = static_cast<ThreadTestOrder*>(arg);
    Thread::Sleep(2, nullptr); // give a second thread that started too early a chance to show it
    order->firstDone.store(1);
    return 0;
}

int ThreadTestSecond(void* arg) {
    auto* order = static_cast<ThreadTestOrder*>(arg);
    order->secondSawFirstDone.store(order->firstDone.load());
    return 0;
}

// Counts its rounds until it is asked to stop.
class ThreadTestSpinner : public BThread {
public:
    ~ThreadTestSpinner() override {
        AskStop();
        WaitForEnd();
    }
    int Main() override {
        mainThread = std::this_thread::get_id();
        while (!StopAsked()) {
            rounds.fetch_add(1);
            Thread::_Yield();
        }
        return 0;
    }
    std::atomic<long> rounds{0};
    std::thread::id mainThread;
};

// Does a fixed amount of work and returns on its own.
class ThreadTestCounter : public BThread {
public:
    ~ThreadTestCounter() override {
        AskStop();
        WaitForEnd();
    }
    int Main() override {
        runningInside.store(IsRunning());
        stopInside.store(StopAsked());
        mainThread = std::this_thread::get_id();
        for (int k = 0; k < 100; ++k) work.fetch_add(1);
        runs.fetch_add(1);
        return 7;
    }
    std::atomic<int> work{0};
    std::atomic<int> runs{0};
    std::atomic<bool> runningInside{false};
    std::atomic<bool> stopInside{true};
    std::thread::id mainThread;
};

} // namespace

TEST(Thread, JoinGivesZeroWithoutAThreadAndOnceAfterJoining) {
    Thread t;
    int result = -1;
    EXPECT_EQ(t.Join(&result), 0);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(t.Join(nullptr), 0);

    std::atomic<int> flag{0};
    ASSERT_EQ(t.Create(&ThreadTestSetOne, &flag), 1);
    EXPECT_TRUE(t.IsOwned());
    EXPECT_EQ(t.Join(&result), 1);
    EXPECT_EQ(result, 0); // the function's own result is not kept
    EXPECT_EQ(flag.load(), 1);
    EXPECT_FALSE(t.IsOwned());
    EXPECT_EQ(t.Join(&result), 0);
    EXPECT_EQ(t.Create(nullptr, nullptr), 0);
}

TEST(Thread, CreateWaitsForTheThreadItStillOwns) {
    for (int k = 0; k < 5; ++k) {
        ThreadTestOrder order;
        Thread t;
        ASSERT_EQ(t.Create(&ThreadTestFirst, &order), 1);
        ASSERT_EQ(t.Create(&ThreadTestSecond, &order), 1);
        EXPECT_EQ(t.Join(nullptr), 1);
        EXPECT_EQ(order.secondSawFirstDone.load(), 1);
    }
}

TEST(Thread, DestructionJoinsARunningThread) {
    std::atomic<int> flag{0};
    {
        Thread t;
        ASSERT_EQ(t.Create(&ThreadTestSetOne, &flag), 1);
    }
    EXPECT_EQ(flag.load(), 1);
}

TEST(Thread, EqualityComparesTheOwnedThreads) {
    Thread a;
    Thread b;
    EXPECT_TRUE(a == b); // neither owns one

    std::atomic<bool> release{false};
    auto waitForRelease = [](void* arg) {
        ThreadTestAwait([arg] { return static_cast<std::atomic<bool>*>(arg)->load(); });
        return 0;
    };
    ASSERT_EQ(a.Create(waitForRelease, &release), 1);
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(b == a);
    EXPECT_TRUE(a == a);
    ASSERT_EQ(b.Create(waitForRelease, &release), 1);
    EXPECT_FALSE(a == b); // two different system threads
    release.store(true);
    EXPECT_EQ(a.Join(nullptr), 1);
    EXPECT_EQ(b.Join(nullptr), 1);
    EXPECT_TRUE(a == b); // both joined
}

TEST(Thread, SleepReportsWhatWasNotSlept) {
    unsigned left = 12345;
    EXPECT_EQ(Thread::Sleep(0, &left), 1);
    EXPECT_EQ(left, 0u);
    left = 12345;
    EXPECT_EQ(Thread::Sleep(2, &left), 1);
    EXPECT_EQ(left, 0u); // the sleep lasted at least as asked: nothing left, never a wrapped value
    EXPECT_EQ(Thread::Sleep(1, nullptr), 1);
    EXPECT_EQ(Thread::_Yield(), 0);
    EXPECT_GE(Thread::Count(), 1);
    EXPECT_EQ(Thread::Count(), static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
}

TEST(Mutex, IsRecursiveForItsHolderAndBusyForOthers) {
    Mutex m;
    auto tryFromOther = [&m] {
        int got = -1;
        std::thread other([&m, &got] {
            got = m.TryLock();
            if (got == 1) m.Unlock();
        });
        other.join();
        return got;
    };
    EXPECT_EQ(tryFromOther(), 1); // free after construction

    EXPECT_EQ(m._Lock(), 1);
    EXPECT_EQ(m.TryLock(), 1); // the holder may take it again
    EXPECT_EQ(m._Lock(), 1);
    EXPECT_EQ(tryFromOther(), 3);
    EXPECT_EQ(m.Unlock(), 1);
    EXPECT_EQ(tryFromOther(), 3);
    EXPECT_EQ(m.Unlock(), 1);
    EXPECT_EQ(tryFromOther(), 3);
    EXPECT_EQ(m.Unlock(), 1);
    EXPECT_EQ(tryFromOther(), 1); // free once every level is released
}

TEST(Mutex, UnlockByAThreadThatDoesNotHoldItFails) {
    Mutex m;
    EXPECT_EQ(m.Unlock(), 0); // nobody holds it
    ASSERT_EQ(m._Lock(), 1);
    int got = -1;
    std::thread other([&m, &got] { got = m.Unlock(); });
    other.join();
    EXPECT_EQ(got, 0);
    int again = -1;
    std::thread third([&m, &again] { again = m.TryLock(); });
    third.join();
    EXPECT_EQ(again, 3); // still held by this thread
    EXPECT_EQ(m.Unlock(), 1);
    EXPECT_EQ(m.Unlock(), 0);
}

TEST(Mutex, SerialisesNestedWorkOfManyThreads) {
    Mutex m;
    long counter = 0; // plain on purpose: only the lock keeps the threads apart
    int const threads = 4;
    int const rounds = 2000;
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&m, &counter, t, rounds] {
            for (int k = 0; k < rounds; ++k) {
                if (t % 2 == 0) {
                    m._Lock();
                } else {
                    while (m.TryLock() != 1) Thread::_Yield();
                }
                m._Lock(); // nested
                ++counter;
                m.Unlock();
                ++counter;
                m.Unlock();
            }
        });
    }
    for (std::thread& th : pool) th.join();
    EXPECT_EQ(counter, 2L * threads * rounds);
}

TEST(BThread, NeverStartedWorkerIsIdle) {
    ThreadTestSpinner w;
    EXPECT_TRUE(w.StopAsked());
    EXPECT_FALSE(w.IsRunning());
    EXPECT_FALSE(w.OwnsThread());
    EXPECT_EQ(w.WaitForEnd(), 0);
    EXPECT_EQ(w.rounds.load(), 0);
}

TEST(BThread, RunsUntilAskedToStop) {
    ThreadTestSpinner w;
    ASSERT_TRUE(w.Start());
    EXPECT_FALSE(w.StopAsked());
    EXPECT_TRUE(w.OwnsThread());
    ThreadTestAwait([&w] { return w.rounds.load() > 10; });
    EXPECT_TRUE(w.IsRunning());
    w.AskStop();
    EXPECT_EQ(w.WaitForEnd(), 0);
    EXPECT_TRUE(w.StopAsked());
    EXPECT_FALSE(w.IsRunning());
    EXPECT_FALSE(w.OwnsThread());
    EXPECT_NE(w.mainThread, std::this_thread::get_id());
    long const rounds = w.rounds.load();
    EXPECT_EQ(w.WaitForEnd(), 0);
    EXPECT_EQ(w.rounds.load(), rounds);
}

TEST(BThread, WorkerThatEndsOnItsOwnMarksItselfStopped) {
    ThreadTestCounter w;
    ASSERT_TRUE(w.Start());
    ThreadTestAwait([&w] { return w.runs.load() == 1 && !w.IsRunning(); });
    ThreadTestAwait([&w] { return w.StopAsked(); });
    EXPECT_TRUE(w.runningInside.load());
    EXPECT_FALSE(w.stopInside.load());
    EXPECT_TRUE(w.OwnsThread()); // ended, not yet joined
    EXPECT_EQ(w.WaitForEnd(), 0);
    EXPECT_FALSE(w.OwnsThread());
    EXPECT_EQ(w.work.load(), 100);
}

TEST(BThread, StartAgainWaitsForTheEarlierWorker) {
    ThreadTestCounter w;
    for (int k = 1; k <= 5; ++k) {
        ASSERT_TRUE(w.Start()); // the earlier run is joined first, never left behind
        EXPECT_GE(w.runs.load(), k - 1);
    }
    EXPECT_EQ(w.WaitForEnd(), 0);
    EXPECT_EQ(w.runs.load(), 5);
    EXPECT_EQ(w.work.load(), 500);
    EXPECT_TRUE(w.stopInside.load() == false); // every run began with the stop flag clear
    EXPECT_TRUE(w.StopAsked());
    EXPECT_FALSE(w.IsRunning());
}

TEST(BThread, StartDebugRunsMainOnTheCallingThread) {
    ThreadTestCounter w;
    EXPECT_TRUE(w.StartDebug());
    EXPECT_EQ(w.runs.load(), 1);
    EXPECT_EQ(w.work.load(), 100);
    EXPECT_EQ(w.mainThread, std::this_thread::get_id());
    EXPECT_FALSE(w.stopInside.load()); // the stop flag was cleared for the run
    EXPECT_FALSE(w.IsRunning());
    EXPECT_TRUE(w.StopAsked());
    EXPECT_FALSE(w.OwnsThread());
    EXPECT_EQ(w.WaitForEnd(), 0);
}

TEST(BThread, DestructionStopsAndJoinsARunningWorker) {
    // The spinner never ends by itself: leaving the scope must stop it and wait for it, or the
    // test would hang or the worker would touch a freed object.
    long seen = 0;
    {
        ThreadTestSpinner w;
        ASSERT_TRUE(w.Start());
        ThreadTestAwait([&w] { return w.rounds.load() > 0; });
        seen = w.rounds.load();
    }
    EXPECT_GT(seen, 0);
}
