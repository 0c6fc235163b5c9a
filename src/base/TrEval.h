#pragma once

// The parallel-for routine.
//
// A task type T provides:
//   int TrItemCnt() const       the number of items to evaluate;
//   int TrThreshold() const     with the automatic worker count, fewer items than this run
//                               on the calling thread;
//   void EvalTR(Interval)       evaluates the items of one interval; several workers run it
//                               at once on disjoint intervals of the same task object;
// and, where it needs them:
//   void TrPrepare(int)         sizes its result storage for the worker count before any
//                               item is evaluated, so that no worker grows a shared container;
//   void EndTR()                after all workers have ended: with g_tr_cnt >= 2, appends
//                               the per-worker results to the main result, worker 0 first.
// A task with per-worker results picks its result by g_trI: -1 on the calling thread (the
// main result), k on worker k.
//
// Parallel-fors run one at a time from one thread and are never nested: g_tr_cnt is a plain
// global. No lock is taken; starting and joining the workers orders their writes before
// the caller reads the results.

#include <cstdint>
#include <thread>
#include <vector>

#include "base/Interval.h"

// Worker count of the most recent parallel-for (1 when it ran on the calling thread); the
// hardware thread count when the module is loaded.
extern int32_t g_tr_cnt;
// This thread's worker index: -1 on every thread that is not a parallel-for worker.
extern thread_local int32_t g_trI;

// A worker's entry: runs the task on one interval as worker `index`.
template <class T>
void TrFnc(T* task, int index, Interval interval) {
    if (!task) return;
    g_trI = index;
    task->EvalTR(interval);
}

// Evaluates every item of `task`. A worker count of -1 chooses it: 1 below the task's
// threshold, else one worker per hardware thread. Returns when all items are evaluated and
// every worker has ended.
template <class T>
void TrEvalClass(T& task, int worker_cnt) {
    int const item_cnt = task.TrItemCnt();
    if (worker_cnt == -1)
        worker_cnt = item_cnt < task.TrThreshold()
                         ? 1
                         : static_cast<int>(std::thread::hardware_concurrency());
    // No workers at all (a platform that cannot tell its thread count, or a caller asking
    // for none) would leave every item unevaluated: run on the calling thread instead.
    if (worker_cnt < 1) worker_cnt = 1;
    g_tr_cnt = worker_cnt;
    if constexpr (requires { task.TrPrepare(worker_cnt); }) task.TrPrepare(worker_cnt);

    if (worker_cnt == 1) {
        task.EvalTR(Interval{0, item_cnt});
    } else {
        // Equal intervals of the rounded-up size; the last worker takes the rest. Exact
        // integer arithmetic, so that every item is covered for any item count.
        int64_t const chunk = (int64_t{item_cnt} + worker_cnt - 1) / worker_cnt;
        std::vector<std::thread> workers;
        workers.reserve(static_cast<size_t>(worker_cnt));
        for (int j = 0; j < worker_cnt; ++j) {
            int64_t const start = chunk * j;
            if (start >= item_cnt) break;
            int64_t const rest = item_cnt - start;
            Interval const interval{static_cast<int>(start),
                                    static_cast<int>(rest < chunk ? rest : chunk)};
            try {
                workers.emplace_back(TrFnc<T>, &task, j, interval);
            } catch (...) {
                // The platform refused a thread: this interval runs here, as worker j, so
                // that per-worker results stay in their places.
                int32_t const own_index = g_trI;
                TrFnc(&task, j, interval);
                g_trI = own_index;
            }
        }
        for (std::thread& worker : workers) worker.join();
    }

    if constexpr (requires { task.EndTR(); }) task.EndTR();
}
