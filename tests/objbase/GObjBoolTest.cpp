// Curve booleans of the working object (pieces kept by where they lie, curves replaced in the
// sink) and the volume boolean, checked against the polygon boolean underneath.

#include "CurveMemElements.h"
#include "SolidCheck.h"

#include "base/CSys.h"
#include "geom/segment/BaseSegment.h"
#include "mesh/boolean/RTBool.h"
#include "objbase/GObj.h"
#include "scene/Wrap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

// The world XY plane with its normal along Z. The test curves lie at z = 0, so they need no
// projection.
CSys<double> const c_boolPlane(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1),
                               Vec3<double>(0, 0, 0));

// A circle of 64 lines about (cx, cy) with radius r, as a closed curve of the set; its corners
// lie half a step off the axes, so that lines parallel to the axes cross it inside segments.
void GObjBoolCircle(Curs& set, double cx, double cy, double r) {
    VectorArray<Vec3<double>, double> p;
    for (int k = 0; k < 64; ++k) {
        // With 64 corners the step is 5.625 degrees. The corners nearest to the top lie at 87.1875
        // and 92.8125 degrees, so a vertical line through the centre meets the middle of a segment
        // and not a corner.
        double const a = 2.0 * 3.14159265358979323846 * (k + 0.5) / 64.0;
        p.Add(Vec3<double>(cx + r * std::cos(a), cy + r * std::sin(a), 0), 64);
    }
    // Closed, the 64 points give 64 segments. The piece counts in the tests below rely on that
    // number.
    set.AddPolyLine(p, true, -1, 4);
}

// A piece is judged by its midpoint, because its ends may be crossing points that lie on both
// outlines at once.
struct GObjBoolPiece {
    Vec3<double> mid;
    Vec3<double> a;
    Vec3<double> b;
};

// The midpoints and ends of every segment of the set.
std::vector<GObjBoolPiece> GObjBoolSegments(Curs const& set) {
    std::vector<GObjBoolPiece> out;
    for (int c = 0; c < set.CurCount(); ++c) {
        Cur const* cur = set.m_curs[c];
        // An empty curve slot has no segments to visit and is skipped by the loop condition.
        for (int s = 0; cur != nullptr && s < cur->SegCount(); ++s) {
            BaseSegment<double> const* seg = cur->Seg()[s];
            GObjBoolPiece p;
            seg->CalcPnt(p.a, seg->StartT());
            seg->CalcPnt(p.b, seg->EndT());
            seg->CalcPnt(p.mid, seg->MidT());
            out.push_back(p);
        }
    }
    return out;
}

// Inside the rectangle [0, 4] x [0, 2] / the circle polygon, by a margin.
bool GObjBoolInRect(Vec3<double> const& p) {
    // The margin shrinks the rectangle, so a point on its outline counts as not inside. The pieces
    // of the rectangle itself therefore pass a check for being outside.
    return p[0] > 1e-6 && p[0] < 4 - 1e-6 && p[1] > 1e-6 && p[1] < 2 - 1e-6;
}
bool GObjBoolInCircle(Vec3<double> const& p) {
    // The inscribed radius of the 64-gon of radius 0.8 about (4, 1).
    double const dx = p[0] - 4.0, dy = p[1] - 1.0;
    // The midpoint of a whole circle segment lies at 0.8 * cos(pi / 64), about 0.79904, from the
    // centre, and that of a cut segment slightly farther. Taking 1e-6 off keeps the circle's own
    // pieces from counting as inside it.
    return std::sqrt(dx * dx + dy * dy) < 0.8 * std::cos(3.14159265358979323846 / 64.0) - 1e-6;
}
// Here the tolerance widens the outline instead. A point must lie within 1e-9 of the line of a
// side and also between the ends of that side.
bool GObjBoolOnRect(Vec3<double> const& p) {
    bool const inX = p[0] > -1e-9 && p[0] < 4 + 1e-9;
    bool const inY = p[1] > -1e-9 && p[1] < 2 + 1e-9;
    return (inX && (std::fabs(p[1]) < 1e-9 || std::fabs(p[1] - 2) < 1e-9)) ||
           (inY && (std::fabs(p[0]) < 1e-9 || std::fabs(p[0] - 4) < 1e-9));
}

// Every end point of the pieces is shared by exactly two pieces: the pieces close up.
bool GObjBoolClosesUp(std::vector<GObjBoolPiece> const& pieces) {
    // Counts how many pieces end at each point. An open chain leaves a count of 1 at its ends, and
    // a point where two outlines meet without being joined properly gives more than 2.
    std::map<SolidCheck::PntKey, int> ends;
    for (auto const& p : pieces) {
        ++ends[SolidCheck::Key(p.a)];
        ++ends[SolidCheck::Key(p.b)];
    }
    for (auto const& [k, n] : ends)
        if (n != 2) return false;
    // An empty set has no open end, but it must not pass as a closed outline.
    return !ends.empty();
}

// The rectangle, 4 by 2, as the single curve of a working object. The member order matters: o is
// constructed on mem, so mem must come first. The curve is added and loaded before Alloc reads it.
struct GObjBoolScene {
    CurveMemElements mem;
    GObj o{mem};
    int rect = -1;
    GObjBoolScene() {
        rect = mem.AddCurve({{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 0}}, true);
        mem.Load();
        o.Alloc(e_AllocCurs);
    }
};

// The circle about (4, 1) hangs half over the right side of the rectangle and crosses x = 4 at
// about y = 0.201 and y = 1.799. The union loses the side between those points and the half circle
// left of it.
TEST(GObjBoolCurs, AddKeepsTheOuterOutline) {
    GObjBoolScene sc;
    Curs tool;
    GObjBoolCircle(tool, 4, 1, 0.8);
    Curs loops(sc.o.m_curs);
    Curs result;
    DynamicArray<int> cutIdx;
    VectorArray<Vec3<double>, double> cutPts;
    sc.o.RT_CURS_bool(result, &cutIdx, loops, tool, e_RTBoolAdd, 1e-9, c_boolPlane, &cutPts);
    // The rectangle is crossed twice but is listed once, by its curve index 0.
    ASSERT_EQ(cutIdx.Length(), 1);
    EXPECT_EQ(cutIdx[0], 0);
    auto const pieces = GObjBoolSegments(result);
    ASSERT_FALSE(pieces.empty());
    // Counting the pieces on the rectangle shows that both outlines contribute: more than none,
    // yet fewer than all, so some come from the circle.
    int onRect = 0;
    for (auto const& p : pieces) {
        EXPECT_FALSE(GObjBoolInRect(p.mid));
        EXPECT_FALSE(GObjBoolInCircle(p.mid));
        onRect += GObjBoolOnRect(p.mid) ? 1 : 0;
    }
    EXPECT_GT(onRect, 0);
    EXPECT_LT(onRect, static_cast<int>(pieces.size()));
    EXPECT_TRUE(GObjBoolClosesUp(pieces));
}

// The same crossing as for the union, but the half circle inside the rectangle now closes the gap
// in the right side. Both optional outputs, the cut indexes and the cut points, are left out by
// passing null.
TEST(GObjBoolCurs, SubtractKeepsOutsideRectAndInsideCircle) {
    GObjBoolScene sc;
    Curs tool;
    GObjBoolCircle(tool, 4, 1, 0.8);
    Curs loops(sc.o.m_curs);
    Curs result;
    sc.o.RT_CURS_bool(result, nullptr, loops, tool, e_RTBoolSub, 1e-9, c_boolPlane, nullptr);
    auto const pieces = GObjBoolSegments(result);
    ASSERT_FALSE(pieces.empty());
    for (auto const& p : pieces) {
        // A piece off the rectangle's outline must come from the circle, so this test decides
        // which of the two rules applies.
        if (GObjBoolOnRect(p.mid))
            EXPECT_FALSE(GObjBoolInCircle(p.mid)) << "rectangle pieces outside the circle";
        else
            EXPECT_TRUE(GObjBoolInRect(p.mid)) << "circle pieces inside the rectangle";
    }
    EXPECT_TRUE(GObjBoolClosesUp(pieces));
}

TEST(GObjBoolCurs, IntersectKeepsEverythingSplitKeepsTheExisting) {
    for (e_RTBOOL mode : {e_RTBoolInt, e_RTBoolCut}) {
        GObjBoolScene sc;
        Curs tool;
        GObjBoolCircle(tool, 4, 1, 0.8);
        Curs loops(sc.o.m_curs);
        Curs result;
        VectorArray<Vec3<double>, double> cutPts;
        sc.o.RT_CURS_bool(result, nullptr, loops, tool, mode, 1e-9, c_boolPlane, &cutPts);
        EXPECT_EQ(cutPts.Length(), 2) << "the circle crosses the rectangle's right side twice";
        auto const pieces = GObjBoolSegments(result);
        int onRect = 0;
        for (auto const& p : pieces) onRect += GObjBoolOnRect(p.mid) ? 1 : 0;
        // The rectangle starts with 4 segments, and each of the two crossings splits one more off.
        EXPECT_EQ(onRect, 4 + 2) << "the right side split in three";
        // The circle likewise goes from 64 to 66 segments. Intersect mode drops nothing at this
        // level and returns 6 + 66 = 72 pieces, while the split mode returns the 6 of the
        // rectangle.
        if (mode == e_RTBoolInt)
            EXPECT_EQ(static_cast<int>(pieces.size()), onRect + 64 + 2) << "the circle split too";
        else
            EXPECT_EQ(static_cast<int>(pieces.size()), onRect) << "the circle is not kept";
    }
}

// The small square lies wholly within the new square from 0 to 5 and does not touch its outline,
// so its removal follows from containment and not from a cut. The triangle at x = 10 and beyond is
// out of reach and has to survive both modes.
TEST(GObjBoolCurs, AddCursReplacesCutCurvesAndSwallowedOnes) {
    for (e_RTBOOL mode : {e_RTBoolAdd, e_RTBoolSub}) {
        CurveMemElements mem;
        int const small = mem.AddCurve({{1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}}, true);
        int const far = mem.AddCurve({{10, 0, 0}, {11, 0, 0}, {11, 1, 0}}, true);
        mem.Load();
        GObj o(mem);
        o.Alloc(e_AllocCurs);
        Curs loops(o.m_curs);
        Curs big;
        VectorArray<Vec3<double>, double> p;
        for (auto const& q : std::vector<Vec3<double>>{{0, 0, 0}, {5, 0, 0}, {5, 5, 0}, {0, 5, 0}})
            p.Add(q, 4);
        big.AddPolyLine(p, true, -1, 1);
        Wrap node;
        // mem is the source the object was read from and also the sink it writes to. The writes
        // have to fall between BuildBegin and BuildEnd.
        mem.BuildBegin(node);
        o.AddCurs(loops, big, mode, c_boolPlane, 0.0, 1e-9, nullptr);
        mem.BuildEnd();
        EXPECT_FALSE(mem.pols[small].alive) << "the swallowed curve is removed";
        EXPECT_TRUE(mem.pols[far].alive);
        // Added, the new square is written; subtracted from nothing, it leaves nothing.
        EXPECT_EQ(mem.writtenCurs, mode == e_RTBoolAdd ? 1 : 0);
    }
    // Mode 0 writes the new curves unchanged and removes nothing.
    CurveMemElements mem;
    // This triangle lies well inside the circle of radius 10, so the add mode would swallow it.
    // That it stays alive shows that the off mode skips the combination.
    int const c = mem.AddCurve({{1, 1, 0}, {2, 1, 0}, {2, 2, 0}}, true);
    mem.Load();
    GObj o(mem);
    o.Alloc(e_AllocCurs);
    Curs loops(o.m_curs);
    Curs big;
    GObjBoolCircle(big, 0, 0, 10);
    Wrap node;
    mem.BuildBegin(node);
    o.AddCurs(loops, big, e_RTBoolOff, c_boolPlane, 0.0, 1e-9, nullptr);
    mem.BuildEnd();
    EXPECT_TRUE(mem.pols[c].alive);
    EXPECT_EQ(mem.writtenCurs, 1);
}

// The picked square crosses the right side of the rectangle at y = 0.5 and y = 1.5. The picked
// curve serves as the tool against the other curve of the same object, and the result replaces
// both.
TEST(GObjBoolCurs, PickedCurveCombinesWithItsPlane) {
    CurveMemElements mem;
    int const rect = mem.AddCurve({{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 0}}, true);
    int const sq = mem.AddCurve({{3, 0.5, 0}, {5, 0.5, 0}, {5, 1.5, 0}, {3, 1.5, 0}}, true);
    mem.Load();
    GObj o(mem);
    o.Alloc(e_AllocCurs);
    // The pick below names its curve by index. With both curves read, index 1 is the square, which
    // was added second.
    ASSERT_EQ(o.m_curs.CurCount(), 2);
    Wrap node;
    mem.BuildBegin(node);
    EXPECT_TRUE(o.BoolCurs(CurPick<double>(1, 0, -1, 0.0), e_RTBoolAdd, 1e-9, c_boolPlane,
                           static_cast<e_PAxis>(6)));
    mem.BuildEnd();
    EXPECT_FALSE(mem.pols[sq].alive) << "the picked curve is replaced";
    EXPECT_FALSE(mem.pols[rect].alive) << "the cut curve is replaced";
    EXPECT_GT(mem.writtenCurs, 0);
    // A pick without a curve runs with an empty tool and removes nothing.
    CurveMemElements mem2;
    int const only = mem2.AddCurve({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, true);
    mem2.Load();
    GObj o2(mem2);
    o2.Alloc(e_AllocCurs);
    mem2.BuildBegin(node);
    // The call still reports success with an index of -1, so its return value does not tell
    // whether a curve was picked.
    EXPECT_TRUE(o2.BoolCurs(CurPick<double>(-1, -1, -1, 0.0), e_RTBoolAdd, 1e-9, c_boolPlane,
                            static_cast<e_PAxis>(2)));
    mem2.BuildEnd();
    EXPECT_TRUE(mem2.pols[only].alive);
}

// The axis is that of the largest component of the normal, whatever its sign: (0, -1, 0) gives 1.
// On a tie the later axis wins, so (1, 1, 0) gives 1 and (1, 0, 1) gives 2.
TEST(GObjBoolCurs, ProjectionAxisOfAPlane) {
    struct Case {
        Vec3<double> k;
        int axis;
    };
    Case const cases[] = {{{1, 0, 0}, 0}, {{0, -1, 0}, 1}, {{0, 0, 1}, 2},      {{1, 1, 0}, 1},
                          {{0, 1, 1}, 2}, {{1, 0, 1}, 2},  {{0.9, 0.1, 0.1}, 0}};
    for (Case const& c : cases) {
        CSys<double> cs = c_boolPlane;
        // The cases change the normal alone and leave i and j as they are, so the expected axis
        // rests on k.
        cs.k = c.k;
        EXPECT_EQ(GObj::CalcPlaneAxis(cs), c.axis);
    }
}

// Two unit cubes of host faces, the second moved by (0.5, 0.5, 0.5).
void GObjBoolCubes(MemElements& mem) {
    for (double o : {0.0, 0.5}) {
        // The bits of c choose the corner: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 of the
        // first cube is (1, 0, 1). Each cube gets its own eight vertices, so the two are read as
        // separate volumes.
        int v[8];
        for (int c = 0; c < 8; ++c)
            v[c] = mem.AddVertex(Vec3<double>(o + (c & 1), o + ((c >> 1) & 1), o + ((c >> 2) & 1)));
        // The corners run so that the normals point outwards. The first face, 0 2 3 1, lies at the
        // bottom and its normal is (0, 0, -1).
        int const faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                 {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        for (auto const& f : faces)
            mem.AddPolygon(MemElements::e_Face, {v[f[0]], v[f[1]], v[f[2]], v[f[3]]});
    }
    mem.Load();
}

// The live polygons of the sink, read back as one set.
void GObjBoolReadBack(MemElements const& mem, Polys& out) {
    for (auto const& p : mem.pols) {
        if (!p.alive || p.kind != MemElements::e_Face) continue;
        DynamicArray<int> idx;
        // The vertex numbers of the sink mean nothing in out, so each corner is added by position
        // and the polygon uses the index returned.
        for (int v : p.verts) idx.Add(out.m_pnts.AddPoint(mem.verts[v].pos, 8), 8);
        out.AddPol(idx, 8);
    }
}

// The second cube, object 1, is the tool in both cases, and with keep at 0 it does not remain as a
// volume of its own.
TEST(GObjBoolVolumes, UnionAndDifferenceOfTwoCubes) {
    struct Case {
        e_RTBOOL mode;
        int keep;
        double volume;
    };
    // Overlap 0.125: union 1.875, the first cube less the second 0.875.
    Case const cases[] = {{e_RTBoolAdd, 0, 1.875}, {e_RTBoolSub, 0, 0.875}};
    for (Case const& c : cases) {
        CurveMemElements mem;
        GObjBoolCubes(mem);
        GObj o(mem);
        o.Alloc(e_AllocVolumes);
        // BoolVolumes takes an object index, so both cubes must have been recognised as objects
        // before index 1 is used.
        ASSERT_EQ(o.m_volumes.objects.Length(), 2);
        Wrap node;
        mem.BuildBegin(node);
        o.BoolVolumes(1, c.mode, c.keep, 1e-6);
        mem.BuildEnd();
        EXPECT_TRUE(mem.IsConsistent());
        Polys back(mem);
        GObjBoolReadBack(mem, back);
        SolidCheck check(back);
        EXPECT_TRUE(check.IsClosedOriented());
        // The magnitude is compared, so the check does not depend on which way the faces read back
        // are turned.
        EXPECT_NEAR(std::fabs(check.SignedVolume()), c.volume, 1e-9);

        // The same as the polygon boolean underneath on a fresh read.
        CurveMemElements ref;
        GObjBoolCubes(ref);
        GObj r(ref);
        r.Alloc(e_AllocVolumes);
        Polys tool(ref);
        // The tool is copied out before its object is emptied. Without the reset, the second cube
        // would be among the volumes being cut as well as being the cutter. Its bounding box is
        // refreshed because the object no longer holds anything.
        tool.Copy(*r.m_volumes.objects[1], false);
        r.m_volumes.objects[1]->Reset();
        r.m_volumes.RefreshBB(1);
        Polys direct(ref);
        DynamicArray<int> touched;
        BooleanRT_UV(r.m_volumes, direct, &touched, tool, nullptr, c.mode, 1e-6);
        int live = 0;
        // Removed polygons leave null slots in the list, so its length alone would count too many.
        for (int i = 0; i < direct.m_pols.Length(); ++i) live += direct.m_pols[i] != nullptr;
        int written = 0;
        // The written flag leaves out the cube faces that the boolean did not touch, which stay
        // alive in the sink from the first read. Those are not among the polygons counted in
        // direct.
        for (auto const& p : mem.pols) written += (p.alive && p.written) ? 1 : 0;
        EXPECT_EQ(written, live);
    }
}

// The valid objects are 0 and 1, so -1 and 7 miss on either side. Both calls must leave the 2 * 6
// = 12 faces as they were, and the object must still be usable for the real boolean afterwards.
TEST(GObjBoolVolumes, KeepTheCuttingObjectAndIgnoreBadIndexes) {
    CurveMemElements mem;
    GObjBoolCubes(mem);
    GObj o(mem);
    o.Alloc(e_AllocVolumes);
    Wrap node;
    mem.BuildBegin(node);
    o.BoolVolumes(-1, e_RTBoolSub, 1, 1e-6);
    o.BoolVolumes(7, e_RTBoolSub, 1, 1e-6);
    mem.BuildEnd();
    EXPECT_EQ(mem.LivePolygonCount(), 12);
    mem.BuildBegin(node);
    // The third argument, now 1, keeps the cutting cube beside the difference. Together they fill
    // the same space as the union, hence the same total of 1.875.
    o.BoolVolumes(1, e_RTBoolSub, 1, 1e-6);
    mem.BuildEnd();
    Polys back(mem);
    GObjBoolReadBack(mem, back);
    SolidCheck check(back);
    // The difference (0.875) and the kept cube (1) share faces: both volumes are there.
    EXPECT_NEAR(std::fabs(check.SignedVolume()), 1.875, 1e-9);
}

} // namespace
