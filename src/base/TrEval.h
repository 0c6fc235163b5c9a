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
// The workers are the threads of one pool, started on the first parallel-for that needs them
// and joined when the program ends; a call hands its intervals to the pool and waits for them.
// Calls from several threads at once share the pool, each waiting for its own intervals. A
// parallel-for started inside a worker (nested) runs its intervals one after the other on that
// worker, each as its worker index, so that it never waits for a worker it occupies itself.
// g_tr_cnt is kept per thread, so that a caller's EndTR reads the count of its own call.
// Handing over and collecting the intervals takes the pool's lock, which orders the workers'
// writes before the caller reads the results. An exception thrown by EvalTR on a worker ends
// that interval; the other intervals still run, and the call rethrows the first exception on
// the calling thread (without EndTR), as when the task runs on the calling thread.

#include <cstdint>
#include <exception>
#include <thread>

#include "base/Interval.h"

// Worker count of the most recent parallel-for called from this thread (1 when it ran on the
// calling thread); the hardware thread count before the first.
extern thread_local int32_t g_tr_cnt;
// This thread's worker index: -1 on every thread that is not a parallel-for worker.
extern thread_local int32_t g_trI;

// A worker's entry: runs the task on one interval as worker `index`.
template <class T>
void TrFnc(T* task, int index, Interval interval) {
    if (!task) return;
    g_trI = index;
    task->EvalTR(interval);
}

// One parallel-for as the pool sees it: the task behind a plain entry point, and how its items
// are cut into intervals (interval j starts at chunk * j; the last one takes the rest).
struct TrPoolJob {
    void (*run)(void* task, int index, Interval interval) = nullptr;
    void* task = nullptr;
    int item_cnt = 0;
    int64_t chunk = 0;
    int parts = 0;
    // Kept by the pool under its lock.
    unsigned long long id = 0;
    int finished = 0;
    std::exception_ptr error;

    Interval Part(int j) const {
        int64_t const start = chunk * j;
        int64_t const rest = item_cnt - start;
        return Interval{static_cast<int>(start), static_cast<int>(rest < chunk ? rest : chunk)};
    }
};

// Runs every interval of job on the pool's workers and returns when all have ended. Returns
// false, having run nothing, when the pool cannot take the job: on a worker of the pool
// (a nested call), when no worker thread can be started, or after the pool has been shut down.
bool TrPoolRun(TrPoolJob& job);

// Runs the intervals of job one after the other on this thread, each as its worker index;
// this thread's index is restored afterwards. An exception leaves through it.
void TrRunHere(TrPoolJob& job);

template <class T>
void TrPoolEntry(void* task, int index, Interval interval) {
    TrFnc(static_cast<T*>(task), index, interval);
}

// Evaluates every item of `task`. A worker count of -1 chooses it: 1 below the task's
// threshold, else one worker per hardware thread. Returns when all items are evaluated and
// every interval has ended.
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
        // On the calling thread the index is -1, also when this call is nested in a worker.
        int32_t const own_index = g_trI;
        g_trI = -1;
        try {
            task.EvalTR(Interval{0, item_cnt});
        } catch (...) {
            g_trI = own_index;
            throw;
        }
        g_trI = own_index;
    } else if (item_cnt > 0) {
        // Equal intervals of the rounded-up size; the last worker takes the rest. Exact
        // integer arithmetic, so that every item is covered for any item count. With more
        // workers than items only as many intervals as items exist.
        TrPoolJob job;
        job.run = &TrPoolEntry<T>;
        job.task = &task;
        job.item_cnt = item_cnt;
        job.chunk = (int64_t{item_cnt} + worker_cnt - 1) / worker_cnt;
        job.parts = static_cast<int>((item_cnt + job.chunk - 1) / job.chunk);
        if (TrPoolRun(job)) {
            if (job.error) std::rethrow_exception(job.error);
        } else {
            TrRunHere(job);
        }
        // A parallel-for nested in this one's items may have set the count of this thread.
        g_tr_cnt = worker_cnt;
    }

    if constexpr (requires { task.EndTR(); }) task.EndTR();
}
