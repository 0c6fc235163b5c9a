#pragma once

// Threads for background work: Thread owns one running thread, Mutex is a recursive lock, and
// BThread is the base of workers that run Main on a thread of their own and poll a stop flag
// (the shape library's preset loader, the system pipe). Result codes are those the module
// expects throughout: 0 failure, 1 success, 3 busy.
//
// Threading: a Thread object is driven by one owner thread. BThread's stop and running flags
// are shared between the owner and the worker and are atomic; everything else of a BThread is
// the owner's. The parallel-for of the foundation library has threads of its own and does not
// use these classes.

#include <atomic>
#include <mutex>
#include <thread>

class Thread {
public:
    Thread() = default;
    Thread(Thread const&) = delete;
    Thread& operator=(Thread const&) = delete;
    // Joins a thread that still runs (blocking), then releases it.
    ~Thread();

    // Waits for the thread this object still owns, then starts function(argument) on a new
    // one. 1 when it was started; 0 when the system refused a thread (nothing is owned then).
    int Create(int (*function)(void*), void* argument);
    // Waits for the owned thread to end and releases it; *result (when given) receives 0, the
    // function's own result is not kept. 0 when there is no thread to join.
    int Join(int* result);
    // Whether a thread is owned (started and not yet joined).
    bool IsOwned() const { return m_thread.joinable(); }

    // Both own no thread, or both own the same system thread.
    bool operator==(Thread const& other) const;

    // Sleeps ms milliseconds on the steady clock (nothing for 0). *left (when given) receives
    // the milliseconds asked for that were not slept, 0 once the time has passed. Gives 1.
    static int Sleep(unsigned int ms, unsigned int* left);
    // Lets other threads run; the system's result (0 on success).
    static int _Yield();
    // The machine's hardware threads, at least 1.
    static int Count();

private:
    std::thread m_thread;
};

class Mutex {
public:
    Mutex() = default;
    Mutex(Mutex const&) = delete;
    Mutex& operator=(Mutex const&) = delete;

    // Waits until the lock is taken (again, when this thread holds it already); gives 1.
    int _Lock();
    // 1 when the lock was taken (also when this thread held it already), 3 when another
    // thread holds it.
    int TryLock();
    // Releases one level of this thread's hold and gives 1. A thread that does not hold the
    // lock gets 0 and changes nothing: releasing another thread's lock would let two threads in.
    int Unlock();

private:
    void Took();

    std::recursive_mutex m_mutex;
    // The holder, written only by the holder; other threads read it to learn that they are not.
    std::atomic<std::thread::id> m_owner{};
    int m_depth = 0; // levels held by m_owner; touched only by the holder
};

class BThread {
public:
    BThread() = default;
    BThread(BThread const&) = delete;
    BThread& operator=(BThread const&) = delete;
    // Asks the worker to stop and joins it. A derived worker must stop and join in its own
    // destructor (AskStop, WaitForEnd), since Main may use members that go before this runs.
    virtual ~BThread();

    // Joins an earlier worker that was not joined yet, clears the stop flag, sets the running
    // flag and starts Main on a new thread. False, with the flags back at idle, when the
    // system gives no thread.
    virtual bool Start();
    // Clears the stop flag and runs Main to its end on the calling thread; the flags are those
    // of an ended worker afterwards. Gives true.
    virtual bool StartDebug();
    // The work. It must return soon after it sees StopAsked().
    virtual int Main() = 0;

    // The worker's entry: runs Main with the running flag set, then sets the stop flag.
    static int MainThreadFunc(void* thread);

    // Joins the worker (0 at once when nothing runs and no thread is owned), then leaves the
    // flags at idle. Gives the joined result, 0.
    int WaitForEnd();

    void AskStop() { m_stop.store(true); }
    bool StopAsked() const { return m_stop.load(); }
    bool IsRunning() const { return m_running.load(); }
    bool OwnsThread() const { return m_thread.IsOwned(); }

protected:
    std::atomic<bool> m_stop{true};
    Thread m_thread;
    std::atomic<bool> m_running{false};
};
