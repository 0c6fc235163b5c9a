// The "CUR2" polygon type in the stand-in host: activation and handler record, the drawn
// polyline checked against the curve's geometry (a rational arc drawn on its circle), the
// per-polygon cache across mesh tests (kept on a knot-only change, rebuilt when a control
// point moves), and malformed records, each drawn as nothing.

#include "host/NurbCurveType.h"
#include "options/OptLeg.h"

#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Points.h"
#include "host/LwGlobal.h"
#include "host/NurbsPolRead.h"

#include "NurbsPolHost.h"
#include "SimPolygonHandlers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace {

constexpr double kCurveTypeR = 2.0;
// The cosine of 45 degrees, half the arc's angle. With this weight on the middle control point a
// quadratic follows a 90 degree arc exactly; with weight 1 it would be a parabola.
double const kCurveTypeW = std::sqrt(0.5);

// A quarter of the circle of radius R about the origin in the XY plane, from angle a0 to
// a0 + 90 degrees: a rational quadratic segment.
NurbsPolSeg CurveTypeArc(double a0) {
    double const c = std::cos(a0), s = std::sin(a0);
    double const c1 = std::cos(a0 + M_PI / 2), s1 = std::sin(a0 + M_PI / 2);
    NurbsPolP3 const p0{kCurveTypeR * c, kCurveTypeR * s, 0};
    NurbsPolP3 const p2{kCurveTypeR * c1, kCurveTypeR * s1, 0};
    // The middle point is the corner where the two end tangents meet. The plain sum gives it only
    // because p0 and p2 stand at right angles about the origin: for a0 = 0 they are (2, 0) and (0,
    // 2), and the corner is (2, 2).
    NurbsPolP3 const p1{p0[0] + p2[0], p0[1] + p2[1], 0};
    // Degree, knots, points, weights. A segment needs points + degree + 1 knots, here 3 + 2 + 1 =
    // 6, and the tripled end knots make the curve start at p0 and end at p2.
    return {2, {0, 0, 0, 1, 1, 1}, {p0, p1, p2}, {1, kCurveTypeW, 1}};
}

// A cubic over five points with one inner knot.
NurbsPolSeg CurveTypeCubic(double inner) {
    // Five points of degree 3 take 5 + 3 + 1 = 9 knots. The inner knot has to lie between 0 and 1
    // for the row to keep rising; moving it changes the curve without touching a control point.
    return {3,
            {0, 0, 0, 0, inner, 1, 1, 1, 1},
            {{0, 0, 0}, {1, 2, 0}, {2, -1, 1}, {3, 2, 0}, {4, 0, 0}},
            {}};
}

// The stand-in host with the curve type activated.
struct CurveTypeHost : NurbsPolHost {
    // Built from the base's mesh, which exists by then because a base is constructed before the
    // members of the derived struct.
    SimPolygonHandlers handlers{mesh};
    CurveTypeHost() {
        // EXPECT rather than ASSERT, since ASSERT returns from the function and cannot be used in
        // a constructor.
        EXPECT_EQ(handlers.Activate(Activate_w_NurbCurveType2, nullptr), VH_ACTIVATE_OK);
    }
    // The options are global and outlive the host, so a division set by one test is cleared here
    // before the next one runs.
    ~CurveTypeHost() { options.ResetObj(); }
    // The host's redraw: the mesh test, then the wire.
    SimWire Redraw(HostPolygonId pol) {
        // The order matters: the mesh test is where a changed polygon is noticed, and the wire
        // drawn after it shows the result. The answer is expected to be 1 for stale and malformed
        // records too, since the tests redraw both through here.
        EXPECT_EQ(handlers.MeshValid(pol), 1);
        return handlers.DrawWire(pol);
    }
};

// Distance from the z axis; z itself is left out, so a test that needs a flat curve checks it
// separately.
double CurveTypeRadius(SimWire::Stroke const& s) {
    return std::hypot(double(s.position[0]), double(s.position[1]));
}

// A move first and lines after it, as the wire protocol asks.
void ExpectCurveTypePolyline(SimWire const& w) {
    // Guards the access to the first stroke. A failed ASSERT leaves only this helper, and the
    // calling test goes on.
    ASSERT_FALSE(w.strokes.empty());
    EXPECT_TRUE(w.strokes[0].move);
    for (std::size_t k = 1; k < w.strokes.size(); ++k) EXPECT_FALSE(w.strokes[k].move);
}

// Compares without tolerance on purpose: a kept polyline repeats exactly the same values, so the
// slightest difference means that it was computed anew from other data.
bool CurveTypeSame(SimWire const& a, SimWire const& b) {
    if (a.strokes.size() != b.strokes.size()) return false;
    for (std::size_t k = 0; k < a.strokes.size(); ++k)
        if (a.strokes[k].move != b.strokes[k].move ||
            a.strokes[k].position != b.strokes[k].position)
            return false;
    return true;
}

TEST(NurbCurveType, ActivationAcceptsVersionFiveOnly) {
    st_HostInstanceFuncs funcs{};
    // An address that serves only to be recognised again. It does not point to a function and must
    // not be called.
    auto* const marker = reinterpret_cast<HostGlobalFunc*>(&funcs);
    // Cleared first, so that the null found after the refused version shows that the refusal
    // stored nothing.
    lwGlobalFunc = nullptr;
    EXPECT_EQ(Activate_w_NurbCurveType2(4, marker, &funcs, nullptr), VH_ACTIVATE_WRONG_VERSION);
    EXPECT_EQ(funcs.createInstance, nullptr);
    EXPECT_EQ(lwGlobalFunc, nullptr);
    EXPECT_EQ(Activate_w_NurbCurveType2(5, marker, &funcs, nullptr), VH_ACTIVATE_OK);
    EXPECT_EQ(lwGlobalFunc, marker);
    // Taken back at once, because later code would otherwise call through the marker.
    lwGlobalFunc = nullptr;
    EXPECT_EQ(funcs.createInstance, NurbCurveCreate);
    EXPECT_EQ(funcs.destroyInstance, NurbCurveDestroy);
    EXPECT_EQ(funcs.copyInstance, NurbCurveCopy);
    EXPECT_EQ(funcs.loadInstance, NurbCurveLoad);
    EXPECT_EQ(funcs.saveInstance, NurbCurveSave);
    EXPECT_EQ(funcs.describeInstance, NurbCurveDescribe);
    EXPECT_EQ(Activate_w_NurbCurveType2(5, nullptr, nullptr, nullptr), VH_ACTIVATE_OK);
    EXPECT_STREQ(NurbCurveDescribe(nullptr), "Nurbs curve definition Plugin");
}

TEST(NurbCurveType, RecordHoldsTypeFlagsAndCallbacks) {
    auto* r = static_cast<st_HostPolygonType*>(NurbCurveCreate(nullptr, nullptr, nullptr));
    ASSERT_NE(r, nullptr);
    std::uint64_t word = 0;
    std::memcpy(&word, r, 8);
    // Type and flags are compared as one 64-bit word: the type CUR2 in the low half and the flags,
    // 4, in the high half. This layout holds on a little-endian machine, where the first field in
    // memory is the low half.
    EXPECT_EQ(word, 0x43555232ull | (4ull << 32));
    EXPECT_EQ(r->drawWire, NurbCurve_Display);
    EXPECT_EQ(r->renderMesh, NurbCurve_GenMesh);
    EXPECT_EQ(r->meshValid, NurbCurve_TstMesh);
    for (void* u : r->unused) EXPECT_EQ(u, nullptr);
    EXPECT_EQ(r->allocate, NurbCurve_Alloc);
    EXPECT_EQ(r->release, NurbCurve_Free);
    EXPECT_EQ(r->changed, NurbCurve_Update);
    st_HostPolygonType copy{};
    EXPECT_EQ(NurbCurveCopy(&copy, r), nullptr);
    // Compares every byte of the record, so a callback or flag left out of the copy would show.
    EXPECT_EQ(std::memcmp(&copy, r, sizeof copy), 0);
    EXPECT_EQ(NurbCurveCopy(nullptr, r), nullptr);
    EXPECT_EQ(NurbCurveLoad(r, nullptr), nullptr);
    EXPECT_EQ(NurbCurveSave(r, nullptr), nullptr);
    NurbCurveDestroy(r);
    NurbCurveDestroy(nullptr);
}

TEST(NurbCurveType, RationalArcIsDrawnOnItsCircle) {
    CurveTypeHost h;
    HostPolygonId pol = h.Curve({CurveTypeArc(0)});
    SimWire const w = h.Redraw(pol);
    ExpectCurveTypePolyline(w);
    // Division 16 per iso interval over three iso intervals of the quadratic.
    EXPECT_GT(w.strokes.size(), 16u);
    for (SimWire::Stroke const& s : w.strokes) {
        EXPECT_NEAR(CurveTypeRadius(s), kCurveTypeR, 1e-5);
        EXPECT_FLOAT_EQ(s.position[2], 0.0f);
    }
    EXPECT_NEAR(w.strokes.front().position[0], kCurveTypeR, 1e-6);
    EXPECT_NEAR(w.strokes.front().position[1], 0.0, 1e-6);
    EXPECT_NEAR(w.strokes.back().position[0], 0.0, 1e-6);
    EXPECT_NEAR(w.strokes.back().position[1], kCurveTypeR, 1e-6);
    // The angle rises along the polyline: the points come in curve order.
    for (std::size_t k = 1; k < w.strokes.size(); ++k)
        EXPECT_GT(std::atan2(w.strokes[k].position[1], w.strokes[k].position[0]),
                  std::atan2(w.strokes[k - 1].position[1], w.strokes[k - 1].position[0]));
    // A curve gives the host no render mesh.
    void* result = &h;
    st_LWGPolMeshInfo const info = h.handlers.RenderMesh(pol, &result);
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(info.polygonCount, 0);
}

TEST(NurbCurveType, TwoSegmentsShareTheirJointOnce) {
    CurveTypeHost h;
    SimWire const one = h.Redraw(h.Curve({CurveTypeArc(0)}));
    SimWire const two = h.Redraw(h.Curve({CurveTypeArc(0), CurveTypeArc(M_PI / 2)}));
    ExpectCurveTypePolyline(two);
    // The end of the first arc and the start of the second are one point. If one arc gave 5
    // strokes, two would give 9, not 10.
    EXPECT_EQ(two.strokes.size(), 2 * one.strokes.size() - 1);
    int joints = 0;
    for (std::size_t k = 0; k < two.strokes.size(); ++k) {
        EXPECT_NEAR(CurveTypeRadius(two.strokes[k]), kCurveTypeR, 1e-5);
        // The joint is at 90 degrees, the point (0, 2). Counting hits there catches a doubled
        // point even if the total happened to match.
        if (std::abs(two.strokes[k].position[0]) < 1e-6 &&
            std::abs(two.strokes[k].position[1] - kCurveTypeR) < 1e-6)
            ++joints;
    }
    EXPECT_EQ(joints, 1);
    EXPECT_NEAR(two.strokes.back().position[0], -kCurveTypeR, 1e-6);
}

TEST(NurbCurveType, DivisionSetsThePointCountAndBelowOneCountsAsOne) {
    CurveTypeHost h;
    std::vector<std::size_t> counts;
    // The order carries the checks below: division 1 is the baseline at index 0, 0 and -5 must
    // equal it, and 2 and 8 must each give more points than the one before.
    for (int div : {1, 0, -5, 2, 8}) {
        // The options object may not exist yet. It is made once, kept through the loop and reset
        // when the host goes.
        if (options.m_obj == nullptr) options.m_obj = new OptLeg;
        options.m_obj->SetNurbsDiv(div);
        // A new polygon each time: the cache holds the polyline of the division it was built at.
        counts.push_back(h.Redraw(h.Curve({CurveTypeCubic(0.5)})).strokes.size());
    }
    EXPECT_EQ(counts[1], counts[0]);
    EXPECT_EQ(counts[2], counts[0]);
    EXPECT_GT(counts[3], counts[0]);
    EXPECT_GT(counts[4], counts[3]);
    // The cubic's five iso intervals at division 1: the six iso points.
    EXPECT_EQ(counts[0], 5u);
}

TEST(NurbCurveType, KnotOnlyChangeKeepsTheCachedPolyline) {
    CurveTypeHost h;
    HostPolygonId pol = h.Curve({CurveTypeCubic(0.5)});
    SimWire const before = h.Redraw(pol);
    // Only the inner knot differs, 0.2 for 0.5; points and weights stay, and the cache check looks
    // at nothing else.
    h.Texts(pol, NurbsPolCurveTexts({CurveTypeCubic(0.2)}));
    EXPECT_TRUE(CurveTypeSame(h.Redraw(pol), before));
    // The new knots do draw another curve: a fresh host draws it differently.
    CurveTypeHost fresh;
    // A separate host has its own cache. Without this comparison the equality above could also
    // mean that the knot has no effect on the drawing.
    HostPolygonId other = fresh.Curve({CurveTypeCubic(0.2)});
    EXPECT_FALSE(CurveTypeSame(fresh.Redraw(other), before));
}

TEST(NurbCurveType, MovedPointOrWeightRebuildsThePolyline) {
    CurveTypeHost h;
    HostPolygonId pol = h.Curve({CurveTypeArc(0)});
    SimWire const before = h.Redraw(pol);
    // Scaling the arc's control points keeps it a circular arc, of the new radius.
    h.Move(pol, 0, {2 * kCurveTypeR, 0, 0});
    // The corner goes from (2, 2) to (4, 4) along with both ends, while the weights stay, so the
    // result is the same arc at radius 4.
    h.Move(pol, 1, {2 * kCurveTypeR, 2 * kCurveTypeR, 0});
    h.Move(pol, 2, {0, 2 * kCurveTypeR, 0});
    SimWire const moved = h.Redraw(pol);
    // Also keeps the loop below from passing on an empty wire.
    ASSERT_EQ(moved.strokes.size(), before.strokes.size());
    for (SimWire::Stroke const& s : moved.strokes)
        EXPECT_NEAR(CurveTypeRadius(s), 2 * kCurveTypeR, 1e-5);
    // A weight change is part of the check too: weight 1 in the middle is no longer a circle.
    NurbsPolSeg heavy = CurveTypeArc(0);
    // With equal weights the middle of the curve is (p0 + 2 p1 + p2) / 4. For (4, 0), (4, 4) and
    // (0, 4) that is (3, 3), at radius 4.24 instead of 4, which is why 0.1 is a sufficient limit
    // below.
    heavy.weights = {1, 1, 1};
    // Doubled to agree with the vertices moved above, so that the weight is the only change.
    for (NurbsPolP3& p : heavy.pts)
        for (double& c : p) c *= 2;
    h.Texts(pol, NurbsPolCurveTexts({heavy}));
    SimWire const reweighted = h.Redraw(pol);
    double worst = 0;
    for (SimWire::Stroke const& s : reweighted.strokes)
        worst = std::max(worst, std::abs(CurveTypeRadius(s) - 2 * kCurveTypeR));
    EXPECT_GT(worst, 0.1);
}

TEST(NurbCurveType, CheckValueFollowsPointsAndWeightsOnly) {
    CurveTypeHost h;
    HostPolygonId pol = h.Curve({CurveTypeCubic(0.5)});
    // A cache used directly, apart from the one behind the handlers, so its entries can be
    // inspected.
    st_NurbCurveInstance2 inst;
    inst.GetMesh(h.handlers.Access(), pol);
    ASSERT_EQ(inst.m_count, 1);
    // Points into the table and is read again after the refresh, so the test relies on the entry
    // being refilled in place and not replaced.
    NurbsCurvePolygonDesc const* d = inst.m_table.Find({pol});
    ASSERT_NE(d, nullptr);
    EXPECT_NE(d->m_check, 0u);
    EXPECT_TRUE(st_NurbCurveInstance2::IsValid(*d, h.handlers.Access(), pol));
    // False means the entry is current and has been left alone.
    EXPECT_FALSE(inst.CheckAndMarkForRefresh(h.handlers.Access(), pol));
    h.Move(pol, 3, {3, 2.5, 0});
    // IsValid only compares and takes the entry as const; it is the call after it that empties the
    // polyline.
    EXPECT_FALSE(st_NurbCurveInstance2::IsValid(*d, h.handlers.Access(), pol));
    EXPECT_TRUE(inst.CheckAndMarkForRefresh(h.handlers.Access(), pol));
    EXPECT_EQ(d->m_pnts.Length(), 0) << "a stale polyline is emptied";
    inst.GetMesh(h.handlers.Access(), pol);
    EXPECT_GT(d->m_pnts.Length(), 0);
    EXPECT_TRUE(st_NurbCurveInstance2::IsValid(*d, h.handlers.Access(), pol));
    // The rebuild reused the polygon's entry and did not add a second one.
    EXPECT_EQ(inst.m_count, 1);
    // An uncached polygon needs a refresh; so does any polygon of an empty cache.
    st_NurbCurveInstance2 empty;
    EXPECT_TRUE(empty.CheckAndMarkForRefresh(h.handlers.Access(), pol));
}

TEST(NurbCurveType, LongRecordsReadThroughTagChains) {
    CurveTypeHost h;
    std::vector<NurbsPolSeg> segs;
    // 24 quarter arcs go round the same circle six times, so the record gets long while the radius
    // check stays the same.
    for (int q = 0; q < 24; ++q) segs.push_back(CurveTypeArc(q * M_PI / 2));
    HostPolygonId pol = h.Curve(segs);
    // Makes sure the long form is really in use; if the weights fitted into the single tag, this
    // test would say nothing about chains.
    ASSERT_EQ(h.mesh.FindPolygon(pol)->Tag(VH_TAG_NWGT), nullptr) << "the weights are a chain";
    SimWire const w = h.Redraw(pol);
    ExpectCurveTypePolyline(w);
    for (SimWire::Stroke const& s : w.strokes) EXPECT_NEAR(CurveTypeRadius(s), kCurveTypeR, 1e-5);
}

// ---- Malformed records ------------------------------------------------------------------------

struct CurveTypeBadCase {
    char const* name;
    std::vector<NurbsPolP3> verts;
    // The three texts are borrowed pointers: whatever holds the characters must outlive the case.
    char const* nurb; // null: tag missing
    char const* knots;
    char const* weights;
};

std::vector<NurbsPolP3> CurveTypeVerts(int n) {
    std::vector<NurbsPolP3> v;
    // A zigzag, for n = 4 the points (0, 0), (1, 1), (2, 0), (3, 1). They are distinct, so an
    // empty drawing is not due to points falling together.
    for (int i = 0; i < n; ++i) v.push_back({double(i), double(i % 2), 0});
    return v;
}

std::vector<CurveTypeBadCase> CurveTypeBadCases() {
    static std::deque<std::string> texts; // keeps the case texts alive and in place
    // Ends the life of the texts from an earlier call, so only the latest list of cases may be
    // used.
    texts.clear();
    // Returns the characters of the stored string, not of the temporary. A deque does not move its
    // elements when it grows at the end, so earlier pointers stay valid.
    auto keep = [&](NurbsPolText const& t) { return texts.emplace_back(t.Str()).c_str(); };
    auto ones = [&](int n) {
        NurbsPolText t;
        for (int i = 0; i < n; ++i) t.D(1);
        return keep(t);
    };
    // The sound knot row for one cubic over four points: 4 + 3 + 1 = 8 values. Many cases use it
    // so that the fault lies elsewhere.
    std::vector<double> const k4{0, 0, 0, 0, 1, 1, 1, 1};
    // In these texts the first holds the segment count and then each segment's point count, the
    // second each segment's degree followed by its knots, and the third one weight per point.
    std::vector<CurveTypeBadCase> c;
    // Degrees outside 1 to 3, or not below the control count.
    c.push_back({"degree 0", CurveTypeVerts(4), keep(NurbsPolText().I(1).I(4)),
                 keep(NurbsPolText().I(0).Ds({0, 0.25, 0.5, 0.75, 1})), ones(4)});
    c.push_back({"degree 4", CurveTypeVerts(5), keep(NurbsPolText().I(1).I(5)),
                 keep(NurbsPolText().I(4).Ds({0, 0, 0, 0, 0, 1, 1, 1, 1, 1})), ones(5)});
    c.push_back({"degree -1", CurveTypeVerts(4), keep(NurbsPolText().I(1).I(4)),
                 keep(NurbsPolText().I(-1).Ds(k4)), ones(4)});
    // Seven knots are the right number for 3 points of degree 3, so it is the degree, not below
    // the point count, that has to be refused.
    c.push_back({"degree 3 with 3 points", CurveTypeVerts(3), keep(NurbsPolText().I(1).I(3)),
                 keep(NurbsPolText().I(3).Ds({0, 0, 0, 0, 1, 1, 1})), ones(3)});
    // The first segment is sound, so an empty drawing shows that one bad segment discards the
    // whole record.
    c.push_back({"second segment degree 4", CurveTypeVerts(8), keep(NurbsPolText().I(2).I(4).I(4)),
                 keep(NurbsPolText().I(3).Ds(k4).I(4).Ds(k4)), ones(8)});
    // Missing texts.
    c.push_back({"no NURB", CurveTypeVerts(4), nullptr, keep(NurbsPolText().I(3).Ds(k4)), ones(4)});
    c.push_back({"no NKNT", CurveTypeVerts(4), keep(NurbsPolText().I(1).I(4)), nullptr, ones(4)});
    c.push_back({"no NWGT", CurveTypeVerts(4), keep(NurbsPolText().I(1).I(4)),
                 keep(NurbsPolText().I(3).Ds(k4)), nullptr});
    // Truncated texts.
    c.push_back({"knots cut short", CurveTypeVerts(4), keep(NurbsPolText().I(1).I(4)),
                 keep(NurbsPolText().I(3).Ds({0, 0, 0, 0, 1, 1})), ones(4)});
    c.push_back({"weights cut short", CurveTypeVerts(4), keep(NurbsPolText().I(1).I(4)),
                 keep(NurbsPolText().I(3).Ds(k4)), ones(3)});
    c.push_back({"segment count cut short", CurveTypeVerts(4), keep(NurbsPolText().I(1)),
                 keep(NurbsPolText().I(3).Ds(k4)), ones(4)});
    c.push_back({"double cut inside", CurveTypeVerts(4), keep(NurbsPolText().I(1).I(4)),
                 "#@@@@@@@@DDD", ones(4)});
    c.push_back({"int count runs into the end", CurveTypeVerts(4), "\x25@@",
                 keep(NurbsPolText().I(3).Ds(k4)), ones(4)});
    c.push_back({"empty texts", CurveTypeVerts(4), "", "", ""});
    c.push_back({"control character", CurveTypeVerts(4), "A\x01", keep(NurbsPolText().I(3).Ds(k4)),
                 ones(4)});
    // Counts against the vertices.
    c.push_back({"more points than vertices", CurveTypeVerts(3), keep(NurbsPolText().I(1).I(4)),
                 keep(NurbsPolText().I(3).Ds(k4)), ones(4)});
    // The largest 32-bit int. Adding degree + 1 to it would overflow, so the count has to be held
    // against the vertices before it is used in a sum.
    c.push_back({"huge point count", CurveTypeVerts(4), keep(NurbsPolText().I(1).I(0x7FFFFFFF)),
                 keep(NurbsPolText().I(3).Ds(k4)), ones(4)});
    c.push_back({"huge segment count", CurveTypeVerts(4), keep(NurbsPolText().I(0x7FFFFFFF).I(4)),
                 keep(NurbsPolText().I(3).Ds(k4)), ones(4)});
    c.push_back({"segment count 0", CurveTypeVerts(4), keep(NurbsPolText().I(0)), "", ""});
    c.push_back({"negative segment count", CurveTypeVerts(4), keep(NurbsPolText().I(-3)), "", ""});
    c.push_back({"one vertex", CurveTypeVerts(1), keep(NurbsPolText().I(1).I(1)),
                 keep(NurbsPolText().I(1).Ds({0, 1})), ones(1)});
    // Values that cannot be evaluated.
    c.push_back({"NaN knot", CurveTypeVerts(4), keep(NurbsPolText().I(1).I(4)),
                 keep(NurbsPolText().I(3).Ds({0, 0, 0, 0, NAN, 1, 1, 1})), ones(4)});
    // Finite as a double, but above the float maximum of about 3.4e38, so the value does not
    // survive conversion to float.
    c.push_back({"knot beyond float", CurveTypeVerts(4), keep(NurbsPolText().I(1).I(4)),
                 keep(NurbsPolText().I(3).Ds({0, 0, 0, 0, 1e300, 1e300, 1e300, 1e300})), ones(4)});
    c.push_back({"falling knots", CurveTypeVerts(4), keep(NurbsPolText().I(1).I(4)),
                 keep(NurbsPolText().I(3).Ds({1, 1, 1, 1, 0, 0, 0, 0})), ones(4)});
    // The domain runs from the fourth knot to the fifth, here from 1 to 1, and has no length.
    c.push_back({"no domain", CurveTypeVerts(4), keep(NurbsPolText().I(1).I(4)),
                 keep(NurbsPolText().I(3).Ds({1, 1, 1, 1, 1, 1, 1, 1})), ones(4)});
    // The knot count is right, 5 + 2 + 1 = 8, but the value 0 stands four times where degree 2 has
    // order 3.
    c.push_back({"knot repeated past the order", CurveTypeVerts(5), keep(NurbsPolText().I(1).I(5)),
                 keep(NurbsPolText().I(2).Ds({0, 0, 0, 0, 1, 1, 1, 1})), ones(5)});
    // The knots do rise, yet 1 / 1.6e-39 is about 6e38, beyond the float range, so dividing by
    // that span overflows.
    c.push_back({"knot spacing below float resolution", CurveTypeVerts(5),
                 keep(NurbsPolText().I(1).I(5)),
                 keep(NurbsPolText().I(3).Ds({0, 0, 0, 0, 1.6e-39, 1, 1, 1, 1})), ones(5)});
    c.push_back({"zero weight", CurveTypeVerts(4), keep(NurbsPolText().I(1).I(4)),
                 keep(NurbsPolText().I(3).Ds(k4)), keep(NurbsPolText().D(1).D(0).D(1).D(1))});
    // The rational divisor changes sign: it is 1 at the start and (1 - 6 + 3 + 1) / 8 = -1/8 at
    // the middle, so somewhere between them the curve would divide by zero.
    c.push_back({"negative weight", CurveTypeVerts(4), keep(NurbsPolText().I(1).I(4)),
                 keep(NurbsPolText().I(3).Ds(k4)), keep(NurbsPolText().D(1).D(-2).D(1).D(1))});
    return c;
}

TEST(NurbCurveType, MalformedRecordsDrawNothing) {
    for (CurveTypeBadCase const& c : CurveTypeBadCases()) {
        SCOPED_TRACE(c.name);
        // A new host for each case, so no cached polyline carries over from the one before.
        CurveTypeHost h;
        HostPolygonId pol = h.Polygon(VH_TYPE_CUR2, c.verts);
        h.Tag(pol, VH_TAG_NURB, VH_TAG_NURB_CHAIN, c.nurb);
        h.Tag(pol, VH_TAG_NKNT, VH_TAG_NKNT_CHAIN, c.knots);
        h.Tag(pol, VH_TAG_NWGT, VH_TAG_NWGT_CHAIN, c.weights);
        EXPECT_TRUE(h.Redraw(pol).strokes.empty());
        // The second pass meets whatever the first one left in the cache, and a failed build must
        // not turn into a drawing then.
        EXPECT_TRUE(h.Redraw(pol).strokes.empty());
        // The handlers' reader agrees: no curve.
        Points<float> store;
        // The curve is built on the point store, which is therefore declared first and destroyed
        // last.
        NurbsCurve<float> curve(store);
        ScanPolygonNCUR2(curve, pol, h.handlers.Access());
        EXPECT_EQ(curve.SegCount(), 0);
    }
}

TEST(NurbCurveType, CurveThatBecomesMalformedIsNoLongerDrawn) {
    CurveTypeHost h;
    HostPolygonId pol = h.Curve({CurveTypeCubic(0.5)});
    // Puts a good polyline in the cache first; otherwise the empty wire below would not show that
    // a stale one is dropped.
    ASSERT_FALSE(h.Redraw(pol).strokes.empty());
    // Its weights lose a field: the check no longer reads, the polyline is dropped.
    h.Tag(pol, VH_TAG_NWGT, VH_TAG_NWGT_CHAIN, NurbsPolText().D(1).D(1).Str().c_str());
    EXPECT_TRUE(h.Redraw(pol).strokes.empty());
    // Its segment count becomes 0: nothing, where the stale polyline would show a curve.
    HostPolygonId other = h.Curve({CurveTypeCubic(0.5)});
    ASSERT_FALSE(h.Redraw(other).strokes.empty());
    h.Tag(other, VH_TAG_NURB, VH_TAG_NURB_CHAIN, NurbsPolText().I(0).Str().c_str());
    EXPECT_TRUE(h.Redraw(other).strokes.empty());
    // Its vertices drop to one.
    HostPolygonId line = h.Curve({NurbsPolLine({0, 0, 0}, {1, 0, 0})});
    // A straight line gives one move and one line, whatever the division.
    ASSERT_EQ(h.Redraw(line).strokes.size(), 2u);
    // The texts still describe two points while one vertex is left, so the record no longer
    // matches its polygon.
    h.DropLastVertex(line);
    EXPECT_TRUE(h.Redraw(line).strokes.empty());
}

} // namespace
