#pragma once

// SysPipe: the worker of a named system pipe. It keeps two queues of byte records behind its
// recursive lock: records to send (filled by Add and Move) and records received (emptied by
// Exclude). The transport, that is Main, CreateNew's platform form, the kinds and the meaning
// of the int parameter, belongs to a platform pipe derived from this class; such a pipe sets
// the active flag and moves records with TakeOutgoing and Receive. Nothing in the module makes
// one yet, and this platform has no pipe form: CreateNew gives null.
//
// Threading: the queues are touched only under the lock, so any thread may add, exclude,
// receive or take. The active flag is atomic and read without the lock.

#include "base/Container.h"
#include "base/DynamicString.h"
#include "sys/Thread.h"

#include <atomic>

// The kinds of pipe; -1 until a pipe is given its kind.
enum e_SysPipeType : int {
    e_SysPipeNone = -1,
    e_SysPipeServer = 0, // creates the pipe and waits for the other end
    e_SysPipeClient = 1, // connects to a pipe that a server created
};

// One record of bytes: an owned buffer (null when empty) and its count. Copies copy the bytes.
class BSysPipeData {
public:
    BSysPipeData() = default;
    // A copy of count bytes from bytes; a null source or a count below 1 gives an empty record.
    BSysPipeData(void const* bytes, int count) { Set(bytes, count); }
    BSysPipeData(BSysPipeData const& other) { Set(other.m_bytes, other.m_count); }
    BSysPipeData& operator=(BSysPipeData const& other);
    virtual ~BSysPipeData() { Clear(); }

    BSysPipeData* Clone() const { return new BSysPipeData(*this); }

    // Replaces the bytes by a copy of count bytes from bytes (empty for null or count < 1).
    void Set(void const* bytes, int count);
    // Frees the bytes; the record is empty afterwards.
    void Clear();
    // Takes other's bytes over (this record's own are freed first); other is left empty.
    void TakeBytes(BSysPipeData& other);

    unsigned char const* Bytes() const { return m_bytes; }
    int Count() const { return m_count; }

private:
    unsigned char* m_bytes = nullptr;
    int m_count = 0;
};

class SysPipe : public BThread {
public:
    // Stores the name, kind and parameter; stopped, not running, not active, queues empty.
    SysPipe(char const* name, e_SysPipeType kind, int parameter);
    ~SysPipe() override;

    // A copy of data joins the outgoing queue when the pipe is active; otherwise nothing.
    void Add(BSysPipeData const& data);
    // data itself joins the outgoing queue when the pipe is active (the queue owns it);
    // otherwise it is deleted. Null is ignored.
    void Move(BSysPipeData* data);
    // When the pipe is active and a record was received, the oldest one's bytes move into data
    // (whose own bytes are freed) and the record leaves the queue: true. Otherwise false and
    // data unchanged.
    bool Exclude(BSysPipeData& data);

    // The platform pipe of the kind; null where the platform has no pipe form (here).
    static SysPipe* CreateNew(char const* name, e_SysPipeType kind, int parameter);

    char const* Name() const { return m_name.Str(); }
    e_SysPipeType Kind() const { return m_kind; }
    int Parameter() const { return m_parameter; }
    bool IsActive() const { return m_active.load(); }

    // Records waiting in each queue (under the lock; the numbers may change at once after).
    int OutgoingCount();
    int IncomingCount();

protected:
    // The transport's side of the queues.
    void SetActive(bool active) { m_active.store(active); }
    // Appends a received record to the incoming queue (the queue owns it). Null is ignored.
    void Receive(BSysPipeData* data);
    // Moves the oldest outgoing record's bytes into data; false when there is none.
    bool TakeOutgoing(BSysPipeData& data);

private:
    // Moves the first record of queue into data under the lock; false when queue is empty.
    bool TakeFirst(Container<BSysPipeData>& queue, BSysPipeData& data);
    void Append(Container<BSysPipeData>& queue, BSysPipeData* data);

    DynamicString<char> m_name;
    e_SysPipeType m_kind = e_SysPipeNone;
    int m_parameter = 0;
    std::atomic<bool> m_active{false};
    Mutex m_mutex;
    Container<BSysPipeData> m_outgoing;
    Container<BSysPipeData> m_incoming;
};
