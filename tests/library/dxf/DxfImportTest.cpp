// The DXF import without the host: what the receiver collects from small drawings written by
// hand, and what the build makes of it (curves, polygons, layers, sketch colours, block
// expansion), including the damaged and unusual drawings it must survive and report.

#include "library/dxf/DxfImport.h"
#include "library/dxf/CdxfBObj.h"
#include "library/dxf/DxfColor.h"

#include "CommaLocale.h"
#include "DxfTestKit.h"
#include "MemElements.h"

#include "geom/segment/NurbsSegment.h"
#include "mesh/curs/Cur.h"
#include "mesh/polys/Pol.h"
#include "objbase/GObj.h"

#include <dxflib/dl_codes.h>
#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Absolute tolerance, in drawing units, for coordinates the import should reproduce up to
// rounding. Checks against sampled curves pass or compute a wider tolerance of their own.
constexpr double kTol = 1e-9;

// Runs one drawing through the whole import: the text is parsed into rec, then rec is built into
// one group per layer. Group indexes follow rec.m_lyrs, so Curves(1) asks about m_lyrs[1]. Member
// order matters: rec is constructed from elems, so elems must be declared first, and it then also
// outlives rec and groups on destruction.
struct Imported {
    MemElements elems;
    CdxfBObj rec{elems};
    Container<GObj> groups;
    bool ok = false;

    // The limit caps how many entities block expansion may build, and a test can lower it to reach
    // the cut-off with a small drawing.
    explicit Imported(std::string const& text, long long limit = c_dxfMaxBuiltEntities) {
        std::istringstream in(text);
        ok = DxfReadStream(in, rec);
        // The build runs whatever the read returned, because a damaged or cut drawing must still
        // yield the entities met before the damage. Tests that care about the read itself check ok
        // or rec.Complete().
        DxfBuildGroups(rec, elems, groups, limit);
    }
    // None of these accessors checks its index, so a test asserts the group or curve count with
    // ASSERT before it looks at an element. A plain EXPECT would carry on and index past the end.
    int Curves(int g) const { return groups[g]->m_curs.CurCount(); }
    Cur const& Curve(int g, int c) const { return *groups[g]->m_curs.m_curs[c]; }
    int Polygons(int g) const { return groups[g]->m_polys.m_pols.Length(); }
};

Vec3<double> At(BaseSegment<double> const& s, double t) {
    Vec3<double> p;
    s.CalcPnt(p, t);
    return p;
}
// A segment has its own parameter range, so the ends are taken from StartT and EndT rather than
// from 0 and 1.
Vec3<double> Start(BaseSegment<double> const& s) {
    return At(s, s.StartT());
}
Vec3<double> End(BaseSegment<double> const& s) {
    return At(s, s.EndT());
}

// Each axis is compared on its own, so a failure names the coordinate that is off. Two points that
// pass can still be up to tol times the square root of 3 apart.
void ExpectNear(Vec3<double> const& a, Vec3<double> const& b, double tol = kTol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Every sample of the segment lies at distance r from c.
void ExpectOnCircle(BaseSegment<double> const& s, Vec3<double> const& c, double r) {
    // Nine samples, both ends included. The ends of a wrongly weighted arc can still lie on the
    // circle, and only the samples between them show that the piece bulges too much or too little.
    for (int k = 0; k <= 8; ++k) {
        double const t = s.StartT() + (s.EndT() - s.StartT()) * k / 8.0;
        EXPECT_NEAR((At(s, t) - c).Length(), r, 1e-9);
    }
}

// Wraps bare entities into a complete drawing with two layers. Layer "0" (colour 7, sketch colour
// 12) becomes group 0 and "WALLS" (colour 1, sketch colour 3) becomes group 1, and the tests below
// rely on these indexes and colours. The body must hold entities only, since the ENTITIES section
// is already open around it.
std::string TwoLayers(DxfText& body) {
    DxfText d;
    d.Layers({{"0", 7}, {"WALLS", 1}}).Section("ENTITIES");
    return d.Str() + body.Str() + DxfText().EndSec().Eof().Str();
}

} // namespace

TEST(DxfColorTest, FixedNumbersAndNearestDisplayColour) {
    struct Case {
        int dxf;
        int sketch;
    };
    // A negative number gives the same answer as its absolute value: in DXF the sign on a layer's
    // colour only says that the layer is switched off. So -1 and 1 both give sketch colour 3.
    for (Case c : {Case{1, 3}, Case{-1, 3}, Case{0, 13}, Case{9, 6}, Case{2, 11}, Case{131, 4},
                   Case{221, 10}, Case{252, 6}, Case{250, 0}, Case{7, 12}})
        EXPECT_EQ(CdxfBObj::CalcSketchColor(c.dxf, -1), c.sketch) << "colour " << c.dxf;
    // Beyond the table: the caller's answer, never a read outside dxflib's colours.
    EXPECT_EQ(CdxfBObj::CalcSketchColor(256, -1), -1);
    // The fallback here is 13 instead of -1, which shows that the second argument is handed back
    // rather than a constant.
    EXPECT_EQ(CdxfBObj::CalcSketchColor(-300, 13), 13);
    // The least int has no positive counterpart, so a plain negation to get its absolute value
    // would overflow before any range check could reject it.
    EXPECT_EQ(CdxfBObj::CalcSketchColor(INT32_MIN, -1), -1);
    // The export's numbers are the inverse of the fixed part: every sketch colour comes back.
    for (int s = 0; s <= 13; ++s) EXPECT_EQ(CdxfBObj::CalcSketchColor(sketchCOLORdxf[s], -1), s);
    // In the other direction, a sketch colour outside the table, whether the "none" value -1 or a
    // number too large, is exported as colour 0.
    EXPECT_EQ(DxfColorOfSketch(-1), 0);
    EXPECT_EQ(DxfColorOfSketch(99), 0);
    // Nearest by the sum of absolute differences, checked against a direct search.
    for (int n = 10; n < 250; n += 7) {
        // The expected answer is searched over the sketch colours 0 to 12. Index 13 stays out
        // because it is the answer for colour 0 and not a candidate for nearness. The strict
        // comparison below keeps the lowest index on a tie, so the import has to break ties the
        // same way.
        int best = 0;
        double bestD = 1e9;
        for (int s = 0; s < 13; ++s) {
            double d = 0;
            for (int k = 0; k < 3; ++k) d += std::fabs(dxfColors[n][k] - sketchCOLOR_RGB[s][k]);
            if (d < bestD) bestD = d, best = s;
        }
        int const got = CdxfBObj::CalcSketchColor(n, -1);
        bool const fixed = n == 15 || n == 23 || n == 121 || n == 131 || n == 163 || n == 221;
        if (!fixed) {
            EXPECT_EQ(got, best) << "colour " << n;
        }
    }
}

// DXF derives an entity's plane from its extrusion N alone. If both the x and y of the unit normal
// are below 1/64 (0.015625), the X axis is Y cross N, otherwise Z cross N. The two normals here
// lie on either side of that limit: 0.01 takes the first branch and 0.02 the second.
TEST(DxfColorTest, ArbitraryAxisRule) {
    CSys<double> cs;
    Vec3<double> n(0.01, 0.01, 1);
    CdxfBObj::CalcOCS(cs, n);
    // The expected normal is built afresh instead of reusing n, so the check does not depend on
    // what CalcOCS leaves in its argument.
    Vec3<double> nn = Vec3<double>(0.01, 0.01, 1);
    nn.Normalize();
    Vec3<double> x(nn.z, 0, -nn.x); // (0, 1, 0) x N
    x.Normalize();
    ExpectNear(cs.i, x);
    ExpectNear(cs.k, nn);
    EXPECT_NEAR(cs.i.Dot(cs.j), 0, kTol);

    // Normalised, x is still about 0.019996 and thus above 1/64, so Z cross N applies: (0, 0, 1) x
    // (0.02, 0, 1) = (0, 0.02, 0), which is the world Y axis after scaling.
    Vec3<double> m(0.02, 0, 1);
    CdxfBObj::CalcOCS(cs, m);
    ExpectNear(cs.i, Vec3<double>(0, 1, 0)); // (0, 0, 1) x N, normalised
    // The standard axes for the default extrusion; a zero extrusion counts as the default.
    Vec3<double> z(0, 0, 0);
    // A zero vector cannot be normalised, and dividing by its length would fill the axes with NaN.
    // It has to be replaced by (0, 0, 1) before the axes are computed.
    CdxfBObj::CalcOCS(cs, z);
    ExpectNear(cs.i, Vec3<double>(1, 0, 0));
    ExpectNear(cs.j, Vec3<double>(0, 1, 0));
    ExpectNear(cs.k, Vec3<double>(0, 0, 1));
}

TEST(DxfImportTest, LayersInFileOrderAndUnknownLayerGoesFirst) {
    DxfText b;
    // "NOPE" is missing from the layer table, so its line falls back to the first layer instead of
    // being dropped or creating a layer.
    b.Line("WALLS", 0, 0, 0, 1, 0, 0).Line("NOPE", 0, 0, 0, 0, 1, 0).Line("0", 0, 0, 0, 0, 0, 1);
    Imported im(TwoLayers(b));
    ASSERT_TRUE(im.ok);
    ASSERT_EQ(im.rec.m_lyrs.Length(), 2);
    EXPECT_EQ(im.rec.m_lyrs[0]->m_name, "0");
    EXPECT_EQ(im.rec.m_lyrs[1]->m_name, "WALLS");
    EXPECT_EQ(im.rec.m_lyrs[0]->m_sketch, 12);
    EXPECT_EQ(im.rec.m_lyrs[1]->m_sketch, 3);
    ASSERT_EQ(im.groups.Length(), 2);
    // Group 0 holds the stray line and the line of layer "0", in file order. Curve 0 is therefore
    // the stray one, which ends at (0, 1, 0) and has taken the colour of the layer it landed on.
    EXPECT_EQ(im.Curves(0), 2);
    ASSERT_EQ(im.Curves(1), 1);
    EXPECT_EQ(im.Curve(1, 0).m_sketch, 3);
    EXPECT_EQ(im.Curve(0, 0).m_sketch, 12);
    ExpectNear(End(*im.Curve(1, 0).Seg()[0]), Vec3<double>(1, 0, 0));
    ExpectNear(End(*im.Curve(0, 0).Seg()[0]), Vec3<double>(0, 1, 0));
}

TEST(DxfImportTest, ArcsSplitIntoQuarterPiecesOnTheirCircle) {
    struct Case {
        double a1, a2;
        int pieces;
    };
    // The pieces follow from the anticlockwise sweep, at most 90 degrees each. 0 to 270 gives
    // three. Equal angles mean a full turn and not an empty arc, so 10 to 10 gives four. 350 to 10
    // passes through 0, a sweep of 20 degrees and so one piece, where plain subtraction would give
    // -340.
    for (Case c : {Case{0, 90, 1}, Case{0, 270, 3}, Case{10, 10, 4}, Case{350, 10, 1}}) {
        DxfText b;
        b.Arc("0", 5, 6, 2, c.a1, c.a2);
        Imported im(TwoLayers(b));
        ASSERT_EQ(im.Curves(0), 1);
        Cur const& cur = im.Curve(0, 0);
        ASSERT_EQ(cur.SegCount(), c.pieces) << c.a1 << " to " << c.a2;
        double const r1 = c.a1 * std::numbers::pi / 180, r2 = c.a2 * std::numbers::pi / 180;
        // Start and end are checked as well as the circle, because an arc drawn the wrong way
        // round or over the complementary angle would also lie on the circle.
        ExpectNear(Start(*cur.Seg()[0]),
                   Vec3<double>(5 + 2 * std::cos(r1), 6 + 2 * std::sin(r1), 0));
        ExpectNear(End(*cur.Seg()[c.pieces - 1]),
                   Vec3<double>(5 + 2 * std::cos(r2), 6 + 2 * std::sin(r2), 0));
        for (int s = 0; s < c.pieces; ++s) ExpectOnCircle(*cur.Seg()[s], Vec3<double>(5, 6, 0), 2);
    }
}

TEST(DxfImportTest, CircleStartsBelowTheCentreAndDegenerateOnesAreReported) {
    DxfText b;
    // The good circle comes first and the two without a positive radius after it. Exactly one
    // curve must remain, so a rejected entity may not leave an empty curve in the group.
    b.Circle("0", 1, 1, 3).Circle("0", 1, 1, 0).Arc("0", 0, 0, -1, 0, 90);
    Imported im(TwoLayers(b));
    ASSERT_EQ(im.Curves(0), 1);
    Cur const& c = im.Curve(0, 0);
    ASSERT_EQ(c.SegCount(), 4);
    // The first piece starts at the lowest point, (1, 1 - 3), and not at angle 0 on the right,
    // which would be (4, 1). Anything that relies on where a circle's seam lies depends on this.
    ExpectNear(Start(*c.Seg()[0]), Vec3<double>(1, -2, 0));
    for (int s = 0; s < 4; ++s) ExpectOnCircle(*c.Seg()[s], Vec3<double>(1, 1, 0), 3);
    // CIRCLE and ARC are counted under separate messages, so each is expected once although both
    // fail for the same reason.
    EXPECT_EQ(im.rec.m_report.Count("CIRCLE without a usable radius skipped"), 1);
    EXPECT_EQ(im.rec.m_report.Count("ARC without a usable radius skipped"), 1);
}

TEST(DxfImportTest, ArcWithTiltedExtrusionHasItsCentreInObjectCoordinates) {
    DxfText b;
    // Extrusion (0, 0, -1): the object X axis is world -X, so object centre (2, 0) is world
    // (-2, 0).
    b.G(0, "CIRCLE")
        .G(8, "0")
        .G(10, 2.0)
        .G(20, 0.0)
        .G(30, 0.0)
        .G(40, 1.0)
        .G(210, 0.0)
        .G(220, 0.0)
        .G(230, -1.0);
    Imported im(TwoLayers(b));
    ASSERT_EQ(im.Curves(0), 1);
    // If the centre were taken as a world point, the circle would lie around (2, 0), at least 3
    // away from (-2, 0), and every sample would fail.
    for (int s = 0; s < 4; ++s) ExpectOnCircle(*im.Curve(0, 0).Seg()[s], Vec3<double>(-2, 0, 0), 1);
}

TEST(DxfImportTest, EllipsesAndEllipticalArcs) {
    DxfText b;
    // The ellipse has its centre at (1, 2). Groups 11 to 31 give the end of the major axis
    // relative to that centre, group 40 the ratio of minor to major axis, and groups 41 and 42 the
    // parameter range in radians, unlike the degrees of an ARC.
    auto ellipse = [&](double a1, double a2) {
        b.G(0, "ELLIPSE")
            .G(8, "0")
            .G(10, 1.0)
            .G(20, 2.0)
            .G(30, 0.0)
            .G(11, 0.0)
            .G(21, 4.0)
            .G(31, 0.0)
            .G(40, 0.5)
            .G(41, a1)
            .G(42, a2);
    };
    ellipse(0, 2 * std::numbers::pi);
    ellipse(0, std::numbers::pi / 2);
    Imported im(TwoLayers(b));
    ASSERT_EQ(im.Curves(0), 2);
    // Major axis 4 along +Y, minor 2 along -X: (x - 1)^2 / 4 + (y - 2)^2 / 16 = 1.
    for (int c = 0; c < 2; ++c) {
        Cur const& cur = im.Curve(0, c);
        for (int s = 0; s < cur.SegCount(); ++s)
            for (int k = 0; k <= 4; ++k) {
                BaseSegment<double> const& seg = *cur.Seg()[s];
                Vec3<double> p = At(seg, seg.StartT() + (seg.EndT() - seg.StartT()) * k / 4);
                // The implicit equation holds for a point of the ellipse whatever its parameter
                // is, so the test does not prescribe how the pieces are parametrised.
                EXPECT_NEAR((p.x - 1) * (p.x - 1) / 4 + (p.y - 2) * (p.y - 2) / 16, 1, 1e-9);
            }
    }
    EXPECT_EQ(im.Curve(0, 0).SegCount(), 4);
    Cur const& arc = im.Curve(0, 1);
    ASSERT_EQ(arc.SegCount(), 1);
    // Parameter 0 is the end of the major axis, (1, 2 + 4). A quarter turn later the curve is at
    // the end of the minor axis, (1 - 2, 2), since the minor direction is the extrusion cross the
    // major axis: Z x Y = -X.
    ExpectNear(Start(*arc.Seg()[0]), Vec3<double>(1, 6, 0));
    ExpectNear(End(*arc.Seg()[0]), Vec3<double>(-1, 2, 0));
}

TEST(DxfImportTest, FacesAreTrianglesOrQuadrilaterals) {
    DxfText b;
    auto face = [&](double z4) {
        b.G(0, "3DFACE")
            .G(8, "0")
            .G(10, 0.0)
            .G(20, 0.0)
            .G(30, 0.0)
            .G(11, 1.0)
            .G(21, 0.0)
            .G(31, 0.0)
            .G(12, 1.0)
            .G(22, 1.0)
            .G(32, 0.0)
            .G(13, 1.0)
            .G(23, 1.0)
            .G(33, z4);
    };
    // With z4 = 0 the fourth corner repeats the third, which is how a 3DFACE stores a triangle, so
    // three corners are kept.
    face(0.0);
    // The fourth corner is only a millionth away from the third, yet the face must stay a
    // quadrilateral. A looser comparison of the corners would collapse thin faces into triangles.
    face(1e-6);
    Imported im(TwoLayers(b));
    ASSERT_EQ(im.Polygons(0), 2);
    EXPECT_EQ(im.groups[0]->m_polys.m_pols[0]->m_polPnt.Length(), 3);
    EXPECT_EQ(im.groups[0]->m_polys.m_pols[1]->m_polPnt.Length(), 4);
    EXPECT_EQ(im.groups[0]->m_polys.m_pols[0]->m_sketchColor, 12);
}

TEST(DxfImportTest, ClosedPolylineGetsItsClosingPiece) {
    DxfText b;
    // Flag 1 closes the outline. The file lists three vertices and does not repeat the first, so
    // the piece from (4, 3) back to (0, 0) exists only because the import adds it.
    b.LwPoly("0", 1, {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}});
    Imported im(TwoLayers(b));
    ASSERT_EQ(im.Curves(0), 1);
    Cur const& c = im.Curve(0, 0);
    ASSERT_EQ(c.SegCount(), 3);
    Vec3<double> const pts[] = {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}};
    for (int s = 0; s < 3; ++s) {
        // Two control points mean a straight piece: a bulge of 0 must give a line and not a
        // degenerate arc.
        EXPECT_EQ(c.Seg()[s]->Count(), 2);
        ExpectNear(Start(*c.Seg()[s]), pts[s]);
        // The modulo brings the end of the last piece back to vertex 0, which checks the closing
        // piece in the same loop.
        ExpectNear(End(*c.Seg()[s]), pts[(s + 1) % 3]);
    }
}

TEST(DxfImportTest, BulgesBecomeArcs) {
    DxfText b;
    // A half circle below the chord (bulge 1, anticlockwise), back along a straight piece,
    // then a closed outline whose closing piece carries the last vertex's bulge (-1: clockwise).
    b.LwPoly("0", 0, {{0, 0, 1}, {2, 0, 0}, {2, 5, 0}});
    // The bulge belongs to the piece that starts at its vertex. On the last vertex of a closed
    // outline that is the closing piece, so the first piece is a line and the second a half circle
    // from (2, 0) back to (0, 0).
    b.LwPoly("0", 1, {{0, 0, 0}, {2, 0, -1}});
    Imported im(TwoLayers(b));
    ASSERT_EQ(im.Curves(0), 2);
    Cur const& c = im.Curve(0, 0);
    // A bulge is the tangent of a quarter of the arc's angle. 1 means 4 x 45 = 180 degrees, and
    // pieces cover at most 90 degrees, hence two arcs before the line.
    ASSERT_EQ(c.SegCount(), 3); // two quarter arcs, one line
    ExpectNear(Start(*c.Seg()[0]), Vec3<double>(0, 0, 0));
    // Anticlockwise from (0, 0) to (2, 0) around (1, 0) passes below the chord, so the join of the
    // two quarters is (1, -1). With the sign of the bulge mixed up it would be (1, 1).
    ExpectNear(End(*c.Seg()[0]), Vec3<double>(1, -1, 0));
    ExpectNear(End(*c.Seg()[1]), Vec3<double>(2, 0, 0));
    ExpectOnCircle(*c.Seg()[0], Vec3<double>(1, 0, 0), 1);
    ExpectNear(End(*c.Seg()[2]), Vec3<double>(2, 5, 0));

    Cur const& closed = im.Curve(0, 1);
    ASSERT_EQ(closed.SegCount(), 3); // the line and the two quarters of the closing arc
    ExpectNear(End(*closed.Seg()[2]), Vec3<double>(0, 0, 0));
    // Clockwise from (2, 0) to (0, 0): through (1, -1), left of the direction of travel.
    ExpectNear(End(*closed.Seg()[1]), Vec3<double>(1, -1, 0));
    // A small bulge: the arc's sagitta is b times half the chord.
    DxfText s;
    // The arc covers 4 atan(0.25), about 56 degrees, and stays in one piece. Half the chord is 2,
    // so its height is 0.25 x 2 = 0.5, below the chord for a positive bulge.
    s.LwPoly("0", 0, {{0, 0, 0.25}, {4, 0, 0}});
    Imported small(TwoLayers(s));
    ASSERT_EQ(small.Curves(0), 1);
    Cur const& sc = small.Curve(0, 0);
    ASSERT_EQ(sc.SegCount(), 1);
    BaseSegment<double> const& arc = *sc.Seg()[0];
    Vec3<double> const mid = At(arc, 0.5 * (arc.StartT() + arc.EndT()));
    EXPECT_NEAR(mid.x, 2, 1e-9);
    EXPECT_NEAR(mid.y, -0.5, 1e-9);
}

TEST(DxfImportTest, PolylineKinds) {
    // Three vertices under the given flags: two pieces if open, three if closed. In DXF, 1 closes
    // the polyline, 8 makes it a 3D one and 128 only concerns the line type pattern, so 128 must
    // change nothing. Flags 2 and 4 mark curve-fit and spline-fit polylines and 16 a polygon mesh,
    // which are not imported.
    auto poly = [](int flags) {
        DxfText b;
        b.G(0, "POLYLINE").G(8, "0").G(66, 1).G(70, flags);
        for (auto [x, y] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}})
            b.G(0, "VERTEX").G(8, "0").G(10, x).G(20, y).G(30, 0.0);
        b.G(0, "SEQEND");
        return b;
    };
    struct Case {
        int flags;
        int segs; // -1: not imported
    };
    for (Case c : {Case{0, 2}, Case{1, 3}, Case{8, 2}, Case{9, 3}, Case{128, 2}, Case{129, 3},
                   Case{2, -1}, Case{4, -1}, Case{16, -1}}) {
        DxfText b = poly(c.flags);
        // The line after the polyline shows whether the reader has returned to its normal state:
        // vertices left over from a skipped polyline would alter this curve or add another.
        b.Line("0", 5, 5, 5, 6, 6, 6);
        Imported im(TwoLayers(b));
        if (c.segs < 0) {
            // Not imported, reported, and its vertices change nothing else: the line stays.
            ASSERT_EQ(im.Curves(0), 1) << c.flags;
            EXPECT_EQ(im.Curve(0, 0).SegCount(), 1);
            ExpectNear(Start(*im.Curve(0, 0).Seg()[0]), Vec3<double>(5, 5, 5));
            // The message contains the flag value as the file gave it, so each kind is counted
            // separately in the report.
            EXPECT_EQ(
                im.rec.m_report.Count("POLYLINE of kind " + std::to_string(c.flags) + " skipped"),
                1);
        } else {
            ASSERT_EQ(im.Curves(0), 2) << c.flags;
            EXPECT_EQ(im.Curve(0, 0).SegCount(), c.segs) << c.flags;
        }
    }
}

TEST(DxfImportTest, SplineKeepsItsKnotsAndDegree) {
    DxfText b;
    // Ten knots for six control points of degree 3, as 6 + 3 + 1 = 10. The inner knots 0.2 and 0.7
    // are unevenly placed, so an evenly spaced default vector put in their place would be noticed.
    double const knots[] = {0, 0, 0, 0, 0.2, 0.7, 1, 1, 1, 1};
    b.G(0, "SPLINE").G(8, "0").G(70, 8).G(71, 3).G(72, 10).G(73, 6).G(74, 0);
    for (double k : knots) b.G(40, k);
    for (int i = 0; i < 6; ++i)
        b.G(10, double(i)).G(20, double(i % 2)).G(30, 0.0).G(41, i == 2 ? 2.0 : 1.0);
    Imported im(TwoLayers(b));
    ASSERT_EQ(im.Curves(0), 1);
    auto const& seg = *im.Curve(0, 0).Seg()[0];
    EXPECT_EQ(seg.Degree(), 3);
    EXPECT_EQ(seg.Count(), 6);
    BKnot<double> kv;
    seg.CalcKnot(kv);
    ASSERT_EQ(kv.Count(), 10);
    // The knots are compared with the file's own values, so they may be neither rescaled nor
    // shifted on the way.
    for (int k = 0; k < 10; ++k) EXPECT_DOUBLE_EQ(kv[k], knots[k]);
    EXPECT_DOUBLE_EQ(seg.Weight(2), 2.0);
    ExpectNear(End(seg), Vec3<double>(5, 1, 0));
    // An empty report proves that the knots were accepted as they are. A silent repair would be a
    // failure here too.
    EXPECT_TRUE(im.rec.m_report.Empty()) << im.rec.m_report.Text();
}

TEST(DxfImportTest, DamagedSplinesAreRepairedOrSkippedAndReported) {
    DxfText b;
    // Too few knots: the default vector.
    b.G(0, "SPLINE").G(8, "0").G(70, 8).G(71, 3).G(72, 3).G(73, 6).G(74, 0);
    // Three knots where six points of degree 3 need ten. The control points are usable, so the
    // curve is kept with a default vector instead of being lost.
    for (double k : {0.0, 0.5, 1.0}) b.G(40, k);
    for (int i = 0; i < 6; ++i) b.G(10, double(i)).G(20, 0.0).G(30, 0.0);
    // Degree 5 (beyond the kernel) and degree 0: skipped, not wrapped into another degree.
    b.G(0, "SPLINE").G(8, "0").G(70, 8).G(71, 5).G(72, 0).G(73, 6).G(74, 0);
    for (int i = 0; i < 6; ++i) b.G(10, double(i)).G(20, 0.0).G(30, 0.0);
    b.G(0, "SPLINE").G(8, "0").G(70, 8).G(71, 0).G(72, 0).G(73, 2).G(74, 0);
    for (int i = 0; i < 2; ++i) b.G(10, double(i)).G(20, 0.0).G(30, 0.0);
    // Decreasing knots.
    b.G(0, "SPLINE").G(8, "0").G(70, 8).G(71, 1).G(72, 4).G(73, 2).G(74, 0);
    // The count is right for two points of degree 1 (2 + 1 + 1 = 4), but the third knot falls back
    // to 0. The order has to be checked as well as the number.
    for (double k : {0.0, 1.0, 0.0, 1.0}) b.G(40, k);
    for (int i = 0; i < 2; ++i) b.G(10, double(i)).G(20, 0.0).G(30, 0.0);
    // Neither control nor fit points.
    b.G(0, "SPLINE").G(8, "0").G(70, 8).G(71, 3).G(72, 0).G(73, 0).G(74, 0);
    Imported im(TwoLayers(b));
    // The spline with too few knots and the one with decreasing knots survive with default
    // vectors, which explains the 2 in the first count below. The other three are left out, each
    // with its own message.
    ASSERT_EQ(im.Curves(0), 2);
    BKnot<double> kv;
    im.Curve(0, 0).Seg()[0]->CalcKnot(kv);
    // The default vector has the full length of 6 + 3 + 1 knots, not the three of the file.
    EXPECT_EQ(kv.Count(), 10);
    EXPECT_EQ(im.Curve(0, 0).Seg()[0]->Degree(), 3);
    EXPECT_EQ(im.rec.m_report.Count("SPLINE knots unusable: default knots given"), 2);
    EXPECT_EQ(im.rec.m_report.Count("SPLINE of degree 5 skipped (1 to 3 supported)"), 1);
    EXPECT_EQ(im.rec.m_report.Count("SPLINE of degree 0 skipped (1 to 3 supported)"), 1);
    EXPECT_EQ(im.rec.m_report.Count("SPLINE without control or fit points skipped"), 1);
}

TEST(DxfImportTest, FitPointSplinePassesThroughItsPoints) {
    DxfText b;
    Vec3<double> const fit[] = {{0, 0, 0}, {1, 2, 0}, {3, 3, 1}, {6, 1, 0}};
    // Group 73 announces no control points and group 74 four fit points, so the curve has to be
    // computed from the points it passes through.
    b.G(0, "SPLINE").G(8, "0").G(70, 8).G(71, 3).G(72, 0).G(73, 0).G(74, 4);
    for (auto const& p : fit) b.G(11, p.x).G(21, p.y).G(31, p.z);
    Imported im(TwoLayers(b));
    ASSERT_EQ(im.Curves(0), 1);
    Cur const& c = im.Curve(0, 0);
    ASSERT_GE(c.SegCount(), 1);
    // Every fit point lies on the curve: the nearest of many samples comes close.
    for (auto const& p : fit) {
        // The distance is measured to samples and not to the curve itself, hence the loose limit
        // of 0.01. The exact ends are checked separately below.
        double best = 1e9;
        for (int s = 0; s < c.SegCount(); ++s) {
            BaseSegment<double> const& seg = *c.Seg()[s];
            for (int k = 0; k <= 4000; ++k)
                best = std::min(
                    best, (At(seg, seg.StartT() + (seg.EndT() - seg.StartT()) * k / 4000.0) - p)
                              .Length());
        }
        EXPECT_LT(best, 1e-2);
    }
    ExpectNear(Start(*c.Seg()[0]), fit[0], 1e-9);
    ExpectNear(End(*c.Seg()[c.SegCount() - 1]), fit[3], 1e-9);
}

namespace {

// Builds a drawing with layers "0" (group 0) and "A" (group 1), the block definitions, and the
// entities that insert them. The parts arrive as finished text, so a block body can itself contain
// inserts.
std::string BlockDrawing(std::string const& blocks, std::string const& ents) {
    DxfText d;
    d.Layers({{"0", 7}, {"A", 3}});
    return d.Str() + DxfText().Section("BLOCKS").Str() + blocks + DxfText().EndSec().Str() +
           DxfText().Section("ENTITIES").Str() + ents + DxfText().EndSec().Eof().Str();
}

// The base point is the origin, so points inside the block are moved only by the insert's own
// placement. Every entity up to ENDBLK belongs to the block and is drawn only through an INSERT.
std::string Block(char const* name, std::string const& body) {
    DxfText d;
    d.G(0, "BLOCK").G(8, "0").G(2, name).G(70, 0).G(10, 0.0).G(20, 0.0).G(30, 0.0).G(3, name);
    return d.Str() + body + DxfText().G(0, "ENDBLK").G(8, "0").Str();
}

// One scale serves all three axes, and the angle is in degrees around Z. The tests expect a point
// to be scaled first, then turned, then moved to (x, y).
std::string Insert(char const* name, double x, double y, double scale, double angle,
                   char const* layer = "0") {
    DxfText d;
    d.G(0, "INSERT")
        .G(8, layer)
        .G(2, name)
        .G(10, x)
        .G(20, y)
        .G(30, 0.0)
        .G(41, scale)
        .G(42, scale)
        .G(43, scale)
        .G(50, angle);
    return d.Str();
}

} // namespace

TEST(DxfImportTest, InsertsPlaceBlocksAndNestInnerFirst) {
    DxfText line;
    line.Line("A", 0, 0, 0, 1, 0, 0);
    // "OUTER" contains nothing but an insert of "B", so its line only appears if inserts inside
    // blocks are followed.
    std::string const blocks = Block("B", line.Str()) + Block("OUTER", Insert("B", 0, 1, 1, 0));
    Imported im(BlockDrawing(blocks, Insert("B", 10, 0, 2, 90) + Insert("OUTER", 0, 0, 3, 0)));
    ASSERT_EQ(im.Curves(1), 2); // the block's line is on layer A wherever it is inserted
    EXPECT_EQ(im.Curves(0), 0);
    // B's line from (0, 0) to (1, 0) is scaled by 2, turned by 90 degrees and moved by (10, 0),
    // which gives (10, 0) to (10, 2). Moving before turning would put the start at (0, 10)
    // instead.
    ExpectNear(Start(*im.Curve(1, 0).Seg()[0]), Vec3<double>(10, 0, 0));
    ExpectNear(End(*im.Curve(1, 0).Seg()[0]), Vec3<double>(10, 2, 0));
    // OUTER (scale 3) holds B moved by (0, 1): the inner move is scaled too.
    ExpectNear(Start(*im.Curve(1, 1).Seg()[0]), Vec3<double>(0, 3, 0));
    ExpectNear(End(*im.Curve(1, 1).Seg()[0]), Vec3<double>(3, 3, 0));
    // The insert's layer colour is taken: the INSERT is on layer 0 (white).
    EXPECT_EQ(im.Curve(1, 0).m_sketch, 12);
}

TEST(DxfImportTest, SelfReferencingBlocksStopAndAreReported) {
    DxfText line;
    line.Line("0", 0, 0, 0, 1, 0, 0);
    // Two kinds of cycle: "SELF" inserts itself directly, while "P" and "Q" insert each other.
    // Following either without a check would recurse until the stack is exhausted.
    std::string const blocks = Block("SELF", line.Str() + Insert("SELF", 1, 0, 1, 0)) +
                               Block("P", Insert("Q", 0, 0, 1, 0)) +
                               Block("Q", line.Str() + Insert("P", 0, 0, 1, 0));
    Imported im(BlockDrawing(blocks, Insert("SELF", 0, 0, 1, 0) + Insert("P", 0, 5, 1, 0) +
                                         Insert("MISSING", 0, 0, 1, 0)));
    // Each block on the way is drawn once before the cycle closes, so its ordinary content is kept
    // and only the repeated inner copy is dropped.
    EXPECT_EQ(im.Curves(0), 2); // one line from SELF, one from Q inside P
    EXPECT_EQ(im.rec.m_report.Count("block \"SELF\" inserts itself: inner copy skipped"), 1);
    // The message names "P" because the expansion enters P, then Q, and meets P again. Started
    // from Q it would name Q instead.
    EXPECT_EQ(im.rec.m_report.Count("block \"P\" inserts itself: inner copy skipped"), 1);
    EXPECT_EQ(im.rec.m_report.Count("INSERT of an undefined block \"MISSING\""), 1);
}

TEST(DxfImportTest, ExponentialBlockNestingIsCutOff) {
    // Each level inserts the one below ten times: 10^9 lines if expanded whole.
    DxfText line;
    line.Line("0", 0, 0, 0, 1, 0, 0);
    auto name = [](int l) {
        std::string n = "L";
        n += std::to_string(l);
        return n;
    };
    std::string blocks = Block("L0", line.Str());
    // The text grows by only ten inserts per level, but the expanded result grows tenfold. The
    // size of the file is therefore no guide to the work, and the limit has to count during the
    // expansion.
    for (int l = 1; l <= 9; ++l) {
        std::string body;
        for (int k = 0; k < 10; ++k) body += Insert(name(l - 1).c_str(), k, 0, 1, 0);
        blocks += Block(name(l).c_str(), body);
    }
    Imported im(BlockDrawing(blocks, Insert("L9", 0, 0, 1, 0)), 20000);
    EXPECT_LE(im.Curves(0), 20000);
    // Every line comes with the insert of its "L0", and the inserts of the higher levels add about
    // a ninth more. So a little under half of the 20000, roughly 9500, can be lines, and 5000
    // leaves a margin.
    EXPECT_GT(im.Curves(0), 5000); // the count includes the inserts walked
    EXPECT_GT(im.Curves(0), 0);
    // The limit is hit while inserts of many levels are still pending, yet the message must appear
    // once and not once per abandoned insert.
    EXPECT_EQ(im.rec.m_report.Count("block expansion stopped: the drawing would be too large"), 1);
}

TEST(DxfImportTest, DeeplyNestedBlocksCarryEveryLevelsPlacement) {
    // Level l inserts level l - 1 moved, turned and scaled; the innermost block holds a line and
    // a triangular face. Every point must end where the placements, applied one after the other
    // from the inside out, put it.
    constexpr int c_levels = 40;
    struct Placement {
        double x, y, scale, angle;
    };
    // Move, scale and angle change from level to level, so skipping or swapping levels shows in
    // the result. The scales 1.25 and 0.8 alternate and multiply to 1, so after 40 levels the
    // figure still has its original size and the absolute tolerance keeps its meaning.
    auto placement = [](int l) {
        return Placement{1.0 + 0.25 * (l % 3), -0.5 * (l % 2), l % 2 == 0 ? 1.25 : 0.8,
                         7.0 * l - 100.0};
    };
    auto name = [](int l) {
        std::string n = "N";
        n += std::to_string(l);
        return n;
    };
    DxfText inner;
    inner.Line("A", 0, 0, 0, 1, 2, 0.5);
    inner.G(0, "3DFACE").G(8, "A");
    double const face[3][3] = {{0, 0, 1}, {2, 0, 1}, {0, 3, 1}};
    // A 3DFACE has four corners. Index 3 is mapped to corner 2, and the repeated corner makes the
    // face a triangle.
    for (int k = 0; k < 4; ++k) {
        double const* c = face[std::min(k, 2)];
        inner.G(10 + k, c[0]).G(20 + k, c[1]).G(30 + k, c[2]);
    }
    std::string blocks = Block("N0", inner.Str());
    for (int l = 1; l <= c_levels; ++l) {
        Placement const p = placement(l);
        blocks += Block(name(l).c_str(), Insert(name(l - 1).c_str(), p.x, p.y, p.scale, p.angle));
    }
    Imported im(BlockDrawing(blocks, Insert(name(c_levels).c_str(), 3, 4, 1, 30)));
    // Computes the expected position without combining transformations: the point itself is
    // carried outward one level at a time, scaled, turned, then moved. The last round, at c_levels
    // + 1, is the INSERT in the ENTITIES section.
    auto world = [&](Vec3<double> p) {
        for (int l = 1; l <= c_levels + 1; ++l) {
            Placement const t = l <= c_levels ? placement(l) : Placement{3, 4, 1, 30};
            double const a = t.angle * std::numbers::pi / 180.0;
            double const x = t.scale * p.x, y = t.scale * p.y;
            p = Vec3<double>(t.x + x * std::cos(a) - y * std::sin(a),
                             t.y + x * std::sin(a) + y * std::cos(a), t.scale * p.z);
        }
        return p;
    };
    ASSERT_EQ(im.Curves(1), 1);
    ASSERT_EQ(im.Curve(1, 0).SegCount(), 1);
    ExpectNear(Start(*im.Curve(1, 0).Seg()[0]), world(Vec3<double>(0, 0, 0)), 1e-9);
    ExpectNear(End(*im.Curve(1, 0).Seg()[0]), world(Vec3<double>(1, 2, 0.5)), 1e-9);
    ASSERT_EQ(im.Polygons(1), 1);
    Polys const& polys = im.groups[1]->m_polys;
    Pol const& tri = *polys.m_pols[0];
    ASSERT_EQ(tri.m_polPnt.Length(), 3);
    // The face goes through the same 41 placements as the line, but its points are stored in the
    // group's shared point list and reached through the polygon's indexes.
    for (int k = 0; k < 3; ++k)
        ExpectNear(polys.m_pnts.m_pnts[tri.m_polPnt[k]].m_pos,
                   world(Vec3<double>(face[k][0], face[k][1], face[k][2])), 1e-9);
}

TEST(DxfImportTest, ManyBlocksAreFoundByNameAndTheFirstOfANameWins) {
    // Every block holds a line whose length names it; each is inserted once, at its own height.
    constexpr int c_blocks = 3000;
    auto name = [](int b) {
        std::string n = "B";
        n += std::to_string(b);
        return n;
    };
    std::string blocks;
    for (int b = 0; b < c_blocks; ++b) {
        DxfText line;
        // The line of block b ends at x = b + 1, so its length reveals which definition an insert
        // was resolved to.
        line.Line("A", 0, 0, 0, b + 1, 0, 0);
        blocks += Block(name(b).c_str(), line.Str());
    }
    // A second definition of a name is never used.
    DxfText other;
    other.Line("A", 0, 0, 0, -1, 0, 0);
    // Were this later "B7" used, the line would end at x = -1 instead of 8. The empty report at
    // the end shows that a repeated name also passes without a message.
    blocks += Block("B7", other.Str());
    std::string ents;
    // The inserts run in the reverse order of the definitions, so pairing blocks and inserts by
    // position would give the wrong lines. Curve c must belong to block 2999 - c.
    for (int b = c_blocks - 1; b >= 0; --b) ents += Insert(name(b).c_str(), 0, b, 1, 0);
    Imported im(BlockDrawing(blocks, ents));
    ASSERT_EQ(im.Curves(1), c_blocks);
    for (int c = 0; c < c_blocks; ++c) {
        int const b = c_blocks - 1 - c;
        BaseSegment<double> const& seg = *im.Curve(1, c).Seg()[0];
        ExpectNear(Start(seg), Vec3<double>(0, b, 0));
        ExpectNear(End(seg), Vec3<double>(b + 1, b, 0));
    }
    EXPECT_TRUE(im.rec.m_report.Empty()) << im.rec.m_report.Text();
}

namespace {

// Every pair dxflib's own file reader hands to the receiver.
class DxfPairRecorder : public DL_CreationAdapter {
public:
    std::vector<std::pair<int, std::string>> m_pairs;
    // dxflib passes the code as unsigned. The cast brings negative codes such as -3 back, so the
    // pairs can be compared with the reader's int codes.
    void processCodeValuePair(unsigned int code, std::string const& value) override {
        m_pairs.emplace_back(static_cast<int>(code), value);
    }
};

// Takes its own copy of the bytes, because fmemopen wants a writable buffer. The copy lives until
// the function returns, after the stream on it has been closed.
std::vector<std::pair<int, std::string>> DxflibPairs(std::string bytes) {
    DxfPairRecorder rec;
    std::FILE* f = ::fmemopen(bytes.data(), bytes.size(), "r");
    EXPECT_NE(f, nullptr);
    if (!f) return {};
    DL_Dxf dxf;
    // Each call reads one code line and one value line and hands the pair to the recorder. The
    // work is in the condition, and the loop ends when dxflib finds no further pair.
    while (dxf.readDxfGroups(f, &rec)) {
    }
    std::fclose(f);
    return rec.m_pairs;
}

std::vector<std::pair<int, std::string>> ReaderPairs(std::string const& bytes) {
    std::vector<std::pair<int, std::string>> out;
    DxfGroupReader reader(bytes.data(), bytes.size());
    int code = 0;
    std::string value;
    while (reader.Next(code, value)) out.emplace_back(code, value);
    return out;
}

} // namespace

TEST(DxfImportTest, TheGroupReaderSplitsLinesAsDxflibsFileReader) {
    // This value is longer than dxflib's line buffer, so dxflib takes the rest of it as the next
    // line and the pairing of codes and values shifts. The import's reader has to split at the
    // same places. The lengths 1022 to 1024 below probe the edge itself.
    std::string const longValue(1500, 'v');
    // The cases cover both line endings, blanks around codes and values, over-long lines, empty
    // lines, codes that are no number or exceed int, and texts that stop within a pair. NUL bytes
    // are added through std::string(1, '\0') because a plain literal would end at them.
    std::string const cases[] = {
        "0\nSECTION\n2\nENTITIES\n0\nEOF\n",
        "0\r\nSECTION\r\n  8  \r\n  Layer with blanks  \r\n\t10\t\n1.5\n",
        "999\n" + longValue + "\n1\nafter\n",
        "1\n" + std::string(1023, 'x') + "\n2\ny\n",
        "1\n" + std::string(1022, 'x') + "\n2\ny\n",
        "1\n" + std::string(1024, 'x') + "\n",
        "1\nab" + std::string(1, '\0') + "cd\n2\n" + std::string(1, '\0') + "rest\n3\nz",
        "8\nfirst\n\n\n5\nlast", // empty lines, and no line feed at the end
        "7\nvalue\n9\n",         // cut after a code line
        "x\nnot a number\n +12\nplus\n-3\nminus\n2147483648\nbig\n",
        "\n",
        "0",
    };
    for (std::string const& text : cases) {
        // Only the first 60 characters go into the failure message, printed with escapes so that
        // line ends and NUL bytes can be seen.
        SCOPED_TRACE(::testing::PrintToString(text.substr(0, 60)));
        EXPECT_EQ(ReaderPairs(text), DxflibPairs(text));
    }
    // Empty input is tried on the reader alone, since POSIX allows fmemopen to refuse a buffer of
    // size zero.
    EXPECT_TRUE(ReaderPairs("").empty());
    EXPECT_TRUE(ReaderPairs(std::string()).empty());
}

TEST(DxfImportTest, ACountBeyondTheItemsThatFollowReservesOnlyWhatTheFileHolds) {
    // Counts that make dxflib reserve room for vertices, knots, control and fit points: a damaged
    // one must neither take gigabytes nor fail; the entity reads as its groups say.
    for (long long const count : {3LL, 20000000LL, 600000000LL, 2147483647LL}) {
        // The first count, 3, is a plausible one and the others are far too large. Each must give
        // the same geometry, so the result cannot depend on the announced number.
        SCOPED_TRACE(count);
        std::string const n = std::to_string(count);
        DxfText b;
        b.G(0, "LWPOLYLINE").G(8, "0").G(90, n).G(70, 0);
        for (auto const& v : {std::array<double, 2>{0, 0}, {4, 0}, {4, 3}})
            b.G(10, v[0]).G(20, v[1]);
        // Degree 1 through two control points, four knots.
        b.G(0, "SPLINE").G(8, "0").G(70, 8).G(71, 1).G(72, n).G(73, n).G(74, 0);
        for (double k : {0.0, 0.0, 1.0, 1.0}) b.G(40, k);
        b.G(10, 0.0).G(20, 5.0).G(30, 0.0).G(10, 2.0).G(20, 7.0).G(30, 0.0);
        // Through two fit points.
        b.G(0, "SPLINE").G(8, "0").G(70, 8).G(71, 3).G(72, 0).G(73, 0).G(74, n);
        b.G(11, 10.0).G(21, 0.0).G(31, 0.0).G(11, 12.0).G(21, 0.0).G(31, 0.0);
        // A LEADER is not imported, but dxflib also makes room for its announced vertices, so its
        // count needs the same limit as those of imported entities.
        b.G(0, "LEADER").G(8, "0").G(76, n).G(10, 0.0).G(20, 0.0).G(30, 0.0);
        Imported im(TwoLayers(b));
        // Complete() shows that the reader went on to the end marker, so the large counts neither
        // stopped it nor made it lose the entities that follow.
        ASSERT_TRUE(im.rec.Complete());
        ASSERT_EQ(im.Curves(0), 3);
        Cur const& poly = im.Curve(0, 0);
        ASSERT_EQ(poly.SegCount(), 2);
        ExpectNear(Start(*poly.Seg()[0]), Vec3<double>(0, 0, 0));
        ExpectNear(End(*poly.Seg()[0]), Vec3<double>(4, 0, 0));
        ExpectNear(End(*poly.Seg()[1]), Vec3<double>(4, 3, 0));
        BaseSegment<double> const& line = *im.Curve(0, 1).Seg()[0];
        EXPECT_EQ(line.Count(), 2);
        // The control points are (0, 5) and (2, 7), so the middle of the straight spline is (1,
        // 6). This holds for given and for default knots alike.
        ExpectNear(At(line, 0.5 * (line.StartT() + line.EndT())), Vec3<double>(1, 6, 0));
        BaseSegment<double> const& fit = *im.Curve(0, 2).Seg()[0];
        ExpectNear(Start(fit), Vec3<double>(10, 0, 0));
        ExpectNear(End(fit), Vec3<double>(12, 0, 0));
        EXPECT_EQ(im.rec.m_report.Count("LEADER not imported"), 1);
    }
    // A negative count keeps no item, as dxflib reads it; the least int (also as 2^31, which
    // dxflib wraps to it) must not make dxflib write through the list it never reserved.
    for (char const* count : {"-5", "-2147483648", "2147483648"}) {
        // These counts are passed as text, since 2147483648 does not fit into an int.
        SCOPED_TRACE(count);
        DxfText b;
        b.G(0, "LWPOLYLINE").G(8, "0").G(90, count).G(70, 0);
        b.G(10, 0.0).G(20, 0.0).G(10, 4.0).G(20, 0.0);
        b.G(0, "SPLINE").G(8, "0").G(70, 8).G(71, 1).G(72, count).G(73, count).G(74, 0);
        for (double k : {0.0, 0.0, 1.0, 1.0}) b.G(40, k);
        b.G(10, 0.0).G(20, 5.0).G(30, 0.0).G(10, 2.0).G(20, 7.0).G(30, 0.0);
        b.G(0, "SPLINE").G(8, "0").G(70, 8).G(71, 3).G(72, 0).G(73, 0).G(74, count);
        b.G(11, 10.0).G(21, 0.0).G(31, 0.0).G(11, 12.0).G(21, 0.0).G(31, 0.0);
        b.G(0, "LEADER").G(8, "0").G(76, count).G(10, 0.0).G(20, 0.0).G(30, 0.0);
        Imported im(TwoLayers(b));
        ASSERT_TRUE(im.rec.Complete());
        EXPECT_EQ(im.Curves(0), 0);
        // Both splines end up without points: one lost its control points to the negative count,
        // the other its fit points.
        EXPECT_EQ(im.rec.m_report.Count("SPLINE without control or fit points skipped"), 2);
        EXPECT_EQ(im.rec.m_report.Count("LEADER not imported"), 1);
    }
}

TEST(DxfImportTest, DrawingWithoutLayersGetsLayerZero) {
    DxfText d;
    d.Section("ENTITIES").Line("WHATEVER", 0, 0, 0, 1, 1, 1).EndSec().Eof();
    Imported im(d.Str());
    ASSERT_EQ(im.rec.m_lyrs.Length(), 1);
    EXPECT_EQ(im.rec.m_lyrs[0]->m_name, "0");
    ASSERT_EQ(im.groups.Length(), 1);
    EXPECT_EQ(im.Curves(0), 1);
    // The layer made up for such a drawing has sketch colour 13, not the 12 that a layer "0" of
    // colour 7 in the file would get.
    EXPECT_EQ(im.Curve(0, 0).m_sketch, 13);
    EXPECT_EQ(
        im.rec.m_report.Count("the drawing defines no layers: everything goes to layer \"0\""), 1);
}

TEST(DxfImportTest, LayerColoursOutOfRangeAndUnimportedKindsAreReported) {
    DxfText d;
    d.Layers({{"0", 7}, {"BAD", 300}}).Section("ENTITIES");
    d.G(0, "POINT").G(8, "0").G(10, 1.0).G(20, 1.0).G(30, 0.0);
    d.G(0, "TEXT").G(8, "0").G(10, 1.0).G(20, 1.0).G(30, 0.0).G(40, 1.0).G(1, "hello");
    d.Line("BAD", 0, 0, 0, 1, 0, 0).EndSec().Eof();
    Imported im(d.Str());
    ASSERT_EQ(im.rec.m_lyrs.Length(), 2);
    // 300 lies outside the colour table, so the fallback -1 is kept as "no sketch colour". The
    // layer itself and the line on it are still imported, and the line inherits the -1.
    EXPECT_EQ(im.rec.m_lyrs[1]->m_sketch, -1);
    ASSERT_EQ(im.Curves(1), 1);
    EXPECT_EQ(im.Curve(1, 0).m_sketch, -1);
    EXPECT_EQ(im.rec.m_report.Count("POINT not imported"), 1);
    EXPECT_EQ(im.rec.m_report.Count("TEXT not imported"), 1);
    EXPECT_EQ(
        im.rec.m_report.Count("layer \"BAD\": colour 300 is not a colour number; no sketch colour"),
        1);
    EXPECT_NE(im.rec.m_report.Text().find("TEXT not imported"), std::string::npos);
}

TEST(DxfImportTest, UnreadableFileFails) {
    MemElements elems;
    CdxfBObj rec(elems);
    EXPECT_FALSE(DxfReadFile("/nonexistent/folder/x.dxf", rec));
    // A null path has to be turned down like a path that cannot be opened, before it reaches any
    // file function.
    EXPECT_FALSE(DxfReadFile(nullptr, rec));
}

namespace {

// A polyface mesh of the unit cube: eight vertices, then the face records (the corner
// indexes, negative for an invisible edge, 0 for none).
DxfText& PolyfaceCube(DxfText& b, std::vector<std::array<int, 4>> const& faces) {
    // Flag 64 makes the POLYLINE a polyface mesh, with group 71 announcing the vertices and group
    // 72 the faces. The vertices must come before the faces in the file, since the faces refer to
    // them by position.
    b.G(0, "POLYLINE").G(8, "WALLS").G(66, 1).G(70, 64).G(71, 8).G(72, int(faces.size()));
    // The three bits of c are the x, y and z of the corner. DXF counts vertices from 1, so index 4
    // is c = 3, the corner (1, 1, 0).
    for (int c = 0; c < 8; ++c)
        b.G(0, "VERTEX")
            .G(8, "WALLS")
            .G(10, double(c & 1))
            .G(20, double((c >> 1) & 1))
            .G(30, double((c >> 2) & 1))
            .G(70, 192);
    for (auto const& f : faces) {
        // Flag 128 without 64 marks a face record, while the corners above carry 192, which is
        // both. The coordinates of a face record are placeholders and must not become a ninth
        // vertex.
        b.G(0, "VERTEX").G(8, "WALLS").G(10, 0.0).G(20, 0.0).G(30, 0.0).G(70, 128);
        // An index of 0 is left out of the file altogether, so the import sees a missing group and
        // not a written zero.
        for (int k = 0; k < 4; ++k)
            if (f[k] != 0) b.G(71 + k, f[k]);
    }
    return b.G(0, "SEQEND");
}

// The cube's six faces, outward by the right-hand rule.
std::vector<std::array<int, 4>> const c_cubeFaces = {{1, 3, 4, 2}, {5, 6, 8, -7}, {1, 2, 6, 5},
                                                     {3, 7, 8, 4}, {1, 5, -7, 3}, {2, 4, 8, 6}};

// Adds up the signed volumes of the tetrahedra between the origin and each triangle. For a closed
// surface whose faces point outward this is the enclosed volume, wherever the origin lies. One
// reversed or missing face changes the sum, and reversing all faces gives the negative volume.
double PolysVolume(Polys const& ps) {
    double v = 0;
    for (int i = 0; i < ps.m_pols.Length(); ++i) {
        Pol const* p = ps.m_pols[i];
        // The polygon list may contain empty slots, so a null entry is passed over.
        if (!p) continue;
        auto at = [&](int k) { return ps.m_pnts.m_pnts[p->m_polPnt[k]].m_pos; };
        // Each polygon is cut into a fan from its first corner: a quadrilateral gives the
        // triangles 0, 1, 2 and 0, 2, 3.
        for (int k = 1; k + 1 < p->m_polPnt.Length(); ++k)
            v += at(0).Dot(at(k).Cross(at(k + 1))) / 6.0;
    }
    return v;
}

} // namespace

TEST(DxfImportTest, PolyfaceMeshesBecomeOnePolygonPerFace) {
    DxfText b;
    PolyfaceCube(b, c_cubeFaces);
    b.Line("0", 5, 5, 5, 6, 6, 6); // the entity after the mesh is read as usual
    Imported im(TwoLayers(b));
    ASSERT_TRUE(im.ok);
    ASSERT_EQ(im.Polygons(1), 6);
    Polys const& ps = im.groups[1]->m_polys;
    for (int i = 0; i < 6; ++i) {
        ASSERT_EQ(ps.m_pols[i]->m_polPnt.Length(), 4) << i;
        EXPECT_EQ(ps.m_pols[i]->m_sketchColor, 3) << "the layer's colour";
    }
    // Six polygons of four corners could still be twisted or turned inward. Only a correct corner
    // order gives +1, and that includes the faces written with -7, whose sign merely hides an
    // edge.
    EXPECT_NEAR(PolysVolume(ps), 1.0, 1e-12) << "a closed cube of the file's orientation";
    // Face 2 runs 5, 6, 8, 7: (0, 0, 1), (1, 0, 1), (1, 1, 1), (0, 1, 1).
    ExpectNear(ps.m_pnts.m_pnts[ps.m_pols[1]->m_polPnt[2]].m_pos, Vec3<double>(1, 1, 1));
    ASSERT_EQ(im.Curves(0), 1);
    EXPECT_TRUE(im.rec.m_report.Empty()) << im.rec.m_report.Text();
}

TEST(DxfImportTest, DamagedPolyfaceFacesAreSkippedAndReported) {
    DxfText b;
    // A triangle (fourth index 0), a face naming vertex 99, a face of two distinct corners, a
    // closing index repeating the first.
    PolyfaceCube(b, {{1, 2, 4, 0}, {1, 2, 99, 3}, {1, 1, 2, 2}, {1, 2, 4, 1}});
    DxfText empty;
    // A mesh with one vertex and no face record at all. It must leave no polygon and be reported,
    // and it is imported separately so that its report does not mix with the first one.
    empty.G(0, "POLYLINE").G(8, "0").G(66, 1).G(70, 64);
    empty.G(0, "VERTEX").G(8, "0").G(10, 0.0).G(20, 0.0).G(30, 0.0).G(70, 192);
    empty.G(0, "SEQEND");
    Imported im(TwoLayers(b));
    Imported none(TwoLayers(empty));
    // The first and the last of the four faces remain, both as triangles: one has no fourth index,
    // the other loses the index that repeats its first corner. The face 1, 1, 2, 2 shrinks to two
    // corners and is dropped.
    ASSERT_EQ(im.Polygons(1), 2);
    EXPECT_EQ(im.groups[1]->m_polys.m_pols[0]->m_polPnt.Length(), 3);
    EXPECT_EQ(im.groups[1]->m_polys.m_pols[1]->m_polPnt.Length(), 3);
    EXPECT_EQ(im.rec.m_report.Count("polyface face naming a missing vertex skipped"), 1);
    EXPECT_EQ(im.rec.m_report.Count("polyface face of fewer than three vertices skipped"), 1);
    EXPECT_EQ(none.Polygons(0), 0);
    EXPECT_EQ(none.rec.m_report.Count("polyface mesh without faces skipped"), 1);
}

TEST(DxfImportTest, InsertArraysRepeatTheBlockAlongTheRotatedAxes) {
    DxfText line;
    line.Line("A", 0, 0, 0, 1, 0, 0);
    DxfText ins;
    ins.G(0, "INSERT")
        .G(8, "0")
        .G(2, "B")
        .G(10, 10.0)
        .G(20, 0.0)
        .G(30, 0.0)
        .G(41, 2.0)
        .G(42, 2.0)
        .G(43, 2.0)
        .G(50, 90.0)
        .G(70, 3)
        .G(71, 2)
        .G(44, 5.0)
        .G(45, 7.0);
    Imported im(BlockDrawing(Block("B", line.Str()), ins.Str()));
    ASSERT_EQ(im.Curves(1), 6);
    // Copy (column c, row r) starts at (10, 0) + c 5 (0, 1) + r 7 (-1, 0); the spacing is not
    // scaled, the block is (a line of 2 along the rotated X).
    int k = 0;
    // The copies come row by row with the columns running fastest, so k increases once per column.
    // Changing the order of the import's loops would break this pairing.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c, ++k) {
            Vec3<double> const o(10 - 7.0 * r, 5.0 * c, 0);
            ExpectNear(Start(*im.Curve(1, k).Seg()[0]), o);
            ExpectNear(End(*im.Curve(1, k).Seg()[0]), o + Vec3<double>(0, 2, 0));
        }
    // A count beyond any drawing is read as one copy and reported; zero counts as one.
    DxfText huge;
    huge.G(0, "INSERT").G(8, "0").G(2, "B").G(10, 0.0).G(20, 0.0).G(30, 0.0);
    // 30000 by 30000 asks for 900 million copies although each number alone is possible, so the
    // limit must apply to the product.
    huge.G(70, 30000).G(71, 30000).G(44, 1.0).G(45, 1.0);
    huge.G(0, "INSERT").G(8, "0").G(2, "B").G(10, 0.0).G(20, 9.0).G(30, 0.0).G(70, 0).G(71, -4);
    Imported big(BlockDrawing(Block("B", line.Str()), huge.Str()));
    // One line from each INSERT: the oversized array is reduced to its first copy, and the counts
    // 0 and -4 are each read as 1.
    EXPECT_EQ(big.Curves(1), 2);
    EXPECT_EQ(big.rec.m_report.Count("INSERT array of more than 1000000 copies read as its "
                                     "first copy"),
              1);
}

TEST(DxfImportTest, TwoDimensionalPolylinesLieAtTheirElevation) {
    auto check = [](std::string const& text) {
        Imported im(text);
        ASSERT_EQ(im.Curves(0), 3);
        // Every piece is checked, and the second vertex carries a bulge, so the arc pieces have to
        // be lifted to the elevation as well as the line.
        for (int s = 0; s < im.Curve(0, 0).SegCount(); ++s)
            EXPECT_NEAR(Start(*im.Curve(0, 0).Seg()[s]).z, 5.5, 1e-12);
        for (int s = 0; s < im.Curve(0, 1).SegCount(); ++s)
            EXPECT_NEAR(End(*im.Curve(0, 1).Seg()[s]).z, 7.25, 1e-12);
        // A 3D polyline keeps its vertices' own heights.
        ExpectNear(End(*im.Curve(0, 2).Seg()[0]), Vec3<double>(1, 0, 2));
    };
    DxfText b;
    b.G(0, "LWPOLYLINE").G(8, "0").G(90, 3).G(70, 0).G(38, 5.5);
    b.G(10, 0.0).G(20, 0.0).G(10, 4.0).G(20, 0.0).G(42, 1.0).G(10, 4.0).G(20, 3.0);
    // An old-style 2D POLYLINE carries its elevation in group 30 of its own record. The vertices
    // say 0, and the result has to lie at 7.25.
    b.G(0, "POLYLINE").G(8, "0").G(66, 1).G(10, 0.0).G(20, 0.0).G(30, 7.25).G(70, 1);
    for (auto [x, y] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}})
        b.G(0, "VERTEX").G(8, "0").G(10, x).G(20, y).G(30, 0.0);
    b.G(0, "SEQEND");
    // For a 3D polyline the same header group, here 9, must be ignored: its second vertex stays at
    // height 2.
    b.G(0, "POLYLINE").G(8, "0").G(66, 1).G(10, 0.0).G(20, 0.0).G(30, 9.0).G(70, 8);
    b.G(0, "VERTEX").G(8, "0").G(10, 0.0).G(20, 0.0).G(30, 1.0).G(70, 32);
    b.G(0, "VERTEX").G(8, "0").G(10, 1.0).G(20, 0.0).G(30, 2.0).G(70, 32);
    b.G(0, "SEQEND");
    // The text is finished before the locale is changed, so its numbers keep their decimal points
    // and only the reading happens under the comma locale.
    std::string const text = TwoLayers(b);
    check(text);
    // The heights read the same under a comma decimal locale.
    if (CommaLocaleGet() != nullptr) {
        // With a decimal comma, the C library's number parsing stops at the point and reads 5.5 as
        // 5. This pass is left out on a machine without such a locale.
        CommaLocaleScope comma;
        check(text);
    }
}

TEST(DxfImportTest, TwoDimensionalPolylinesLieInThePlaneOfTheirExtrusion) {
    DxfText b;
    // Extrusion -Z (a mirrored drawing): object X runs along world -X, the elevation down.
    b.G(0, "LWPOLYLINE").G(8, "0").G(90, 2).G(70, 0).G(38, 2.0);
    // Object X is Y x (0, 0, -1) = (-1, 0, 0), and object Y stays world Y. The vertex (1, 2) at
    // elevation 2 therefore lands at (-1, 2, -2).
    b.G(210, 0.0).G(220, 0.0).G(230, -1.0);
    b.G(10, 1.0).G(20, 2.0).G(10, 3.0).G(20, 4.0);
    // Extrusion +X: object (a, b, elevation) lies at world (elevation, a, b).
    b.G(0, "POLYLINE").G(8, "0").G(66, 1).G(10, 0.0).G(20, 0.0).G(30, 3.0).G(70, 0);
    // Here X is Z x (1, 0, 0) = (0, 1, 0), and Y is (0, 0, 1). The vertex (2, 5) at elevation 3
    // becomes (3, 2, 5).
    b.G(210, 1.0).G(220, 0.0).G(230, 0.0);
    b.G(0, "VERTEX").G(8, "0").G(10, 1.0).G(20, 1.0).G(30, 0.0);
    b.G(0, "VERTEX").G(8, "0").G(10, 2.0).G(20, 5.0).G(30, 0.0);
    b.G(0, "SEQEND");
    b.Line("0", 0, 0, 0, 1, 0, 0); // the next entity keeps the world plane
    Imported im(TwoLayers(b));
    ASSERT_EQ(im.Curves(0), 3);
    ExpectNear(Start(*im.Curve(0, 0).Seg()[0]), Vec3<double>(-1, 2, -2));
    ExpectNear(End(*im.Curve(0, 0).Seg()[0]), Vec3<double>(-3, 4, -2));
    ExpectNear(Start(*im.Curve(0, 1).Seg()[0]), Vec3<double>(3, 1, 1));
    ExpectNear(End(*im.Curve(0, 1).Seg()[0]), Vec3<double>(3, 2, 5));
    ExpectNear(End(*im.Curve(0, 2).Seg()[0]), Vec3<double>(1, 0, 0));
}

namespace {

// One fit-point spline of the reference data: its fit points, its end tangents when it has
// them, and points along the curve the reference reader draws for it.
struct FitRef {
    std::string name;
    std::vector<Vec3<double>> fits, samples;
    bool tangents = false;
    Vec3<double> start, end;
};

// Reads the reference file word by word, so line breaks matter only for comments. A "case" record
// must come before any other, because the rest write into out.back(). A file that cannot be opened
// gives an empty list, which the caller's count check catches.
std::vector<FitRef> ReadFitRefs() {
    std::ifstream in(std::string(VEMRO_TEST_DATA_DIR) + "/dxf_fit_splines.txt");
    std::vector<FitRef> out;
    std::string word;
    while (in >> word) {
        if (word[0] == '#') {
            // Discards the rest of a comment line. The word is reused as the buffer and
            // overwritten by the next read.
            std::getline(in, word);
            continue;
        }
        auto xyz = [&in] {
            Vec3<double> v;
            in >> v.x >> v.y >> v.z;
            return v;
        };
        if (word == "case") {
            out.emplace_back();
            in >> out.back().name;
        } else if (word == "fit") {
            out.back().fits.push_back(xyz());
        } else if (word == "start") {
            // Only "start" sets the flag, so a case with tangents has to supply "end" as well, or
            // a zero vector would be used for it.
            out.back().tangents = true;
            out.back().start = xyz();
        } else if (word == "end") {
            out.back().end = xyz();
        } else if (word == "sample") {
            out.back().samples.push_back(xyz());
        }
    }
    return out;
}

// The C2 cubic spline through the points at the normalised chord-length parameters, with the
// given first derivatives at its ends, in Hermite form (the slopes of the inner points solve
// the usual continuity equations), evaluated at m steps per piece.
std::vector<Vec3<double>> FitHermite(std::vector<Vec3<double>> const& q, Vec3<double> d0,
                                     Vec3<double> dn, int m) {
    // Needs at least two points, and neighbouring points must differ, since the chord lengths
    // between them are divisors further down.
    int const n = int(q.size()) - 1;
    std::vector<double> t(q.size(), 0.0);
    for (int k = 1; k <= n; ++k) t[k] = t[k - 1] + (q[k] - q[k - 1]).Length();
    double const total = t[n];
    for (double& v : t) v /= total;
    std::vector<Vec3<double>> slope(q.size());
    // Only the direction of the given tangent counts. The parameter runs from 0 to 1 over a chord
    // length of total, so a unit tangent has to be multiplied by total to become a derivative in
    // that parameter.
    slope[0] = d0.Unit() * total;
    slope[n] = dn.Unit() * total;
    int const u = n - 1; // unknown slopes 1 .. n - 1
    if (u > 0) {
        std::vector<std::vector<double>> a(u, std::vector<double>(u, 0.0));
        std::vector<Vec3<double>> r(u);
        for (int k = 1; k < n; ++k) {
            double const h0 = t[k] - t[k - 1], h1 = t[k + 1] - t[k];
            int const row = k - 1;
            // Each row states that the second derivative is continuous at point k: h1 s(k-1) + 2
            // (h0 + h1) s(k) + h0 s(k+1) = r. With equal spacing h this is the familiar s(k-1) + 4
            // s(k) + s(k+1) = 3 (q(k+1) - q(k-1)) / h. The end slopes are known, so their terms
            // move to the right-hand side.
            a[row][row] = 2 * (h0 + h1);
            r[row] = ((q[k] - q[k - 1]) * (h1 / h0) + (q[k + 1] - q[k]) * (h0 / h1)) * 3.0;
            if (k > 1)
                a[row][row - 1] = h1;
            else
                r[row] = r[row] - slope[0] * h1;
            if (k < n - 1)
                a[row][row + 1] = h0;
            else
                r[row] = r[row] - slope[n] * h0;
        }
        // Plain elimination without exchanging rows. This works because the diagonal 2 (h0 + h1)
        // is larger than the sum h0 + h1 of its neighbours, so no pivot can become zero.
        for (int c = 0; c < u; ++c)
            for (int row = c + 1; row < u; ++row) {
                double const f = a[row][c] / a[c][c];
                for (int j = c; j < u; ++j) a[row][j] -= f * a[c][j];
                r[row] = r[row] - r[c] * f;
            }
        for (int row = u - 1; row >= 0; --row) {
            Vec3<double> s = r[row];
            // Unknown j is the slope at point j + 1, because slope[0] is given and not part of the
            // system.
            for (int j = row + 1; j < u; ++j) s = s - slope[j + 1] * a[row][j];
            slope[row + 1] = s * (1.0 / a[row][row]);
        }
    }
    std::vector<Vec3<double>> out;
    for (int k = 0; k < n; ++k) {
        double const h = t[k + 1] - t[k];
        for (int i = 0; i <= m; ++i) {
            double const s = double(i) / m, s2 = s * s, s3 = s2 * s;
            // The four cubic Hermite polynomials. The slopes are multiplied by h because s runs
            // from 0 to 1 within the piece while the slopes refer to t.
            out.push_back(q[k] * (2 * s3 - 3 * s2 + 1) + slope[k] * (h * (s3 - 2 * s2 + s)) +
                          q[k + 1] * (3 * s2 - 2 * s3) + slope[k + 1] * (h * (s3 - s2)));
        }
    }
    return out;
}

// The distance from p to the polyline through pts.
double FitPolylineDist(std::vector<Vec3<double>> const& pts, Vec3<double> const& p) {
    double best = 1e300;
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        Vec3<double> const d = pts[i + 1] - pts[i];
        double const len2 = d.Dot(d);
        // Projects p onto the piece and clamps the result to its ends. Samples repeat where two
        // segments join, and such a piece of length zero falls back to its start point instead of
        // dividing by zero.
        double const f = len2 > 0 ? std::clamp((p - pts[i]).Dot(d) / len2, 0.0, 1.0) : 0.0;
        best = std::min(best, (pts[i] + d * f - p).Length());
    }
    return best;
}

std::vector<Vec3<double>> FitCurveSamples(Cur const& c, int perSeg) {
    std::vector<Vec3<double>> out;
    for (int s = 0; s < c.SegCount(); ++s) {
        BaseSegment<double> const& seg = *c.Seg()[s];
        // Both ends of each segment are sampled, so the first and last entries are the exact ends
        // of the curve and every join appears twice.
        for (int k = 0; k <= perSeg; ++k)
            out.push_back(At(seg, seg.StartT() + (seg.EndT() - seg.StartT()) * k / perSeg));
    }
    return out;
}

// The diagonal of the bounding box, used to make tolerances relative to the size of the curve. The
// list must not be empty, as the first point starts both corners.
double FitSize(std::vector<Vec3<double>> const& pts) {
    Vec3<double> lo = pts[0], hi = pts[0];
    for (Vec3<double> const& p : pts)
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], p[a]);
            hi[a] = std::max(hi[a], p[a]);
        }
    return (hi - lo).Length();
}

} // namespace

// A SPLINE given by fit points alone is drawn as DXF readers draw it (the reference points of
// tests/data come from ezdxf, see the script beside them): within a thousandth of its size
// both ways, with or without end tangents in the file; where the file gives the tangents, the
// C2 cubic spline through the points at chord-length parameters, computed here in Hermite form,
// is the same curve.
TEST(DxfImportTest, FitPointSplinesAreTheCurveDxfReadersDraw) {
    std::vector<FitRef> const refs = ReadFitRefs();
    // The fixed number of cases guards against a missing or cut data file, with which the loop
    // would run too rarely and the test pass unnoticed.
    ASSERT_EQ(refs.size(), 7u);
    for (FitRef const& r : refs) {
        SCOPED_TRACE(r.name);
        ASSERT_GE(r.fits.size(), 2u);
        ASSERT_GT(r.samples.size(), 100u);
        DxfText b;
        // The degree the file states does not matter for fit points (the last case says 5).
        int const degree = &r == &refs.back() ? 5 : 3;
        b.G(0, "SPLINE")
            .G(8, "0")
            .G(70, 8)
            .G(71, degree)
            .G(72, 0)
            .G(73, 0)
            .G(74, int(r.fits.size()));
        // Groups 12 to 32 give the start tangent and 13 to 33 the end tangent. Without them the
        // import has to choose the end directions itself, and the reference curve checks that
        // choice.
        if (r.tangents)
            b.G(12, r.start.x)
                .G(22, r.start.y)
                .G(32, r.start.z)
                .G(13, r.end.x)
                .G(23, r.end.y)
                .G(33, r.end.z);
        for (auto const& p : r.fits) b.G(11, p.x).G(21, p.y).G(31, p.z);
        Imported im(TwoLayers(b));
        ASSERT_TRUE(im.ok);
        EXPECT_TRUE(im.rec.m_report.Empty()) << im.rec.m_report.Text();
        ASSERT_EQ(im.Curves(0), 1);
        Cur const& c = im.Curve(0, 0);
        std::vector<Vec3<double>> const ours = FitCurveSamples(c, 20000);
        double const tol = 1e-3 * FitSize(r.fits);
        double worst = 0;
        // First direction: each reference point must lie near the imported curve. This alone would
        // miss an extra loop, so the next loop measures every seventh of the import's own samples
        // against the reference.
        for (Vec3<double> const& p : r.samples) worst = std::max(worst, FitPolylineDist(ours, p));
        for (std::size_t i = 0; i < ours.size(); i += 7)
            worst = std::max(worst, FitPolylineDist(r.samples, ours[i]));
        EXPECT_LT(worst, tol);
        ExpectNear(ours.front(), r.fits.front(), 1e-9 * FitSize(r.fits));
        ExpectNear(ours.back(), r.fits.back(), 1e-9 * FitSize(r.fits));
        // The fit points are held to a limit a thousand times tighter than the reference curve,
        // because an interpolating spline passes through them exactly.
        for (Vec3<double> const& p : r.fits)
            EXPECT_LT(FitPolylineDist(ours, p), 1e-6 * FitSize(r.fits));
        // The Hermite construction needs the end slopes as input, so cases without tangents stop
        // at the comparison with the reference points.
        if (!r.tangents) continue;
        std::vector<Vec3<double>> const hermite = FitHermite(r.fits, r.start, r.end, 50);
        double apart = 0;
        for (Vec3<double> const& p : hermite) apart = std::max(apart, FitPolylineDist(ours, p));
        EXPECT_LT(apart, 1e-6 * FitSize(r.fits));
    }
}

// Only a drawing read to its end marker is complete; the reader still collects what it met.
TEST(DxfImportTest, OnlyADrawingReadToItsEndMarkerIsComplete) {
    DxfText b;
    b.Line("WALLS", 0, 0, 0, 1, 0, 0);
    std::string const whole = TwoLayers(b);
    Imported const all(whole);
    EXPECT_TRUE(all.rec.Complete());
    EXPECT_EQ(all.rec.ReadFailure(), "");
    // Cuts the text just before the last "EOF", so all entities are present and only the end
    // marker is missing.
    Imported const cut(whole.substr(0, whole.rfind("EOF")));
    EXPECT_FALSE(cut.rec.Complete());
    // The line was read before the cut and is still built, so the caller can decide whether to use
    // an incomplete drawing.
    EXPECT_EQ(cut.Curves(1), 1);
    EXPECT_NE(cut.rec.ReadFailure().find("cut short"), std::string::npos);
    Imported const none("");
    EXPECT_FALSE(none.rec.Complete());
    // An empty input gets its own message, different from that of a drawing cut short, although
    // neither reaches an end marker.
    EXPECT_NE(none.rec.ReadFailure().find("empty"), std::string::npos);
}
