// Cutting the working object's geometry: the knife through a box volume along one or several
// parallel planes (each half capped), slicing by poly-lines, and trimming a picked curve piece.

#include "CurveMemElements.h"

#include "base/CSys.h"
#include "objbase/GObj.h"
#include "scene/Wrap.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

CSys<double> const c_slicePlane(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1),
                                Vec3<double>(0, 0, 0));

// A box of host faces from (x0, y0, z0) to (x0 + 6, y0 + 2, z0 + 2).
void GObjSliceBox(MemElements& mem, double z0, double x0 = 0.0, double y0 = 0.0) {
    int v[8];
    for (int c = 0; c < 8; ++c)
        v[c] = mem.AddVertex(
            Vec3<double>(x0 + 6.0 * (c & 1), y0 + 2.0 * ((c >> 1) & 1), z0 + 2.0 * ((c >> 2) & 1)));
    int const faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (auto const& f : faces)
        mem.AddPolygon(MemElements::e_Face, {v[f[0]], v[f[1]], v[f[2]], v[f[3]]});
}

struct GObjSliceStats {
    int faces = 0;
    double area = 0.0;
    bool straddles = false; // some face runs across one of the cut planes
};

// The live faces of the sink: count, area, and whether one crosses a plane x = c.
GObjSliceStats GObjSliceRead(MemElements const& mem, std::vector<double> const& planes) {
    GObjSliceStats s;
    for (auto const& p : mem.pols) {
        if (!p.alive || p.kind != MemElements::e_Face) continue;
        ++s.faces;
        Vec3<double> a(0, 0, 0);
        auto const pos = mem.Positions(static_cast<int>(&p - &mem.pols[0]));
        for (size_t k = 1; k + 1 < pos.size(); ++k)
            a = a + (pos[k] - pos[0]).Cross(pos[k + 1] - pos[0]);
        s.area += a.Length() * 0.5;
        double lo = 1e300, hi = -1e300;
        for (auto const& q : pos) {
            lo = std::fmin(lo, q[0]);
            hi = std::fmax(hi, q[0]);
        }
        for (double c : planes) s.straddles = s.straddles || (lo < c - 1e-9 && hi > c + 1e-9);
    }
    return s;
}

// The knife from (3, -5) to (3, 5) on the ground plane, with count blades spacing apart to each
// side, through the boxes of mem; returns how many volumes the working object read.
int GObjKnifeAcross(CurveMemElements& mem, int count, double spacing) {
    mem.Load();
    GObj o(mem);
    o.Alloc(e_AllocCurs | e_AllocVolumes);
    Curs loops;
    Wrap node;
    mem.BuildBegin(node);
    o.Knife(Vec3<double>(3, -5, 0), Vec3<double>(3, 5, 0), count, spacing, loops, 1e-6,
            c_slicePlane);
    mem.BuildEnd();
    return o.m_volumes.objects.Length();
}

TEST(GObjKnife, CutsAlongOneOrSeveralPlanes) {
    struct Case {
        int count;
        double spacing;
        int faces;
        std::vector<double> planes;
    };
    // Every plane splits four faces and closes both halves with a cap of 2 by 2.
    Case const cases[] = {
        {0, 1.0, 12, {3.0}},
        {2, 1.0, 36, {1.0, 2.0, 3.0, 4.0, 5.0}},
        {2, 1e-9, 12, {3.0}}, // a spacing within the tolerance ignores the count
    };
    for (Case const& c : cases) {
        CurveMemElements mem;
        GObjSliceBox(mem, 0.0);
        GObjKnifeAcross(mem, c.count, c.spacing);
        EXPECT_TRUE(mem.IsConsistent());
        GObjSliceStats const s = GObjSliceRead(mem, c.planes);
        EXPECT_EQ(s.faces, c.faces) << c.count << " blades";
        EXPECT_NEAR(s.area, 2 * 12.0 + 2 * 12.0 + 2 * 4.0 + c.planes.size() * 2 * 4.0, 1e-9)
            << "the surface is kept and the caps added";
        EXPECT_FALSE(s.straddles);
    }
}

TEST(GObjKnife, ReachesVolumesOnEitherSideOfThePlane) {
    CurveMemElements mem;
    GObjSliceBox(mem, -10.0);
    GObjSliceBox(mem, 7.0);
    ASSERT_EQ(GObjKnifeAcross(mem, 0, 1.0), 2);
    GObjSliceStats const s = GObjSliceRead(mem, {3.0});
    EXPECT_EQ(s.faces, 2 * 12);
    EXPECT_FALSE(s.straddles);
}

// Of three boxes only the one the knife crosses is cut: one lies beyond the knife's end along
// its line, one beside its plane.
TEST(GObjKnife, LeavesVolumesOutOfItsReach) {
    CurveMemElements mem;
    GObjSliceBox(mem, 0.0);
    GObjSliceBox(mem, 0.0, 0.0, 8.0);
    GObjSliceBox(mem, 0.0, 10.0, 0.0);
    ASSERT_EQ(GObjKnifeAcross(mem, 0, 1.0), 3);
    EXPECT_TRUE(mem.IsConsistent());
    // Faces of the crossed box, of the one beyond the end (y above 5), of the one beside (x
    // above 7).
    int faces[3] = {0, 0, 0};
    for (auto const& p : mem.pols) {
        if (!p.alive || p.kind != MemElements::e_Face) continue;
        double x = -1e300, y = -1e300;
        for (auto const& q : mem.Positions(static_cast<int>(&p - &mem.pols[0]))) {
            x = std::fmax(x, q[0]);
            y = std::fmax(y, q[1]);
        }
        ++faces[y > 5.0 ? 1 : (x > 7.0 ? 2 : 0)];
    }
    EXPECT_EQ(faces[0], 12);
    EXPECT_EQ(faces[1], 6);
    EXPECT_EQ(faces[2], 6);
}

TEST(GObjSlice, PolyLineSlicesAndFarCutterLeavesTheHost) {
    for (int mode : {0, 1, 2}) {
        CurveMemElements mem;
        GObjSliceBox(mem, 0.0);
        mem.Load();
        GObj o(mem);
        o.Alloc(e_AllocVolumes);
        // A poly-line on the bottom face, across it at x = 3.
        Curs cut;
        VectorArray<Vec3<double>, double> p;
        p.Add(Vec3<double>(3, -1, 0), 2);
        p.Add(Vec3<double>(3, 3, 0), 2);
        cut.AddPolyLine(p, false, -1, 1);
        Wrap node;
        mem.BuildBegin(node);
        o.SlicePolyLine(cut, mode, 0.01, 1e-6);
        mem.BuildEnd();
        GObjSliceStats const s = GObjSliceRead(mem, {});
        EXPECT_EQ(s.faces, mode == 0 ? 6 : 7) << "mode " << mode;
        EXPECT_NEAR(s.area, 56.0, 1e-9);
    }
    CurveMemElements mem;
    GObjSliceBox(mem, 0.0);
    mem.Load();
    GObj o(mem);
    o.Alloc(e_AllocVolumes);
    Curs far;
    VectorArray<Vec3<double>, double> p;
    p.Add(Vec3<double>(30, -1, 0), 2);
    p.Add(Vec3<double>(30, 3, 0), 2);
    far.AddPolyLine(p, false, -1, 1);
    std::size_t const before = mem.pols.size();
    Wrap node;
    mem.BuildBegin(node);
    o.SlicePolyLine(far, 1, 0.01, 1e-6);
    mem.BuildEnd();
    EXPECT_EQ(mem.pols.size(), before);
    EXPECT_EQ(mem.LivePolygonCount(), 6);
}

TEST(GObjTrim, PickedPieceOfACurveGoes) {
    CurveMemElements mem;
    int const line = mem.AddCurve({{0, 0, 0}, {4, 0, 0}}, false);
    mem.AddCurve({{2, -1, 0}, {2, 1, 0}}, false);
    mem.Load();
    GObj o(mem);
    o.Alloc(e_AllocCurs);
    Wrap node;
    mem.BuildBegin(node);
    EXPECT_TRUE(o.TrimCurve(CurPick<double>(0, 0, -1, 0.25), c_slicePlane, 1e-9));
    mem.BuildEnd();
    EXPECT_FALSE(mem.pols[line].alive);
    EXPECT_GT(mem.writtenCurs, 0);
}

} // namespace

namespace {

TEST(GObjTrim, PickedPieceOfAPolygonObjectGoes) {
    CurveMemElements mem;
    // A flat 4 x 2 square, and a wall across it at x = 1 (another object).
    int const a = mem.AddVertex({0, 0, 0});
    int const b = mem.AddVertex({4, 0, 0});
    int const c = mem.AddVertex({4, 2, 0});
    int const d = mem.AddVertex({0, 2, 0});
    int const floor = mem.AddPolygon(MemElements::e_Face, {a, b, c, d});
    int const w0 = mem.AddVertex({1, -1, -1});
    int const w1 = mem.AddVertex({1, 3, -1});
    int const w2 = mem.AddVertex({1, 3, 1});
    int const w3 = mem.AddVertex({1, -1, 1});
    int const wall = mem.AddPolygon(MemElements::e_Face, {w0, w1, w2, w3});
    mem.Load();
    GObj o(mem);
    o.Alloc(e_AllocPolys | e_AllocTopo);
    ASSERT_EQ(o.m_polys.m_pols.Length(), 2);
    Wrap node;
    std::size_t const before = mem.pols.size();
    mem.BuildBegin(node);
    o.TrimPolygon(
        node, PolPick<double>(0, 0, -1, -1, c_pick_unset<double>, Vec3<double>(0.5, 1, 0)), 1e-6);
    mem.BuildEnd();
    EXPECT_TRUE(mem.IsConsistent());
    EXPECT_FALSE(mem.pols[floor].alive) << "the cut polygon is replaced";
    EXPECT_TRUE(mem.pols[wall].alive);
    double area = 0.0;
    for (std::size_t i = before; i < mem.pols.size(); ++i) {
        if (!mem.pols[i].alive) continue;
        auto const pos = mem.Positions(static_cast<int>(i));
        for (auto const& p : pos) EXPECT_GE(p[0], 1.0 - 1e-9) << "the picked side is gone";
        Vec3<double> s(0, 0, 0);
        for (std::size_t k = 1; k + 1 < pos.size(); ++k)
            s = s + (pos[k] - pos[0]).Cross(pos[k + 1] - pos[0]);
        area += s.Length() / 2;
    }
    EXPECT_NEAR(area, 6.0, 1e-9) << "the far side is written";
}

} // namespace
