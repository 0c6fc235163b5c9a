#pragma once

// Snap: the abstract snapping engine of the host tools, a working geometry object that tests
// its geometry against mouse events. CSnap: the engine over one of a tool's snap meshes.
//
// A tool activation creates its engines over its snap meshes and the classic snap options; the
// tool's core object and the scene event use them for every mouse event until the tool ends.
// The engine reads the curves, polygons, surfaces and closed volumes of its elements (the
// GObj reading operations), pre-selects the elements near the event ray (AllocBH) and turns
// the near ones into candidates of its snap result (the near tests). Every pick and query
// starts by resetting the snap result, so a candidate never outlives its event.
//
// The near lists hold indexes into the engine's geometry and describe only the last
// pre-selection: entry i of the segment lists belongs to entry i of the curve list, entry i of
// the edge lists (one list per boundary loop) to entry i of the surface list.
//
// User-interface thread only; one event at a time.

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/SObject.h"
#include "objbase/GObj.h"
#include "snap/SnapRes.h"

#include <vector>

struct SNAP_OPTIONS;
class BEvent;
class Hnd;
class Ucs;
class WrapEventPick;

// The selection mask bits of PickGeom and PickGeomAll.
enum f_SnapPick : unsigned {
    f_SnapPickCurCp = 0x8000,   // curve control points
    f_SnapPickSegEnds = 0x4000, // curve segment end points (extended selection)
    f_SnapPickCurSeg = 0x2000,  // curve points; curve segments (extended selection)
    f_SnapPickCur = 0x1000,     // curve points; whole curves (extended selection)
    f_SnapPickPolVert = 0x0800, // polygon vertices
    f_SnapPickPolEdg = 0x0400,  // polygon edges
    f_SnapPickPolFace = 0x0100, // polygon faces (orthographic views: edges)
    f_SnapPickSurfCp = 0x0080,  // surface control points
    f_SnapPickSurfEdg = 0x0040, // surface edges
    f_SnapPickSurfIso = 0x0020, // surface iso-curves
    f_SnapPickSurf = 0x0008,    // surface interiors (orthographic: edges); whole surfaces
};

class Snap : public GObj {
    CELL_IDENTITY(GObj, "Snap")
    static Snap* Create() { return nullptr; }

    explicit Snap(Elements& elems) : GObj(elems) {}

    // An engine has no object frame.
    bool CalcObjRCSys(CSys<double>& /*cs*/) override { return false; }

    // ---- Operations of snapping engines, in slot order -----------------------------------------
    virtual void ClearSnapResult() = 0;
    virtual bool PickCurve(BEvent const& event) = 0;
    virtual bool PickSurf(BEvent const& event) = 0;
    virtual bool PickPolygon(BEvent const& event) = 0;
    virtual bool PickUcs(Ucs& ucs, BEvent const& event) = 0;
    virtual bool PickGeom(Container<GeomPick<double>>& out, f_SnapMask mask,
                          BEvent const& event) = 0;
    virtual bool PickGeomAll(Container<GeomPick<double>>& out, f_SnapMask mask,
                             BEvent const& event) = 0;
    // Snaps the event point for the handle (may be empty) on the work plane (null: the
    // handle's own); true when a candidate won. The event point is the snapped point.
    virtual bool SnapPoint(BEvent& event, SSlave<Hnd>& hnd, Ucs* ucs) = 0;
    virtual bool SnapLength(double& out, double length) = 0;
    virtual SnapRes const& SnapResult() const = 0;
    virtual SnapRes& SnapResultM() = 0;
};

// A scene node over a snapping engine: picks leaving the engine refer to it. Valid while the
// engine lives; no platform data of its own.
class SnapWrap : public Wrap {
public:
    SSlave<Cell> m_engine; // the engine; empty once it is gone

    SnapWrap(Scene* scene, GObj& engine);
    bool IsValid() const override { return m_engine.GetObj() != nullptr; }
    WrapObj const* WrapGObjC() const override;
    WrapObj* WrapGObjM() override;
};

class CSnap : public Snap {
    CELL_IDENTITY(Snap, "CSnap")
    static CSnap* Create() { return nullptr; }

    DynamicArray<int> m_nearCurs;                           // near curves, ascending
    DynamicArray<int> m_nearPols;                           // near polygons, ascending
    DynamicArray<int> m_nearSurfs;                          // near surfaces, ascending
    std::vector<DynamicArray<int>> m_nearSegs;              // per near curve: its near segments
    std::vector<std::vector<DynamicArray<int>>> m_nearEdgs; // per near surface, per loop: edges
    SnapRes m_res;
    SObject<SnapWrap> m_wrap; // owned; the node picks refer to

    // The engine over the elements and the classic snap options (neither owned); the engine
    // wrap belongs to scene when one is given.
    CSnap(Elements& elems, SNAP_OPTIONS& opts, Scene* scene = nullptr);
    ~CSnap() override;

    char const* ChoiceName() const override { return "CSnap"; }

    // Empties the projection points, resets the result and the geometry; tools call it when
    // they end.
    void FreeSnapObj();

    // The engine wrap as a node reference.
    SSlave<Wrap> WrapSL() const;

    // ---- Pre-selection and near tests ----------------------------------------------------------
    // Empties all near lists, then fills those whose flag is set.
    void AllocBH(BEvent const& event, bool curs, bool pols, bool surfs);
    // Near tests of entry i of the near list; true when any feature was hit.
    bool IsCurveNear(BEvent const& event, int i, e_SnapStore ctrl, e_SnapStore curve);
    bool IsSurfNear(BEvent const& event, int i, e_SnapStore ctrl, e_SnapStore edge, e_SnapStore iso,
                    e_SnapStore interior);
    bool IsPolNear(BEvent const& event, int i, e_SnapStore vertex, e_SnapStore edge,
                   e_SnapStore face);
    // Near test of every closed volume (storing); true when a point was stored.
    bool IsVolObjNear(BEvent const& event);

    // The orthographic world threshold: pixel size times the snap pixels.
    double OrthoThresh(BEvent const& event) const;

    // ---- Picks and queries ---------------------------------------------------------------------
    void ClearSnapResult() override { m_res.Reset(); }
    bool PickCurve(BEvent const& event) override;
    bool PickSurf(BEvent const& event) override;
    bool PickPolygon(BEvent const& event) override;
    // Aligns the work plane to the polygon face or surface under the cursor (the automatic work
    // plane); false, frame unchanged and no pick, when neither lies there.
    bool PickUcs(Ucs& ucs, BEvent const& event) override;
    bool PickGeom(Container<GeomPick<double>>& out, f_SnapMask mask, BEvent const& event) override;
    // The extended selection: segments, segment ends or whole curves, and surface edges (with
    // the edge chain that continues a picked edge) or whole surfaces (with the strip of
    // four-sided surfaces across a picked edge); see CSnapPickAll.cpp.
    bool PickGeomAll(Container<GeomPick<double>>& out, f_SnapMask mask,
                     BEvent const& event) override;
    bool SnapLength(double& out, double length) override;
    SnapRes const& SnapResult() const override { return m_res; }
    SnapRes& SnapResultM() override { return m_res; }

    // Resets the result and runs the volume near test; true when a point on a closed object
    // was stored.
    bool PickObject(BEvent const& event);
    // The best candidate as a new event pick owned by the caller; null without a best pick.
    WrapEventPick* CloneBestEPick() const;
    // The direction of the snapped curve or polygon edge; false (out unchanged) otherwise.
    bool GetGeomSnapNorm(Vec3<double>& out) const;
    // The event of the scene's focus; null without a scene.
    BEvent const* EventC() const;
    BEvent* EventM();

    // ==== Snap modes and the snap-point search (kept in their own block) =======================
    // SnapModes.cpp. The search for one mouse event: the result is reset, the angle settings go
    // to the snap option cell, the event records this engine, the work plane (the given one,
    // else the handle's own) takes the event point onto it, the work plane, constraint and
    // projection rays are set up, the near elements pre-selected, and the modes tried in their
    // fixed order; when none wins, the constraint, angle and grid fall-backs move the event
    // point. True when the result ends with a best candidate; the event point is the snapped
    // point.
    bool SnapPoint(BEvent& event, SSlave<Hnd>& hnd, Ucs* ucs) override;
    // The ten modes; each true when the result has a best candidate after it ran.
    bool SnapToINST(BEvent& event);
    bool SnapToINT(BEvent& event);
    bool SnapToENDS(BEvent& event);
    bool SnapToPERP(BEvent& event);
    bool SnapToTAN(BEvent& event);
    bool SnapToCENT(BEvent& event);
    bool SnapToPOINTS(BEvent& event);
    bool SnapToPROJ(BEvent& event);
    bool SnapToAXIS(BEvent& event);
    bool SnapToNEAR(BEvent& event);
    // The classic angle settings copied into the snap option cell of the options tree.
    void CopyAngleToSnapData();
    // Feet (or tangent points) from pv on the near edges of near surface i, stored and recorded.
    void SurfEdgeFeet(BEvent const& event, int i, Vec3<double> const& pv, bool tangent);
    // ==== end of the snap-mode block ===========================================================

private:
    // The edge chain of PickGeomAll from the surface edge (s, ih, e), appended to out.
    void GrowEdgChain(Container<GeomPick<double>>& out, std::vector<int>& added, int s, int ih,
                      int e);
    bool IsSurfNearCp(BEvent const& event, int i, e_SnapStore ctrl);
    bool IsSurfNearEdg(BEvent const& event, int i, e_SnapStore edge);
    bool IsSurfNearIso(BEvent const& event, int i, e_SnapStore iso);
    bool IsSurfNearInterior(BEvent const& event, int i, e_SnapStore interior);
};
