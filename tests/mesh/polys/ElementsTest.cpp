// The mesh exchange interface: the base behaviour of Elements (materials, input copies,
// acquiring polygons, copies through references, the input box) and the write protocol as the
// in-memory source implements it.

#include "../../support/MemElements.h"

#include "base/CSys.h"
#include "cell/EnumICell.h"
#include "mesh/polys/Elements.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/Refs.h"
#include "mesh/polys/UVMap.h"
#include "scene/Wrap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// An implementation that supplies only the slots without base behaviour, so that the base
// behaviour of the others can be observed.
class BareElements : public Elements {
public:
    void BuildBegin(Wrap&) override {}
    void BuildEnd() override {}
    void WriteCurs(Container<Cur>&, Points<double>&, DynamicArray<int>*) override {}
    void WritePolys(Container<Pol>&, UVMaps<UVMap<Polys, Pol, double>, Polys, Pol> const&,
                    DynamicArray<int> const*) override {}
    void WriteMat(Wrap&) override {}
    void WriteUv(Container<Pol> const&, UVMaps<UVMap<Polys, Pol, double>, Polys, Pol> const&,
                 DynamicArray<int> const*) override {}
    void ReadUv(Polys&) override {}
    void Remove(int) override {}
    void Remove(DynamicArray<int>&) override {}
    void RemoveAll() override {}
    BBox<double> const* OutBox() const override { return nullptr; }
    int SketchColor(int elem) const override { return elem == 1 ? 7 : -1; }
    int MatI(int elem) const override { return elem == 1 ? 2 : -1; }
    void WriteShpInst(ShpInst&) override {}
    ShpInst* acquireShpInst(int) override { return nullptr; }
    void drawSketchColor(st_GCorePolygon*, int) override {}
    bool IsPntSel(int) const override { return false; }
    bool IsElemSel(int) const override { return false; }
    bool IsElemSel() const override { return false; }
    bool IsLWCurve(int) const override { return false; }
    bool IsNurbsCurve(int) const override { return false; }
    bool IsNurbsCurve2(int) const override { return false; }
    bool IsFace(int) const override { return true; }
    bool IsPatch(int) const override { return false; }
    bool IsNurbsSurface(int) const override { return false; }
    bool IsShpInst(int) const override { return false; }
    bool IsOutBoxValid() const override { return false; }

    void AddPnt(Vec3<double> const& p) { m_inPnts.Add(p, 8); }
    void AddElem(std::initializer_list<int> pts) {
        DynamicArray<int>& l = m_elemPnts.AddEmptyM(8);
        for (int p : pts) l.Add(p, 4);
    }
};

DynamicArray<int> FreshRemap(int n) {
    DynamicArray<int> r(n);
    for (int i = 0; i < n; ++i) r[i] = -1;
    return r;
}

// A quad (0..3) and a triangle (1, 4, 2) sharing the edge 1-2 in a host mesh.
void BuildTwoFaces(MemElements& e) {
    e.AddVertex({0, 0, 0});
    e.AddVertex({1, 0, 0});
    e.AddVertex({1, 1, 0});
    e.AddVertex({0, 1, 0});
    e.AddVertex({2, 0.5, 0});
    e.AddPolygon(MemElements::e_Face, {0, 1, 2, 3}, 3, 0, "Wood");
    e.AddPolygon(MemElements::e_Face, {1, 4, 2}, -1, -1, "Stone");
    e.Load();
}

bool Near(Vec3<double> const& a, Vec3<double> const& b, double tol = 1e-12) {
    return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol && std::fabs(a.z - b.z) < tol;
}

} // namespace

// ---- Materials
// ------------------------------------------------------------------------------------

TEST(ElementsMaterials, AddMatRGBKeepsColourAndAddMatNameUniqOverwrites) {
    BareElements e;
    DynamicString<char> wood("Wood");
    EXPECT_EQ(e.AddMatRGB(wood, {1, 0, 0}, 4), 0);
    EXPECT_EQ(e.AddMatRGB(DynamicString<char>("Stone"), {0, 1, 0}, 4), 1);
    EXPECT_EQ(e.AddMatRGB(wood, {0, 0, 1}, 4), 0);
    EXPECT_EQ(e.m_materials[0]->m_color, Vec3<double>(1, 0, 0));
    EXPECT_EQ(e.AddMatNameUniq("Wood", {0, 0, 1}, 4), 0);
    EXPECT_EQ(e.m_materials[0]->m_color, Vec3<double>(0, 0, 1));
    EXPECT_EQ(e.m_materials.Length(), 2);
    // AddMatRGBunique of the base is AddMatRGB.
    EXPECT_EQ(e.AddMatRGBunique(DynamicString<char>("Stone"), {9, 9, 9}, 4), 1);
    EXPECT_EQ(e.m_materials[1]->m_color, Vec3<double>(0, 1, 0));
}

TEST(ElementsMaterials, NullAndEmptyNames) {
    BareElements e;
    EXPECT_EQ(e.AddMatNameUniq("Wood", {1, 1, 1}, 1), 0);
    // A null name matches only an unnamed material: none yet, so one is appended.
    EXPECT_EQ(e.AddMatNameUniq(nullptr, {0.5, 0.5, 0.5}, 1), 1);
    EXPECT_EQ(e.AddMatNameUniq(nullptr, {0.2, 0.2, 0.2}, 1), 1);
    EXPECT_EQ(e.m_materials[1]->m_color, Vec3<double>(0.2, 0.2, 0.2));
    EXPECT_EQ(e.m_materials[0]->m_color, Vec3<double>(1, 1, 1));
    // A non-null name never matches an unnamed material, not even the empty one.
    EXPECT_EQ(e.AddMatNameUniq("", {0.3, 0.3, 0.3}, 1), 2);
    // AddMatRGB counts an empty name on either side as the empty string.
    EXPECT_EQ(e.AddMatRGB(DynamicString<char>(), {7, 7, 7}, 1), 1);
    EXPECT_EQ(e.AddMatRGB(DynamicString<char>(""), {7, 7, 7}, 1), 1);
    EXPECT_EQ(e.m_materials[1]->m_color, Vec3<double>(0.2, 0.2, 0.2));
}

TEST(ElementsMaterials, AddMatUniqComparesNamesOnly) {
    BareElements e;
    CMaterial a("Glass", {0, 0, 1});
    CMaterial b("Glass", {1, 0, 0});
    CMaterial c("Steel", {1, 0, 0});
    EXPECT_EQ(e.AddMatUniq(a, 2), 0);
    EXPECT_EQ(e.AddMatUniq(b, 2), 0);
    EXPECT_EQ(e.AddMatUniq(c, 2), 1);
    EXPECT_EQ(e.m_materials.Length(), 2);
    EXPECT_EQ(e.m_materials[0]->m_color, Vec3<double>(0, 0, 1));
    EXPECT_TRUE(a.IsEqual(b));
    EXPECT_FALSE(a.IsEqual(c));
    // A material made by default has the colour (-1, -1, -1) and no name.
    CMaterial d;
    EXPECT_EQ(d.m_color, Vec3<double>(-1, -1, -1));
    EXPECT_TRUE(d.IsEqual(CMaterial("", {0, 0, 0})));
}

TEST(ElementsMaterials, UnifyMaterialsMapsAndAppendsInOrder) {
    BareElements mine, other;
    mine.AddMatNameUniq("A", {1, 0, 0}, 1);
    mine.AddMatNameUniq("B", {0, 1, 0}, 1);
    other.AddMatNameUniq("C", {0, 0, 1}, 1);
    other.AddMatNameUniq("A", {9, 9, 9}, 1);
    other.AddMatNameUniq("D", {0, 0, 0}, 1);
    DynamicArray<int> map;
    mine.UnifyMaterials(map, other);
    ASSERT_EQ(map.Length(), 3);
    EXPECT_EQ(map[0], 2);
    EXPECT_EQ(map[1], 0);
    EXPECT_EQ(map[2], 3);
    ASSERT_EQ(mine.m_materials.Length(), 4);
    EXPECT_STREQ(mine.m_materials[2]->Name().Str(), "C");
    EXPECT_STREQ(mine.m_materials[3]->Name().Str(), "D");
    EXPECT_EQ(mine.m_materials[0]->m_color, Vec3<double>(1, 0, 0));
    // Unifying with oneself maps every material onto itself.
    mine.UnifyMaterials(map, mine);
    ASSERT_EQ(map.Length(), 4);
    for (int j = 0; j < 4; ++j) EXPECT_EQ(map[j], j);
}

// ---- Input data
// -----------------------------------------------------------------------------------

TEST(ElementsInput, ResetCopyInAndReset) {
    BareElements a;
    a.AddPnt({1, 2, 3});
    a.AddPnt({4, 5, 6});
    a.AddElem({0, 1});
    a.m_pntElems.AddEmptyM(1).Add(0, 1);
    a.AddMatNameUniq("M", {1, 1, 1}, 1);

    BareElements b;
    b.AddPnt({9, 9, 9});
    b.AddMatNameUniq("Other", {0, 0, 0}, 1);
    b.CopyIn(a, false);
    EXPECT_EQ(b.InPntCount(), 2);
    EXPECT_EQ(b.m_inPnts[1], Vec3<double>(4, 5, 6));
    ASSERT_EQ(b.ElemCount(), 1);
    EXPECT_EQ(b.m_elemPnts[0]->Length(), 2);
    EXPECT_NE(b.m_elemPnts[0], a.m_elemPnts[0]);
    EXPECT_EQ(b.m_pntElems.Length(), 1);
    ASSERT_EQ(b.m_materials.Length(), 1);
    EXPECT_STREQ(b.m_materials[0]->Name().Str(), "Other");
    b.CopyIn(a, true);
    ASSERT_EQ(b.m_materials.Length(), 1);
    EXPECT_STREQ(b.m_materials[0]->Name().Str(), "M");
    // Copying from itself changes nothing.
    b.CopyIn(b, true);
    EXPECT_EQ(b.InPntCount(), 2);

    b.ResetIn();
    EXPECT_EQ(b.InPntCount(), 0);
    EXPECT_EQ(b.ElemCount(), 0);
    EXPECT_EQ(b.m_pntElems.Length(), 0);
    EXPECT_EQ(b.m_materials.Length(), 1);
    a.Reset(false);
    EXPECT_EQ(a.InPntCount(), 0);
    EXPECT_EQ(a.m_materials.Length(), 1);
    a.Reset(true);
    EXPECT_EQ(a.m_materials.Length(), 0);
}

TEST(ElementsInput, BaseSlotsWriteAndReadNothing) {
    BareElements e;
    e.AddPnt({0, 0, 0});
    e.AddPnt({1, 0, 0});
    e.AddElem({0, 1});
    Points<double> pnts;
    pnts.AddPoint(Vec3<double>(0, 0, 0), 1);
    DynamicArray<int> remap = FreshRemap(2);
    EXPECT_EQ(e.WritePnt(Vec3<double>(1, 1, 1)), nullptr);
    EXPECT_EQ(e.WritePnt(pnts, 0), nullptr);
    EXPECT_EQ(pnts.m_pnts[0].m_status, Pnt<double>::c_new);
    DynamicArray<st_GCoreVertex*> verts;
    EXPECT_EQ(e.WriteElem(0, verts), nullptr);
    EXPECT_EQ(e.AcquireSurf(pnts, 0, remap), nullptr);
    EXPECT_EQ(e.AcquireNCur2(pnts, 0, remap), nullptr);
    EXPECT_EQ(e.AcquireNCurlegacy(pnts, 0, remap), nullptr);
    EXPECT_EQ(pnts.Length(), 1);
    EXPECT_EQ(remap[0], -1);
    Vec3<double> p(5, 5, 5);
    e.MovePnt(0, p);
    e.SetElemSelection(0, 1);
    EXPECT_EQ(e.m_inPnts[0], Vec3<double>(0, 0, 0));
}

// ---- Acquiring polygons
// ---------------------------------------------------------------------------

TEST(ElementsAcquire, FacesSharingAnEdgeShareTheirPoints) {
    BareElements e;
    for (int i = 0; i < 6; ++i) e.AddPnt({double(i), double(i * i), 0});
    e.AddElem({0, 1, 2, 3});
    e.AddElem({2, 1, 4});
    e.AddElem({5});
    Points<double> pnts;
    pnts.AddPoint(Vec3<double>(100, 100, 100), 1); // an earlier point of the store
    DynamicArray<int> remap = FreshRemap(6);

    std::unique_ptr<Pol> a(e.AcquirePolygon(pnts, 0, remap));
    std::unique_ptr<Pol> b(e.AcquirePolygon(pnts, 1, remap));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(pnts.Length(), 1 + 5);
    ASSERT_EQ(a->m_polPnt.Length(), 4);
    ASSERT_EQ(b->m_polPnt.Length(), 3);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(a->m_polPnt[k], 1 + k);
    EXPECT_EQ(b->m_polPnt[0], a->m_polPnt[2]);
    EXPECT_EQ(b->m_polPnt[1], a->m_polPnt[1]);
    EXPECT_EQ(b->m_polPnt[2], 5);
    for (int i = 0; i < 5; ++i) {
        Pnt<double> const& rec = pnts.m_pnts[remap[i]];
        EXPECT_EQ(rec.m_status, Pnt<double>::c_elem);
        EXPECT_EQ(rec.m_tag, i);
        EXPECT_EQ(rec.m_pos, e.m_inPnts[i]);
    }
    EXPECT_EQ(remap[5], -1);
    // Attributes: elemI, the source's sketch colour and material, extraI -1.
    EXPECT_EQ(a->m_elemI, 0);
    EXPECT_EQ(a->m_sketchColor, -1);
    EXPECT_EQ(b->m_elemI, 1);
    EXPECT_EQ(b->m_sketchColor, 7);
    EXPECT_EQ(b->m_matI, 2);
    EXPECT_EQ(b->m_extraI, -1);
    EXPECT_TRUE(a->m_box.valid);
    EXPECT_EQ(a->m_box.min, Vec3<double>(0, 0, 0));
    EXPECT_EQ(a->m_box.max, Vec3<double>(3, 9, 0));

    // One point: no polygon, remap untouched.
    EXPECT_EQ(e.AcquirePolygon(pnts, 2, remap), nullptr);
    EXPECT_EQ(remap[5], -1);
    EXPECT_EQ(pnts.Length(), 6);
}

TEST(ElementsAcquire, DamagedInputGivesNoPolygon) {
    BareElements e;
    e.AddPnt({0, 0, 0});
    e.AddPnt({1, 0, 0});
    e.AddElem({0, 7});    // an index outside the input
    e.AddElem({1, 1, 1}); // collapses to one point
    e.AddElem({-1, 0});   // a negative index
    e.AddElem({0, 1});
    Points<double> pnts;
    DynamicArray<int> remap = FreshRemap(2);
    EXPECT_EQ(e.AcquirePolygon(pnts, 0, remap), nullptr);
    EXPECT_EQ(e.AcquirePolygon(pnts, 1, remap), nullptr);
    EXPECT_EQ(e.AcquirePolygon(pnts, 2, remap), nullptr);
    EXPECT_EQ(e.AcquirePolygon(pnts, -1, remap), nullptr);
    EXPECT_EQ(e.AcquirePolygon(pnts, 9, remap), nullptr);
    EXPECT_EQ(pnts.Length(), 0);
    EXPECT_EQ(remap[0], -1);
    EXPECT_EQ(remap[1], -1);
    // A remap array shorter than the input is refused.
    DynamicArray<int> shortMap = FreshRemap(1);
    EXPECT_EQ(e.AcquirePolygon(pnts, 3, shortMap), nullptr);
    // A remap entry naming no point of the store is refused.
    DynamicArray<int> bad = FreshRemap(2);
    bad[0] = 5;
    EXPECT_EQ(e.AcquirePolygon(pnts, 3, bad), nullptr);
    EXPECT_EQ(pnts.Length(), 0);
    std::unique_ptr<Pol> ok(e.AcquirePolygon(pnts, 3, remap));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->m_polPnt.Length(), 2);
}

// ---- Copies through references
// --------------------------------------------------------------------

namespace {

// Positions of the vertices written after the input (the copies), in writing order.
std::vector<Vec3<double>> WrittenVertices(MemElements const& e) {
    std::vector<Vec3<double>> out;
    for (auto const& v : e.verts)
        if (v.written) out.push_back(v.pos);
    return out;
}

int WrittenPolygons(MemElements const& e) {
    int n = 0;
    for (auto const& p : e.pols) n += p.written ? 1 : 0;
    return n;
}

} // namespace

TEST(ElementsCopies, MoveWritesCopiesAtTheSteps) {
    struct Case {
        int mode;
        int count;
        double expect[3];
    } const cases[] = {{1, 3, {1, 2, 3}}, {0, 3, {3, 6, 9}}};
    for (Case const& c : cases) {
        MemElements e;
        BuildTwoFaces(e);
        Wrap wrap;
        e.BuildBegin(wrap);
        e.Move(Vec3<double>(3, 0, 0), c.count, ec_SegFull(c.mode));
        e.BuildEnd();
        std::vector<Vec3<double>> const w = WrittenVertices(e);
        ASSERT_EQ(w.size(), 15u) << c.mode;
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 5; ++i)
                EXPECT_TRUE(Near(w[k * 5 + i], e.verts[i].pos + Vec3<double>(c.expect[k], 0, 0)))
                    << c.mode << " " << k << " " << i;
        EXPECT_EQ(WrittenPolygons(e), 6);
        // Each copied element is made after its source: same kind, surface, attributes.
        for (auto const& p : e.pols) {
            if (!p.written) continue;
            EXPECT_EQ(p.surface, e.pols[e.inPol[p.from]].surface);
            EXPECT_EQ(p.verts.size(), e.pols[e.inPol[p.from]].verts.size());
        }
        EXPECT_EQ(e.oldPntMapCalls, 3);
        EXPECT_TRUE(e.IsConsistent());
    }
}

TEST(ElementsCopies, MoveWithZeroVectorDoesNothingAndCountZeroMovesInPlace) {
    for (int count : {0, 1, 4}) {
        MemElements e;
        BuildTwoFaces(e);
        Wrap wrap;
        e.BuildBegin(wrap);
        e.Move(Vec3<double>(0, 0, 0), count, ec_SegFull(0));
        EXPECT_EQ(WrittenVertices(e).size(), 0u);
        EXPECT_EQ(e.movedPnts, 0);
    }
    MemElements e;
    BuildTwoFaces(e);
    e.Move(Vec3<double>(0, 0, 2), 0, ec_SegFull(1));
    EXPECT_EQ(e.movedPnts, 5);
    EXPECT_EQ(WrittenVertices(e).size(), 0u);
    EXPECT_EQ(e.verts[4].pos, Vec3<double>(2, 0.5, 2));
}

TEST(ElementsCopies, MoveCopiesCarryTheUvValues) {
    MemElements e;
    BuildTwoFaces(e);
    e.AddUv("uv", 0, 0, {0.25, 0.5});  // polygon 0 at vertex 0
    e.AddUv("uv", -1, 4, {0.75, 1.0}); // vertex 4's own value
    Wrap wrap;
    e.BuildBegin(wrap);
    e.Move(Vec3<double>(1, 0, 0), 2, ec_SegFull(0));
    e.BuildEnd();
    // Copy k of vertex 0 is written vertex 5 + 5k; copy k of polygon 0 is host polygon 2 + 2k.
    for (int k = 0; k < 2; ++k) {
        Vec2<double> uv;
        ASSERT_TRUE(e.FindUv(uv, "uv", 2 + 2 * k, 5 + 5 * k)) << k;
        EXPECT_EQ(uv, Vec2<double>(0.25, 0.5));
        ASSERT_TRUE(e.FindUv(uv, "uv", -1, 9 + 5 * k)) << k;
        EXPECT_EQ(uv, Vec2<double>(0.75, 1.0));
    }
}

TEST(ElementsCopies, RotateInPlaceAndCopies) {
    CSys<double> cs;
    cs.i = {1, 0, 0};
    cs.j = {0, 1, 0};
    cs.k = {0, 0, 1};
    cs.origin = {1, 0, 0};
    double const half = std::acos(-1.0) / 2;
    {
        // Count 0: rotation in place, the rise is not used.
        MemElements e;
        BuildTwoFaces(e);
        e.Rotate(cs, half, 5.0, 0, ec_SegFull(0));
        EXPECT_EQ(e.movedPnts, 5);
        EXPECT_TRUE(Near(e.verts[0].pos, Vec3<double>(1, -1, 0), 1e-12));
        EXPECT_TRUE(Near(e.verts[3].pos, Vec3<double>(0, -1, 0), 1e-12));
        EXPECT_EQ(WrittenVertices(e).size(), 0u);
    }
    {
        // Two copies over the whole span: quarter turns by half / 2 each, rising by 1 and 2.
        MemElements e;
        BuildTwoFaces(e);
        Wrap wrap;
        e.BuildBegin(wrap);
        e.Rotate(cs, 2 * half, 2.0, 2, ec_SegFull(1));
        std::vector<Vec3<double>> const w = WrittenVertices(e);
        ASSERT_EQ(w.size(), 10u);
        EXPECT_TRUE(Near(w[0], Vec3<double>(1, -1, 1), 1e-12));
        EXPECT_TRUE(Near(w[5], Vec3<double>(2, 0, 2), 1e-12));
        EXPECT_EQ(WrittenPolygons(e), 4);
    }
}

TEST(ElementsCopies, ArrayCloneCounts) {
    struct Case {
        Vec3<int> counts;
        int copies;
    } const cases[] = {{{2, 0, 0}, 2}, {{1, 1, 1}, 7}, {{0, 0, 0}, 0}, {{0, 3, 0}, 3}};
    CSys<double> cs;
    cs.i = {0, 1, 0};
    cs.j = {-1, 0, 0};
    cs.k = {0, 0, 1};
    for (Case const& c : cases) {
        MemElements e;
        BuildTwoFaces(e);
        Wrap wrap;
        e.BuildBegin(wrap);
        e.ArrayClone(cs, Vec3<double>(2, 3, 4), c.counts, ec_SegFull(0));
        EXPECT_EQ(WrittenVertices(e).size(), size_t(5 * c.copies));
        EXPECT_EQ(WrittenPolygons(e), 2 * c.copies);
    }
    // Order i, then j, then k; steps along the axes of cs; mode 1 divides by the counts.
    MemElements e;
    BuildTwoFaces(e);
    Wrap wrap;
    e.BuildBegin(wrap);
    e.ArrayClone(cs, Vec3<double>(2, 3, 4), Vec3<int>(1, 1, 0), ec_SegFull(1));
    std::vector<Vec3<double>> const w = WrittenVertices(e);
    ASSERT_EQ(w.size(), 15u);
    EXPECT_TRUE(Near(w[0], Vec3<double>(-3, 0, 0)));  // (0, 1, 0)
    EXPECT_TRUE(Near(w[5], Vec3<double>(0, 2, 0)));   // (1, 0, 0)
    EXPECT_TRUE(Near(w[10], Vec3<double>(-3, 2, 0))); // (1, 1, 0)
}

// The copies of an array, exact up to the bound and past it in every factor without
// overflowing; beyond the bound Move, Rotate and ArrayClone write nothing and move nothing.
TEST(ElementsCopies, CountsBeyondTheBoundWriteNothing) {
    long long const most = Elements::c_maxCopies;
    int const big = std::numeric_limits<int>::max();
    struct Case {
        Vec3<int> counts;
        long long copies;
    } const cases[] = {
        {{2, 0, 0}, 2},
        {{1, 1, 1}, 7},
        {{-1, 5, 5}, 0},
        {{999, 999, 0}, 999999},
        {{0, 0, 999999}, 999999},
        {{0, 0, 1000000}, most},
        {{1000, 999, 0}, most + 1},
        {{big, 0, 0}, most + 1},
        {{big, big, big}, most + 1},
    };
    for (Case const& c : cases)
        EXPECT_EQ(Elements::ArrayCopyCount(c.counts), c.copies)
            << c.counts.x << " " << c.counts.y << " " << c.counts.z;
    CSys<double> cs;
    for (int count : {1000001, big}) {
        MemElements e;
        BuildTwoFaces(e);
        Wrap wrap;
        e.BuildBegin(wrap);
        e.Move(Vec3<double>(1, 0, 0), count, ec_SegFull(0));
        e.Rotate(cs, 0.5, 1.0, count, ec_SegFull(0));
        e.ArrayClone(cs, Vec3<double>(1, 1, 1), Vec3<int>(count, 0, 0), ec_SegFull(0));
        e.ArrayClone(cs, Vec3<double>(1, 1, 1), Vec3<int>(1000, 1000, 0), ec_SegFull(0));
        EXPECT_EQ(WrittenVertices(e).size(), 0u) << count;
        EXPECT_EQ(WrittenPolygons(e), 0) << count;
        EXPECT_EQ(e.movedPnts, 0) << count;
    }
}

namespace {

// A source with vertex values of its own and per polygon, at points that do not sum exactly.
void BuildTwoFacesWithUv(MemElements& e) {
    BuildTwoFaces(e);
    for (MemElements::Vertex& v : e.verts) v.pos = v.pos * 0.1 + Vec3<double>(0.3, -0.7, 1e-3);
    e.AddUv("uv", 0, 0, {0.25, 0.5});
    e.AddUv("uv", -1, 4, {0.75, 1.0});
}

// Everything the host holds, compared exactly.
// The positions equal, or within tol of each other per coordinate.
void ExpectSameHostMesh(MemElements const& a, MemElements const& b, double tol = 0) {
    ASSERT_EQ(a.verts.size(), b.verts.size());
    for (std::size_t i = 0; i < a.verts.size(); ++i) {
        if (tol == 0) {
            EXPECT_EQ(a.verts[i].pos, b.verts[i].pos) << i;
        } else {
            EXPECT_NEAR(a.verts[i].pos.x, b.verts[i].pos.x, tol) << i;
            EXPECT_NEAR(a.verts[i].pos.y, b.verts[i].pos.y, tol) << i;
            EXPECT_NEAR(a.verts[i].pos.z, b.verts[i].pos.z, tol) << i;
        }
        EXPECT_EQ(a.verts[i].written, b.verts[i].written) << i;
    }
    ASSERT_EQ(a.pols.size(), b.pols.size());
    for (std::size_t i = 0; i < a.pols.size(); ++i) {
        EXPECT_EQ(a.pols[i].verts, b.pols[i].verts) << i;
        EXPECT_EQ(a.pols[i].from, b.pols[i].from) << i;
        EXPECT_EQ(a.pols[i].surface, b.pols[i].surface) << i;
        EXPECT_EQ(a.pols[i].kind, b.pols[i].kind) << i;
    }
    ASSERT_EQ(a.uvs.size(), b.uvs.size());
    for (std::size_t i = 0; i < a.uvs.size(); ++i) {
        EXPECT_EQ(a.uvs[i].map, b.uvs[i].map) << i;
        EXPECT_EQ(a.uvs[i].pol, b.uvs[i].pol) << i;
        EXPECT_EQ(a.uvs[i].vert, b.uvs[i].vert) << i;
        EXPECT_EQ(a.uvs[i].uv, b.uvs[i].uv) << i;
    }
    EXPECT_EQ(a.oldPntMapCalls, b.oldPntMapCalls);
}

// The copies as a fresh set of references for each copy writes them: the input's positions
// taken through place(copy, position).
template <class Place>
void WriteFreshCopies(MemElements& e, int count, Place place) {
    for (int k = 0; k < count; ++k) {
        Refs refs(e, e.m_inPnts, e.m_elemPnts);
        for (int p = 0; p < refs.m_refPnts.Length(); ++p) place(k, refs.m_refPnts[p]);
        refs.Write();
    }
}

} // namespace

// The array clone and the turned copies reuse one set of references for all copies; the host
// gets what fresh references for every copy give, to the bit (the turned points to the
// rounding of their turn).
TEST(ElementsCopies, CopiesFromOneSetOfReferencesMatchFreshOnes) {
    CSys<double> cs;
    cs.i = Vec3<double>(0.6, 0.8, 0);
    cs.j = Vec3<double>(-0.8, 0.6, 0);
    cs.k = Vec3<double>(0, 0, 1);
    cs.origin = Vec3<double>(0.1, 0.2, 0.3);
    Wrap wrap;
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        Vec3<double> const spacing(0.7, 1.3, 0.9);
        Vec3<int> const counts(2, 1, 2);
        MemElements reused, fresh;
        BuildTwoFacesWithUv(reused);
        BuildTwoFacesWithUv(fresh);
        reused.BuildBegin(wrap);
        reused.ArrayClone(cs, spacing, counts, ec_SegFull(mode));
        reused.BuildEnd();
        double const sx = mode == 1 ? spacing.x / counts.x : spacing.x;
        double const sy = mode == 1 ? spacing.y / counts.y : spacing.y;
        double const sz = mode == 1 ? spacing.z / counts.z : spacing.z;
        std::vector<Vec3<double>> steps;
        for (int i = 0; i <= counts.x; ++i)
            for (int j = 0; j <= counts.y; ++j)
                for (int k = 0; k <= counts.z; ++k)
                    if (i != 0 || j != 0 || k != 0)
                        steps.push_back(cs.i * (i * sx) + cs.j * (j * sy) + cs.k * (k * sz));
        fresh.BuildBegin(wrap);
        WriteFreshCopies(fresh, int(steps.size()),
                         [&](int k, Vec3<double>& p) { p += steps[std::size_t(k)]; });
        fresh.BuildEnd();
        EXPECT_EQ(WrittenPolygons(reused), 2 * 17);
        ExpectSameHostMesh(reused, fresh);

        double const angle = 2.5, rise = -1.25;
        int const count = 3;
        MemElements turned, freshTurned;
        BuildTwoFacesWithUv(turned);
        BuildTwoFacesWithUv(freshTurned);
        turned.BuildBegin(wrap);
        turned.Rotate(cs, angle, rise, count, ec_SegFull(mode));
        turned.BuildEnd();
        double const aStep = mode == 1 ? angle / count : angle;
        double const rStep = mode == 1 ? rise / count : rise;
        freshTurned.BuildBegin(wrap);
        WriteFreshCopies(freshTurned, count, [&](int k, Vec3<double>& p) {
            cs.RotatePntACW(p, (k + 1) * aStep);
            p += cs.k * ((k + 1) * rStep);
        });
        freshTurned.BuildEnd();
        EXPECT_EQ(WrittenPolygons(turned), 2 * count);
        // The turn is one matrix for all points: the same points as turning each through the
        // frame, to the rounding of coordinates of about 10.
        ExpectSameHostMesh(turned, freshTurned, 1e-14);
    }
}

TEST(ElementsCopies, CalcPntsBoxCS) {
    BareElements e;
    CSys<double> cs;
    cs.i = {0, 1, 0};
    cs.j = {-1, 0, 0};
    cs.k = {0, 0, 1};
    cs.origin = {10, 0, 0};
    BBox<double> const empty = e.CalcPntsBoxCS(cs);
    EXPECT_FALSE(empty.valid);
    EXPECT_GT(empty.min.x, empty.max.x);
    e.AddPnt({10, 0, 0});
    e.AddPnt({12, 3, 1});
    BBox<double> const box = e.CalcPntsBoxCS(cs);
    EXPECT_TRUE(box.valid);
    EXPECT_TRUE(Near(box.min, Vec3<double>(0, -2, 0)));
    EXPECT_TRUE(Near(box.max, Vec3<double>(3, 0, 1)));
}

// ---- The write protocol
// ---------------------------------------------------------------------------

TEST(ElementsWrite, WritePntFollowsTheStatus) {
    MemElements e;
    BuildTwoFaces(e);
    Wrap wrap;
    e.BuildBegin(wrap);
    Points<double> pnts;
    pnts.AddElemPoint(Vec3<double>(0, 0, 0), 0, 4); // status 0, input point 0
    pnts.AddElemPoint(Vec3<double>(1, 0, 7), 1, 4); // will be moved
    pnts.m_pnts[1].m_status = Pnt<double>::c_moved;
    pnts.AddPoint(Vec3<double>(5, 5, 5), 4); // new
    pnts.AddElemPoint(Vec3<double>(0, 1, 0), 3, 4);
    pnts.m_pnts[3].m_status = Pnt<double>::c_written; // written before, output vertex 3

    EXPECT_EQ(MemElements::VIndex(e.WritePnt(pnts, 0)), 0);
    EXPECT_EQ(MemElements::VIndex(e.WritePnt(pnts, 1)), 1);
    EXPECT_EQ(e.verts[1].pos, Vec3<double>(1, 0, 7));
    EXPECT_EQ(e.movedPnts, 1);
    int const fresh = MemElements::VIndex(e.WritePnt(pnts, 2));
    EXPECT_EQ(fresh, 5);
    EXPECT_EQ(e.verts[5].pos, Vec3<double>(5, 5, 5));
    EXPECT_EQ(pnts.m_pnts[2].m_tag, 5);
    EXPECT_EQ(MemElements::VIndex(e.WritePnt(pnts, 3)), 3);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pnts.m_pnts[i].m_status, Pnt<double>::c_written);
    // Written points are found again: no second vertex, no second move.
    EXPECT_EQ(MemElements::VIndex(e.WritePnt(pnts, 2)), 5);
    EXPECT_EQ(MemElements::VIndex(e.WritePnt(pnts, 1)), 1);
    EXPECT_EQ(e.movedPnts, 1);
    EXPECT_EQ(e.verts.size(), 6u);
    EXPECT_EQ(e.WritePnt(pnts, 4), nullptr);
    EXPECT_EQ(e.WritePnt(pnts, -1), nullptr);
    ASSERT_NE(e.OutBox(), nullptr);
    EXPECT_TRUE(e.IsOutBoxValid());
}

TEST(ElementsWrite, WritePolysSkipsNullsAndShortPolygonsAndRenumbers) {
    MemElements e;
    BuildTwoFaces(e);
    e.AddMatNameUniq("Brick", {1, 0, 0}, 1);
    Polys polys(e, true, false, false);
    ASSERT_EQ(polys.m_pols.Length(), 2);
    // A new polygon with a material and a sketch colour, a null slot and a two-point polygon.
    int const p5 = polys.m_pnts.AddPoint(Vec3<double>(3, 3, 0), 4);
    int const p6 = polys.m_pnts.AddPoint(Vec3<double>(4, 3, 0), 4);
    int const idx[] = {p5, p6, 0};
    ASSERT_TRUE(polys.AddPol(idx, 3, 4));
    polys.m_pols[2]->m_matI = 0;
    polys.m_pols[2]->m_sketchColor = 4;
    polys.m_pols[2]->m_elemI = -1;
    polys.m_pols.m_items = MoveItemToCont<Pol>(polys.m_pols.m_items, polys.m_pols.m_count,
                                               polys.m_pols.m_capacity, nullptr, 4);
    int const two[] = {p5, p6};
    ASSERT_TRUE(polys.AddPol(two, 2, 4));
    polys.m_pols[4]->m_polPnt.ReAlloc(1); // damaged down to one point

    Wrap wrap;
    e.BuildBegin(wrap);
    e.Remove(0);
    e.Remove(1);
    e.WritePolys(polys.m_pols, polys.m_maps, nullptr);
    e.BuildEnd();
    e.WriteMat(wrap);

    // Two rewritten faces plus the new one; the input faces are gone, their points stay.
    EXPECT_EQ(e.LivePolygonCount(), 3);
    EXPECT_EQ(e.LiveVertexCount(), 7);
    EXPECT_TRUE(e.IsConsistent());
    EXPECT_EQ(polys.m_pols[0]->m_elemI, 2);
    EXPECT_EQ(polys.m_pols[1]->m_elemI, 3);
    EXPECT_EQ(polys.m_pols[2]->m_elemI, 4);
    EXPECT_EQ(polys.m_pols[4]->m_elemI, -1);
    int const h0 = e.outPol[2], h1 = e.outPol[3], h2 = e.outPol[4];
    EXPECT_EQ(e.pols[h0].surface, "Wood");
    EXPECT_EQ(e.pols[h0].sketchColor, 3);
    EXPECT_EQ(e.pols[h1].surface, "Stone");
    EXPECT_EQ(e.pols[h2].surface, "Brick");
    EXPECT_EQ(e.pols[h2].sketchColor, 4);
    // Shared points are written once: the rewritten faces use the source vertices.
    EXPECT_EQ(e.pols[h0].verts, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(e.pols[h1].verts, (std::vector<int>{1, 4, 2}));
    EXPECT_EQ(e.pols[h2].verts, (std::vector<int>{5, 6, 0}));
}

TEST(ElementsWrite, WritePolysHonoursTheList) {
    MemElements e;
    BuildTwoFaces(e);
    Polys polys(e, true, false, false);
    Wrap wrap;
    e.BuildBegin(wrap);
    DynamicArray<int> list;
    list.Add(1, 1);
    list.Add(9, 1); // not a polygon: skipped
    list.Add(-1, 1);
    e.WritePolys(polys.m_pols, polys.m_maps, &list);
    e.BuildEnd();
    EXPECT_EQ(polys.m_pols[0]->m_elemI, 0);
    EXPECT_EQ(polys.m_pols[1]->m_elemI, 2);
    EXPECT_EQ(e.LivePolygonCount(), 3);
}

TEST(ElementsWrite, RemoveIgnoresMinusOneAndRemoveAllDropsUnusedPoints) {
    MemElements e;
    BuildTwoFaces(e);
    Wrap wrap;
    e.BuildBegin(wrap);
    e.Remove(-1);
    e.Remove(17);
    EXPECT_EQ(e.LivePolygonCount(), 2);
    DynamicArray<int> list;
    list.Add(1, 1);
    e.Remove(list);
    e.BuildEnd();
    EXPECT_EQ(e.LivePolygonCount(), 1);
    EXPECT_EQ(e.LiveVertexCount(), 4); // vertex 4 was used by the triangle only
    e.Load();
    e.BuildBegin(wrap);
    e.RemoveAll();
    e.BuildEnd();
    EXPECT_EQ(e.LivePolygonCount(), 0);
    EXPECT_EQ(e.LiveVertexCount(), 0);
}

TEST(ElementsWrite, WriteMatUpdatesHostSurfaces) {
    MemElements e;
    e.hostSurfaces.push_back({"Wood", Vec3<double>(0.1, 0.1, 0.1)});
    // The host bridge registers the host surface's colour for a known name.
    EXPECT_EQ(e.AddMatRGBunique(DynamicString<char>("Wood"), {1, 1, 1}, 1), 0);
    EXPECT_EQ(e.m_materials[0]->m_color, Vec3<double>(0.1, 0.1, 0.1));
    EXPECT_EQ(e.AddMatRGBunique(DynamicString<char>("Tile"), {1, 1, 1}, 1), 1);
    e.AddMatNameUniq("Wood", {0.9, 0.8, 0.7}, 1);
    Wrap wrap;
    e.WriteMat(wrap);
    EXPECT_EQ(e.hostSurfaces[0].second, Vec3<double>(0.9, 0.8, 0.7));
    EXPECT_EQ(e.hostSurfaces.size(), 1u);
}

TEST(ElementsWrite, SurfacesAndInstancesAreHandedOver) {
    MemElements e;
    BuildTwoFaces(e);
    Wrap wrap;
    e.BuildBegin(wrap);
    EXPECT_EQ(e.OutBox(), nullptr);
    EXPECT_FALSE(e.IsOutBoxValid());
    Polys p(e);
    p.m_surfs.m_items = MoveItemToCont<Surf>(p.m_surfs.m_items, p.m_surfs.m_count,
                                             p.m_surfs.m_capacity, nullptr, 2);
    e.WriteSurfaces(p.m_surfs, p.m_pnts);
    EXPECT_EQ(e.writtenSurfs.size(), 0u);
    // An element that is not an instance still gives an instance (the host bridge never
    // answers null): an empty record tied to the element.
    std::unique_ptr<ShpInst> inst(e.acquireShpInst(0));
    ASSERT_TRUE(inst);
    EXPECT_EQ(inst->elemI, 0);
    e.WriteShpInst(*inst);
    ASSERT_EQ(e.writtenInsts.size(), 1u);
    EXPECT_EQ(e.writtenInsts[0].elemI, 0);
    e.BuildEnd();
}

TEST(ElementsWrite, KindsSelectionAndAttributesOfElements) {
    MemElements e;
    BuildTwoFaces(e);
    e.AddPolygon(MemElements::e_NurbsCurve2, {0, 4});
    e.AddPolygon(MemElements::e_Patch, {0, 1, 4});
    e.Load();
    EXPECT_TRUE(e.IsFace(0));
    EXPECT_FALSE(e.IsFace(2));
    EXPECT_TRUE(e.IsNurbsCurve2(2));
    EXPECT_FALSE(e.IsNurbsCurve(2));
    EXPECT_TRUE(e.IsPatch(3));
    EXPECT_FALSE(e.IsFace(-1));
    EXPECT_FALSE(e.IsShpInst(4));
    EXPECT_EQ(e.SketchColor(0), 3);
    EXPECT_EQ(e.MatI(0), 0);
    EXPECT_EQ(e.SketchColor(9), -1);
    EXPECT_FALSE(e.IsElemSel(1));
    e.SetElemSelection(1, 1);
    EXPECT_TRUE(e.IsElemSel(1));
    // Point element lists hold the faces only.
    ASSERT_EQ(e.m_pntElems.Length(), 5);
    EXPECT_EQ(e.m_pntElems[0]->Length(), 1);
    EXPECT_EQ(e.m_pntElems[1]->Length(), 2);
}
