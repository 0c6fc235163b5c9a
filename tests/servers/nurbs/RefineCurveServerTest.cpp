// The Refine tool driven end to end through the stand-in host on curves: a drawn half circle
// refined at an angle that divides its quarters exactly is cut into pieces of exactly that
// angle, and refining it again at the same angle changes nothing; a cubic span gets its knots
// where the tangent has turned by equal steps, whatever the uniform ratio. The refined curves
// lie on the curves they came from.

#include "NurbsServerTestKit.h"
#include "geom/knot/BKnot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double c_rfcDegree = M_PI / 180.0;

// The curves of the layer, read back through the module's reader.
std::vector<NurbsCurve<double> const*> RfcCurves(Nurbs<double> const& m) {
    std::vector<NurbsCurve<double> const*> out;
    for (int k = 0; k < m.m_elems.Length(); ++k)
        if (auto const* c = dynamic_cast<NurbsCurve<double> const*>(m.m_elems[k])) out.push_back(c);
    return out;
}

Vec3<double> RfcTan(BaseSegment<double> const& s, double t) {
    Vec3<double> v(0, 0, 0);
    s.CalcTan(v, t);
    return v;
}

double RfcAngle(Vec3<double> const& a, Vec3<double> const& b) {
    return std::acos(std::clamp(a.Dot(b) / (a.Length() * b.Length()), -1.0, 1.0));
}

// The distinct knot values of a segment's valid range, ends included.
std::vector<double> RfcBreaks(BaseSegment<double> const& s) {
    BKnot<double> const& k = *s.Knot();
    std::vector<double> out;
    for (int i = k.Degree(); i < k.Count() - k.Degree(); ++i)
        if (out.empty() || k[i] > out.back()) out.push_back(k[i]);
    return out;
}

// Every knot and control point of the layer's curves, in order.
struct RfcShape {
    std::vector<double> knots;
    std::vector<SrvVec> cps;
};
RfcShape RfcShapeOf(Nurbs<double> const& m) {
    RfcShape r;
    for (NurbsCurve<double> const* c : RfcCurves(m))
        for (int s = 0; s < c->SegCount(); ++s) {
            BaseSegment<double> const& seg = *c->Seg()[s];
            BKnot<double> const& k = *seg.Knot();
            for (int i = 0; i < k.Count(); ++i) r.knots.push_back(k[i]);
            for (int i = 0; i < seg.Count(); ++i) {
                Vec3<double> p;
                seg.CalcCp(p, i);
                r.cps.push_back(NurbsVec(p));
            }
        }
    return r;
}

std::string RfcRefine(double angleDeg, double ratio) {
    std::ostringstream s;
    s << std::setprecision(17) << "activate Refine\nset \"Max Angle\" " << angleDeg * c_rfcDegree
      << "\nset \"Uniform Ratio\" " << ratio << "\naccept\n";
    return s.str();
}

// A half circle of radius 2 about the origin in the ground plane, drawn with the arc tool
// through (2, 0, 0), (-2, 0, 0) and (0, 0, 2) as a user draws it: two spans of 90 degrees.
std::string const c_rfcHalfCircle = "activate ArcTool\n"
                                    "set \"Boolean Mode\" 0\n"
                                    "set \"Polygon\" 0\n"
                                    "set \"Mode\" 0\n"
                                    "set \"\" 0\n"
                                    "click perspective 20 20\n"
                                    "click perspective 780 580\n"
                                    "key escape\n"
                                    "click perspective at 2 0 0\n"
                                    "click perspective at -2 0 0\n"
                                    "click perspective at 0 0 2\n"
                                    "accept\n";

// A cubic Bezier span in the ground plane whose tangent turns steadily from along x to 50
// degrees from it (a convex control polygon: no inflection).
std::vector<NurbsPolP3> RfcCubic50() {
    double const a = 50 * c_rfcDegree;
    double const h = 25 * c_rfcDegree;
    NurbsPolP3 const p3{3 * std::cos(h), 0, 3 * std::sin(h)};
    return {{0, 0, 0}, {1, 0, 0}, {p3[0] - std::cos(a), 0, p3[2] - std::sin(a)}, p3};
}

void RfcAddCubic(ServerHost& h, std::vector<NurbsPolP3> const& pts) {
    SimMesh& m = h.Mesh();
    std::vector<HostPointId> ids;
    for (NurbsPolP3 const& p : pts) ids.push_back(m.NewPoint(h.Object(), 0, p.data()));
    HostPolygonId pol = m.NewPolygon(h.Object(), 0, VH_TYPE_CUR2, ids, nullptr);
    NurbsPolSeg seg{3, {0, 0, 0, 0, 1, 1, 1, 1}, pts, {}};
    NurbsPolWriteTexts(m, pol, NurbsPolCurveTexts({seg}), static_cast<int>(pts.size()));
}

} // namespace

// Each quarter of the half circle turns by exactly 18 times 5 degrees: it becomes 18 pieces of
// 5 degrees each, on the circle, and a second refine at 5 degrees finds nothing to split. The
// uniform ratio plays no part on a curve.
TEST(RefineCurveServer, AHalfCircleAtAnExactDivisorIsCutEvenlyAndStaysSoWhenRefinedAgain) {
    for (double ratio : {0.0, 0.5, 1.0}) {
        SCOPED_TRACE(ratio);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n" + c_rfcHalfCircle));
        ASSERT_TRUE(h.Run(RfcRefine(5, ratio)));
        std::unique_ptr<LwNurbs> once = NurbsReadLayer(h);
        std::vector<NurbsCurve<double> const*> const cs = RfcCurves(*once);
        ASSERT_EQ(cs.size(), 1u);
        ASSERT_EQ(cs[0]->SegCount(), 2);
        double total = 0;
        for (int s = 0; s < 2; ++s) {
            SCOPED_TRACE(s);
            BaseSegment<double> const& seg = *cs[0]->Seg()[s];
            std::vector<double> const b = RfcBreaks(seg);
            ASSERT_EQ(b.size(), 19u);
            for (std::size_t k = 1; k < b.size(); ++k) {
                double const turn = RfcAngle(RfcTan(seg, b[k - 1]), RfcTan(seg, b[k]));
                EXPECT_NEAR(turn / c_rfcDegree, 5.0, 1e-7) << k;
                total += turn;
                for (int i = 0; i <= 8; ++i) {
                    Vec3<double> p;
                    seg.CalcPnt(p, b[k - 1] + (b[k] - b[k - 1]) * i / 8.0);
                    EXPECT_NEAR(std::hypot(p.x, p.z), 2.0, 1e-9);
                    EXPECT_NEAR(p.y, 0.0, 1e-12);
                    EXPECT_GE(p.z, -1e-9);
                }
            }
        }
        EXPECT_NEAR(total, M_PI, 1e-9);

        RfcShape const a = RfcShapeOf(*once);
        ASSERT_TRUE(h.Run(RfcRefine(5, ratio)));
        RfcShape const b = RfcShapeOf(*NurbsReadLayer(h));
        ASSERT_EQ(b.knots.size(), a.knots.size());
        ASSERT_EQ(b.cps.size(), a.cps.size());
        for (std::size_t k = 0; k < a.knots.size(); ++k)
            EXPECT_NEAR(b.knots[k], a.knots[k], 1e-12) << k;
        for (std::size_t k = 0; k < a.cps.size(); ++k)
            EXPECT_LE(SrvDist(b.cps[k], a.cps[k]), 1e-12) << k;
        EXPECT_TRUE(h.FreePoints().empty());
    }
}

// A 50 degree cubic span refined at 15 degrees is cut into ceil(50 / 15) = 4 pieces: its knots
// lie where the tangent has turned by 12.5, 25 and 37.5 degrees from the start tangent, at the
// tool's default ratio as at any other, and the refined curve is the curve it came from.
TEST(RefineCurveServer, ACubicSpanGetsItsKnotsAtEqualTurns) {
    for (double ratio : {0.0, 0.5, 1.0}) {
        SCOPED_TRACE(ratio);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        RfcAddCubic(h, RfcCubic50());
        std::unique_ptr<LwNurbs> before = NurbsReadLayer(h);
        std::vector<NurbsCurve<double> const*> const src = RfcCurves(*before);
        ASSERT_EQ(src.size(), 1u);
        BaseSegment<double> const& a = *src[0]->Seg()[0];
        EXPECT_NEAR(RfcAngle(RfcTan(a, a.StartT()), RfcTan(a, a.EndT())) / c_rfcDegree, 50.0, 1e-9);
        ASSERT_TRUE(h.Run(RfcRefine(15, ratio)));
        std::unique_ptr<LwNurbs> after = NurbsReadLayer(h);
        std::vector<NurbsCurve<double> const*> const out = RfcCurves(*after);
        ASSERT_EQ(out.size(), 1u);
        ASSERT_EQ(out[0]->SegCount(), 1);
        BaseSegment<double> const& b = *out[0]->Seg()[0];
        EXPECT_EQ(b.Degree(), 3);
        std::vector<double> const br = RfcBreaks(b);
        ASSERT_EQ(br.size(), 5u);
        Vec3<double> const t0 = RfcTan(b, br.front());
        for (std::size_t k = 1; k + 1 < br.size(); ++k)
            EXPECT_NEAR(RfcAngle(t0, RfcTan(b, br[k])) / c_rfcDegree, 12.5 * double(k), 1e-6) << k;
        // Both run over the same (normalised) range: a point for a point.
        ASSERT_DOUBLE_EQ(a.StartT(), b.StartT());
        ASSERT_DOUBLE_EQ(a.EndT(), b.EndT());
        for (int i = 0; i <= 200; ++i) {
            double const t = a.StartT() + (a.EndT() - a.StartT()) * i / 200.0;
            Vec3<double> p, q;
            a.CalcPnt(p, t);
            b.CalcPnt(q, t);
            EXPECT_LE((p - q).Length(), 1e-12) << t;
        }
        EXPECT_TRUE(h.FreePoints().empty());
    }
}
