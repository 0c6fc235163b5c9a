// The host NURBS model end to end through the stand-in host: models written with LwNurbs and
// read back (curves, flat and grid surfaces, polygons with holes), the parallel read against the
// serial one, removals that spare neighbours, damaged tags, and the attribute passes.

#include "host/LwNurbs.h"
#include "host/LwPolygon.h"

#include "base/CSys.h"
#include "base/ContainerAlgo.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/PolygonIsland.h"
#include "geom/elem/Quad.h"
#include "geom/elem/Triangle.h"
#include "geom/knot/BKnot.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"
#include "geom/surface/BezierSurface.h"
#include "geom/surface/FlatSurface.h"
#include "geom/surface/NurbsSurface.h"
#include "host/LwGlobal.h"
#include "ntools/edit/EditNurbs.h"

#include "SimCallLog.h"
#include "SimEdit.h"
#include "SimGlobals.h"
#include "SimMesh.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using LwNurbsP3 = std::array<double, 3>;

// A stand-in host with its globals installed.
struct LwNurbsHost {
    // Declared before globals, because members are built in declaration order and globals is
    // constructed from mesh.
    SimMesh mesh;
    SimGlobals globals{mesh};
    LwNurbsHost() {
        globals.Install();
        // lwGlobalFunc is one process-wide pointer, so a test keeps a single host alive at a time:
        // the destructor of whichever host goes first sets the pointer to null for the others as
        // well.
        lwGlobalFunc = &SimGlobals::Access;
    }
    ~LwNurbsHost() { lwGlobalFunc = nullptr; }

    HostPointId Pt(LwNurbsP3 p) { return mesh.NewPoint(0, 0, p.data()); }
    // The points are listed in walking order around the polygon, and one id may appear more than
    // once, which is how the face tests build bridges and spikes.
    HostPolygonId Poly(std::vector<HostPointId> pts, HostId type = VH_TYPE_FACE,
                       char const* surface = "Default") {
        return mesh.NewPolygon(0, 0, type, std::move(pts), surface);
    }
    // Writes the model in one committed edit.
    void WriteModel(Nurbs<double> const& model) {
        // The edit lives just for this call and is committed before it goes out of scope, so
        // callers can look at the mesh with Live right afterwards and open their own edit for
        // reading.
        SimEdit edit(mesh);
        LwNurbs::Write(edit.Op(), model);
        edit.Commit();
    }
    // Returns pointers into the mesh, which keeps owning the polygons. The result follows the
    // mesh's iteration order, and the tests index into it on the footing that this is the order in
    // which the elements were written.
    std::vector<SimPolygon const*> Live(HostId type) {
        std::vector<SimPolygon const*> out;
        mesh.ForEachPolygon([&](SimPolygon const& p) {
            if (p.state == SimItemState::Alive && p.info.typeId == type) out.push_back(&p);
        });
        return out;
    }
    bool IsLivePoint(HostPointId id) { return mesh.LivePoint(id) != nullptr; }
};

// Reads the primary layer in a fresh edit (the edit stays open for the caller).
std::unique_ptr<LwNurbs> LwNurbsRead(SimEdit& edit, int workers = -1, bool selOnly = false) {
    // The tests pass 1 worker for a serial read, 8 for a read on several threads and leave -1 for
    // the reader's own choice.
    return std::make_unique<LwNurbs>(edit.Op(), &SimGlobals::Access, VH_LAYERS_PRIMARY, selOnly,
                                     workers);
}

// Hands the heap element over to the model. The index is taken before the append, while Length
// still equals the slot the element is about to fill: the first element gets 0, the second 1. The
// reader is held to the same rule when the tests compare m_elem_i with the position in m_elems.
void LwNurbsAddElem(Nurbs<double>& model, Element<double>* e) {
    Container<Element<double>>& c = model.m_elems;
    e->m_elem_i = c.Length();
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, e, 8);
}

// Returns the index of the new point in the model's store. Segments, polygons and grids refer to
// points by this index, so two elements share a point exactly when they are given the same one.
int LwNurbsAddPnt(Nurbs<double>& model, double x, double y, double z = 0.0) {
    return model.m_points.AddPoint(Vec3<double>(x, y, z), 64);
}

// Builds a knot vector from literal values and sets its degree by hand. Nothing is checked here,
// so the caller must supply n + p + 1 values for n control points: 5 points of degree 3 take 9
// knots, 4 points of degree 1 take 6.
BKnot<double> LwNurbsKnot(int p, std::vector<double> const& values) {
    BKnot<double> k;
    k.ReAlloc(int(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) k[int(i)] = values[i];
    k.m_p = static_cast<e_p>(p);
    return k;
}

// A segment over stored points: a line for two points, rational when a weight is not 1.
BaseSegment<double>* LwNurbsSeg(Points<double> const& store, std::vector<int> const& idx,
                                std::vector<double> const& weights, BKnot<double> const& knot) {
    // A line needs no knots, so the knot argument is ignored on this path and callers pass an
    // empty one. Two points given with weights do not stop here and become a spline segment.
    if (idx.size() == 2 && weights.empty()) return new LineSegment<double>(store, idx[0], idx[1]);
    ObjectArray<PntPw<double>> cps;
    bool rational = false;
    for (std::size_t i = 0; i < idx.size(); ++i) {
        PntPw<double>& cp = cps.AddEmptyM(int(idx.size()));
        // The control point gets both the position and the store index. The index is what lets
        // neighbouring segments be recognised as meeting in the same point.
        cp.AllocCpPnt(store.m_pnts[idx[i]].m_pos, idx[i]);
        // An empty weight list means 1 throughout. A list that is not empty must be as long as
        // idx, since it is indexed without a check.
        double const w = weights.empty() ? 1.0 : weights[i];
        // The comparison is exact, and a single weight other than 1 makes the whole segment
        // rational: {1, 2, 0.5, 1} gives a NurbsSegment, {1, 1, 1} a BSplineSegment.
        if (w != 1.0) rational = true;
        cp.ChangeWeight(w);
    }
    if (rational) return new NurbsSegment<double>(cps, knot, -1, e_SegIdTag);
    return new BSplineSegment<double>(cps, knot, -1, e_SegIdTag);
}

// The knots the format stores for a curve segment: rescaled onto 0 to 1.
BKnot<double> LwNurbsExpectedKnot(BaseSegment<double> const& seg) {
    // Works on a copy so that the model's own segment is left as it was. A segment that holds no
    // knot vector gets one calculated, so that lines can be compared in the same way as splines.
    BKnot<double> k;
    if (seg.Knot())
        k = *seg.Knot();
    else
        seg.CalcKnot(k);
    // The curve's parameter range runs from knot p to knot m - p, not from the first knot to the
    // last. For the cubic on 2 to 5, p = 3 and m = 8, so the range is k[3] = 2 to k[5] = 5, and
    // the inner knot 3.5 becomes 0.5. For the periodic quadratic on 0 to 8, p = 2 and m = 8 give a
    // range of 2 to 6.
    int const p = k.Degree();
    int const m = k.Count() - 1;
    // Knots already on 0 to 1 are left untouched, so no rounding creeps into values that should
    // come back as they were written.
    if (k[p] != 0.0 || k[m - p] != 1.0) k.ScaleParamRange(0.0, 1.0, seg.m_closed);
    return k;
}

void LwNurbsExpectSegEqual(BaseSegment<double> const& got, BaseSegment<double> const& want,
                           std::string const& what) {
    // A wrong count would send the loop below past the end of the shorter segment, so it ends this
    // helper at once. The calling test itself goes on.
    ASSERT_EQ(got.Count(), want.Count()) << what;
    EXPECT_EQ(got.Degree(), want.Degree()) << what;
    EXPECT_EQ(got.m_closed, want.m_closed) << what;
    for (int i = 0; i < want.Count(); ++i) {
        Vec3<double> const a = got.PC(i).CalcCp();
        Vec3<double> const b = want.PC(i).CalcCp();
        // Positions are allowed an absolute error of 1e-12, while weights are held to a few units
        // in the last place.
        EXPECT_NEAR((a - b).Length(), 0.0, 1e-12) << what << " point " << i;
        EXPECT_DOUBLE_EQ(got.Weight(i), want.Weight(i)) << what << " weight " << i;
    }
    // Just the expected side is brought onto 0 to 1. The segment that was read is taken as it
    // stands, because rescaling it too would hide a reader or writer that failed to do so.
    BKnot<double> const kw = LwNurbsExpectedKnot(want);
    BKnot<double> kg;
    if (got.Knot())
        kg = *got.Knot();
    else
        got.CalcKnot(kg);
    ASSERT_EQ(kg.Count(), kw.Count()) << what;
    for (int i = 0; i < kw.Count(); ++i) EXPECT_NEAR(kg[i], kw[i], 1e-12) << what << " knot " << i;
}

void LwNurbsExpectCurveEqual(NurbsCurve<double> const& got, NurbsCurve<double> const& want,
                             std::string const& what) {
    // The segment count is asserted first because the loop indexes both curves with the expected
    // count. The label grows on the way down, for example to "curve 1 seg 2 knot 3", and so leads
    // straight to the failing value.
    ASSERT_EQ(got.SegCount(), want.SegCount()) << what;
    EXPECT_EQ(got.m_closed, want.m_closed) << what;
    for (int s = 0; s < want.SegCount(); ++s)
        LwNurbsExpectSegEqual(*got.Seg()[s], *want.Seg()[s], what + " seg " + std::to_string(s));
}

// Signed area in the XY plane of a closed run of positions.
double LwNurbsArea(std::vector<Vec3<double>> const& pts) {
    // Shoelace sum; z is ignored. Anticlockwise runs come out positive and clockwise ones
    // negative. For the square (2,2), (4,2), (4,4), (2,4) the terms are -4, 8, 8 and -4, which add
    // up to 8 and give an area of 4.
    double a = 0.0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        Vec3<double> const& p = pts[i];
        // The modulo joins the last point to the first, so callers must not repeat the start point
        // at the end. An empty list gives 0 because the body never runs.
        Vec3<double> const& q = pts[(i + 1) % pts.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return 0.5 * a;
}

// The loop's segment start points in order.
std::vector<Vec3<double>> LwNurbsLoopPts(BaseCurve<double> const& loop) {
    // The last point of each segment is left out since the next segment begins with it, and the
    // last segment ends on the loop's start. Three lines and a three-point arc thus give 1 + 1 + 2
    // + 1 = 5 points. This holds for closed loops; an open curve would lose its end point. The
    // middle point of an arc counts as a corner, so areas taken from this list are those of the
    // control polygon.
    std::vector<Vec3<double>> out;
    for (int s = 0; s < loop.SegCount(); ++s)
        for (int i = 0; i + 1 < loop.Seg()[s]->Count(); ++i)
            out.push_back(loop.Seg()[s]->PC(i).CalcCp());
    return out;
}

std::vector<Vec3<double>> LwNurbsIslandLoop(PolygonIsland<double> const& isl, int ih) {
    std::vector<Vec3<double>> out;
    // An island keeps the positions of its loops one after another in a single array, and the
    // range gives the start and count of one loop. In these tests loop 0 is the outline and loop 1
    // the hole.
    Interval const r = isl.m_ih_ranges[ih];
    for (int i = 0; i < r.count; ++i) out.push_back(isl.m_positions[r.start + i].CalcCp());
    return out;
}

// The curves of the round trip: each shape the format carries.
struct LwNurbsCurveSet {
    // The tests rely on the order in which the curves are added: index 0 is the open cubic, 1 the
    // closed chain, 2 the periodic segment, 3 the rational cubic and 4 the line.
    Nurbs<double> model;
    LwNurbsCurveSet() {
        Points<double>& st = model.m_points;
        // Open cubic B-spline on knots 2 to 5: stored rescaled.
        std::vector<int> a;
        for (int i = 0; i < 5; ++i) a.push_back(LwNurbsAddPnt(model, i, i % 2, 0.5 * i));
        auto* c1 = new NurbsCurve<double>(st);
        // The curve takes over the segment. With 5 points of degree 3 there are 9 knots, and the
        // range from 2 to 5 makes the rescaling visible in the stored text.
        c1->MoveSegBB(LwNurbsSeg(st, a, {}, LwNurbsKnot(3, {2, 2, 2, 2, 3.5, 5, 5, 5, 5})), 1);
        LwNurbsAddElem(model, c1);
        // Closed chain: a line, a quadratic arc and a degree-1 polyline back to the start.
        std::vector<int> b;
        for (LwNurbsP3 p : std::vector<LwNurbsP3>{
                 {0, 0, 1}, {4, 0, 1}, {5, 2, 1}, {4, 4, 1}, {2, 5, 1}, {0, 4, 1}})
            b.push_back(LwNurbsAddPnt(model, p[0], p[1], p[2]));
        auto* c2 = new NurbsCurve<double>(st);
        // The joints are shared by index: b[1] ends the line and starts the arc, b[3] ends the arc
        // and starts the polyline, and b[0] is both the start and the end of the chain. Equal
        // positions under different indices would not be the same host point.
        c2->MoveSegBB(LwNurbsSeg(st, {b[0], b[1]}, {}, BKnot<double>()), 3);
        // The middle weight is the square root of one half, so this is the one segment of the
        // chain that must come back rational.
        c2->MoveSegBB(LwNurbsSeg(st, {b[1], b[2], b[3]}, {1, std::sqrt(0.5), 1},
                                 LwNurbsKnot(2, {0, 0, 0, 1, 1, 1})),
                      3);
        c2->MoveSegBB(
            LwNurbsSeg(st, {b[3], b[4], b[5], b[0]}, {}, LwNurbsKnot(1, {0, 0, 1, 2, 3, 3})), 3);
        // Called after the last segment is in place, because the chain has returned to b[0] only
        // then. The closed flag set here is what the comparison expects from the reader.
        c2->RefreshClosed();
        LwNurbsAddElem(model, c2);
        // One periodic quadratic segment: its last two points repeat its first two.
        std::vector<int> c;
        for (LwNurbsP3 p : std::vector<LwNurbsP3>{{10, 0, 0}, {12, 0, 0}, {12, 2, 0}, {10, 2, 0}})
            c.push_back(LwNurbsAddPnt(model, p[0], p[1], p[2]));
        auto* c3 = new NurbsCurve<double>(st);
        // Six control points over four distinct ones, with evenly spaced knots 0 to 8. The range
        // from knot 2 to knot 6 holds four spans, one for each distinct point.
        c3->MoveSegBB(LwNurbsSeg(st, {c[0], c[1], c[2], c[3], c[0], c[1]}, {},
                                 LwNurbsKnot(2, {0, 1, 2, 3, 4, 5, 6, 7, 8})),
                      1);
        // With evenly spaced knots the closedness lies in the repeated end points and not in a
        // return to the first control point: the segment starts with c[0] and ends with c[1].
        c3->RefreshClosed();
        LwNurbsAddElem(model, c3);
        // A rational cubic with weights on every point, and a plain line.
        std::vector<int> d;
        for (int i = 0; i < 4; ++i) d.push_back(LwNurbsAddPnt(model, 20 + i, i * i, 0));
        auto* c4 = new NurbsCurve<double>(st);
        c4->MoveSegBB(LwNurbsSeg(st, d, {1, 2, 0.5, 1}, LwNurbsKnot(3, {0, 0, 0, 0, 1, 1, 1, 1})),
                      1);
        LwNurbsAddElem(model, c4);
        auto* c5 = new NurbsCurve<double>(st);
        // The line reuses two points of the rational cubic, so it adds none to the store. The set
        // has 5 + 6 + 4 + 4 = 19 points, and a reader that stored a shared point once per curve
        // would come out with more.
        c5->MoveSegBB(LwNurbsSeg(st, {d[0], d[3]}, {}, BKnot<double>()), 1);
        LwNurbsAddElem(model, c5);
    }
};

} // namespace

// ---- Round trips
// ---------------------------------------------------------------------------------

TEST(LwNurbsRoundTrip, CurvesKeepPointsWeightsDegreesClosednessAndRescaledKnots) {
    LwNurbsHost h;
    LwNurbsCurveSet set;
    h.WriteModel(set.model);
    ASSERT_EQ(h.Live(VH_TYPE_CUR2).size(), 5u);
    for (SimPolygon const* p : h.Live(VH_TYPE_CUR2))
        EXPECT_EQ(std::string(h.mesh.SurfaceName(*p)), "Nurbs Curve");

    // The stored knots of the cubic on 2 to 5 are rescaled onto 0 to 1.
    {
        std::string const* nknt = h.Live(VH_TYPE_CUR2)[0]->Tag(VH_TAG_NKNT);
        ASSERT_NE(nknt, nullptr);
        // The text is read from front to back and each call moves on, so the degree has to be
        // taken before the knots.
        LWChunkString text(nknt->c_str());
        int degree = -1;
        ASSERT_TRUE(text.ChunkReadInt(degree));
        EXPECT_EQ(degree, 3);
        // Five points of degree 3 make 5 + 3 + 1 = 9 knots.
        std::vector<double> knots(9);
        for (double& k : knots) ASSERT_TRUE(text.ChunkReadDouble(k));
        // An exact comparison is possible because (3.5 - 2) / (5 - 2) is 0.5, which a double holds
        // without rounding.
        EXPECT_EQ(knots, (std::vector<double>{0, 0, 0, 0, 0.5, 1, 1, 1, 1}));
    }
    SimEdit edit(h.mesh);
    auto read = LwNurbsRead(edit);
    ASSERT_EQ(read->m_elems.Length(), 5);
    for (int k = 0; k < 5; ++k) {
        // The kind of element that came back is part of what is tested, so the cast is a checked
        // one and a null result ends the test before it is used.
        auto const* got = dynamic_cast<NurbsCurve<double> const*>(read->m_elems[k]);
        auto const* want = dynamic_cast<NurbsCurve<double> const*>(set.model.m_elems[k]);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->m_elem_i, k);
        EXPECT_NE(got->m_host_pol, nullptr);
        LwNurbsExpectCurveEqual(*got, *want, "curve " + std::to_string(k));
    }
    // The closed chain is closed through its shared joint point.
    EXPECT_TRUE(read->m_elems[1]->IsIhClosedLocked());
    EXPECT_FALSE(read->m_elems[0]->IsIhClosedLocked());
    // Segment kinds follow the weights: a weight other than 1 reads rational.
    auto const* c2 = static_cast<NurbsCurve<double> const*>(read->m_elems[1]);
    EXPECT_NE(dynamic_cast<LineSegment<double> const*>(c2->Seg()[0]), nullptr);
    EXPECT_NE(dynamic_cast<NurbsSegment<double> const*>(c2->Seg()[1]), nullptr);
    EXPECT_NE(dynamic_cast<BSplineSegment<double> const*>(c2->Seg()[2]), nullptr);
    // Every host point is one stored point with the host's position and status -1.
    EXPECT_EQ(read->m_points.Length(), set.model.m_points.Length());
    for (int i = 0; i < read->m_points.Length(); ++i)
        EXPECT_EQ(read->m_points.m_pnts[i].m_status, Pnt<double>::c_host);
}

TEST(LwNurbsRoundTrip, FlatSurfaceWithHoleAndGridSurfaces) {
    LwNurbsHost h;
    Nurbs<double> model;
    Points<double>& st = model.m_points;
    // Outer loop: three lines and a quadratic arc; the hole runs the same way as the outline.
    int const o[5] = {LwNurbsAddPnt(model, 0, 0), LwNurbsAddPnt(model, 6, 0),
                      LwNurbsAddPnt(model, 6, 6), LwNurbsAddPnt(model, 3, 8),
                      LwNurbsAddPnt(model, 0, 6)};
    auto* outer = new NurbsCurve<double>(st);
    // Each segment starts with the point index the one before ended on, and the last returns to
    // o[0], which makes the outline a closed loop.
    outer->MoveSegBB(LwNurbsSeg(st, {o[0], o[1]}, {}, {}), 4);
    outer->MoveSegBB(LwNurbsSeg(st, {o[1], o[2]}, {}, {}), 4);
    // These knots run to 2, so the check on the stored text can tell knots written as they are
    // held from knots rescaled to 0 to 1.
    outer->MoveSegBB(LwNurbsSeg(st, {o[2], o[3], o[4]}, {}, LwNurbsKnot(2, {0, 0, 0, 2, 2, 2})), 4);
    outer->MoveSegBB(LwNurbsSeg(st, {o[4], o[0]}, {}, {}), 4);
    outer->RefreshClosed();
    int const q[4] = {LwNurbsAddPnt(model, 2, 2), LwNurbsAddPnt(model, 4, 2),
                      LwNurbsAddPnt(model, 4, 4), LwNurbsAddPnt(model, 2, 4)};
    DynamicArray<int> holeIds;
    for (int i : q) holeIds.Add(i, 4);
    // Builds the closed polyline from the four indices alone. They run anticlockwise like the
    // outline, which gives the reader something to reverse.
    auto* hole = new NurbsCurve<double>(st, holeIds, true);
    hole->RefreshClosed();
    // The surface holds the curve it is given, and outer is still used after the model has been
    // written, as the expected value for the comparison.
    auto* flat = new FlatSurface<double>(st, nullptr, outer, e_CwAcw(e_CwAcw::c_acw));
    flat->AddLoop(hole, 2);
    // Runs after the hole has been added, so that the box is computed from the finished set of
    // loops.
    flat->RefreshBox();
    LwNurbsAddElem(model, flat);

    // A Bezier grid 3 x 4 of degrees 2 and 3, and a rational 3 x 3 grid.
    auto grid = [&](auto* s, int nu, int nv, double dz, bool weighted) {
        auto& g = s->m_cp_grid;
        AllocObjGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, nu, nv);
        // Each control point gets a stored point of its own, row u by row u with v running
        // fastest. The term 0.1 * u * v twists the sheet, so a grid read back with u and v
        // exchanged or out of step would not match.
        for (int u = 0; u < nu; ++u)
            for (int v = 0; v < nv; ++v) {
                int const i = LwNurbsAddPnt(model, 20 + u, v, dz + 0.1 * u * v);
                g[u][v].AllocCpPnt(st.m_pnts[i].m_pos, i);
                // Just the inner point (1, 1) is weighted. One such weight is enough to turn the
                // surface that is read from a Bezier into a NURBS surface.
                if (weighted && u == 1 && v == 1) g[u][v].ChangeWeight(2.0);
            }
    };
    auto* bez = new BezierSurface<double>(st, nullptr);
    grid(bez, 3, 4, 0.0, false);
    // The degree is one less than the number of points in both directions, 2 on 3 rows and 3 on 4
    // columns, so there are no inner knots.
    bez->m_knot_u = LwNurbsKnot(2, {0, 0, 0, 1, 1, 1});
    bez->m_knot_v = LwNurbsKnot(3, {0, 0, 0, 0, 1, 1, 1, 1});
    bez->RefreshClosed();
    bez->RefreshBox();
    LwNurbsAddElem(model, bez);
    auto* nrb = new NurbsSurface<double>(st, nullptr);
    grid(nrb, 3, 3, 5.0, true);
    nrb->m_knot_u = LwNurbsKnot(2, {0, 0, 0, 1, 1, 1});
    // Degree 1 on 3 points needs 3 + 1 + 1 = 5 knots. The inner one lies at 0.25 and not in the
    // middle, so evenly spaced knots made up by a reader would fail the comparison.
    nrb->m_knot_v = LwNurbsKnot(1, {0, 0, 0.25, 1, 1});
    nrb->RefreshClosed();
    nrb->RefreshBox();
    LwNurbsAddElem(model, nrb);

    h.WriteModel(model);
    auto wsur = h.Live(VH_TYPE_WSUR);
    ASSERT_EQ(wsur.size(), 3u);
    // The check tag holds the vertex count.
    for (SimPolygon const* p : wsur) {
        std::string const* chck = p->Tag(VH_TAG_CHCK);
        ASSERT_NE(chck, nullptr);
        LWChunkString c(chck->c_str());
        int n = 0;
        ASSERT_TRUE(c.ChunkReadInt(n));
        EXPECT_EQ(n, int(p->points.size()));
    }

    // Flat-surface knots are stored as the segments hold them.
    {
        // The text is a run of degree, knots, degree, knots with nothing in between. The loop must
        // therefore take the outline's segments in their written order and with the right knot
        // counts: 4 for a line, 6 for the arc. One wrong count would shift every later read.
        LWChunkString text(wsur[0]->Tag(VH_TAG_NKNT)->c_str());
        std::vector<double> last;
        for (int seg : {1, 1, 2, 1}) {
            int degree = -1;
            ASSERT_TRUE(text.ChunkReadInt(degree));
            EXPECT_EQ(degree, seg);
            last.assign(std::size_t(2 * seg + 2), 0.0); // n + p + 1 with n = p + 1
            for (double& k : last) ASSERT_TRUE(text.ChunkReadDouble(k));
            if (seg == 2) {
                EXPECT_EQ(last, (std::vector<double>{0, 0, 0, 2, 2, 2}));
            }
        }
    }
    SimEdit edit(h.mesh);
    auto read = LwNurbsRead(edit);
    ASSERT_EQ(read->m_elems.Length(), 3);
    auto const* f = dynamic_cast<FlatSurface<double> const*>(read->m_elems[0]);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->m_loops.Length(), 2);
    // The expected knots are rescaled to 0 to 1 although the text holds 0 to 2 for the arc. For
    // flat surfaces the rescaling thus has to happen on reading, whereas for the cubic curve it
    // was already seen in the written text.
    LwNurbsExpectCurveEqual(static_cast<NurbsCurve<double> const&>(*f->m_loops[0]), *outer,
                            "outer");
    EXPECT_TRUE(f->m_loops[0]->m_closed);
    EXPECT_TRUE(f->m_loops[1]->m_closed);
    // The outline's control points (0,0), (6,0), (6,6), (3,8), (0,6) give terms of 0, 36, 30, 18
    // and 0, so the area is 42.
    double const outerArea = LwNurbsArea(LwNurbsLoopPts(*f->m_loops[0]));
    // The hole was written with area +4 and is expected back with -4: its size must be kept and
    // its direction turned.
    double const holeArea = LwNurbsArea(LwNurbsLoopPts(*f->m_loops[1]));
    EXPECT_GT(outerArea, 0.0);
    EXPECT_NEAR(holeArea, -4.0, 1e-12) << "the hole comes back reversed, against the outline";
    // The orientation is the outline's turn in the surface's own frame.
    CSys<double> frame;
    // The turn is worked out here and not fixed as anticlockwise, because it depends on the side
    // the surface's frame faces. Seen in a frame that looks from below, the same outline runs
    // clockwise.
    ASSERT_TRUE(f->CalcSurfRCSys(frame));
    std::vector<Vec3<double>> local;
    for (Vec3<double> const& pt : LwNurbsLoopPts(*f->m_loops[0])) {
        Vec2<double> uv;
        frame.CalcPntWorldToCs(uv, pt);
        local.push_back(Vec3<double>(uv.x, uv.y, 0.0));
    }
    EXPECT_EQ(f->m_orientation, LwNurbsArea(local) > 0.0 ? e_CwAcw::c_acw : e_CwAcw::c_cw);

    auto const* b = dynamic_cast<BezierSurface<double> const*>(read->m_elems[1]);
    auto const* n = dynamic_cast<NurbsSurface<double> const*>(read->m_elems[2]);
    ASSERT_NE(b, nullptr) << "all weights 1 read as a Bezier surface";
    ASSERT_NE(n, nullptr) << "one weight other than 1 reads as a NURBS surface";
    // The two arrays run in step, so that one loop can compare both grids through their common
    // base class.
    GridSurface<double> const* wants[2] = {bez, nrb};
    GridSurface<double> const* gots[2] = {b, n};
    for (int s = 0; s < 2; ++s) {
        GridSurface<double> const& g = *gots[s];
        GridSurface<double> const& w = *wants[s];
        // Both counts are asserted because the nested loops index the grid that was read with the
        // expected sizes.
        ASSERT_EQ(g.CountU(), w.CountU());
        ASSERT_EQ(g.CountV(), w.CountV());
        EXPECT_EQ(g.DegU(), w.DegU());
        EXPECT_EQ(g.DegV(), w.DegV());
        EXPECT_EQ(g.m_closed_u, w.m_closed_u);
        EXPECT_EQ(g.m_closed_v, w.m_closed_v);
        for (int u = 0; u < w.CountU(); ++u)
            for (int v = 0; v < w.CountV(); ++v) {
                EXPECT_NEAR((g.GridPC(u, v).CalcCp() - w.GridPC(u, v).CalcCp()).Length(), 0.0,
                            1e-12);
                EXPECT_DOUBLE_EQ(g.GridPC(u, v).Weight(), w.GridPC(u, v).Weight());
            }
        for (int i = 0; i < w.m_knot_u.Count(); ++i) EXPECT_DOUBLE_EQ(g.m_knot_u[i], w.m_knot_u[i]);
        ASSERT_EQ(g.m_knot_v.Count(), w.m_knot_v.Count());
        for (int i = 0; i < w.m_knot_v.Count(); ++i) EXPECT_DOUBLE_EQ(g.m_knot_v[i], w.m_knot_v[i]);
        // Edges and iso lists are ready for use.
        EXPECT_EQ(g.m_edge_segs.Length(), 4);
    }
}

TEST(LwNurbsRoundTrip, PolygonsWithHolesTrianglesAndQuads) {
    LwNurbsHost h;
    Nurbs<double> model;
    Points<double>& st = model.m_points;
    DynamicArray<int> outerIds;
    DynamicArray<int> holeIds;
    for (LwNurbsP3 p : std::vector<LwNurbsP3>{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}})
        outerIds.Add(LwNurbsAddPnt(model, p[0], p[1], p[2]), 4);
    // These points run clockwise, against the outline: their shoelace terms are 2, -6, -6 and 2,
    // which gives an area of -4. No turning is needed for this hole, unlike the one in the flat
    // surface test.
    for (LwNurbsP3 p : std::vector<LwNurbsP3>{{1, 1, 0}, {1, 3, 0}, {3, 3, 0}, {3, 1, 0}})
        holeIds.Add(LwNurbsAddPnt(model, p[0], p[1], p[2]), 4);
    Container<NurbsCurve<double>> loops;
    // The outline goes in first and the hole second, and the test expects them back as loops 0 and
    // 1 in that order.
    loops.m_items = MoveItemToCont(loops.m_items, loops.m_count, loops.m_capacity,
                                   new NurbsCurve<double>(st, outerIds, true), 2);
    loops.m_items = MoveItemToCont(loops.m_items, loops.m_count, loops.m_capacity,
                                   new NurbsCurve<double>(st, holeIds, true), 2);
    LwNurbsAddElem(model, new PolygonIsland<double>(st, nullptr, loops, e_CwAcw(e_CwAcw::c_acw)));
    int const t0 = LwNurbsAddPnt(model, 10, 0);
    int const t1 = LwNurbsAddPnt(model, 11, 0);
    int const t2 = LwNurbsAddPnt(model, 10, 1);
    int const t3 = LwNurbsAddPnt(model, 11, 1);
    LwNurbsAddElem(model, new Triangle<double>(st, nullptr, Vec3<int>(t0, t1, t2)));
    // t2 is (10, 1) and t3 is (11, 1), so the quad has to take t3 before t2. In numerical order
    // its sides would cross.
    LwNurbsAddElem(model, new Quad<double>(st, nullptr, Vec4<int>(t0, t1, t3, t2)));
    // Five corners come back as an island with one loop, since the polygon is neither a triangle
    // nor a quad. The shoelace terms 0, 22, 48, -36 and -20 add up to 14, so the area is 7.
    DynamicArray<int> fiveIds;
    for (LwNurbsP3 p :
         std::vector<LwNurbsP3>{{20, 0, 0}, {22, 0, 0}, {23, 1, 0}, {21, 3, 0}, {19, 1, 0}})
        fiveIds.Add(LwNurbsAddPnt(model, p[0], p[1], p[2]), 5);
    Container<NurbsCurve<double>> five;
    five.m_items = MoveItemToCont(five.m_items, five.m_count, five.m_capacity,
                                  new NurbsCurve<double>(st, fiveIds, true), 1);
    LwNurbsAddElem(model, new PolygonIsland<double>(st, nullptr, five, e_CwAcw(e_CwAcw::c_acw)));
    h.WriteModel(model);
    auto faces = h.Live(VH_TYPE_FACE);
    // The first face has 10 vertices: four on the outline, four on the hole and a second visit to
    // one vertex of each, made when the walk closes a loop.
    ASSERT_EQ(faces.size(), 4u);
    // The island with a hole is one polygon running through a bridge to the hole and back.
    EXPECT_EQ(faces[0]->points.size(), 10u);

    SimEdit edit(h.mesh);
    auto read = LwNurbsRead(edit);
    ASSERT_EQ(read->m_elems.Length(), 4);
    auto const* isl = dynamic_cast<PolygonIsland<double> const*>(read->m_elems[0]);
    ASSERT_NE(isl, nullptr);
    ASSERT_EQ(isl->IhCount(), 2);
    EXPECT_EQ(isl->m_ih_ranges[0].count, 4);
    EXPECT_EQ(isl->m_ih_ranges[1].count, 4);
    // Sizes are compared without their sign, as an island may face either way. The product then
    // checks the one thing that must hold in both cases, that outline and hole run in opposite
    // directions.
    double const a0 = LwNurbsArea(LwNurbsIslandLoop(*isl, 0));
    double const a1 = LwNurbsArea(LwNurbsIslandLoop(*isl, 1));
    EXPECT_NEAR(std::fabs(a0), 16.0, 1e-12);
    EXPECT_NEAR(std::fabs(a1), 4.0, 1e-12);
    EXPECT_LT(a0 * a1, 0.0) << "the hole runs against the outline";
    EXPECT_NE(dynamic_cast<Triangle<double> const*>(read->m_elems[1]), nullptr);
    EXPECT_NE(dynamic_cast<Quad<double> const*>(read->m_elems[2]), nullptr);
    auto const* p5 = dynamic_cast<PolygonIsland<double> const*>(read->m_elems[3]);
    ASSERT_NE(p5, nullptr);
    EXPECT_EQ(p5->IhCount(), 1);
    EXPECT_EQ(p5->m_ih_ranges[0].count, 5);
    EXPECT_NEAR(std::fabs(LwNurbsArea(LwNurbsIslandLoop(*p5, 0))), 7.0, 1e-12);
}

// ---- Loops of bridged vertex lists
// ---------------------------------------------------------------

namespace {

struct LwNurbsLoopCase {
    char const* name;
    // The vertex list as the polygon walks it, with repeated ids where it passes a point again,
    // followed by the loops expected from it in order.
    std::vector<int> ids;
    std::vector<std::vector<int>> loops;
};

} // namespace

TEST(LwNurbsFaceLoops, BridgedListsSplitIntoTheirLoops) {
    // The store holds no points. The ids serve as labels here, and the expected loops follow from
    // which of them repeat.
    Points<double> store;
    // In the second list the return to 0 closes the outline, and the walk then crosses to 4 and
    // runs round the hole until 4 comes again. In the third, 2, 9, 2 goes out and back without
    // enclosing anything, so 9 and the second 2 drop out. In the fourth, both pieces begin at the
    // shared vertex 0 and each keeps it.
    std::vector<LwNurbsLoopCase> const cases = {
        {"no repeated point", {0, 1, 2, 3, 4}, {{0, 1, 2, 3, 4}}},
        {"square with a hole", {0, 1, 2, 3, 0, 4, 5, 6, 7, 4}, {{0, 1, 2, 3}, {4, 5, 6, 7}}},
        {"bridge to a dead end", {0, 1, 2, 9, 2, 3}, {{0, 1, 2, 3}}},
        {"two pieces at one vertex", {0, 1, 2, 0, 3, 4}, {{0, 1, 2}, {0, 3, 4}}},
    };
    for (LwNurbsLoopCase const& c : cases) {
        DynamicArray<int> ids;
        for (int i : c.ids) ids.Add(i, 8);
        DynamicArray<int> out;
        DynamicArray<Interval> loops;
        DynamicArray<PntIncid> incid;
        LwPolToLoopsFnc(out, loops, incid, store, ids);
        ASSERT_EQ(loops.Length(), int(c.loops.size())) << c.name;
        for (int l = 0; l < loops.Length(); ++l) {
            // All loops lie one after another in a single output array, and each interval cuts out
            // its own. The comparison is strict on the starting vertex, so a loop that is right
            // but rotated fails.
            std::vector<int> got(out.m_buffer + loops[l].start,
                                 out.m_buffer + loops[l].start + loops[l].count);
            EXPECT_EQ(got, c.loops[std::size_t(l)]) << c.name << " loop " << l;
        }
    }
}

TEST(LwNurbsFaceLoops, JoinAndUnify) {
    DynamicArray<int> out;
    // Three loops of three ids in one array: 1, 2, 3 at position 0, then 1, 7, 8 at 3, then 5, 6,
    // 9 at 6. The intervals below pick them out.
    for (int i : {1, 2, 3, 1, 7, 8, 5, 6, 9}) out.Add(i, 9);
    DynamicArray<int> contour;
    // The contour is still empty, so the first loop goes in as it is and later ones are joined to
    // it.
    JoinIslandsFnc(contour, out, Interval{0, 3});
    // The second loop shares point 1 with the contour. The result 1, 7, 8, 1, 2, 3 walks round the
    // new loop, returns to the shared point and continues round the old one, which is why point 1
    // appears twice.
    JoinIslandsFnc(contour, out, Interval{3, 3});
    EXPECT_EQ(std::vector<int>(contour.m_buffer, contour.m_buffer + contour.Length()),
              (std::vector<int>{1, 7, 8, 1, 2, 3}));
    // A loop sharing no point is not added.
    JoinIslandsFnc(contour, out, Interval{6, 3});
    EXPECT_EQ(contour.Length(), 6);

    // Entries for the same point stand next to each other. They are folded into one and their
    // counts are added: 1 + 1 = 2 for point 1, 1 for point 2 and 2 + 1 = 3 for point 3.
    PntIncid a[5] = {{1, 1}, {1, 1}, {2, 1}, {3, 2}, {3, 1}};
    int n = 5;
    // Works in place and also updates n, from 5 to 3 here. Just the first n entries are meaningful
    // afterwards.
    ShrinkArrayUnifyFnc(a, n);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(a[0].count, 2);
    EXPECT_EQ(a[2].pnt, 3);
    EXPECT_EQ(a[2].count, 3);
    // One point only: nothing folds into itself.
    PntIncid b[3] = {{4, 1}, {4, 1}, {4, 1}};
    n = 3;
    ShrinkArrayUnifyFnc(b, n);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(b[0].count, 3);
}

TEST(LwNurbsFaceLoops, TouchingPiecesJoinAndDeadEndsVanishInTheHost) {
    LwNurbsHost h;
    HostPointId a = h.Pt({0, 0, 0}), b = h.Pt({2, 0, 0}), c = h.Pt({1, 1, 0});
    HostPointId d = h.Pt({-2, 0, 0}), e = h.Pt({-1, -1, 0}), x = h.Pt({1, 0.5, 0});
    // Two anticlockwise triangles meeting at a, and a square with a spike walked there and back.
    h.Poly({a, b, c, a, d, e});
    HostPointId s0 = h.Pt({10, 0, 0}), s1 = h.Pt({12, 0, 0}), s2 = h.Pt({12, 2, 0}),
                s3 = h.Pt({10, 2, 0}), sx = h.Pt({11, 1, 0});
    // The walk leaves s2 for sx and comes straight back. Without sx and the second s2, four of the
    // six vertices remain, and the area is that of the plain 2 by 2 square.
    h.Poly({s0, s1, s2, sx, s2, s3});
    // Collinear points have no normal: no element.
    HostPointId l0 = h.Pt({0, 10, 0}), l1 = h.Pt({1, 10, 0}), l2 = h.Pt({2, 10, 0}),
                l3 = h.Pt({3, 10, 0}), l4 = h.Pt({4, 10, 0});
    h.Poly({l0, l1, l2, l3, l4});
    (void)x;
    SimEdit edit(h.mesh);
    auto read = LwNurbsRead(edit);
    // Three polygons were made and two elements come back. The indices below thus refer to the
    // figure of two triangles and the spiked square.
    ASSERT_EQ(read->m_elems.Length(), 2);
    auto const* eight = dynamic_cast<PolygonIsland<double> const*>(read->m_elems[0]);
    ASSERT_NE(eight, nullptr);
    // Both triangles turn anticlockwise, so neither is a hole in the other and they form one loop
    // rather than two.
    ASSERT_EQ(eight->IhCount(), 1);
    EXPECT_EQ(eight->m_ih_ranges[0].count, 6) << "the contour passes the shared vertex twice";
    auto const* sq = dynamic_cast<PolygonIsland<double> const*>(read->m_elems[1]);
    ASSERT_NE(sq, nullptr);
    EXPECT_EQ(sq->IhCount(), 1);
    EXPECT_EQ(sq->m_ih_ranges[0].count, 4);
    EXPECT_NEAR(std::fabs(LwNurbsArea(LwNurbsIslandLoop(*sq, 0))), 4.0, 1e-12);
}

// ---- Large layers
// ---------------------------------------------------------------------------------

TEST(LwNurbsParallel, ThousandsOfPolygonsReadTheSameOnOneAndManyThreads) {
    LwNurbsHost h;
    Nurbs<double> model;
    Points<double>& st = model.m_points;
    int const curves = 1200;
    for (int k = 0; k < curves; ++k) {
        std::vector<int> ids;
        for (int i = 0; i < 4; ++i) ids.push_back(LwNurbsAddPnt(model, k, i, 0.01 * i * k));
        auto* c = new NurbsCurve<double>(st);
        // The degree follows k % 4 and the weights follow k % 3, so the mixture repeats after 12
        // curves and neighbours differ in degree. A result stored in the wrong slot is then likely
        // to show. Four points need 5, 6, 7 or 8 knots for degrees 0 to 3.
        c->MoveSegBB(
            LwNurbsSeg(st, ids,
                       k % 3 == 0 ? std::vector<double>{1, 2, 2, 1} : std::vector<double>{},
                       LwNurbsKnot(k % 4, k % 4 == 3   ? std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}
                                          : k % 4 == 2 ? std::vector<double>{0, 0, 0, 1, 2, 2, 2}
                                          : k % 4 == 1 ? std::vector<double>{0, 0, 1, 2, 3, 3}
                                                       : std::vector<double>{0, 1, 2, 3, 4})),
            1);
        LwNurbsAddElem(model, c);
    }
    for (int k = 0; k < 300; ++k) {
        int const a = LwNurbsAddPnt(model, k, 100, 0);
        int const b = LwNurbsAddPnt(model, k + 1, 100, 0);
        int const c = LwNurbsAddPnt(model, k, 101, 0);
        LwNurbsAddElem(model, new Triangle<double>(st, nullptr, Vec3<int>(a, b, c)));
    }
    // Squares with a square hole (bridged faces) and flat surfaces with a hole, read by
    // several threads at once through their per-thread scratch.
    int const islands = 200;
    for (int k = 0; k < islands; ++k) {
        DynamicArray<int> outerIds;
        DynamicArray<int> holeIds;
        double const x = 10.0 * k;
        for (LwNurbsP3 p : std::vector<LwNurbsP3>{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}})
            outerIds.Add(LwNurbsAddPnt(model, x + p[0], 200 + p[1], p[2]), 4);
        for (LwNurbsP3 p : std::vector<LwNurbsP3>{{1, 1, 0}, {1, 3, 0}, {3, 3, 0}, {3, 1, 0}})
            holeIds.Add(LwNurbsAddPnt(model, x + p[0], 200 + p[1], p[2]), 4);
        // Even numbers give bridged faces and odd ones flat surfaces, so both kinds with a hole
        // lie side by side in the layer. The check on the element types depends on this
        // alternation.
        if (k % 2 == 0) {
            Container<NurbsCurve<double>> loops;
            loops.m_items = MoveItemToCont(loops.m_items, loops.m_count, loops.m_capacity,
                                           new NurbsCurve<double>(st, outerIds, true), 2);
            loops.m_items = MoveItemToCont(loops.m_items, loops.m_count, loops.m_capacity,
                                           new NurbsCurve<double>(st, holeIds, true), 2);
            LwNurbsAddElem(model,
                           new PolygonIsland<double>(st, nullptr, loops, e_CwAcw(e_CwAcw::c_acw)));
        } else {
            auto* flat = new FlatSurface<double>(
                st, nullptr, new NurbsCurve<double>(st, outerIds, true), e_CwAcw(e_CwAcw::c_acw));
            flat->AddLoop(new NurbsCurve<double>(st, holeIds, true), 2);
            LwNurbsAddElem(model, flat);
        }
    }
    h.WriteModel(model);
    // A polygon without tags in the middle: it yields no element, and its slot goes.
    h.Poly({h.Pt({0, 0, 9}), h.Pt({1, 0, 9})}, VH_TYPE_CUR2);

    // All three reads run in one edit on a mesh that does not change in between, so any difference
    // comes from the number of workers.
    SimEdit edit(h.mesh);
    auto serial = LwNurbsRead(edit, 1);
    auto parallel = LwNurbsRead(edit, 8);
    auto automatic = LwNurbsRead(edit);
    // The list of polygons still counts the curve without tags: 1200 + 301 + 200 = 1701. The
    // elements number 1700, because no gap is left where that polygon gave nothing.
    ASSERT_EQ(serial->m_pols.Length(), curves + 301 + islands);
    ASSERT_EQ(serial->m_elems.Length(), curves + 300 + islands);
    // Elements follow the order of their polygons, so the last 200 begin at index 1500. An even
    // offset from there must be an island and an odd one a flat surface.
    for (int k = curves + 300; k < curves + 300 + islands; ++k) {
        Element<double> const* e = serial->m_elems[k];
        ASSERT_EQ(e->IhCount(), 2) << k;
        EXPECT_EQ(e->Type(), (k - curves - 300) % 2 == 0 ? e_ElemPolIsland : e_ElemFlatSurface);
    }
    for (LwNurbs const* other : {parallel.get(), automatic.get()}) {
        ASSERT_EQ(other->m_elems.Length(), serial->m_elems.Length());
        for (int k = 0; k < serial->m_elems.Length(); ++k) {
            Element<double> const* a = serial->m_elems[k];
            Element<double> const* b = other->m_elems[k];
            ASSERT_EQ(a->Type(), b->Type()) << k;
            // The same index must lead to the same host polygon, so the order of the elements may
            // not depend on which thread finishes first.
            EXPECT_EQ(a->m_host_pol, b->m_host_pol) << k;
            EXPECT_EQ(b->m_elem_i, k);
            EXPECT_TRUE(b->IsEqual(*a)) << k;
        }
    }
    // Agreement between serial and parallel reads would not reveal an error they share, so the
    // curves are also compared with the model they came from. The curves were added first, which
    // makes the casts valid for the first 1200 elements.
    for (int k = 0; k < curves; ++k)
        LwNurbsExpectCurveEqual(static_cast<NurbsCurve<double> const&>(*parallel->m_elems[k]),
                                static_cast<NurbsCurve<double> const&>(*model.m_elems[k]),
                                "curve " + std::to_string(k));
}

// ---- Removing
// -------------------------------------------------------------------------------------

TEST(LwNurbsRemove, ExactlyTheElementsPolygonsGoAndNeighboursKeepTheirPoints) {
    LwNurbsHost h;
    HostPointId p[6];
    // A strip of two unit squares side by side. Points 1 and 4 form the common edge, 0 and 5
    // belong to the left square alone and 2 and 3 to the right one.
    LwNurbsP3 const c[6] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {0, 1, 0}};
    for (int i = 0; i < 6; ++i) p[i] = h.Pt(c[i]);
    HostPointId lone = h.Pt({5, 5, 5});
    HostPolygonId a = h.Poly({p[0], p[1], p[4], p[5]});
    HostPolygonId b = h.Poly({p[1], p[2], p[3], p[4]});
    {
        // The inner block ends the first edit before the mesh is examined, and the removal further
        // down starts from a fresh read, since this model still describes the polygon that is now
        // gone.
        SimEdit edit(h.mesh);
        auto read = LwNurbsRead(edit);
        ASSERT_EQ(read->m_elems.Length(), 2);
        // Element 0 is the left square, as the elements follow the order in which the polygons
        // were made. Its points 0 and 5 must go with it, while 1 and 4 are still used by the right
        // square.
        LwNurbs::Remove(edit.Op(), *read, 0);
        edit.Commit();
    }
    EXPECT_EQ(h.mesh.LivePolygon(a), nullptr);
    ASSERT_NE(h.mesh.LivePolygon(b), nullptr);
    EXPECT_FALSE(h.IsLivePoint(p[0]));
    EXPECT_FALSE(h.IsLivePoint(p[5]));
    for (int i : {1, 2, 3, 4}) {
        ASSERT_TRUE(h.IsLivePoint(p[i])) << i;
        // The surviving points are compared exactly, so they must be the untouched originals.
        double const* q = h.mesh.LivePoint(p[i])->info.position;
        EXPECT_EQ(Vec3<double>(q[0], q[1], q[2]), Vec3<double>(c[i][0], c[i][1], c[i][2]));
    }
    EXPECT_EQ(h.mesh.LivePolygon(b)->points.size(), 4u);
    EXPECT_TRUE(h.IsLivePoint(lone)) << "a point of no removed element stays";
    // Removing everything takes the free point too.
    {
        SimEdit edit(h.mesh);
        auto read = LwNurbsRead(edit);
        // Without an element index the whole model is removed. This differs from removing the
        // elements one by one, because a point that no polygon uses goes as well.
        LwNurbs::Remove(edit.Op(), *read);
        edit.Commit();
    }
    EXPECT_EQ(h.Live(VH_TYPE_FACE).size(), 0u);
    EXPECT_FALSE(h.IsLivePoint(lone));
    EXPECT_FALSE(h.IsLivePoint(p[2]));
}

TEST(LwNurbsRemove, APolygonOutsideTheModelKeepsItsPoints) {
    LwNurbsHost h;
    HostPointId p0 = h.Pt({0, 0, 0}), p1 = h.Pt({1, 0, 0}), p2 = h.Pt({1, 1, 0});
    HostPointId p3 = h.Pt({0, 1, 0});
    HostPolygonId tri = h.Poly({p0, p1, p2});
    // A host curve (no element of the model) through two of the triangle's points.
    HostPolygonId curv = h.Poly({p2, p3, p0}, VH_TYPE_CURV);
    SimEdit edit(h.mesh);
    auto read = LwNurbsRead(edit);
    // The curve gives no element, so the model knows nothing of its use of p0 and p2. Whether a
    // point may go has to be settled by the host polygons that use it and not by the model's
    // elements alone.
    ASSERT_EQ(read->m_elems.Length(), 1);
    // Of the triangle's points just p1 is used by nothing else. p0 and p2 must stay, or the curve
    // would lose two of its three points.
    LwNurbs::Remove(edit.Op(), *read, 0);
    edit.Commit();
    EXPECT_EQ(h.mesh.LivePolygon(tri), nullptr);
    ASSERT_NE(h.mesh.LivePolygon(curv), nullptr);
    EXPECT_EQ(h.mesh.LivePolygon(curv)->points.size(), 3u);
    EXPECT_TRUE(h.IsLivePoint(p0));
    EXPECT_TRUE(h.IsLivePoint(p2));
    EXPECT_FALSE(h.IsLivePoint(p1));
}

TEST(LwNurbsRemove, WriteRemoveTakesOutTheReplacedElementsThenWrites) {
    LwNurbsHost h;
    std::vector<HostPolygonId> pols;
    for (int k = 0; k < 6; ++k)
        pols.push_back(h.Poly(
            {h.Pt({double(k), 0, 0}), h.Pt({double(k), 1, 0}), h.Pt({double(k) + 0.5, 1, 0})}));
    SimEdit edit(h.mesh);
    auto read = LwNurbsRead(edit);
    ASSERT_EQ(read->m_elems.Length(), 6);
    // The edit keeps a link to the model it was made from. The indices of replaced elements refer
    // to that input model, and its elements lead to the host polygons to take out.
    EditNurbs<double> op(*read);
    EXPECT_EQ(op.InNurbs(), read.get());
    // The output: a new triangle over new points, replacing elements 2 and 5.
    int const a = op.m_points.AddPoint(Vec3<double>(9, 9, 0), 4);
    int const b = op.m_points.AddPoint(Vec3<double>(10, 9, 0), 4);
    int const c = op.m_points.AddPoint(Vec3<double>(9, 10, 0), 4);
    // Hands the new triangle to the output and records that it replaces input element 2.
    op.MoveElemDelete(new Triangle<double>(op.m_points, nullptr, Vec3<int>(a, b, c)), 2, 0);
    // An entry of -1 names no input element, so nothing is removed for it.
    op.m_edit_elems.Add(-1, 4);
    // Element 5 has no successor in the output, yet its entry is enough to have it removed. Six
    // polygons less two plus the new one leave five.
    op.m_edit_elems.Add(5, 4);
    LwNurbs::WriteRemove(edit.Op(), op);
    edit.Commit();
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(h.mesh.LivePolygon(pols[std::size_t(k)]) != nullptr, k != 2 && k != 5) << k;
    EXPECT_EQ(h.Live(VH_TYPE_FACE).size(), 5u);
}

// ---- Damaged tags
// -----------------------------------------------------------------------------------

namespace {

// Encodes the numbers with the same text class that the round trip test decodes with. The damaged
// tags are thus well formed number by number, and what is wrong with them is their content or
// length.
std::string LwNurbsInts(std::vector<int> const& v) {
    LWChunkString s;
    for (int i : v) s.ChunkWriteInt(i);
    return s.Str();
}

std::string LwNurbsDoubles(std::vector<double> const& v) {
    LWChunkString s;
    for (double d : v) s.ChunkWriteDouble(d);
    return s.Str();
}

struct LwNurbsTagCase {
    char const* name;
    HostId type;
    // The number of points the host polygon really has, kept apart from the counts claimed in the
    // tag texts so that the two can disagree.
    int vertices;
    // The counts, then the degrees with their knots, then the weights. For a curve the counts are
    // the number of segments followed by the points in each, so {1, 3} is one segment of three
    // points.
    std::string nurb, nknt, nwgt;
    // Kept apart from the value, so that a surface with no check tag and one with a wrong check
    // are separate cases.
    bool hasChck;
    int chck;
    int degree; // expected degree of the first segment; -1: no element
};

} // namespace

TEST(LwNurbsDamaged, TagsReadAsTheFormatSaysAndNeverCrash) {
    std::string const w3 = LwNurbsDoubles({1, 1, 1});
    // In the two cases with a changed degree, the number of knots follows the degree after the
    // change: degree 2 on 3 points takes 6 knots, and degree 0 takes 4. Where a count is too
    // large, the other texts are as long as that count asks for. Five points come with 8 knots and
    // 5 weights, so it is the polygon's 3 vertices that rule the curve out, not a text that ends
    // early.
    std::vector<LwNurbsTagCase> const cases = {
        {"valid quadratic", VH_TYPE_CUR2, 3, LwNurbsInts({1, 3}),
         LwNurbsInts({2}) + LwNurbsDoubles({0, 0, 0, 1, 1, 1}), w3, false, 0, 2},
        {"degree 3 on 3 points reads as 2", VH_TYPE_CUR2, 3, LwNurbsInts({1, 3}),
         LwNurbsInts({3}) + LwNurbsDoubles({0, 0, 0, 1, 1, 1}), w3, false, 0, 2},
        {"degree 4 reads as 0", VH_TYPE_CUR2, 3, LwNurbsInts({1, 3}),
         LwNurbsInts({4}) + LwNurbsDoubles({0, 1, 2, 3}), w3, false, 0, 0},
        {"segment count below 0", VH_TYPE_CUR2, 3, LwNurbsInts({-1, 3}),
         LwNurbsInts({2}) + LwNurbsDoubles({0, 0, 0, 1, 1, 1}), w3, false, 0, -1},
        {"segment count 0", VH_TYPE_CUR2, 3, LwNurbsInts({0}), "", "", false, 0, -1},
        {"more points than vertices", VH_TYPE_CUR2, 3, LwNurbsInts({1, 5}),
         LwNurbsInts({2}) + LwNurbsDoubles({0, 0, 0, 1, 2, 2, 2, 2}),
         LwNurbsDoubles({1, 1, 1, 1, 1}), false, 0, -1},
        {"knots cut short", VH_TYPE_CUR2, 3, LwNurbsInts({1, 3}),
         LwNurbsInts({2}) + LwNurbsDoubles({0, 0, 0, 1}), w3, false, 0, -1},
        {"knots descending", VH_TYPE_CUR2, 3, LwNurbsInts({1, 3}),
         LwNurbsInts({2}) + LwNurbsDoubles({1, 1, 1, 0.5, 0, 0}), w3, false, 0, -1},
        {"weights missing", VH_TYPE_CUR2, 3, LwNurbsInts({1, 3}),
         LwNurbsInts({2}) + LwNurbsDoubles({0, 0, 0, 1, 1, 1}), LwNurbsDoubles({1, 1}), false, 0,
         -1},
        {"negative weight", VH_TYPE_CUR2, 3, LwNurbsInts({1, 3}),
         LwNurbsInts({2}) + LwNurbsDoubles({0, 0, 0, 1, 1, 1}), LwNurbsDoubles({1, -2, 1}), false,
         0, -1},
        {"garbage", VH_TYPE_CUR2, 3, "\x01\x02zz", "\x7f", "", false, 0, -1},
        {"one vertex", VH_TYPE_CUR2, 1, LwNurbsInts({1, 1}), LwNurbsInts({0}) + "!!", "!", false, 0,
         -1},
        {"surface without check", VH_TYPE_WSUR, 4, LwNurbsInts({0, 2, 2}),
         LwNurbsInts({1}) + LwNurbsDoubles({0, 0, 1, 1}) + LwNurbsInts({1}) +
             LwNurbsDoubles({0, 0, 1, 1}),
         LwNurbsDoubles({1, 1, 1, 1}), false, 0, -1},
        {"surface check differs", VH_TYPE_WSUR, 4, LwNurbsInts({0, 2, 2}),
         LwNurbsInts({1}) + LwNurbsDoubles({0, 0, 1, 1}) + LwNurbsInts({1}) +
             LwNurbsDoubles({0, 0, 1, 1}),
         LwNurbsDoubles({1, 1, 1, 1}), true, 5, -1},
        {"surface valid", VH_TYPE_WSUR, 4, LwNurbsInts({0, 2, 2}),
         LwNurbsInts({1}) + LwNurbsDoubles({0, 0, 1, 1}) + LwNurbsInts({1}) +
             LwNurbsDoubles({0, 0, 1, 1}),
         LwNurbsDoubles({1, 1, 1, 1}), true, 4, 1},
        {"grid larger than the polygon", VH_TYPE_WSUR, 4, LwNurbsInts({0, 3, 3}),
         LwNurbsInts({1}) + LwNurbsDoubles({0, 0, 1, 2, 2}) + LwNurbsInts({1}) +
             LwNurbsDoubles({0, 0, 1, 2, 2}),
         LwNurbsDoubles({1, 1, 1, 1, 1, 1, 1, 1, 1}), true, 4, -1},
        {"flat loop that does not close", VH_TYPE_WSUR, 3, LwNurbsInts({1, 1, 1, 3}),
         LwNurbsInts({2}) + LwNurbsDoubles({0, 0, 0, 1, 1, 1}), w3, true, 3, -1},
        {"flat loop count below 0", VH_TYPE_WSUR, 3, LwNurbsInts({1, -4}), "", "", true, 3, -1},
        {"patch type", VH_TYPE_PTCH, 3, LwNurbsInts({1, 3}),
         LwNurbsInts({2}) + LwNurbsDoubles({0, 0, 0, 1, 1, 1}), w3, false, 0, -1},
    };
    for (LwNurbsTagCase const& c : cases) {
        // A fresh host for each case, so nothing from an earlier polygon or tag can affect the
        // result.
        LwNurbsHost h;
        std::vector<HostPointId> pts;
        // The points lie on a parabola, so three or more of them are never collinear and a case
        // cannot fail for lack of a normal.
        for (int i = 0; i < c.vertices; ++i) pts.push_back(h.Pt({double(i), double(i * i), 0}));
        SimPolygon* damaged = h.mesh.FindPolygon(h.Poly(pts, c.type));
        SimMesh::SetTag(*damaged, VH_TAG_NURB, c.nurb.c_str());
        SimMesh::SetTag(*damaged, VH_TAG_NKNT, c.nknt.c_str());
        SimMesh::SetTag(*damaged, VH_TAG_NWGT, c.nwgt.c_str());
        if (c.hasChck) SimMesh::SetTag(*damaged, VH_TAG_CHCK, LwNurbsInts({c.chck}).c_str());
        // A valid curve right after: a damaged text must not reach into its tags.
        std::vector<HostPointId> next{h.Pt({0, 5, 0}), h.Pt({1, 6, 0}), h.Pt({2, 5, 0})};
        // The good curve is made second, so it is the last element whether or not the damaged
        // polygon gives one.
        SimPolygon* good = h.mesh.FindPolygon(h.Poly(next, VH_TYPE_CUR2));
        SimMesh::SetTag(*good, VH_TAG_NURB, LwNurbsInts({1, 3}).c_str());
        SimMesh::SetTag(*good, VH_TAG_NKNT,
                        (LwNurbsInts({2}) + LwNurbsDoubles({0, 0, 0, 2, 2, 2})).c_str());
        SimMesh::SetTag(*good, VH_TAG_NWGT, w3.c_str());

        SimEdit edit(h.mesh);
        auto read = LwNurbsRead(edit);
        // A damaged polygon that yields nothing leaves the good curve alone in the model. In the
        // other cases both are there, with the tested one at index 0.
        int const expected = c.degree >= 0 ? 2 : 1;
        ASSERT_EQ(read->m_elems.Length(), expected) << c.name;
        if (c.degree >= 0) {
            Element<double> const* e = read->m_elems[0];
            // The first edge is addressed through the element's general interface, so the same
            // check serves curves and surfaces.
            EdgTopo first;
            first.m_elem = 0;
            EXPECT_EQ(e->EdgDegree(first), c.degree) << c.name;
        }
        auto const* last = dynamic_cast<NurbsCurve<double> const*>(read->m_elems[expected - 1]);
        ASSERT_NE(last, nullptr) << c.name;
        ASSERT_EQ(last->SegCount(), 1) << c.name;
        EXPECT_EQ(last->Seg()[0]->Degree(), 2) << c.name;
        // The tag was written with knots from 0 to 2, so an end at 1 shows that the reader
        // rescales what it finds and does not count on the writer having done it.
        EXPECT_DOUBLE_EQ(last->Seg()[0]->Knot()->EndT(), 1.0) << c.name;
    }
}

// ---- Attributes
// -------------------------------------------------------------------------------------

TEST(LwNurbsAttr, UvMapsSurfacesSketchColoursAndTheObjectCheck) {
    LwNurbsHost h;
    HostPointId p[5] = {h.Pt({0, 0, 0}), h.Pt({1, 0, 0}), h.Pt({1, 1, 0}), h.Pt({0, 1, 0}),
                        h.Pt({2, 0, 0})};
    HostPolygonId a = h.Poly({p[0], p[1], p[2]}, VH_TYPE_FACE, "Wood");
    HostPolygonId b = h.Poly({p[0], p[2], p[3]}, VH_TYPE_FACE, "Stone");
    HostPolygonId c = h.Poly({p[1], p[4], p[2]}, VH_TYPE_FACE, "Wood");
    // Three spellings that are nearly the same: the first is a colour name as the host writes it,
    // the second differs in case and the third has extra letters. The last two must not be taken
    // for the first.
    SimMesh::SetTag(*h.mesh.FindPolygon(a), VH_TAG_COLR, "Magen");
    SimMesh::SetTag(*h.mesh.FindPolygon(b), VH_TAG_COLR, "magen");
    SimMesh::SetTag(*h.mesh.FindPolygon(c), VH_TAG_COLR, "Magenta");
    SimVMap& m1 = h.mesh.VMap(VH_VMAP_TXUV, "first", 2);
    SimVMap& m2 = h.mesh.VMap(VH_VMAP_TXUV, "second", 2);
    // Point 0 has a value in both maps, which makes it need two UV entries. Values are keyed by
    // the serial numbers of the mesh and not by the ids themselves.
    m1.pointValues[h.mesh.Serial(p[0])] = {0.25f, 0.5f};
    m2.pointValues[h.mesh.Serial(p[0])] = {0.75f, 1.0f};
    // Point 2 has a value of its own in polygon b only.
    m1.polyValues[{h.mesh.Serial(b), h.mesh.Serial(p[2])}] = {0.5f, 0.125f};

    SimEdit edit(h.mesh);
    auto read = LwNurbsRead(edit);
    ASSERT_EQ(read->m_elems.Length(), 3);
    read->AllocPntTopo();
    read->AllocUV(edit.Op(), &SimGlobals::Access);
    read->AllocMat(edit.Op(), &SimGlobals::Access);
    read->AllocSketchCol(edit.Op(), &SimGlobals::Access);

    ASSERT_EQ(read->m_uv_names.Length(), 2);
    EXPECT_STREQ(read->m_uv_names[0]->Str(), "first");
    EXPECT_STREQ(read->m_uv_names[1]->Str(), "second");
    int const s0 = read->FindPnt(p[0]);
    // A point does not hold its UVs itself. It has a start and a count into the shared m_uvs
    // array, and m_map in each entry is an index into m_uv_names.
    Interval const r0 = read->m_points.m_pnts[s0].m_uv;
    ASSERT_EQ(r0.count, 2) << "a point with values in both maps gets two entries";
    EXPECT_EQ(read->m_points.m_uvs[r0.start].m_map, 0);
    EXPECT_DOUBLE_EQ(read->m_points.m_uvs[r0.start].m_uv.x, 0.25);
    EXPECT_EQ(read->m_points.m_uvs[r0.start + 1].m_map, 1);
    EXPECT_DOUBLE_EQ(read->m_points.m_uvs[r0.start + 1].m_uv.y, 1.0);
    // The reference of point 2 in element b has the polygon's own value; in a it has none.
    int const s2 = read->FindPnt(p[2]);
    // Walks the element's references to points until it meets the wanted one, and returns the UV
    // range stored on that reference. This is separate from the range on the point itself, which
    // is why one point can have different UVs in two elements.
    auto refUv = [&](int elem) {
        Element<double> const* e = read->m_elems[elem];
        PntTopo t;
        t.m_elem = elem;
        // The body runs before the first step because t already stands on the first point. If the
        // element does not use the point, the walk ends and an empty range is returned.
        do
            if (e->Pnt(t) == s2) return e->PC(t).m_uv;
        while (e->IterElemP(t));
        return Interval{};
    };
    Interval const rb = refUv(1);
    ASSERT_EQ(rb.count, 1);
    EXPECT_DOUBLE_EQ(read->m_points.m_uvs[rb.start].m_uv.y, 0.125);
    EXPECT_EQ(refUv(0).count, 0);

    // Three polygons use two surfaces, so a repeated name gets no second entry and elements 0 and
    // 2 share one index.
    ASSERT_EQ(read->m_mat_names.Length(), 2);
    EXPECT_EQ(read->m_elems[0]->m_mat, read->m_elems[2]->m_mat);
    EXPECT_NE(read->m_elems[0]->m_mat, read->m_elems[1]->m_mat);
    EXPECT_STREQ(read->m_mat_names[read->m_elems[0]->m_mat]->Str(), "Wood");
    EXPECT_STREQ(read->m_mat_names[read->m_elems[1]->m_mat]->Str(), "Stone");

    EXPECT_EQ(read->m_elems[0]->m_sketch_col, 10);
    EXPECT_EQ(read->m_elems[1]->m_sketch_col, -1) << "matching is exact";
    EXPECT_EQ(read->m_elems[2]->m_sketch_col, -1);

    EXPECT_TRUE(read->IsValidObjName(&SimGlobals::Access));
    // Making another object current is enough to turn the answer to false; the model that was read
    // does not change.
    h.mesh.SetCurrentObject(h.mesh.AddObject("Other"));
    EXPECT_FALSE(read->IsValidObjName(&SimGlobals::Access));
}

TEST(LwNurbsWrite, PointsMoveOnceAndNewElementsGetSurfaceAndColour) {
    LwNurbsHost h;
    HostPointId p0 = h.Pt({0, 0, 0}), p1 = h.Pt({1, 0, 0}), p2 = h.Pt({0, 1, 0});
    HostPolygonId tri = h.Poly({p0, p1, p2}, VH_TYPE_FACE, "Wood");
    SimMesh::SetTag(*h.mesh.FindPolygon(tri), VH_TAG_COLR, "Blue");
    SimCallLog log;
    // The edit reports its calls to the log, so the test can check how often and in what order the
    // host was called as well as the final state.
    SimEdit edit(h.mesh, &log);
    auto read = LwNurbsRead(edit);
    ASSERT_EQ(read->m_elems.Length(), 1);
    // Fills the list of material names, in which "Wood" is entry 0. The new triangle's m_mat of 0
    // refers to that entry.
    read->AllocMat(edit.Op(), &SimGlobals::Access);
    read->AllocSketchCol(edit.Op(), &SimGlobals::Access);
    // The edit replaces the read triangle by a copy with one point moved (it keeps its host
    // polygon as template), and adds a new one sharing two of its points and a new point, with
    // material 0 and sketch colour 9.
    EditNurbs<double> op(*read);
    // The copy keeps the numbering of points, which is why indices found in read can be used on
    // op.m_points below.
    op.CopyNurbs(*read);
    // Says that output element 0 replaces input element 0. The second triangle gets no entry, so
    // nothing is removed for it.
    op.m_edit_elems.Add(0, 1);
    int const s1 = read->FindPnt(p1);
    op.m_points.m_pnts[s1].m_pos = Vec3<double>(3, 0, 0);
    // The new position needs this status with it: the points that were read have the status of
    // unchanged host points. The writer can then move the existing point, so that both triangles
    // go on using p1.
    op.m_points.m_pnts[s1].m_status = Pnt<double>::c_moved;
    int const fresh = op.m_points.AddPoint(Vec3<double>(3, 3, 0), 4);
    // The order of the points matters to the checks at the end, which expect p1 first and p2 third
    // in the new polygon.
    auto* t2 = new Triangle<double>(op.m_points, nullptr, Vec3<int>(s1, fresh, read->FindPnt(p2)));
    t2->m_mat = 0;
    t2->m_sketch_col = 9;
    LwNurbsAddElem(op, t2);
    op.m_elems[0]->m_sketch_col = 3;
    LwNurbs::WriteRemove(edit.Op(), op);
    edit.Commit();

    // The moved point is moved once and the new point added once, though two elements use
    // each; the replaced polygon goes before anything is written.
    EXPECT_EQ(log.Matching("movePoint").size(), 1u);
    EXPECT_EQ(log.Matching("newPoint").size(), 1u);
    // The size of the log stands for not found. rfind with position 0 tests whether the text
    // begins with the name, and the second condition keeps the first hit. If no polygon were
    // removed, firstRemove would stay at the size and could not be less than firstNew.
    std::size_t firstRemove = log.calls.size();
    std::size_t firstNew = log.calls.size();
    for (std::size_t c = 0; c < log.calls.size(); ++c) {
        if (log.calls[c].rfind("removePolygon", 0) == 0 && firstRemove == log.calls.size())
            firstRemove = c;
        if (log.calls[c].rfind("newPolygon", 0) == 0 && firstNew == log.calls.size()) firstNew = c;
    }
    EXPECT_LT(firstRemove, firstNew);
    auto faces = h.Live(VH_TYPE_FACE);
    ASSERT_EQ(faces.size(), 2u);
    double const* q = h.mesh.LivePoint(p1)->info.position;
    EXPECT_EQ(Vec3<double>(q[0], q[1], q[2]), Vec3<double>(3, 0, 0));
    // The rewritten triangle keeps its surface and colour through its template.
    EXPECT_EQ(std::string(h.mesh.SurfaceName(*faces[0])), "Wood");
    ASSERT_NE(faces[0]->Tag(VH_TAG_COLR), nullptr);
    EXPECT_EQ(*faces[0]->Tag(VH_TAG_COLR), "Blue");
    // The new one gets material 0 and its colour's name; both use the same host point p1.
    EXPECT_EQ(std::string(h.mesh.SurfaceName(*faces[1])), "Wood");
    ASSERT_NE(faces[1]->Tag(VH_TAG_COLR), nullptr);
    EXPECT_EQ(*faces[1]->Tag(VH_TAG_COLR), SketchColorName(9));
    EXPECT_EQ(faces[1]->points[0], p1);
    // Both polygons name p1 itself, so the move was made on the existing point and not by adding a
    // new one in its place.
    EXPECT_EQ(faces[0]->points[1], p1);
    EXPECT_EQ(faces[1]->points[2], p2);
}

// ---- Selections and long texts ------------------------------------------------------------------

TEST(LwNurbsRead, SelectionsChooseThePolygonsAndEveryPointIsRead) {
    LwNurbsHost h;
    LwNurbsCurveSet set;
    h.WriteModel(set.model);
    auto curves = h.Live(VH_TYPE_CUR2);
    ASSERT_EQ(curves.size(), 5u);
    // Opens a new edit on each call, so that selection flags changed in between are seen. The
    // number of points is checked in every case, because the selection narrows down the polygons
    // but not the points.
    auto readCount = [&](bool selOnly) {
        SimEdit edit(h.mesh);
        auto read = LwNurbsRead(edit, -1, selOnly);
        EXPECT_EQ(read->m_points.Length(), set.model.m_points.Length());
        return read->m_elems.Length();
    };
    EXPECT_EQ(readCount(true), 5) << "an empty selection reads every polygon";
    // Live returns pointers to const, so the polygon is looked up again by its id before its flags
    // are changed.
    h.mesh.SetFlags(*h.mesh.FindPolygon(curves[1]->info.id), VH_FLAG_SELECTED);
    h.mesh.SetFlags(*h.mesh.FindPolygon(curves[3]->info.id), VH_FLAG_SELECTED);
    EXPECT_EQ(readCount(true), 2);
    EXPECT_EQ(readCount(false), 5);
    for (SimPolygon const* p : curves)
        h.mesh.SetFlags(*h.mesh.FindPolygon(p->info.id), VH_FLAG_SELECTED);
    EXPECT_EQ(readCount(true), 5);
    // An empty model with empty host tables reads nothing.
    LwNurbs empty;
    // A model made without a read must still answer queries: an element index with nothing behind
    // it gives null, and an unknown point gives -1.
    EXPECT_EQ(empty.m_elems.Length(), 0);
    EXPECT_EQ(empty.CalcElem(0), nullptr);
    EXPECT_EQ(empty.FindPnt(nullptr), -1);
}

TEST(LwNurbsRead, LongCurvesTravelInTagChains) {
    LwNurbsHost h;
    Nurbs<double> model;
    std::vector<int> ids;
    int const n = 60;
    std::vector<double> knots{0, 0, 0, 0};
    // Indices 1 to 56 give 56 inner knots, which with four at each end make the 60 + 3 + 1 = 64
    // that a cubic on 60 points needs. The squared term spaces them unevenly.
    for (int i = 1; i < n - 3; ++i) knots.push_back(0.1 * i + 0.001 * i * i);
    // The end value is the same formula at 57, 5.7 + 3.249 = 8.949. It lies above the last inner
    // knot of 8.736, so the sequence never descends.
    for (int i = 0; i < 4; ++i) knots.push_back(0.1 * (n - 3) + 0.001 * (n - 3) * (n - 3));
    std::vector<double> weights;
    for (int i = 0; i < n; ++i) {
        ids.push_back(LwNurbsAddPnt(model, std::cos(0.1 * i), std::sin(0.1 * i), 0.01 * i));
        // The weights run through 1.00 to 1.06 and start again after seven points. Most differ
        // from 1, so the segment is rational and its weight text is long too.
        weights.push_back(1.0 + 0.01 * (i % 7));
    }
    auto* c = new NurbsCurve<double>(model.m_points);
    c->MoveSegBB(LwNurbsSeg(model.m_points, ids, weights, LwNurbsKnot(3, knots)), 1);
    LwNurbsAddElem(model, c);
    h.WriteModel(model);
    auto curves = h.Live(VH_TYPE_CUR2);
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_EQ(curves[0]->Tag(VH_TAG_NKNT), nullptr) << "a long text lives in a chain";
    EXPECT_NE(curves[0]->Tag(VH_TAG_NKNT_CHAIN), nullptr);
    // A second link must exist, so the text really is split and the comparison below covers the
    // values at the seams.
    EXPECT_NE(curves[0]->Tag(VH_TAG_NKNT_CHAIN + 1), nullptr);
    SimEdit edit(h.mesh);
    auto read = LwNurbsRead(edit);
    ASSERT_EQ(read->m_elems.Length(), 1);
    LwNurbsExpectCurveEqual(static_cast<NurbsCurve<double> const&>(*read->m_elems[0]), *c,
                            "long curve");
}
