#pragma once

// ControlBTagConnector: the link between one panel control and the tag it edits. The connector
// holds the tag by shared reference (so a tag that goes away simply reads null) and registers
// its control in the tag's links, so that a change of the tag marks the control dirty. Writes
// go through GetDirt, which marks the tag that owns the value dirty so that its owners rebuild.
//
// Used on the host's user-interface thread only.

#include "base/SMaster.h"

class BTag;
class Cell;
class Tag;

class ControlBTagConnector {
public:
    // The control that embeds this connector; never changed, not owned.
    Cell* m_owner;
    // The edited tag; null when unbound or once the tag is gone.
    SSlave<BTag> m_tag;

    explicit ControlBTagConnector(Cell* owner) : m_owner(owner) {}
    ControlBTagConnector(ControlBTagConnector const&) = delete;
    ControlBTagConnector& operator=(ControlBTagConnector const&) = delete;
    virtual ~ControlBTagConnector();

    // Binds tag and appends a link to the owner to its links, after dropping the links whose
    // cell is gone. Binding the same tag twice appends a second link.
    void Set(BTag& tag);
    // Removes one link to the owner from the live tag's links (the last link takes its place)
    // and forgets the tag. Nothing happens for an unbound connector.
    void Release();

    // A tag is bound and alive and it reaches a value.
    bool IsData() const;
    // No live tag, or an external tag that reaches no value. A bound real tag is never empty,
    // even without a value.
    bool IsEmpty() const;

    // IsData() and the value's class is T or derives from T.
    template <class T>
    bool IsInherited() const {
        return IsInheritedKey(T::c_skey);
    }
    // IsData() and the value's class is exactly T.
    template <class T>
    bool IsType() const {
        return IsTypeKey(T::c_skey);
    }

    bool IsInheritedKey(unsigned long long key) const;
    bool IsTypeKey(unsigned long long key) const;

    // The value cell for writing, after marking the tag that owns it dirty (through an external
    // tag, the tag it refers to). Null when there is no value; callers test the kind first, the
    // null answer only keeps a caller that did not from touching freed or absent memory.
    template <class T>
    T* GetDirt() {
        return static_cast<T*>(DirtValue());
    }

    // The value cell for reading, or null.
    Cell const* Value() const;
    // The tag that owns the value: the bound tag itself, or the target of an external tag.
    Tag* DataTag() const;

private:
    Cell* DirtValue();
};
