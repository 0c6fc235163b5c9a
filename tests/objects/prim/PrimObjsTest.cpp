// The box, cylinder and sphere objects driven through their cells and their tools' scene events:
// tags and defaults, rebuilding on Refresh (closed solids facing out with the exact volume of
// their polygon form, built below the base plane), the refusals, drawing the tool and writing
// the geometry to the sink.

#include "PrimCheck.h"

#include "../../tool/construct/ArcCircKit.h"

#include "cell/ParamCells.h"
#include "cell/ValueCells.h"
#include "objbase/ObjectCells.h"
#include "objects/prim/PrimObjs.h"
#include "options/RectToolSize.h"
#include "tool/construct/ArcCircTags.h"
#include "tool/construct/RectTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// The area of a regular n-gon of circumradius r.
double PrimObjNgonArea(int n, double r) {
    // Adds n triangles from the centre, each of area r * r * sin(2 pi / n) / 2. For n = 16 and r =
    // 2 that is 32 * sin(22.5 degrees), about 12.246, against 12.566 for the circle.
    return 0.5 * n * r * r * std::sin(2 * std::numbers::pi / n);
}

// Sets the depth type (0 stays flat, 1 uses the depth) and the depth as a user's edit would,
// through the accessors that mark the cells dirty. Only the tool is refreshed here; the caller
// must still refresh the object that owns it to get new geometry.
void PrimObjSetDepth(CsTool& t, int type, double depth) {
    *t.TagM(CsTool::e_DepthType).IntDirt() = type;
    static_cast<DblCell*>(t.TagM(CsTool::e_Depth).GetDirt())->ValM() = depth;
    t.Refresh();
}

} // namespace

// Registers the cells and supplies the drawing gestures. Objects made on m_sink within a test
// share that one sink, so tests that write and read geometry back use a sink of their own.
class PrimObjFixture : public ArcCircFixture {
protected:
    CurveMemElements m_sink;

    // The base fixture is set up first, then the cell types are registered; the registry test
    // creates its objects by key and depends on this.
    void SetUp() override {
        ArcCircFixture::SetUp();
        RegisterRectToolCells();
        RegisterObjectCells();
        RegisterPrimCells();
        RegisterPrimObjCells();
    }
    // A circle of radius r about the origin drawn with the object's circle tool.
    void DrawCircle(CircTool& t, double r) {
        // The drag sets the radius along the X axis and the click at the same point finishes the
        // circle, so the radius is exactly the distance between the two positions.
        PressDrag(t, At(0, 0), At(r, 0));
        Click(t, At(r, 0));
    }
    // A rectangle x by y typed after the first press of the object's rectangle tool.
    void DrawRect(RectTool& t, double x, double y) {
        // The click fixes the first corner at the origin; the sides are then typed, X before Y,
        // with a refresh after each so that the tool takes the value in before the next.
        Click(t, At(0, 0));
        for (auto [e, v] : {std::pair{RectToolSize::e_X, x}, std::pair{RectToolSize::e_Y, y}}) {
            // Fetched again for each value, not kept across the refresh. A failed ASSERT leaves
            // only this helper, and the calling test runs on.
            RectToolSize* s = t.SizeDirtSynap();
            ASSERT_NE(s, nullptr);
            static_cast<DblCell*>(s->TagM(e).GetDirt())->ValM() = v;
            t.Refresh();
        }
    }
};

// ---- Tags, defaults and the registry ------------------------------------------------------------

TEST_F(PrimObjFixture, ObjectsHoldTheirTagsInOrderAndAreMadeByTheRegistry) {
    // What one object type must report. The tags listed are those the type adds itself, in index
    // order, and find is its static lookup from name to index.
    struct Case {
        unsigned long long key;
        char const* cellName;
        char const* choiceName;
        std::vector<char const*> tags;
        int (*find)(char const*);
    } const cases[] = {
        {BoxObj::c_skey, "BoxObj", "Box", {"RecT", "Size", "Data", "Pan"}, &BoxObj::FindTagName},
        {CylObj::c_skey,
         "CylObj",
         "Cylinder",
         {"CirT", "Prim", "Sides", "Offset", "ShowDim", "Pan"},
         &CylObj::FindTagName},
        {SphObj::c_skey,
         "SphObj",
         "Sphere",
         {"CirT", "Sides", "ShowRad", "Pan"},
         &SphObj::FindTagName},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.cellName);
        std::unique_ptr<Cell> made(Cell::CreateBySKey(c.key));
        ASSERT_NE(made, nullptr);
        auto* o = dynamic_cast<PrimToolObj*>(made.get());
        ASSERT_NE(o, nullptr);
        EXPECT_STREQ(o->CellName(), c.cellName);
        EXPECT_STREQ(o->ChoiceName(), c.choiceName);
        EXPECT_EQ(o->BaseCellSKey(), BoolObj::c_skey);
        // Three inherited tags come first, with UV at 1 and BoolOpt at 2, so an object's own tags
        // start at 3: the box has 3 + 4 = 7 in all and the cylinder 3 + 6 = 9.
        ASSERT_EQ(o->TagCount(), 3 + static_cast<int>(c.tags.size()));
        EXPECT_STREQ(o->TagC(2).m_name.Str(), "BoolOpt");
        for (size_t i = 0; i < c.tags.size(); ++i) {
            EXPECT_STREQ(o->TagC(3 + static_cast<int>(i)).m_name.Str(), c.tags[i]);
            EXPECT_EQ(c.find(c.tags[i]), 3 + static_cast<int>(i));
        }
        EXPECT_EQ(c.find("UV"), 1);
        EXPECT_EQ(c.find("Nothing"), -1);
        EXPECT_TRUE(o->IsTool());
        EXPECT_NE(o->ToolM(), nullptr);
        EXPECT_NE(o->PanelM(), nullptr);
        EXPECT_EQ(o->CSysOwner(), 0);
        // The tags exist already, so a second call must not append them again; doubled tags would
        // break the fixed indices.
        o->AllocTags();
        EXPECT_EQ(o->TagCount(), 3 + static_cast<int>(c.tags.size()));
        // Made from its key, the object writes into a sink of its own and refreshes safely.
        o->Dirty();
        o->Refresh();
        o->Write();
    }
}

TEST_F(PrimObjFixture, CylinderDefaultsAreRestoredWithTheCircleTool) {
    CylObj o(m_sink);
    EXPECT_EQ(o.TagC(CylObj::e_TagPrim).Int(), 0);
    EXPECT_EQ(o.TagC(CylObj::e_TagSides).Int(), 4);
    EXPECT_DOUBLE_EQ(static_cast<DblCell const*>(o.TagC(CylObj::e_TagOffset).Get())->Val(), 0.1);
    EXPECT_EQ(o.TagC(CylObj::e_TagShowDim).Int(), 0);

    // A drawn circle gives the tool a phase to lose, so that the phase of 0 expected after
    // DefaultTags proves a reset. The four values set next all differ from their defaults for the
    // same reason.
    DrawCircle(*o.CircM(), 2);
    ASSERT_TRUE(o.CircM()->IsPhased());
    *o.TagM(CylObj::e_TagPrim).IntDirt() = 2;
    *o.TagM(CylObj::e_TagSides).IntDirt() = 9;
    static_cast<DblCell*>(o.TagM(CylObj::e_TagOffset).GetDirt())->ValM() = 0.7;
    *o.TagM(CylObj::e_TagShowDim).IntDirt() = 1;
    o.DefaultTags();
    EXPECT_EQ(o.TagC(CylObj::e_TagPrim).Int(), 0);
    EXPECT_EQ(o.TagC(CylObj::e_TagSides).Int(), 4);
    EXPECT_DOUBLE_EQ(static_cast<DblCell const*>(o.TagC(CylObj::e_TagOffset).Get())->Val(), 0.1);
    EXPECT_EQ(o.TagC(CylObj::e_TagShowDim).Int(), 0);
    EXPECT_EQ(o.CircC()->Phase(), 0);
    // Restoring the defaults must leave the object dirty, or the next Refresh would keep geometry
    // of the old values.
    EXPECT_TRUE(o.IsDirty());
}

TEST_F(PrimObjFixture, SphereAndBoxDefaults) {
    SphObj s(m_sink);
    EXPECT_EQ(s.TagC(SphObj::e_TagSides).Int(), 4);
    EXPECT_EQ(s.TagC(SphObj::e_TagShowRad).Int(), 0);
    *s.TagM(SphObj::e_TagSides).IntDirt() = 7;
    *s.TagM(SphObj::e_TagShowRad).IntDirt() = 1;
    s.DefaultTags();
    EXPECT_EQ(s.TagC(SphObj::e_TagSides).Int(), 4);
    EXPECT_EQ(s.TagC(SphObj::e_TagShowRad).Int(), 0);

    BoxObj b(m_sink);
    ASSERT_NE(b.DataM(), nullptr);
    // The box starts in mode 1 with prim 0, and DefaultTags must bring back this pair, not zeros
    // throughout.
    EXPECT_EQ(b.DataC()->IntOf(BoxObjOpt::e_Mode), 1);
    EXPECT_EQ(b.DataC()->IntOf(BoxObjOpt::e_Prim), 0);
    // The rectangle tool's size is the object's "Size" tag, its mode the object's "Mode".
    EXPECT_EQ(b.RectM()->SizeM(), b.SizeM());
    *b.DataM()->TagM(BoxObjOpt::e_Prim).IntDirt() = 1;
    b.DefaultTags();
    EXPECT_EQ(b.DataC()->IntOf(BoxObjOpt::e_Prim), 0);
    EXPECT_EQ(b.DataC()->IntOf(BoxObjOpt::e_Mode), 1);
}

// ---- Box
// ------------------------------------------------------------------------------------------

TEST_F(PrimObjFixture, BoxBuildsAFlatRectangleABoxOrAPyramidBelowItsBase) {
    // A base of 3 by 4 with depth 2 gives a box of 24 and a pyramid of 24 / 3 = 8; a depth of -1.5
    // still gives a positive volume, 18.
    struct Case {
        char const* name;
        int prim;
        int depthType;
        double depth;
        double volume; // 0: a flat rectangle
    } const cases[] = {{"flat", 0, 0, 2, 0},
                       {"box", 0, 1, 2, 3 * 4 * 2},
                       {"pyramid", 1, 1, 2, 3 * 4 * 2 / 3.0},
                       {"box of negative depth", 0, 1, -1.5, 3 * 4 * 1.5}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        BoxObj o(m_sink);
        DrawRect(*o.RectM(), 3, 4);
        *o.DataM()->TagM(BoxObjOpt::e_Prim).IntDirt() = c.prim;
        PrimObjSetDepth(*o.RectM(), c.depthType, c.depth);
        // The edits to the option and to the tool must have reached the object by now, otherwise
        // the Refresh below would build nothing.
        ASSERT_TRUE(o.IsDirty());
        o.Refresh();
        EXPECT_FALSE(o.IsDirty());
        SolidCheck const s(o.m_polys);
        double lo = 0, hi = 0;
        PrimZRange(o.m_polys, lo, hi);
        // Comparing a double exactly is fine here, because 0 is a marker written in the table and
        // not a computed result.
        if (c.volume == 0) {
            ASSERT_EQ(s.faces.size(), 1u);
            EXPECT_NEAR(PrimArea(s), 12.0, 1e-9);
            EXPECT_NEAR(lo, 0.0, 1e-12);
            EXPECT_NEAR(hi, 0.0, 1e-12);
            // A single face encloses nothing, so the solid checks below do not apply to it.
            continue;
        }
        EXPECT_TRUE(s.IsClosedOriented());
        EXPECT_NEAR(s.SignedVolume(), c.volume, 1e-9);
        // Built below the base plane for a positive depth, above it for a negative one.
        EXPECT_NEAR(c.depth > 0 ? lo : hi, -c.depth, 1e-9);
        // The base stays at z = 0 while the far end moves: depth 2 spans -2 to 0, depth -1.5 spans
        // 0 to 1.5.
        EXPECT_NEAR(c.depth > 0 ? hi : lo, 0.0, 1e-9);
    }
}

TEST_F(PrimObjFixture, LibraryBoxesBuildNothingAndARefreshWithoutChangesKeepsTheGeometry) {
    BoxObj o(m_sink);
    DrawRect(*o.RectM(), 1, 2);
    PrimObjSetDepth(*o.RectM(), 1, 1);
    // With prim 2 or 3 AllocBox reports failure, and Refresh must also clear what an earlier pass
    // may have built, not leave it standing.
    for (int prim : {2, 3}) {
        *o.DataM()->TagM(BoxObjOpt::e_Prim).IntDirt() = prim;
        EXPECT_FALSE(o.AllocBox());
        o.Refresh();
        EXPECT_EQ(o.m_polys.m_pols.Length(), 0);
    }
    *o.DataM()->TagM(BoxObjOpt::e_Prim).IntDirt() = 0;
    // The rectangle and the depth survive the refused builds, so going back to prim 0 is enough to
    // get the six faces again.
    o.Refresh();
    ASSERT_EQ(o.m_polys.m_pols.Length(), 6);
    // Not dirty: nothing is rebuilt, nothing is lost.
    o.Refresh();
    EXPECT_EQ(o.m_polys.m_pols.Length(), 6);
    EXPECT_NEAR(SolidCheck(o.m_polys).SignedVolume(), 2.0, 1e-9);
}

// ---- Cylinder
// -------------------------------------------------------------------------------------

TEST_F(PrimObjFixture, CylindersConesAndTubesAreClosedSolidsOfTheirPolygonVolume) {
    double const r = 2, h = 1.5;
    struct Case {
        char const* name;
        int prim;
        // Sides per quarter turn: 4 gives a ring of 16 points and 3 a ring of 12, which is why the
        // expected areas use those counts.
        int sides;
        // The tube's second radius relative to the drawn one. With r = 2, an offset of 0.5 puts
        // the wall between 2 and 2.5, and -0.5 puts it between 1.5 and 2. The expected volumes of
        // cylinder and cone do not depend on it.
        double offset;
        // The volume of the faceted solid, not of the smooth one: the first case expects about
        // 12.246 * 1.5 = 18.37, while a true cylinder would have 18.85.
        double volume;
    } const cases[] = {
        {"cylinder", 0, 4, 0.1, PrimObjNgonArea(16, r) * h},
        {"cylinder of 3 sides a quarter", 0, 3, 0.1, PrimObjNgonArea(12, r) * h},
        {"cone", 1, 4, 0.1, PrimObjNgonArea(16, r) * h / 3},
        {"tube outwards", 2, 4, 0.5, (PrimObjNgonArea(16, r + 0.5) - PrimObjNgonArea(16, r)) * h},
        {"tube inwards", 2, 4, -0.5, (PrimObjNgonArea(16, r) - PrimObjNgonArea(16, r - 0.5)) * h},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        CylObj o(m_sink);
        DrawCircle(*o.CircM(), r);
        // Checked before building, so that a circle drawn wrongly shows up here and not as a
        // puzzling volume.
        ASSERT_NEAR(o.CircC()->RadiusA(), r, 1e-9);
        PrimObjSetDepth(*o.CircM(), 1, h);
        *o.TagM(CylObj::e_TagPrim).IntDirt() = c.prim;
        *o.TagM(CylObj::e_TagSides).IntDirt() = c.sides;
        static_cast<DblCell*>(o.TagM(CylObj::e_TagOffset).GetDirt())->ValM() = c.offset;
        o.Refresh();
        SolidCheck const s(o.m_polys);
        EXPECT_TRUE(s.IsClosedOriented());
        EXPECT_NEAR(s.SignedVolume(), c.volume, 1e-9);
        double lo = 0, hi = 0;
        PrimZRange(o.m_polys, lo, hi);
        // The same range holds for the cone, whose tip lies at -h below a base at z = 0.
        EXPECT_NEAR(lo, -h, 1e-9);
        EXPECT_NEAR(hi, 0.0, 1e-9);
    }
}

TEST_F(PrimObjFixture, CylinderWithoutACircleOrDepthBuildsNoSolid) {
    CylObj o(m_sink);
    o.Refresh();
    EXPECT_FALSE(o.AllocCylinder());
    EXPECT_EQ(o.m_polys.m_pols.Length(), 0);
    // A circle in 2D gives the flat disc: one face of the polygon's area.
    DrawCircle(*o.CircM(), 1);
    // Depth type 0 makes the depth of 3 irrelevant: the result is still the flat disc.
    PrimObjSetDepth(*o.CircM(), 0, 3);
    o.Refresh();
    SolidCheck const s(o.m_polys);
    ASSERT_EQ(s.faces.size(), 1u);
    EXPECT_NEAR(PrimArea(s), PrimObjNgonArea(16, 1), 1e-9);
    EXPECT_TRUE(o.Is2d());
}

// ---- Sphere
// ---------------------------------------------------------------------------------------

TEST_F(PrimObjFixture, SphereNeedsACircleAndIsAClosedSolidOnItsRadius) {
    SphObj o(m_sink);
    // Called before the first Refresh, with no circle drawn: the build is refused, and the Refresh
    // after it must leave the object empty.
    EXPECT_FALSE(o.AllocSph());
    o.Refresh();
    EXPECT_EQ(o.m_polys.m_pols.Length(), 0);

    DrawCircle(*o.CircM(), 2);
    for (int sides : {2, 4, 6}) {
        SCOPED_TRACE(sides);
        *o.TagM(SphObj::e_TagSides).IntDirt() = sides;
        o.Refresh();
        SolidCheck const s(o.m_polys);
        // Without faces the loop over their points would pass without testing anything.
        ASSERT_FALSE(s.faces.empty());
        EXPECT_TRUE(s.IsClosedOriented());
        for (auto const& f : s.faces)
            for (auto const& p : f) EXPECT_NEAR(p.Length(), 2.0, 1e-9);
        // An inscribed polyhedron: less than the ball, more than the octahedron.
        double const v = s.SignedVolume();
        // For radius 2 the ball has about 33.51 and the inscribed octahedron 4/3 * 8, about 10.67,
        // so the volume must fall between the two whatever the number of sides.
        EXPECT_LT(v, 4.0 / 3.0 * std::numbers::pi * 8);
        EXPECT_GT(v, 4.0 / 3.0 * 8);
    }
    // With the tool in 3D its depth is the Z radius: an ellipsoid of half height 1.
    PrimObjSetDepth(*o.CircM(), 1, 1);
    o.Refresh();
    double lo = 0, hi = 0;
    PrimZRange(o.m_polys, lo, hi);
    // The ellipsoid is centred on the base plane and reaches 1 to both sides, unlike the box and
    // cylinder, which lie on one side of it.
    EXPECT_NEAR(lo, -1, 1e-9);
    EXPECT_NEAR(hi, 1, 1e-9);
    EXPECT_TRUE(SolidCheck(o.m_polys).IsClosedOriented());
    EXPECT_FALSE(o.Is2d());
}

// ---- Drawing and writing
// --------------------------------------------------------------------------

TEST_F(PrimObjFixture, DrawShowsTheToolOutlineInColourSeven) {
    CylObj c(m_sink);
    DrawCircle(*c.CircM(), 1.5);
    ArcCircViewport vp;
    c.Draw(vp, nullptr);
    auto const lines = vp.CallsOf(ArcCircViewport::Line);
    int onCircle = 0;
    // Lines in other colours are skipped, as the object may draw more than the tool's outline.
    // Those in colour 7 must start on the circle of radius 1.5.
    for (auto const& l : lines)
        if (l.col == static_cast<e_Col>(7)) {
            EXPECT_NEAR(l.a.Length(), 1.5, 1e-6);
            ++onCircle;
        }
    // Guards against a loop that matched nothing, and asks for enough segments to follow a circle.
    EXPECT_GE(onCircle, 8);

    BoxObj b(m_sink);
    DrawRect(*b.RectM(), 2, 1);
    ArcCircViewport bvp;
    b.Draw(bvp, nullptr);
    EXPECT_EQ(bvp.Count(ArcCircViewport::Line, static_cast<e_Col>(7)), 4);
}

TEST_F(PrimObjFixture, WriteSendsTheSolidToTheSink) {
    CurveMemElements sink;
    // The sink is loaded before the object is made on it, as in the Boolean test below.
    sink.Load();
    CylObj o(sink);
    DrawCircle(*o.CircM(), 1);
    PrimObjSetDepth(*o.CircM(), 1, 2);
    o.Refresh();
    Polys back(sink);
    PrimWriteBack(o, sink, back);
    SolidCheck const s(back);
    EXPECT_EQ(static_cast<int>(s.faces.size()), o.m_polys.m_pols.Length());
    EXPECT_TRUE(s.IsClosedOriented());
    // A ring of 16 points with radius 1 has an area of about 3.061, so a depth of 2 gives about
    // 6.123.
    EXPECT_NEAR(s.SignedVolume(), PrimObjNgonArea(16, 1) * 2, 1e-9);
}

// ---- Boolean modes
// --------------------------------------------------------------------------------

namespace {

// The node of a parent object in the host.
class PrimObjParentWrap : public Wrap {
public:
    // Held without ownership: the object passed in must outlive this node, and nothing here
    // deletes it.
    GObj* obj;
    explicit PrimObjParentWrap(GObj* o) : obj(o) { m_kind = e_WrapGObj; }
    WrapObj* WrapGObjM() override { return obj; }
    WrapObj const* WrapGObjC() const override { return obj; }
};

} // namespace

TEST_F(PrimObjFixture, ASubtractingCylinderDrillsABlindHoleIntoItsParent) {
    CurveMemElements sink;
    // The slab measures 4 by 4 by 1, a volume of 16, and goes into the sink before Load and before
    // the parent is made on that sink.
    PrimHostBox(sink, {-2, -2, -0.5}, {2, 2, 0.5});
    sink.Load();
    GObj parent(sink);
    PrimObjParentWrap node(&parent);
    CylObj o(sink);
    DrawCircle(*o.CircM(), 1);
    PrimObjSetDepth(*o.CircM(), 1, 1);
    *o.BoolOptM()->TagM(BoolObjOpt::e_BoolMode).IntDirt() = 2;
    // Builds the cutting solid and takes in Boolean mode 2, on which the answer of
    // IsParentModifier depends.
    o.Refresh();
    EXPECT_TRUE(o.IsParentModifier());
    // The modifier is written between BuildBegin and BuildEnd on the parent's node, and the result
    // is read back after the build has ended.
    sink.BuildBegin(node);
    o.WriteModifier(node, 1e-6);
    sink.BuildEnd();
    Polys back(sink);
    PrimReadBack(sink, back);
    SolidCheck const s(back);
    EXPECT_TRUE(s.IsClosedOriented());
    // The cylinder reaches from z = -1 to 0: half of it lies in the slab.
    EXPECT_NEAR(s.SignedVolume(), 16.0 - PrimObjNgonArea(16, 1) * 0.5, 1e-6);
}

TEST_F(PrimObjFixture, AChangedOptionSetMarksItsHolderDirty) {
    HCell holder;
    holder.AddTag("Cyl", new CylObjOpt());
    // Clears the dirty state left by adding the tag; otherwise the last check would hold even if
    // the change never reached the holder.
    holder.Refresh();
    ASSERT_FALSE(holder.IsDirty());
    *static_cast<HCell*>(holder.TagM(0).GetM())->TagM(CylObjOpt::e_Sides).IntDirt() = 6;
    // The edit was made two levels down, in a tag of the option set, and must travel up through
    // that set to the cell holding it.
    EXPECT_TRUE(holder.IsDirty());
}
