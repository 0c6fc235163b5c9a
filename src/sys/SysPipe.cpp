// The queues of the system pipe and its byte records.

#include "sys/SysPipe.h"

#include <cstring>

// ---- BSysPipeData --------------------------------------------------------------------------

BSysPipeData& BSysPipeData::operator=(BSysPipeData const& other) {
    if (&other != this) Set(other.m_bytes, other.m_count);
    return *this;
}

void BSysPipeData::Set(void const* bytes, int count) {
    Clear();
    if (bytes == nullptr || count < 1) return;
    m_bytes = new unsigned char[static_cast<size_t>(count)];
    std::memcpy(m_bytes, bytes, static_cast<size_t>(count));
    m_count = count;
}

void BSysPipeData::Clear() {
    delete[] m_bytes;
    m_bytes = nullptr;
    m_count = 0;
}

void BSysPipeData::TakeBytes(BSysPipeData& other) {
    if (&other == this) return;
    Clear();
    m_bytes = other.m_bytes;
    m_count = other.m_count;
    other.m_bytes = nullptr;
    other.m_count = 0;
}

// ---- SysPipe -------------------------------------------------------------------------------

// The queues grow by this many slots at a time.
static constexpr int c_syspipe_queue_step = 16;

// Holds the pipe's lock for one scope.
class SysPipeLock {
public:
    explicit SysPipeLock(Mutex& m) : m_mutex(m) { m_mutex._Lock(); }
    ~SysPipeLock() { m_mutex.Unlock(); }
    SysPipeLock(SysPipeLock const&) = delete;
    SysPipeLock& operator=(SysPipeLock const&) = delete;

private:
    Mutex& m_mutex;
};

SysPipe::SysPipe(char const* name, e_SysPipeType kind, int parameter)
    : m_name(name), m_kind(kind), m_parameter(parameter) {}

SysPipe::~SysPipe() {
    // A transport still running would use the queues being freed.
    AskStop();
    WaitForEnd();
}

void SysPipe::Append(Container<BSysPipeData>& queue, BSysPipeData* data) {
    SysPipeLock const lock(m_mutex);
    queue.m_items =
        MoveItemToCont(queue.m_items, queue.m_count, queue.m_capacity, data, c_syspipe_queue_step);
}

bool SysPipe::TakeFirst(Container<BSysPipeData>& queue, BSysPipeData& data) {
    BSysPipeData* first = nullptr;
    {
        SysPipeLock const lock(m_mutex);
        if (queue.m_count <= 0) return false;
        first = queue.m_items[0];
        queue.m_items[0] = nullptr;
        DeleteItemInCont(queue.m_items, queue.m_count, 0);
    }
    if (first != nullptr)
        data.TakeBytes(*first);
    else
        data.Clear();
    delete first;
    return true;
}

void SysPipe::Add(BSysPipeData const& data) {
    if (!IsActive()) return;
    Append(m_outgoing, data.Clone());
}

void SysPipe::Move(BSysPipeData* data) {
    if (data == nullptr) return;
    if (!IsActive()) {
        delete data;
        return;
    }
    Append(m_outgoing, data);
}

bool SysPipe::Exclude(BSysPipeData& data) {
    if (!IsActive()) return false;
    return TakeFirst(m_incoming, data);
}

void SysPipe::Receive(BSysPipeData* data) {
    if (data != nullptr) Append(m_incoming, data);
}

bool SysPipe::TakeOutgoing(BSysPipeData& data) {
    return TakeFirst(m_outgoing, data);
}

int SysPipe::OutgoingCount() {
    SysPipeLock const lock(m_mutex);
    return m_outgoing.m_count;
}

int SysPipe::IncomingCount() {
    SysPipeLock const lock(m_mutex);
    return m_incoming.m_count;
}

SysPipe* SysPipe::CreateNew(char const* name, e_SysPipeType kind, int parameter) {
    (void)name;
    (void)kind;
    (void)parameter;
    return nullptr;
}
