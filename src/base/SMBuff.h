#pragma once

// Per-thread scratch buffers.
//
// Hot kernel functions borrow short-lived arrays from their thread instead of allocating
// them on every call. Each accessor owns one function-local thread_local buffer, created on
// the thread's first call and destroyed when the thread ends; every call empties it and
// keeps its memory, so after a few calls nothing is allocated any more.
//
// Managed form, an accessor named ...BuffScopeSL, lending an SMBuff by counted reference:
//
//   SSlave<SMBuff<DynamicArray<int>>> Element<T>::IntBuffScopeSL() {
//       thread_local SMBuff<DynamicArray<int>> s_sm_buff;
//       return s_sm_buff.ResetScopeSL();
//   }
//
//   auto ref = Element<T>::IntBuffScopeSL();         // keep it for the whole use
//   DynamicArray<int>& arr = ref.GetObj()->m_value;   // empty, capacity kept
//
// Plain form, an accessor named ...BuffM_Reset (emptied) or ...BuffM (as the last user
// left it), lending a container by address:
//
//   DynamicArray<int>* Foo::IdxBuffM_Reset() {
//       thread_local DynamicArray<int> s_arr;
//       s_arr.Reset();
//       return &s_arr;
//   }
//
// Rules for users, which nothing enforces: one user at a time per accessor and thread (a
// second call of the same accessor empties the array under the first user; take a second
// accessor when two arrays of one type are needed), and a buffer, its reference and its
// contents never leave the borrowing thread nor outlive the use.

#include "base/SMaster.h"

// A managed scratch buffer: a T (an array with a `Reset()` that empties it and keeps its
// memory) with its own embedded master. Always destroyed as exactly this type.
template <class T>
class SMBuff final {
public:
    SMaster<SMBuff> m_sm;
    T m_value;

    // The master is bound to the buffer before the value is built; destruction runs the
    // other way, so references read null once the value is gone.
    SMBuff() : m_sm(this) {}
    SMBuff(SMBuff const&) = delete;
    SMBuff& operator=(SMBuff const&) = delete;

    virtual bool IsThisSM() const { return true; }
    virtual SMaster<SMBuff> const* ThisSMC() const { return &m_sm; }
    virtual SSlave<SMBuff> const* ThisSLC() const { return &m_sm; }
    virtual SMaster<SMBuff>* ThisSM() { return &m_sm; }
    virtual SSlave<SMBuff>* ThisSL() { return &m_sm; }

    // What a ...BuffScopeSL accessor does on every call: empties the value and lends the
    // buffer by a new counted reference.
    SSlave<SMBuff> ResetScopeSL() {
        m_value.Reset();
        return SSlave<SMBuff>(*this);
    }
};
