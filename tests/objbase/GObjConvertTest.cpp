// Conversions between the models of a working object: curve groups to polygons with holes and
// to flat surfaces, poly-lines to polygons with their segment ids, outlines to curves.

#include "CurveMemElements.h"

#include "geom/segment/BaseSegment.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Surf.h"
#include "objbase/GObj.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

std::vector<Vec3<double>> GObjConvertSquare(double x0, double y0, double size) {
    return {{x0, y0, 0}, {x0 + size, y0, 0}, {x0 + size, y0 + size, 0}, {x0, y0 + size, 0}};
}

int GObjConvertLive(Polys const& ps) {
    int n = 0;
    for (int i = 0; i < ps.m_pols.Length(); ++i) n += ps.m_pols[i] != nullptr ? 1 : 0;
    return n;
}

int GObjConvertLoops(Pol const& p) {
    Container<DynamicArray<int>> loops;
    p.SeparateIh(loops, false, false);
    return loops.Length();
}

TEST(GObjConvert, SingleClosedGroupGivesOnePolygonWithoutHole) {
    CurveMemElements mem;
    mem.AddCurve(GObjConvertSquare(0, 0, 2), true);
    mem.Load();
    GObj o(mem);
    o.Alloc(e_AllocCurs | e_AllocGroups);
    ASSERT_EQ(o.m_groups.groups.Length(), 1);
    Polys out(mem);
    GObj::CONVERT_Groups_Polys(out, o.m_groups, 0.01, true, Vec3<double>(0, 0, 1), 1e-10, nullptr);
    ASSERT_EQ(GObjConvertLive(out), 1);
    EXPECT_EQ(GObjConvertLoops(*out.m_pols[0]), 1);
    EXPECT_NEAR(out.CalculatePolygonArea(0), 4.0, 1e-12);
}

TEST(GObjConvert, NestedGroupsAlternateWithTheOddRule) {
    for (bool odd : {true, false}) {
        CurveMemElements mem;
        mem.AddCurve(GObjConvertSquare(0, 0, 4), true);
        mem.AddCurve(GObjConvertSquare(1, 1, 2), true);
        mem.Load();
        GObj o(mem);
        o.Alloc(e_AllocCurs | e_AllocGroups);
        ASSERT_EQ(o.m_groups.groups.Length(), 2);
        Polys out(mem);
        GObj::CONVERT_Groups_Polys(out, o.m_groups, 0.01, odd, Vec3<double>(0, 0, 1), 1e-10,
                                   nullptr);
        double area = 0.0;
        int holes = 0;
        for (int i = 0; i < out.m_pols.Length(); ++i) {
            ASSERT_NE(out.m_pols[i], nullptr);
            holes += GObjConvertLoops(*out.m_pols[i]) - 1;
            area += out.CalculatePolygonArea(i);
        }
        EXPECT_EQ(holes, 1);
        if (odd) {
            EXPECT_EQ(out.m_pols.Length(), 1);
            EXPECT_NEAR(area, 12.0, 1e-9);
        } else {
            EXPECT_EQ(out.m_pols.Length(), 2);
            EXPECT_NEAR(area, 16.0, 1e-9);
        }
    }
}

TEST(GObjConvert, PolyLineSegmentIdsMeetAtThePoints) {
    CurveMemElements mem;
    mem.AddCurve({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, false);
    mem.Load();
    GObj o(mem);
    o.Alloc(e_AllocCurs);
    ASSERT_EQ(o.m_curs.CurCount(), 1);
    Cur& cur = *o.m_curs.m_curs[0];
    ASSERT_EQ(cur.SegCount(), 2);
    cur.SegM()[0]->m_id = 1;
    cur.SegM()[1]->m_id = 2;
    Polys out(mem);
    DynamicArray<int> ids;
    GObj::CONVERT_PolyLines_Polys(out, o.m_curs, 1e-10, &ids);
    ASSERT_EQ(ids.Length(), 3);
    EXPECT_EQ(ids[0], 1);
    EXPECT_EQ(ids[1], 3);
    EXPECT_EQ(ids[2], 2);
    ASSERT_EQ(out.m_pols.Length(), 1);
    EXPECT_EQ(out.m_pols[0]->Length(), 3);
}

TEST(GObjConvert, CollapsedPolyLineIsDeleted) {
    CurveMemElements mem;
    mem.AddCurve({{0, 0, 0}, {1, 0, 0}}, false);
    mem.Load();
    GObj o(mem);
    o.Alloc(e_AllocCurs);
    Polys out(mem);
    GObj::CONVERT_PolyLines_Polys(out, o.m_curs, 1e-10, nullptr);
    EXPECT_EQ(GObjConvertLive(out), 0);
}

TEST(GObjConvert, PolygonOutlineBecomesOneClosedCurve) {
    CurveMemElements mem;
    Polys ps(mem);
    DynamicArray<int> idx;
    for (auto const& p : GObjConvertSquare(0, 0, 1)) idx.Add(ps.m_pnts.AddPoint(p, 4), 4);
    ps.AddPol(idx, 4);
    Curs out;
    GObj::CONVERT_Polys_Curs(out, ps);
    ASSERT_EQ(out.CurCount(), 1);
    EXPECT_TRUE(out.m_curs[0]->m_closed);
    EXPECT_EQ(out.m_curs[0]->SegCount(), 4);
}

TEST(GObjConvert, ClosedCurvesBecomeFlatSurfaces) {
    CurveMemElements mem;
    mem.AddCurve(GObjConvertSquare(0, 0, 1), true);
    mem.AddCurve({{5, 0, 0}, {6, 0, 0}}, false);
    mem.Load();
    GObj o(mem);
    o.Alloc(e_AllocCurs | e_AllocGroups);
    Polys out(mem);
    GObj::CONVERT_Curs_Nurbs(out, o.m_curs, 0.0);
    ASSERT_EQ(out.m_surfs.Length(), 1) << "the open curve gives no surface";
    EXPECT_TRUE(out.m_surfs[0]->IsFSurf());

    Polys faces(mem);
    GObj::CONVERT_Groups_Nurbs(faces, o.m_groups, true, Vec3<double>(0, 0, 1), 1e-10);
    ASSERT_EQ(faces.m_surfs.Length(), 1) << "the open group is ignored";
    EXPECT_TRUE(faces.m_surfs[0]->IsFSurf());
    BBox<double> const& box = faces.m_surfs[0]->Box();
    EXPECT_NEAR(box.max[0] - box.min[0], 1.0, 1e-12);
}

} // namespace
