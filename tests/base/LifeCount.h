#pragma once

// A test item that logs its lifetime and owns a heap value. Tests compare the log with the
// constructions and destructions a container promises; a container that copies such items as
// bytes gives two of them one heap value, which AddressSanitizer reports as a double free.
// The virtual table makes a missing construction show as a crash on the first virtual call.

#include <vector>

struct LifeCount {
    static inline int s_next = 0;                 // value of the next default-constructed item
    static inline int s_ctor = 0;                 // default constructions
    static inline int s_copy = 0;                 // copy constructions
    static inline int s_assign = 0;               // copy assignments
    static inline int s_dtor = 0;                 // destructions
    static inline std::vector<int> s_dtor_values; // values of destroyed items, in order

    static void ResetLog() {
        s_next = s_ctor = s_copy = s_assign = s_dtor = 0;
        s_dtor_values.clear();
    }
    static int Alive() { return s_ctor + s_copy - s_dtor; }

    int* m_value;

    LifeCount() : m_value(new int(s_next++)) { ++s_ctor; }
    explicit LifeCount(int v) : m_value(new int(v)) { ++s_ctor; }
    LifeCount(LifeCount const& o) : m_value(new int(*o.m_value)) { ++s_copy; }
    LifeCount& operator=(LifeCount const& o) {
        *m_value = *o.m_value;
        ++s_assign;
        return *this;
    }
    virtual ~LifeCount() {
        s_dtor_values.push_back(*m_value);
        delete m_value;
        ++s_dtor;
    }

    virtual int Value() const { return *m_value; }
    void Set(int v) { *m_value = v; }
    bool IsEqual(LifeCount const& o) const { return *m_value == *o.m_value; }
};
