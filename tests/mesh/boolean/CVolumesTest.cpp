// Volume sets: objects from the host mesh by shared points, closed-volume flags, inside tests
// by parity and element lookup.
#include "mesh/boolean/CVolumes.h"
#include "mesh/boolean/RTBool.h"

#include "MemElements.h"
#include "base/BBox.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using V3 = Vec3<double>;

// The six faces of the box [o, o + s] over the eight corner indices c (corner k has bit 0 for
// x, bit 1 for y, bit 2 for z), each face anticlockwise seen from outside.
std::vector<std::vector<int>> BoxFaces(std::array<int, 8> const& c) {
    return {{c[0], c[2], c[3], c[1]}, {c[4], c[5], c[7], c[6]}, {c[0], c[1], c[5], c[4]},
            {c[2], c[6], c[7], c[3]}, {c[0], c[4], c[6], c[2]}, {c[1], c[3], c[7], c[5]}};
}

// Adds the corners of the box at o with size s, reusing the given host vertex for corner 0
// when shared0 >= 0; returns the corner indices.
std::array<int, 8> BoxCorners(MemElements& m, V3 o, double s, int shared0 = -1) {
    std::array<int, 8> c{};
    for (int k = 0; k < 8; ++k) {
        V3 const p = o + V3((k & 1) ? s : 0, (k & 2) ? s : 0, (k & 4) ? s : 0);
        c[k] = (k == 0 && shared0 >= 0) ? shared0 : m.AddVertex(p);
    }
    return c;
}

void AddBox(MemElements& m, std::array<int, 8> const& c, int skipFace = -1, bool sel = false) {
    auto const faces = BoxFaces(c);
    for (int f = 0; f < 6; ++f) {
        if (f == skipFace) continue;
        int const p = m.AddPolygon(MemElements::e_Face, faces[f], 5);
        m.pols[p].selected = sel;
    }
}

TEST(CVolumes, ObjectsAreGroupsOfSharedPoints) {
    {
        // Two boxes touching at one shared host vertex: one object.
        MemElements m;
        auto const a = BoxCorners(m, V3(0, 0, 0), 1);
        AddBox(m, a);
        AddBox(m, BoxCorners(m, V3(1, 1, 1), 1, a[7]));
        m.Load();
        CVolumes v(m, true, false);
        ASSERT_EQ(v.objects.Length(), 1);
        EXPECT_EQ(v.objects[0]->m_pols.Length(), 12);
        EXPECT_EQ(v.objects[0]->m_pnts.Length(), 15);
    }
    {
        // The same boxes with coinciding but separate corners: two objects.
        MemElements m;
        AddBox(m, BoxCorners(m, V3(0, 0, 0), 1));
        AddBox(m, BoxCorners(m, V3(1, 1, 1), 1));
        m.Load();
        CVolumes v(m, true, false);
        ASSERT_EQ(v.objects.Length(), 2);
        EXPECT_EQ(v.trees.Length(), 2);
        // Element ids are the host element indices, in flood order within an object.
        int obj = -2;
        int pol = -2;
        ASSERT_TRUE(v.LocateElemPol(obj, pol, 8));
        EXPECT_EQ(obj, 1);
        EXPECT_EQ(v.objects[obj]->m_pols[pol]->m_elemI, 8);
        EXPECT_EQ(v.objects[obj]->m_pols[pol]->m_sketchColor, 5);
        EXPECT_FALSE(v.LocateElemPol(obj, pol, 99));
        EXPECT_EQ(obj, -1);
        EXPECT_EQ(pol, -1);
    }
}

TEST(CVolumes, LinesCurvesAndUnselectedFacesStayOut) {
    MemElements m;
    auto const c = BoxCorners(m, V3(0, 0, 0), 1);
    AddBox(m, c, -1, true);
    m.AddPolygon(MemElements::e_Face, {c[0], c[7]});             // a line
    m.AddPolygon(MemElements::e_NurbsCurve, {c[1], c[2], c[3]}); // not a face
    m.Load();
    CVolumes all(m, false, false);
    EXPECT_EQ(all.objects.Length(), 0);
    all.AllocVolumesUV(m, false, false, false, false);
    ASSERT_EQ(all.objects.Length(), 1);
    EXPECT_EQ(all.objects[0]->m_pols.Length(), 6);
    // Only faces 0 and 1 selected (opposite sides, no shared point): two objects.
    for (int p = 0; p < 6; ++p) m.pols[p].selected = p < 2;
    CVolumes sel(m, false, false);
    sel.AllocVolumesUV(m, false, false, false, true);
    EXPECT_EQ(sel.objects.Length(), 2);
}

TEST(CVolumes, ClosedVolumesAndInsideTests) {
    MemElements m;
    AddBox(m, BoxCorners(m, V3(0, 0, 0), 1));
    AddBox(m, BoxCorners(m, V3(3, 0, 0), 1), 2); // open: one face missing
    m.Load();
    CVolumes v(m, true, false);
    ASSERT_EQ(v.objects.Length(), 2);
    v.CalculateVolumes_bool();
    EXPECT_TRUE(v.IsObjVolume(0));
    EXPECT_FALSE(v.IsObjVolume(1));
    double const tol = 1e-9;
    struct Case {
        char const* what;
        V3 p;
        bool inside;
    } const cases[] = {
        {"centre (its ray leaves through a corner)", V3(0.5, 0.5, 0.5), true},
        {"ray through an edge of two faces", V3(0.5, 0.5, 0.2), true},
        {"off centre", V3(0.2, 0.7, 0.4), true},
        {"outside beside", V3(-1, 0.5, 0.5), false},
        {"outside above", V3(0.5, 0.5, 1.5), false},
        {"outside below", V3(0.3, 0.6, -0.5), false},
    };
    for (Case const& c : cases) EXPECT_EQ(v.CalcPointInside(0, c.p, tol), c.inside) << c.what;
    EXPECT_FALSE(v.CalcPointInside(7, V3(0.5, 0.5, 0.5), tol));
}

TEST(CVolumes, AddingObjectsRecomputesFlagsAndBoxes) {
    MemElements host;
    CVolumes v(host, false, false);
    BBox<double> box;
    v.CalcBox(box);
    EXPECT_GT(box.min.x, box.max.x) << "an empty set gives the inverted box";

    MemElements hostA;
    Polys cube{hostA};
    for (int k = 0; k < 8; ++k)
        cube.m_pnts.AddPoint(V3((k & 1) ? 1 : 0, (k & 2) ? 1 : 0, (k & 4) ? 1 : 0), 8);
    for (auto const& f : BoxFaces({0, 1, 2, 3, 4, 5, 6, 7})) {
        DynamicArray<int> a;
        for (int i : f) a.Add(i, 4);
        ASSERT_TRUE(cube.AddPol(a, 8));
    }
    for (int p = 0; p < 6; ++p) cube.m_pols[p]->m_elemI = 40 + p;
    // Kept as host polygons (not as new), so their element ids stay.
    v.AddObject(cube, false, 4, nullptr);
    v.CalculateVolumes_bool();
    EXPECT_TRUE(v.IsObjVolume(0));
    MemElements hostB;
    Polys empty{hostB};
    v.AddObject(empty, true, 4, nullptr);
    v.AddObject(cube, false, 4, nullptr);
    v.CalculateVolumes_bool();
    ASSERT_EQ(v.isVolume.Length(), 3);
    EXPECT_TRUE(v.IsObjVolume(1)) << "an object without polygons counts as closed";
    // The id is in objects 0 and 2: the first wins.
    int obj = -1;
    int pol = -1;
    ASSERT_TRUE(v.LocateElemPol(obj, pol, 43));
    EXPECT_EQ(obj, 0);
    EXPECT_EQ(pol, 3);
    v.CalcBox(box);
    EXPECT_EQ(box.min, V3(0, 0, 0));
    EXPECT_EQ(box.max, V3(1, 1, 1));

    CVolumes copy(host, false, false);
    copy.Copy(v, true);
    EXPECT_EQ(copy.objects.Length(), 3);
    EXPECT_TRUE(copy.CalcPointInside(2, V3(0.5, 0.5, 0.5), 1e-9));
    copy.FreeVolumes();
    EXPECT_EQ(copy.objects.Length(), 0);
    EXPECT_EQ(copy.trees.Length(), 0);
}

TEST(CVolumes, ClosednessIsTestedOnDemandAndKept) {
    MemElements m;
    AddBox(m, BoxCorners(m, V3(0, 0, 0), 1));
    AddBox(m, BoxCorners(m, V3(3, 0, 0), 1), 2); // open: one face missing
    AddBox(m, BoxCorners(m, V3(6, 0, 0), 1));
    m.Load();
    CVolumes v(m, true, false);
    ASSERT_EQ(v.objects.Length(), 3);
    EXPECT_TRUE(v.ObjVolume(2));
    ASSERT_EQ(v.isVolume.Length(), 3);
    EXPECT_FALSE(v.IsObjVolume(0)) << "not asked yet";
    EXPECT_TRUE(v.ObjVolume(0));
    EXPECT_FALSE(v.ObjVolume(1));
    EXPECT_FALSE(v.ObjVolume(-1));
    EXPECT_FALSE(v.ObjVolume(3));

    // An answer stands until the object count changes, as with CalculateVolumes_bool.
    v.objects[0]->m_pols.Replace(nullptr, 0);
    EXPECT_TRUE(v.ObjVolume(0));
    v.CalculateVolumes_bool();
    EXPECT_TRUE(v.IsObjVolume(0));
    MemElements other;
    Polys none{other};
    v.AddObject(none, true, 4, nullptr);
    EXPECT_FALSE(v.ObjVolume(0)) << "asked again after the count changed";
    v.CalculateVolumes_bool();
    EXPECT_TRUE(v.IsObjVolume(2));
    EXPECT_TRUE(v.IsObjVolume(3)) << "an object without polygons counts as closed";
}

TEST(CVolumes, BooleanTestsOnlyTheObjectsItsToolReaches) {
    MemElements m;
    AddBox(m, BoxCorners(m, V3(0, 0, 0), 1));
    AddBox(m, BoxCorners(m, V3(10, 0, 0), 1));
    m.Load();
    CVolumes v(m, true, false);
    ASSERT_EQ(v.objects.Length(), 2);
    MemElements toolHost;
    Polys tool{toolHost};
    for (int k = 0; k < 8; ++k)
        tool.m_pnts.AddPoint(V3((k & 1) ? 1.5 : 0.5, (k & 2) ? 1.5 : 0.5, (k & 4) ? 1.5 : 0.5), 8);
    for (auto const& f : BoxFaces({0, 1, 2, 3, 4, 5, 6, 7})) {
        DynamicArray<int> a;
        for (int i : f) a.Add(i, 4);
        ASSERT_TRUE(tool.AddPol(a, 8));
    }
    MemElements resultHost;
    Polys result{resultHost};
    DynamicArray<int> touched;
    BooleanRT_UV(v, result, &touched, tool, nullptr, e_RTBoolSub, 1e-9);
    EXPECT_GT(result.m_pols.Length(), 0);
    ASSERT_EQ(v.isVolume.Length(), 2);
    EXPECT_TRUE(v.IsObjVolume(0));
    EXPECT_FALSE(v.IsObjVolume(1)) << "the far cube was not tested";
    EXPECT_TRUE(v.ObjVolume(1));
}

} // namespace
