// The array clone object over its array tool: tags and links to the options, the grid of
// copies of a scene source at the tool's frame (positions of every copied point, not only
// counts), bound placement by the box minimum, the size fitted to whole copies, the seeded
// jitter (same copies from the same seed, draws in their fixed order, shifts within range),
// library instances with the self-collision test, writing and the count clamps.

#include "CloneKit.h"

#include "cell/ParamCells.h"
#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "objects/clone/ArrayClone.h"
#include "objects/clone/BRand.h"
#include "tool/construct/ArrayTool.h"

#include <cmath>

namespace {

class ArrayCloneObjTest : public CloneFixture {
protected:
    // The object over the scene source, initialised, its tool placed by a click at (10, 10).
    std::unique_ptr<ArrayCloneObj> Make(BShapeLibrary* lib = nullptr) {
        auto obj = std::make_unique<ArrayCloneObj>(m_src, lib);
        obj->IniObj();
        PressOrtho(*obj->ArrM(), 2, SCV3(10, 10, 0));
        obj->ArrM()->MouseUp(m_ev, *m_scene);
        obj->ArrM()->Refresh();
        return obj;
    }
    static void Size(ArrayCloneObj& o, double x, double y, double z) {
        ArrayTool& t = *o.ArrM();
        static_cast<DistCell*>(t.TagM(ArrayTool::e_SizeX).GetDirt())->ValM() = x;
        static_cast<DistCell*>(t.TagM(ArrayTool::e_SizeY).GetDirt())->ValM() = y;
        t.DepthDirtSynap()->ValM() = z;
    }
    static void Rebuild(ArrayCloneObj& o) {
        o.ResetGeom();
        o.Dirty();
        o.Refresh();
        o.AllocClone(nullptr, 1e-6);
    }
    // Where source point p of the box lands for a copy whose frame origin is at grid point g
    // (tool coordinates), with pivot fractions pv and the source seen along "Back" (x, y, -z).
    static SCV3 Expected(CSys<double> const& cs, SCV3 const& g, SCV3 const& p, SCV3 const& pv) {
        SCV3 const lo(5, 5, -0.5);
        SCV3 const hi(7, 6, 0.0);
        SCV3 const q(lo.x + (hi.x - lo.x) * pv.x, lo.y + (hi.y - lo.y) * pv.y,
                     lo.z + (hi.z - lo.z) * pv.z);
        SCV3 const local(p.x - q.x, p.y - q.y, -p.z - q.z);
        SCV3 out;
        cs.CalcPntCsToWorld(out, g + local);
        return out;
    }
};

} // namespace

TEST_F(ArrayCloneObjTest, TagsLinksAndRegistry) {
    auto obj = Make();
    ASSERT_EQ(obj->TagCount(), 10);
    char const* names[] = {"Materials", "UV",      "Src",  "Rail", "Rand",
                           "Coll",      "Boolean", "ArrT", "Data", "Pan"};
    for (int k = 0; k < 10; ++k) {
        EXPECT_STREQ(obj->TagC(k).m_name.Str(), names[k]);
        EXPECT_EQ(ArrayCloneObj::FindTagName(names[k]), k);
    }
    // "Boolean" starts at 1 and takes the stored "CloneBoolean" (0) from the options.
    EXPECT_EQ(obj->TagC(CloneObj::e_TagBoolean).Int(), 0);
    EXPECT_EQ(ArrayCloneObj(m_src, nullptr).TagC(CloneObj::e_TagBoolean).Int(), 1);
    EXPECT_TRUE(obj->IsTool());
    EXPECT_EQ(obj->CSysOwner(), 0);
    EXPECT_STREQ(obj->CellName(), "ArrayCloneObj");
    EXPECT_EQ(obj->BaseCellSKey(), CloneObj::c_skey);
    // The kinds are made only by their constructors.
    EXPECT_EQ(Cell::CreateBySKey(ArrayCloneObj::c_skey), nullptr);
    // The object's options take the stored ones, and the stored ones follow the object's.
    ArrayCloneOpt* global = g_opt.m_obj->TagAs<ArrayCloneOpt>(Opt::e_ArrayClone);
    ASSERT_NE(global, nullptr);
    SetInt(*global, ArrayCloneOpt::e_CountX, 7);
    global->Refresh();
    auto again = std::make_unique<ArrayCloneObj>(m_src, nullptr);
    again->IniObj();
    EXPECT_EQ(again->DataM()->Int(ArrayCloneOpt::e_CountX), 7);
    static_cast<Tag&>(again->TagM(CloneObj::e_TagData)).FocusOptRecur();
    SetInt(*again->DataM(), ArrayCloneOpt::e_CountY, 5);
    global->Refresh();
    EXPECT_EQ(global->Int(ArrayCloneOpt::e_CountY), 5);
    // The depth button of the tool is off.
    EXPECT_FALSE(static_cast<BoolCell const*>(obj->ArrM()->TagC(CsTool::e_DepthButt).Get())->Val());
}

TEST_F(ArrayCloneObjTest, PivotGridPutsEveryCopyOfTheSourceAtItsGridPoint) {
    auto obj = Make();
    SetInt(*obj->SrcM(), CloneSrcOpt::e_Axis, 5); // "Back": x, y, -z
    SetInt(*obj->DataM(), ArrayCloneOpt::e_CountX, 4);
    SetInt(*obj->DataM(), ArrayCloneOpt::e_CountY, 2);
    Size(*obj, 9, 4, 0);
    Rebuild(*obj);
    CSys<double> cs;
    ASSERT_TRUE(obj->CalcObjRCSys(cs));
    // X outermost, Y next; no depth: one layer.
    auto copies = CloneRefCopies(obj->m_refs, 8);
    ASSERT_EQ(copies.size(), 8u);
    EXPECT_EQ(obj->m_refs.m_refs.Length(), 8 * 6);
    obj->TransfCopiesToWorld(cs);
    copies = CloneRefCopies(obj->m_refs, 8);
    SCV3 const pv(0.5, 0.5, 0);
    int c = 0;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 2; ++j, ++c) {
            SCOPED_TRACE(c);
            SCV3 const g(3.0 * i, 4.0 * j, 0);
            for (int p = 0; p < 8; ++p)
                EXPECT_TRUE(CloneNear(copies[c][p], Expected(cs, g, m_src.m_inPnts[p], pv)));
            // The copy keeps the source's shape: its edges as long as the source's.
            EXPECT_NEAR(copies[c][0].Dist(copies[c][7]), m_src.m_inPnts[0].Dist(m_src.m_inPnts[7]),
                        1e-12);
        }
}

TEST_F(ArrayCloneObjTest, BoundSpacingPlacesBoxesEndToEndAndGapsFitTheSize) {
    struct Case {
        int priority;
        int scaling;
        double gap;
        int count;
        double sizeX;
        std::vector<double> minX; // the copies' box minimum along X (tool coordinates)
        double copyLen;           // each copy's length along X
        double sizeAfter;
    } const cases[] = {
        // Count decides: three boxes of 2 span 10 with gaps of 2.
        {0, 1, 0.0, 3, 10.0, {0, 4, 8}, 2.0, 10.0},
        // Gaps decide, no scaling: whole copies, the size becomes 11.
        {1, 0, 1.0, 3, 10.0, {0, 3, 6, 9}, 2.0, 11.0},
        // Gaps decide with scaling: four copies of 1.75 fill 10.
        {1, 1, 1.0, 3, 10.0, {0, 2.75, 5.5, 8.25}, 1.75, 10.0},
    };
    for (Case const& k : cases) {
        SCOPED_TRACE(k.priority * 10 + k.scaling);
        auto obj = Make();
        SetInt(*obj->SrcM(), CloneSrcOpt::e_Axis, 5);
        SetInt(*obj->DataM(), ArrayCloneOpt::e_Spacing, 1);
        SetInt(*obj->DataM(), ArrayCloneOpt::e_Priority, k.priority);
        SetInt(*obj->DataM(), ArrayCloneOpt::e_Scaling, k.scaling);
        SetInt(*obj->DataM(), ArrayCloneOpt::e_CountX, k.count);
        SetDbl(*obj->DataM(), ArrayCloneOpt::e_GapX, k.gap);
        Size(*obj, k.sizeX, 0, 0);
        Rebuild(*obj);
        EXPECT_TRUE(obj->IsBoundX() && obj->IsBoundY() && obj->IsBoundZ());
        EXPECT_NEAR(obj->ArrM()->SizeX(), k.sizeAfter, 1e-12);
        auto copies = CloneRefCopies(obj->m_refs, 8);
        ASSERT_EQ(copies.size(), k.minX.size());
        for (size_t c = 0; c < copies.size(); ++c) {
            double lo = 1e300;
            double hi = -1e300;
            double ylo = 1e300;
            for (SCV3 const& p : copies[c]) {
                lo = std::fmin(lo, p.x);
                hi = std::fmax(hi, p.x);
                ylo = std::fmin(ylo, p.y);
            }
            // Placed by the box minimum on every axis.
            EXPECT_NEAR(lo, k.minX[c], 1e-12);
            EXPECT_NEAR(hi - lo, k.copyLen, 1e-12);
            EXPECT_NEAR(ylo, 0.0, 1e-12);
        }
    }
}

TEST_F(ArrayCloneObjTest, SeededJitterRepeatsAndStaysWithinItsRange) {
    auto obj = Make();
    SetInt(*obj->SrcM(), CloneSrcOpt::e_Axis, 5);
    SetInt(*obj->DataM(), ArrayCloneOpt::e_CountX, 5);
    SetInt(*obj->DataM(), ArrayCloneOpt::e_CountY, 4);
    Size(*obj, 8, 6, 0);
    SetInt(*obj->RandM(), CloneRandOpt::e_Enabled, 1);
    SetVec(*obj->RandM(), CloneRandOpt::e_Pos, SCV3(0.5, 0, 0));
    SetDbl(*obj->RandM(), CloneRandOpt::e_Scale, 0.25);
    Rand::m_lcr_value = 4242;
    Rebuild(*obj);
    auto const first = CloneRefCopies(obj->m_refs, 8);
    ASSERT_EQ(first.size(), 20u);
    // Four draws a copy (three shifts and the size; no turn): the generator stands where 80
    // draws from the seed leave it.
    std::uint64_t const after = Rand::m_lcr_value;
    Rand::m_lcr_value = 4242;
    for (int k = 0; k < 80; ++k) BRand<double>::Draw();
    EXPECT_EQ(Rand::m_lcr_value, after);
    // The same seed gives the same copies.
    Rand::m_lcr_value = 4242;
    Rebuild(*obj);
    auto const second = CloneRefCopies(obj->m_refs, 8);
    ASSERT_EQ(second.size(), first.size());
    for (size_t c = 0; c < first.size(); ++c)
        for (int p = 0; p < 8; ++p) EXPECT_EQ(first[c][p], second[c][p]);
    // Each copy: pivot shifted along X by at most 0.5, size factor in [0.75, 1.25].
    int c = 0;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 4; ++j, ++c) {
            SCV3 lo(1e300, 1e300, 1e300);
            SCV3 hi(-1e300, -1e300, -1e300);
            for (SCV3 const& p : first[c])
                for (int a = 0; a < 3; ++a) {
                    lo[a] = std::fmin(lo[a], p[a]);
                    hi[a] = std::fmax(hi[a], p[a]);
                }
            double const f = (hi.x - lo.x) / 2.0;
            EXPECT_GE(f, 0.75 - 1e-12);
            EXPECT_LE(f, 1.25 + 1e-12);
            EXPECT_NEAR((hi.y - lo.y) / 1.0, f, 1e-12);
            EXPECT_NEAR((hi.z - lo.z) / 0.5, f, 1e-12);
            double const cx = (lo.x + hi.x) / 2;
            EXPECT_LE(std::fabs(cx - 2.0 * i), 0.5 + 1e-12);
            EXPECT_NEAR((lo.y + hi.y) / 2, 2.0 * j, 1e-12);
        }
}

TEST_F(ArrayCloneObjTest, LibraryInstancesDropThoseThatCollideWithEarlierOnes) {
    struct Case {
        int collType;
        int self;
        double step; // grid step along X; the cubes are 1 wide
        int expected;
    } const cases[] = {
        {2, 1, 0.6, 3}, // boxes overlapping their neighbours: every second one is dropped
        {2, 1, 1.5, 5}, // apart: all kept
        {0, 1, 0.6, 5}, // no collision shape: no test
        {2, 0, 0.6, 5}, // self test off
        {1, 1, 0.6, 2}, // bubbles of radius 0.87 reach further: only 0 and 1.8 stay
    };
    for (Case const& k : cases) {
        SCOPED_TRACE(k.collType * 100 + k.self * 10 + int(k.step * 10));
        auto obj = Make(MakeLib(SCV3(1, 1, 1)));
        SetInt(*obj->SrcM(), CloneSrcOpt::e_Type, 1);
        SetInt(*obj->SrcM(), CloneSrcOpt::e_Instance, 1);
        SetInt(*obj->CollM(), CloneCollOpt::e_Type, k.collType);
        SetInt(*obj->CollM(), CloneCollOpt::e_Self, k.self);
        SetInt(*obj->DataM(), ArrayCloneOpt::e_CountX, 5);
        SetInt(*obj->DataM(), ArrayCloneOpt::e_CountY, 1);
        Size(*obj, 4 * k.step, 0, 0);
        ASSERT_TRUE(obj->IsInst());
        Rebuild(*obj);
        Container<ShpInst> const& insts = obj->m_polys.m_shpInsts;
        ASSERT_EQ(insts.Length(), k.expected);
        for (int i = 0; i < insts.Length(); ++i) {
            // The pivot (0.5, 0.5, 0) of the unit box stands on the grid point.
            SCV3 base;
            insts[i]->CalcCylCentDown(base);
            double const x = base.x;
            EXPECT_NEAR(std::remainder(x, k.step), 0.0, 1e-12);
            EXPECT_NEAR(base.y, 0.0, 1e-12);
            EXPECT_EQ(insts[i]->size, SCV3(1, 1, 1));
            EXPECT_STREQ(insts[i]->part.Str(), "cube.s3d");
        }
    }
}

TEST_F(ArrayCloneObjTest, RefreshRaisesCountsAndFollowsTheDepth) {
    auto obj = Make();
    SetInt(*obj->DataM(), ArrayCloneOpt::e_CountX, -4);
    SetInt(*obj->DataM(), ArrayCloneOpt::e_CountZ, 3);
    obj->Dirty();
    obj->Refresh();
    EXPECT_EQ(obj->DataM()->Int(ArrayCloneOpt::e_CountX), 1);
    EXPECT_EQ(obj->ArrM()->DepthType(), 1);
    SetInt(*obj->DataM(), ArrayCloneOpt::e_CountZ, 0);
    obj->Dirty();
    obj->Refresh();
    EXPECT_EQ(obj->DataM()->Int(ArrayCloneOpt::e_CountZ), 1);
    EXPECT_EQ(obj->ArrM()->DepthType(), 0);
    // The clone base clamps its jitter.
    SetDbl(*obj->RandM(), CloneRandOpt::e_Rot, 4.0);
    SetVec(*obj->RandM(), CloneRandOpt::e_Pos, SCV3(-1, 2, -3));
    obj->Dirty();
    obj->Refresh();
    EXPECT_DOUBLE_EQ(obj->RandM()->Rot(), std::numbers::pi);
    EXPECT_EQ(obj->RandM()->Pos(), SCV3(0, 2, 0));
}

TEST_F(ArrayCloneObjTest, WritesNothingBeforeTheToolIsPlacedAndTheCopiesAfter) {
    auto obj = std::make_unique<ArrayCloneObj>(m_src, nullptr);
    obj->IniObj();
    EXPECT_FALSE(obj->WriteCopies());
    SrcCloneDat dat;
    EXPECT_TRUE(obj->CalcSrcCloneDat(dat));
    // No frame before the first click: no copy.
    obj->AllocClone(nullptr, 1e-6);
    EXPECT_EQ(obj->m_refs.m_refPnts.Length(), 0);

    obj = Make();
    SetInt(*obj->DataM(), ArrayCloneOpt::e_CountX, 2);
    SetInt(*obj->DataM(), ArrayCloneOpt::e_CountY, 1);
    Size(*obj, 3, 0, 0);
    Rebuild(*obj);
    size_t const before = m_src.verts.size();
    ASSERT_TRUE(obj->WriteCopies());
    ASSERT_EQ(m_src.verts.size(), before + 16);
    for (size_t v = before; v < m_src.verts.size(); ++v) EXPECT_TRUE(m_src.verts[v].written);
}

TEST_F(ArrayCloneObjTest, NoSourcePointsMakeNoCopyNoMarkerAndNoBox) {
    MemElements empty;
    ArrayCloneObj obj(empty, nullptr);
    obj.IniObj();
    SrcCloneDat dat;
    EXPECT_FALSE(obj.CalcSrcCloneDat(dat));
    EXPECT_FALSE(obj.CalcSrcPivot(dat.size));
    auto vp = CsAxisView(2);
    BBox2D<double> box;
    EXPECT_FALSE(obj.CalcVptBox(box, *vp));
    obj.AllocClone(nullptr, 1e-6);
    EXPECT_EQ(obj.m_refs.m_refPnts.Length(), 0);
}

TEST_F(ArrayCloneObjTest, ViewportBoxIsTheSourceBoxSeenInTheView) {
    auto obj = Make();
    SetInt(*obj->SrcM(), CloneSrcOpt::e_Axis, 5);
    auto vp = CsAxisView(2);
    BBox2D<double> box;
    ASSERT_TRUE(obj->CalcVptBox(box, *vp));
    CSys<double> const& f = vp->m_frame;
    double lo[2] = {1e300, 1e300};
    double hi[2] = {-1e300, -1e300};
    for (SCV3 const& p : {SCV3(5, 5, 0), SCV3(7, 6, 0.5)}) {
        SCV3 const rel = p - f.origin;
        double const u[2] = {rel.Dot(f.i), rel.Dot(f.j)};
        for (int a = 0; a < 2; ++a) {
            lo[a] = std::fmin(lo[a], u[a]);
            hi[a] = std::fmax(hi[a], u[a]);
        }
    }
    EXPECT_NEAR(box.min.x, lo[0], 1e-12);
    EXPECT_NEAR(box.max.x, hi[0], 1e-12);
    EXPECT_NEAR(box.min.y, lo[1], 1e-12);
    EXPECT_NEAR(box.max.y, hi[1], 1e-12);
    auto persp = CsAxisView(2);
    persp->m_axis = static_cast<e_PAxis>(6);
    EXPECT_FALSE(obj->CalcVptBox(box, *persp));
}
