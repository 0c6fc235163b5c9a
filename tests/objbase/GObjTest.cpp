// The working geometry object over the in-memory element source: reading by flags, tags,
// frames and boxes, picks, and the primary and modifier builds through the write protocol.

#include "CurveMemElements.h"

#include "base/CSys.h"
#include "cell/ValueCells.h"
#include "geom/elem/GeomPick.h"
#include "geom/surface/SurPick.h"
#include "mesh/polys/st_UV_OPTIONS.h"
#include "objbase/GObj.h"
#include "objbase/UVOpt.h"
#include "scene/Wrap.h"

#include <gtest/gtest.h>

namespace {

// A unit square face, an L-shaped curve and a second square face far away, the second
// face and the curve selected when asked.
void GObjTestScene(CurveMemElements& mem, bool select) {
    int const a = mem.AddVertex({0, 0, 0});
    int const b = mem.AddVertex({1, 0, 0});
    int const c = mem.AddVertex({1, 1, 0});
    int const d = mem.AddVertex({0, 1, 0});
    mem.AddPolygon(MemElements::e_Face, {a, b, c, d});
    // The second face takes four vertices of its own and starts at x = 5. It shares nothing with
    // the first face, so the volume test can expect two objects, and a box minimum of 5 in x tells
    // that this face was the one read.
    int const e = mem.AddVertex({5, 0, 0});
    int const f = mem.AddVertex({6, 0, 0});
    int const g = mem.AddVertex({6, 1, 0});
    int const h = mem.AddVertex({5, 1, 0});
    int const q = mem.AddPolygon(MemElements::e_Face, {e, f, g, h});
    int const cur = mem.AddCurve({{0, 3, 0}, {2, 3, 0}, {2, 5, 0}}, false);
    if (select) {
        mem.pols[q].selected = true;
        mem.pols[cur].selected = true;
        mem.onlySelected = true;
    }
    // Comes last, once the geometry and the selection marks are in place.
    mem.Load();
}

// A node over a working object.
class GObjTestWrap : public Wrap {
public:
    // Held but not deleted here. Most tests pass an object on the stack; the one made with new is
    // deleted by its test.
    GObj* obj;
    Wrap* parent = nullptr;
    explicit GObjTestWrap(GObj* o) : obj(o) {
        // The link runs both ways: the node holds the object, and SetNode tells the object its
        // node, through which ParentRCSys later reaches the frame and the parent defined below.
        m_kind = e_WrapGObj;
        o->SetNode(this);
    }
    bool ParentSL(SSlave<Wrap>& out) override {
        // Without a parent the caller's slave is left as it was and only the result says so.
        if (parent == nullptr) return false;
        out = *parent;
        return true;
    }
    WrapObj* WrapGObjM() override { return obj; }
    WrapObj const* WrapGObjC() const override { return obj; }
    // The node's own frame: the world axes moved to (7, 0, 0).
    CSys<double> GetPlatfObjRCSys() const override {
        // The origin at x = 7 is what lets the frame test tell this frame from the swapped one,
        // whose origin is zero.
        return CSys<double>(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1),
                            Vec3<double>(7, 0, 0));
    }
};

// A working object that writes its polygons as they stand.
class GObjTestWriter : public GObj {
public:
    using GObj::GObj;
    // Counts the calls, so a test can see whether BuildModifier got as far as the write and not
    // only what it returned.
    int modifierWrites = 0;
    void Write() override { m_elems->WritePolys(m_polys.m_pols, m_polys.m_maps, nullptr); }
    void WriteModifier(Wrap&, double) override { ++modifierWrites; }
};

TEST(GObjAlloc, ReadsByFlags) {
    CurveMemElements mem;
    GObjTestScene(mem, false);
    GObj o(mem);
    EXPECT_TRUE(o.IsEmpty());
    o.Alloc(e_AllocPolys);
    EXPECT_EQ(o.m_polys.m_pols.Length(), 2);
    EXPECT_EQ(o.m_curs.CurCount(), 0);
    EXPECT_EQ(o.m_polys.m_polTopo.m_pntPolI.Length(), 0) << "no topology without 0x20";
    // Emptied between the steps, so that the counts after the next Alloc come from that call
    // alone.
    o.ResetGeom();
    EXPECT_TRUE(o.IsEmpty());

    o.Alloc(e_AllocCurs | e_AllocGroups);
    EXPECT_EQ(o.m_curs.CurCount(), 1);
    EXPECT_EQ(o.m_groups.groups.Length(), 1);
    EXPECT_EQ(o.m_polys.m_pols.Length(), 0);
    o.ResetGeom();

    // No reset is needed between the next two calls: neither groups nor topology is read on its
    // own, so the object is still empty after both.
    o.Alloc(e_AllocGroups);
    EXPECT_EQ(o.m_groups.groups.Length(), 0) << "groups only with curves";
    o.Alloc(e_AllocTopo);
    EXPECT_TRUE(o.IsEmpty()) << "topology only with polygons";

    o.Alloc(e_AllocPolys | e_AllocTopo);
    // The point-to-polygon index has one entry per point, so its length is compared with the
    // points and not with the polygons.
    EXPECT_EQ(o.m_polys.m_polTopo.m_pntPolI.Length(), o.m_polys.m_pnts.Length());
}

TEST(GObjAlloc, SelectedOnlyWhenTheSourceHasASelection) {
    {
        CurveMemElements mem;
        GObjTestScene(mem, false);
        GObj o(mem);
        o.Alloc(e_AllocPolys | e_AllocSelected);
        // With nothing selected in the source the flag does not filter, and both faces are read
        // instead of none.
        EXPECT_EQ(o.m_polys.m_pols.Length(), 2);
    }
    {
        CurveMemElements mem;
        GObjTestScene(mem, true);
        GObj o(mem);
        o.Alloc(e_AllocPolys | e_AllocSelected);
        // The curve is selected too, but only polygons were asked for, so a single face is left.
        ASSERT_EQ(o.m_polys.m_pols.Length(), 1);
        BBox<double> box;
        o.m_polys.CalcBoxPrecise(box);
        EXPECT_DOUBLE_EQ(box.min[0], 5.0);
        // The older form never filters.
        o.ResetGeom();
        o.Alloc(false, false, true, false, false, false);
        EXPECT_EQ(o.m_polys.m_pols.Length(), 2);
    }
}

TEST(GObjAlloc, VolumesAloneMakeTheObjectNonEmpty) {
    CurveMemElements mem;
    GObjTestScene(mem, false);
    GObj o(mem);
    o.Alloc(e_AllocVolumes);
    // The volumes are read without filling the polygon store, so IsEmpty cannot go by the polygons
    // alone.
    EXPECT_EQ(o.m_polys.m_pols.Length(), 0);
    EXPECT_EQ(o.m_volumes.objects.Length(), 2) << "two unconnected faces";
    EXPECT_FALSE(o.IsEmpty());
}

TEST(GObjAlloc, WorkingCopyHoldsNewPointsAndNoTags) {
    CurveMemElements mem;
    GObjTestScene(mem, false);
    GObj o(mem);
    // The curve is read into the first object on purpose: the count of 0 in the copy then shows
    // that the copy leaves curves behind, not that there were none.
    o.Alloc(e_AllocPolys | e_AllocCurs);
    GObj copy(o, true);
    EXPECT_EQ(copy.FindTag("UV"), -1) << "the copy adds no tags of its own";
    // The copy points to the same element source, so the source has to outlive both objects.
    EXPECT_EQ(copy.m_elems, &mem);
    EXPECT_EQ(copy.m_curs.CurCount(), 0);
    ASSERT_EQ(copy.m_polys.m_pols.Length(), 2);
    for (int i = 0; i < copy.m_polys.m_pnts.Length(); ++i)
        EXPECT_EQ(copy.m_polys.m_pnts.m_pnts[i].m_status, Pnt<double>::c_new);
}

TEST(GObjTags, MaterialsThenUV) {
    CurveMemElements mem;
    GObj o(mem);
    ASSERT_EQ(o.TagCount(), 2);
    EXPECT_EQ(o.FindTag("Materials"), 0);
    EXPECT_EQ(o.FindTag("UV"), 1);
    // The static lookup needs no object, yet its answers must agree with the positions the tags
    // really have in one. It is case-sensitive, and an unknown or null name gives -1.
    EXPECT_EQ(GObj::FindTagName("UV"), 1);
    EXPECT_EQ(GObj::FindTagName("Materials"), 0);
    EXPECT_EQ(GObj::FindTagName("uv"), -1);
    EXPECT_EQ(GObj::FindTagName(nullptr), -1);
    o.AllocTags();
    EXPECT_EQ(o.TagCount(), 2) << "allocating again adds nothing";
    EXPECT_STREQ(o.ChoiceName(), "GObj");
    EXPECT_STREQ(o.CellName(), "GObj");
    EXPECT_EQ(o.BaseCellSKey(), Obj::c_skey);

    UVOpt* uv = o.UVOptM();
    ASSERT_NE(uv, nullptr);
    *uv->TagM(UVOpt::e_Active).IntDirt() = 1;
    static_cast<DblCell*>(uv->TagM(UVOpt::e_SizeU).GetDirt())->Ini(2.5); // a distance cell
    st_UV_OPTIONS rec;
    o.ExportUVOptions(rec);
    EXPECT_EQ(rec.Active, 1);
    EXPECT_DOUBLE_EQ(rec.SizeU, 2.5);
    // The record is a snapshot of the tags, so it is exported a second time after the reset to see
    // the defaults.
    o.DefaultTags();
    o.ExportUVOptions(rec);
    EXPECT_EQ(rec.Active, 0);
    EXPECT_DOUBLE_EQ(rec.SizeU, 1.0);
    EXPECT_DOUBLE_EQ(rec.SizeV, 1.0);
    EXPECT_EQ(rec.StretchMode, 0);
}

TEST(GObjFrames, ParentFrameAndBoxes) {
    CurveMemElements mem;
    GObj o(mem);
    // The object has no node yet. The frame it falls back on keeps x and swaps y and z.
    CSys<double> const swap = o.ParentRCSys();
    EXPECT_EQ(swap.j, Vec3<double>(0, 0, 1));
    EXPECT_EQ(swap.k, Vec3<double>(0, 1, 0));
    EXPECT_EQ(swap.i, Vec3<double>(1, 0, 0));
    {
        GObjTestWrap w(&o);
        EXPECT_EQ(o.ParentRCSys().origin, Vec3<double>(7, 0, 0)) << "the node's own frame";
        GObjTestWrap p(new GObj(mem));
        // Once the node has a parent, its own frame at (7, 0, 0) is no longer used and the swapped
        // axes at the zero origin come back.
        w.parent = &p;
        CSys<double> const under = o.ParentRCSys();
        EXPECT_EQ(under.origin, Vec3<double>(0, 0, 0)) << "the legacy frame under a parent";
        EXPECT_EQ(under.j, Vec3<double>(0, 0, 1));
        delete p.obj;
    }

    BBox<double> box;
    EXPECT_FALSE(o.CalcOutBoxLocal(box));
    CSys<double> cs = swap;
    cs.origin = Vec3<double>(3, 4, 5);
    // A failed call still writes the box: both corners become the frame's origin, so a caller that
    // ignores the result gets a single point at the right place.
    EXPECT_FALSE(o.CalcOutBoxWorld(box, cs));
    EXPECT_EQ(box.min, cs.origin);
    EXPECT_EQ(box.max, cs.origin);

    mem.outBox.Set2Pnt({0, 0, 0}, {1, 2, 3});
    EXPECT_TRUE(o.CalcOutBoxLocal(box));
    EXPECT_EQ(box.max, Vec3<double>(1, 2, 3));
    ASSERT_TRUE(o.CalcOutBoxWorld(box, cs));
    // Local y goes to world z, local z to world y.
    EXPECT_EQ(box.min, Vec3<double>(3, 4, 5));
    // The local corner (1, 2, 3) becomes (1, 3, 2) with y and z swapped; added to the origin (3,
    // 4, 5) this gives (4, 7, 7).
    EXPECT_EQ(box.max, Vec3<double>(4, 7, 7));
}

TEST(GObjPicks, SelectedCurveSegments) {
    CurveMemElements mem;
    // Three curves of 2, 3 and 4 points.
    for (int c = 0; c < 3; ++c) {
        // Curve c gets c + 2 points along x at height y = c, so the three curves differ in their
        // number of segments.
        std::vector<int> v;
        for (int k = 0; k < c + 2; ++k) v.push_back(mem.AddVertex({double(k), double(c), 0}));
        mem.AddPolygon(MemElements::e_NurbsCurve2, v);
    }
    mem.Load();
    GObj o(mem);
    o.Alloc(e_AllocCurs);
    ASSERT_EQ(o.m_curs.CurCount(), 3);
    Container<GeomPick<double>> picks;
    o.CalcSelCurSegPics(picks);
    EXPECT_EQ(picks.Length(), 0) << "none selected";
    // The selection is changed in the source after the object was filled, with no second Alloc, so
    // CalcSelCurSegPics has to look it up in the source when it is called.
    for (auto& p : mem.pols) p.selected = true;
    o.CalcSelCurSegPics(picks);
    // An open curve of n points has n - 1 segments: 1 + 2 + 3 = 6.
    EXPECT_EQ(picks.Length(), 2 + 3 + 4 - 3) << "all selected: every segment of every curve";
    picks.Reset();
    mem.pols[0].selected = false;
    o.CalcSelCurSegPics(picks);
    int expected = 0;
    // Curve 0 is no longer selected. Curves 1 and 2 have 2 and 3 segments, which makes 5 picks,
    // and the item index of a pick can no longer be 0.
    for (int c = 1; c < 3; ++c) expected += o.m_curs.m_curs[c]->SegCount();
    ASSERT_EQ(picks.Length(), expected);
    for (int i = 0; i < picks.Length(); ++i) {
        EXPECT_TRUE(picks[i]->IsCurPick());
        EXPECT_GE(picks[i]->ItemI(), 1);
        // These picks stand for whole segments, so they name neither an end point nor a position
        // along the segment.
        EXPECT_EQ(picks[i]->EdgPntI(), -1);
        EXPECT_EQ(picks[i]->EdgT(), c_pick_unset<double>);
        ASSERT_NE(o.PickSeg(*picks[i]), nullptr);
    }
}

TEST(GObjPicks, CurvePicksComparePointsAndSegments) {
    CurveMemElements mem;
    std::vector<int> v;
    for (int k = 0; k < 3; ++k) v.push_back(mem.AddVertex({double(k), 0, 0}));
    mem.AddPolygon(MemElements::e_NurbsCurve2, v);
    mem.Load();
    GObj o(mem);
    o.Alloc(e_AllocCurs);
    ASSERT_EQ(o.m_curs.CurCount(), 1);
    ASSERT_GE(o.m_curs.m_curs[0]->SegCount(), 1);
    // The first two picks differ only in the last argument, the position along the segment, which
    // the comparison ignores. The third names the other end point: a different pick, but on the
    // same segment.
    CurPick<double> a(0, 0, 0, 0.0);
    CurPick<double> b(0, 0, 0, 0.5);
    CurPick<double> c(0, 0, 1, 0.0);
    EXPECT_TRUE(o.IsEqualPick(a, b));
    EXPECT_FALSE(o.IsEqualPick(a, c));
    EXPECT_TRUE(o.IsEqualPickEdg(a, c));
    // The picked segment point is a stored point of the curve store.
    int const p = o.PickPnt(a);
    ASSERT_GE(p, 0);
    Pnt<double> const* rec = o.PickPntPos(a);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->m_pos, Vec3<double>(0, 0, 0));
    // Out-of-range picks answer nothing.
    CurPick<double> bad(7, 0, 0, 0.0);
    EXPECT_EQ(o.PickSeg(bad), nullptr);
    EXPECT_EQ(o.PickPnt(bad), -1);
    EXPECT_EQ(o.PickPntPos(bad), nullptr);
    EXPECT_FALSE(o.FlipEndSegPntI(bad));
    // A point pick is not equal even to itself here, so a false answer from IsEqualPick does not
    // prove that two picks differ.
    PntPick<double> other(0);
    EXPECT_FALSE(o.IsEqualPick(other, other));
    EXPECT_EQ(o.PickSeg(other), nullptr);
    ESurPick<double> surf(0, 0, 0, 0, 0.0);
    EXPECT_EQ(o.PickSeg(surf), nullptr);
}

TEST(GObjBuild, PrimaryBuildWritesNewGeometry) {
    CurveMemElements mem;
    GObjTestScene(mem, false);
    GObjTestWriter o(mem);
    GObjTestWrap w(&o);
    o.Alloc(e_AllocPolys);
    // The object's geometry: the first face moved up as new geometry, the second dropped.
    Pol* first = o.m_polys.m_pols[0];
    // Cuts the tie to the source polygon, so that the write makes a new polygon.
    first->m_elemI = -1;
    // Leaves a null in slot 1 and does not close the gap, so code that walks the polygons must
    // expect null entries.
    o.m_polys.m_pols.Replace(nullptr, 1);
    for (int k = 0; k < first->m_polPnt.Length(); ++k) {
        Pnt<double>& p = o.m_polys.m_pnts.m_pnts[first->m_polPnt[k]];
        p.m_pos[2] = 1.0;
        p.m_status = Pnt<double>::c_new;
        p.m_tag = -1;
    }
    // The lists in the source keep their old entries after a build, so the results are compared
    // with these sizes: two faces and a curve make 3 entries before, and 4 after.
    int const before = static_cast<int>(mem.pols.size());
    int const vertsBefore = static_cast<int>(mem.verts.size());
    o.IniObj();
    o.Build();
    EXPECT_FALSE(o.IsDirty());
    EXPECT_FALSE(mem.building) << "the build was closed";
    EXPECT_TRUE(mem.IsConsistent());
    // This count is 0 although a polygon has just been written, so it does not include the output
    // of the build.
    EXPECT_EQ(mem.ElemCount(), 0) << "a primary build starts from an empty input";
    ASSERT_EQ(static_cast<int>(mem.pols.size()), before + 1);
    EXPECT_EQ(static_cast<int>(mem.verts.size()), vertsBefore + 4) << "each new point once";
    MemElements::Polygon const& out = mem.pols.back();
    EXPECT_TRUE(out.written);
    ASSERT_EQ(out.verts.size(), 4u);
    for (int v : out.verts) {
        EXPECT_TRUE(mem.verts[v].written);
        EXPECT_DOUBLE_EQ(mem.verts[v].pos[2], 1.0);
    }
    BBox<double> box;
    ASSERT_TRUE(o.CalcOutBoxLocal(box));
    // The box follows the output and not the old input: z starts at the raised height 1, and x
    // ends at 1 because the face at 5 to 6 was dropped.
    EXPECT_DOUBLE_EQ(box.min[2], 1.0);
    EXPECT_DOUBLE_EQ(box.max[0], 1.0);
}

TEST(GObjBuild, ModifierWritesOnlyIntoAnObjectNode) {
    CurveMemElements parentMem;
    CurveMemElements mem;
    GObj parent(parentMem);
    GObjTestWrap pw(&parent);
    GObjTestWriter cutter(mem);
    EXPECT_TRUE(cutter.BuildModifier(pw, 1e-6));
    EXPECT_EQ(cutter.modifierWrites, 1);
    // Only the kind changes while the object behind the node stays, so the refusal rests on
    // m_kind. The unchanged count shows that it comes before WriteModifier is called.
    pw.m_kind = e_WrapNObj;
    EXPECT_FALSE(cutter.BuildModifier(pw, 1e-6));
    EXPECT_EQ(cutter.modifierWrites, 1);
}

} // namespace
