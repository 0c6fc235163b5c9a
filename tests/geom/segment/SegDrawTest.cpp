/*
 * Runs the drawing methods of curve segments against a viewport that records its calls, and
 * compares each recorded call with positions worked out separately in the LD type. A test builds a
 * segment, draws it with or without a coordinate frame, then walks the recorded calls in order, so
 * the order of drawing is checked along with the geometry. Expected points of curves come from a
 * reference curve built from the same knots, points and weights; control points and chords are
 * carried to world coordinates by small helpers here. For dots on curved segments, a replay
 * repeats the halving of parameters and consumes the recorded dots one at a time. Some tests rely
 * on the segment's own parameter values, so there the positions are checked but not the choice of
 * parameters.
 */
#include "geom/segment/SegDraw.h"

#include "RecordingViewport.h"
#include "SegRef.h"
#include "base/CSys.h"
#include "base/Range.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// The fixture holds no state; each test builds its own segments and viewports, so tests do not
// depend on each other's order.
template <class T>
class SegDrawT : public ::testing::Test {};
TYPED_TEST_SUITE(SegDrawT, RealTypes);

namespace {

// Owns the raw pointers handed out by CreateBNSegFnc and by new, so a test that leaves early
// through an ASSERT still frees its segments.
template <class T>
using SegPtr = std::unique_ptr<BaseSegment<T>>;
template <class T>
using Rec = RecordingViewport<T>;
using SegDrawP3 = std::array<LD, 3>;

// Takes doubles so that the same literals serve every T. A value such as 0.2 is rounded to T here,
// which is why comparisons go through a tolerance that depends on T.
template <class T>
Vec3<T> SegDrawV3(double x, double y, double z) {
    return Vec3<T>(static_cast<T>(x), static_cast<T>(y), static_cast<T>(z));
}

SegDrawP3 Add(SegDrawP3 const& a, SegDrawP3 const& b) {
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}
SegDrawP3 Sub(SegDrawP3 const& a, SegDrawP3 const& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
SegDrawP3 Mul(SegDrawP3 const& a, LD s) {
    return {a[0] * s, a[1] * s, a[2] * s};
}
LD Len(SegDrawP3 const& a) {
    return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
}
// A zero vector gives zero instead of a division by zero. SideTop relies on this: without a
// direction its sideways offset vanishes and the label stays on the flattened point.
SegDrawP3 UnitRef(SegDrawP3 const& a) {
    LD const l = Len(a);
    return l > 0 ? Mul(a, 1 / l) : SegDrawP3{0, 0, 0};
}
SegDrawP3 FromArr(std::array<double, 3> const& a) {
    return {a[0], a[1], a[2]};
}

template <class T>
SegDrawP3 FromVec(Vec3<T> const& v) {
    return {v.x, v.y, v.z};
}

// A frame turned a quarter about z and moved; one scaled by 2 and moved (it changes lengths, so
// that the dot spacing shows whether it is measured in world units).
template <class T>
CSys<T> TurnFrame() {
    return CSys<T>(SegDrawV3<T>(0, 1, 0), SegDrawV3<T>(-1, 0, 0), SegDrawV3<T>(0, 0, 1),
                   SegDrawV3<T>(5, -2, 3));
}
template <class T>
CSys<T> ScaleFrame() {
    return CSys<T>(SegDrawV3<T>(2, 0, 0), SegDrawV3<T>(0, 2, 0), SegDrawV3<T>(0, 0, 2),
                   SegDrawV3<T>(-1, 4, 0.5));
}

// Local to world, written out here.
template <class T>
SegDrawP3 World(CSys<T> const* cs, SegDrawP3 const& p) {
    // No frame means that the local coordinates already are world coordinates.
    if (cs == nullptr) return p;
    return Add(FromVec(cs->origin), Add(Mul(FromVec(cs->i), p[0]),
                                        Add(Mul(FromVec(cs->j), p[1]), Mul(FromVec(cs->k), p[2]))));
}
// Carries a direction, so the origin of the frame is left out; using World for a tangent would add
// the translation and turn it the wrong way. The length still changes under a scaling frame.
template <class T>
SegDrawP3 WorldVec(CSys<T> const* cs, SegDrawP3 const& v) {
    if (cs == nullptr) return v;
    return Add(Mul(FromVec(cs->i), v[0]),
               Add(Mul(FromVec(cs->j), v[1]), Mul(FromVec(cs->k), v[2])));
}

// Where a label 20 pixels beside a ray goes in the top view (axis 2, view frame k = +z): the
// flattened origin moved along k x (flattened direction).
SegDrawP3 SideTop(SegDrawP3 o, SegDrawP3 d, LD pix, int px) {
    // The z parts go before the direction is normalised, so the offset has its full pixel length
    // in the view plane. For d = (3, 4, 12), pix = 0.25 and px = 20, the direction becomes (0.6,
    // 0.8, 0), the side (-0.8, 0.6, 0) and the offset (-4, 3, 0). A direction along z gives no
    // offset at all.
    o[2] = 0;
    d[2] = 0;
    d = UnitRef(d);
    SegDrawP3 const s = UnitRef(SegDrawP3{-d[1], d[0], 0});
    return Add(o, Mul(s, px * pix));
}

template <class T>
void Near(Vec3<T> const& got, SegDrawP3 const& want, std::string const& what) {
    ExpectNear3(got, want, what.c_str(), 0);
}

// Answers whether a point matches without reporting a test failure, because the replay also uses
// it to decide which way a borderline distance went. The tolerance grows with the sum of the
// absolute coordinates.
template <class T>
bool Close(Vec3<T> const& got, SegDrawP3 const& want) {
    LD const scale = std::fabs(want[0]) + std::fabs(want[1]) + std::fabs(want[2]);
    for (int c = 0; c < 3; ++c)
        if (std::fabs(static_cast<LD>(got[c]) - want[c]) > Tol<T>(scale)) return false;
    return true;
}

template <class T>
SegPtr<T> MakeCase(CurveCase const& c) {
    // The smart pointer takes over the new segment. The check is an EXPECT because the ASSERT
    // macros return without a value and cannot be used in a function that returns one; a null
    // result is therefore recorded as a failure and still returned.
    SegPtr<T> s(CreateBNSegFnc(MakePw<T>(c.Pw()), MakeKnot<T>(c.u, c.p), -1, e_SegIdTag));
    EXPECT_NE(s, nullptr) << c.name;
    return s;
}

template <class T>
SegPtr<T> SegDrawMakeCurve(std::vector<double> const& u, int p,
                           std::vector<std::array<double, 3>> const& pts,
                           std::vector<double> const& w = {}) {
    return SegPtr<T>(CreateBNSegFnc(MakePw<T>(MakeHom(pts, w)), MakeKnot<T>(u, p), -1, e_SegIdTag));
}

// A two-point NURBS segment with unequal weights: any evaluation between the ends is off the
// straight line's parameterisation.
template <class T>
class CountingNurbs : public NurbsSegment<T> {
public:
    using NurbsSegment<T>::NurbsSegment;
    // Mutable because CalcPnt is const. The count goes up before the call is passed on, and the
    // computed point is left as the base class gives it.
    mutable int m_evals = 0;
    void CalcPnt(Vec3<T>& out, T t) const override {
        ++m_evals;
        NurbsSegment<T>::CalcPnt(out, t);
    }
};

// Builds the class directly instead of through CreateBNSegFnc, so that the caller keeps the
// concrete type and can read m_evals. The weights shift the parameterisation along the chord: with
// weights 1 and 3 the point at t = 0.5 is a/4 + 3b/4, not the middle.
template <class T>
std::unique_ptr<CountingNurbs<T>> MakeTwoPointNurbs(std::array<double, 3> const& a,
                                                    std::array<double, 3> const& b, double wa,
                                                    double wb) {
    return std::make_unique<CountingNurbs<T>>(MakePw<T>(MakeHom({a, b}, {wa, wb})),
                                              MakeKnot<T>({0, 0, 1, 1}, 1), -1, e_SegIdTag);
}

// A test segment that jumps from the origin to (10, 0, 0) at t = 0.5: no halving of the
// parameter interval brings its two sides closer.
template <class T>
class StepSeg : public BaseSegment<T> {
public:
    // Only CalcPnt gives this segment a shape. The other overrides return fixed values, or empty
    // the output array, and the test that uses the class calls nothing on it but DrawDotsMid.
    T AllocLength(T t) override { return t; }
    void CalcPnt(Vec3<T>& out, T t) const override {
        // The parameter 0.5 itself belongs to the far side, so the first midpoint of [0, 1] is
        // already (10, 0, 0) and the jump lies in the left half.
        out = t < T(0.5) ? SegDrawV3<T>(0, 0, 0) : SegDrawV3<T>(10, 0, 0);
    }
    void CalcNewtonIsoDivT(DynamicArray<T>& out, int, bool) const override { out.Reset(); }
    T CalcLengthRaw() const override { return T(0); }
    T CalcLength() const override { return T(0); }
    bool IsLength() const override { return true; }
    T StartT() const override { return T(0); }
    T EndT() const override { return T(1); }
};

// A viewport that only counts its point markers.
template <class T>
class CountingViewport : public RecordingViewport<T> {
public:
    // Markers are counted and not stored, so a test may draw around a million of them without
    // keeping a record of each.
    long m_pnts = 0;
    void DRAW_PNT(Vec3<T> const&, e_BrushSize, e_Col) override { ++m_pnts; }
};

// Replays the dotted rendering of a curved segment with the reference evaluation and checks the
// recorded dots against it, in order. Parameters are halved in T, as the segment halves them; a
// distance that lies within rounding of the threshold may go either way, and the replay follows
// what was recorded there.
template <class T>
struct DotReplay {
    // The reference curve and the recorded dots are held by reference and must outlive the replay;
    // ReplayDots keeps both alive while it runs.
    RefCurve const& ref;
    CSys<T> const* cs;
    // Largest distance in world units between neighbouring dots: the spacing in pixels times the
    // pixel size.
    LD dmin;
    std::vector<typename Rec<T>::Call> const& dots;
    // Index of the recorded dot to be matched next. It only moves forward, so a dot drawn in the
    // wrong order counts as a mismatch.
    size_t next = 0;
    // Cleared at the first missing or misplaced dot. Mid and the span loop stop on it, because
    // after one mismatch every later comparison would be out of step.
    bool ok = true;
    std::vector<std::pair<LD, SegDrawP3>> span; // (parameter, world point) of the current span

    DotReplay(RefCurve const& r, CSys<T> const* c, LD d,
              std::vector<typename Rec<T>::Call> const& recorded)
        : ref(r), cs(c), dmin(d), dots(recorded) {}

    // The parameter arrives already rounded to T and is widened only here, so the reference is
    // evaluated at the very parameter that halving in T produces.
    SegDrawP3 At(T t) const { return World(cs, ref.Pnt(static_cast<LD>(t))); }

    // A misplaced dot is reported and still consumed. A missing one returns before the index
    // moves, so nothing is read past the end of the record.
    void Expect(SegDrawP3 const& want, char const* what) {
        if (next >= dots.size()) {
            ADD_FAILURE() << what << ": dot " << next << " missing";
            ok = false;
            return;
        }
        if (!Close(dots[next].a, want)) {
            ADD_FAILURE() << what << ": dot " << next << " off";
            ok = false;
        }
        ++next;
    }

    // Expects the midpoint first, then everything in the left half, then the right half. This
    // order must match the recording, since dots are consumed one by one. With dmin = 0.06 on a
    // straight, evenly run piece 0.2 long, the midpoint is expected, the halves of 0.1 are split
    // once more, and the quarters of 0.05 end the recursion.
    void Mid(SegDrawP3 const& p0, SegDrawP3 const& p1, T t0, T t1) {
        if (!ok) return;
        LD const dist = Len(Sub(p0, p1));
        // Half-width of the undecided band around dmin. The recorded side measured its distance in
        // T and the replay in LD, so the two may disagree when the distance is nearly equal to the
        // threshold.
        LD const eps = static_cast<LD>(Tol<T>(LD(20)));
        // Clearly close enough: no dot is expected between the two points. This is also what ends
        // the recursion.
        if (dist <= dmin - eps) return;
        T const tm = (t0 + t1) * T(0.5);
        SegDrawP3 const pm = At(tm);
        // Inside the band the record decides. If the next dot sits at the midpoint, the interval
        // was halved and the replay goes on; otherwise it takes the interval as finished and
        // leaves that dot for the next step.
        if (dist < dmin + eps && !(next < dots.size() && Close(dots[next].a, pm))) return;
        Expect(pm, "midpoint");
        span.push_back({static_cast<LD>(tm), pm});
        Mid(p0, pm, t0, tm);
        Mid(pm, p1, tm, t1);
    }

    // One span [start, end] (already clamped to the range); checks the spacing promise too.
    void Span(T start, T end) {
        // The list is reused from span to span; leftover points would be compared as neighbours of
        // points in another span.
        span.clear();
        SegDrawP3 const p0 = At(start);
        SegDrawP3 const p1 = At(end);
        // Both ends come before any dot between them. A knot shared by two spans is therefore
        // expected twice, once as the end of one and once as the start of the next.
        Expect(p0, "span start");
        Expect(p1, "span end");
        span.push_back({static_cast<LD>(start), p0});
        span.push_back({static_cast<LD>(end), p1});
        Mid(p0, p1, start, end);
        // The points were collected in drawing order: start, end, middle, then the halves. Only
        // after sorting by parameter are adjacent entries neighbours on the curve.
        std::sort(span.begin(), span.end(),
                  [](auto const& a, auto const& b) { return a.first < b.first; });
        // Checks the promise itself and not just the recursion: no two neighbours lie farther
        // apart than dmin plus the rounding band.
        for (size_t i = 1; i < span.size(); ++i)
            EXPECT_LE(Len(Sub(span[i].second, span[i - 1].second)),
                      dmin + static_cast<LD>(Tol<T>(LD(20))))
                << "neighbours at t = " << static_cast<double>(span[i].first);
    }
};

// The whole replay of DrawDots on a curved segment.
template <class T>
void ReplayDots(BaseSegment<T> const& seg, RefCurve const& ref, Rec<T> const& vpt, unsigned spacing,
                Range<T> const* range, CSys<T> const* cs, std::string const& what) {
    SCOPED_TRACE(what);
    auto const dots = vpt.CallsOf(Rec<T>::Pnt);
    // The filtered list and the full record have the same size only if no line or text was drawn
    // as well.
    EXPECT_EQ(dots.size(), vpt.m_calls.size()) << "only dots are drawn";
    for (auto const& c : dots) {
        EXPECT_EQ(c.size, e_BrushDot);
        EXPECT_EQ(c.col, e_ColGuide);
    }
    // The product is formed in T and widened afterwards, so the threshold carries the rounding of
    // T.
    DotReplay<T> r(ref, cs, static_cast<LD>(T(spacing) * vpt.m_pixSize), dots);
    BKnot<T> const& k = *seg.Knot();
    int const p = k.Degree();
    // Visits the knot intervals of the curve's own domain and leaves out the outer ones. For
    // degree 3 and the knots 0 0 0 0 0.3 0.5 0.5 1 1 1 1, j runs from 0 to 3 and gives [0, 0.3],
    // [0.3, 0.5], [0.5, 0.5] and [0.5, 1]. The empty interval at the double knot is kept: it is
    // expected to give its two end dots and no midpoint.
    for (int j = 0; j <= k.Count() - 2 * p - 2 && r.ok; ++j) {
        T s = k[p + j];
        T e = k[p + j + 1];
        if (range != nullptr) {
            // Both comparisons are strict, so a span that only touches the range is skipped. For
            // the range [0.3, 0.5], the span [0, 0.3] fails because 0.3 > 0.3 is false, and [0.5,
            // 0.5] fails because 0.5 < 0.5 is false.
            if (!(s < range->max && e > range->min)) continue;
            s = std::max(s, range->min);
            e = std::min(e, range->max);
        }
        r.Span(s, e);
    }
    // Every recorded dot must have been consumed; this catches extra dots after the last span.
    EXPECT_EQ(r.next, dots.size()) << "no dots beyond the replay";
}

} // namespace

// ---- Draw -------------------------------------------------------------------------------------

TYPED_TEST(SegDrawT, DrawTwoPointSegmentIsOneLineBetweenItsControlPoints) {
    using T = TypeParam;
    std::array<double, 3> const a{1, 2, 3};
    std::array<double, 3> const b{-4, 0.5, 2};
    // Three ways to describe the same chord: a plain line, a degree 1 curve without weights and
    // one with unequal weights. All must give the same single line.
    std::vector<SegPtr<T>> segs;
    segs.emplace_back(new LineSegment<T>(SegDrawV3<T>(1, 2, 3), SegDrawV3<T>(-4, 0.5, 2)));
    segs.push_back(SegDrawMakeCurve<T>({0, 0, 1, 1}, 1, {a, b}));
    segs.push_back(MakeTwoPointNurbs<T>(a, b, 2.0, 0.5));
    CSys<T> const turn = TurnFrame<T>();
    for (CSys<T> const* cs : {static_cast<CSys<T> const*>(nullptr), &turn}) {
        for (auto const& s : segs) {
            SCOPED_TRACE(std::string("kind ") + std::to_string(s->SegType()) +
                         (cs ? " with frame" : ""));
            // Makes sure that the two-point case is really the one being drawn before the number
            // of calls is judged.
            ASSERT_EQ(s->Count(), 2);
            Rec<T> vpt;
            s->Draw(vpt, e_ColHelper, nullptr, cs);
            ASSERT_EQ(vpt.m_calls.size(), 1u);
            EXPECT_EQ(vpt.m_calls[0].kind, Rec<T>::Line);
            EXPECT_EQ(vpt.m_calls[0].col, e_ColHelper);
            Near(vpt.m_calls[0].a, World(cs, FromArr(a)), "A");
            Near(vpt.m_calls[0].b, World(cs, FromArr(b)), "B");
        }
    }
    // The curve is not evaluated: a weighted two-point segment draws its chord all the same.
    auto n = MakeTwoPointNurbs<T>(a, b, 3.0, 1.0);
    Rec<T> vpt;
    n->Draw(vpt, e_ColTool, "label", nullptr);
    // A label was passed as well, so the zero covers the position of the label too: it must come
    // from the control points and not from an evaluation at the middle parameter.
    EXPECT_EQ(n->m_evals, 0);
    EXPECT_EQ(vpt.CallsOf(Rec<T>::Line).size(), 1u);
}

TYPED_TEST(SegDrawT, DrawTwoPointLabelBesideTheMidpoint) {
    using T = TypeParam;
    LineSegment<T> s(SegDrawV3<T>(1, 2, 3), SegDrawV3<T>(5, -1, 7));
    SegDrawP3 const A{1, 2, 3};
    SegDrawP3 const B{5, -1, 7};
    SegDrawP3 const mid = Mul(Add(A, B), 0.5);
    CSys<T> const turn = TurnFrame<T>();
    for (CSys<T> const* cs : {static_cast<CSys<T> const*>(nullptr), &turn}) {
        SegDrawP3 const wA = World(cs, A);
        SegDrawP3 const wB = World(cs, B);
        SegDrawP3 const wMid = World(cs, mid);
        // Before the first refresh (and in the perspective views) the label sits on the middle.
        Rec<T> v0;
        s.Draw(v0, e_ColLabel, "edge 7", cs);
        ASSERT_EQ(v0.m_calls.size(), 2u);
        EXPECT_EQ(v0.m_calls[1].kind, Rec<T>::Text);
        EXPECT_EQ(v0.m_calls[1].text, "edge 7");
        EXPECT_EQ(v0.m_calls[1].col, e_ColLabel);
        Near(v0.m_calls[1].a, wMid, "label on the middle");
        // In the top view it goes 20 pixels beside the line, to the side of k x unit(A - B).
        Rec<T> v2;
        // Selects the top view that SideTop describes.
        v2.m_axis = static_cast<e_PAxis>(2);
        v2.m_pixSize = T(0.25);
        s.Draw(v2, e_ColLabel, "edge 7", cs);
        ASSERT_EQ(v2.CallsOf(Rec<T>::Text).size(), 1u);
        // Without a frame the middle is (3, 0.5, 5) and A - B = (-4, 3, -4). Flattened and
        // normalised this is (-0.8, 0.6), its side is (-0.6, -0.8), and 20 pixels of 0.25 make 5
        // units, so the label belongs at (0, -3.5, 0). Taking B - A instead would put it on the
        // other side of the line.
        Near(v2.CallsOf(Rec<T>::Text)[0].a, SideTop(wMid, Sub(wA, wB), 0.25L, 20), "label beside");
    }
    // Both ends at one place: no direction, the label sits on the flattened point.
    LineSegment<T> dot(SegDrawV3<T>(2, 2, 2), SegDrawV3<T>(2, 2, 2));
    // The pixel size can stay at its default, because a zero direction gives a zero offset
    // whatever the scale.
    Rec<T> v2;
    v2.m_axis = static_cast<e_PAxis>(2);
    dot.Draw(v2, e_ColTool, "x", nullptr);
    ASSERT_EQ(v2.CallsOf(Rec<T>::Text).size(), 1u);
    Near(v2.CallsOf(Rec<T>::Text)[0].a, SegDrawP3{2, 2, 0}, "label of a point");
}

TYPED_TEST(SegDrawT, DrawEmptyLabelIsDrawnNullLabelIsNot) {
    using T = TypeParam;
    // One two-point segment and one curve, so that the rule is checked for both kinds of drawing.
    std::vector<SegPtr<T>> segs;
    segs.emplace_back(new LineSegment<T>(SegDrawV3<T>(0, 0, 0), SegDrawV3<T>(1, 1, 0)));
    segs.push_back(MakeCase<T>(CurveCases()[1]));
    for (auto const& s : segs) {
        Rec<T> none;
        s->Draw(none, e_ColTool, nullptr, nullptr);
        EXPECT_TRUE(none.CallsOf(Rec<T>::Text).empty());
        Rec<T> empty;
        s->Draw(empty, e_ColTool, "", nullptr);
        auto const texts = empty.CallsOf(Rec<T>::Text);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, "");
        EXPECT_EQ(empty.m_calls.back().kind, Rec<T>::Text) << "the label comes last";
        // An empty label adds its one text and changes nothing else; the number of lines is that
        // of the drawing without a label.
        EXPECT_EQ(empty.CallsOf(Rec<T>::Line).size(), none.m_calls.size());
    }
}

TYPED_TEST(SegDrawT, DrawOpenCubicWithFourPointsAndFourDivisionsIsTwelveLines) {
    using T = TypeParam;
    std::vector<std::array<double, 3>> const pts{{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}};
    std::vector<double> const u{0, 0, 0, 0, 1, 1, 1, 1};
    auto s = SegDrawMakeCurve<T>(u, 3, pts);
    RefCurve const ref = MakeRefT<T>(u, 3, MakeHom(pts, {}));
    Rec<T> vpt;
    vpt.m_nurbsDiv = 4;
    s->Draw(vpt, e_ColPressed, nullptr, nullptr);
    // Four control points leave three intervals between the iso points; with four divisions each
    // that makes 12 lines, and so 13 parameters.
    ASSERT_EQ(vpt.m_calls.size(), 12u);
    DynamicArray<T> ts;
    s->CalcNewtonIsoDivT(ts, 4, false);
    ASSERT_EQ(ts.Length(), 13);
    for (int i = 0; i < 12; ++i) {
        auto const& c = vpt.m_calls[i];
        EXPECT_EQ(c.kind, Rec<T>::Line);
        EXPECT_EQ(c.col, e_ColPressed);
        Near(c.a, ref.Pnt(ts[i]), "line start " + std::to_string(i));
        Near(c.b, ref.Pnt(ts[i + 1]), "line end " + std::to_string(i));
        if (i > 0) {
            // Compared exactly, without a tolerance: the end of one line and the start of the next
            // must be the same value, or the polyline could show gaps.
            EXPECT_EQ(c.a, vpt.m_calls[i - 1].b) << "the polyline is connected";
        }
    }
    // The end knots are repeated four times for degree 3, so the curve starts and ends on its
    // outer control points.
    Near(vpt.m_calls.front().a, FromArr(pts.front()), "first point");
    Near(vpt.m_calls.back().b, FromArr(pts.back()), "last point");
}

TYPED_TEST(SegDrawT, DrawCurvesThroughTheirIsoDivisionsInWorldCoordinates) {
    using T = TypeParam;
    CSys<T> const turn = TurnFrame<T>();
    CSys<T> const scale = ScaleFrame<T>();
    for (CurveCase const& c : CurveCases()) {
        auto s = MakeCase<T>(c);
        RefCurve const ref = MakeRefT<T>(c.u, c.p, c.Pw());
        for (int div : {1, 3}) {
            DynamicArray<T> ts;
            // The parameters come from the segment under test and only the points from the
            // reference. A wrong choice of parameters would not show here, but a wrong point,
            // frame or order would.
            s->CalcNewtonIsoDivT(ts, div, false);
            // At least one line must be expected, otherwise the comparison below could pass with
            // nothing drawn.
            ASSERT_GE(ts.Length(), 2) << c.name;
            for (CSys<T> const* cs : {static_cast<CSys<T> const*>(nullptr), &turn, &scale}) {
                SCOPED_TRACE(std::string(c.name) + " div " + std::to_string(div));
                Rec<T> vpt;
                vpt.m_nurbsDiv = div;
                s->Draw(vpt, e_ColTool, nullptr, cs);
                ASSERT_EQ(static_cast<int>(vpt.m_calls.size()), ts.Length() - 1);
                for (int i = 0; i + 1 < ts.Length(); ++i) {
                    Near(vpt.m_calls[i].a, World(cs, ref.Pnt(ts[i])), "start");
                    Near(vpt.m_calls[i].b, World(cs, ref.Pnt(ts[i + 1])), "end");
                }
            }
        }
    }
}

TYPED_TEST(SegDrawT, DrawCurveLabelBesideTheTangentAtTheMiddle) {
    using T = TypeParam;
    CSys<T> const turn = TurnFrame<T>();
    for (CurveCase const& c : CurveCases()) {
        auto s = MakeCase<T>(c);
        RefCurve const ref = MakeRefT<T>(c.u, c.p, c.Pw());
        LD const mid = static_cast<LD>(s->MidT());
        // Ties the segment's middle parameter to the middle of the domain, because the expected
        // label position below is computed from that same value.
        EXPECT_NEAR(static_cast<double>(mid), (c.Start() + c.End()) / 2, 1e-6) << c.name;
        auto const d = ref.Derivs(mid, 1);
        for (CSys<T> const* cs : {static_cast<CSys<T> const*>(nullptr), &turn}) {
            SCOPED_TRACE(c.name);
            // The point takes the whole frame, the derivative only its axes. Adding the origin to
            // the tangent would turn the side on which the label is expected.
            SegDrawP3 const o = World(cs, d[0]);
            SegDrawP3 const dir = WorldVec(cs, d[1]);
            Rec<T> v0;
            s->Draw(v0, e_ColTool, "m", cs);
            ASSERT_EQ(v0.CallsOf(Rec<T>::Text).size(), 1u);
            Near(v0.CallsOf(Rec<T>::Text)[0].a, o, "on the middle");
            Rec<T> v2;
            v2.m_axis = static_cast<e_PAxis>(2);
            // Twenty pixels make 0.2 units here.
            v2.m_pixSize = T(0.01);
            s->Draw(v2, e_ColTool, "m", cs);
            ASSERT_EQ(v2.CallsOf(Rec<T>::Text).size(), 1u);
            Near(v2.CallsOf(Rec<T>::Text)[0].a, SideTop(o, dir, 0.01L, 20), "beside");
        }
    }
}

TYPED_TEST(SegDrawT, DrawOnSeveralThreadsGivesWhatOneThreadGives) {
    using T = TypeParam;
    auto const& cases = CurveCases();
    std::vector<SegPtr<T>> segs;
    for (CurveCase const& c : cases) segs.push_back(MakeCase<T>(c));
    std::vector<Rec<T>> want(segs.size());
    // The expected drawings are finished on this thread before any other thread starts.
    for (size_t i = 0; i < segs.size(); ++i) segs[i]->Draw(want[i], e_ColTool, "t", nullptr);
    // Sized in advance, so each thread writes only to its own element and the vector does not move
    // while the threads hold references into it.
    std::vector<Rec<T>> got(segs.size());
    std::vector<std::thread> threads;
    // The index is captured by value, since the loop changes it while the threads run; the rest is
    // captured by reference and must live until the join.
    for (size_t i = 0; i < segs.size(); ++i)
        threads.emplace_back([&, i] {
            for (int r = 0; r < 50; ++r) {
                // Only the last of the 50 rounds is left for the comparison; without clearing, the
                // calls of all rounds would pile up.
                got[i].m_calls.clear();
                segs[i]->Draw(got[i], e_ColTool, "t", nullptr);
                // A short segment drawn in between on the same thread leaves nothing behind.
                Rec<T> other;
                // The neighbouring segment is also being drawn by its own thread, so this puts two
                // threads on one segment as well as two segments on one thread.
                segs[(i + 1) % segs.size()]->Draw(other, e_ColTool, nullptr, nullptr);
            }
        });
    // The results may be read only after every thread has ended.
    for (auto& t : threads) t.join();
    for (size_t i = 0; i < segs.size(); ++i) {
        ASSERT_EQ(got[i].m_calls.size(), want[i].m_calls.size()) << cases[i].name;
        for (size_t k = 0; k < want[i].m_calls.size(); ++k) {
            EXPECT_EQ(got[i].m_calls[k].kind, want[i].m_calls[k].kind);
            // Exact equality is meant: the same input on another thread must give the same values,
            // not merely close ones.
            EXPECT_EQ(got[i].m_calls[k].a, want[i].m_calls[k].a);
            EXPECT_EQ(got[i].m_calls[k].b, want[i].m_calls[k].b);
        }
    }
}

TYPED_TEST(SegDrawT, EmptySegmentDrawsNothing) {
    using T = TypeParam;
    // Default-constructed, with no curve data set. Each drawing method must return without a call
    // on such a segment, with a label, a frame or a range just as without them.
    NurbsSegment<T> s;
    BSplineSegment<T> b;
    CSys<T> const turn = TurnFrame<T>();
    Range<T> const r(T(0), T(1));
    for (BaseSegment<T> const* seg : std::vector<BaseSegment<T> const*>{&s, &b}) {
        Rec<T> vpt;
        seg->Draw(vpt, e_ColTool, "label", &turn);
        seg->DrawCp(vpt, e_BrushSmall, e_ColTool, &turn);
        seg->DrawIso(vpt, e_BrushSmall, e_ColTool, &turn);
        seg->DrawKnotT(vpt, T(0.5), 4, e_ColTool, &turn);
        seg->DrawDots(vpt, 2, e_Dotted, e_ColTool, nullptr, nullptr);
        seg->DrawDots(vpt, 2, e_Dotted, e_ColTool, &r, &turn);
        EXPECT_TRUE(vpt.m_calls.empty());
    }
}

// ---- DrawCp -----------------------------------------------------------------------------------

TYPED_TEST(SegDrawT, DrawCpDrawsEveryControlPointAndTheLegBack) {
    using T = TypeParam;
    CSys<T> const turn = TurnFrame<T>();
    for (CurveCase const& c : CurveCases()) {
        auto s = MakeCase<T>(c);
        int const n = static_cast<int>(c.pts.size());
        ASSERT_EQ(s->Count(), n);
        for (CSys<T> const* cs : {static_cast<CSys<T> const*>(nullptr), &turn}) {
            SCOPED_TRACE(c.name);
            Rec<T> vpt;
            s->DrawCp(vpt, e_BrushLarge, e_ColProfile, cs);
            // One marker for each of the n points and a leg for each but the first. For n = 3 the
            // order is P0, P1, leg P1 to P0, P2, leg P2 to P1.
            ASSERT_EQ(static_cast<int>(vpt.m_calls.size()), 2 * n - 1);
            size_t k = 0;
            for (int j = 0; j < n; ++j) {
                SegDrawP3 const pj = World(cs, FromArr(c.pts[j]));
                auto const& pnt = vpt.m_calls[k++];
                EXPECT_EQ(pnt.kind, Rec<T>::Pnt);
                EXPECT_EQ(pnt.size, e_BrushLarge);
                EXPECT_EQ(pnt.col, e_ColProfile);
                Near(pnt.a, pj, "control point " + std::to_string(j));
                // The first point has no predecessor, so no leg follows it. No leg from the last
                // point to the first is expected either, even for a closed curve.
                if (j == 0) continue;
                auto const& leg = vpt.m_calls[k++];
                EXPECT_EQ(leg.kind, Rec<T>::Line);
                EXPECT_EQ(leg.col, e_ColProfile);
                Near(leg.a, pj, "leg from");
                Near(leg.b, World(cs, FromArr(c.pts[j - 1])), "leg to");
            }
        }
    }
    LineSegment<T> l(SegDrawV3<T>(1, 0, 0), SegDrawV3<T>(0, 1, 0));
    Rec<T> vpt;
    l.DrawCp(vpt, e_BrushSmall, e_ColTool, nullptr);
    ASSERT_EQ(vpt.m_calls.size(), 3u);
    EXPECT_EQ(vpt.m_calls[2].kind, Rec<T>::Line);
    Near(vpt.m_calls[2].a, SegDrawP3{0, 1, 0}, "line leg");
}

// ---- DrawIso ----------------------------------------------------------------------------------

TYPED_TEST(SegDrawT, DrawIsoOnAnOpenThreePointSegmentDrawsOnePoint) {
    using T = TypeParam;
    std::vector<std::array<double, 3>> const pts{{0, 0, 0}, {2, 4, 2}, {6, 0, -2}};
    auto s = SegDrawMakeCurve<T>({0, 0, 0, 1, 1, 1}, 2, pts);
    Rec<T> vpt;
    s->DrawIso(vpt, e_BrushMedium, e_ColGesture, nullptr);
    ASSERT_EQ(vpt.m_calls.size(), 1u);
    EXPECT_EQ(vpt.m_calls[0].kind, Rec<T>::Pnt);
    EXPECT_EQ(vpt.m_calls[0].size, e_BrushMedium);
    // The two outer control points get no marker on an open segment, which leaves just the one in
    // the middle.
    EXPECT_EQ(vpt.m_calls[0].col, e_ColGesture);
    // N(1, 2) = 2t(1 - t) peaks at 1/2, where the point is (P0 + 2 P1 + P2) / 4.
    Near(vpt.m_calls[0].a, SegDrawP3{2.5, 2, 0.5}, "iso point 1");
}

TYPED_TEST(SegDrawT, DrawIsoOnAClosedSegmentDrawsItsTopologicalPointsAndTheClosingOne) {
    using T = TypeParam;
    // Uniform periodic cubic with four topological points: the basis N(j) peaks on its middle
    // knot, where the point is (P(j-1) + 4 P(j) + P(j+1)) / 6.
    std::vector<std::array<double, 3>> const topo{{0, 0, 0}, {6, 0, 1}, {6, 6, 0}, {0, 6, -1}};
    std::vector<std::array<double, 3>> pts = topo;
    // Repeating the first three points closes the cubic: 4 topological points become 7 control
    // points, which with degree 3 need the 11 knots below. The domain runs from 0 to 1.
    for (int j = 0; j < 3; ++j) pts.push_back(topo[j]);
    auto s =
        SegDrawMakeCurve<T>({-0.75, -0.5, -0.25, 0, 0.25, 0.5, 0.75, 1, 1.25, 1.5, 1.75}, 3, pts);
    ASSERT_TRUE(s->m_closed);
    ASSERT_EQ(s->TpCount(), 4);
    CSys<T> const turn = TurnFrame<T>();
    for (CSys<T> const* cs : {static_cast<CSys<T> const*>(nullptr), &turn}) {
        Rec<T> vpt;
        s->DrawIso(vpt, e_BrushSmall, e_ColTool, cs);
        ASSERT_EQ(vpt.m_calls.size(), 5u);
        // Index 4 wraps around to the same three points as index 0, so the last marker lies on the
        // first one. For j = 0 these are (0, 6, -1), (0, 0, 0) and (6, 0, 1), which without a
        // frame gives (1, 1, 0).
        for (int j = 0; j <= 4; ++j) {
            SegDrawP3 const a = FromArr(topo[(j + 3) % 4]);
            SegDrawP3 const b = FromArr(topo[j % 4]);
            SegDrawP3 const c = FromArr(topo[(j + 1) % 4]);
            SegDrawP3 const want = Mul(Add(Add(a, Mul(b, 4)), c), LD(1) / 6);
            EXPECT_EQ(vpt.m_calls[j].kind, Rec<T>::Pnt);
            Near(vpt.m_calls[j].a, World(cs, want), "iso point " + std::to_string(j));
        }
    }
}

TYPED_TEST(SegDrawT, DrawIsoDrawsThePointsAtTheNewtonIsoParameters) {
    using T = TypeParam;
    for (CurveCase const& c : CurveCases()) {
        auto s = MakeCase<T>(c);
        RefCurve const ref = MakeRefT<T>(c.u, c.p, c.Pw());
        Rec<T> vpt;
        s->DrawIso(vpt, e_BrushSmall, e_ColTool, nullptr);
        // An open curve leaves out both end points: five control points give the indices 1 to 3. A
        // closed one runs from 0 up to and including TpCount, so it has one marker more than it
        // has topological points.
        int const first = c.closed ? 0 : 1;
        int const last = c.closed ? s->TpCount() : s->Count() - 2;
        ASSERT_EQ(static_cast<int>(vpt.m_calls.size()), last - first + 1) << c.name;
        for (int j = first; j <= last; ++j)
            Near(vpt.m_calls[j - first].a, ref.Pnt(s->CalcNewtonIsoT(j)),
                 std::string(c.name) + " iso " + std::to_string(j));
    }
}

TYPED_TEST(SegDrawT, DrawIsoAndDrawKnotTNeedThreeControlPoints) {
    using T = TypeParam;
    std::vector<SegPtr<T>> segs;
    segs.emplace_back(new LineSegment<T>(SegDrawV3<T>(0, 0, 0), SegDrawV3<T>(1, 2, 3)));
    segs.push_back(SegDrawMakeCurve<T>({0, 0, 1, 1}, 1, {{0, 0, 0}, {1, 2, 3}}));
    segs.push_back(MakeTwoPointNurbs<T>({0, 0, 0}, {1, 2, 3}, 1, 2));
    // With two control points there is nothing between the ends, and both methods are expected to
    // draw nothing whatever the kind of segment.
    for (auto const& s : segs) {
        Rec<T> vpt;
        s->DrawIso(vpt, e_BrushSmall, e_ColTool, nullptr);
        s->DrawKnotT(vpt, T(0.5), 5, e_ColTool, nullptr);
        EXPECT_TRUE(vpt.m_calls.empty()) << "kind " << s->SegType();
    }
}

// ---- DrawKnotT --------------------------------------------------------------------------------

TYPED_TEST(SegDrawT, DrawKnotTDrawsAnAxisCrossSizedInPixels) {
    using T = TypeParam;
    CurveCase const& c = CurveCases()[1];
    auto s = MakeCase<T>(c);
    RefCurve const ref = MakeRefT<T>(c.u, c.p, c.Pw());
    CSys<T> const scale = ScaleFrame<T>();
    for (CSys<T> const* cs : {static_cast<CSys<T> const*>(nullptr), &scale}) {
        // These values are exact in binary floating point, so the segment, which gets T(t), and
        // the reference, which gets t, are evaluated at the same parameter.
        for (double t : {0.0, 1.0, 2.5, 4.0}) {
            Rec<T> vpt;
            vpt.m_pixSize = T(0.25);
            s->DrawKnotT(vpt, T(t), 5, e_ColPressed, cs);
            ASSERT_EQ(vpt.m_calls.size(), 3u);
            SegDrawP3 const p = World(cs, ref.Pnt(t));
            // Half the length of an arm: 5 pixels of 0.25 reach 1.25 units to each side of the
            // point.
            LD const h = 5 * 0.25L;
            for (int ax = 0; ax < 3; ++ax) {
                // The offset is not passed through the frame. The cross keeps its pixel size and
                // stays along the world axes even when the frame doubles all lengths.
                SegDrawP3 d{0, 0, 0};
                d[ax] = h;
                auto const& l = vpt.m_calls[ax];
                EXPECT_EQ(l.kind, Rec<T>::Line);
                EXPECT_EQ(l.col, e_ColPressed);
                Near(l.a, Sub(p, d), "cross from, t = " + std::to_string(t));
                Near(l.b, Add(p, d), "cross to, t = " + std::to_string(t));
            }
        }
    }
}

// ---- DrawDots: two control points -------------------------------------------------------------

TYPED_TEST(SegDrawT, DrawDotsTwoPointSpacedEvenlyWithoutTheEnd) {
    using T = TypeParam;
    // 10.5 pixels of 0.5 from A along (3, 4, 0) / 5.
    std::array<double, 3> const a{1, 2, 3};
    // The offset (3.15, 4.2, 0) is 5.25 long, which is 10.5 pixels of 0.5. None of the quotients
    // for the spacings below lies near a whole number, so rounding in T cannot change the number
    // of dots.
    std::array<double, 3> const b{1 + 3.15, 2 + 4.2, 3};
    std::vector<SegPtr<T>> segs;
    segs.emplace_back(
        new LineSegment<T>(SegDrawV3<T>(a[0], a[1], a[2]), SegDrawV3<T>(b[0], b[1], b[2])));
    segs.push_back(SegDrawMakeCurve<T>({0, 0, 1, 1}, 1, {a, b}));
    segs.push_back(MakeTwoPointNurbs<T>(a, b, 0.5, 4));
    struct Case {
        unsigned spacing;
        int dots;
    };
    // 10.5 / 4 gives 2 dots: A and the middle; 10.5 / 1 gives 10, the last a tenth short of B;
    // a spacing longer than the segment still gives 2.
    for (Case const k : {Case{4, 2}, Case{1, 10}, Case{3, 3}, Case{100, 2}}) {
        for (auto const& s : segs) {
            SCOPED_TRACE("kind " + std::to_string(s->SegType()) + " spacing " +
                         std::to_string(k.spacing));
            Rec<T> vpt;
            vpt.m_pixSize = T(0.5);
            s->DrawDots(vpt, k.spacing, e_Dotted, e_ColHelper, nullptr, nullptr);
            ASSERT_EQ(static_cast<int>(vpt.m_calls.size()), k.dots);
            for (int j = 0; j < k.dots; ++j) {
                auto const& d = vpt.m_calls[j];
                EXPECT_EQ(d.kind, Rec<T>::Pnt);
                EXPECT_EQ(d.size, e_BrushDot);
                EXPECT_EQ(d.col, e_ColHelper);
                SegDrawP3 const A = FromArr(a);
                // The dots divide the chord into equal parts and the end B gets none. Spacing 3
                // gives 10.5 / 3 = 3.5, so three dots at 0, 1/3 and 2/3 of the way. The weighted
                // segment must match too, so even steps in the parameter would not pass.
                Near(d.a, Add(A, Mul(Sub(FromArr(b), A), LD(j) / k.dots)),
                     "dot " + std::to_string(j));
            }
        }
    }
}

TYPED_TEST(SegDrawT, DrawDotsTwoPointWithARangeAndAFrame) {
    using T = TypeParam;
    std::array<double, 3> const a{0, 0, 0};
    std::array<double, 3> const b{8, 0, 6};
    auto n = MakeTwoPointNurbs<T>(a, b, 1, 3);
    LineSegment<T> l(SegDrawV3<T>(0, 0, 0), SegDrawV3<T>(8, 0, 6));
    RefCurve const ref = MakeRefT<T>({0, 0, 1, 1}, 1, MakeHom({a, b}, {1, 3}));
    Range<T> const r(T(0.2), T(0.8));
    CSys<T> const scale = ScaleFrame<T>();
    for (CSys<T> const* cs : {static_cast<CSys<T> const*>(nullptr), &scale}) {
        // The line: the ends are the points at the range ends, 0.6 of 10 long (times 2 in the
        // scaled frame); spacing 1 at pixel size 0.45 gives 13 or 26 dots.
        Rec<T> lv;
        lv.m_pixSize = T(0.45);
        l.DrawDots(lv, 1, e_Dashed, e_ColTool, &r, cs);
        int const ln = cs ? 26 : 13;
        ASSERT_EQ(static_cast<int>(lv.m_calls.size()), ln);
        SegDrawP3 const A = World(cs, SegDrawP3{1.6, 0, 1.2});
        SegDrawP3 const B = World(cs, SegDrawP3{6.4, 0, 4.8});
        for (int j = 0; j < ln; ++j)
            Near(lv.m_calls[j].a, Add(A, Mul(Sub(B, A), LD(j) / ln)), "line dot");
        // The weighted segment: its own points at the range ends, evenly between them.
        Rec<T> nv;
        nv.m_pixSize = T(0.5);
        n->DrawDots(nv, 1, e_Dotted, e_ColTool, &r, cs);
        // The bound is rounded to T before it is widened, so the reference uses the same parameter
        // as the range does.
        SegDrawP3 const NA = World(cs, ref.Pnt(static_cast<LD>(T(0.2))));
        SegDrawP3 const NB = World(cs, ref.Pnt(static_cast<LD>(T(0.8))));
        // The weights 1 and 3 put t = 0.2 at 0.6/1.4 = 0.429 of the chord and t = 0.8 at 2.4/2.6 =
        // 0.923. The piece is about 4.95 long, which gives 9 dots of pixel size 0.5; in the
        // doubled frame it is about 9.89 long and gives 19.
        int const nn = static_cast<int>(std::floor(Len(Sub(NB, NA)) / 0.5L));
        ASSERT_EQ(static_cast<int>(nv.m_calls.size()), nn);
        for (int j = 0; j < nn; ++j)
            Near(nv.m_calls[j].a, Add(NA, Mul(Sub(NB, NA), LD(j) / nn)), "weighted dot");
    }
}

// ---- DrawDots: curved segments ----------------------------------------------------------------

TYPED_TEST(SegDrawT, DrawDotsCurveSpanBySpanUntilNeighboursAreCloseEnough) {
    using T = TypeParam;
    CSys<T> const turn = TurnFrame<T>();
    CSys<T> const scale = ScaleFrame<T>();
    for (CurveCase const& c : CurveCases()) {
        auto s = MakeCase<T>(c);
        RefCurve const ref = MakeRefT<T>(c.u, c.p, c.Pw());
        for (unsigned spacing : {3u, 8u}) {
            for (CSys<T> const* cs : {static_cast<CSys<T> const*>(nullptr), &turn, &scale}) {
                Rec<T> vpt;
                // The spacings 3 and 8 become distances of 0.06 and 0.16 in world units. The
                // scaled frame needs more dots for the same curve, because the distance is
                // measured after the transformation.
                vpt.m_pixSize = T(0.02);
                s->DrawDots(vpt, spacing, e_Dotted, e_ColGuide, nullptr, cs);
                ReplayDots<T>(*s, ref, vpt, spacing, nullptr, cs,
                              std::string(c.name) + " spacing " + std::to_string(spacing) +
                                  (cs == &turn ? " turned"
                                   : cs        ? " scaled"
                                               : ""));
            }
        }
    }
}

TYPED_TEST(SegDrawT, DrawDotsCurveWithARange) {
    using T = TypeParam;
    CurveCase const& c = CurveCases()[0]; // knots 0 0 0 0 0.3 0.5 0.5 1 1 1 1
    auto s = MakeCase<T>(c);
    RefCurve const ref = MakeRefT<T>(c.u, c.p, c.Pw());
    struct Case {
        double lo, hi;
        char const* what;
    };
    // The second case is cut to [0.2, 0.3], [0.3, 0.5], the empty span at 0.5 and [0.5, 0.7]. The
    // last one reaches past the domain on both sides, so clamping leaves every span whole.
    for (Case const k :
         {Case{0.05, 0.25, "inside the first span"},
          Case{0.2, 0.7, "over three spans and the double knot"},
          Case{0.3, 0.5, "one whole span, touching two"}, Case{-1, 2, "beyond both ends"}}) {
        Range<T> const r(T(k.lo), T(k.hi));
        Rec<T> vpt;
        vpt.m_pixSize = T(0.02);
        s->DrawDots(vpt, 4, e_Dotted, e_ColGuide, &r, nullptr);
        ReplayDots<T>(*s, ref, vpt, 4, &r, nullptr, k.what);
    }
    // Inside one span: the dots begin with the points at the range ends, and every dot lies in
    // the box of the points of that part of the curve.
    Range<T> const r(T(0.05), T(0.25));
    Rec<T> vpt;
    vpt.m_pixSize = T(0.02);
    s->DrawDots(vpt, 4, e_Dotted, e_ColGuide, &r, nullptr);
    // Demands more than the two end dots, so that the box check below has dots between them to
    // look at.
    ASSERT_GT(vpt.m_calls.size(), 2u);
    Near(vpt.m_calls[0].a, ref.Pnt(static_cast<LD>(T(0.05))), "range start");
    Near(vpt.m_calls[1].a, ref.Pnt(static_cast<LD>(T(0.25))), "range end");
    // Starts inverted, so the first sample sets both bounds.
    SegDrawP3 lo{1e9, 1e9, 1e9};
    SegDrawP3 hi{-1e9, -1e9, -1e9};
    for (int i = 0; i <= 200; ++i) {
        SegDrawP3 const p = ref.Pnt(0.05L + 0.2L * i / 200);
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], p[a]);
            hi[a] = std::max(hi[a], p[a]);
        }
    }
    for (auto const& d : vpt.m_calls)
        for (int a = 0; a < 3; ++a) {
            // The box comes from 201 samples and may be slightly smaller than the true extent of
            // the curve; the margin of 1e-3 allows for that and for rounding.
            EXPECT_GE(d.a[a], static_cast<T>(lo[a] - 1e-3));
            EXPECT_LE(d.a[a], static_cast<T>(hi[a] + 1e-3));
        }
}

TYPED_TEST(SegDrawT, DrawDotsStyleDoesNotChangeWhatIsDrawn) {
    using T = TypeParam;
    std::vector<SegPtr<T>> segs;
    segs.push_back(MakeCase<T>(CurveCases()[4]));
    segs.emplace_back(new LineSegment<T>(SegDrawV3<T>(0, 0, 0), SegDrawV3<T>(3, 1, 0)));
    for (auto const& s : segs) {
        Rec<T> want;
        want.m_pixSize = T(0.05);
        s->DrawDots(want, 2, e_Dashed, e_ColTool, nullptr, nullptr);
        ASSERT_FALSE(want.m_calls.empty());
        // The styles are passed as plain numbers and compared with the dots drawn for e_Dashed;
        // positions must agree exactly.
        for (int style : {1, 2, -1}) {
            Rec<T> got;
            got.m_pixSize = T(0.05);
            s->DrawDots(got, 2, static_cast<e_DashDot>(style), e_ColTool, nullptr, nullptr);
            ASSERT_EQ(got.m_calls.size(), want.m_calls.size());
            for (size_t i = 0; i < got.m_calls.size(); ++i)
                EXPECT_EQ(got.m_calls[i].a, want.m_calls[i].a);
        }
    }
}

TYPED_TEST(SegDrawT, DrawDotsOnACollapsedCurveDrawsOnlyTheSpanEnds) {
    using T = TypeParam;
    std::array<double, 3> const p{1, -2, 3};
    auto s = SegDrawMakeCurve<T>({0, 0, 0, 0, 0.5, 1, 1, 1, 1}, 3, {p, p, p, p, p});
    Rec<T> vpt;
    // Even this tiny distance must not cause a halving: all control points coincide, so the ends
    // of a span are not apart and only they are drawn.
    vpt.m_pixSize = T(1e-6);
    s->DrawDots(vpt, 1, e_Dotted, e_ColTool, nullptr, nullptr);
    ASSERT_EQ(vpt.m_calls.size(), 4u) << "two spans, two dots each";
    for (auto const& d : vpt.m_calls) Near(d.a, FromArr(p), "dot");
}

// ---- DrawDotsMid ------------------------------------------------------------------------------

TYPED_TEST(SegDrawT, DrawDotsMidHalvesDepthFirst) {
    using T = TypeParam;
    LineSegment<T> l(SegDrawV3<T>(0, 0, 0), SegDrawV3<T>(8, 0, 0));
    CSys<T> const turn = TurnFrame<T>();
    for (CSys<T> const* cs : {static_cast<CSys<T> const*>(nullptr), &turn}) {
        Rec<T> vpt;
        SegDrawP3 const p0 = World(cs, SegDrawP3{0, 0, 0});
        SegDrawP3 const p1 = World(cs, SegDrawP3{8, 0, 0});
        // The two end points are handed over in world coordinates already, while the frame is
        // still needed for the midpoints that the method evaluates itself.
        l.DrawDotsMid(vpt, Vec3<T>(T(p0[0]), T(p0[1]), T(p0[2])),
                      Vec3<T>(T(p1[0]), T(p1[1]), T(p1[2])), e_BrushMedium, e_ColTool, T(1.5), T(0),
                      T(1), cs);
        // With a distance of 1.5, the gap of 8 is halved at 4, the gap of 4 at 2 and the gap of 2
        // at 1; a gap of 1 is close enough. The left half is finished before the right one starts.
        // The end points are missing from the list because they are left to the caller.
        std::vector<double> const xs{4, 2, 1, 3, 6, 5, 7};
        ASSERT_EQ(vpt.m_calls.size(), xs.size());
        for (size_t i = 0; i < xs.size(); ++i) {
            EXPECT_EQ(vpt.m_calls[i].kind, Rec<T>::Pnt);
            EXPECT_EQ(vpt.m_calls[i].size, e_BrushMedium);
            Near(vpt.m_calls[i].a, World(cs, SegDrawP3{xs[i], 0, 0}), "dot " + std::to_string(i));
        }
    }
    // Not farther apart than the distance: nothing.
    Rec<T> vpt;
    // The gap equals the distance exactly, so the comparison must be strict. The second call has
    // both ends at one point and an empty parameter interval.
    l.DrawDotsMid(vpt, SegDrawV3<T>(0, 0, 0), SegDrawV3<T>(8, 0, 0), e_BrushDot, e_ColTool, T(8),
                  T(0), T(1), nullptr);
    l.DrawDotsMid(vpt, SegDrawV3<T>(2, 0, 0), SegDrawV3<T>(2, 0, 0), e_BrushDot, e_ColTool, T(0.1),
                  T(0.25), T(0.25), nullptr);
    EXPECT_TRUE(vpt.m_calls.empty());
}

TYPED_TEST(SegDrawT, DrawDotsMidEndsAtAJumpOfTheCurve) {
    using T = TypeParam;
    // Halving never brings the two sides of the jump closer than the distance; the recursion
    // ends when the parameter interval can no longer be halved.
    StepSeg<T> s;
    Rec<T> vpt;
    s.DrawDotsMid(vpt, SegDrawV3<T>(0, 0, 0), SegDrawV3<T>(10, 0, 0), e_BrushDot, e_ColTool, T(1),
                  T(0), T(1), nullptr);
    // Only the half that contains the jump is halved again, so each level adds one dot and the
    // total stays near the number of bits in the mantissa of T. Splitting both halves every time
    // would go far beyond the upper bound.
    EXPECT_GT(vpt.m_calls.size(), 10u);
    EXPECT_LT(vpt.m_calls.size(), 200u);
    for (auto const& d : vpt.m_calls) EXPECT_TRUE(d.a.x == T(0) || d.a.x == T(10));
}

TYPED_TEST(SegDrawT, DotsWithoutAPositiveSpacingDrawNothing) {
    using T = TypeParam;
    std::vector<SegPtr<T>> segs;
    segs.push_back(MakeCase<T>(CurveCases()[0]));
    segs.emplace_back(new LineSegment<T>(SegDrawV3<T>(0, 0, 0), SegDrawV3<T>(3, 1, 0)));
    // NaN compares false with everything, so a test for d <= 0 does not catch it; it needs a
    // condition that holds only for positive values.
    T const nan = std::numeric_limits<T>::quiet_NaN();
    T const inf = std::numeric_limits<T>::infinity();
    for (auto const& s : segs) {
        for (T pix : {T(0), T(-1), nan, inf}) {
            Rec<T> vpt;
            vpt.m_pixSize = pix;
            s->DrawDots(vpt, 3, e_Dotted, e_ColTool, nullptr, nullptr);
            EXPECT_TRUE(vpt.m_calls.empty()) << "pixel size " << pix;
        }
        Rec<T> vpt;
        // A spacing of zero makes the distance zero whatever the pixel size, so the viewport keeps
        // its default here.
        s->DrawDots(vpt, 0, e_Dotted, e_ColTool, nullptr, nullptr);
        // Called directly, the recursion must refuse a distance that is not positive by itself;
        // otherwise no gap between distinct points would ever count as close enough.
        for (T d : {T(0), T(-1), nan})
            s->DrawDotsMid(vpt, SegDrawV3<T>(0, 0, 0), SegDrawV3<T>(3, 1, 0), e_BrushDot, e_ColTool,
                           d, T(0), T(1), nullptr);
        EXPECT_TRUE(vpt.m_calls.empty());
    }
}

TYPED_TEST(SegDrawT, DotsAtAVanishingPixelSizeAreBounded) {
    using T = TypeParam;
    std::vector<SegPtr<T>> segs;
    segs.emplace_back(new LineSegment<T>(SegDrawV3<T>(0, 0, 0), SegDrawV3<T>(3, 1, 0)));
    segs.push_back(MakeCase<T>(CurveCases()[2]));
    for (auto const& s : segs) {
        CountingViewport<T> vpt;
        // The line is about 3.16 long, so dividing by this pixel size asks for some 3e30 dots,
        // more than any integer counter holds. The number must be limited before it is converted.
        vpt.m_pixSize = T(1e-30);
        s->DrawDots(vpt, 1, e_Dotted, e_ColTool, nullptr, nullptr);
        EXPECT_GE(vpt.m_pnts, 2);
        // The limit comes to 1,048,578 markers and holds for the line and the curve alike; the
        // lower bound makes sure that a limited drawing still shows something.
        EXPECT_LE(vpt.m_pnts, (1L << 20) + 2);
    }
}
