#pragma once

// Single owner of at most one heap object of type T.
//
// The held object was allocated on its own with `new T` (or `new Derived` when T has a
// virtual destructor) and nobody else deletes it while the holder holds it. The pointer is
// an open field: null means empty, and a user that hands a fresh object to an empty holder
// stores it there directly. Holders are never copied or assigned as values: a class that
// owns one gives its copy an empty holder and calls `CopyObj`.
template <class T>
class SObject {
public:
    T* m_obj = nullptr;

    SObject() = default;
    SObject(SObject const&) = delete;
    SObject& operator=(SObject const&) = delete;

    virtual ~SObject() {
        // Deleting an incomplete type would silently skip its destructor.
        static_assert(sizeof(T) > 0, "SObject<T> needs a complete T where it is destroyed");
        delete m_obj;
    }

    // Deletes the held object, if any; the holder is empty afterwards. The pointer is
    // cleared only after the deletion, so that whoever still reads it through a shared
    // control block sees the object while its destructor runs.
    void ResetObj() {
        delete m_obj;
        m_obj = nullptr;
    }

    // Makes this holder hold a separate copy (exactly of type T) of other's object, or
    // nothing when other is empty. Our own object goes first. When T's copy constructor
    // throws, the holder stays empty and the exception propagates.
    void CopyObj(SObject const& other) {
        // Copying from ourselves would delete the source before reading it.
        if (&other == this) return;
        ResetObj();
        if (other.m_obj) m_obj = new T(*other.m_obj);
    }
};
