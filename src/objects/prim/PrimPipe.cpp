// The pipe builder: profiles swept along poly-line, curve and rounded rails.

#include "objects/prim/PrimPipe.h"

#include "base/BuildBudget.h"
#include "base/CSys.h"
#include "base/Container.h"
#include "geom/knot/BKnot.h"
#include "geom/loop/ChainBends.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"
#include "mesh/curs/Cur.h"
#include "mesh/curs/Curs.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/Surf.h"
#include "mesh/polys/st_UV_OPTIONS.h"
#include "objects/prim/CRail.h"
#include "objects/prim/PrimBuild.h"
#include "objects/prim/PrimCyl.h"
#include "objects/prim/_PrimObj.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The profile in the unit square, pivot (0.5, 0.5), anticlockwise.
void PipeProfile(VectorArray<Vec2<double>, double>& out, int shape, int sides) {
    if (shape == e_PipeShapeSquare) {
        for (Vec2<double> p :
             {Vec2<double>(0, 0), Vec2<double>(1, 0), Vec2<double>(1, 1), Vec2<double>(0, 1)})
            out.Add(p, 4);
    } else if (shape == e_PipeShapeCircle && sides > 0) {
        int const n = 4 * std::min(sides, c_primMaxSides);
        for (int j = 0; j < n; ++j) {
            double const t = j * std::numbers::pi / (2 * (n / 4));
            out.Add(Vec2<double>(0.5 * std::cos(t) + 0.5, 0.5 * std::sin(t) + 0.5), n);
        }
    }
}

// The rail as one curve of rail (false when none could be made).
bool PipeRail(Curs& rail, int railMode, VectorArray<Vec3<double>, double> const& pts,
              DynamicArray<double> const& values, bool closed, double tol) {
    if (railMode == e_PipePrimLine) return rail.AddPolyLine(pts, closed, -1, 1) >= 0;
    if (railMode == e_PipePrimCurve) {
        DynamicArray<double> w(values);
        while (w.Length() < pts.Length()) w.Add(1.0, pts.Length());
        return rail.AddNCur2(pts, &w, static_cast<e_p>(3), closed, -1, 1) >= 0;
    }
    if (railMode != e_PipePrimRound) return false;
    // Lines and fillet arcs built in one pass over the chain: rounding a poly-line curve set
    // corner by corner costs a topology update per corner, far too slow for long rails.
    Container<BaseSegment<double>> segs;
    if (!NurbsSegment<double>::Pipe(segs, pts, values, closed, tol)) return false;
    auto* cur = new Cur(rail.m_pnts, -1, -1);
    for (int k = 0; k < segs.Length(); ++k) {
        Container<BaseSegment<double>>& to = cur->SegM();
        to.m_items = MoveItemToCont(to.m_items, to.m_count, to.m_capacity, segs[k], segs.Length());
        segs[k] = nullptr;
    }
    cur->m_closed = closed;
    BaseSegment<double>::RefreshNoPntCur(rail.m_pnts, cur->SegM(), closed);
    rail.m_curs.m_items =
        MoveItemToCont(rail.m_curs.m_items, rail.m_curs.m_count, rail.m_curs.m_capacity, cur, 1);
    return cur->SegCount() > 0;
}

// The rings of the rail frozen at railDiv: what Calc5IsoDivPoints gives over its pieces.
long double PipeRings(Cur const& rail, int railMode, int railDiv) {
    int const div = std::clamp(railDiv, 1, c_primMaxRailDiv);
    long double rings = 1;
    for (int k = 0; k < rail.SegCount(); ++k) {
        BaseSegment<double> const* seg = rail.Seg()[k];
        if (seg == nullptr) continue;
        int const cps = seg->Count();
        bool const straight = railMode == e_PipePrimLine || cps <= 2;
        rings = BuildSum(rings, straight ? 1.0L : BuildProduct({cps - 1.0L, div + 0.0L}));
    }
    return rings;
}

// The corners of the polyline a rail is swept as: each line's start, and the last line's end.
void PipeCorners(VectorArray<Vec3<double>, double>& corners, Cur const& rail) {
    Container<BaseSegment<double>> const& segs = rail.Seg();
    for (int k = 0; k < segs.Length(); ++k) {
        if (segs[k] == nullptr || segs[k]->Count() < 1) continue;
        Vec3<double> p;
        segs[k]->CalcCp(p, 0);
        corners.Add(p, segs.Length() + 1);
        if (k + 1 == segs.Length()) {
            segs[k]->CalcCp(p, segs[k]->Count() - 1);
            corners.Add(p, segs.Length() + 1);
        }
    }
}

// The corners without those within tol of the one kept before them (nor a last one within tol
// of the first on a closed rail), as the bend check counts them: a line shorter than tol has no
// direction to speak of, and mitring the sweep at its two ends folds it. False when none was
// dropped.
bool PipeDistinctCorners(VectorArray<Vec3<double>, double>& out,
                         VectorArray<Vec3<double>, double> const& corners, bool closed,
                         double tol) {
    for (int i = 0; i < corners.Length(); ++i)
        if (out.Length() == 0 || out[out.Length() - 1].Dist(corners[i]) > tol)
            out.Add(corners[i], corners.Length());
    if (closed && out.Length() > 2 && out[0].Dist(out[out.Length() - 1]) <= tol)
        out.Delete(out.Length() - 1);
    int const whole =
        closed && corners.Length() > 2 && corners[0].Dist(corners[corners.Length() - 1]) <= tol
            ? corners.Length() - 1
            : corners.Length();
    return out.Length() != whole;
}

long double PipeProfileCount(int shape, int sides) {
    if (shape == e_PipeShapeSquare) return 4;
    if (shape == e_PipeShapeCircle && sides > 0) return 4.0L * std::min(sides, c_primMaxSides);
    return 0;
}

} // namespace

namespace {

// The count of the polygon form on its rail: the profile's points at every ring, and the caps.
long double PipePolysCountOn(Cur const& rail, int shape, int sides, int railMode, int railDiv) {
    return BuildSum(
        BuildProduct({PipeProfileCount(shape, sides), PipeRings(rail, railMode, railDiv)}), 2);
}

} // namespace

long double PrimPipePolysCount(int shape, int sides, int railMode, int railDiv,
                               VectorArray<Vec3<double>, double> const& pts,
                               DynamicArray<double> const& values, bool closed, double tol) {
    Curs rail;
    if (!PipeRail(rail, railMode, pts, values, closed, tol) || rail.m_curs[0] == nullptr) return 0;
    return PipePolysCountOn(*rail.m_curs[0], shape, sides, railMode, railDiv);
}

bool PrimPipePolys(Polys& ps, int shape, double size, int sides, int railMode, int railDiv,
                   VectorArray<Vec3<double>, double> const& pts, DynamicArray<double> const& values,
                   bool closed, char const* uvName, st_UV_OPTIONS& uv, double tol) {
    Curs rail;
    if (!PipeRail(rail, railMode, pts, values, closed, tol) || rail.m_curs[0] == nullptr)
        return true;
    // Counted on the rail before it is frozen: nothing large is allocated for a refused pipe.
    if (BuildOverBudget(PipePolysCountOn(*rail.m_curs[0], shape, sides, railMode, railDiv)))
        return false;
    VectorArray<Vec2<double>, double> profile;
    PipeProfile(profile, shape, sides);
    if (railMode != e_PipePrimLine) rail.FreezeCurs(std::clamp(railDiv, 1, c_primMaxRailDiv));
    Cur const* first = rail.m_curs[0];
    if (first == nullptr || profile.Length() == 0) return true;
    // Swept as the bend check saw it (PrimPipeRailTurned): lines shorter than tol (a point
    // placed on the one before, a division of a rounded corner that reaches no length) go. A
    // rail all within tol keeps its lines: it has no bend to fold at.
    Curs distinct;
    {
        VectorArray<Vec3<double>, double> corners;
        VectorArray<Vec3<double>, double> kept;
        PipeCorners(corners, *first);
        if (PipeDistinctCorners(kept, corners, closed, tol) && kept.Length() >= 2 &&
            distinct.AddPolyLine(kept, closed, -1, 1) >= 0 && distinct.m_curs[0] != nullptr)
            first = distinct.m_curs[0];
    }
    CRail frames;
    frames.AllocCoordSys(*first, e_PAxisPosY, false);
    frames.SetDimAll(Vec2<double>(size, size));
    DynamicGrid<int> grid;
    DynamicArray<PlanarUVCS<double>> caps;
    frames.ExtrudeShapePnts(ps, grid, caps, profile, true, Vec2<double>(0.5, 0.5), true,
                            shape != e_PipeShapeSquare);
    int const map = PrimBeginUV(ps, uvName, uv, 2);
    if (map < 0) return true;
    PrimMapGrid(ps, map, grid, uv);
    for (int c = 0; c < caps.Length(); ++c)
        if (caps[c].m_polI >= 0) ps.m_maps[map]->MapPlanar(caps[c], ps, uv);
    return true;
}

int PrimPipeRailTurned(double size, int railMode, int railDiv,
                       VectorArray<Vec3<double>, double> const& pts,
                       DynamicArray<double> const& values, bool closed, double tol) {
    Curs rail;
    if (!PipeRail(rail, railMode, pts, values, closed, tol)) return 0;
    if (railMode != e_PipePrimLine) rail.FreezeCurs(std::clamp(railDiv, 1, c_primMaxRailDiv));
    Cur const* first = rail.m_curs[0];
    if (first == nullptr) return 0;
    VectorArray<Vec3<double>, double> corners;
    PipeCorners(corners, *first);
    return ChainBendsTurned(corners, closed, std::fabs(size) / 2, ChainSides::Both,
                            Vec3<double>(0, 0, 0), tol);
}

void PrimPipeNurbs(Polys& ps, int shape, double size, int railMode, int railDiv,
                   VectorArray<Vec3<double>, double> const& pts, DynamicArray<double> const& values,
                   bool closed, double tol) {
    Container<BaseSegment<double>> profile;
    if (shape == e_PipeShapeSquare)
        LineSegment<double>::RectCS(profile, size);
    else if (shape == e_PipeShapeCircle)
        NurbsSegment<double>::CircleCS(profile, size / 2);
    if (profile.Length() == 0) return;
    Container<BaseSegment<double>> rail;
    if (railMode == e_PipePrimLine) {
        LineSegment<double>::PolyLine(rail, pts, closed);
    } else if (railMode == e_PipePrimCurve) {
        DynamicArray<double> w(values);
        while (w.Length() < pts.Length()) w.Add(1.0, pts.Length());
        NurbsSegment<double>::Curve(rail, pts, w, 3, closed);
    } else if (railMode == e_PipePrimRound) {
        NurbsSegment<double>::Pipe(rail, pts, values, closed, tol);
    }
    if (rail.Length() == 0) return;
    Container<DynamicArray<CSys<double>>> frames;
    NurbsSegment<double>::CreateRail_legacy(frames, rail, closed, Vec3<double>(0, 1, 0),
                                            Vec3<double>(1, 0, 0), false,
                                            std::clamp(railDiv, 1, c_primMaxRailDiv));
    VectorArray<Vec2<double>, double> noScale;
    Surf::CreateRailLoft(ps.m_surfs, ps.m_pnts, frames, noScale, closed, profile, true, 1.0,
                         Vec2<double>(0, 0));
}

bool _PrimObj::AllocPipe(int form, int shape, double size, int sides, int railMode, int railDiv,
                         VectorArray<Vec3<double>, double>& pts, DynamicArray<double>& values,
                         Vec3<double> const& normal, bool closed, int sketch, char const* uvName,
                         st_UV_OPTIONS& uv, double tol) {
    if (size < c_primSizeTol || pts.Length() < 2) return true;
    flat = false;
    bool within = true;
    if (form == e_PolysTypeNurbs)
        AllocPipeNurbs(shape, size, railMode, railDiv, pts, values, normal, closed, tol);
    else if (form == e_PolysTypePolygons)
        within = AllocPipePolys(shape, size, sides, railMode, railDiv, pts, values, closed, uvName,
                                uv, tol);
    m_polys.SetSketchColor(sketch);
    return within;
}

bool _PrimObj::AllocPipePolys(int shape, double size, int sides, int railMode, int railDiv,
                              VectorArray<Vec3<double>, double>& pts, DynamicArray<double>& values,
                              bool closed, char const* uvName, st_UV_OPTIONS& uv, double tol) {
    return PrimPipePolys(m_polys, shape, size, sides, railMode, railDiv, pts, values, closed,
                         uvName, uv, tol);
}

void _PrimObj::AllocPipeNurbs(int shape, double size, int railMode, int railDiv,
                              VectorArray<Vec3<double>, double> const& pts,
                              DynamicArray<double>& values, Vec3<double> const& /*normal*/,
                              bool closed, double tol) {
    PrimPipeNurbs(m_polys, shape, size, railMode, railDiv, pts, values, closed, tol);
}
