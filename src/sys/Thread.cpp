// Threads, the recursive lock and the worker base over the standard library's threads.

#include "sys/Thread.h"

#include <chrono>
#include <sched.h>
#include <system_error>

// ---- Thread --------------------------------------------------------------------------------

Thread::~Thread() {
    // Destroying a std::thread that is still joinable ends the program through std::terminate, so
    // the join must come first. It blocks until the function has returned.
    if (m_thread.joinable()) m_thread.join();
}

int Thread::Create(int (*function)(void*), void* argument) {
    if (function == nullptr) return 0;
    if (m_thread.joinable()) {
        // The owned thread itself cannot wait for its own end.
        if (m_thread.get_id() == std::this_thread::get_id()) return 0;
        // Assigning a new thread to a std::thread that is still joinable also ends in
        // std::terminate, so the earlier thread is joined before its slot is reused.
        m_thread.join();
    }
    try {
        m_thread = std::thread([function, argument] { function(argument); });
    } catch (std::system_error const&) {
        // The constructor throws before the assignment happens, so m_thread still owns nothing and
        // a later Create or Join starts from a clean state.
        return 0;
    }
    return 1;
}

int Thread::Join(int* result) {
    if (!m_thread.joinable()) return 0;
    // A thread cannot wait for itself; the worker asking to join its own thread gets a failure.
    if (m_thread.get_id() == std::this_thread::get_id()) return 0;
    m_thread.join();
    if (result != nullptr) *result = 0;
    return 1;
}

bool Thread::operator==(Thread const& other) const {
    // A std::thread that owns nothing has the default id, which is why two idle objects compare
    // equal.
    return m_thread.get_id() == other.m_thread.get_id();
}

int Thread::Sleep(unsigned int ms, unsigned int* left) {
    if (ms == 0) {
        if (left != nullptr) *left = 0;
        return 1;
    }
    auto const start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    auto const elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - start)
                             .count();
    // The comparison comes before the subtraction so that the unsigned result cannot wrap: of 10
    // ms asked, 7 elapsed leave 3, while 12 elapsed leave 0.
    if (left != nullptr)
        *left =
            elapsed >= static_cast<long long>(ms) ? 0u : ms - static_cast<unsigned int>(elapsed);
    return 1;
}

int Thread::_Yield() {
    return sched_yield();
}

int Thread::Count() {
    unsigned const n = std::thread::hardware_concurrency();
    // The standard library answers 0 when it cannot tell the number.
    return n > 0 ? static_cast<int>(n) : 1;
}

// ---- Mutex ---------------------------------------------------------------------------------

void Mutex::Took() {
    // Runs only with m_mutex held, which is what lets m_depth be a plain int.
    m_owner.store(std::this_thread::get_id());
    ++m_depth;
}

int Mutex::_Lock() {
    m_mutex.lock();
    Took();
    return 1;
}

int Mutex::TryLock() {
    if (!m_mutex.try_lock()) return 3;
    Took();
    return 1;
}

int Mutex::Unlock() {
    // Needs no lock: only this thread ever stores its own id, so a match proves that it is the
    // holder, whatever other threads store meanwhile.
    if (m_owner.load() != std::this_thread::get_id()) return 0;
    // The owner is cleared while the lock is still held. After the unlock another thread may
    // already have stored its id, and clearing then would wipe it. With a depth of 2 the first
    // Unlock keeps the owner and the second clears it.
    if (--m_depth == 0) m_owner.store(std::thread::id());
    m_mutex.unlock();
    return 1;
}

// ---- BThread -------------------------------------------------------------------------------

BThread::~BThread() {
    // The flag goes up before the join; a Main that runs until it sees StopAsked would otherwise
    // keep the join waiting forever.
    m_stop.store(true);
    int ignored = 0;
    m_thread.Join(&ignored);
}

bool BThread::Start() {
    // An earlier worker that ended unjoined would otherwise finish after the flags were set
    // for the new one and mark it stopped.
    int ignored = 0;
    m_thread.Join(&ignored);
    m_stop.store(false);
    // Set before the thread exists, so IsRunning does not answer false between Start and the
    // worker's first step.
    m_running.store(true);
    if (m_thread.Create(&BThread::MainThreadFunc, this) == 1) return true;
    m_running.store(false);
    m_stop.store(true);
    return false;
}

int BThread::MainThreadFunc(void* thread) {
    BThread* const self = static_cast<BThread*>(thread);
    self->m_running.store(true);
    int const result = self->Main();
    self->m_running.store(false);
    self->m_stop.store(true);
    return result;
}

bool BThread::StartDebug() {
    m_stop.store(false);
    Main();
    m_running.store(false);
    m_stop.store(true);
    return true;
}

int BThread::WaitForEnd() {
    // A worker that has ended by itself has cleared the running flag but is still owned, so both
    // are checked and it still gets joined.
    if (!m_running.load() && !m_thread.IsOwned()) return 0;
    int result = 0;
    m_thread.Join(&result);
    m_stop.store(true);
    m_running.store(false);
    return result;
}
