#include "base/TrEval.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <vector>

namespace {

// True on the pool's own threads: a parallel-for called there runs on that thread.
thread_local bool t_trPoolWorker = false;

// Set once the pool has been shut down at program end; later calls run on their own thread.
std::atomic<bool> s_trPoolGone{false};

// Runs interval j of job on this thread as worker j, keeping this thread's own index.
void TrRunPart(TrPoolJob& job, int j) {
    struct IndexKeeper {
        int32_t own = g_trI;
        ~IndexKeeper() { g_trI = own; }
    } const keep;
    job.run(job.task, j, job.Part(j));
}

// The worker threads, one per hardware thread, started on first use. Pool thread t runs the
// intervals t, t + P, t + 2P ... of every job (P threads), so that as long as a job has no
// more intervals than the pool has threads, each of its worker indexes runs on a thread of its
// own, as with one thread per interval. Jobs of concurrent callers queue in the order they
// came; each thread works through them in that order.
class TrPool {
public:
    ~TrPool() {
        s_trPoolGone.store(true);
        {
            std::lock_guard<std::mutex> const lock(m_mutex);
            m_stop = true;
        }
        m_work.notify_all();
        for (std::thread& t : m_threads) t.join();
    }

    bool Run(TrPoolJob& job) {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_stop) return false;
        if (!m_started) Start();
        if (m_threads.empty()) return false;
        job.id = ++m_lastId;
        m_jobs.push_back(&job);
        lock.unlock();
        m_work.notify_all();
        lock.lock();
        m_done.wait(lock, [&] { return job.finished == job.parts; });
        m_jobs.erase(std::find(m_jobs.begin(), m_jobs.end(), &job));
        return true;
    }

private:
    // Called under the lock. A thread the platform refuses leaves the pool smaller; with no
    // thread at all the callers run their intervals themselves.
    void Start() {
        m_started = true;
        unsigned const hw = std::thread::hardware_concurrency();
        int const count = hw < 1 ? 1 : static_cast<int>(hw);
        m_threads.reserve(static_cast<size_t>(count));
        for (int t = 0; t < count; ++t) {
            try {
                m_threads.emplace_back([this, t] { Work(t); });
            } catch (std::system_error const&) {
                break;
            }
        }
        m_size = static_cast<int>(m_threads.size());
    }

    // The oldest job this thread has not yet looked at, or null.
    TrPoolJob* NextJob(unsigned long long seen) const {
        for (TrPoolJob* job : m_jobs)
            if (job->id > seen) return job;
        return nullptr;
    }

    void Work(int t) {
        t_trPoolWorker = true;
        unsigned long long seen = 0;
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            TrPoolJob* job = nullptr;
            // A thread that sees the stop still runs its share of the queued jobs, whose
            // callers are waiting for them; m_size is set before any job can be queued.
            m_work.wait(lock, [&] { return (job = NextJob(seen)) != nullptr || m_stop; });
            if (!job) return;
            seen = job->id;
            if (t >= job->parts) continue;
            int const step = m_size;
            lock.unlock();
            int ran = 0;
            std::exception_ptr error;
            for (int j = t; j < job->parts; j += step) {
                ++ran;
                try {
                    TrRunPart(*job, j);
                } catch (...) {
                    if (!error) error = std::current_exception();
                }
            }
            lock.lock();
            if (error && !job->error) job->error = error;
            // The caller may leave as soon as the count is complete: job is not touched after.
            job->finished += ran;
            if (job->finished == job->parts) m_done.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_done;
    std::vector<TrPoolJob*> m_jobs;
    std::vector<std::thread> m_threads;
    int m_size = 0;
    unsigned long long m_lastId = 0;
    bool m_started = false;
    bool m_stop = false;
};

} // namespace

bool TrPoolRun(TrPoolJob& job) {
    if (t_trPoolWorker || s_trPoolGone.load()) return false;
    // Built on first use and destroyed at program end, after the static objects built before
    // it; its destructor joins the workers.
    static TrPool pool;
    return pool.Run(job);
}

void TrRunHere(TrPoolJob& job) {
    for (int j = 0; j < job.parts; ++j) TrRunPart(job, j);
}
