#pragma once

// Co-owned pointers.
//
// An `SPointer<T>` owns one heap object, possibly together with other co-owners. All
// co-owners of one object share one `SRefHolder<T>` that lists them: free-standing pointers
// by address, pointers living in a slot of an `SContainer<T>` by {container, index}. The
// last co-owner to let go deletes the object; one co-owner can also take the object out
// (`ExcludeObj`), replace it for everybody (`ReplaceObj`) or strip the others
// (`ReleaseObjAll`).
//
// Pointers are listed by address, so they are never copied or moved; a second co-owner
// joins explicitly (`ShareObj`, `SContainer::AddShare`). Nothing here is thread-safe: all
// co-owners of one object and their holder are used by one thread at a time.

#include "base/Container.h"
#include "base/DynamicArray.h"

template <class T>
class SPointer;
template <class T>
class SContainer;

// A co-owning container slot: the container and the slot's current index.
template <class T>
struct SContainerObjRef {
    SContainer<T>* m_cont = nullptr;
    int m_index = 0;
};

// The record of the co-owners of one object.
template <class T>
class SRefHolder {
public:
    // Free-standing co-owners, by address.
    DynamicArray<SPointer<T>*> m_pointers;
    // Co-owning container slots; the list owns its records.
    Container<SContainerObjRef<T>> m_slots;

    // Co-owner lists are short: they grow a few entries at a time.
    static constexpr int c_step = 4;

    int CoOwnerCnt() const { return m_pointers.Length() + m_slots.Length(); }

    void AddPointer(SPointer<T>* p) { m_pointers.Add(p, c_step); }

    void AddSlot(SContainer<T>& cont, int index) {
        SContainerObjRef<T>& rec = m_slots.AddEmptyM(c_step);
        rec.m_cont = &cont;
        rec.m_index = index;
    }

    // Removes p from both lists; returns how many co-owners remain. A pointer that is not
    // listed changes nothing.
    int Release(SPointer<T>* p) {
        for (int k = 0; k < m_pointers.Length(); ++k)
            if (m_pointers[k] == p) m_pointers.DeleteFast(k);
        for (int k = 0; k < m_slots.Length(); ++k) {
            SContainerObjRef<T> const& rec = *m_slots[k];
            if (rec.m_cont->m_items[rec.m_index] == p) m_slots.DeleteFast(k);
        }
        return CoOwnerCnt();
    }

    // The slot that moved from index `from` to `to` of cont is recorded at its new index.
    void MoveSlot(SContainer<T> const& cont, int from, int to) {
        for (int k = 0; k < m_slots.Length(); ++k) {
            SContainerObjRef<T>& rec = *m_slots[k];
            if (rec.m_cont == &cont && rec.m_index == from) {
                rec.m_index = to;
                return;
            }
        }
    }
};

template <class T>
class SPointer {
public:
    // The co-owned object, or null.
    T* m_obj = nullptr;
    // The shared co-owner record; null when this pointer owns nothing.
    SRefHolder<T>* m_holder = nullptr;

    SPointer() = default;
    SPointer(SPointer const&) = delete;
    SPointer& operator=(SPointer const&) = delete;

    virtual ~SPointer() { SPointer::ReleaseObj(); }

    // Takes ownership of a fresh object as its sole owner (p may be null: a holder and no
    // object). Whatever this pointer still owned is released first. When the holder cannot
    // be made, the allocator's exception propagates and the caller still owns p.
    virtual void MoveObj(T* p) {
        TakeNewHolder(p, [this](SRefHolder<T>& h) { h.AddPointer(this); });
    }

    // The same for a pointer that lives in slot `index` of cont (the caller stores it there).
    virtual void MoveObj(T* p, SContainer<T>& cont, int index) {
        TakeNewHolder(p, [&cont, index](SRefHolder<T>& h) { h.AddSlot(cont, index); });
    }

    // Gives up this co-owner's share; true when that deleted the object (this was the last
    // co-owner). The pointer is empty afterwards.
    virtual bool ReleaseObj() {
        T* obj = nullptr;
        if (!LeaveHolder(obj)) return false;
        delete obj;
        return true;
    }

    // Takes the object out without deleting it: the object when this was its last co-owner
    // (the caller owns it now), else null. The pointer is empty afterwards.
    virtual T* ExcludeObj() {
        T* obj = nullptr;
        return LeaveHolder(obj) ? obj : nullptr;
    }

    // Strips the other co-owners. A pointer in a container slot ends as the sole owner. For a
    // free-standing one the free-standing co-owners are released, first listed first, until
    // this pointer itself has been; those still listed then keep the object.
    virtual void ReleaseObjAll(bool fast) {
        SRefHolder<T>* const h = m_holder;
        if (!h) return;
        // Every other slot goes through its container. Only copies of a record are used: the
        // deletion frees the record, and the next one moves into its place.
        for (int k = 0; k < h->m_slots.Length();) {
            SContainer<T>* const cont = h->m_slots[k]->m_cont;
            int const index = h->m_slots[k]->m_index;
            if (cont->m_items[index] == this) {
                ++k;
                continue;
            }
            int const before = h->m_slots.Length();
            cont->Delete(index, fast);
            if (h->m_slots.Length() >= before) ++k; // a record not in step: do not loop on it
        }
        // Our own release may free the holder: test our field before reading the holder again.
        while (m_holder && h->m_pointers.Length() > 0) h->m_pointers[0]->ReleaseObj();
    }

    // Deletes the current object and makes p the object of every co-owner. p is a new
    // object held by nobody else. A pointer that owns nothing takes p as its sole owner.
    virtual void ReplaceObj(T* p) {
        SRefHolder<T>* const h = m_holder;
        if (!h) {
            MoveObj(p);
            return;
        }
        T* const old = m_obj;
        if (p == old) return; // deleting it would leave every co-owner dangling
        for (int k = 0; k < h->m_pointers.Length(); ++k) h->m_pointers[k]->SetObj(p);
        for (int k = 0; k < h->m_slots.Length(); ++k) {
            SContainerObjRef<T> const& rec = *h->m_slots[k];
            rec.m_cont->m_items[rec.m_index]->SetObj(p);
        }
        // Every co-owner holds the new object before the old one is torn down.
        delete old;
    }

    virtual bool IsListItem() const { return true; }

    // Stores p; deletes nothing, registers nothing (without a holder, p is not owned).
    virtual void SetObj(T* p) { m_obj = p; }

    // Joins owner's co-owners (this pointer must own nothing; what it owned is released).
    void ShareObj(SPointer const& owner) {
        if (&owner == this) return;
        ReleaseObj();
        if (!owner.m_holder) return;
        owner.m_holder->AddPointer(this);
        m_holder = owner.m_holder;
        m_obj = owner.m_obj;
    }

protected:
    template <class Register>
    void TakeNewHolder(T* p, Register reg) {
        // Let go of what is still owned, without deleting p should it be that very object.
        if (m_holder) {
            T* const old = ExcludeObj();
            if (old != p) delete old;
        }
        auto* h = new SRefHolder<T>;
        try {
            reg(*h);
        } catch (...) {
            delete h;
            throw;
        }
        m_holder = h;
        m_obj = p;
    }

    // Leaves the holder; true when this was the last co-owner, with obj set to the object,
    // which nobody owns any more. The pointer is empty afterwards in every case. Fields are
    // cleared first, so that an object destructor reaching this pointer finds it empty.
    bool LeaveHolder(T*& obj) {
        SRefHolder<T>* const h = m_holder;
        obj = m_obj;
        m_obj = nullptr;
        m_holder = nullptr;
        if (!h) return false;
        if (h->Release(this) > 0) return false;
        delete h;
        return true;
    }
};

// A container of owned pointers, each listed in its holder by {container, index}; the
// recorded indexes follow every removal.
template <class T>
class SContainer {
public:
    SPointer<T>** m_items = nullptr; // not read while m_capacity is 0
    int m_count = 0;
    int m_capacity = 0;

    SContainer() = default;
    SContainer(SContainer const&) = delete;
    SContainer& operator=(SContainer const&) = delete;

    virtual ~SContainer() {
        // From the back: nothing moves, and each slot is found in its holder as it goes.
        while (m_count > 0) Delete(m_count - 1, true);
        if (m_capacity > 0) std::free(static_cast<void*>(m_items));
    }

    int Length() const { return m_count; }
    SPointer<T>* operator[](int i) const { return m_items[i]; }

    // Appends a slot that owns obj alone (growing by step when full); returns its index.
    int AddObj(T* obj, int step) {
        return AddSlot(step, [obj, this](SPointer<T>& p, int i) { p.MoveObj(obj, *this, i); });
    }

    // Appends a slot that co-owns owner's object; returns its index.
    int AddShare(SPointer<T> const& owner, int step) {
        return AddSlot(step, [&owner, this](SPointer<T>& p, int i) {
            if (!owner.m_holder) return;
            owner.m_holder->AddSlot(*this, i);
            p.m_holder = owner.m_holder;
            p.m_obj = owner.m_obj;
        });
    }

    // Deletes the pointer in slot i (releasing its share) and closes the gap: fast moves the
    // last slot into i, otherwise every later slot moves down by one. Recorded indexes follow.
    void Delete(int i, bool fast) {
        int const n = m_count;
        // Released while still in its slot, so that its holder finds its record.
        delete m_items[i];
        m_items[i] = nullptr;
        if (n >= 2 && i < n - 1) {
            if (fast) {
                MoveItem(n - 1, i);
            } else {
                for (int j = i; j < n - 1; ++j) MoveItem(j + 1, j);
            }
        }
        m_count = n - 1;
    }

private:
    void MoveItem(int from, int to) {
        SPointer<T>* const p = m_items[from];
        m_items[to] = p;
        m_items[from] = nullptr;
        if (p && p->m_holder) p->m_holder->MoveSlot(*this, from, to);
    }

    // Appends a new pointer made owning by `own(pointer, index)`. The room is made first; a
    // pointer whose registration failed is not kept.
    template <class Own>
    int AddSlot(int step, Own own) {
        raw_array_detail::GrowStep(m_items, m_count, m_capacity, step);
        int const i = m_count;
        auto* p = new SPointer<T>;
        m_items[i] = p;
        try {
            own(*p, i);
        } catch (...) {
            m_items[i] = nullptr;
            delete p;
            throw;
        }
        m_count = i + 1;
        return i;
    }
};
