#pragma once

// SnapRes: the result store of one snapping engine. For the current mouse event it collects
// the candidate points the snap modes find, decides which one is best, remembers what geometry
// each candidate lies on, keeps the projection points and rays between events, and carries the
// short comment naming the mode that won.
//
// Ranking: in an axis view a candidate's distance is its squared view-plane distance from the
// cursor, and a later candidate at an equal distance wins; in a perspective view it is the
// squared distance from the camera, and an earlier candidate keeps an equal distance.
//
// SnapPnt: one candidate or projection point: position, ranking distance, flags, the pick of
// what it lies on (owned, may be empty) and an optional index list.
//
// ProjRay<T>: a projection ray: a line with a kind (0 tangent, 1 perpendicular, 2 along a
// work-plane axis).

#include "base/BRay.h"
#include "base/DynamicArray.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "geom/elem/GeomPick.h"

#include <memory>
#include <vector>

struct SNAP_OPTIONS;
class BEvent;
class Constr;
class GObj;
class Viewport;
template <class T>
class CSys;
class Ucs;

// What AddSnapPoint does with a point within reach.
enum e_SnapStore : int {
    e_SnapSkip = -1,   // the near tests skip the feature (never passed to AddSnapPoint)
    e_SnapTest = 0,    // test only
    e_SnapStoreIt = 1, // store as a candidate
    e_SnapMark = 2,    // flag the stored candidates farther away as hidden
};

// Flags of a SnapPnt.
enum f_SnapPnt : unsigned {
    f_SnapPntRuler = 1,  // moved to a ruler position
    f_SnapPntHidden = 2, // lies behind a nearer candidate
    f_SnapPntInt = 4,    // an intersection point
};

// Results of AddSnapPoint besides a candidate's index.
inline constexpr int c_snap_out_of_reach = -1;
inline constexpr int c_snap_not_stored = -2;

template <class T>
class ProjRay : public BRay<T> {
public:
    int kind = 0; // 0 tangent, 1 perpendicular, 2 along a work-plane axis

    ProjRay() = default;
    ProjRay(BRay<T> const& r, int k) : BRay<T>(r), kind(k) {}
};

class SnapPnt {
public:
    Vec3<double> pos{0.0, 0.0, 0.0};
    double dist = 0.0;
    unsigned flags = 0;
    std::unique_ptr<GeomPick<double>> pick; // may be empty
    DynamicArray<int> idx;

    SnapPnt() = default;
    // Position and distance copied, flags 0, no pick, the index list copied when given.
    SnapPnt(Vec3<double> const& p, double d, DynamicArray<int> const* indexList);
    // Every field; the pick cloned.
    SnapPnt(SnapPnt const& src);
    SnapPnt& operator=(SnapPnt const&) = delete;

    // Equal positions (exact, all three coordinates); when both carry a pick the picks must
    // also be of the same kind. Distance, flags and index lists do not count.
    bool operator==(SnapPnt const& o) const;
};

class SnapRes {
public:
    SNAP_OPTIONS& snapOpts;   // never owned
    Ucs const* ucs = nullptr; // the work plane of the current event; not owned, may be null
    bool onWorkplane = false;
    Constr const* constr = nullptr; // constraint of the moved handle; not owned
    std::unique_ptr<Vec3<double>> pivot;
    std::unique_ptr<BRay<double>> constrRay;
    std::vector<std::unique_ptr<ProjRay<double>>> projRays;
    DynamicArray<int> indexArray;
    std::vector<std::unique_ptr<SnapPnt>> projPnts;
    int best = -1;
    std::vector<std::unique_ptr<SnapPnt>> cands;
    // Short name of the winning mode: at most 8 characters and always terminated.
    char comment[9] = {};
    Vec3<double> rulerOrigin{0.0, 0.0, 0.0};

    explicit SnapRes(SNAP_OPTIONS& opts);
    SnapRes(SnapRes const&) = delete;
    SnapRes& operator=(SnapRes const&) = delete;
    ~SnapRes();

    // Drops the work plane, the constraint with its pivot and ray, every candidate, the best
    // index, the comment and the index array; projection points and rays and the ruler origin
    // stay.
    void Reset();

    // Tests p against the event: the new candidate's index, c_snap_not_stored for a point
    // within reach that was not stored, c_snap_out_of_reach otherwise.
    int AddSnapPoint(BEvent const& event, Vec3<double> const& p, e_SnapStore store,
                     DynamicArray<int> const* indexList);

    // The snap distance in world units at the event (pixel size times the snap pixels).
    double Reach(BEvent const& event) const;

    // ---- Picks on a candidate (false, nothing done, for a negative index) --------------------
    bool SetGeomSnapPnt(int index, int pnt);
    bool SetGeomSnapCur(int index, int cur, int seg, int endPnt, double t);
    bool SetGeomSnapPol(int index, int pol, int edg, double t);
    bool SetGeomSnapPol(int index, int pol, Vec3<double> const& pos);
    bool SetGeomSnapObj(int index, int pol, int edg, double t, int obj);
    bool SetGeomSnapObj(int index, int pol, Vec3<double> const& pos, int obj);
    bool SetGeomSnapSurf(int index, int surf, Vec3<double> const& pos);
    bool SetGeomSnapSurf(int index, int surf, Vec2<double> const& uv);
    bool SetGeomSnapSurf(int index, int surf, int ih, int edg, double t);
    bool SetGeomSnapSurf(int index, int surf, int ih, int edg, int edgPnt);
    bool SetGeomSnapSurfIsoU(int index, int surf, int iso, double u, double v);
    bool SetGeomSnapSurfIsoV(int index, int surf, int iso, double u, double v);
    bool SetGeomSnapSurfCP(int index, int surf, int i, int j);

    // ---- Predicates on the best candidate (false without one or without its pick) ------------
    SnapPnt const* Best() const;
    bool IsCurSnap() const;
    bool IsPolSnap() const;
    bool IsSurfSnap() const;
    bool IsCurSegSnap() const;
    bool IsPolEdgSnap() const;
    bool IsSurfEdgSnap() const;
    bool IsGeomRulerSnap() const;
    // The same of the candidate index names (false when it names no stored candidate).
    bool IsCurSegSnap(int index) const;
    bool IsPolEdgSnap(int index) const;
    bool IsSurfEdgSnap(int index) const;

    // ---- Projection points --------------------------------------------------------------------
    // Appends a copy of pnt unless an equal point is stored; keeps at most snap_proj_count
    // points (a count below 1 is repaired to 1 in the record), dropping the oldest; with
    // setOrigin the ruler origin moves to pnt. False when an equal point was stored.
    bool AddUniqueProjPnt(SnapPnt const& pnt, bool setOrigin);
    // Remembers the best candidate as a projection point when it lies on geometry or is an
    // intersection; drops every projection point while snapping or projection is off.
    void StoreBestSnapAsProjPnt();

    // Copies at most 8 characters of text (null: empty).
    void SetSnapComment(char const* text);

    // ==== Grid, ruler, projection and constraint snaps (SnapResGrid.cpp) and the feedback
    // drawing (SnapDraw.cpp), kept in their own block ============================================
    // Takes the work plane, its flag and the constraint; the pivot and the constraint ray are
    // made anew from the constraint.
    void InitializeWorkplane(BEvent const& event, Ucs const* workUcs, bool isOnWorkplane,
                             Constr const* constraint);
    // p moved to the nearest node of the work-plane grid; false (p unchanged) without a plane.
    bool CalculateGridEvent(Vec3<double>& p) const;
    // The projection rays of the stored projection points that pass near the cursor.
    void CalculateProjRays(BEvent const& event, GObj const& obj);
    // The best NEAR candidate moved onto the constraint ray or the grid; false when neither
    // gives a point.
    bool SetNearConstGridSnap(GObj const& obj, BEvent const& event);
    // Every candidate on an edge moved to its ruler position.
    void SetNearRulerSnap(GObj const& obj, BEvent const& event);
    // The best candidate moved to the ruler position on a projection ray.
    bool SetProjRulerSnap(BRay<double> const& ray, BEvent const& event);
    // The best candidate moved to where the projection ray meets the constraint or the grid.
    bool SetProjConstGridSnap(BRay<double> const& ray, BEvent const& event);
    // The event point moved onto the constraint ray (and its grid crossing).
    void CalculateConstraintEvent(BEvent& event) const;
    // Whether the engine rounds to the work-plane grid: a work plane, grid mode 2 and a grid
    // value that is a positive number (0 is off).
    bool IsGridOn() const;
    // Paints what the result knows into a viewport; obj resolves the picks.
    void Draw(Viewport& vp, GObj const& obj) const;
    // ==== end of the grid and drawing block ======================================================

private:
    // The pick holder of a stored candidate; null for an index naming none.
    SnapPnt* CandM(int index);
    CSys<double> const* WorkFrame() const;
    int CutAxis(BEvent const& event) const;
    void DrawRuler(Viewport& vp, GObj const& obj, SnapPnt const& b) const;
    bool SetPick(int index, GeomPick<double>* pick);
};
