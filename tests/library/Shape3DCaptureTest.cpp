/*
 * Checks how Shape3D::CreateFromScene turns the polygons and volumes of a scene object into a
 * normalised library shape. Each test builds simple geometry in a GObj, sets what it needs in
 * Shape3dSettings, and compares the resulting shape with hand-calculated numbers. The call also
 * fills an output frame that leads from the normalised coordinates back to the world, so shape and
 * frame have to agree. The mode and an optional index decide which geometry is taken, while the
 * library type decides how levels, opening, pattern and pivots are used.
 */
#include "library/Shape3D.h"
#include "library/Shape3dSettings.h"

#include "base/CSys.h"
#include "mesh/boolean/CutEdgLeg.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/ShpInst.h"
#include "mesh/polys/UVMap.h"
#include "objbase/GObj.h"

#include "MemElements.h"
#include "S3dFixture.h"
#include "SysTestKit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Unit axes at the origin, so world coordinates and capture coordinates are the same and the
// expected values can be read directly off the boxes.
CSys<double> CaptureTestWorld() {
    return CSys<double>(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1),
                        Vec3<double>(0, 0, 0));
}

// Appends the closed box [lo, hi] as six outward quads.
void CaptureTestBox(Polys& p, Vec3<double> const& lo, Vec3<double> const& hi) {
    // Polygon indices count from the start of the whole point list, so the points already present
    // are the offset for a further box.
    int const b = p.m_pnts.Length();
    // The bits of k choose the corner: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is
    // therefore (hi.x, lo.y, hi.z).
    for (int k = 0; k < 8; ++k)
        p.m_pnts.AddPoint(
            Vec3<double>(k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z), 8);
    // Keep the order of the rows: face 0 is the bottom and face 1 the top, and a test below
    // removes the top by its index. The corner order within a row makes the quad face outward, as
    // in 0, 2, 3, 1, which looks down.
    int const faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (auto const& f : faces) {
        int const idx[4] = {b + f[0], b + f[1], b + f[2], b + f[3]};
        p.AddPol(idx, 4, 6);
    }
}

// An object holding the given boxes, each also one volume.
void CaptureTestFill(GObj& obj, Elements& elems,
                     std::initializer_list<std::pair<Vec3<double>, Vec3<double>>> boxes) {
    // Each box goes in twice: into the common polygons of the object, and alone into a polygon set
    // that is added as a volume. Captures by volume and captures of all polygons thus see the same
    // geometry.
    for (auto const& [lo, hi] : boxes) {
        CaptureTestBox(obj.m_polys, lo, hi);
        Polys one(elems);
        CaptureTestBox(one, lo, hi);
        obj.m_volumes.AddObject(one, true, 4, nullptr);
    }
}

// Compares by component, so a failure names the axis that is off.
void CaptureTestNear(Vec3<double> const& a, Vec3<double> const& b, double tol = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

} // namespace

TEST(Shape3DCapture, ASolidFillsTheUnitFrame) {
    MemElements elems;
    GObj obj(elems);
    // A box of 4 by 1 by 2 with its lower corner at (2, 3, 1). Three different sizes and an offset
    // on each axis reveal swapped axes or a forgotten shift.
    CaptureTestFill(obj, elems, {{Vec3<double>(2, 3, 1), Vec3<double>(6, 4, 3)}});
    Shape3D s(elems, e_LibType3D);
    Shape3dSettings settings;
    CSys<double> frame;
    ASSERT_TRUE(
        s.CreateFromScene("root", &obj, nullptr, 1, 0, frame, CaptureTestWorld(), settings, false));
    EXPECT_TRUE(s.m_valid);
    // A capture gives a valid shape without a file load, so this state stays 0.
    EXPECT_EQ(s.m_loadState, 0);
    // Kind 0 is a single closed volume. The tests below expect 1 for several closed ones and 2 for
    // open or unexamined geometry.
    EXPECT_EQ(s.volumeKind, 0);
    EXPECT_TRUE(s.IsSHapeRTBool());
    CaptureTestNear(s.m_dim, Vec3<double>(4, 1, 2));
    CaptureTestNear(s.m_box.min, Vec3<double>(0, 0, 0));
    CaptureTestNear(s.m_box.max, Vec3<double>(1, 1, 1));
    // The footprint at the bottom, closed, in the normalised frame.
    ASSERT_EQ(s.outline.Length(), 5);
    // The bottom of the box becomes z = 0. Five points describe four corners because the first is
    // repeated at the end.
    for (int q = 0; q < 5; ++q) EXPECT_EQ(s.outline[q].z, 0.0);
    CaptureTestNear(s.outline[0], s.outline[4]);
    // The output frame maps the unit box back onto the geometry.
    Vec3<double> w;
    // The axes of the frame carry the size: (1, 1, 1) becomes (2 + 4, 3 + 1, 1 + 2) = (6, 4, 3).
    frame.CalcPntCsToWorld(w, Vec3<double>(1, 1, 1));
    CaptureTestNear(w, Vec3<double>(6, 4, 3));
    frame.CalcPntCsToWorld(w, Vec3<double>(0, 0, 0));
    CaptureTestNear(w, Vec3<double>(2, 3, 1));

    // Placed at its own size in its output frame, it lands where it was captured.
    Polys out(elems);
    // Takes only the origin from the captured frame and uses unit axes, since the size is handed
    // to _TransfShape as a separate argument.
    CSys<double> place(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1),
                       frame.origin);
    Vec3<double> size = s.m_dim;
    s._TransfShape(out, place, size, 0);
    BBox<double> b;
    out.CalcBox(b);
    CaptureTestNear(b.min, Vec3<double>(2, 3, 1));
    CaptureTestNear(b.max, Vec3<double>(6, 4, 3));
}

TEST(Shape3DCapture, VolumesDecideTheKind) {
    MemElements elems;
    GObj two(elems);
    // The boxes cover x from 0 to 1 and from 2 to 3. Both together measure 3 in x and have 12
    // polygons; one alone measures 1 and has 6, which shows what was taken.
    CaptureTestFill(two, elems,
                    {{Vec3<double>(0, 0, 0), Vec3<double>(1, 1, 1)},
                     {Vec3<double>(2, 0, 0), Vec3<double>(3, 2, 1)}});
    Shape3dSettings settings;
    CSys<double> frame;
    // An index matters only in mode 0. It is taken modulo the number of volumes and then raised by
    // one without wrapping, so 3 selects the second volume and becomes 4.
    struct Case {
        int mode;
        int index; // -1: no index
        int kind;
        int pols;
        double dimX;
        int nextIndex;
    } const cases[] = {
        {1, -1, 1, 12, 3, -1}, // several closed volumes
        {2, -1, 2, 12, 3, -1}, // all polygons, not looked at
        {0, -1, 1, 12, 3, -1}, // no index: as mode 1
        {0, 0, 0, 6, 1, 1},    // the first volume, and the index steps on
        {0, 3, 0, 6, 1, 4},    // 3 mod 2: the second volume
    };
    for (auto const& c : cases) {
        Shape3D s(elems, e_LibType3D);
        // A copy, because the capture writes the next index back.
        int index = c.index;
        ASSERT_TRUE(s.CreateFromScene("r", &two, c.index < 0 ? nullptr : &index, c.mode, 0, frame,
                                      CaptureTestWorld(), settings, false));
        EXPECT_EQ(s.volumeKind, c.kind) << c.mode << " " << c.index;
        EXPECT_EQ(s.polys.m_pols.Length(), c.pols) << c.mode << " " << c.index;
        EXPECT_NEAR(s.m_dim.x, c.dimX, 1e-12) << c.mode << " " << c.index;
        if (c.index >= 0) {
            EXPECT_EQ(index, c.nextIndex);
        }
    }

    // An open volume makes the whole capture open.
    GObj open(elems);
    CaptureTestFill(open, elems, {{Vec3<double>(0, 0, 0), Vec3<double>(1, 1, 1)}});
    Polys lid(elems);
    CaptureTestBox(lid, Vec3<double>(2, 0, 0), Vec3<double>(3, 1, 1));
    // Face 1 is the top quad of the box. SetPolNull marks it and ShrinkPolNull takes it out, which
    // leaves five quads and an open volume.
    DynamicArray<int> top;
    top.Add(1, 1);
    lid.SetPolNull(top);
    lid.ShrinkPolNull();
    open.m_volumes.AddObject(lid, true, 4, nullptr);
    Shape3D s(elems, e_LibType3D);
    ASSERT_TRUE(
        s.CreateFromScene("r", &open, nullptr, 1, 0, frame, CaptureTestWorld(), settings, false));
    // One of the two volumes is still closed, but the open one decides the result, and the shape
    // is not offered for boolean use.
    EXPECT_EQ(s.volumeKind, 2);
    EXPECT_FALSE(s.IsSHapeRTBool());
}

TEST(Shape3DCapture, AnIndexWithoutVolumesTakesAllPolygons) {
    MemElements elems;
    GObj obj(elems);
    // Fills only the polygons and adds no volume, so there is nothing for the index to select.
    CaptureTestBox(obj.m_polys, Vec3<double>(0, 0, 0), Vec3<double>(1, 2, 3));
    Shape3dSettings settings;
    CSys<double> frame;
    Shape3D s(elems, e_LibType3D);
    int index = 5;
    ASSERT_TRUE(
        s.CreateFromScene("r", &obj, &index, 0, 0, frame, CaptureTestWorld(), settings, false));
    EXPECT_EQ(s.polys.m_pols.Length(), 6);
    // The box is closed, yet its kind is 2, because polygons taken without volumes are not
    // examined.
    EXPECT_EQ(s.volumeKind, 2);
    // The index moves on only when a volume was selected with it.
    EXPECT_EQ(index, 5);
}

TEST(Shape3DCapture, NothingToCaptureIsReported) {
    SysScriptedServices services;
    MemElements elems;
    GObj empty(elems);
    Shape3dSettings settings;
    CSys<double> frame;
    Shape3D s(elems, e_LibType3D);
    // The last argument decides whether a refusal is shown to the user: false keeps this one
    // silent, true sends the message in the next call.
    EXPECT_FALSE(
        s.CreateFromScene("r", &empty, nullptr, 1, 0, frame, CaptureTestWorld(), settings, false));
    EXPECT_TRUE(services.Services().messages.empty());
    EXPECT_FALSE(
        s.CreateFromScene("r", &empty, nullptr, 1, 0, frame, CaptureTestWorld(), settings, true));
    ASSERT_EQ(services.Services().messages.size(), 1u);
    EXPECT_EQ(services.Services().messages[0], "No polygons in scene!");
    EXPECT_FALSE(s.m_valid);
    // A missing object is refused in the same way as an empty one.
    EXPECT_FALSE(
        s.CreateFromScene("r", nullptr, nullptr, 1, 0, frame, CaptureTestWorld(), settings, false));

    // Types without a capture rule refuse after storing kind and subtype.
    GObj obj(elems);
    CaptureTestFill(obj, elems, {{Vec3<double>(0, 0, 0), Vec3<double>(1, 1, 1)}});
    // The geometry itself could be captured, so here the refusal is due to the library type alone.
    // Subtype 7 is still stored in the shape.
    for (e_LibType t : {e_LibType1D, e_LibType2D, e_LibTypeRoofPreset}) {
        Shape3D other(elems, t);
        EXPECT_FALSE(other.CreateFromScene("r", &obj, nullptr, 1, 7, frame, CaptureTestWorld(),
                                           settings, false));
        EXPECT_EQ(other.subType, 7);
        EXPECT_FALSE(other.m_valid);
    }
}

TEST(Shape3DCapture, AFrontBackWindowTakesItsDepthFromTheLevels) {
    MemElements elems;
    GObj obj(elems);
    // A window pane standing in the wall: x 0..2, y 0..1.5, z -0.2..-0.1.
    CaptureTestFill(obj, elems, {{Vec3<double>(0, 0, -0.2), Vec3<double>(2, 1.5, -0.1)}});
    Shape3dSettings settings;
    // The base level 0 is the front and the lower level -0.3 the back, which gives a depth of 0.3
    // although the pane itself is only 0.1 thick.
    settings.baseSet = true;
    settings.baseLevel = 0.0;
    settings.lowerLevel = -0.3;
    settings.intervals[0].Add(Range<double>(0.0, 0.2), 1);
    CSys<double> frame;
    Shape3D s(elems, e_LibTypeWindow);
    // The fifth argument is the subtype; 1 stands for a window with front and back.
    ASSERT_TRUE(
        s.CreateFromScene("r", &obj, nullptr, 1, 1, frame, CaptureTestWorld(), settings, false));
    EXPECT_NEAR(s.m_dim.z, 0.3, 1e-12);
    EXPECT_NEAR(s.m_dim.x, 2.0, 1e-12);
    // z from -1 (the back level) to 0 (the base level, the front face).
    for (int q = 0; q < s.polys.m_pnts.Length(); ++q) {
        // The pane keeps its place within the depth: -0.2 / 0.3 = -2/3 and -0.1 / 0.3 = -1/3. No
        // point reaches 0 or -1.
        double const z = s.polys.m_pnts.m_pnts[q].m_pos.z;
        EXPECT_TRUE(std::fabs(z + 2.0 / 3.0) < 1e-9 || std::fabs(z + 1.0 / 3.0) < 1e-9) << z;
    }
    Vec3<double> back;
    // Back in the world, -1 times the depth of 0.3 below the base level is -0.3.
    frame.CalcPntCsToWorld(back, Vec3<double>(0, 0, -1));
    EXPECT_NEAR(back.z, -0.3, 1e-12);
    // The fixed interval in the normalised frame.
    ASSERT_EQ(s.fixedIntervals[0].Length(), 1);
    // Intervals are divided by the extent of their axis. Index 0 is x with a width of 2, so 0.2
    // becomes 0.1.
    EXPECT_NEAR(s.fixedIntervals[0][0].max, 0.1, 1e-12);
    // The opening is the top of the box: z = 0 in the normalised frame.
    ASSERT_EQ(s.outline.Length(), 5);

    // Subtype 0 (front only) ignores the lower level.
    Shape3D front(elems, e_LibTypeWindow);
    ASSERT_TRUE(front.CreateFromScene("r", &obj, nullptr, 1, 0, frame, CaptureTestWorld(), settings,
                                      false));
    // The depth now runs from the base level 0 to the lowest point of the pane at -0.2, while the
    // settings still hold -0.3.
    EXPECT_NEAR(front.m_dim.z, 0.2, 1e-12);
}

TEST(Shape3DCapture, AnOpeningOutlineSetsTheExtent) {
    MemElements elems;
    GObj obj(elems);
    CaptureTestFill(obj, elems, {{Vec3<double>(0, 0, -1), Vec3<double>(4, 3, 0)}});
    Shape3dSettings settings;
    // Three corners of an opening that is smaller than the box: 2 by 1 against 4 by 3. Which
    // extent was used can be read from the dimensions.
    for (auto const& p : {Vec3<double>(1, 1, 0), Vec3<double>(3, 1, 0), Vec3<double>(3, 2, 0)})
        settings.opening.Add(p, 3);
    CSys<double> frame;
    Shape3D s(elems, e_LibTypeDoor);
    ASSERT_TRUE(
        s.CreateFromScene("r", &obj, nullptr, 1, 0, frame, CaptureTestWorld(), settings, false));
    ASSERT_EQ(s.outline.Length(), 4); // closed by the first point again
    EXPECT_NEAR(s.m_dim.x, 2.0, 1e-12);
    EXPECT_NEAR(s.m_dim.y, 1.0, 1e-12);
    CaptureTestNear(s.outline[0], Vec3<double>(0, 0, 0));
    // The corner (3, 2) lies one full extent from the origin (1, 1): (2 / 2, 1 / 1) = (1, 1).
    CaptureTestNear(s.outline[2], Vec3<double>(1, 1, 0));
    CaptureTestNear(frame.origin, Vec3<double>(1, 1, 0));
}

TEST(Shape3DCapture, FencesTakeTheirRangesAndPatternFromTheSettings) {
    MemElements elems;
    GObj obj(elems);
    CaptureTestFill(obj, elems, {{Vec3<double>(0, 0, 0), Vec3<double>(4, 0.2, 1)}});
    Shape3dSettings settings;
    settings.patternSet = true;
    // Given in reverse on purpose. The capture sorts the two ends and divides by the length of 4,
    // which gives 0.25 to 0.75.
    settings.pattern = Range<double>(3.0, 1.0);
    CSys<double> frame;
    Shape3D s(elems, e_LibTypeFence);
    ASSERT_TRUE(
        s.CreateFromScene("r", &obj, nullptr, 1, 0, frame, CaptureTestWorld(), settings, false));
    EXPECT_NEAR(s.patternRange.min, 0.25, 1e-12);
    EXPECT_NEAR(s.patternRange.max, 0.75, 1e-12);
    CaptureTestNear(frame.origin, Vec3<double>(0, 0, 0.5)); // mid-height
    // A fence is captured without an opening, so it gets no outline.
    EXPECT_EQ(s.outline.Length(), 0);

    // A pattern reaching past the length is clipped to it; an x range replaces the extent.
    settings.pattern = Range<double>(-1.0, 2.0);
    settings.xRangeSet = true;
    settings.xStart = 0.0;
    settings.xEnd = 2.0;
    Shape3D c(elems, e_LibTypeColumn);
    ASSERT_TRUE(
        c.CreateFromScene("r", &obj, nullptr, 1, 0, frame, CaptureTestWorld(), settings, false));
    EXPECT_NEAR(c.m_dim.x, 2.0, 1e-12);
    EXPECT_NEAR(c.patternRange.min, 0.0, 1e-12);
    EXPECT_NEAR(c.patternRange.max, 1.0, 1e-12);

    // A fence of no length keeps the default pattern instead of dividing by zero.
    settings.xEnd = 0.0;
    Shape3D flat(elems, e_LibTypeFence);
    ASSERT_TRUE(
        flat.CreateFromScene("r", &obj, nullptr, 1, 0, frame, CaptureTestWorld(), settings, false));
    EXPECT_EQ(flat.patternRange.min, 0.0);
    EXPECT_EQ(flat.patternRange.max, 1.0);
}

TEST(Shape3DCapture, PivotsAndIntervalsOnAFlatAxisStayFinite) {
    MemElements elems;
    GObj obj(elems);
    // A flat plate: no height at all.
    Polys& p = obj.m_polys;
    for (auto const& v : {Vec3<double>(0, 0, 0), Vec3<double>(2, 0, 0), Vec3<double>(2, 1, 0),
                          Vec3<double>(0, 1, 0)})
        p.m_pnts.AddPoint(v, 4);
    // One quad without a volume, which is why the capture below uses mode 2.
    int const idx[4] = {0, 1, 2, 3};
    ASSERT_TRUE(p.AddPol(idx, 4, 1));
    Shape3dSettings settings;
    // Index 2 is the z axis, on which the plate has an extent of 0, so dividing by the extent
    // would not give a finite number.
    settings.intervals[2].Add(Range<double>(0.0, 0.5), 1);
    settings.pivots.Add(Vec3<double>(1, 0.5, 7), 2); // above the plate: dropped onto its base
    settings.pivots.Add(Vec3<double>(2, 0.5, 8), 2);
    CSys<double> frame;
    Shape3D s(elems, e_LibTypeElement);
    ASSERT_TRUE(
        s.CreateFromScene("r", &obj, nullptr, 2, 0, frame, CaptureTestWorld(), settings, false));
    EXPECT_EQ(s.m_dim.z, 0.0);
    ASSERT_EQ(s.fixedIntervals[2].Length(), 1);
    // Only a finite value is required; which one is left open.
    EXPECT_TRUE(std::isfinite(s.fixedIntervals[2][0].max));
    ASSERT_EQ(s.pivots.Length(), 2);
    CaptureTestNear(s.pivots[0], Vec3<double>(0.5, 0.5, 0));
    // The lowest pivot, at 7, is moved to the base, and the other keeps its distance of 8 - 7 = 1.
    // With no height to divide by, this distance stays as it is.
    CaptureTestNear(s.pivots[1], Vec3<double>(1.0, 0.5, 1));
}

TEST(Shape3DCapture, InstancesAndUvMapsComeAlong) {
    MemElements elems;
    GObj obj(elems);
    CaptureTestFill(obj, elems, {{Vec3<double>(0, 0, 0), Vec3<double>(2, 2, 2)}});
    // A used map and an empty one.
    auto* used = new UVMap<Polys, Pol, double>(DynamicString<char>("used"), 6);
    used->m_uv.Add(Vec2<double>(0.5, 0.5), 1);
    for (int k = 0; k < 4; ++k) used->m_uvPol[0]->Add(0, 4);
    LibAppendOwned(obj.m_polys.m_maps, used, 2);
    LibAppendOwned(obj.m_polys.m_maps,
                   new UVMap<Polys, Pol, double>(DynamicString<char>("none"), 6), 2);
    CSys<double> const at(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1),
                          Vec3<double>(1, 1, 0));
    LibAppendOwned(
        obj.m_polys.m_shpInsts,
        new ShpInst(at, Vec3<double>(1, 1, 1), nullptr, nullptr, e_LibTypeWindow, "f", "w.s3d"), 1);
    Shape3dSettings settings;
    CSys<double> frame;
    Shape3D s(elems, e_LibType3D);
    ASSERT_TRUE(
        s.CreateFromScene("r", &obj, nullptr, 2, 0, frame, CaptureTestWorld(), settings, false));
    // The map without UV points is left out of the shape; the one with a name and data is kept.
    ASSERT_EQ(s.polys.m_maps.Length(), 1);
    EXPECT_STREQ(s.polys.m_maps[0]->m_name.Str(), "used");
    ASSERT_EQ(s.polys.m_shpInsts.Length(), 1);
    ShpInst const& in = *s.polys.m_shpInsts[0];
    // Instances are normalised with the polygons: in a box of size 2 the origin (1, 1, 0) becomes
    // (0.5, 0.5, 0) and the size 1 becomes 0.5.
    CaptureTestNear(in.cs.origin, Vec3<double>(0.5, 0.5, 0));
    CaptureTestNear(in.size, Vec3<double>(0.5, 0.5, 0.5));
    // The axis keeps its unit length, so the scaling is found only in the size and is not applied
    // a second time through the axes.
    CaptureTestNear(in.cs.i, Vec3<double>(1, 0, 0));
}
