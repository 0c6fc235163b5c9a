// The offset pieces of the legacy curve offset: side tests, copies, straight segments,
// circular arcs and general curves (approximated and iso), with and without a frame.

#include "base/BRay.h"
#include "base/CSys.h"
#include "base/SObject.h"
#include "base/VectorArray.h"
#include "geom/curve/CutSegLeg.h"
#include "geom/loop/OffsetSegLegacy.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using Seg = BaseSegment<double>;
using NSeg = NurbsSegment<double>;
using OffsetSegLegacyOSeg = OffsetSegLegacy<double>;
using OffsetSegLegacyV3 = Vec3<double>;

// Side 1 offsets to the left of the direction of travel and side 0 to the right; a negative dist
// swaps the two, and -1 stands for no side. The aux field is not set here, so it keeps its
// default.
NOffsetParam<double> OffsetSegLegacyParam(double dist, int side, double tol = 0.01) {
    NOffsetParam<double> p;
    p.dist = dist;
    p.tol = tol;
    p.side = e_CwAcw(side);
    return p;
}

// The anticlockwise arc of radius r about c from angle a0 to a1 (less than a half turn).
std::unique_ptr<NSeg> OffsetSegLegacyArc(OffsetSegLegacyV3 const& c, double r, double a0,
                                         double a1) {
    OffsetSegLegacyV3 const s = c + OffsetSegLegacyV3(r * std::cos(a0), r * std::sin(a0), 0);
    OffsetSegLegacyV3 const e = c + OffsetSegLegacyV3(r * std::cos(a1), r * std::sin(a1), 0);
    // The middle control point is where the two end tangents meet: on the bisector m, at r /
    // cos(h) from the centre, with h half the sweep. For r = 5 from 0.2 to 1.6, h is 0.7 and m is
    // 0.9, so the corner lies about 6.54 from c. At a half turn cos(h) reaches 0 and there is no
    // such corner, hence the limit on the sweep.
    double const h = (a1 - a0) / 2;
    double const m = (a0 + a1) / 2;
    OffsetSegLegacyV3 const corner =
        c + OffsetSegLegacyV3(r / std::cos(h) * std::cos(m), r / std::cos(h) * std::sin(m), 0);
    auto seg = std::make_unique<NSeg>();
    // A failed allocation is recorded as a test failure but does not stop the caller, which still
    // receives the segment.
    EXPECT_TRUE(seg->AllocArc(s, corner, e, -1, -1, -1));
    return seg;
}

// With closed set, the same kind of point list gives a closed curve without repeating the first
// point; the tests that need this check m_closed before they go on.
std::unique_ptr<NSeg> Cubic(std::vector<OffsetSegLegacyV3> const& pts, bool closed = false) {
    DynamicArray<OffsetSegLegacyV3> p;
    for (OffsetSegLegacyV3 const& q : pts) p.Add(q, 8);
    return std::make_unique<NSeg>(p, nullptr, e_p3, closed);
}

// Distance from p to the segment, by dense sampling refined with a local search.
double DistToSeg(Seg const& s, OffsetSegLegacyV3 const& p) {
    int const n = 2000;
    // The start value is larger than any distance met here, so the first sample always replaces it
    // and bt then belongs to a real sample.
    double best = 1e300;
    double bt = s.StartT();
    for (int k = 0; k <= n; ++k) {
        double const t = s.StartT() + (s.EndT() - s.StartT()) * k / n;
        OffsetSegLegacyV3 q;
        s.CalcPnt(q, t);
        double const d = q.Dist(p);
        if (d < best) {
            best = d;
            bt = t;
        }
    }
    // The search starts with a step of one sampling interval around the best sample and halves it
    // 60 times. The steps add up to less than two intervals, so it stays near the sample found by
    // the coarse pass. If another branch is almost as near, the dense first pass is what picks the
    // right one.
    double h = (s.EndT() - s.StartT()) / n;
    for (int it = 0; it < 60; ++it) {
        // Both candidates are computed before the loop body runs, so an improvement at bt - h does
        // not shift the second candidate within the same round.
        for (double t : {bt - h, bt + h}) {
            // Clamping keeps the evaluation inside the segment when the nearest point is an end;
            // without it, bt - h at the start would leave the parameter range.
            double const tc = std::min(std::max(t, s.StartT()), s.EndT());
            OffsetSegLegacyV3 q;
            s.CalcPnt(q, tc);
            if (q.Dist(p) < best) {
                best = q.Dist(p);
                bt = tc;
            }
        }
        h *= 0.5;
    }
    // The result comes from points on the segment, so apart from rounding it can be slightly too
    // large but not too small.
    return best;
}

// Distance from p to the exact offset curve of the base over [t0, t1] (a dense polyline).
double DistToOffset(Seg const& base, double t0, double t1, double d, int side,
                    OffsetSegLegacyV3 const& p) {
    // The offset is evaluated at 4001 parameters, and the distance is taken to the chords between
    // neighbours rather than to the points, so the spacing of the samples hardly adds to the
    // result. Restricting it to [t0, t1] matters where the offset crosses itself: other branches
    // must not count as a match.
    int const n = 4000;
    OffsetSegLegacyV3 prev;
    base.CalcPerpOffsetCS(prev, t0, d, e_CwAcw(side), nullptr);
    double best = prev.Dist(p);
    for (int k = 1; k <= n; ++k) {
        OffsetSegLegacyV3 q;
        base.CalcPerpOffsetCS(q, t0 + (t1 - t0) * k / n, d, e_CwAcw(side), nullptr);
        OffsetSegLegacyV3 const e = q - prev;
        double const l2 = e.Dot(e);
        // The projection onto the chord is a fraction of its length. A chord of zero length, as
        // when t0 equals t1, would divide by zero, so it falls back to its start point.
        double s = l2 > 0 ? (p - prev).Dot(e) / l2 : 0;
        // Limiting the fraction to 0..1 measures to the chord itself and not to the endless line
        // through it.
        s = std::min(1.0, std::max(0.0, s));
        best = std::min(best, (prev + e * s).Dist(p));
        prev = q;
    }
    return best;
}

// The tolerance holds for each coordinate on its own, so two points that pass can be up to about
// 1.73 times tol apart.
void OffsetSegLegacyExpectNear(OffsetSegLegacyV3 const& a, OffsetSegLegacyV3 const& b, double tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

OffsetSegLegacyV3 PntAt(Seg const& s, double t) {
    OffsetSegLegacyV3 p;
    s.CalcPnt(p, t);
    return p;
}

// A frame turned about Z and moved, so that its XY plane is the world's.
CSys<double> OffsetSegLegacyTurned() {
    // The axes are perpendicular unit vectors, so moving a point into this frame keeps distances
    // and angles. The frame tests rely on that when they expect the same radii and lengths as in
    // world coordinates.
    double const a = 0.7;
    OffsetSegLegacyV3 const i(std::cos(a), std::sin(a), 0);
    OffsetSegLegacyV3 const j(-std::sin(a), std::cos(a), 0);
    return CSys<double>(i, j, OffsetSegLegacyV3(0, 0, 1), OffsetSegLegacyV3(3, -2, 1));
}

} // namespace

// ---- Construction and side tests ---------------------------------------------------------------

TEST(OffsetSegLegacy, ConstructorsLeaveAnEmptyPiece) {
    LineSegment<double> base(OffsetSegLegacyV3(0, 0, 0), OffsetSegLegacyV3(1, 0, 0));
    OffsetSegLegacyOSeg a(base);
    // The piece points at the caller's segment and does not copy it, so the base has to outlive
    // the piece.
    EXPECT_EQ(a.baseSegment, &base);
    // The kind stays -1 until the piece is filled; the tests below then see 0 for an offset and 1
    // for a plain copy.
    EXPECT_EQ(a.legKind, -1);
    EXPECT_EQ(a.Count(), 0);
    EXPECT_EQ(a.baseParams.Length(), 0);
    EXPECT_EQ(a.offsetParam.dist, 0.0);
    EXPECT_EQ(a.offsetParam.tol, 0.0);
    EXPECT_EQ(a.offsetParam.side.m_value, -1);
    EXPECT_EQ(a.offsetParam.aux, 0.0);
    EXPECT_EQ(a.startCut.Block(), nullptr);
    EXPECT_EQ(a.endCut.Block(), nullptr);

    NOffsetParam<double> p = OffsetSegLegacyParam(2.5, 1, 0.5);
    // The helper leaves aux alone, so a value other than zero is needed here to show that the
    // constructor takes over the whole parameter set.
    p.aux = 7.0;
    OffsetSegLegacyOSeg b(base, p);
    EXPECT_EQ(b.offsetParam.dist, 2.5);
    EXPECT_EQ(b.offsetParam.tol, 0.5);
    EXPECT_EQ(b.offsetParam.side.m_value, 1);
    EXPECT_EQ(b.offsetParam.aux, 7.0);
    EXPECT_EQ(b.legKind, -1);
}

TEST(OffsetSegLegacy, EffectiveSideTable) {
    LineSegment<double> base(OffsetSegLegacyV3(0, 0, 0), OffsetSegLegacyV3(1, 0, 0));
    struct Case {
        double dist;
        int side;
        int eff;
    };
    // A positive distance keeps side 0 or 1 and a negative one swaps them: -1 with side 1 gives 0.
    // Everything else has no effective side: a zero distance, a side outside 0 and 1 such as 5,
    // and NaN, which compares false with both > 0 and < 0.
    Case const cases[] = {
        {1, 1, 1},  {1, 0, 0},   {-1, 1, 0},   {-1, 0, 1},   {0, 1, -1},
        {0, 0, -1}, {2, -1, -1}, {-2, -1, -1}, {NAN, 1, -1}, {-3, 5, -1},
    };
    for (Case const& c : cases) {
        OffsetSegLegacyOSeg s(base, OffsetSegLegacyParam(c.dist, c.side));
        EXPECT_EQ(s.CalcEffSide().m_value, c.eff) << c.dist << " " << c.side;
    }
}

TEST(OffsetSegLegacy, SameSideAndOrientTable) {
    LineSegment<double> base(OffsetSegLegacyV3(0, 0, 0), OffsetSegLegacyV3(1, 0, 0));
    struct Case {
        double da;
        int sa;
        int ka;
        double db;
        int sb;
        int kb;
        bool same;
        int orient;
    };
    // An orientation of -1 has two meanings: a conflict, as in the third row, or two pieces that
    // both lack a side, as in the seventh. A caller that must tell them apart needs
    // IsSameOffsetSide as well, which is false for the first and true for the second.
    Case const cases[] = {
        {1, 1, 0, 1, 1, 0, true, 1},    // both left
        {1, 0, 0, -1, 1, 0, true, 0},   // right, and left by a negative distance
        {1, 1, 0, 1, 0, 0, false, -1},  // left against right: conflict
        {1, 1, 0, 0, -1, 1, true, 1},   // a copy goes with anything; its side is -1
        {0, -1, 1, 1, 0, 0, true, 0},   // the other way round
        {0, -1, 0, 1, 0, 0, false, 0},  // no side but not a copy: sides differ
        {0, -1, 0, 0, -1, 0, true, -1}, // two without a side count as equal
        {-1, 0, 0, 1, 1, 0, true, 1},   // both left
    };
    for (Case const& c : cases) {
        OffsetSegLegacyOSeg a(base, OffsetSegLegacyParam(c.da, c.sa));
        OffsetSegLegacyOSeg b(base, OffsetSegLegacyParam(c.db, c.sb));
        // The kind is set by hand because no geometry is allocated here; the side tests work from
        // the parameters and the kind alone.
        a.legKind = c.ka;
        b.legKind = c.kb;
        EXPECT_EQ(a.IsSameOffsetSide(b), c.same);
        // The comparison has to give the same answer in both directions, so that it does not
        // matter which neighbour asks.
        EXPECT_EQ(b.IsSameOffsetSide(a), c.same);
        EXPECT_EQ(OffsetSegLegacyOSeg::CheckLeftRightOffsetOrient(a, b).m_value, c.orient);
    }
}

// ---- Copies ------------------------------------------------------------------------------------

TEST(OffsetSegLegacy, CopyPieceIsDetachedAndInTheFrame) {
    auto base = Cubic({OffsetSegLegacyV3(0, 0, 0), OffsetSegLegacyV3(1, 2, 0),
                       OffsetSegLegacyV3(3, 2, 1), OffsetSegLegacyV3(4, 0, 0)});
    base->PM(0).m_pnt = 5; // a stored point that the copy must not keep
    base->m_id = 9;
    CSys<double> const cs = OffsetSegLegacyTurned();
    // The cast gives both list entries one type; a bare nullptr next to &cs would leave the
    // element type of the braced list undeducible.
    for (CSys<double> const* frame : {static_cast<CSys<double> const*>(nullptr), &cs}) {
        OffsetSegLegacyOSeg piece(*base);
        piece.AllocBaseSegCS(frame);
        EXPECT_EQ(piece.legKind, 1);
        ASSERT_EQ(piece.baseParams.Length(), 2);
        EXPECT_EQ(piece.baseParams[0], base->StartT());
        EXPECT_EQ(piece.baseParams[1], base->EndT());
        ASSERT_EQ(piece.Count(), base->Count());
        // A negative index means that no stored point is attached. The base was given index 5
        // above, so a copy that took it over would fail here.
        EXPECT_LT(piece.Pnt(0), 0);
        // The copy keeps the base's parametrisation, so the same t must give the same point, moved
        // into the frame if there is one. This also catches a copy with the right shape but
        // shifted parameters.
        for (double t : {0.0, 0.3, 0.77, 1.0}) {
            OffsetSegLegacyV3 w = PntAt(*base, t);
            if (frame != nullptr) frame->CalcPntWorldToCs(w, PntAt(*base, t));
            OffsetSegLegacyExpectNear(PntAt(piece, t), w, 1e-12);
        }
    }
}

// ---- Straight segments -------------------------------------------------------------------------

TEST(OffsetSegLegacy, LineOffsetKeepsDirectionAndLength) {
    LineSegment<double> base(OffsetSegLegacyV3(1, 1, 0), OffsetSegLegacyV3(5, 4, 0));
    OffsetSegLegacyV3 const dir = OffsetSegLegacyV3(4, 3, 0) * (1.0 / 5.0);
    // The unit direction is (0.8, 0.6), so the left normal is (-0.6, 0.8). With distance 2 on side
    // 1 the start (1, 1) moves by (-1.2, 1.6) to (-0.2, 2.6).
    OffsetSegLegacyV3 const left(-dir.y, dir.x, 0);
    struct Case {
        double dist;
        int side;
        double shift; // along the left normal
    };
    Case const cases[] = {{2, 1, 2}, {2, 0, -2}, {-2, 1, -2}, {-2, 0, 2}, {0.5, 1, 0.5}};
    for (Case const& c : cases) {
        OffsetSegLegacyOSeg::Chunk pieces;
        OffsetSegLegacyOSeg::OffsetLineSegCS(pieces, base, OffsetSegLegacyParam(c.dist, c.side),
                                             nullptr, 4);
        ASSERT_EQ(pieces.Length(), 1);
        OffsetSegLegacyOSeg const& p = *pieces[0];
        EXPECT_EQ(p.legKind, 0);
        EXPECT_EQ(p.baseSegment, &base);
        // The piece stores the distance with the sign it was given; the swap of sides happens when
        // the effective side is worked out, not by rewriting the parameter.
        EXPECT_EQ(p.offsetParam.dist, c.dist);
        ASSERT_EQ(p.baseParams.Length(), 2);
        EXPECT_EQ(p.baseParams[0], base.StartT());
        EXPECT_EQ(p.baseParams[1], base.EndT());
        ASSERT_EQ(p.Count(), 2);
        OffsetSegLegacyV3 a;
        OffsetSegLegacyV3 b;
        p.CalcCp(a, 0);
        p.CalcCp(b, 1);
        OffsetSegLegacyExpectNear(a, OffsetSegLegacyV3(1, 1, 0) + left * c.shift, 1e-12);
        OffsetSegLegacyExpectNear(b, OffsetSegLegacyV3(5, 4, 0) + left * c.shift, 1e-12);
        EXPECT_NEAR(a.Dist(b), 5.0, 1e-12);
    }
}

TEST(OffsetSegLegacy, LineWithoutXYExtentStillGivesAPiece) {
    // This line rises straight along Z, while the offset direction is taken from the XY part of
    // the tangent.
    LineSegment<double> base(OffsetSegLegacyV3(2, 3, 0), OffsetSegLegacyV3(2, 3, 4));
    OffsetSegLegacyOSeg::Chunk pieces;
    OffsetSegLegacyOSeg::OffsetLineSegCS(pieces, base, OffsetSegLegacyParam(1, 1), nullptr, 4);
    ASSERT_EQ(pieces.Length(), 1);
    OffsetSegLegacyV3 a;
    pieces[0]->CalcCp(a, 0);
    // The tangent has no XY part: the perpendicular is zero and the points stay.
    OffsetSegLegacyExpectNear(a, OffsetSegLegacyV3(2, 3, 0), 1e-12);
}

TEST(OffsetSegLegacy, LineOffsetInAFrame) {
    CSys<double> const cs = OffsetSegLegacyTurned();
    LineSegment<double> base(OffsetSegLegacyV3(0, 0, 1), OffsetSegLegacyV3(10, 0, 1));
    OffsetSegLegacyOSeg::Chunk pieces;
    OffsetSegLegacyOSeg::OffsetLineSegCS(pieces, base, OffsetSegLegacyParam(1, 1), &cs, 4);
    ASSERT_EQ(pieces.Length(), 1);
    // In the frame: the base's own local coordinates moved to the left by 1.
    OffsetSegLegacyV3 la;
    OffsetSegLegacyV3 lb;
    cs.CalcPntWorldToCs(la, OffsetSegLegacyV3(0, 0, 1));
    cs.CalcPntWorldToCs(lb, OffsetSegLegacyV3(10, 0, 1));
    // The base is 10 long and the frame keeps lengths, so a factor of 0.1 makes this a unit
    // vector. The left normal is then built in local coordinates, because the piece's own points
    // are local too.
    OffsetSegLegacyV3 const d = (lb - la) * 0.1;
    OffsetSegLegacyV3 const left(-d.y, d.x, 0);
    OffsetSegLegacyV3 a;
    OffsetSegLegacyV3 b;
    pieces[0]->CalcCp(a, 0);
    pieces[0]->CalcCp(b, 1);
    OffsetSegLegacyExpectNear(a, la + left, 1e-12);
    OffsetSegLegacyExpectNear(b, lb + left, 1e-12);
}

// ---- Circular arcs -----------------------------------------------------------------------------

TEST(OffsetSegLegacy, ArcRadiusGrowsOrShrinksByTheDistance) {
    OffsetSegLegacyV3 const c(2, -1, 0);
    double const r = 5;
    auto base = OffsetSegLegacyArc(c, r, 0.2, 1.6);
    // The arc offset works on a segment recognised as circular, so this is checked first;
    // otherwise a later failure could come from the test's own arc.
    ASSERT_TRUE(base->IsArc(1e-6));
    // The arc runs anticlockwise: its left side (1) faces the centre.
    struct Case {
        double dist;
        int side;
        double radius;
    };
    // Side 0 adds the distance to the radius 5 and side 1 takes it away, with the sign of the
    // distance swapping the two: -1 on side 1 gives 6. The last case leaves a radius of 0.1, close
    // to the centre but still on the near side of it.
    Case const cases[] = {{1, 0, 6}, {1, 1, 4}, {-1, 1, 6}, {2.5, 1, 2.5}, {4.9, 1, 0.1}};
    for (Case const& k : cases) {
        OffsetSegLegacyOSeg::Chunk pieces;
        OffsetSegLegacyOSeg::OffsetArcSegCS(pieces, *base, OffsetSegLegacyParam(k.dist, k.side),
                                            nullptr, 4);
        ASSERT_EQ(pieces.Length(), 1) << k.dist;
        OffsetSegLegacyOSeg const& p = *pieces[0];
        EXPECT_EQ(p.legKind, 0);
        ASSERT_EQ(p.Count(), 3);
        EXPECT_EQ(p.Degree(), 2);
        ASSERT_EQ(p.baseParams.Length(), 2);
        for (int s = 0; s <= 20; ++s) {
            double const t = p.StartT() + (p.EndT() - p.StartT()) * s / 20;
            EXPECT_NEAR(PntAt(p, t).Dist(c), k.radius, 1e-9) << k.dist << " " << t;
        }
        // The middle control point scales about the centre; the middle weight stays.
        OffsetSegLegacyV3 m0;
        OffsetSegLegacyV3 m1;
        base->CalcCp(m0, 1);
        p.CalcCp(m1, 1);
        // An arc offset is a scaling about the centre, so the corner moves by the ratio of the
        // radii. For distance 1 on side 1 that is 4 / 5, which takes the corner from about 6.54 to
        // about 5.23 from c.
        OffsetSegLegacyExpectNear(m1 - c, (m0 - c) * (k.radius / r), 1e-9);
        // The middle weight depends on the sweep and not on the radius, and the sweep does not
        // change. A different weight would bend the piece away from the circle although its
        // control points were right.
        EXPECT_NEAR(p.Weight(1), base->Weight(1), 1e-12);
        // The ends lie on the normals of the base's ends.
        OffsetSegLegacyExpectNear((PntAt(p, p.StartT()) - c),
                                  (PntAt(*base, base->StartT()) - c) * (k.radius / r), 1e-9);
    }
}

TEST(OffsetSegLegacy, ArcOffsetPastItsCentreGivesNoPiece) {
    auto base = OffsetSegLegacyArc(OffsetSegLegacyV3(0, 0, 0), 3, 0.0, 1.2);
    // With radius 3, an inward offset of 3.5 would leave a radius of -0.5. The result must be an
    // empty list and not an arc turned over to the far side of the centre, so callers have to
    // expect no piece.
    for (double d : {3.5, 6.0, 20.0}) {
        OffsetSegLegacyOSeg::Chunk pieces;
        OffsetSegLegacyOSeg::OffsetArcSegCS(pieces, *base, OffsetSegLegacyParam(d, 1), nullptr, 4);
        EXPECT_EQ(pieces.Length(), 0) << d;
    }
}

// ---- General curves ----------------------------------------------------------------------------

TEST(OffsetSegLegacy, CurveApproximationStaysWithinTolerance) {
    auto base =
        Cubic({OffsetSegLegacyV3(0, 0, 0), OffsetSegLegacyV3(2, 3, 0), OffsetSegLegacyV3(5, -1, 0),
               OffsetSegLegacyV3(8, 2, 0), OffsetSegLegacyV3(10, 0, 0)});
    struct Case {
        double dist;
        int side;
        double tol;
    };
    Case const cases[] = {{0.5, 1, 0.01}, {0.5, 0, 0.01}, {0.3, 1, 0.001}, {-0.4, 1, 0.005}};
    for (Case const& k : cases) {
        OffsetSegLegacyOSeg::Chunk pieces;
        OffsetSegLegacyOSeg::OffsetCurSegCS(
            pieces, *base, OffsetSegLegacyParam(k.dist, k.side, k.tol), nullptr, 0.001, 4);
        ASSERT_GE(pieces.Length(), 1);
        for (int j = 0; j < pieces.Length(); ++j) {
            OffsetSegLegacyOSeg const& p = *pieces[j];
            EXPECT_EQ(p.legKind, 0);
            ASSERT_GE(p.baseParams.Length(), 2);
            EXPECT_EQ(p.Degree(), base->Degree());
            for (int s = 0; s <= 40; ++s) {
                double const t = p.StartT() + (p.EndT() - p.StartT()) * s / 40;
                // The nearest distance to the base equals the offset distance only while the
                // offset does not come closer to another stretch of the base. That holds for these
                // gentle curves; the cusp test below measures against the exact offset instead.
                double const d = DistToSeg(*base, PntAt(p, t));
                EXPECT_NEAR(d, std::abs(k.dist), k.tol * 3) << t;
            }
        }
        // On the asked side: the first piece's start lies at the offset of the base's start.
        OffsetSegLegacyV3 expect;
        // The distances checked above carry no sign and would also pass for an offset on the wrong
        // side, so one point is compared with its exact position.
        base->CalcPerpOffsetCS(expect, base->StartT(), k.dist, e_CwAcw(k.side), nullptr);
        OffsetSegLegacyExpectNear(PntAt(*pieces[0], pieces[0]->StartT()), expect, k.tol * 3);
    }
}

TEST(OffsetSegLegacy, CurveNotNurbsIsOffsetThroughANurbsForm) {
    DynamicArray<OffsetSegLegacyV3> p;
    for (OffsetSegLegacyV3 const& q :
         {OffsetSegLegacyV3(0, 0, 0), OffsetSegLegacyV3(2, 3, 0), OffsetSegLegacyV3(5, -1, 0),
          OffsetSegLegacyV3(8, 2, 0), OffsetSegLegacyV3(10, 0, 0)})
        p.Add(q, 8);
    BSplineSegment<double> base(p, e_p3, false);
    OffsetSegLegacyOSeg::Chunk pieces;
    OffsetSegLegacyOSeg::OffsetCurSegCS(pieces, base, OffsetSegLegacyParam(0.5, 1, 0.01), nullptr,
                                        0.001, 4);
    ASSERT_GE(pieces.Length(), 1);
    for (int j = 0; j < pieces.Length(); ++j) {
        // The piece must refer to the caller's segment and not to the NURBS form used for the
        // work, since its base parameters are read against that segment.
        EXPECT_EQ(pieces[j]->baseSegment, &base);
        OffsetSegLegacyOSeg const& q = *pieces[j];
        for (int s = 0; s <= 20; ++s) {
            double const t = q.StartT() + (q.EndT() - q.StartT()) * s / 20;
            EXPECT_NEAR(DistToSeg(base, PntAt(q, t)), 0.5, 0.03);
        }
    }
}

TEST(OffsetSegLegacy, CurveWithCuspIsSplitIntoValidStretches) {
    // A tight bump: its curvature radius at the top is far below the offset distance inward.
    auto base =
        Cubic({OffsetSegLegacyV3(0, 0, 0), OffsetSegLegacyV3(4, 0, 0), OffsetSegLegacyV3(5, 3, 0),
               OffsetSegLegacyV3(6, 0, 0), OffsetSegLegacyV3(10, 0, 0)});
    OffsetSegLegacyOSeg::Chunk pieces;
    // Right of travel is below the curve: the bump's inside.
    double const d = 1.5;
    OffsetSegLegacyOSeg::OffsetCurSegCS(pieces, *base, OffsetSegLegacyParam(d, 0, 0.01), nullptr,
                                        0.001, 4);
    ASSERT_GE(pieces.Length(), 2);
    // This lies below the base's start parameter, so the first stretch passes the order check.
    double lastEnd = -1;
    for (int j = 0; j < pieces.Length(); ++j) {
        OffsetSegLegacyOSeg const& p = *pieces[j];
        ASSERT_GE(p.baseParams.Length(), 2);
        // The stretches follow each other along the base and do not overlap.
        EXPECT_GT(p.baseParams[0], lastEnd);
        // The next stretch must start strictly after this value. What lies between two stretches
        // is the part of the base where the offset would run backwards, and no piece covers it.
        lastEnd = p.baseParams[p.baseParams.Length() - 1];
        // Every base parameter of a stretch gives an offset that runs with the base.
        for (int k = 0; k < p.baseParams.Length(); ++k)
            EXPECT_TRUE(base->CalcOParamValidLeg(p.baseParams[k], d, e_CwAcw(0), nullptr));
        // The piece follows the exact offset of its own stretch (the whole offset comes
        // nearer to the base elsewhere: it crosses itself inside the bump).
        double const t0 = p.baseParams[0];
        // The first and last base parameters bound the stretch, and the exact offset is sampled
        // between them alone.
        double const t1 = p.baseParams[p.baseParams.Length() - 1];
        for (int s = 0; s <= 20; ++s) {
            double const t = p.StartT() + (p.EndT() - p.StartT()) * s / 20;
            EXPECT_NEAR(DistToOffset(*base, t0, t1, d, 0, PntAt(p, t)), 0.0, 0.03);
        }
    }
}

TEST(OffsetSegLegacy, CurveInvalidEverywhereGivesNothing) {
    // A small circle-like closed curve offset inwards by far more than its size.
    auto base = Cubic({OffsetSegLegacyV3(0, 0, 0), OffsetSegLegacyV3(1, 0, 0),
                       OffsetSegLegacyV3(1, 1, 0), OffsetSegLegacyV3(0, 1, 0)},
                      true);
    ASSERT_TRUE(base->m_closed);
    OffsetSegLegacyOSeg::Chunk pieces;
    // The control points form a unit square run anticlockwise, so side 1 points inwards. An offset
    // of 50 goes far past the inside everywhere, the offset runs against the base along its whole
    // length, and no stretch is left.
    OffsetSegLegacyOSeg::OffsetCurSegCS(pieces, *base, OffsetSegLegacyParam(50, 1, 0.01), nullptr,
                                        0.001, 4);
    EXPECT_EQ(pieces.Length(), 0);
}

TEST(OffsetSegLegacy, IsoOffsetOfAClosedSegmentIsWhole) {
    auto base = Cubic({OffsetSegLegacyV3(0, 0, 0), OffsetSegLegacyV3(10, 0, 0),
                       OffsetSegLegacyV3(10, 10, 0), OffsetSegLegacyV3(0, 10, 0)},
                      true);
    ASSERT_TRUE(base->m_closed);
    OffsetSegLegacyOSeg::Chunk pieces;
    // A tolerance of 0 picks the iso method instead of the approximation. Side 0 is the outside of
    // this anticlockwise curve.
    OffsetSegLegacyOSeg::OffsetCurSegCS(pieces, *base, OffsetSegLegacyParam(0.5, 0, 0.0), nullptr,
                                        0.001, 4);
    ASSERT_EQ(pieces.Length(), 1);
    OffsetSegLegacyOSeg const& p = *pieces[0];
    EXPECT_EQ(p.legKind, 0);
    EXPECT_TRUE(p.m_closed);
    // Code that reads the first or last base parameter must check the length first, because a
    // whole closed offset is a filled piece with an empty list.
    EXPECT_EQ(p.baseParams.Length(), 0); // the whole base, no range
    ASSERT_GE(p.Count(), base->Count());
    // The iso method meets the distance at its iso points; in between it stays close.
    for (int s = 0; s < 40; ++s) {
        // The loop stops one step before the end, since the end of a closed piece is its start
        // again.
        double const t = p.StartT() + (p.EndT() - p.StartT()) * s / 40;
        EXPECT_NEAR(DistToSeg(*base, PntAt(p, t)), 0.5, 0.1) << t;
    }
}

TEST(OffsetSegLegacy, IsoOffsetOfAnOpenCurveCoversTheRun) {
    auto base =
        Cubic({OffsetSegLegacyV3(0, 0, 0), OffsetSegLegacyV3(2, 3, 0), OffsetSegLegacyV3(5, -1, 0),
               OffsetSegLegacyV3(8, 2, 0), OffsetSegLegacyV3(10, 0, 0)});
    OffsetSegLegacyOSeg::Chunk pieces;
    OffsetSegLegacyOSeg::OffsetCurSegCS(pieces, *base, OffsetSegLegacyParam(0.3, 1, 0.0), nullptr,
                                        0.001, 4);
    ASSERT_EQ(pieces.Length(), 1);
    OffsetSegLegacyOSeg const& p = *pieces[0];
    ASSERT_GE(p.Count(), 2);
    ASSERT_GE(p.baseParams.Length(), 2);
    // The ends are compared exactly: the run must start and stop on the base's own end parameters,
    // not on values recomputed close to them.
    EXPECT_EQ(p.baseParams[0], base->StartT());
    EXPECT_EQ(p.baseParams[p.baseParams.Length() - 1], base->EndT());
    OffsetSegLegacyV3 expect;
    base->CalcPerpOffsetCS(expect, base->StartT(), 0.3, e_CwAcw(1), nullptr);
    // The tolerance is tight here because the iso method meets the offset at the run's ends;
    // between its iso points the looser 0.05 below applies.
    OffsetSegLegacyExpectNear(PntAt(p, p.StartT()), expect, 1e-6);
    for (int s = 0; s <= 30; ++s) {
        double const t = p.StartT() + (p.EndT() - p.StartT()) * s / 30;
        EXPECT_NEAR(DistToSeg(*base, PntAt(p, t)), 0.3, 0.05);
    }
}

TEST(OffsetSegLegacy, IsoRangeWithoutMatchingPieceLeavesThePieceEmpty) {
    auto base = Cubic({OffsetSegLegacyV3(0, 0, 0), OffsetSegLegacyV3(2, 3, 0),
                       OffsetSegLegacyV3(5, -1, 0), OffsetSegLegacyV3(8, 2, 0)});
    OffsetSegLegacyOSeg piece(*base, OffsetSegLegacyParam(0.3, 1, 0.0));
    SObject<DynamicArray<double>> range;
    range.m_obj = new DynamicArray<double>();
    // Both ends within tol of one point: one cut, no stretch between two.
    range.m_obj->Add(0.5, 2);
    range.m_obj->Add(0.5 + 1e-9, 2);
    DynamicArray<double> unused;
    piece.AllocOffsetSegIsoCS(unused, range, nullptr, 0.001);
    // The kind is already 0 although the piece holds no curve, so Count() and not legKind tells
    // whether there is anything to use.
    EXPECT_EQ(piece.legKind, 0);
    EXPECT_EQ(piece.Count(), 0);
    EXPECT_EQ(unused.Length(), 0);
}

TEST(OffsetSegLegacy, ApproximationRefinesWhenTheFitMisses) {
    auto base =
        Cubic({OffsetSegLegacyV3(0, 0, 0), OffsetSegLegacyV3(2, 3, 0), OffsetSegLegacyV3(5, -1, 0),
               OffsetSegLegacyV3(8, 2, 0), OffsetSegLegacyV3(10, 0, 0)});
    OffsetSegLegacyOSeg piece(*base, OffsetSegLegacyParam(0.5, 1, 1e-6));
    DynamicArray<double> run;
    run.Add(0.0, 2);
    run.Add(1.0, 2);
    DynamicArray<double> refined;
    // A two-parameter run fits a cubic through four samples of a wavy offset badly.
    bool const ok = piece.AllocOffsetSegAproxCS(refined, run, nullptr);
    EXPECT_EQ(piece.legKind, 0);
    EXPECT_EQ(piece.baseParams.Length(), 2);
    if (!ok) {
        // n + n / 2 values, evenly spaced, the last exactly the run's last.
        ASSERT_EQ(refined.Length(), 3);
        EXPECT_EQ(refined[0], 0.0);
        EXPECT_NEAR(refined[1], 0.5, 1e-15);
        EXPECT_EQ(refined[2], 1.0);
    }
    // This requires the fit to miss, so the checks on the refined values above cannot be skipped
    // unnoticed.
    EXPECT_FALSE(ok);
}

TEST(OffsetSegLegacy, ThresholdErrorTestsInteriorPointsOnly) {
    LineSegment<double> base(OffsetSegLegacyV3(0, 0, 0), OffsetSegLegacyV3(10, 0, 0));
    OffsetSegLegacyOSeg piece(base, OffsetSegLegacyParam(1, 1, 0.1));
    // The piece is given its line directly, at y = 1 from x = 0 to 10, so the distance of a test
    // point is simply its y minus 1.
    piece.AllocOffsetSegLineCS(OffsetSegLegacyV3(0, 1, 0), OffsetSegLegacyV3(10, 1, 0));
    DynamicArray<double> uk;
    VectorArray<OffsetSegLegacyV3, double> pts;
    pts.Add(OffsetSegLegacyV3(0, 5, 0), 4); // an end: not tested
    pts.Add(OffsetSegLegacyV3(5, 1.05, 0), 4);
    // With two points both are ends, so nothing is tested yet, even though the first lies 4 away
    // from the piece.
    EXPECT_FALSE(piece.IsOffsetThresholdError(pts, uk, 0));
    pts.Add(OffsetSegLegacyV3(9, 9, 0), 4); // the other end: not tested either
    // The third point turns (5, 1.05) into an interior one. It is 0.05 off and within the
    // tolerance of 0.1, while the far ends still do not count.
    EXPECT_FALSE(piece.IsOffsetThresholdError(pts, uk, 0));
    pts[1] = OffsetSegLegacyV3(5, 1.2, 0); // an interior point beyond the piece's own tolerance
    // The interior point is now 0.2 off. The last argument of 100 does not loosen the check, which
    // goes by the tolerance of 0.1 stored in the piece.
    EXPECT_TRUE(piece.IsOffsetThresholdError(pts, uk, 100.0));
}

// ---- Trimming two crossing pieces --------------------------------------------------------------

TEST(OffsetSegLegacy, DivideLeftRightTrimsAtTheCrossing) {
    LineSegment<double> b1(OffsetSegLegacyV3(0, 0, 0), OffsetSegLegacyV3(10, 0, 0));
    LineSegment<double> b2(OffsetSegLegacyV3(9, -1, 0), OffsetSegLegacyV3(9, 10, 0));
    OffsetSegLegacyOSeg a(b1, OffsetSegLegacyParam(1, 1));
    OffsetSegLegacyOSeg b(b2, OffsetSegLegacyParam(1, 1));
    // The first piece runs along y = 1 and the second up along x = 8, so they cross at (8, 1),
    // short of the end of the first and past the start of the second.
    a.AllocOffsetSegLineCS(OffsetSegLegacyV3(0, 1, 0), OffsetSegLegacyV3(10, 1, 0));
    b.AllocOffsetSegLineCS(OffsetSegLegacyV3(8, -1, 0), OffsetSegLegacyV3(8, 10, 0));
    // The bubbles are filled from the boxes, so this comes after the lines are allocated and
    // before the pieces are intersected.
    a.m_bubble.SetBox(a.m_box, e_PAxisPosZ);
    b.m_bubble.SetBox(b.m_box, e_PAxisPosZ);
    Container<Index> tokens;
    CutSegLeg<double> A(a, e_PAxisPosZ);
    CutSegLeg<double> B(b, e_PAxisPosZ);
    // The intersection has to come first: it records the cuts in both lists, and the trimming
    // below works from those cuts.
    ASSERT_GE(A.IntersectSeg(tokens, B, false, e_PAxisPosZ, 1e-6), 1);
    // The trimming changes the pieces behind the lists: the first keeps the part before the
    // crossing and the second the part after it, so they join at (8, 1).
    ASSERT_TRUE(OffsetSegLegacyOSeg::DivideLeftRightOSegCS(A, B, 1e-6));
    OffsetSegLegacyExpectNear(PntAt(a, a.StartT()), OffsetSegLegacyV3(0, 1, 0), 1e-9);
    OffsetSegLegacyExpectNear(PntAt(a, a.EndT()), OffsetSegLegacyV3(8, 1, 0), 1e-9);
    OffsetSegLegacyExpectNear(PntAt(b, b.StartT()), OffsetSegLegacyV3(8, 1, 0), 1e-9);
    OffsetSegLegacyExpectNear(PntAt(b, b.EndT()), OffsetSegLegacyV3(8, 10, 0), 1e-9);
}

TEST(OffsetSegLegacy, DivideLeftRightRefusesConflictsAndWrongTurns) {
    LineSegment<double> b1(OffsetSegLegacyV3(0, 0, 0), OffsetSegLegacyV3(10, 0, 0));
    LineSegment<double> b2(OffsetSegLegacyV3(9, -1, 0), OffsetSegLegacyV3(9, 10, 0));
    struct Case {
        int sideA;
        int sideB;
    };
    // Left against right conflicts; right with right turns the wrong way at this crossing.
    Case const cases[] = {{1, 0}, {0, 0}};
    for (Case const& c : cases) {
        OffsetSegLegacyOSeg a(b1, OffsetSegLegacyParam(1, c.sideA));
        OffsetSegLegacyOSeg b(b2, OffsetSegLegacyParam(1, c.sideB));
        // The lines are the same as in the trimming test in both cases and just the stored sides
        // differ, so the refusal comes from the sides and not from a missing crossing.
        a.AllocOffsetSegLineCS(OffsetSegLegacyV3(0, 1, 0), OffsetSegLegacyV3(10, 1, 0));
        b.AllocOffsetSegLineCS(OffsetSegLegacyV3(8, -1, 0), OffsetSegLegacyV3(8, 10, 0));
        a.m_bubble.SetBox(a.m_box, e_PAxisPosZ);
        b.m_bubble.SetBox(b.m_box, e_PAxisPosZ);
        Container<Index> tokens;
        CutSegLeg<double> A(a, e_PAxisPosZ);
        CutSegLeg<double> B(b, e_PAxisPosZ);
        A.IntersectSeg(tokens, B, false, e_PAxisPosZ, 1e-6);
        EXPECT_FALSE(OffsetSegLegacyOSeg::DivideLeftRightOSegCS(A, B, 1e-6));
        // A refusal must leave both pieces as they were; a half-done trim would open a gap between
        // them.
        OffsetSegLegacyExpectNear(PntAt(a, a.EndT()), OffsetSegLegacyV3(10, 1, 0), 1e-12);
        OffsetSegLegacyExpectNear(PntAt(b, b.StartT()), OffsetSegLegacyV3(8, -1, 0), 1e-12);
    }
    // No cuts at all, and a list over a segment that is no piece.
    OffsetSegLegacyOSeg a(b1, OffsetSegLegacyParam(1, 1));
    a.AllocOffsetSegLineCS(OffsetSegLegacyV3(0, 1, 0), OffsetSegLegacyV3(10, 1, 0));
    CutSegLeg<double> A(a, e_PAxisPosZ);
    // This list stands over a plain line segment, so the trimming has to recognise that there is
    // no offset piece to change and return false.
    CutSegLeg<double> B(b2, e_PAxisPosZ);
    EXPECT_FALSE(OffsetSegLegacyOSeg::DivideLeftRightOSegCS(A, B, 1e-6));
}

TEST(OffsetSegLegacy, UnreachableToleranceStillEnds) {
    // A tolerance no fit can meet: the refinement stops after its rounds and the stretch is
    // still covered by the last fit.
    auto base =
        Cubic({OffsetSegLegacyV3(0, 0, 0), OffsetSegLegacyV3(2, 3, 0), OffsetSegLegacyV3(5, -1, 0),
               OffsetSegLegacyV3(8, 2, 0), OffsetSegLegacyV3(10, 0, 0)});
    OffsetSegLegacyOSeg::Chunk pieces;
    // Near coordinates of 10, neighbouring doubles are about 1.8e-15 apart, so 1e-15 is below what
    // the points can even express. A loop that waited for success would not end.
    OffsetSegLegacyOSeg::OffsetCurSegCS(pieces, *base, OffsetSegLegacyParam(0.5, 1, 1e-15), nullptr,
                                        0.001, 4);
    ASSERT_GE(pieces.Length(), 1);
    OffsetSegLegacyOSeg const& p = *pieces[0];
    EXPECT_EQ(p.baseParams[0], base->StartT());
    EXPECT_EQ(p.baseParams[p.baseParams.Length() - 1], base->EndT());
    for (int s = 0; s <= 20; ++s) {
        double const t = p.StartT() + (p.EndT() - p.StartT()) * s / 20;
        // Although the tolerance was missed, the rounds of refinement must have brought the last
        // fit within a thousandth of the distance.
        EXPECT_NEAR(DistToSeg(*base, PntAt(p, t)), 0.5, 1e-3);
    }
}

TEST(OffsetSegLegacy, ArcOffsetInAFrame) {
    CSys<double> const cs = OffsetSegLegacyTurned();
    OffsetSegLegacyV3 const c(4, 1, 1);
    auto base = OffsetSegLegacyArc(c, 3, -0.5, 0.9);
    // Lifted off the frame's plane: the offset keeps the height and works in the frame.
    OffsetSegLegacyOSeg::Chunk pieces;
    // The arc runs anticlockwise, so side 0 is the outside and the radius grows from 3 to 3.75.
    OffsetSegLegacyOSeg::OffsetArcSegCS(pieces, *base, OffsetSegLegacyParam(0.75, 0), &cs, 4);
    ASSERT_EQ(pieces.Length(), 1);
    OffsetSegLegacyV3 lc;
    cs.CalcPntWorldToCs(lc, c);
    OffsetSegLegacyOSeg const& p = *pieces[0];
    for (int s = 0; s <= 10; ++s) {
        double const t = p.StartT() + (p.EndT() - p.StartT()) * s / 10;
        // The piece lies in frame coordinates, so it is measured from the centre moved into the
        // frame. The height counts as well: a piece one unit too high would show about 3.88
        // instead of 3.75.
        EXPECT_NEAR(PntAt(p, t).Dist(lc), 3.75, 1e-9);
    }
}
