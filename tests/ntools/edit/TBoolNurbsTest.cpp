#include <gtest/gtest.h>

#include "RefModelKit.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "cell/EnumICell.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Nurbs.h"
#include "geom/loop/SurfLoops.h"
#include "geom/segment/BaseSegment.h"
#include "ntools/edit/MergeNurbs.h"
#include "ntools/edit/ShapeNurbs.h"
#include "ntools/edit/TBoolNurbs.h"
#include "tests/ntools/CurveRegionKit.h"

namespace {

using V3 = Vec3<double>;
constexpr double c_pi = std::numbers::pi;
constexpr double c_tol = 1e-6;

// Stands for the host polygon an existing curve was read from; only its presence counts.
char s_host_token = 0;
st_GCorePolygon* HostPol() {
    return reinterpret_cast<st_GCorePolygon*>(&s_host_token);
}

CSys<double> Frame(V3 const& o) {
    return CSys<double>(V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), o);
}

// A shape of a boolean case: a circle (w = 0) of radius r or a w by h rectangle, centred at c.
struct Shape {
    double cx, cy, r, w, h;
};

int AddShape(Nurbs<double>& m, Shape const& s, V3 const& shift, bool host) {
    CSys<double> const cs = Frame(V3(s.cx, s.cy, 0) + shift);
    int const i = s.w > 0 ? m.AddRect(s.w, s.h, true, &cs, nullptr)
                          : m.AddCircle(ec_TCirMode(), s.r, 0, 0, true, &cs, nullptr);
    if (i >= 0) {
        m.m_elems[i]->m_elem_i = i;
        m.m_elems[i]->m_host_pol = host ? HostPol() : nullptr;
        m.m_elems[i]->RefreshBox();
    }
    return i;
}

// Length of a curve model by a dense sampling.
template <class T>
double ModelLength(Nurbs<T> const& m) {
    double len = 0;
    for (int e = 0; e < m.m_elems.Length(); ++e) {
        auto const* c = dynamic_cast<BaseCurve<T> const*>(m.m_elems[e]);
        if (!c) continue;
        for (int k = 0; k < c->SegCount(); ++k) {
            BaseSegment<T> const& s = *c->Seg()[k];
            int const n = 2000;
            Vec3<T> a;
            s.CalcPnt(a, s.StartT());
            for (int i = 1; i <= n; ++i) {
                Vec3<T> b;
                s.CalcPnt(b, s.StartT() + (s.EndT() - s.StartT()) * T(i) / T(n));
                len += std::sqrt(
                    double((b - a).x * (b - a).x + (b - a).y * (b - a).y + (b - a).z * (b - a).z));
                a = b;
            }
        }
    }
    return len;
}

// Lens of two circles of radius r whose centres are d apart.
double Lens(double r, double d) {
    return 2 * r * r * std::acos(d / (2 * r)) - d / 2 * std::sqrt(4 * r * r - d * d);
}

class BoolNurbsTest : public NurbsCellsTest {};

struct BoolCase {
    char const* name;
    Shape host; // the existing region (host-linked, unselected)
    Shape add;  // the new shape (selected, no host link)
    double uni, sub, inter;
};

double const c_sq_circ = c_pi * 0.25 / 2; // half of a radius-0.5 disc

std::vector<BoolCase> const c_cases = {
    {"overlapping circles",
     {0, 0, 1, 0, 0},
     {1, 0, 1, 0, 0},
     2 * c_pi - Lens(1, 1),
     c_pi - Lens(1, 1),
     Lens(1, 1)},
    {"overlapping squares", {0, 0, 0, 2, 2}, {1, 1, 0, 2, 2}, 7, 3, 1},
    {"circle over a square's side",
     {0, 0, 0, 2, 2},
     {1, 0, 0.5, 0, 0},
     4 + c_sq_circ,
     4 - c_sq_circ,
     c_sq_circ},
    {"square over a circle",
     {1, 0, 0.5, 0, 0},
     {0, 0, 0, 2, 2},
     4 + c_sq_circ,
     c_pi * 0.25 - c_sq_circ,
     c_sq_circ},
    {"squares touching along a side", {0, 0, 0, 2, 2}, {1.5, 0, 0, 1, 1}, 5, 4, 0},
    {"new square inside, on the top side", {0, 0, 0, 2, 2}, {0, 0.5, 0, 1, 1}, 4, 3, 1},
    {"circles touching at a point", {0, 0, 1, 0, 0}, {2, 0, 1, 0, 0}, 2 * c_pi, c_pi, 0},
    {"new circle nested inside", {0, 0, 2, 0, 0}, {0.3, 0, 1, 0, 0}, 4 * c_pi, 3 * c_pi, c_pi},
    {"new circle around the old", {0, 0, 1, 0, 0}, {0.3, 0, 2, 0, 0}, 4 * c_pi, 0, c_pi},
    {"disjoint squares", {0, 0, 0, 1, 1}, {3, 0, 0, 1, 1}, 2, 1, 0},
};

TEST_F(BoolNurbsTest, AddNurbs_RegionsMatchTheAnalyticFigureMovedAndInEitherOrder) {
    struct ModeWant {
        e_AddSubMode mode;
        double BoolCase::*want;
        char const* name;
    };
    ModeWant const modes[] = {{e_AddSubAdd, &BoolCase::uni, "union"},
                              {e_AddSubSub, &BoolCase::sub, "difference"},
                              {e_AddSubInt, &BoolCase::inter, "intersection"}};
    V3 const shifts[] = {V3(0, 0, 0), V3(7.25, -3.5, 0)};
    for (BoolCase const& c : c_cases)
        for (ModeWant const& mw : modes)
            for (V3 const& shift : shifts)
                for (bool newFirst : {true, false}) {
                    Nurbs<double> m;
                    int sel = -1;
                    if (newFirst) {
                        sel = AddShape(m, c.add, shift, false);
                        AddShape(m, c.host, shift, true);
                    } else {
                        AddShape(m, c.host, shift, true);
                        sel = AddShape(m, c.add, shift, false);
                    }
                    DynamicArray<int> s;
                    s.Add(sel, 1);
                    AddNurbs<double> op(m, s, mw.mode, Frame(V3(0, 0, 0)), c_tol);
                    std::string const what = std::string(c.name) + ", " + mw.name +
                                             (newFirst ? ", new first" : ", old first") +
                                             (shift.x != 0 ? ", moved" : "");
                    CurveRegion const r = MeasureCurveRegion(*op.OutNurbs());
                    EXPECT_NEAR(r.area, c.*mw.want, 1e-6) << what;
                    EXPECT_EQ(r.open, 0) << what;
                    EXPECT_EQ(r.misoriented, 0) << what;
                    EXPECT_TRUE(op.OutNurbs()->IsValid()) << what;
                    // Every input curve is replaced by the result.
                    EXPECT_EQ(op.m_int.m_obj->m_edit_elems.Length(), 2) << what;
                }
}

TEST_F(BoolNurbsTest, AddNurbs_UnionOfCrossingCirclesIsOneLoopOfTheirOuterArcs) {
    Nurbs<double> m;
    int const sel = AddShape(m, {1, 0, 1, 0, 0}, V3(), false);
    AddShape(m, {0, 0, 1, 0, 0}, V3(), true);
    DynamicArray<int> s;
    s.Add(sel, 1);
    AddNurbs<double> op(m, s, e_AddSubAdd, Frame(V3()), c_tol);
    ASSERT_TRUE(op.m_int.m_obj);
    // The two crossings, each shared by the two pieces that meet there on each curve.
    EXPECT_EQ(op.m_int.m_obj->m_new_pnts.Length(), 8);
    EXPECT_TRUE(op.m_classified);
    CurveRegion const r = MeasureCurveRegion(*op.OutNurbs());
    EXPECT_EQ(r.regions, 1);
    // Every kept piece lies on or outside both unit circles.
    for (int e = 0; e < op.m_elems.Length(); ++e) {
        auto const* c = dynamic_cast<BaseCurve<double> const*>(op.m_elems[e]);
        ASSERT_NE(c, nullptr);
        for (int k = 0; k < c->SegCount(); ++k) {
            V3 p;
            c->Seg()[k]->CalcPnt(p, c->Seg()[k]->MidT());
            EXPECT_GE(std::hypot(p.x, p.y), 1 - 1e-9);
            EXPECT_GE(std::hypot(p.x - 1, p.y), 1 - 1e-9);
        }
    }
}

TEST_F(BoolNurbsTest, AddNurbs_WithoutBothKindsTheCurvesComeBackUnchanged) {
    // Two new shapes and no existing curve: nothing to combine with.
    Nurbs<double> m;
    int const a = AddShape(m, {0, 0, 1, 0, 0}, V3(), false);
    AddShape(m, {1, 0, 1, 0, 0}, V3(), false);
    DynamicArray<int> s;
    s.Add(a, 1);
    AddNurbs<double> op(m, s, e_AddSubAdd, Frame(V3()), c_tol);
    EXPECT_FALSE(op.m_classified);
    EXPECT_NEAR(ModelLength(op), 4 * c_pi, 1e-5);
}

TEST_F(BoolNurbsTest, AddNurbs_FloatInstanceUnitesSquares) {
    // The float model is built from the double one's points.
    Nurbs<double> md;
    int const sel = AddShape(md, {1, 1, 0, 2, 2}, V3(), false);
    AddShape(md, {0, 0, 0, 2, 2}, V3(), true);
    Nurbs<float> m;
    for (int e = 0; e < md.m_elems.Length(); ++e) {
        auto const* c = dynamic_cast<BaseCurve<double> const*>(md.m_elems[e]);
        DynamicArray<int> idx;
        for (int k = 0; k < c->SegCount(); ++k) {
            V3 p;
            c->Seg()[k]->CalcPnt(p, c->Seg()[k]->StartT());
            idx.Add(m.m_points.AddPoint(Vec3<float>(float(p.x), float(p.y), 0.f), 8), 8);
        }
        auto* cur = new NurbsCurve<float>(m.m_points, idx, true);
        cur->m_elem_i = e;
        cur->m_host_pol = md.m_elems[e]->m_host_pol;
        m.m_elems.ReAllocNull(e + 1);
        m.m_elems[e] = cur;
    }
    DynamicArray<int> s;
    s.Add(sel, 1);
    CSys<float> cs(Vec3<float>(1, 0, 0), Vec3<float>(0, 1, 0), Vec3<float>(0, 0, 1),
                   Vec3<float>(0, 0, 0));
    AddNurbs<float> op(m, s, e_AddSubAdd, cs, 1e-5f);
    EXPECT_TRUE(op.m_classified);
    // The union's outline: six sides of length 2 split into eight pieces of total length 12.
    EXPECT_NEAR(ModelLength(op), 12.0, 1e-4);
}

TEST_F(BoolNurbsTest, IntNurbs_SplitsEveryCurveOrOnlyTheUnselectedOnes) {
    Nurbs<double> m;
    int const sel = AddShape(m, {1, 0, 1, 0, 0}, V3(), false);
    AddShape(m, {0, 0, 1, 0, 0}, V3(), true);
    DynamicArray<int> s;
    s.Add(sel, 1);
    auto totalLen = [](Nurbs<double> const& out) { return ModelLength(out); };

    IntNurbs<double> all(m, s, e_IntCutAll, e_PAxisPosZ, c_tol);
    EXPECT_EQ(all.m_elems.Length(), 4); // two pieces of each circle
    EXPECT_EQ(all.m_edit_elems.Length(), 2);
    EXPECT_NEAR(totalLen(all), 4 * c_pi, 1e-5);
    EXPECT_EQ(all.m_unsel.Length(), 1);
    EXPECT_EQ(all.m_src_typ[sel], e_IntSrcSel);

    IntNurbs<double> knife(m, s, e_IntCutUnSel, e_PAxisPosZ, c_tol);
    // The selected circle goes without replacement; the other comes back in two pieces.
    EXPECT_EQ(knife.m_elems.Length(), 2);
    EXPECT_EQ(knife.m_edit_elems.Length(), 2);
    EXPECT_NEAR(totalLen(knife), 2 * c_pi, 1e-5);
    for (int e = 0; e < knife.m_elems.Length(); ++e)
        EXPECT_EQ(knife.m_elems[e]->m_host_pol, HostPol());

    // Apart, nothing crosses: each curve comes back whole.
    Nurbs<double> apart;
    int const a = AddShape(apart, {0, 0, 1, 0, 0}, V3(), false);
    AddShape(apart, {5, 0, 1, 0, 0}, V3(), true);
    DynamicArray<int> sa;
    sa.Add(a, 1);
    IntNurbs<double> none(apart, sa, e_IntCutAll, e_PAxisPosZ, c_tol);
    EXPECT_EQ(none.m_elems.Length(), 2);
    EXPECT_EQ(none.m_new_pnts.Length(), 0);
}

// In single precision a triangle whose far corner lies near the end of the range has two
// sides that cross the rectangle within the tolerance of each other: the two cuts become one
// point, and no piece of no length runs between them (it would be an invalid curve, and the
// result's record would not read back).
TEST_F(BoolNurbsTest, IntNurbs_CutsMergedIntoOnePointLeaveNoPieceOfNoLength) {
    Nurbs<float> m;
    auto add = [&](std::vector<Vec3<float>> const& pts) {
        DynamicArray<int> ids;
        for (Vec3<float> const& p : pts) ids.Add(m.m_points.AddPoint(p, 8), 8);
        ids.Add(ids[0], 8);
        auto* curve = new NurbsCurve<float>(m.m_points, ids, false);
        curve->RefreshClosed();
        int const i = m.m_elems.Length();
        curve->m_elem_i = i;
        m.m_elems.ReAllocNull(i + 1);
        m.m_elems[i] = curve;
    };
    add({{0, 0, 0}, {4, 0, 0}, {4, 0, 2}, {0, 0, 2}});
    add({{2, 0, -1}, {6, 0, 1}, {-2.54547161e+38f, 0, 3}});
    m.AllocPntTopo();
    DynamicArray<int> s;
    s.Add(1, 1);
    for (e_IntCutMode mode : {e_IntCutAll, e_IntCutUnSel}) {
        SCOPED_TRACE(mode);
        IntNurbs<float> op(m, s, mode, e_PAxisPosY, 1e-5f);
        EXPECT_GT(op.m_elems.Length(), 1);
        for (int e = 0; e < op.m_elems.Length(); ++e) EXPECT_TRUE(op.m_elems[e]->IsValid()) << e;
        EXPECT_TRUE(op.IsValid());
    }
}

TEST_F(BoolNurbsTest, CellsMadeByKeyChangeNothing) {
    Nurbs<double> m;
    int const sel = AddShape(m, {1, 0, 1, 0, 0}, V3(), false);
    AddShape(m, {0, 0, 1, 0, 0}, V3(), true);
    (void)sel;

    Cell* c = Cell::CreateBySKey(IntNurbs<double>::c_skey);
    ASSERT_NE(c, nullptr);
    auto* in = static_cast<IntNurbs<double>*>(c);
    EXPECT_EQ(in->m_mode, e_IntCutNone);
    in->Processing(m);
    in->Alloc();
    // No mode: no output and no curve listed as replaced, so a commit would leave the model.
    EXPECT_EQ(in->m_elems.Length(), 0);
    EXPECT_EQ(in->m_edit_elems.Length(), 0);
    delete c;

    Cell* d = Cell::CreateBySKey(AddNurbs<double>::c_skey);
    ASSERT_NE(d, nullptr);
    auto* add = static_cast<AddNurbs<double>*>(d);
    EXPECT_EQ(add->m_mode, e_AddSubNone);
    EXPECT_EQ(add->m_tolerance, 0.0);
    add->Alloc(); // no input yet: nothing
    EXPECT_EQ(add->m_elems.Length(), 0);
    add->Processing(m);
    add->Alloc();
    // No selection: only existing curves, so nothing to combine; they come back.
    EXPECT_EQ(add->m_elems.Length(), 2);
    delete d;

    Cell* base = Cell::CreateBySKey(TBoolNurbs<float>::c_skey);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->CellSKey(), TBoolNurbs<float>::c_skey);
    delete base;
}

TEST_F(BoolNurbsTest, AddNurbs_IsPieceConnectedByStoredEnds) {
    Nurbs<double> m;
    int const p0 = m.m_points.AddPoint(V3(0, 0, 0), 8);
    int const p1 = m.m_points.AddPoint(V3(1, 0, 0), 8);
    int const p2 = m.m_points.AddPoint(V3(2, 0, 0), 8);
    int const p3 = m.m_points.AddPoint(V3(3, 0, 0), 8);
    auto line = [&](std::vector<int> const& p, bool closed) {
        DynamicArray<int> idx;
        for (int q : p) idx.Add(q, 4);
        int const i = m.m_elems.Length();
        m.m_elems.ReAllocNull(i + 1);
        m.m_elems[i] = new NurbsCurve<double>(m.m_points, idx, closed);
        return i;
    };
    int const a = line({p0, p1}, false);
    int const b = line({p1, p2}, false);
    int const c = line({p2, p3}, false);
    int const loop = line({p0, p1, p2}, true);
    AddNurbs<double> op;
    DynamicArray<int> l;
    l.Add(b, 1);
    EXPECT_TRUE(op.IsPieceConnected(m, a, l));
    EXPECT_TRUE(op.IsPieceConnected(m, c, l));
    DynamicArray<int> lc;
    lc.Add(c, 1);
    EXPECT_FALSE(op.IsPieceConnected(m, a, lc));
    EXPECT_FALSE(op.IsPieceConnected(m, loop, l)); // a closed piece never is
    EXPECT_FALSE(op.IsPieceConnected(m, 99, l));
}

// ---- Profile models and their option sets ---------------------------------------------------

TEST_F(BoolNurbsTest, ShapeOptionSetsHoldTheirTagsAndDefaults) {
    RegisterShapeNurbsCells();
    Shape2dOpt two;
    ASSERT_EQ(two.TagCount(), 5);
    two.AllocTags();
    EXPECT_EQ(two.TagCount(), 5);
    EXPECT_EQ(OptSetInt(two, Shape2dOpt::e_ShapeDiv, -1), 2);
    EXPECT_EQ(OptSetDbl(two, Shape2dOpt::e_Size, 0), 10.0);
    EXPECT_EQ(two.DataVer(), 2020.0);

    Shape1dOpt one;
    ASSERT_EQ(one.TagCount(), 10);
    EXPECT_EQ(OptSetDbl(one, Shape1dOpt::e_SlopeA, 0), 0.7853981633974483);
    EXPECT_EQ(OptSetDbl(one, Shape1dOpt::e_SlopeB, 0), 1.5707963267948966);
    EXPECT_EQ(OptSetInt(one, Shape1dOpt::e_AbsRel, -1), 1);
    EXPECT_EQ(OptSetDbl(one, Shape1dOpt::e_Scale, 0), 1.0);
    OptSetSetDbl(one, Shape1dOpt::e_Scale, 3.5);
    OptSetSetInt(one, Shape1dOpt::e_Multiply, 4);
    one.DefaultTags();
    EXPECT_EQ(OptSetDbl(one, Shape1dOpt::e_Scale, 0), 1.0);
    EXPECT_EQ(OptSetInt(one, Shape1dOpt::e_Multiply, -1), 1);
    EXPECT_TRUE(one.TagC(Shape1dOpt::e_Scale).IsDirty());

    Cell* made = Cell::CreateBySKey(Shape1dOpt::c_skey);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->CellSKey(), Shape1dOpt::c_skey);
    delete made;
}

TEST_F(BoolNurbsTest, ProfileKeysMakePlainModelsAndLoopsFindRegions) {
    RegisterShapeNurbsCells();
    Cell* c = Cell::CreateBySKey(Shape2dNurbs<double>::c_skey);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->CellSKey(), Nurbs<double>::c_skey);
    delete c;
    EXPECT_TRUE(Cell::IsSKeyInherited(Shape1dNurbs<float>::c_skey, Nurbs<float>::c_skey));

    Shape2dNurbs<double> empty;
    EXPECT_EQ(empty.CellSKey(), Shape2dNurbs<double>::c_skey);
    empty.AllocLoops();
    ASSERT_TRUE(empty.m_loops.m_obj);
    EXPECT_EQ(empty.m_loops.m_obj->surfIntr.Length(), 0);
    EXPECT_EQ(empty.m_loops.m_obj->finder.openLoops.Length(), 0);

    // A square with a square hole: one region of two loops.
    Shape2dNurbs<double> prof;
    AddShape(prof, {0, 0, 0, 4, 4}, V3(), false);
    AddShape(prof, {0, 0, 0, 2, 2}, V3(), false);
    prof.AllocLoops();
    ASSERT_EQ(prof.m_loops.m_obj->surfIntr.Length(), 1);
    EXPECT_EQ(prof.m_loops.m_obj->surfIntr[0].count, 2);

    Shape1dNurbs<double> depth;
    depth.m_prof_pnts.Add(V3(0, 0, 0), 4);
    depth.m_prof_pnts.Add(V3(0.5, -2, 0), 4);
    depth.m_prof_pnts.Add(V3(1, 0, 0), 4);
    depth.RefreshProfBox();
    EXPECT_EQ(depth.m_prof_box.min.y, -2);
    EXPECT_EQ(depth.m_prof_box.max.x, 1);
}

TEST_F(BoolNurbsTest, MergeOfLongCurvesPairsEveryCoincidentPointOnce) {
    // Two polylines of n points, the second within a third of the threshold of the first: every
    // point pairs with its twin, whether the candidates are few (every pair tried) or many
    // (found through cells of the threshold's size), and no two far points merge.
    double const thresh = 1e-3;
    for (int n : {10, 300}) {
        Nurbs<double> m;
        for (int copy = 0; copy < 2; ++copy) {
            DynamicArray<int> idx;
            for (int k = 0; k < n; ++k) {
                double const a = 2 * c_pi * k / n;
                double const d = copy * thresh / 3;
                idx.Add(m.m_points.AddPoint(V3(std::cos(a) + d, std::sin(a) - d, d), 8), 8);
            }
            int const i = m.m_elems.Length();
            m.m_elems.ReAllocNull(i + 1);
            m.m_elems[i] = new NurbsCurve<double>(m.m_points, idx, false);
            m.m_elems[i]->m_elem_i = i;
            m.m_elems[i]->RefreshBox();
        }
        m.AllocPntTopo();
        MergeNurbs<double> merge(m, f_ElemCurve, f_MergePnt, thresh);
        ASSERT_EQ(static_cast<int>(merge.m_mpnts.m_grps.Length()), n) << n;
        for (int g = 0; g < merge.m_mpnts.m_grps.Length(); ++g) {
            DynamicArray<int> const& grp = *merge.m_mpnts.m_grps[g];
            ASSERT_EQ(grp.Length(), 2) << n;
            EXPECT_EQ(grp[1], grp[0] + n) << n;
        }
    }
}

} // namespace
