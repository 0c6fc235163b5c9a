#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <stdexcept>
#include <thread>
#include <vector>

#include "base/TrEval.h"

namespace {

int HardwareWorkers() {
    int const n = static_cast<int>(std::thread::hardware_concurrency());
    return n < 1 ? 1 : n;
}

// Records how the routine split the items and who evaluated what.
struct RecordTask {
    int items = 0;
    int threshold = 1;

    int prepared_for = 0;
    std::vector<int> hits; // evaluations per item
    std::vector<Interval> worker_interval;
    std::vector<int> worker_runs;
    std::vector<std::thread::id> worker_thread;
    int main_runs = 0;
    Interval main_interval;
    std::thread::id main_thread;
    int end_calls = 0;
    int tr_cnt_at_end = 0;

    int TrItemCnt() const { return items; }
    int TrThreshold() const { return threshold; }

    void TrPrepare(int worker_cnt) {
        prepared_for = worker_cnt;
        hits.assign(static_cast<size_t>(items), 0);
        worker_interval.assign(static_cast<size_t>(worker_cnt), Interval{});
        worker_runs.assign(static_cast<size_t>(worker_cnt), 0);
        worker_thread.assign(static_cast<size_t>(worker_cnt), std::thread::id{});
    }

    void EvalTR(Interval iv) {
        for (int i = iv.start; i < iv.start + iv.count; ++i) ++hits[static_cast<size_t>(i)];
        int const k = g_trI;
        if (k < 0) {
            ++main_runs;
            main_interval = iv;
            main_thread = std::this_thread::get_id();
            return;
        }
        ++worker_runs[static_cast<size_t>(k)];
        worker_interval[static_cast<size_t>(k)] = iv;
        worker_thread[static_cast<size_t>(k)] = std::this_thread::get_id();
    }

    void EndTR() {
        ++end_calls;
        tr_cnt_at_end = g_tr_cnt;
    }

    // Every item evaluated exactly once.
    bool AllOnce() const {
        for (int h : hits)
            if (h != 1) return false;
        return true;
    }
};

TEST(TrEvalTest, WorkerIndexIsMinusOneOutsideWorkers) {
    EXPECT_EQ(g_trI, -1);
    int seen = 0;
    std::thread([&] { seen = g_trI; }).join();
    EXPECT_EQ(seen, -1);
}

// With the automatic count, fewer items than the task's threshold run on the calling thread.
struct ThresholdCase {
    int threshold;
    int items;
    bool single;
};

class TrEvalThresholdTest : public ::testing::TestWithParam<ThresholdCase> {};

TEST_P(TrEvalThresholdTest, AutomaticWorkerCount) {
    ThresholdCase const c = GetParam();
    RecordTask task;
    task.items = c.items;
    task.threshold = c.threshold;
    TrEvalClass(task, -1);

    int const expected = c.single ? 1 : HardwareWorkers();
    EXPECT_EQ(g_tr_cnt, expected);
    EXPECT_EQ(task.prepared_for, expected);
    EXPECT_EQ(task.tr_cnt_at_end, expected);
    EXPECT_EQ(task.end_calls, 1);
    EXPECT_TRUE(task.AllOnce());
    if (expected == 1) {
        EXPECT_EQ(task.main_runs, 1);
        EXPECT_TRUE(task.main_interval.IsEqual(Interval{0, c.items}));
        EXPECT_EQ(task.main_thread, std::this_thread::get_id());
    } else {
        EXPECT_EQ(task.main_runs, 0);
    }
    EXPECT_EQ(g_trI, -1);
}

// The thresholds of the system's tasks: host NURBS evaluation (below 1000), bounding-box
// snap candidates (99 999 or below), event snap picks and object terrain projection (15 or
// below), point terrain projection (below 16).
INSTANTIATE_TEST_SUITE_P(
    Tasks, TrEvalThresholdTest,
    ::testing::Values(ThresholdCase{1000, 999, true}, ThresholdCase{1000, 1000, false},
                      ThresholdCase{100000, 99999, true}, ThresholdCase{100000, 100000, false},
                      ThresholdCase{16, 15, true}, ThresholdCase{16, 16, false},
                      ThresholdCase{16, 0, true}));

// Explicit worker counts: equal rounded-up chunks, the last worker takes the rest, and no
// worker starts past the end.
struct SplitCase {
    int items;
    int workers;
    std::vector<Interval> expected;
};

class TrEvalSplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(TrEvalSplitTest, IntervalsPerWorker) {
    SplitCase const& c = GetParam();
    RecordTask task;
    task.items = c.items;
    task.threshold = 1 << 30; // irrelevant: the count is given
    TrEvalClass(task, c.workers);

    EXPECT_EQ(g_tr_cnt, c.workers);
    EXPECT_EQ(task.prepared_for, c.workers);
    EXPECT_EQ(task.main_runs, 0);
    EXPECT_EQ(task.end_calls, 1);
    EXPECT_TRUE(task.AllOnce());
    for (int k = 0; k < c.workers; ++k) {
        size_t const ks = static_cast<size_t>(k);
        if (ks < c.expected.size()) {
            EXPECT_EQ(task.worker_runs[ks], 1) << "worker " << k;
            EXPECT_TRUE(task.worker_interval[ks].IsEqual(c.expected[ks]))
                << "worker " << k << ": {" << task.worker_interval[ks].start << ", "
                << task.worker_interval[ks].count << "}";
            EXPECT_NE(task.worker_thread[ks], std::this_thread::get_id());
        } else {
            EXPECT_EQ(task.worker_runs[ks], 0) << "worker " << k << " should not start";
        }
    }
}

std::vector<Interval> EqualChunks(int chunk, int full, Interval last) {
    std::vector<Interval> v;
    for (int k = 0; k < full; ++k) v.push_back(Interval{k * chunk, chunk});
    if (last.count > 0) v.push_back(last);
    return v;
}

INSTANTIATE_TEST_SUITE_P(
    Splits, TrEvalSplitTest,
    ::testing::Values(SplitCase{1000, 8, EqualChunks(125, 8, Interval{})},
                      SplitCase{1001, 8, EqualChunks(126, 7, Interval{882, 119})},
                      SplitCase{9, 4, EqualChunks(3, 3, Interval{})},
                      SplitCase{10, 3, EqualChunks(4, 2, Interval{8, 2})},
                      SplitCase{3, 8, EqualChunks(1, 3, Interval{})}, SplitCase{0, 4, {}},
                      SplitCase{7, 2, EqualChunks(4, 1, Interval{4, 3})}));

TEST(TrEvalTest, ZeroWorkersRunOnTheCallingThread) {
    RecordTask task;
    task.items = 50;
    TrEvalClass(task, 0);
    EXPECT_EQ(g_tr_cnt, 1);
    EXPECT_EQ(task.prepared_for, 1);
    EXPECT_EQ(task.main_runs, 1);
    EXPECT_EQ(task.main_thread, std::this_thread::get_id());
    EXPECT_TRUE(task.AllOnce());
    EXPECT_EQ(task.end_calls, 1);
}

TEST(TrEvalTest, TrFncSetsWorkerIndexAndSkipsNullTask) {
    RecordTask task;
    task.items = 4;
    task.TrPrepare(3);
    std::thread([&] {
        TrFnc<RecordTask>(nullptr, 1, Interval{0, 4});
        TrFnc(&task, 2, Interval{1, 2});
    }).join();
    EXPECT_EQ(task.worker_runs[1], 0);
    EXPECT_EQ(task.worker_runs[2], 1);
    EXPECT_TRUE(task.worker_interval[2].IsEqual(Interval{1, 2}));
    EXPECT_EQ(task.hits, (std::vector<int>{0, 1, 1, 0}));
}

// A task with only the required operations: one result slot per item.
struct SlotTask {
    std::vector<double> in;
    std::vector<double>* out = nullptr;

    int TrItemCnt() const { return static_cast<int>(in.size()); }
    int TrThreshold() const { return 16; }
    void EvalTR(Interval iv) {
        for (int i = iv.start; i < iv.start + iv.count; ++i) {
            size_t const s = static_cast<size_t>(i);
            (*out)[s] = std::sqrt(in[s]) + static_cast<double>(g_trI >= 0);
        }
    }
};

// Per-worker results merged in worker order, as the snap-candidate tasks do.
struct CollectTask {
    int items = 0;
    std::vector<int> result;
    std::vector<std::vector<int>> per_worker;

    int TrItemCnt() const { return items; }
    int TrThreshold() const { return 100; }
    void TrPrepare(int worker_cnt) {
        per_worker.clear();
        if (worker_cnt >= 2) per_worker.resize(static_cast<size_t>(worker_cnt));
    }
    void EvalTR(Interval iv) {
        std::vector<int>& dst = g_trI < 0 ? result : per_worker[static_cast<size_t>(g_trI)];
        for (int i = iv.start; i < iv.start + iv.count; ++i)
            if (i % 3 == 0 || i % 7 == 0) dst.push_back(i);
    }
    void EndTR() {
        if (g_tr_cnt < 2) return;
        for (auto const& w : per_worker) result.insert(result.end(), w.begin(), w.end());
    }
};

TEST(TrEvalTest, SameResultsOnOneToManyThreads) {
    int const n_items = 5003;
    std::vector<int> expected_collect;
    for (int i = 0; i < n_items; ++i)
        if (i % 3 == 0 || i % 7 == 0) expected_collect.push_back(i);

    SlotTask slots;
    for (int i = 0; i < n_items; ++i) slots.in.push_back(static_cast<double>(i));

    for (int workers = 1; workers <= 2 * HardwareWorkers() + 1; ++workers) {
        SCOPED_TRACE(workers);
        CollectTask collect;
        collect.items = n_items;
        TrEvalClass(collect, workers);
        EXPECT_EQ(collect.result, expected_collect);

        std::vector<double> out(static_cast<size_t>(n_items), -1.0);
        slots.out = &out;
        TrEvalClass(slots, workers);
        double const worker_mark = workers >= 2 ? 1.0 : 0.0;
        for (int i = 0; i < n_items; ++i)
            ASSERT_EQ(out[static_cast<size_t>(i)], std::sqrt(double(i)) + worker_mark) << i;
    }
}

TEST(TrEvalTest, AutomaticCountMergesPerWorkerResults) {
    CollectTask small;
    small.items = 99;
    TrEvalClass(small, -1);
    EXPECT_EQ(g_tr_cnt, 1);
    EXPECT_TRUE(small.per_worker.empty());
    EXPECT_EQ(small.result.front(), 0);
    EXPECT_EQ(small.result.back(), 98);

    CollectTask big;
    big.items = 100000;
    TrEvalClass(big, -1);
    EXPECT_EQ(g_tr_cnt, HardwareWorkers());
    EXPECT_EQ(big.per_worker.size(), HardwareWorkers() >= 2 ? size_t(HardwareWorkers()) : 0);
    CollectTask sequential;
    sequential.items = big.items;
    TrEvalClass(sequential, 1);
    EXPECT_EQ(big.result, sequential.result);
}

// The workers are kept from call to call: many calls in a row must each evaluate every item
// exactly once, with the same split.
TEST(TrEvalTest, RepeatedCallsEvaluateEveryItemOnce) {
    for (int round = 0; round < 300; ++round) {
        RecordTask task;
        task.items = 1000 + round % 7;
        int const workers = 2 + round % 9;
        TrEvalClass(task, workers);
        ASSERT_TRUE(task.AllOnce()) << "round " << round;
        ASSERT_EQ(task.end_calls, 1);
        ASSERT_EQ(task.main_runs, 0);
        ASSERT_EQ(g_tr_cnt, workers);
    }
}

// A parallel-for inside the items of another: each item of the outer task runs a whole inner
// task, with an explicit and with the automatic worker count. The inner results must equal the
// serial ones, and the outer call must still merge its own per-worker results.
struct TrEvalNestedTask {
    int items = 0;
    int inner_items = 0;
    int inner_workers = 0;
    std::vector<std::vector<int>> inner_results; // one per outer item
    std::vector<int> inner_tr_cnt;               // g_tr_cnt seen by each inner EndTR
    CollectTask outer_collect;                   // per-worker results of the outer task

    int TrItemCnt() const { return items; }
    int TrThreshold() const { return 1; }
    void TrPrepare(int worker_cnt) {
        inner_results.assign(static_cast<size_t>(items), {});
        inner_tr_cnt.assign(static_cast<size_t>(items), 0);
        outer_collect.items = items;
        outer_collect.TrPrepare(worker_cnt);
    }
    void EvalTR(Interval iv) {
        outer_collect.EvalTR(iv);
        int const own_index = g_trI;
        for (int i = iv.start; i < iv.start + iv.count; ++i) {
            CollectTask inner;
            inner.items = inner_items + i;
            TrEvalClass(inner, inner_workers);
            inner_results[static_cast<size_t>(i)] = inner.result;
            inner_tr_cnt[static_cast<size_t>(i)] = g_tr_cnt;
            // The nested call leaves this worker's index as it was.
            if (g_trI != own_index) inner_tr_cnt[static_cast<size_t>(i)] = -100;
        }
    }
    void EndTR() { outer_collect.EndTR(); }
};

TEST(TrEvalTest, NestedCallsRunAndGiveSerialResults) {
    for (int inner_workers : {-1, 1, 3, 2 * HardwareWorkers()}) {
        SCOPED_TRACE(inner_workers);
        TrEvalNestedTask task;
        task.items = 23;
        task.inner_items = 200; // at or above the inner threshold of 100 with -1
        task.inner_workers = inner_workers;
        TrEvalClass(task, 5);
        EXPECT_EQ(g_tr_cnt, 5);
        EXPECT_EQ(g_trI, -1);
        int const expected_cnt = inner_workers == -1 ? HardwareWorkers() : inner_workers;
        for (int i = 0; i < task.items; ++i) {
            CollectTask serial;
            serial.items = task.inner_items + i;
            TrEvalClass(serial, 1);
            ASSERT_EQ(task.inner_results[static_cast<size_t>(i)], serial.result) << i;
            ASSERT_EQ(task.inner_tr_cnt[static_cast<size_t>(i)], expected_cnt) << i;
        }
        CollectTask outer_serial;
        outer_serial.items = task.items;
        TrEvalClass(outer_serial, 1);
        EXPECT_EQ(task.outer_collect.result, outer_serial.result);
    }
}

// Several threads calling at once: each call gets its own results, merged by its own worker
// count.
TEST(TrEvalTest, ConcurrentCallersGetTheirOwnResults) {
    int const callers = 4;
    std::vector<int> failures(callers, 0);
    std::vector<std::thread> threads;
    for (int c = 0; c < callers; ++c) {
        threads.emplace_back([c, &failures] {
            for (int round = 0; round < 40; ++round) {
                int const items = 500 + 37 * c + round;
                int const workers = 1 + (c + round) % 6;
                CollectTask task;
                task.items = items;
                TrEvalClass(task, workers);
                CollectTask serial;
                serial.items = items;
                serial.TrPrepare(1);
                serial.EvalTR(Interval{0, items});
                if (task.result != serial.result || g_tr_cnt != workers)
                    ++failures[static_cast<size_t>(c)];
            }
        });
    }
    for (std::thread& t : threads) t.join();
    for (int c = 0; c < callers; ++c) EXPECT_EQ(failures[static_cast<size_t>(c)], 0) << c;
}

// An item that throws on a worker: the other intervals still run, the call rethrows on the
// calling thread without EndTR, and the workers serve the next call as before.
struct TrEvalThrowTask {
    int items = 0;
    int throw_at = -1;
    std::vector<std::atomic<int>>* hits = nullptr;
    int end_calls = 0;

    int TrItemCnt() const { return items; }
    int TrThreshold() const { return 1; }
    void EvalTR(Interval iv) {
        for (int i = iv.start; i < iv.start + iv.count; ++i) {
            if (i == throw_at) throw std::runtime_error("item failed");
            ++(*hits)[static_cast<size_t>(i)];
        }
    }
    void EndTR() { ++end_calls; }
};

TEST(TrEvalTest, ExceptionOnAWorkerReachesTheCaller) {
    int const items = 800;
    for (int workers : {1, 4, 8}) {
        SCOPED_TRACE(workers);
        std::vector<std::atomic<int>> hits(static_cast<size_t>(items));
        TrEvalThrowTask task;
        task.items = items;
        task.throw_at = 450; // in the interval that starts at 400 with 4 and 8 workers
        task.hits = &hits;
        EXPECT_THROW(TrEvalClass(task, workers), std::runtime_error);
        EXPECT_EQ(task.end_calls, 0);
        EXPECT_EQ(g_trI, -1);
        if (workers > 1) {
            // The intervals before and after the failed one ran completely.
            int const chunk = items / workers;
            int const failed_start = (450 / chunk) * chunk;
            for (int i = 0; i < items; ++i) {
                bool const in_failed = i >= failed_start && i < failed_start + chunk;
                if (!in_failed) {
                    ASSERT_EQ(hits[static_cast<size_t>(i)].load(), 1) << i;
                }
            }
        }
        RecordTask after;
        after.items = 1000;
        TrEvalClass(after, workers);
        EXPECT_TRUE(after.AllOnce());
        EXPECT_EQ(after.end_calls, 1);
    }
}

} // namespace
