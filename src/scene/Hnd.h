#pragma once

// Handles: the small draggable markers that tools show in the viewports (the corner of a
// rectangle being drawn, the depth of a box, the radius of a rounded edge). Dragging one moves
// its position to the snapped point, or changes the number its value (HVal) is bound to, or
// both.
//
// BHnd is the abstract base with the two visibility flags; Hnd the concrete handle with its
// priority, position, press position, value, the snap pick of its last move and the constraint
// the snapping applies while it is dragged; CsHnd the point handle of a construction tool,
// which lives in its tool's work plane. The snapping engine reads a handle's constraint and
// work plane; tools, zones and picks list handles by shared reference (SSlave<Hnd>), so a
// handle deleted by its owner reads null everywhere and the lists skip it.
//
// The static routines find the handle under the cursor: first a hit on a grip (a square of
// 15 pixels half-side in axis views, a disc of 15 pixels radius elsewhere), the larger priority
// winning; else the nearest handle that may be taken without its grip, only exact ties of
// distance going to the priority.
//
// Host user-interface thread only.

#include "base/BRay.h"
#include "base/CSys.h"
#include "base/Container.h"
#include "base/SMaster.h"
#include "base/Vec3.h"
#include "cell/Cell.h"
#include "geom/elem/BaseViewport.h"
#include "geom/elem/GeomPick.h"
#include "scene/Constr.h"
#include "scene/HVal.h"
#include "scene/Ucs.h"

#include <memory>

class BEvent;
class Hnd;
class Tag;

// How a viewport looks at a work plane: 0 along the plane (side view), 1 onto it (top view),
// 2 any other view, perspective views included.
enum e_Alignment : int { e_AlignSide = 0, e_AlignTop = 1, e_AlignOther = 2 };

// The alignment of a viewport to a frame: in an axis view (0 to 5), 1 when the frame's normal
// lies within 0.001 rad of the view axis (either way), 0 when it lies within 0.001 rad of a
// right angle to it; 2 otherwise and in every other view. Without a viewport 2.
e_Alignment CalcHndAlignment(BaseViewport<double> const* vp, CSys<double> const& cs);

class BHnd {
public:
    bool m_enabled = true;    // a disabled handle is neither drawn nor found
    bool m_invisible = false; // an invisible handle is not drawn but can be found and dragged

    BHnd() = default;
    BHnd(BHnd const&) = delete;
    BHnd& operator=(BHnd const&) = delete;
    virtual ~BHnd() = default;

    virtual void Refresh() {}
    virtual void SetEnabled(bool on) { m_enabled = on; }
    virtual void Enable() { m_enabled = true; }
    virtual void Disable() { m_enabled = false; }
    virtual void SetInvisible(bool on) { m_invisible = on; }

    bool IsEnabled() const { return m_enabled; }
    bool IsInvisible() const { return m_invisible; }
};

class Hnd : public BHnd {
public:
    // The grip: half-side (axis views) or radius (other views) in pixels.
    static constexpr double c_grip_pix = 15.0;
    // Offsets of the value labels, in pixels.
    static constexpr int c_label_up_pix = 10;
    static constexpr int c_label_right_pix = 30;

    Hnd() = default;
    explicit Hnd(Vec3<double> const& pos);
    Hnd(Vec3<double> const& pos, int priority);
    Hnd(Tag& val, Tag& type);
    Hnd(Vec3<double> const& pos, Tag& val, Tag& type);
    Hnd(Vec3<double> const& pos, int priority, Tag& val);
    // Every reference turns empty first, then the constraint, the pick and the value's tag
    // references go.
    ~Hnd() override;

    // ---- Shared references -----------------------------------------------------------------
    virtual bool IsThisSM() const { return true; }
    virtual SMaster<Hnd> const* ThisSMC() const { return &m_master; }
    virtual SSlave<Hnd> const* ThisSLC() const { return &m_master; }
    virtual SMaster<Hnd>* ThisSM() { return &m_master; }
    virtual SSlave<Hnd>* ThisSL() { return &m_master; }

    // ---- Operations of handles, in slot order --------------------------------------------------

    // Enabled, visible, no pick, no constraint.
    virtual void Reset();
    // A work-plane handle's plane normal; else the pick's normal; else zero.
    virtual Vec3<double> CalcNorm() const;
    // Whether the handle cannot be found in a view of that alignment: when it is disabled.
    virtual bool IsDisabledVpt(e_Alignment al) const;
    // Whether it can be found only by a hit on its grip, never as the nearest handle.
    virtual bool IsGripONLY(e_Alignment /*al*/) const { return true; }
    virtual bool IsCsHnd() const { return false; }
    virtual bool IsDepthHnd() const { return false; }
    virtual bool IsOriginHnd() const { return false; }
    virtual int GetCsHndType() const { return 0; }
    virtual bool IsRayHnd() const { return false; }
    virtual bool IsRadAngHnd() const { return false; }
    virtual bool IsPivot() const { return false; }
    virtual bool CanBePivot() const { return false; }
    virtual bool CanBeMoveByPivot() const { return false; }
    // A point (brush 3, colour 2) at the position when enabled and not invisible.
    virtual void Draw(BaseViewport<double>& vp);
    // Remembers the press: press position := position, the value's press value := its number.
    virtual void DownHnd();
    // Follows the event's snapped point: in an axis view only in the two screen coordinates
    // (the depth along the view axis stays), elsewhere wholly. Enables the handle.
    virtual void MoveHnd(BEvent const& ev);
    // The value's AdjustValue; whether the number changed.
    virtual bool AdjustValue(BEvent const& ev) { return m_val.AdjustValue(ev); }
    // The work plane the handle lives in; null but for construction-system handles.
    virtual Ucs* WorkUcs() const { return nullptr; }

    // ---- Non-virtual operations ----------------------------------------------------------------

    // Position, press position and a copy of other's pick (none when it has none).
    void CopyPos(Hnd const& other);
    // The value label, when enabled, visible and bound to a live value tag: a distance in the
    // global units above the handle, an angle in degrees above it, a weight (its magnitude)
    // to its right.
    void DrawValue(BaseViewport<double>& vp) const;

    // The constraint; null when the handle moves freely.
    Constr const* ConstrC() const { return m_constr.get(); }
    // Takes the constraint over (null frees the handle).
    void SetConstr(Constr* c) { m_constr.reset(c); }
    // The pick of the last move; null when there is none.
    EventPick<double> const* PickC() const { return m_pick.get(); }
    // Takes the pick over (null drops it).
    void SetPick(EventPick<double>* p) { m_pick.reset(p); }

    // ---- Finding the handle under the cursor ---------------------------------------------------

    // The handle hit on its grip; else the nearest one that is not grip-only. Empty when none
    // qualifies.
    static SSlave<Hnd> CalcSnapHnd(Container<SSlave<Hnd>> const& hnds, BEvent const& ev,
                                   Ucs const& ucs);
    // The handle hit on its grip, the largest priority winning, the earliest on equal priority.
    static SSlave<Hnd> CalcSnapToHnd(Container<SSlave<Hnd>> const& hnds, BEvent const& ev,
                                     e_Alignment al);
    // The nearest handle that is enabled for the view and not grip-only, without a distance
    // limit; only exact ties go to the priority, then to the list order.
    static SSlave<Hnd> CalcSnapToNearest(Container<SSlave<Hnd>> const& hnds, BEvent const& ev,
                                         e_Alignment al, Ucs const& ucs);
    // Where the ray meets the work plane: in an axis view that the plane was made for, the ray
    // origin at the plane's depth; otherwise the crossing (the origin's foot on the plane for a
    // ray that runs along it).
    static Vec3<double> ProjectRayToUcs(Ucs const& ucs, BRay<double> const& ray, e_PAxis axis);

private:
    SMaster<Hnd> m_master{this};

public:
    int m_priority = 0;                 // larger wins among equal hits; reported to the host as + 1
    Vec3<double> m_pos{0.0, 0.0, 0.0};  // where the handle is drawn and hit
    Vec3<double> m_down{0.0, 0.0, 0.0}; // the position at the last press
    HVal m_val;                         // the number the handle edits, if any
    std::unique_ptr<EventPick<double>> m_pick; // the snap pick of the last move; owned
    std::unique_ptr<Constr> m_constr;          // the drag's constraint; owned
};

// What the handles of a construction tool need of their tool: its frame, its work plane, its
// pivot handle, its depth tag, its box on the work plane and its handle list. The construction
// tool implements it; the handle kinds only call through it, so they need nothing of the tool's
// own classes.
class CsHndOwner {
public:
    CsHndOwner() = default;
    CsHndOwner(CsHndOwner const&) = delete;
    CsHndOwner& operator=(CsHndOwner const&) = delete;
    virtual ~CsHndOwner() = default;

    // The tool frame (i, j, normal axes and origin); false when the tool has none yet.
    virtual bool CalcToolRCSys(CSys<double>& out) = 0;
    // Whether the tool holds its frame object (it has one once placed).
    virtual bool IsToolCSysObj() const = 0;
    // The pivot handle; null when the tool has none.
    virtual Hnd* PivotHnd() const = 0;
    bool IsPivotHnd() const { return PivotHnd() != nullptr; }
    // Moves the tool frame's origin to p and marks the frame dirty; nothing without a frame.
    virtual void ToolCSysOriginModif(Vec3<double> const& p) = 0;
    // The tool's work plane; null when it has none.
    virtual Ucs* WorkUcsM() = 0;
    // The tag of the tool's depth value; null when it has none.
    virtual Tag* DepthTag() = 0;
    // Marks the tool's frame tag dirty after the work plane was lifted.
    virtual void DirtyToolRayCs() = 0;
    // The tool's box on the work plane, in work-plane coordinates.
    virtual BBox2D<double> ToolBox2D() const = 0;
    // The tool's handle list (references; empty entries allowed).
    virtual Container<SSlave<Hnd>> const& OwnerHnds() const = 0;
};

// The point handle of a construction tool: drawn in the tool's frame and kept on its work
// plane. Its flags choose the shape and the behaviour (set by the creating tool). Dragging the
// tool's pivot drags every other handle of the tool along and moves the tool's origin onto it.
class CsHnd : public Hnd {
public:
    enum f_Flag : int {
        f_BarJ = 0x001,       // a bar along the frame's j axis
        f_DoubleBarI = 0x004, // a double bar along i
        f_DoubleBarJ = 0x008, // a double bar along j
        f_Cross = 0x010,      // a cross along i and j
        f_Pivot = 0x100,      // the tool's pivot
        f_GripOnly = 0x400,   // never taken as the nearest handle
    };

    CsHnd() = default;
    explicit CsHnd(Vec3<double> const& pos, int priority = 0) : Hnd(pos, priority) {}
    CsHnd(Vec3<double> const& pos, CsHndOwner* owner, int flags, int priority = 0)
        : Hnd(pos, priority), m_owner(owner), m_flags(flags) {}

    bool IsCsHnd() const override { return true; }
    bool IsDisabledVpt(e_Alignment al) const override { return al == e_AlignSide || !m_enabled; }
    bool IsGripONLY(e_Alignment /*al*/) const override { return (m_flags & f_GripOnly) != 0; }
    bool IsPivot() const override { return (m_flags & f_Pivot) != 0; }
    bool CanBePivot() const override { return true; }
    bool CanBeMoveByPivot() const override { return true; }
    // The shape of the first flag set among cross, double bar along i, double bar along j and
    // bar (a point without any), in the tool frame, colour 2; nothing without a tool frame,
    // when disabled or in a side view of the frame.
    void Draw(BaseViewport<double>& vp) override;
    // The base move, then onto the work plane along the cursor ray; a pivot drags the tool's
    // other handles by the same displacement and moves the tool's origin onto itself.
    void MoveHnd(BEvent const& ev) override;
    // The owner tool's work plane; a handle without owner answers the plane set on it. Null
    // when it has none or the plane is gone.
    Ucs* WorkUcs() const override;
    void SetWorkUcs(Ucs* ucs) { m_ucs = ucs; }

    CsHndOwner* Owner() const { return m_owner; }
    void SetOwner(CsHndOwner* owner) { m_owner = owner; }
    int Flags() const { return m_flags; }
    void SetFlags(int flags) { m_flags = flags; }

protected:
    CsHndOwner* m_owner = nullptr; // not owned
    int m_flags = 0;

private:
    SSlave<Cell> m_ucs;
};
