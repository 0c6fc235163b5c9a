// The extend roof object: which polygons count as roof, the slab they become (closed, of the
// thickness and the overhang asked for, worked out by hand), the reduce flag, the working
// axis, the material and the refusals.

#include "MemElements.h"
#include "RoofKit.h"

#include "tests/objbase/SolidCheck.h"

#include "cell/RegisterAllCells.h"
#include "mesh/polys/Pol.h"
#include "objbase/ObjCells.h"
#include "objbase/ObjectCells.h"
#include "objects/roof/ExtendRoofObj.h"
#include "objects/roof/RoofObjs.h"
#include "objects/roof/RoofOpt.h"
#include "options/OptionSetCells.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using V3 = Vec3<double>;

class ExtendRoofTest : public roofkit::RoofObjTest {
protected:
    static void AddQuad(GObj& g, std::vector<V3> const& pts) {
        DynamicArray<int> idx;
        for (V3 const& p : pts) idx.Add(g.m_polys.m_pnts.AddPoint(p, 8), 8);
        g.m_polys.AddPol(idx, 8);
    }
    static CSys<double> UpFrame(V3 const& up) {
        V3 const i = std::fabs(up.x) > 0.5 ? V3(0, 1, 0) : V3(1, 0, 0);
        return CSys<double>(i, up.Cross(i), up, V3(0, 0, 0));
    }
};

} // namespace

TEST_F(ExtendRoofTest, OnlySlopedUpwardFacingPolygonsAreRoof) {
    GObj src(m_parentElems);
    AddQuad(src, {{0, 0, 0}, {4, 0, 0}, {4, 2, 2}, {0, 2, 2}}); // 0 sloped, facing up
    AddQuad(src, {{0, 0, 5}, {1, 0, 5}, {1, 1, 5}, {0, 1, 5}}); // 1 flat
    AddQuad(src, {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}}); // 2 vertical
    AddQuad(src, {{0, 0, 0}, {0, 2, 2}, {4, 2, 2}, {4, 0, 0}}); // 3 sloped, facing down
    ExtendRoofObj o(m_sink);
    DynamicArray<int> sel;
    o.AllocExtendRoof(sel, src, 0.0, 0.1, false, UpFrame({0, 0, 1}));
    ASSERT_EQ(sel.Length(), 1);
    EXPECT_EQ(sel[0], 0);
    // With the working axis +X only polygons facing +X count: none here.
    DynamicArray<int> none;
    ExtendRoofObj x(m_sink);
    x.AllocExtendRoof(none, src, 0.5, 0.1, false, UpFrame({1, 0, 0}));
    EXPECT_EQ(none.Length(), 0);
    EXPECT_EQ(x.m_polys.m_pols.Length(), 0);
    // A frame whose up is not a principal axis does nothing.
    DynamicArray<int> tilted;
    x.AllocExtendRoof(tilted, src, 0.5, 0.1, false, UpFrame(V3(0, 1, 1).Unit()));
    EXPECT_EQ(tilted.Length(), 0);
}

TEST_F(ExtendRoofTest, ASlopedQuadBecomesAClosedSlabPushedOutAllRound) {
    // A quad 4 wide along x rising 2 over 2 (45 degrees): 2 sqrt 2 up the slope.
    double const slope = 2 * std::sqrt(2.0);
    struct Case {
        char const* name;
        double extend, thick;
        bool reduce;
    } const cases[] = {{"no overhang", 0.0, 0.1, false},
                       {"overhang", 0.5, 0.1, false},
                       {"overhang, reduced", 0.5, 0.2, true}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        GObj src(m_parentElems);
        AddQuad(src, {{0, 0, 0}, {4, 0, 0}, {4, 2, 2}, {0, 2, 2}});
        ExtendRoofObj o(m_sink);
        DynamicArray<int> sel;
        o.AllocExtendRoof(sel, src, c.extend, c.thick, c.reduce, UpFrame({0, 0, 1}));
        SolidCheck const s(o.m_polys);
        EXPECT_TRUE(s.IsClosedOriented());
        // A box in the roof plane: (4 + 2e) along the eave, (2 sqrt 2 + 2e) up the slope.
        EXPECT_NEAR(std::fabs(s.SignedVolume()),
                    (4 + 2 * c.extend) * (slope + 2 * c.extend) * c.thick, 1e-9);
        // Every point lies in the roof plane or its copy at the thickness.
        V3 const n = V3(0, -1, 1).Unit();
        for (int i = 0; i < o.m_polys.m_pnts.Length(); ++i) {
            bool used = false;
            for (int p = 0; p < o.m_polys.m_pols.Length(); ++p)
                if (Pol const* pol = o.m_polys.m_pols[p])
                    for (int k = 0; k < pol->m_polPnt.Length(); ++k) used |= pol->m_polPnt[k] == i;
            if (!used) continue;
            double const d = o.m_polys.m_pnts.m_pnts[i].m_pos.Dot(n);
            EXPECT_TRUE(std::fabs(d) < 1e-9 || std::fabs(d - c.thick) < 1e-9) << d;
        }
        // Reduced, the slab's six sides are six polygons.
        EXPECT_TRUE(!c.reduce || o.m_polys.m_pols.Length() == 6) << o.m_polys.m_pols.Length();
    }
}

TEST_F(ExtendRoofTest, AGableRoofBecomesOneClosedSlabOverTheRidge) {
    // Two slopes of 45 degrees meeting at a ridge 1 high over a 4 x 2 footprint.
    GObj src(m_parentElems);
    AddQuad(src, {{0, 0, 0}, {4, 0, 0}, {4, 1, 1}, {0, 1, 1}});
    DynamicArray<int> idx;
    for (int k : {3, 2}) idx.Add(k, 4);
    idx.Add(src.m_polys.m_pnts.AddPoint(V3(4, 2, 0), 8), 4);
    idx.Add(src.m_polys.m_pnts.AddPoint(V3(0, 2, 0), 8), 4);
    src.m_polys.AddPol(idx, 8);
    ExtendRoofObj o(m_sink);
    DynamicArray<int> sel;
    o.AllocExtendRoof(sel, src, 0.3, 0.1, false, UpFrame({0, 0, 1}));
    ASSERT_EQ(sel.Length(), 2);
    SolidCheck const s(o.m_polys);
    EXPECT_TRUE(s.IsClosedOriented());
    // The eaves reach out by the overhang along the slopes: 0.3 / sqrt(2) beyond and below.
    double lo = 1e300, yMin = 1e300, xMin = 1e300;
    for (int i = 0; i < o.m_polys.m_pnts.Length(); ++i) {
        V3 const p = o.m_polys.m_pnts.m_pnts[i].m_pos;
        lo = std::fmin(lo, p.z);
        yMin = std::fmin(yMin, p.y);
        xMin = std::fmin(xMin, p.x);
    }
    EXPECT_NEAR(lo, -0.3 / std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(xMin, -0.3, 1e-9);
    EXPECT_LT(yMin, -0.3 / std::sqrt(2.0) + 1e-9);
}

TEST_F(ExtendRoofTest, TagsRegistryAndMaterial) {
    std::unique_ptr<Cell> made(Cell::CreateBySKey(ExtendRoofObj::c_skey));
    ASSERT_NE(made, nullptr);
    auto* o = dynamic_cast<ExtendRoofObj*>(made.get());
    ASSERT_NE(o, nullptr);
    ASSERT_EQ(o->TagCount(), 4);
    EXPECT_STREQ(o->TagC(2).m_name.Str(), "Data");
    EXPECT_STREQ(o->TagC(3).m_name.Str(), "Pan");
    EXPECT_EQ(ExtendRoofObj::FindTagName("Data"), 2);
    EXPECT_EQ(ExtendRoofObj::FindTagName("Pan"), 3);
    EXPECT_EQ(ExtendRoofObj::FindTagName("UV"), 1);
    EXPECT_STREQ(o->ChoiceName(), "Roof");
    EXPECT_NE(o->PanelM(), nullptr);
    ExtendRoofObjOpt* d = o->DataM();
    ASSERT_NE(d, nullptr);
    EXPECT_DOUBLE_EQ(OptSetDbl(*d, ExtendRoofObjOpt::e_Extend, 0), 0.5);
    OptSetSetDbl(*d, ExtendRoofObjOpt::e_Extend, 2.0);
    o->DefaultTags();
    EXPECT_DOUBLE_EQ(OptSetDbl(*d, ExtendRoofObjOpt::e_Extend, 0), 0.5);
    // Without a scene node Refresh builds nothing.
    o->Refresh();
    EXPECT_EQ(o->m_polys.m_pols.Length(), 0);

    ExtendRoofObj r(m_sink);
    OptSetSetInt(*r.DataM(), ExtendRoofObjOpt::e_CustMat, 1);
    GObj src(m_parentElems);
    AddQuad(src, {{0, 0, 0}, {4, 0, 0}, {4, 2, 2}, {0, 2, 2}});
    DynamicArray<int> sel;
    r.AllocExtendRoof(sel, src, 0.5, 0.1, true, UpFrame({0, 0, 1}));
    ASSERT_EQ(m_sink.m_materials.Length(), 1);
    EXPECT_STREQ(m_sink.m_materials[0]->Name().Str(), "roof");
    for (int p = 0; p < r.m_polys.m_pols.Length(); ++p) EXPECT_EQ(r.m_polys.m_pols[p]->m_matI, 0);
    // Switched off: no material, and the name chosen before is cleared.
    ExtendRoofObj off(m_sink);
    auto* named = dynamic_cast<CMaterial*>(off.DataM()->TagM(ExtendRoofObjOpt::e_RoofMat).GetM());
    ASSERT_NE(named, nullptr);
    *named = CMaterial("slate", Vec3<double>(0.2, 0.2, 0.3));
    GObj src2(m_parentElems);
    AddQuad(src2, {{0, 0, 0}, {4, 0, 0}, {4, 2, 2}, {0, 2, 2}});
    DynamicArray<int> sel2;
    off.AllocExtendRoof(sel2, src2, 0.5, 0.1, true, UpFrame({0, 0, 1}));
    EXPECT_EQ(m_sink.m_materials.Length(), 0);
    ASSERT_GT(off.m_polys.m_pols.Length(), 0);
    for (int p = 0; p < off.m_polys.m_pols.Length(); ++p)
        EXPECT_EQ(off.m_polys.m_pols[p]->m_matI, -1);
    EXPECT_STREQ(named->Name().Str(), "");
}

TEST(RoofAxis, StoredAxesBelowMinusEightStillNameAFrame) {
    struct Case {
        int stored, axis;
    } const cases[] = {{1, 1},   {2, 2},   {-1, 1}, {-3, 5}, {-8, 0}, {-9, 1},
                       {-11, 5}, {-20, 4}, {6, 1},  {7, 1},  {13, 5}, {-1000001, 1}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(RoofAxisIndex(c.stored), c.axis);
        CSys<double> cs;
        cs.AllocRCSysInLeft(RoofAxisIndex(c.stored));
        EXPECT_NEAR(cs.k.Length(), 1.0, 1e-15);
        EXPECT_NEAR(cs.i.Length(), 1.0, 1e-15);
    }
}
