// The curve divide tool driven end to end through the stand-in host: activated on selected
// lines it divides each at once into "Count" segments of equal length, again at each change of
// the count; what is not selected stays; clicks do nothing; the count never goes below 2. A
// selected grid surface becomes Count x Count pieces lying on it, covering it and sharing their
// sides; a selected face has every edge divided, its corners kept.

#include "LegacyTestKit.h"

#include "NurbsPolHost.h"

#include "geom/surface/NurbsSurface.h"
#include "host/LwElements.h"
#include "mesh/polys/NSurf.h"
#include "mesh/polys/Polys.h"
#include "servers/legacy/CurDivideServer.h"

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <set>

namespace {

// Two selected lines on the ground (lengths 2 and 1) and an unselected one far off.
void CdLines(ServerHost& h) {
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolyLine({{-1, 0, 0}, {1, 0, 0}});
    h.AddPolyLine({{0, 0, 1}, {0, 0, 2}});
    h.SelectAll();
    h.AddPolyLine({{5, 0, 5}, {6, 0, 5}});
}

// Of every curve of the layer, ascending by length: its segment count and the length of each
// segment.
std::vector<std::pair<int, std::vector<double>>> CdSegments(ServerHost& h) {
    int const perSeg = 16;
    std::vector<std::pair<double, std::pair<int, std::vector<double>>>> by;
    for (SrvCurve const& c : h.Curves(perSeg)) {
        std::vector<double> lengths(std::size_t(c.segments), 0.0);
        for (std::size_t i = 1; i < c.samples.size(); ++i)
            lengths[(i - 1) / perSeg] += SrvDist(c.samples[i - 1], c.samples[i]);
        by.push_back({c.length, {c.segments, lengths}});
    }
    std::sort(by.begin(), by.end());
    std::vector<std::pair<int, std::vector<double>>> out;
    for (auto const& b : by) out.push_back(b.second);
    return out;
}

// Each of the two selected lines (lengths 1 and 2) in n segments of equal length, and the
// unselected one (length 1, far off) whole; every curve still one curve.
void CdExpectPieces(ServerHost& h, int n) {
    auto const got = CdSegments(h);
    ASSERT_EQ(got.size(), 3u);
    int whole = 0;
    for (auto const& [segments, lengths] : got) {
        double total = 0;
        for (double l : lengths) total += l;
        if (segments == 1 && std::abs(total - 1.0) < 1e-9) {
            ++whole;
            continue;
        }
        EXPECT_EQ(segments, n);
        for (double l : lengths) EXPECT_NEAR(l, total / n, 1e-9);
    }
    EXPECT_EQ(whole, 1);
}

// A rational biquadratic grid surface, curved in y, with an inner knot in U.
NurbsPolGrid CdGrid() {
    NurbsPolGrid g;
    g.nu = 4;
    g.nv = 3;
    g.degU = g.degV = 2;
    g.knotsU = {0, 0, 0, 0.5, 1, 1, 1};
    g.knotsV = {0, 0, 0, 1, 1, 1};
    for (int i = 0; i < g.nu; ++i)
        for (int j = 0; j < g.nv; ++j) {
            g.pts.push_back({double(i), (i == 1 || i == 2) && j == 1 ? 1.5 : 0.2 * i, double(j)});
            g.weights.push_back(j == 1 ? 2.0 : 1.0);
        }
    return g;
}

// The layer's surfaces as the module reads them (the reader's set keeps its own copies).
std::unique_ptr<Polys> CdReadSurfaces(ServerHost& h) {
    SimEdit edit(h.Mesh());
    LwElements r;
    r.AddLwMesh(0, 0, VH_LAYERS_PRIMARY, edit.Op());
    return std::make_unique<Polys>(r, false, true, false);
}

std::vector<NurbsSurface<double> const*> CdGrids(Polys const& ps) {
    std::vector<NurbsSurface<double> const*> out;
    for (int k = 0; k < ps.m_surfs.Length(); ++k)
        if (ps.m_surfs[k] != nullptr && ps.m_surfs[k]->IsNSurf())
            out.push_back(&static_cast<NSurf const*>(ps.m_surfs[k])->Nurbs());
    return out;
}

// The area of the surface over its parameter box [u0, u1] x [v0, v1], from the triangles of
// an m x m grid of its points: the pieces of a division, m each, sum to the whole at m * n.
double CdArea(NurbsSurface<double> const& s, double u0, double u1, double v0, double v1, int m) {
    std::vector<Vec3<double>> p(std::size_t((m + 1) * (m + 1)));
    for (int i = 0; i <= m; ++i)
        for (int j = 0; j <= m; ++j)
            s.CalcPnt(p[std::size_t(i * (m + 1) + j)], u0 + (u1 - u0) * i / m,
                      v0 + (v1 - v0) * j / m);
    double a = 0;
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j) {
            Vec3<double> const& p00 = p[std::size_t(i * (m + 1) + j)];
            Vec3<double> const& p10 = p[std::size_t((i + 1) * (m + 1) + j)];
            Vec3<double> const& p01 = p[std::size_t(i * (m + 1) + j + 1)];
            Vec3<double> const& p11 = p[std::size_t((i + 1) * (m + 1) + j + 1)];
            a += 0.5 *
                 ((p10 - p00).Cross(p11 - p00).Length() + (p11 - p00).Cross(p01 - p00).Length());
        }
    return a;
}

} // namespace

TEST(CurDivideServer, ASelectedGridSurfaceBecomesCountByCountPiecesCoveringIt) {
    for (int n : {2, 3}) {
        SCOPED_TRACE(n);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        std::vector<HostPointId> ids;
        NurbsPolGrid const g = CdGrid();
        for (NurbsPolP3 const& p : g.pts) ids.push_back(h.Mesh().NewPoint(h.Object(), 0, p.data()));
        HostPolygonId pol = h.Mesh().NewPolygon(h.Object(), 0, VH_TYPE_WSUR, ids, nullptr);
        NurbsPolWriteTexts(h.Mesh(), pol, NurbsPolGridTexts(g), int(g.pts.size()));
        h.SelectAll();
        std::unique_ptr<Polys> const before = CdReadSurfaces(h);
        std::vector<NurbsSurface<double> const*> const whole = CdGrids(*before);
        ASSERT_EQ(whole.size(), 1u);
        NurbsSurface<double> const& o = *whole[0];

        ASSERT_TRUE(h.Run("activate CurDivide\n"));
        if (n != 2) {
            ASSERT_TRUE(h.Run("set Count " + std::to_string(n) + "\n"));
        }
        ASSERT_TRUE(h.Run("accept\n"));
        EXPECT_TRUE(h.host.Reports().empty());
        std::unique_ptr<Polys> const after = CdReadSurfaces(h);
        std::vector<NurbsSurface<double> const*> const pieces = CdGrids(*after);
        ASSERT_EQ(int(pieces.size()), n * n);

        int const m = 6;
        double area = 0;
        std::set<std::pair<double, double>> boxes;
        for (NurbsSurface<double> const* s : pieces) {
            double const u0 = s->m_knot_u.StartT(), u1 = s->m_knot_u.EndT();
            double const v0 = s->m_knot_v.StartT(), v1 = s->m_knot_v.EndT();
            // Each piece spans one n-th of each direction and lies on the original there.
            EXPECT_NEAR(u1 - u0, 1.0 / n, 1e-12);
            EXPECT_NEAR(v1 - v0, 1.0 / n, 1e-12);
            boxes.insert({std::round(u0 * n), std::round(v0 * n)});
            for (int i = 0; i <= m; ++i)
                for (int j = 0; j <= m; ++j) {
                    double const u = u0 + (u1 - u0) * i / m, v = v0 + (v1 - v0) * j / m;
                    Vec3<double> p, q;
                    s->CalcPnt(p, u, v);
                    o.CalcPnt(q, u, v);
                    EXPECT_LT((p - q).Length(), 1e-12);
                }
            area += CdArea(*s, u0, u1, v0, v1, m);
        }
        // Together they cover the whole, each n-th once.
        EXPECT_EQ(int(boxes.size()), n * n);
        EXPECT_NEAR(area, CdArea(o, 0, 1, 0, 1, m * n), 1e-12);

        // Neighbours share the host points of their common side: of the pieces' control
        // points, those at one place are one point.
        std::map<std::array<double, 3>, std::set<int>> at;
        for (NurbsSurface<double> const* s : pieces)
            for (int i = 0; i < s->CountU(); ++i)
                for (int j = 0; j < s->CountV(); ++j) {
                    PntPw<double> const& cp = s->m_cp_grid[i][j];
                    Vec3<double> const& p = after->m_pnts.m_pnts[cp.m_pnt].m_pos;
                    at[{p.x, p.y, p.z}].insert(cp.m_pnt);
                }
        int shared = 0;
        for (auto const& [pos, pnts] : at) {
            EXPECT_EQ(pnts.size(), 1u);
            ++shared;
        }
        EXPECT_EQ(shared, int(h.Points().size() - h.FreePoints().size()));
    }
}

TEST(CurDivideServer, ASelectedFaceHasEveryEdgeDividedOnItsOwnPoints) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    // The tool reads the selection only: the unselected neighbour keeps its polygon.
    h.AddMesh({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {2, 0, 0}, {2, 0, 1}},
              {{1, 4, 5, 2}, {0, 1, 2, 3}});
    int k = 0;
    h.Mesh().ForEachPolygon([&](SimPolygon& p) { h.Mesh().Select(p, k++ == 1); });
    ASSERT_TRUE(h.Run("activate CurDivide\nset Count 4\naccept\n"));
    EXPECT_TRUE(h.host.Reports().empty());
    std::vector<SrvPolygon> const faces = LegFaces(h);
    ASSERT_EQ(faces.size(), 2u);
    std::map<std::size_t, SrvPolygon> byCount;
    for (SrvPolygon const& f : faces) byCount[f.corners.size()] = f;
    ASSERT_EQ(byCount.count(16), 1u);
    ASSERT_EQ(byCount.count(4), 1u);
    SrvPolygon const& divided = byCount[16];
    EXPECT_NEAR(std::abs(SrvGroundArea(divided.corners)), 1.0, 1e-12);
    for (std::size_t i = 0; i < 16; ++i)
        EXPECT_NEAR(SrvDist(divided.corners[i], divided.corners[(i + 1) % 16]), 0.25, 1e-12);
    // The square's corners stay the host points the neighbour shares: 6 corners and 12 new
    // points on the edges, none left over.
    EXPECT_EQ(h.Points().size(), 18u);
    EXPECT_TRUE(h.FreePoints().empty());
}

TEST(CurDivideServer, SelectedCurvesDivideAtOnceIntoEqualSegments) {
    ServerHost h;
    CdLines(h);
    ASSERT_TRUE(h.Run("activate CurDivide\n"));
    EXPECT_TRUE(h.host.Reports().empty());
    CdExpectPieces(h, 2);
    // A new count divides the layer as it was, not the pieces of the last build.
    ASSERT_TRUE(h.Run("set Count 5\n"));
    CdExpectPieces(h, 5);
    // Clicks and drags in the viewport change nothing.
    ASSERT_TRUE(h.Run("click top at 0 0 0\ndrag top at 0 0 0 to at 0.5 0 0.5\n"));
    CdExpectPieces(h, 5);
    ASSERT_TRUE(h.Run("accept\n"));
    CdExpectPieces(h, 5);
    EXPECT_TRUE(h.host.Reports().empty());
}

TEST(CurDivideServer, ACountBelowTwoIsStoredAsTwo) {
    for (int typed : {1, 0, -4}) {
        SCOPED_TRACE(typed);
        ServerHost h;
        CdLines(h);
        ASSERT_TRUE(h.Run("activate CurDivide\nset Count 3\n"));
        int v = typed;
        ASSERT_EQ(SetCurDivide(LegInstance(h), e_CurDivideCtlCount, &v), VH_XPSET_REFRESH);
        EXPECT_EQ(v, 2);
        EXPECT_EQ(LegInt(GetCurDivide(LegInstance(h), e_CurDivideCtlCount)), 2);
        EXPECT_EQ(options.m_obj->Int32(LegacyLeg::c_divide_count), 2);
        ASSERT_TRUE(h.Run("cancel\n"));
        // The count is kept for the next activation.
        ASSERT_TRUE(h.Run("activate CurDivide\n"));
        CdExpectPieces(h, 2);
        ASSERT_TRUE(h.Run("cancel\n"));
    }
}

TEST(CurDivideServer, NothingSelectedWritesNothing) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolyLine({{-1, 0, 0}, {1, 0, 0}});
    ASSERT_TRUE(h.Run("activate CurDivide\naccept\n"));
    auto const got = CdSegments(h);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].first, 1);
    EXPECT_TRUE(h.host.Reports().empty());
}

namespace {

// Two grid surfaces side by side, A over x in [0, 2] and B over [2, 4], sharing the host points
// of their common side x = 2. Their V (along z) has an inner knot; a reversed B runs its V the
// other way, so that B's equal spans meet the shared side elsewhere than A's.
void CdTwoGrids(ServerHost& h, bool aFirst, bool reversed) {
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    int const nu = 3, nv = 4;
    double const z[nv] = {0, 0.5, 2, 3};
    auto grid = [&](double x0, bool rev) {
        NurbsPolGrid g;
        g.nu = nu;
        g.nv = nv;
        g.degU = g.degV = 2;
        g.knotsU = {0, 0, 0, 1, 1, 1};
        g.knotsV = rev ? std::vector<double>{0, 0, 0, 0.7, 1, 1, 1}
                       : std::vector<double>{0, 0, 0, 0.3, 1, 1, 1};
        for (int i = 0; i < nu; ++i)
            for (int j = 0; j < nv; ++j) {
                int const k = rev ? nv - 1 - j : j;
                double const x = x0 + i;
                double const y = (x == 1 || x == 3 ? 0.4 : 0.0) + (k == 1 || k == 2 ? 0.2 : 0.0);
                g.pts.push_back({x, y, z[k]});
                g.weights.push_back(k == 1 ? 1.5 : 1.0);
            }
        return g;
    };
    NurbsPolGrid const a = grid(0, false);
    NurbsPolGrid const b = grid(2, reversed);
    std::vector<HostPointId> ia, ib;
    for (NurbsPolP3 const& p : a.pts) ia.push_back(h.Mesh().NewPoint(h.Object(), 0, p.data()));
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            int const k = reversed ? nv - 1 - j : j;
            NurbsPolP3 const& p = b.pts[std::size_t(i * nv + j)];
            // B's first column is A's last.
            ib.push_back(i == 0 ? ia[std::size_t((nu - 1) * nv + k)]
                                : h.Mesh().NewPoint(h.Object(), 0, p.data()));
        }
    auto add = [&](NurbsPolGrid const& g, std::vector<HostPointId> const& ids) {
        HostPolygonId pol = h.Mesh().NewPolygon(h.Object(), 0, VH_TYPE_WSUR, ids, nullptr);
        NurbsPolWriteTexts(h.Mesh(), pol, NurbsPolGridTexts(g), int(g.pts.size()));
    };
    if (aFirst) {
        add(a, ia);
        add(b, ib);
    } else {
        add(b, ib);
        add(a, ia);
    }
    h.SelectAll();
}

} // namespace

TEST(CurDivideServer, TwoSelectedGridSurfacesShareTheDividedSideInEitherOrder) {
    int const n = 3;
    for (bool reversed : {false, true})
        for (bool aFirst : {true, false}) {
            SCOPED_TRACE(testing::Message() << "reversed " << reversed << " A first " << aFirst);
            ServerHost h;
            CdTwoGrids(h, aFirst, reversed);
            std::unique_ptr<Polys> const before = CdReadSurfaces(h);
            std::vector<NurbsSurface<double> const*> const whole = CdGrids(*before);
            ASSERT_EQ(whole.size(), 2u);
            ASSERT_TRUE(h.Run("activate CurDivide\nset Count " + std::to_string(n) + "\naccept\n"));
            EXPECT_TRUE(h.host.Reports().empty());
            std::unique_ptr<Polys> const after = CdReadSurfaces(h);
            std::vector<NurbsSurface<double> const*> const pieces = CdGrids(*after);
            auto middle = [](NurbsSurface<double> const& s) {
                Vec3<double> mid;
                s.CalcPnt(mid, 0.5 * (s.m_knot_u.StartT() + s.m_knot_u.EndT()),
                          0.5 * (s.m_knot_v.StartT() + s.m_knot_v.EndT()));
                return mid;
            };
            ASSERT_EQ(int(pieces.size()), 2 * n * n);

            std::map<std::array<double, 3>, std::set<int>> at;
            std::set<int> sideA, sideB;
            for (NurbsSurface<double> const* s : pieces) {
                bool const onA = middle(*s).x < 2;
                // Each piece lies on the surface it came from, at the same parameters.
                NurbsSurface<double> const& o = *whole[(middle(*whole[0]).x < 2) == onA ? 0 : 1];
                for (double fu : {0.0, 0.3, 1.0})
                    for (double fv : {0.0, 0.6, 1.0}) {
                        double const u =
                            s->m_knot_u.StartT() + fu * (s->m_knot_u.EndT() - s->m_knot_u.StartT());
                        double const v =
                            s->m_knot_v.StartT() + fv * (s->m_knot_v.EndT() - s->m_knot_v.StartT());
                        Vec3<double> p, q;
                        s->CalcPnt(p, u, v);
                        o.CalcPnt(q, u, v);
                        EXPECT_LT((p - q).Length(), 1e-9);
                    }
                for (int i = 0; i < s->CountU(); ++i)
                    for (int j = 0; j < s->CountV(); ++j) {
                        int const k = s->m_cp_grid[i][j].m_pnt;
                        ASSERT_GE(k, 0);
                        Vec3<double> const& p = after->m_pnts.m_pnts[k].m_pos;
                        at[{p.x, p.y, p.z}].insert(k);
                        if (std::abs(p.x - 2) < 1e-9) (onA ? sideA : sideB).insert(k);
                    }
            }
            // One host point at each place, none left over.
            for (auto const& [pos, pnts] : at) EXPECT_EQ(pnts.size(), 1u);
            EXPECT_EQ(int(at.size()), int(h.Points().size() - h.FreePoints().size()));
            // Both sides of the shared edge run through the same points: n pieces of degree 2,
            // the one over the inner knot with a control point more.
            EXPECT_EQ(int(sideA.size()), 2 * n + 2);
            EXPECT_EQ(sideA, sideB);
        }
}
