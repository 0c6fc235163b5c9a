/*
 * Checks where the points of a shape end up when it is placed at a given size. Each axis is cut
 * into spans, fixed ones that keep their real length and others that stretch; source spans come
 * from the shape's box, destination spans from the wanted size, and a point moves from one to the
 * other. Windows and doors add mitred corners, fences repeat a pattern between a start and an end
 * part, and elements are hung on one or two pivots. A mode number decides whether a placement
 * yields polygons, instance records or both, and the tests measure the resulting boxes.
 */
#include "library/Shape3D.h"

#include "base/CSys.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/ShpInst.h"

#include "MemElements.h"
#include "S3dFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Axes of length 1 along the world axes, so placed coordinates can be compared directly with the
// requested size and origin.
CSys<double> PlaceTestWorld(Vec3<double> const& o = Vec3<double>(0, 0, 0)) {
    return CSys<double>(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1), o);
}

// The box of polygons [first, first + count) of the set.
BBox<double> PlaceTestBox(Polys const& out, int first = 0, int count = -1) {
    // A negative count means up to the last polygon. The box is built from polygon corners, so
    // points that no polygon uses do not widen it.
    if (count < 0) count = out.m_pols.Length() - first;
    BBox<double> box;
    box.SetEmpty();
    for (int p = first; p < first + count; ++p)
        for (int k = 0; k < out.m_pols[p]->m_polPnt.Length(); ++k)
            box.AddPnt(out.m_pnts.m_pnts[out.m_pols[p]->m_polPnt[k]].m_pos);
    return box;
}

// The x extents of the placed boxes, six polygons each, in ascending order.
std::vector<std::pair<double, double>> PlaceTestBoxesX(Polys const& out) {
    std::vector<std::pair<double, double>> r;
    // Relies on each box adding its six polygons in one run; a remainder of fewer than six is left
    // out.
    for (int p = 0; p + 6 <= out.m_pols.Length(); p += 6) {
        BBox<double> const b = PlaceTestBox(out, p, 6);
        r.emplace_back(b.min.x, b.max.x);
    }
    // Sorting makes the checks independent of the order in which parts are placed. Boxes with the
    // same start are ordered by their end, which matters once a pane has shrunk to zero width.
    std::sort(r.begin(), r.end());
    return r;
}

// A window of width and height 1 and depth 1: two posts of width 0.1 (fixed along x) and a pane
// between them.
S3dFixtureShape PlaceTestWindow() {
    S3dFixtureShape w;
    S3dFixtureAddBox(w, {0, 0, -1}, {0.1, 1, 0});
    S3dFixtureAddBox(w, {0.9, 0, -1}, {1, 1, 0});
    S3dFixtureAddBox(w, {0.1, 0.4, -0.6}, {0.9, 0.6, -0.4});
    // The two posts are fixed along x. The pane from 0.1 to 0.9 lies between these intervals and
    // takes up whatever width is left.
    w.intervals[0] = {{0, 0.1}, {0.9, 1}};
    return w;
}

} // namespace

// ---- General placement --------------------------------------------------------------------------

TEST(Shape3DPlaceSpans, FixedPartsKeepTheirRealLengthWhileTheyFit) {
    S3dFixtureLibrary lib("posts");
    lib.Write("ShapeLibWindow/w.s3d", S3dFixtureText(PlaceTestWindow()));
    MemElements elems;
    Shape3D s(elems, e_LibTypeWindow);
    ASSERT_TRUE(s.LoadFile(lib.Root().c_str(), "", "w.s3d"));
    struct Case {
        double width;
        double post; // the width each post takes
    } const cases[] = {{2.0, 0.1}, {5.0, 0.1}, {0.2, 0.1}, {0.1, 0.05}};
    // At width 2 the posts keep 0.1 each and the pane gets 1.8. At 0.2 the posts just fit and the
    // pane has no width. At 0.1 the fixed parts need 0.2, twice what there is, so each post is
    // halved to 0.05.
    for (auto const& c : cases) {
        Vec3<double> size(c.width, 1.5, 0.3);
        Polys out(elems);
        auto const r = s._TransfShape(out, PlaceTestWorld(), size, 0);
        // The second value of the result is the number of polygons placed: three boxes of six.
        ASSERT_EQ(r.second, 18);
        auto const boxes = PlaceTestBoxesX(out);
        ASSERT_EQ(boxes.size(), 3u);
        // Left post, pane, right post.
        EXPECT_NEAR(boxes[0].first, 0.0, 1e-9) << c.width;
        EXPECT_NEAR(boxes[0].second, c.post, 1e-9) << c.width;
        EXPECT_NEAR(boxes[1].first, c.post, 1e-9) << c.width;
        EXPECT_NEAR(boxes[1].second, c.width - c.post, 1e-9) << c.width;
        EXPECT_NEAR(boxes[2].first, c.width - c.post, 1e-9) << c.width;
        EXPECT_NEAR(boxes[2].second, c.width, 1e-9) << c.width;
        // The depth lies behind the front face, y scales uniformly.
        BBox<double> const all = PlaceTestBox(out);
        EXPECT_NEAR(all.min.z, -0.3, 1e-9);
        EXPECT_NEAR(all.max.z, 0.0, 1e-9);
        EXPECT_NEAR(all.max.y, 1.5, 1e-9);
    }
}

TEST(Shape3DPlaceSpans, ACoordinateOutsideEverySpanStays) {
    MemElements elems;
    Shape3D s(elems, e_LibType3D);
    // No file is loaded here, so the box is set by hand. It has to be there before the source
    // spans are calculated, and those before the destination spans.
    s.m_box.SetEmpty();
    s.m_box.AddPnt(Vec3<double>(0, 0, 0));
    s.m_box.AddPnt(Vec3<double>(1, 1, 1));
    s.CalculateSrcIntervals();
    Shape3D::Spans dest[3];
    // Without fixed intervals each axis has one span from 0 to 1. The destination spans are
    // fractions as well, so a size of 2 does not show in them and 0.5 stays 0.5.
    s.CalculateDestIntervals(dest, Vec3<double>(2, 2, 2), nullptr);
    Vec3<double> p(1.5, -0.5, 0.5);
    Shape3D::TransfPntsSrcDest(s.spans, dest, p);
    // 1.5 and -0.5 lie outside the single span of their axis, so no span moves them and they come
    // back exactly unchanged.
    EXPECT_EQ(p.x, 1.5);
    EXPECT_EQ(p.y, -0.5);
    EXPECT_EQ(p.z, 0.5); // inside: the destination spans are fractions, the size is in the frame

    // A zero destination size gives spans of no length rather than a division by zero.
    Shape3D::Spans flat[3];
    s.CalculateDestIntervals(flat, Vec3<double>(0, 1, 1), nullptr);
    ASSERT_EQ(flat[0].Length(), 1);
    EXPECT_TRUE(std::isfinite(flat[0][0].max));
}

TEST(Shape3DPlaceModes, NestedInstancesFollowTheMode) {
    S3dFixtureLibrary lib("modes");
    S3dFixtureShape outer = S3dFixtureCube();
    outer.insts.push_back({2, "", "inner.s3d", {0.5, 0.5, 0.5}, {0.5, 0.5, 0.5}, {}});
    // This file is never written. The instance must drop out in each mode without making the
    // placement of the rest fail.
    outer.insts.push_back({2, "", "missing.s3d", {0, 0, 0}, {0.5, 0.5, 0.5}, {}});
    lib.Write("ShapeLib3D/outer.s3d", S3dFixtureText(outer));
    lib.Write("ShapeLib3D/inner.s3d", S3dFixtureText(S3dFixtureCube()));
    MemElements elems;
    Shape3D s(elems, e_LibType3D);
    ASSERT_TRUE(s.LoadFile(lib.Root().c_str(), "", "outer.s3d"));
    struct Case {
        int mode;
        int pols;
        int records;
    } const cases[] = {
        {0, 12, 0}, // everything frozen
        {1, 0, 1},  // this shape as one record
        {2, 6, 1},  // own polygons, the nested shape that loads as a record
        {3, 12, 2}, // both, all the way down
    };
    // The outer and inner cubes have six polygons each, so 12 means both were placed and 6 the
    // outer one alone. Mode 3 counts a record for the outer shape and one for the inner. The
    // target is new for each case while the shape, and with it its cache, is shared.
    for (auto const& c : cases) {
        Vec3<double> size(2, 2, 2);
        Polys out(elems);
        auto const r = s._TransfShape(out, PlaceTestWorld(Vec3<double>(1, 1, 1)), size, c.mode);
        EXPECT_EQ(out.m_pols.Length(), c.pols) << c.mode;
        EXPECT_EQ(r.second, c.pols) << c.mode;
        EXPECT_EQ(out.m_shpInsts.Length(), c.records) << c.mode;
        if (c.mode == 2) {
            // The nested record sits where the inner cube would: the upper half of the box.
            ShpInst const& in = *out.m_shpInsts[0];
            EXPECT_STREQ(in.part.Str(), "inner.s3d");
            // The nested offset of 0.5 is scaled by the size 2 and added to the origin: 1 + 0.5 *
            // 2 = 2. Its size becomes 0.5 * 2 = 1.
            EXPECT_NEAR((in.cs.origin - Vec3<double>(2, 2, 2)).Length(), 0.0, 1e-9);
            EXPECT_NEAR((in.size - Vec3<double>(1, 1, 1)).Length(), 0.0, 1e-9);
        }
    }
    // Still two after four placements. The failed load is kept too, so the missing file is not
    // looked for again each time.
    EXPECT_EQ(s.shapeCache.Length(), 2); // inner and the missing one, each loaded once
}

// ---- Windows and doors --------------------------------------------------------------------------

TEST(Shape3DPlaceWinDoor, CornerAnglesMitreTheBackOfTheOpening) {
    S3dFixtureLibrary lib("mitre");
    S3dFixtureShape w;
    S3dFixtureAddBox(w, {0, 0, -1}, {1, 1, 0});
    lib.Write("ShapeLibDoor/d.s3d", S3dFixtureText(w));
    MemElements elems;
    Shape3D s(elems, e_LibTypeDoor);
    ASSERT_TRUE(s.LoadFile(lib.Root().c_str(), "", "d.s3d"));
    Vec3<double> size(2, 1.5, 0.3);
    double const q = std::numbers::pi / 2;

    // No angles, or all 0: nothing moves.
    Vec4<double> const zero(0, 0, 0, 0);
    // A null pointer and four zero angles have to give the same result. The cast gives both
    // entries of the list one type, which the loop needs.
    for (Vec4<double> const* angles : {static_cast<Vec4<double> const*>(nullptr), &zero}) {
        Polys out(elems);
        s._TransfWinDoor(out, PlaceTestWorld(), angles, size, 0, double(1e-5f));
        BBox<double> const b = PlaceTestBox(out);
        EXPECT_NEAR((b.min - Vec3<double>(0, 0, -0.3)).Length(), 0.0, 1e-9);
        EXPECT_NEAR((b.max - Vec3<double>(2, 1.5, 0)).Length(), 0.0, 1e-9);
    }

    // A right angle at the bottom and at the right: the back edge of each moves out by the
    // depth, a 45-degree mitre; the front face stays.
    Vec4<double> const angles(q, q, 0, 0);
    // Half of the right angle is the 45-degree cut, so a depth of 0.3 moves the back edge by 0.3:
    // the right edge from 2 to 2.3, the bottom from 0 to -0.3. The left and top edges have angle 0
    // and stay.
    Polys out(elems);
    auto const r = s._TransfWinDoor(out, PlaceTestWorld(), &angles, size, 0, double(1e-5f));
    EXPECT_EQ(r.second, 6);
    for (int k = 0; k < out.m_pnts.Length(); ++k) {
        Vec3<double> const& p = out.m_pnts.m_pnts[k].m_pos;
        // Points at the full depth of 0.3 are the back ones; the rest belong to the front face and
        // must still lie on the unmoved corners.
        bool const back = std::fabs(p.z + 0.3) < 1e-9;
        if (!back) {
            EXPECT_TRUE(std::fabs(p.x) < 1e-9 || std::fabs(p.x - 2) < 1e-9) << p.x;
            EXPECT_TRUE(std::fabs(p.y) < 1e-9 || std::fabs(p.y - 1.5) < 1e-9) << p.y;
            continue;
        }
        // Back points: x = 0 or 2 + 0.3, y = -0.3 or 1.5.
        EXPECT_TRUE(std::fabs(p.x) < 1e-9 || std::fabs(p.x - 2.3) < 1e-9) << p.x;
        EXPECT_TRUE(std::fabs(p.y + 0.3) < 1e-9 || std::fabs(p.y - 1.5) < 1e-9) << p.y;
    }
    // The loop accepts either value for a point but does not demand that both occur. The box adds
    // that the moved edges really are reached.
    BBox<double> const b = PlaceTestBox(out);
    EXPECT_NEAR(b.min.y, -0.3, 1e-9);
    EXPECT_NEAR(b.max.x, 2.3, 1e-9);
    EXPECT_NEAR(b.max.y, 1.5, 1e-9);

    // Mode 1: only the record, carrying the angles.
    Polys rec(elems);
    s._TransfWinDoor(rec, PlaceTestWorld(), &angles, size, 1, double(1e-5f));
    EXPECT_EQ(rec.m_pols.Length(), 0);
    ASSERT_EQ(rec.m_shpInsts.Length(), 1);
    // The second angle belongs to the right edge. The record has to keep the angles, since no
    // mitred polygons are stored with it.
    EXPECT_DOUBLE_EQ(rec.m_shpInsts[0]->cornAngles.y, q);
}

TEST(Shape3DPlaceWinDoor, TheOpeningOutlineStretchesWithTheShape) {
    MemElements elems;
    Shape3D s(elems, e_LibTypeWindow);
    for (auto const& p : {Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0), Vec3<double>(1, 1, 0),
                          Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 0)})
        s.outline.Add(p, 5);
    // A fixed part shifts the points inside the outline's range, not its ends, so the corners at 0
    // and 1 are expected to stay there.
    s.fixedIntervals[0].Add(Range<double>(0, 0.1), 1);
    s.m_box.SetEmpty();
    s.m_box.AddPnt(Vec3<double>(0, 0, -1));
    s.m_box.AddPnt(Vec3<double>(1, 1, 0));
    Shape3D::Pts3 out;
    Vec3<double> size(2, 1, 1);
    // Called without calculating the source spans first, unlike the span tests; the box and the
    // fixed intervals are set up and the method does the rest.
    s.CalculatePolyLineInt(out, size);
    ASSERT_EQ(out.Length(), 5);
    // Normalised destination coordinates: the whole outline still spans [0, 1].
    EXPECT_NEAR(out[1].x, 1.0, 1e-12);
    EXPECT_NEAR(out[2].y, 1.0, 1e-12);
    EXPECT_NEAR(out[4].x, 0.0, 1e-12);
}

// ---- Fences -------------------------------------------------------------------------------------

TEST(Shape3DPlaceFence, PartsAreLaidOutAlongTheLength) {
    S3dFixtureLibrary lib("fenceparts");
    S3dFixtureShape f;
    // Splits the shape along x into a start part of 0.2, a pattern of 0.6 to be repeated, and an
    // end part of 0.2.
    f.pattern = {0.2, 0.8};
    S3dFixtureAddBox(f, {0, 0, -0.5}, {0.1, 1, 0.5});   // start post
    S3dFixtureAddBox(f, {0.3, 0, -0.5}, {0.7, 1, 0.5}); // pattern board
    S3dFixtureAddBox(f, {0.9, 0, -0.5}, {1, 1, 0.5});   // end post
    lib.Write("ShapeLibFence/f.s3d", S3dFixtureText(f));
    MemElements elems;
    Shape3D s(elems, e_LibTypeFence);
    ASSERT_TRUE(s.LoadFile(lib.Root().c_str(), "", "f.s3d"));

    Vec3<double> size(2.6, 1, 1);
    Polys out(elems);
    s._TransfFence(out, PlaceTestWorld(), size, 0);
    // Start and end take 0.4 of the 2.6, and the remaining 2.2 hold about 3.7 patterns, so four
    // are laid out. Their natural length is 4 * 0.6 + 0.4 = 2.8, and everything is shrunk by 2.6 /
    // 2.8, about 0.929, to end exactly at 2.6.
    double const fit = 2.6 / (4 * 0.6 + 0.4);
    double const start = 0.2 * fit;
    double const pat = 0.6 * fit;
    auto const boxes = PlaceTestBoxesX(out);
    // A start post, four boards and an end post; the indexes below depend on this count.
    ASSERT_EQ(boxes.size(), 6u);
    EXPECT_NEAR(start, 0.185714, 1e-6);
    EXPECT_NEAR(pat, 0.557143, 1e-6);
    // Start post: the first half of the start part.
    EXPECT_NEAR(boxes[0].first, 0.0, 1e-9);
    EXPECT_NEAR(boxes[0].second, start / 2, 1e-9);
    // Four boards, one per pattern copy, each in the middle two thirds of its copy.
    for (int c = 0; c < 4; ++c) {
        // The board starts at (0.3 - 0.2) / 0.6 = 1/6 of the pattern and ends at (0.7 - 0.2) / 0.6
        // = 5/6. The first one therefore runs from about 0.279 to 0.65.
        EXPECT_NEAR(boxes[1 + c].first, start + c * pat + pat / 6, 1e-9) << c;
        EXPECT_NEAR(boxes[1 + c].second, start + c * pat + pat * 5 / 6, 1e-9) << c;
    }
    // The end post fills the outer half of the end part, which is as long as the start part.
    EXPECT_NEAR(boxes[5].first, 2.6 - start / 2, 1e-9);
    EXPECT_NEAR(boxes[5].second, 2.6, 1e-9);

    // At 0.3: no copy, the start and end parts take 0.15 each.
    Vec3<double> shortSize(0.3, 1, 1);
    Polys shortOut(elems);
    s._TransfFence(shortOut, PlaceTestWorld(), shortSize, 0);
    auto const two = PlaceTestBoxesX(shortOut);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_NEAR(two[0].second, 0.075, 1e-9);
    EXPECT_NEAR(two[1].first, 0.225, 1e-9);
}

TEST(Shape3DPlaceFence, AnEmptyPatternPlacesNoCopy) {
    S3dFixtureLibrary lib("fenceempty");
    S3dFixtureShape f;
    // The pattern has no length, so a number of copies cannot be found by dividing by it. The
    // shape is left with a start part up to 0.5 and an end part from there on.
    f.pattern = {0.5, 0.5};
    S3dFixtureAddBox(f, {0, 0, -0.5}, {0.1, 1, 0.5});
    S3dFixtureAddBox(f, {0.9, 0, -0.5}, {1, 1, 0.5});
    lib.Write("ShapeLibFence/e.s3d", S3dFixtureText(f));
    MemElements elems;
    Shape3D s(elems, e_LibTypeFence);
    ASSERT_TRUE(s.LoadFile(lib.Root().c_str(), "", "e.s3d"));
    // A short, an ordinary and a huge length each have to give just the two posts. The tolerance
    // grows with the length because rounding errors do.
    for (double length : {0.5, 3.0, 1e9}) {
        Vec3<double> size(length, 1, 1);
        Polys out(elems);
        s._TransfFence(out, PlaceTestWorld(), size, 0);
        ASSERT_EQ(out.m_pols.Length(), 12) << length;
        BBox<double> const b = PlaceTestBox(out);
        EXPECT_NEAR(b.min.x, 0.0, 1e-9 * length);
        EXPECT_NEAR(b.max.x, length, 1e-9 * length);
        // The box reports extremes only, so each coordinate is also tested for infinity and NaN.
        for (int k = 0; k < out.m_pnts.Length(); ++k)
            EXPECT_TRUE(std::isfinite(out.m_pnts.m_pnts[k].m_pos.x));
    }
}

TEST(Shape3DPlaceFence, GroupsFollowThePatternRange) {
    MemElements elems;
    Shape3D s(elems, e_LibTypeFence);
    s.patternRange = Range<double>(0.2, 0.8);
    // A part inside the range belongs to the pattern, one that ends at or before 0.2 to the start,
    // one that begins after 0.8 to the end, and one that reaches across the range to the spanning
    // group.
    struct Part {
        double lo, hi;
        int group;
    } const parts[] = {
        {0.25, 0.75, Shape3D::e_GroupPatternPols},
        {0.0, 0.2, Shape3D::e_GroupStartPols}, // 0.2 < 0.2 + tolerance
        {0.1, 0.9, Shape3D::e_GroupSpanPols},
        {0.85, 1.0, Shape3D::e_GroupEndPols},
    };
    for (auto const& p : parts) {
        int const b = s.polys.m_pnts.Length();
        s.polys.m_pnts.AddPoint(Vec3<double>(p.lo, 0, 0), 4);
        s.polys.m_pnts.AddPoint(Vec3<double>(p.hi, 0, 0), 4);
        s.polys.m_pnts.AddPoint(Vec3<double>(p.hi, 1, 0), 4);
        // Each part becomes one triangle with three points of its own, b being the first of them.
        // Polygon i thus stands for parts[i], which the search below relies on.
        int const idx[3] = {b, b + 1, b + 2};
        ASSERT_TRUE(s.polys.AddPol(idx, 3, 4));
    }
    // A polygon over the pattern polygon's points joins its group.
    int const idx[3] = {0, 1, 2};
    ASSERT_TRUE(s.polys.AddPol(idx, 3, 4));
    s.SortPatternGroups(double(1e-5f));
    // Covers the four parts. The fifth polygon is caught by the count after the loop: the pattern
    // group holds polygons 0 and 4.
    for (int i = 0; i < 4; ++i) {
        auto const& list = s.patternGroups[parts[i].group];
        EXPECT_NE(std::find(list.m_buffer, list.m_buffer + list.Length(), i),
                  list.m_buffer + list.Length())
            << i;
    }
    EXPECT_EQ(s.patternGroups[Shape3D::e_GroupPatternPols].Length(), 2);
    EXPECT_TRUE(s.groupsSorted);
    // Reset has to clear the flag, or group lists made for the old polygons would pass for current
    // ones.
    s.Reset();
    EXPECT_FALSE(s.groupsSorted);
}

// ---- Elements -----------------------------------------------------------------------------------

TEST(Shape3DPlaceElement, OnePivotLandsOnThePoint) {
    S3dFixtureLibrary lib("e1");
    S3dFixtureShape e = S3dFixtureCube();
    e.dim = {2, 1, 1};
    // Pivots are fractions of the shape, so this one lies 0.5 * 2 = 1 along its length.
    e.pivots = {{0.5, 0, 0}};
    lib.Write("ShapeLibElement/e.s3d", S3dFixtureText(e));
    MemElements elems;
    Shape3D s(elems, e_LibTypeElement);
    ASSERT_TRUE(s.LoadFile(lib.Root().c_str(), "", "e.s3d"));
    Vec3<double> const q(10, 5, 0);
    // The frame turned a quarter: the shape's x runs along world y.
    CSys<double> const turned(Vec3<double>(0, 1, 0), Vec3<double>(-1, 0, 0), Vec3<double>(0, 0, 1),
                              Vec3<double>(0, 0, 0));
    Polys out(elems);
    s._TransfElement1P(out, q, turned, 3);
    BBox<double> const b = PlaceTestBox(out);
    // The length of 2 runs along world y with the pivot in its middle, so it reaches from 5 - 1 to
    // 5 + 1. The shape's y runs along negative world x, from 10 down to 9.
    EXPECT_NEAR(b.min.y, 4.0, 1e-9);
    EXPECT_NEAR(b.max.y, 6.0, 1e-9);
    EXPECT_NEAR(b.max.x, 10.0, 1e-9);
    EXPECT_NEAR(b.min.x, 9.0, 1e-9);
    ASSERT_EQ(out.m_shpInsts.Length(), 1);
    ShpInst const& rec = *out.m_shpInsts[0];
    // The frame in the record keeps axes of length 1 and the dimensions are held apart in size.
    // The pivot is stored as the world point it was placed on.
    EXPECT_NEAR(rec.cs.i.Length(), 1.0, 1e-12);
    EXPECT_NEAR((rec.size - Vec3<double>(2, 1, 1)).Length(), 0.0, 1e-12);
    ASSERT_EQ(rec.pivots.Length(), 1);
    EXPECT_NEAR((rec.pivots[0] - q).Length(), 0.0, 1e-12);
}

TEST(Shape3DPlaceElement, TwoPivotsMeetTwoPoints) {
    S3dFixtureLibrary lib("e2");
    S3dFixtureShape e = S3dFixtureCube();
    e.dim = {2, 1, 1};
    e.pivots = {{0.25, 0.5, 0}, {0.75, 0.5, 0}}; // 1 apart in real length
    lib.Write("ShapeLibElement/e.s3d", S3dFixtureText(e));
    MemElements elems;
    Shape3D s(elems, e_LibTypeElement);
    ASSERT_TRUE(s.LoadFile(lib.Root().c_str(), "", "e.s3d"));
    // Needed before the size is derived from the pivots when the method is called directly, as
    // here.
    s.CalculateSrcIntervals();
    Vec3<double> size;
    // The pivots are 1 apart in real length and the points 3 apart, so x grows from 2 to 6. The
    // pivots differ in x alone, so y and z keep their dimension.
    s.CalculateDestDim2Pivots(size, Vec3<double>(0, 0, 0), Vec3<double>(3, 0, 0));
    EXPECT_NEAR(size.x, 6.0, 1e-12); // three times the dimension
    EXPECT_NEAR(size.y, 1.0, 1e-12);
    EXPECT_NEAR(size.z, 1.0, 1e-12);

    struct Case {
        Vec3<double> p1, p2;
        Vec3<double> lo, hi;
    } const cases[] = {
        {{0, 0, 0}, {3, 0, 0}, {-1.5, -0.5, 0}, {4.5, 0.5, 1}},
        {{1, 1, 0}, {1, 4, 0}, {0.5, -0.5, 0}, {1.5, 5.5, 1}},
    };
    // With a length of 6 the first pivot lies 0.25 * 6 = 1.5 from the start. In the first case the
    // shape runs from 0 - 1.5 to 4.5, with y centred on the points. The second case points along
    // world y, so the same shape runs there from 1 - 1.5 = -0.5 to 5.5.
    for (auto const& c : cases) {
        Polys out(elems);
        s._TransfElement2P(out, c.p1, c.p2, PlaceTestWorld(), 3);
        BBox<double> const b = PlaceTestBox(out);
        EXPECT_NEAR((b.min - c.lo).Length(), 0.0, 1e-9);
        EXPECT_NEAR((b.max - c.hi).Length(), 0.0, 1e-9);
        ASSERT_EQ(out.m_shpInsts.Length(), 1);
        EXPECT_EQ(out.m_shpInsts[0]->pivots.Length(), 2);
    }

    // Coincident points give no direction: nothing is placed.
    Polys none(elems);
    // Mode 3 would give polygons and a record, so both lists being empty shows that the placement
    // stopped before adding either.
    s._TransfElement2P(none, Vec3<double>(1, 1, 1), Vec3<double>(1, 1, 1), PlaceTestWorld(), 3);
    EXPECT_EQ(none.m_pols.Length(), 0);
    EXPECT_EQ(none.m_shpInsts.Length(), 0);
}

TEST(Shape3DPlaceElement, FixedPartsKeepTheirLengthBetweenThePivots) {
    MemElements elems;
    Shape3D s(elems, e_LibTypeElement);
    s.m_dim = Vec3<double>(1, 1, 1);
    s.m_box.SetEmpty();
    s.m_box.AddPnt(Vec3<double>(0, 0, 0));
    s.m_box.AddPnt(Vec3<double>(1, 1, 1));
    s.pivots.Add(Vec3<double>(0, 0, 0), 2);
    s.pivots.Add(Vec3<double>(1, 0, 0), 2);
    // The pivots span the whole unit length. Of the 3 units between the points, the first 0.1
    // keeps its length and the other 0.9 stretches to 2.9.
    s.fixedIntervals[0].Add(Range<double>(0, 0.1), 1);
    s.CalculateSrcIntervals();
    Vec3<double> size;
    s.CalculateDestDim2Pivots(size, Vec3<double>(0, 0, 0), Vec3<double>(3, 0, 0));
    EXPECT_NEAR(size.x, 3.0, 1e-12);
    Shape3D::Spans dest[3];
    s.CalculateDestIntervals(dest, size, nullptr);
    ASSERT_EQ(dest[0].Length(), 2);
    // Destination spans are fractions of the size, so the fixed one is about 0.033 wide and has to
    // be multiplied by 3 to give its real length of 0.1.
    EXPECT_NEAR((dest[0][0].max - dest[0][0].min) * size.x, 0.1, 1e-12);

    // Pivots that coincide give the shape's own size, not a division by zero.
    Shape3D same(elems, e_LibTypeElement);
    same.m_dim = Vec3<double>(2, 3, 4);
    same.pivots.Add(Vec3<double>(0.5, 0.5, 0), 2);
    same.pivots.Add(Vec3<double>(0.5, 0.5, 0), 2);
    same.CalculateSrcIntervals();
    Vec3<double> sameSize;
    // The points are 3 apart but the pivots 0, which leaves no ratio to scale by, so the size
    // falls back to the shape's dimensions.
    same.CalculateDestDim2Pivots(sameSize, Vec3<double>(0, 0, 0), Vec3<double>(3, 0, 0));
    EXPECT_NEAR((sameSize - Vec3<double>(2, 3, 4)).Length(), 0.0, 1e-12);
}
