#pragma once

// Shared references: counted, non-owning links that read null once their object is gone.
//
// A managed object embeds its own master (`SMaster<T>`); the master and every reference
// (`SSlave<T>`) to the object share one control block (`SBlock<T>`) that holds the object
// pointer. The object's destruction clears that pointer, so references never dangle; the
// block lives until the last of its holders lets go.
//
// Every class that references may point at declares five virtual hooks:
//   bool IsThisSM() const            true for a managed class
//   SMaster<B> const* ThisSMC() const  its embedded master, or null
//   SSlave<B> const* ThisSLC() const   the same master seen as a reference, or null
//   SMaster<B>* ThisSM()
//   SSlave<B>* ThisSL()
// where B is the class that declares the hooks (and embeds the master). References of B's
// derived classes and of its const form share the block of that master. Blocks are typed
// by the master's class only behind `SBlockBase`, which every reference reads; the object
// pointer is handed on unchanged, so classes that references of a derived type point at
// derive from B along their first base.
//
// Nothing here is thread-safe: counts are plain integers, and a block with its master and
// references is used by one thread at a time.

#include <cassert>
#include <cstdint>
#include <type_traits>

#include "base/SObject.h"

// The type-independent face of a control block, read by references of any class in the
// chain of the master's class.
class SBlockBase {
public:
    // Number of holders (the master and each reference) that point at this block.
    int32_t m_cnt = 1;

    // The object pointer held by the block, or null once the object is gone.
    virtual void* ObjPtr() const noexcept = 0;
    // Forgets the object without deleting it.
    virtual void ClearObj() noexcept = 0;
    // What a master does with the block's object when the master goes away.
    virtual void DropMasterObj() noexcept = 0;
    // Called when the count reached 0: frees the block (and an unmanaged object in it).
    virtual void FreeLast() noexcept = 0;

protected:
    SBlockBase() = default;
    SBlockBase(SBlockBase const&) = delete;
    SBlockBase& operator=(SBlockBase const&) = delete;
    ~SBlockBase() = default;
};

// The control block made by an `SMaster<T>`: a count and the holder of the object.
template <class T>
class SBlock final : public SBlockBase {
public:
    SObject<T> m_holder;

    SBlock() = default;
    explicit SBlock(T* obj) { m_holder.m_obj = obj; }

    void* ObjPtr() const noexcept override {
        return const_cast<std::remove_const_t<T>*>(m_holder.m_obj);
    }

    void ClearObj() noexcept override { m_holder.m_obj = nullptr; }

    void DropMasterObj() noexcept override {
        T* obj = m_holder.m_obj;
        if (!obj) return;
        // The object's own master only forgets it: the object is being destroyed by its
        // owner. Any master still holding an object that its own master holds does the same.
        if (obj->IsThisSM()) {
            auto const* own = obj->ThisSMC();
            SBlockBase const* own_block = own ? own->Block() : nullptr;
            if (own_block && own_block->ObjPtr() == static_cast<void const*>(obj)) {
                m_holder.m_obj = nullptr;
                return;
            }
        }
        // Any other master owns what it holds. References read the old pointer while the
        // object's destructor runs and null afterwards.
        m_holder.ResetObj();
    }

    void FreeLast() noexcept override {
        T* obj = m_holder.m_obj;
        // A managed object is never deleted through a block.
        if (obj && obj->IsThisSM()) m_holder.m_obj = nullptr;
        delete this;
    }
};

// A reference to U serves where a reference to T is expected (U is T, its const form, or
// derives from it).
template <class U, class T>
concept SlaveOf = std::is_convertible_v<U*, T*>;

// A counted reference. Never owns a managed object.
template <class T>
class SSlave {
public:
    SSlave() noexcept = default;

    // Takes the block of the object's master; unset for a null object, or when the object
    // has no master (an object that does not manage itself).
    explicit SSlave(T* obj) noexcept {
        if (obj) Take(HookBlock(*obj));
    }
    explicit SSlave(T& obj) noexcept { Take(HookBlock(obj)); }

    SSlave(SSlave const& other) noexcept { Take(other.m_block); }

    // A reference or master of a derived class serves as a reference of its base.
    template <SlaveOf<T> U>
    SSlave(SSlave<U> const& other) noexcept {
        Take(other.Block());
    }

    virtual ~SSlave() { Release(); }

    SSlave& operator=(SSlave const& other) noexcept {
        Assign(other.m_block);
        return *this;
    }

    // A null object unsets the reference. Assigning an object to its own master does nothing.
    SSlave& operator=(T const* obj) noexcept {
        if (!obj) {
            Release();
            return *this;
        }
        return *this = *obj;
    }

    SSlave& operator=(T const& obj) noexcept {
        auto const* own = obj.ThisSLC();
        if (static_cast<void const*>(own) == static_cast<void const*>(this)) return *this;
        SBlockBase* block = own ? own->Block() : nullptr;
        // Take first, then release: the count never passes through 0 when the block stays.
        if (block) ++block->m_cnt;
        Release();
        m_block = block;
        return *this;
    }

    // The object, or null when the reference is unset or the object is gone.
    T* GetObj() const noexcept { return m_block ? static_cast<T*>(m_block->ObjPtr()) : nullptr; }

    // The shared block: null when the reference is unset. Two references refer to the same
    // object exactly when they hold the same block.
    SBlockBase* Block() const noexcept { return m_block; }

    friend bool operator==(SSlave const& a, SSlave const& b) noexcept {
        return a.m_block == b.m_block;
    }

    // Makes a and b share one block where that is sound; false only when both refer to
    // different live objects (nothing changes then). Two unset references get a new empty
    // block, which the caller may test with `GetObj()`.
    static bool UnifyLegacy(SSlave& a, SSlave& b) {
        if (a.m_block == b.m_block) {
            if (a.m_block || &a == &b) return true;
            SBlockBase* block = new SBlock<T>();
            block->m_cnt = 2;
            a.m_block = block;
            b.m_block = block;
            return true;
        }
        // An empty block is dropped in favour of the other one; b gives way when both are.
        if (!a.m_block || (b.m_block && b.m_block->ObjPtr() && !a.m_block->ObjPtr())) {
            a.Assign(b.m_block);
            return true;
        }
        if (!b.m_block || !b.m_block->ObjPtr()) {
            b.Assign(a.m_block);
            return true;
        }
        return a.m_block->ObjPtr() == b.m_block->ObjPtr();
    }

protected:
    SBlockBase* m_block = nullptr;

    static SBlockBase* HookBlock(T& obj) noexcept {
        auto* own = [&obj] {
            if constexpr (std::is_const_v<T>)
                return obj.ThisSLC();
            else
                return obj.ThisSL();
        }();
        SBlockBase* block = own ? own->Block() : nullptr;
        // The block hands its pointer on unchanged: the object must sit at the address that
        // its master holds (single inheritance along the first base).
        assert(!block || !block->ObjPtr() || block->ObjPtr() == static_cast<void const*>(&obj));
        return block;
    }

    // Only for an unset reference.
    void Take(SBlockBase* block) noexcept {
        m_block = block;
        if (block) ++block->m_cnt;
    }

    void Assign(SBlockBase* block) noexcept {
        if (block == m_block) return;
        if (block) ++block->m_cnt;
        Release();
        m_block = block;
    }

    void Release() noexcept {
        SBlockBase* block = m_block;
        if (!block) return;
        m_block = nullptr;
        if (--block->m_cnt == 0) block->FreeLast();
    }
};

// The master: a reference with the right to create the block and the duty to clear it.
// Embedded in its managed object and constructed with that object.
template <class T>
class SMaster : public SSlave<T> {
    static_assert(!std::is_const_v<T>, "a master is declared for a modifiable class");

public:
    // Creates a new block with count 1 holding obj. A master built for an object that does
    // not manage itself owns that object.
    explicit SMaster(T* obj) { this->m_block = new SBlock<T>(obj); }

    // A copy of a managed object builds its own master; masters are never copied.
    SMaster(SMaster const&) = delete;
    SMaster& operator=(SMaster const&) = delete;

    ~SMaster() override {
        if (this->m_block) this->m_block->DropMasterObj();
        // ~SSlave then drops the master's count.
    }

    // Makes every reference read null without deleting the object and without changing
    // the count. Managed objects that tear down in stages call it first in their destructor.
    void ClearObj() noexcept {
        if (this->m_block) this->m_block->ClearObj();
    }
};
