#pragma once

// WrapPick: a pick on a scene node: a copy of a geometric pick, a shared reference to the node
// (Wrap) whose geometry it lies on, an optional frame in which the pick's coordinates are
// given, and a check value over the picked geometry, so that a pick can tell later whether it
// still denotes the same geometry. The mesh makes wrap picks while it snaps; the operations
// that look into the node (binding a new pick, the check value, validity, the shared polygon,
// drawing) are the scene's and are defined by the scene library.
//
// WrapEventPick: a snap candidate of the scene event that carries a wrap pick.

#include "base/CSys.h"
#include "base/SMaster.h"
#include "base/SObject.h"
#include "geom/elem/GeomPick.h"

#include <memory>

class Wrap;
class Pol;
class Surf;
template <class T>
class BaseViewport;

class WrapPick {
public:
    SSlave<Wrap> m_wrap;                      // the node; empty when it was not usable
    SObject<CSys<double>> m_cs;               // frame of the pick's coordinates; optional
    std::unique_ptr<GeomPick<double>> m_pick; // the copied pick; owned
    unsigned long long m_crc = 0;             // check value of the picked geometry; 0: none

    // Binds a freshly made pick to its node: set by the scene library when it is linked in,
    // so that picks made by the mesh keep their node only when it is usable and carry the
    // check value of what they picked.
    static inline void (*s_bind)(WrapPick& pick, SSlave<Wrap> const& wrap) = nullptr;
    // IsValidSnap as the scene library answers it, installed with s_bind, so that candidates
    // made in this layer can tell their validity without linking the scene (a pick whose node
    // was never made is not valid).
    static inline bool (*s_validSnap)(WrapPick const& pick) = nullptr;

    WrapPick(GeomPick<double> const& pick, SSlave<Wrap> const& wrap) : m_pick(pick.Clone()) {
        if (s_bind != nullptr)
            s_bind(*this, wrap);
        else
            m_wrap = wrap;
    }
    WrapPick(WrapPick const& src) { Copy(src); }
    WrapPick& operator=(WrapPick const&) = delete;
    virtual ~WrapPick() = default;

    // Takes src's node, a copy of its frame (none when it has none), a clone of its pick and
    // its check value.
    void Copy(WrapPick const& src) {
        if (&src == this) return;
        m_wrap = src.m_wrap;
        m_cs.CopyObj(src.m_cs);
        m_pick.reset(src.m_pick ? src.m_pick->Clone() : nullptr);
        m_crc = src.m_crc;
    }
    WrapPick* Clone() const { return new WrapPick(*this); }

    GeomPick<double> const* GPick() const { return m_pick.get(); }
    void SetEdgT(double t) {
        if (m_pick) m_pick->SetEdgT(t);
    }

    // Both picks refer to the same node (two picks without node count as equal).
    bool IsEqualWrapPick(WrapPick const& o) const { return m_wrap.Block() == o.m_wrap.Block(); }
    // The pick's node is the node w refers to.
    bool IsEqualWrap(SSlave<Wrap> const& w) const { return m_wrap.GetObj() == w.GetObj(); }

    // ---- Defined by the scene library ----------------------------------------------------------

    // The check value of the picked geometry as it is now; 0 when nothing could be hashed.
    unsigned long long CalcCrc() const;
    // The node is alive, valid and of a kind with geometry, the pick exists and the stored
    // check value is non-zero and still equals CalcCrc().
    bool IsValidSnap() const;
    // Lets the node's snap buffer draw the pick, when the pick is still valid.
    void Draw(BaseViewport<double>& vp) const;
    // For a valid pick on an object node: the picked polygon, respectively surface.
    Pol const* PolC() const;
    Surf const* SurfC() const;
    // A new pick (owned by the caller) on the polygon that two picks on the same node share;
    // null when there is none.
    static WrapPick* CalcSharedPol(WrapPick const& a, WrapPick const& b);
};

// A snap candidate carrying a wrap pick.
class WrapEventPick : public EventPick<double> {
public:
    SObject<WrapPick> m_wpick; // owned; may be empty

    WrapEventPick(f_SnapMask kind, Vec3<double> const& pnt, Vec3<double> const& norm,
                  double vptDist, double camDist, double tol, WrapPick* pick)
        : EventPick<double>(kind, pnt, norm, vptDist, camDist, tol) {
        m_wpick.m_obj = pick;
    }
    WrapEventPick(WrapEventPick const& src) : EventPick<double>(src) {
        if (src.m_wpick.m_obj != nullptr) m_wpick.m_obj = src.m_wpick.m_obj->Clone();
    }

    WrapEventPick* Clone() const override { return new WrapEventPick(*this); }
    bool IsPick() const override { return m_wpick.m_obj != nullptr; }
    bool IsPickValid() const override {
        return IsPick() && WrapPick::s_validSnap != nullptr &&
               WrapPick::s_validSnap(*m_wpick.m_obj);
    }
    GeomPick<double> const* GPick() const override {
        return m_wpick.m_obj != nullptr ? m_wpick.m_obj->GPick() : nullptr;
    }
    WrapPick const* WPickC() const { return m_wpick.m_obj; }
    // The candidate's label ("int", "perp", "tan", "rul", "pivot", "cent", "pnt", "edg", "pol" by
    // the first kind bit that matches) 6 pixels above its point; nothing for other kinds.
    void Draw(BaseViewport<double>& vp) const override;
};
