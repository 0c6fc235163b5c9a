// The model's curve-making operations: curves along element edges (with their stored points
// copied once) and the single-curve builders (shape, placement by the coordinate systems,
// stored points, closed flag, degenerate input), with the model record round trip.

#include "NurbsCurveKit.h"

#include "base/CSys.h"
#include "cell/EnumICell.h"
#include "geom/elem/Nurbs.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {

template <class T>
void Append(Nurbs<T>& m, Element<T>* e) {
    m.m_elems.m_items =
        MoveItemToCont(m.m_elems.m_items, m.m_elems.m_count, m.m_elems.m_capacity, e, 1);
}

template <class T>
NurbsCurve<T> const& Cur(Nurbs<T> const& m, int i) {
    return static_cast<NurbsCurve<T> const&>(*m.m_elems[i]);
}

template <class T>
DynamicArray<Vec3<T>> NurbsAddCurvePts(std::vector<Vec3<T>> const& v) {
    DynamicArray<Vec3<T>> out;
    for (auto const& p : v) out.Add(p, 8);
    return out;
}

// Every control point names a stored point of the model, at the position it caches.
template <class T>
void ExpectStored(Nurbs<T> const& m, NurbsCurve<T> const& c, double tol) {
    for (int k = 0; k < c.SegCount(); ++k) {
        BaseSegment<T> const& s = *c.Seg()[k];
        for (int j = 0; j < s.Count(); ++j) {
            int const i = s.Pnt(j);
            ASSERT_GE(i, 0);
            ASSERT_LT(i, m.m_points.Length());
            EXPECT_EQ(s.PC(j).m_refresh, -1);
            Vec3<T> const d = s.PC(j).CalcCp() - m.m_points.m_pnts[i].m_pos;
            EXPECT_LE(double(d.Length()), tol);
        }
    }
}

// Calls f(point) at many parameters of every segment.
template <class T, class F>
void NurbsAddCurveSweep(NurbsCurve<T> const& c, F f) {
    for (int k = 0; k < c.SegCount(); ++k) {
        BaseSegment<T> const& s = *c.Seg()[k];
        for (int i = 0; i <= 48; ++i) {
            Vec3<T> p;
            s.CalcPnt(p, s.StartT() + (s.EndT() - s.StartT()) * T(i) / T(48));
            f(p);
        }
    }
}

// The model written and read back (curve kind plugged in).
template <class T>
std::unique_ptr<Nurbs<T>> RoundTrip(Nurbs<T> const& m) {
    RegisterNurbsCurveElem();
    MemBlock stream(7);
    MemBlockW w(stream);
    EXPECT_TRUE(m.Export(w));
    MemBlockR r(stream);
    auto back = std::make_unique<Nurbs<T>>();
    EXPECT_TRUE(back->Import(r, 2020.0));
    return back;
}

ec_LineType LineType(int v) {
    ec_LineType t;
    t.IntM() = v;
    return t;
}

ec_TCirMode CirMode(int v) {
    ec_TCirMode t;
    t.IntM() = v;
    return t;
}

// A frame turned about Z by 90 degrees and moved to (10, 20, 30).
CSys<double> Frame() {
    return CSys<double>(Vec3<double>(0, 1, 0), Vec3<double>(-1, 0, 0), Vec3<double>(0, 0, 1),
                        Vec3<double>(10, 20, 30));
}

template <class T>
struct NurbsAddCurveT : ::testing::Test {};
TYPED_TEST_SUITE(NurbsAddCurveT, CurveRealTypes);

} // namespace

// ---- Curves along element edges ----------------------------------------------------------------

TYPED_TEST(NurbsAddCurveT, EdgeCurvesCopyPointsOnce) {
    using T = TypeParam;
    Nurbs<T> src;
    for (int i = 0; i < 6; ++i) src.m_points.AddPoint(CurveKit<T>::Pos(i), 8);
    DynamicArray<int> poly;
    for (int i : {0, 1, 2, 3}) poly.Add(i, 4);
    auto* c0 = new NurbsCurve<T>(src.m_points, poly, false);
    c0->m_sketch_col = 7;
    Append<T>(src, c0);
    // A B-spline beginning and ending at one stored point: a closed curve.
    CurveKit<T> kit(0);
    ObjectArray<PntPw<T>> cp;
    std::vector<int> loop = {3, 4, 5, 3};
    cp.ReAlloc(4);
    for (int k = 0; k < 4; ++k) cp[k].AllocCpPnt(src.m_points.m_pnts[loop[k]].m_pos, loop[k]);
    BKnot<T> knot;
    for (T v : {T(0), T(0), T(0), T(0), T(1), T(1), T(1), T(1)}) knot.Add(v, 8);
    knot.m_p = e_p3;
    auto* c1 =
        new NurbsCurve<T>(src.m_points, new BSplineSegment<T>(cp, knot, -1, e_SegIdTag), false);
    Append<T>(src, c1);
    src.m_uv_names.m_items =
        MoveItemToCont(src.m_uv_names.m_items, src.m_uv_names.m_count, src.m_uv_names.m_capacity,
                       new DynamicString<char>("map"), 1);

    DynamicArray<SurfEtp> edges;
    auto edge = [&](int elem, int edg) {
        SurfEtp e;
        e.m_elem = elem;
        e.m_ih = 0;
        e.m_edg = edg;
        edges.Add(e, 8);
    };
    edge(0, 0);
    edge(0, 1); // shares stored point 1 with the first
    edge(0, 1); // listed twice: two curves
    edge(1, 0);
    edge(9, 0);  // no such element
    edge(0, 17); // no such edge

    Nurbs<T> dst;
    dst.m_box.valid = true;
    dst.AddEdgCurs(src, edges);
    ASSERT_EQ(dst.m_elems.Length(), 4);
    EXPECT_FALSE(dst.m_box.valid);
    // Points used: 0, 1, 2 (lines) and 3, 4, 5 (loop), each copied once.
    EXPECT_EQ(dst.m_points.Length(), 6);
    for (int k = 0; k < 4; ++k) {
        ExpectStored(dst, Cur(dst, k), 0);
        EXPECT_EQ(dst.m_elems[k]->m_elem_i, k);
    }
    EXPECT_EQ(Cur(dst, 0).SegCount(), 1);
    EXPECT_EQ(Cur(dst, 0).m_sketch_col, 7);
    EXPECT_FALSE(Cur(dst, 0).m_closed);
    EXPECT_EQ(Cur(dst, 0).Seg()[0]->Pnt(1), Cur(dst, 1).Seg()[0]->Pnt(0));
    EXPECT_EQ(Cur(dst, 1).Seg()[0]->Pnt(0), Cur(dst, 2).Seg()[0]->Pnt(0));
    EXPECT_TRUE(Cur(dst, 3).m_closed);
    EXPECT_EQ(Cur(dst, 3).Seg()[0]->Count(), 4);
    EXPECT_EQ(Cur(dst, 3).Seg()[0]->Pnt(0), Cur(dst, 3).Seg()[0]->Pnt(3));
    // The source is untouched.
    EXPECT_EQ(src.m_points.Length(), 6);
    EXPECT_EQ(src.m_elems.Length(), 2);
    ASSERT_EQ(dst.m_uv_names.Length(), 1);

    // The edge-list constructor makes the same model.
    Nurbs<T> made(src, edges);
    ASSERT_EQ(made.m_elems.Length(), 4);
    EXPECT_EQ(made.m_points.Length(), 6);
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(made.m_elems[k]->IsEqual(*dst.m_elems[k]));

    // From itself: the curves are added after the ones it has.
    // Elements 0 and 1 are now one-line curves: only edges (0, 0) and (1, 0) remain, each
    // with its two points copied anew (1 of them shared: 3 new points).
    made.AddEdgCurs(made, edges);
    ASSERT_EQ(made.m_elems.Length(), 6);
    for (int k = 0; k < 6; ++k) ExpectStored(made, Cur(made, k), 0);
    EXPECT_EQ(made.m_points.Length(), 6 + 3);
    for (int q = 0; q < 2; ++q)
        for (int j = 0; j < 2; ++j) {
            Vec3<T> const d =
                Cur(made, 4 + q).Seg()[0]->PC(j).CalcCp() - Cur(made, q).Seg()[0]->PC(j).CalcCp();
            EXPECT_EQ(d.Length(), T(0));
        }
    EXPECT_EQ(Cur(made, 4).Seg()[0]->Pnt(1), Cur(made, 5).Seg()[0]->Pnt(0));

    // The record keeps the closed flags.
    auto back = RoundTrip(dst);
    ASSERT_EQ(back->m_elems.Length(), 4);
    EXPECT_FALSE(Cur(*back, 0).m_closed);
    EXPECT_TRUE(Cur(*back, 3).m_closed);
}

// ---- Single-curve builders ---------------------------------------------------------------------

TEST(NurbsAddCurve, LineTypes) {
    Nurbs<double> m;
    DynamicArray<double> none;
    auto sq = NurbsAddCurvePts<double>({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}});
    m.m_box.valid = true;
    EXPECT_EQ(m.AddLine(LineType(0), sq, none, true, false, e_p3, nullptr, nullptr), 0);
    EXPECT_FALSE(m.m_box.valid);
    NurbsCurve<double> const& poly = Cur(m, 0);
    ASSERT_EQ(poly.SegCount(), 4);
    EXPECT_TRUE(poly.m_closed);
    EXPECT_EQ(m.m_points.Length(), 4); // joints share their stored points
    ExpectStored(m, poly, 0);
    for (int k = 0; k < 4; ++k) {
        EXPECT_TRUE(poly.Seg()[k]->PC(1).IsSamePnt(poly.Seg()[(k + 1) % 4]->PC(0)));
        Vec3<double> const d = m.m_points.m_pnts[poly.Seg()[k]->Pnt(0)].m_pos - sq[k];
        EXPECT_EQ(d.Length(), 0.0);
    }

    // Control-point curve, rational by one weight; two points: a line; one: none.
    DynamicArray<double> w;
    for (double v : {1.0, 2.0, 1.0, 1.0}) w.Add(v, 4);
    int const i1 = m.AddLine(LineType(1), sq, w, false, false, e_p2, nullptr, nullptr);
    ASSERT_EQ(i1, 1);
    EXPECT_EQ(Cur(m, 1).Seg()[0]->SegType(), e_SegNurbs);
    EXPECT_EQ(Cur(m, 1).Seg()[0]->Degree(), 2);
    EXPECT_FALSE(Cur(m, 1).m_closed);
    ExpectStored(m, Cur(m, 1), 1e-12);
    auto two = NurbsAddCurvePts<double>({{0, 0, 0}, {5, 0, 0}});
    EXPECT_EQ(m.AddLine(LineType(1), two, w, false, false, e_p3, nullptr, nullptr), 2);
    EXPECT_EQ(Cur(m, 2).Seg()[0]->SegType(), e_SegLine);
    int const before = m.m_points.Length();
    m.m_box.valid = true;
    EXPECT_EQ(m.AddLine(LineType(1), NurbsAddCurvePts<double>({{1, 1, 1}}), w, false, false, e_p3,
                        nullptr, nullptr),
              -1);
    EXPECT_FALSE(m.m_box.valid);

    // Interpolating spline through the points, with end tangents.
    auto wave = NurbsAddCurvePts<double>({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}});
    int const i3 = m.AddLine(LineType(2), wave, none, false, true, e_p3, nullptr, nullptr);
    ASSERT_EQ(i3, 3);
    EXPECT_EQ(Cur(m, 3).Seg()[0]->Count(), 7);
    ExpectStored(m, Cur(m, 3), 1e-12);

    // Other line types: none, and the box flag still cleared.
    for (int t : {3, -1, 99}) {
        m.m_box.valid = true;
        EXPECT_EQ(m.AddLine(LineType(t), sq, none, false, false, e_p3, nullptr, nullptr), -1);
        EXPECT_FALSE(m.m_box.valid);
    }
    EXPECT_EQ(m.m_elems.Length(), 4);
    EXPECT_GT(m.m_points.Length(), before);

    // The record keeps the closed and open flags.
    auto back = RoundTrip(m);
    ASSERT_EQ(back->m_elems.Length(), 4);
    EXPECT_TRUE(Cur(*back, 0).m_closed);
    EXPECT_FALSE(Cur(*back, 1).m_closed);
    EXPECT_FALSE(Cur(*back, 3).m_closed);
}

TEST(NurbsAddCurve, CirclesPlacedAndStored) {
    Nurbs<double> m;
    CSys<double> const cs = Frame();
    int const i = m.AddCircle(CirMode(0), 2.0, 0.0, 0, true, &cs, nullptr);
    ASSERT_EQ(i, 0);
    NurbsCurve<double> const& c = Cur(m, 0);
    ASSERT_EQ(c.SegCount(), 4);
    EXPECT_TRUE(c.m_closed);
    EXPECT_EQ(m.m_points.Length(), 8); // four joints and four corners
    ExpectStored(m, c, 1e-12);
    NurbsAddCurveSweep(c, [](Vec3<double> const& p) {
        EXPECT_NEAR(std::hypot(p.x - 10, p.y - 20), 2.0, 1e-12);
        EXPECT_NEAR(p.z, 30.0, 1e-12);
    });
    // The local start (0, -2) turned by 90 degrees: (2, 0) from the origin.
    EXPECT_NEAR(m.m_points.m_pnts[c.Seg()[0]->Pnt(0)].m_pos.x, 12.0, 1e-12);
    EXPECT_TRUE(c.CalcClosedLocked());

    // Into a target frame: the same frame as source and target gives the local circle.
    int const j = m.AddCircle(CirMode(1), 3.0, 0.0, 0, true, &cs, &cs);
    NurbsAddCurveSweep(Cur(m, j), [](Vec3<double> const& p) {
        EXPECT_NEAR(std::hypot(p.x, p.y), 3.0, 1e-12);
        EXPECT_NEAR(p.z, 0.0, 1e-12);
    });

    // Ellipse (mode 3) needs a positive second radius.
    EXPECT_EQ(m.AddCircle(CirMode(3), 2.0, 0.0, 0, true, nullptr, nullptr), -1);
    int const e = m.AddCircle(CirMode(3), 2.0, 1.0, 0, true, nullptr, nullptr);
    ASSERT_GE(e, 0);
    NurbsAddCurveSweep(Cur(m, e), [](Vec3<double> const& p) {
        EXPECT_NEAR(p.x * p.x / 4 + p.y * p.y, 1.0, 1e-12);
    });

    // Frozen: straight segments whose ends lie on the circle, points stored and shared.
    int const f = m.AddCircle(CirMode(0), 1.0, 0.0, 8, true, nullptr, nullptr);
    ASSERT_GE(f, 0);
    NurbsCurve<double> const& fc = Cur(m, f);
    ASSERT_GE(fc.SegCount(), 32);
    EXPECT_TRUE(fc.m_closed);
    ExpectStored(m, fc, 1e-12);
    for (int k = 0; k < fc.SegCount(); ++k) {
        EXPECT_EQ(fc.Seg()[k]->SegType(), e_SegLine);
        EXPECT_EQ(fc.Seg()[k]->Pnt(1), fc.Seg()[(k + 1) % fc.SegCount()]->Pnt(0));
        Vec3<double> const p = fc.Seg()[k]->PC(0).CalcCp();
        EXPECT_NEAR(std::hypot(p.x, p.y), 1.0, 1e-12);
    }

    // Without stored points: free control points, nothing added to the store, still closed.
    int const pts = m.m_points.Length();
    int const free = m.AddCircle(CirMode(0), 1.0, 0.0, 0, false, nullptr, nullptr);
    ASSERT_GE(free, 0);
    EXPECT_EQ(m.m_points.Length(), pts);
    EXPECT_TRUE(Cur(m, free).m_closed);
    for (int k = 0; k < 4; ++k)
        for (int q = 0; q < 3; ++q) EXPECT_EQ(Cur(m, free).Seg()[k]->Pnt(q), -1);
}

TEST(NurbsAddCurve, ArcsHelicesSpirals) {
    Nurbs<double> m;
    double const pi = std::numbers::pi;
    int const a = m.AddArc(false, 2.0, 1.0, pi / 2, 0.0, nullptr, nullptr);
    ASSERT_EQ(a, 0);
    EXPECT_FALSE(Cur(m, a).m_closed);
    EXPECT_EQ(m.m_points.Length(), 3);
    ExpectStored(m, Cur(m, a), 1e-12);
    NurbsAddCurveSweep(
        Cur(m, a), [](Vec3<double> const& p) { EXPECT_NEAR(std::hypot(p.x, p.y), 2.0, 1e-12); });
    // A full turn stays open: its ends are separate stored points.
    int const full = m.AddArc(false, 1.0, 1.0, 2 * pi, 0.0, nullptr, nullptr);
    NurbsCurve<double> const& fc = Cur(m, full);
    EXPECT_FALSE(fc.m_closed);
    EXPECT_NE(fc.Seg()[0]->Pnt(0), fc.Seg()[fc.SegCount() - 1]->Pnt(2));

    // Helix: rises by the height at constant radius.
    int const h = m.AddArc(false, 1.0, 5.0, 2 * pi, 2.0, nullptr, nullptr);
    ASSERT_GE(h, 0);
    BaseSegment<double> const& hs = *Cur(m, h).Seg()[0];
    Vec3<double> end;
    hs.CalcPnt(end, hs.EndT());
    EXPECT_NEAR(end.z, 2.0, 1e-9);
    EXPECT_NEAR(std::hypot(end.x, end.y), 1.0, 1e-9);
    EXPECT_FALSE(Cur(m, h).m_closed);
    ExpectStored(m, Cur(m, h), 1e-12);
    // Spiral: the end radius is the radius times the factor.
    int const s = m.AddArc(true, 1.0, 3.0, pi, 0.0, nullptr, nullptr);
    ASSERT_GE(s, 0);
    BaseSegment<double> const& ss = *Cur(m, s).Seg()[0];
    ss.CalcPnt(end, ss.EndT());
    EXPECT_NEAR(end.x, -3.0, 1e-9);
    EXPECT_NEAR(end.y, 0.0, 1e-9);

    // Degenerate: no curve, box flag cleared.
    int const n = m.m_elems.Length();
    for (double r : {0.0, 1e-11, -1.0}) {
        m.m_box.valid = true;
        EXPECT_EQ(m.AddArc(false, r, 1.0, 1.0, 0.0, nullptr, nullptr), -1);
        EXPECT_FALSE(m.m_box.valid);
    }
    EXPECT_EQ(m.AddArc(true, 1.0, 1.0, 0.0, 1.0, nullptr, nullptr), -1);
    EXPECT_EQ(m.m_elems.Length(), n);
}

// Sizes near the largest double: a circle whose quarter arcs overflow has no pieces, an arc or
// a spiral has control points at infinity. None is a curve:
// nothing is appended, so that no later step meets a curve without segments or points that
// are no numbers.
TEST(NurbsAddCurve, SizesBeyondWhatANumberHoldsGiveNoCurve) {
    double constexpr big = std::numeric_limits<double>::max();
    double constexpr pi = std::numbers::pi;
    Nurbs<double> m;
    EXPECT_EQ(m.AddCircle(CirMode(0), 1e308, 0.0, 0, true, nullptr, nullptr), -1);
    EXPECT_EQ(m.AddCircle(CirMode(0), big, 0.0, 0, false, nullptr, nullptr), -1);
    EXPECT_EQ(m.AddCircle(CirMode(3), 1e308, 1e308, 0, true, nullptr, nullptr), -1);
    EXPECT_EQ(m.AddCircle(CirMode(0), 1e308, 0.0, 16, true, nullptr, nullptr), -1);
    EXPECT_EQ(m.AddArc(false, 1e308, 1.0, pi / 2, 0.0, nullptr, nullptr), -1);
    EXPECT_EQ(m.AddArc(true, 1.0, 1e308, pi, 0.0, nullptr, nullptr), -1);
    EXPECT_EQ(m.m_elems.Length(), 0);
    EXPECT_EQ(m.m_points.Length(), 0);
    // The same shapes of sizes a model holds are curves.
    EXPECT_EQ(m.AddCircle(CirMode(0), 1e6, 0.0, 0, true, nullptr, nullptr), 0);
    EXPECT_EQ(m.AddArc(false, 1e6, 1.0, pi / 2, 0.0, nullptr, nullptr), 1);
}

TEST(NurbsAddCurve, Rectangles) {
    Nurbs<double> m;
    CSys<double> const cs = Frame();
    int const r = m.AddRect(4.0, 2.0, true, nullptr, &cs);
    ASSERT_EQ(r, 0);
    NurbsCurve<double> const& c = Cur(m, r);
    ASSERT_EQ(c.SegCount(), 4);
    EXPECT_TRUE(c.m_closed);
    EXPECT_EQ(m.m_points.Length(), 4);
    ExpectStored(m, c, 1e-12);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(c.Seg()[k]->Pnt(1), c.Seg()[(k + 1) % 4]->Pnt(0));
    // World (-2, -1, 0) in the frame: 90 degrees turned back and moved.
    Vec3<double> expect;
    cs.CalcPntWorldToCs(expect, Vec3<double>(-2, -1, 0));
    Vec3<double> const d = m.m_points.m_pnts[c.Seg()[0]->Pnt(0)].m_pos - expect;
    EXPECT_LT(d.Length(), 1e-12);

    int const pts = m.m_points.Length();
    int const f = m.AddRect(1.0, 1.0, false, nullptr, nullptr);
    ASSERT_EQ(f, 1);
    EXPECT_EQ(m.m_points.Length(), pts);
    EXPECT_TRUE(Cur(m, f).m_closed);
    EXPECT_EQ(Cur(m, f).Seg()[0]->Pnt(0), -1);
    m.m_box.valid = true;
    EXPECT_EQ(m.AddRect(1e-11, 1.0, true, nullptr, nullptr), -1);
    EXPECT_FALSE(m.m_box.valid);
    EXPECT_EQ(m.m_elems.Length(), 2);

    auto back = RoundTrip(m);
    ASSERT_EQ(back->m_elems.Length(), 2);
    EXPECT_TRUE(Cur(*back, 0).m_closed);
    EXPECT_EQ(back->m_points.Length(), 4);
}
