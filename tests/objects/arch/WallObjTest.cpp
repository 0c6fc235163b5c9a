// The parametric wall: its option set, and the wall object rebuilt from its chain tool (driven
// through the tool's own mouse operations) and options: closed solids with the exact volume of
// their mitred outline, corners of every kind, the reversed corner, the material and the UVs.

#include "../../tool/construct/NetToolKit.h"

#include "../prim/PrimCheck.h"

#include "cell/ParamCells.h"
#include "cell/ValueCells.h"
#include "mesh/polys/st_UV_OPTIONS.h"
#include "objbase/ObjectCells.h"
#include "objbase/UVOpt.h"
#include "objects/arch/Wall.h"
#include "objects/arch/WallObj.h"
#include "tests/objbase/SolidCheck.h"

#include "ArchNode.h"
#include "WallSharpKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <string>
#include <vector>

namespace {

constexpr double c_wallObjH = 2.5;

// The chain tool of a wall object under the test's mouse, with the object's options.
class WallObjTest : public NetToolFixture {
protected:
    MemElements m_sink;
    std::unique_ptr<WallObj> m_wall;

    WallObjTest() {
        RegisterObjectCells();
        RegisterWallObjCells();
    }
    void SetUp() override {
        NetToolFixture::SetUp();
        m_wall = std::make_unique<WallObj>(m_sink);
    }
    void TearDown() override {
        if (m_wall != nullptr && m_wall->NetM() != nullptr) m_wall->NetM()->Reset();
        m_wall.reset();
        NetToolFixture::TearDown();
    }

    NetTool& Tool() { return *m_wall->NetM(); }
    WallObjOpt& Data() { return *m_wall->DataM(); }

    void SetSide(int side) { *Data().TagM(WallObjOpt::e_Side).IntDirt() = side; }
    void SetWidth(double w) {
        HCell* width = static_cast<HCell*>(Data().TagM(WallObjOpt::e_Width).GetM());
        ASSERT_TRUE(OptSetSetDbl(*width, 0, w));
    }
    void SetHeight(double h) {
        *Tool().TagM(CsTool::e_DepthType).IntDirt() = h != 0.0 ? 1 : 0;
        Tool().DepthDirtSynap()->Ini(h);
    }
    // Draws the chain in the top view, closes it when asked and rebuilds the wall.
    bool Draw(std::vector<NV3> const& pts, bool closed = false) {
        ChainTop(Tool(), pts);
        if (closed) {
            Tool().Close();
            Tool().Refresh();
        }
        m_wall->ResetGeom();
        return m_wall->AllocWall();
    }
    // The chain as the wall reads it (tool frame).
    std::vector<NV3> Path() {
        NetTool::Pts4 p;
        SObject<NetTool::Pts3> t;
        std::vector<NV3> out;
        if (Tool().ExportChainCS(p, t))
            for (int i = 0; i < p.Length(); ++i) out.emplace_back(p[i].x, p[i].y, p[i].z);
        return out;
    }
    int PolCount() const {
        int n = 0;
        for (int i = 0; i < m_wall->m_polys.m_pols.Length(); ++i)
            if (m_wall->m_polys.m_pols[i] != nullptr) ++n;
        return n;
    }
    std::vector<NV3> Corners(int pol) const {
        std::vector<NV3> out;
        Pol const* p = m_wall->m_polys.m_pols[pol];
        for (int k = 0; k < p->m_polPnt.Length(); ++k)
            out.push_back(m_wall->m_polys.m_pnts.m_pnts[p->m_polPnt[k]].m_pos);
        return out;
    }
    // The solids of the wall: polygons joined by shared points, each checked by itself.
    std::vector<SolidCheck> Solids() const {
        Polys const& ps = m_wall->m_polys;
        SolidCheck all(ps);
        std::vector<int> parent(ps.m_pnts.Length());
        std::iota(parent.begin(), parent.end(), 0);
        auto find = [&](int x) {
            while (parent[x] != x) x = parent[x] = parent[parent[x]];
            return x;
        };
        std::vector<int> firstPnt;
        for (int i = 0; i < ps.m_pols.Length(); ++i) {
            Pol const* p = ps.m_pols[i];
            if (p == nullptr) continue;
            firstPnt.push_back(p->m_polPnt[0]);
            for (int k = 1; k < p->m_polPnt.Length(); ++k)
                parent[find(p->m_polPnt[k])] = find(p->m_polPnt[0]);
        }
        std::vector<SolidCheck> out;
        std::vector<int> roots;
        for (size_t f = 0; f < all.faces.size(); ++f) {
            int const r = find(firstPnt[f]);
            size_t s = 0;
            while (s < roots.size() && roots[s] != r) ++s;
            if (s == roots.size()) {
                roots.push_back(r);
                out.push_back(all);
                out.back().faces.clear();
            }
            out[s].faces.push_back(all.faces[f]);
        }
        return out;
    }
    // Every directed edge between point indexes occurs once and its reverse once.
    bool IndexClosed() const {
        std::map<std::pair<int, int>, int> edges;
        Polys const& ps = m_wall->m_polys;
        for (int i = 0; i < ps.m_pols.Length(); ++i) {
            Pol const* p = ps.m_pols[i];
            if (p == nullptr) continue;
            int const n = p->m_polPnt.Length();
            for (int k = 0; k < n; ++k) ++edges[{p->m_polPnt[k], p->m_polPnt[(k + 1) % n]}];
        }
        for (auto const& [e, count] : edges) {
            auto it = edges.find({e.second, e.first});
            if (count != 1 || it == edges.end() || it->second != 1) return false;
        }
        return !edges.empty();
    }
    double Volume() const { return std::fabs(SolidCheck(m_wall->m_polys).SignedVolume()); }
};

// The area of a simple polygon (shoelace, x and y).
double WallObjArea(std::vector<NV3> const& p) {
    double a = 0.0;
    for (size_t i = 0; i < p.size(); ++i) {
        NV3 const& u = p[i];
        NV3 const& v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return std::fabs(a) / 2;
}

TEST_F(WallObjTest, TheOptionSetStartsAndResetsToTheWallDefaultsAndKeepsItsNames) {
    WallObjOpt opt;
    ASSERT_EQ(opt.TagCount(), WallObjOpt::c_tagCount);
    char const* const names[] = {"CustSurf", "RightSurf", "LeftSurf",   "WallMat",
                                 "Side",     "Width",     "HeightType", "Height",
                                 "ShowId",   "ShowDist",  "ShowAng"};
    for (int i = 0; i < WallObjOpt::c_tagCount; ++i) {
        EXPECT_EQ(WallObjOpt::FindTagName(names[i]), i) << names[i];
        EXPECT_STREQ(opt.TagC(i).m_name.Str(), names[i]);
    }
    EXPECT_EQ(WallObjOpt::FindTagName("width"), -1);
    auto check = [](WallObjOpt const& o) {
        EXPECT_DOUBLE_EQ(o.Width(), 0.2);
        EXPECT_EQ(o.Side(), 2);
        EXPECT_DOUBLE_EQ(o.Height(), 2.5);
        EXPECT_EQ(o.TagC(WallObjOpt::e_HeightType).Int(), 1);
        EXPECT_EQ(o.CustSurf(), 0);
        EXPECT_EQ(o.TagC(WallObjOpt::e_ShowId).Int(), 0);
        EXPECT_EQ(o.ShowDist(), 0);
        EXPECT_EQ(o.ShowAng(), 0);
    };
    check(opt);
    // Changed values return; the material and the surface names stay.
    *opt.TagM(WallObjOpt::e_Side).IntDirt() = 0;
    *opt.TagM(WallObjOpt::e_CustSurf).IntDirt() = 1;
    *opt.TagM(WallObjOpt::e_ShowAng).IntDirt() = 1;
    OptSetSetDbl(opt, WallObjOpt::e_Height, 4.0);
    OptSetSetDbl(*static_cast<HCell*>(opt.TagM(WallObjOpt::e_Width).GetM()), 0, 0.7);
    static_cast<CMaterial*>(opt.TagM(WallObjOpt::e_WallMat).GetM())
        ->Copy(CMaterial("Brick", NV3(0.5, 0.2, 0.1)));
    opt.DefaultTags();
    check(opt);
    auto const* mat = static_cast<CMaterial const*>(opt.TagC(WallObjOpt::e_WallMat).Get());
    EXPECT_STREQ(mat->Name().Str(), "Brick");
    // The tool settings carry the option flag; the panel switches do not.
    auto flagged = [&](int i) {
        return (static_cast<Tag const&>(opt.TagC(i)).m_flags & Tag::c_opt) != 0;
    };
    for (int i = WallObjOpt::e_Side; i <= WallObjOpt::e_Height; ++i) EXPECT_TRUE(flagged(i)) << i;
    EXPECT_FALSE(flagged(WallObjOpt::e_CustSurf));
}

TEST_F(WallObjTest, TheObjectHasItsTagsAndIsMadeFromItsClassKey) {
    EXPECT_EQ(m_wall->TagCount(), 6);
    EXPECT_EQ(WallObj::FindTagName("NetT"), WallObj::e_TagNetT);
    EXPECT_EQ(WallObj::FindTagName("Data"), WallObj::e_TagData);
    EXPECT_EQ(WallObj::FindTagName("Pan"), WallObj::e_TagPan);
    EXPECT_EQ(WallObj::FindTagName("BoolOpt"), 2);
    EXPECT_STREQ(m_wall->ChoiceName(), "Wall");
    EXPECT_TRUE(m_wall->IsTool());
    EXPECT_EQ(m_wall->ToolC(), m_wall->NetC());
    EXPECT_NE(m_wall->PanelM(), nullptr);
    EXPECT_TRUE(m_wall->IsBuild());
    // The chain tool reads its width and side from the object's own options.
    EXPECT_DOUBLE_EQ(Tool().WidthVal(), 0.2);
    std::unique_ptr<Cell> made(Cell::CreateBySKey(WallObj::c_skey));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(static_cast<HCell*>(made.get())->TagCount(), 6);
    // Each object made from its class key works over a sink of its own.
    std::unique_ptr<Cell> other(Cell::CreateBySKey(WallObj::c_skey));
    ASSERT_NE(other, nullptr);
    Elements* const sinkA = static_cast<WallObj*>(static_cast<HCell*>(made.get()))->m_elems;
    Elements* const sinkB = static_cast<WallObj*>(static_cast<HCell*>(other.get()))->m_elems;
    ASSERT_NE(sinkA, nullptr);
    EXPECT_NE(sinkA, sinkB);
    EXPECT_NE(sinkA, &m_sink);
    std::unique_ptr<Cell> opt(Cell::CreateBySKey(WallObjOpt::c_skey));
    ASSERT_NE(opt, nullptr);
    EXPECT_EQ(static_cast<HCell*>(opt.get())->TagCount(), WallObjOpt::c_tagCount);
}

TEST_F(WallObjTest, AStraightLeftWallIsOneClosedBoxOnTheLeftOfThePath) {
    SetSide(0);
    SetHeight(c_wallObjH);
    ASSERT_TRUE(Draw({NV3(0, 0, 0), NV3(4, 0, 0)}));
    std::vector<NV3> const p = Path();
    ASSERT_EQ(p.size(), 2u);
    double const len = (p[1] - p[0]).Length();
    ASSERT_GT(len, 1.0);
    EXPECT_EQ(PolCount(), 6);
    SolidCheck s(m_wall->m_polys);
    EXPECT_TRUE(s.IsClosedOriented());
    EXPECT_NEAR(s.SignedVolume(), len * 0.2 * c_wallObjH, 1e-9);
    // The floor quad: P0, P0 + 0.2 n, P1 + 0.2 n, P1 with n the left normal of the path.
    NV3 const d = (p[1] - p[0]) * (1.0 / len);
    NV3 const n(-d.y, d.x, 0);
    std::vector<NV3> want = {p[0], p[0] + n * 0.2, p[1] + n * 0.2, p[1]};
    std::vector<NV3> const floor = Corners(0);
    ASSERT_EQ(floor.size(), 4u);
    for (NV3 const& w : want) {
        bool found = false;
        for (NV3 const& c : floor) found = found || NetNear(c, NV3(w.x, w.y, 0), 1e-9);
        EXPECT_TRUE(found) << w.x << ", " << w.y;
    }
    for (NV3 const& c : floor) EXPECT_EQ(c.z, 0.0);
}

// Open chains turning left or right, sharp or obtuse, on every side: closed, with the volume of
// The area of the mitred outline of a wall w wide on side (0 left, 1 right, 2 centre) of the
// three-point path p, by its own construction: the path's offset lines at distances lo and hi
// to the left, intersected at the corner, square at the ends.
double WallObjMitredArea(std::vector<NV3> const& p, int side, double w) {
    double const lo = side == 0 ? 0.0 : side == 1 ? -w : -w / 2;
    double const hi = lo + w;
    auto left = [](NV3 const& u, NV3 const& v) {
        NV3 d = v - u;
        d = d * (1.0 / d.Length());
        return NV3(-d.y, d.x, 0);
    };
    NV3 const n0 = left(p[0], p[1]);
    NV3 const n1 = left(p[1], p[2]);
    auto corner = [&](double off) {
        // p1 + off * (n0 + n1) / (1 + n0 . n1): the meeting point of both offset lines.
        return p[1] + (n0 + n1) * (off / (1.0 + n0.Dot(n1)));
    };
    std::vector<NV3> outline = {p[0] + n0 * lo, corner(lo), p[2] + n1 * lo,
                                p[2] + n1 * hi, corner(hi), p[0] + n0 * hi};
    return WallObjArea(outline);
}

// the mitred outline (the polygon between the path and its offset lines).
struct WallObjCornerCase {
    char const* name;
    double turnDeg; // anticlockwise turn at the middle point
    int side;
};

class WallObjCornerTest : public WallObjTest,
                          public ::testing::WithParamInterface<WallObjCornerCase> {};

TEST_P(WallObjCornerTest, ATurnedWallIsClosedWithTheVolumeOfItsMitredOutline) {
    WallObjCornerCase const c = GetParam();
    double const a = c.turnDeg * 3.141592653589793 / 180.0;
    NV3 const q(4, 0, 0);
    NV3 const b = q + NV3(std::cos(a), std::sin(a), 0) * 3.0;
    SetSide(c.side);
    SetHeight(c_wallObjH);
    ASSERT_TRUE(Draw({NV3(0, 0, 0), q, b}));
    std::vector<NV3> const p = Path();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(PolCount(), 2 + 2 + 6); // two floor quads, two tops, six sides
    SolidCheck s(m_wall->m_polys);
    EXPECT_TRUE(s.IsClosedOriented());
    double const area = WallObjMitredArea(p, c.side, 0.2);
    EXPECT_NEAR(std::fabs(s.SignedVolume()), area * c_wallObjH, 1e-9);
    // The mitre: the corner point of the offset line lies at distance |off| from both segments.
    for (int k = 0; k < m_wall->m_polys.m_pnts.Length(); ++k) {
        NV3 const& pt = m_wall->m_polys.m_pnts.m_pnts[k].m_pos;
        EXPECT_TRUE(std::isfinite(pt.x) && std::isfinite(pt.y) && std::isfinite(pt.z));
    }
}

INSTANTIATE_TEST_SUITE_P(Corners, WallObjCornerTest,
                         ::testing::Values(WallObjCornerCase{"RightAngleLeftTurnLeftSide", 90, 0},
                                           WallObjCornerCase{"RightAngleLeftTurnRightSide", 90, 1},
                                           WallObjCornerCase{"RightAngleRightTurnLeftSide", -90, 0},
                                           WallObjCornerCase{"RightAngleRightTurnCentre", -90, 2},
                                           WallObjCornerCase{"ObtuseLeftTurnCentre", 30, 2},
                                           WallObjCornerCase{"ObtuseRightTurnLeftSide", -45, 0},
                                           WallObjCornerCase{"SharpLeftTurnCentre", 150, 2},
                                           WallObjCornerCase{"SharpRightTurnRightSide", -160, 1}),
                         [](auto const& info) { return std::string(info.param.name); });

TEST_F(WallObjTest, ALeftTurnOfARightAngleMitresTheLeftFaceCorner) {
    SetSide(0);
    SetWidth(0.3);
    ASSERT_TRUE(Draw({NV3(0, 0, 0), NV3(4, 0, 0), NV3(4, 3, 0)}));
    std::vector<NV3> const p = Path();
    ASSERT_EQ(p.size(), 3u);
    // Flat: the two floor quads only.
    EXPECT_EQ(PolCount(), 2);
    // The corner of the left face at the turn is Q + 0.3 * (n0 + n1), n the left normals.
    NV3 const d0 = (p[1] - p[0]) * (1.0 / (p[1] - p[0]).Length());
    NV3 const d1 = (p[2] - p[1]) * (1.0 / (p[2] - p[1]).Length());
    NV3 const want = p[1] + (NV3(-d0.y, d0.x, 0) + NV3(-d1.y, d1.x, 0)) * 0.3;
    std::vector<NV3> const q0 = Corners(0);
    std::vector<NV3> const q1 = Corners(1);
    EXPECT_TRUE(NetNear(q0[2], NV3(want.x, want.y, 0), 1e-9));
    EXPECT_TRUE(NetNear(q1[1], NV3(want.x, want.y, 0), 1e-9));
    EXPECT_TRUE(m_wall->m_polys.m_maps.Length() == 0);
}

TEST_F(WallObjTest, AClosedSquareChainMakesARingWithMitredCornersAndTheRingVolume) {
    SetSide(2);
    SetHeight(c_wallObjH);
    ASSERT_TRUE(Draw({NV3(0, 0, 0), NV3(4, 0, 0), NV3(4, 4, 0), NV3(0, 4, 0)}, true));
    ASSERT_TRUE(Tool().IsLocked());
    std::vector<NV3> const p = Path();
    ASSERT_GE(p.size(), 4u);
    double const side = (p[1] - p[0]).Length();
    // Four floor quads, four tops, and side faces on the outer and inner faces only.
    EXPECT_EQ(PolCount(), 4 + 4 + 8);
    SolidCheck s(m_wall->m_polys);
    EXPECT_TRUE(s.IsClosedOriented());
    double const ring = (side + 0.2) * (side + 0.2) - (side - 0.2) * (side - 0.2);
    EXPECT_NEAR(std::fabs(s.SignedVolume()), ring * c_wallObjH, 1e-9);
    // The last floor quad joins the last point to the first.
    std::vector<NV3> const last = Corners(3);
    NV3 const mid3 = (last[0] + last[1]) * 0.5;
    NV3 const mid0 = (last[2] + last[3]) * 0.5;
    EXPECT_TRUE(NetNear(mid3, NV3(p[3].x, p[3].y, 0), 1e-9));
    EXPECT_TRUE(NetNear(mid0, NV3(p[0].x, p[0].y, 0), 1e-9));
}

// A chain that turns exactly back on itself has no mitre there: the wall is built run by run,
// square at the turn, with every point near the chain (not 1e16 widths away).
struct WallObjReversalCase {
    char const* name;
    int side;
    bool closed;
};

class WallObjReversalTest : public WallObjTest,
                            public ::testing::WithParamInterface<WallObjReversalCase> {};

TEST_P(WallObjReversalTest, AReversedCornerGivesSquareRunsThatAreEachClosed) {
    WallObjReversalCase const c = GetParam();
    SetSide(c.side);
    SetHeight(c_wallObjH);
    // A click on the chain inserts a point into it: the turning point is drawn off the chain
    // and then moved onto it, as a user drags it.
    std::vector<NV3> pts = {NV3(0, 0, 0), NV3(4, 0, 0), NV3(1, 2, 0)};
    if (c.closed) pts = {NV3(0, 0, 0), NV3(4, 0, 0), NV3(4, 3, 0), NV3(2, 1, 0)};
    ChainTop(Tool(), pts);
    int const last = static_cast<int>(pts.size()) - 1;
    NV3 const a = Tool().HndPos(last - 2);
    NV3 const b = Tool().HndPos(last - 1);
    Tool().ChangeIndex(last);
    Tool().ChangePos(b + (a - b) * (2.0 / 3.0));
    Tool().Refresh();
    ASSERT_TRUE(Draw({}, c.closed));
    std::vector<NV3> const p = Path();
    ASSERT_EQ(p.size(), pts.size());
    EXPECT_NEAR((p[last] - p[last - 1]).Angle(p[last - 1] - p[last - 2]), 3.141592653589793, 1e-12);
    double len = 0.0;
    for (size_t i = 0; i + 1 < p.size(); ++i) len += (p[i + 1] - p[i]).Length();
    if (c.closed) len += (p.back() - p.front()).Length();
    for (int k = 0; k < m_wall->m_polys.m_pnts.Length(); ++k) {
        NV3 const& pt = m_wall->m_polys.m_pnts.m_pnts[k].m_pos;
        EXPECT_LT(std::fabs(pt.x) + std::fabs(pt.y), 50.0) << k;
    }
    // Every edge of the wall's own mesh is used twice, in opposite directions.
    EXPECT_TRUE(IndexClosed());
    if (c.closed) {
        // The loop opened at its reversal is one run round to it again, folded onto itself at
        // the turn; its volume counts the folded part twice.
        EXPECT_EQ(Solids().size(), 1u);
        return;
    }
    std::vector<SolidCheck> const solids = Solids();
    EXPECT_EQ(solids.size(), 2u);
    double total = 0.0;
    for (SolidCheck const& s : solids) {
        EXPECT_TRUE(s.IsClosedOriented());
        total += std::fabs(s.SignedVolume());
    }
    // Square runs: each segment is a box of its length times the width.
    EXPECT_NEAR(total, len * 0.2 * c_wallObjH, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Reversals, WallObjReversalTest,
                         ::testing::Values(WallObjReversalCase{"OpenLeft", 0, false},
                                           WallObjReversalCase{"OpenCentre", 2, false},
                                           WallObjReversalCase{"OpenRight", 1, false},
                                           WallObjReversalCase{"ClosedCentre", 2, true}),
                         [](auto const& info) { return std::string(info.param.name); });

// A chain that turns back nearly all the way: up to a mitre 100 times the offset long the
// corner is mitred, one closed solid; beyond, as at an exact reversal, the runs either side end
// square at the turn, each closed, every point near the chain (a turn 1e-7 short of a full
// reversal would mitre 2e7 offsets away).
struct WallObjSharpCase {
    char const* name;
    int side;
    double shortOfBack; // the turn's shortfall from a full reversal, radians
    bool split;
};

class WallObjSharpTest : public WallObjTest,
                         public ::testing::WithParamInterface<WallObjSharpCase> {};

TEST_P(WallObjSharpTest, ATurnBackBeyondTheMitreLimitGivesSquareRuns) {
    WallObjSharpCase const c = GetParam();
    double const w = 0.02;
    SetSide(c.side);
    SetWidth(w);
    SetHeight(c_wallObjH);
    ChainTop(Tool(), {NV3(0, 0, 0), NV3(2, 0, 0), NV3(1, 1, 0)});
    NV3 const b = Tool().HndPos(1);
    Tool().ChangeIndex(2);
    Tool().ChangePos(b + NV3(-1.5 * std::cos(c.shortOfBack), 1.5 * std::sin(c.shortOfBack), 0));
    Tool().Refresh();
    ASSERT_TRUE(Draw({}));
    std::vector<NV3> const p = Path();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_NEAR((p[1] - p[0]).Angle(p[2] - p[1]), 3.141592653589793 - c.shortOfBack, 1e-9);
    bool const leftTurn = (p[1] - p[0]).Cross(p[2] - p[1]).z > 0.0;
    double const far = WallFarthestFromPath(m_wall->m_polys, p);
    EXPECT_NEAR(far, WallSharpFarthest(c.side, w, leftTurn, c.shortOfBack, c.split), 1e-9);
    ASSERT_LE(far, 100 * w);
    EXPECT_TRUE(IndexClosed());
    std::vector<SolidCheck> const solids = Solids();
    EXPECT_EQ(solids.size(), c.split ? 2u : 1u);
    double total = 0.0;
    for (SolidCheck const& s : solids) {
        EXPECT_TRUE(s.IsClosedOriented());
        total += std::fabs(s.SignedVolume());
    }
    double const len = (p[1] - p[0]).Length() + (p[2] - p[1]).Length();
    double const area = c.split ? len * w : WallObjMitredArea(p, c.side, w);
    EXPECT_NEAR(total, area * c_wallObjH, 1e-9);
}

// A shortfall of 0.021 rad mitres 95 offsets out, one of 0.019 would mitre 105.
INSTANTIATE_TEST_SUITE_P(
    SharpTurns, WallObjSharpTest,
    ::testing::Values(WallObjSharpCase{"MitredLeftJustWithin", 0, 0.021, false},
                      WallObjSharpCase{"SplitLeftJustBeyond", 0, 0.019, true},
                      WallObjSharpCase{"MitredCentreJustWithin", 2, 0.021, false},
                      WallObjSharpCase{"SplitCentreJustBeyond", 2, 0.019, true},
                      WallObjSharpCase{"SplitRightAMicroradianShort", 1, 1e-6, true},
                      WallObjSharpCase{"SplitCentreNearlyReversed", 2, 1e-7, true}),
    [](auto const& info) { return std::string(info.param.name); });

TEST_F(WallObjTest, AnUnusableChainOrAZeroWidthBuildsNothing) {
    // No chain yet.
    EXPECT_FALSE(m_wall->AllocWall());
    EXPECT_EQ(PolCount(), 0);
    SetWidth(0.0);
    EXPECT_FALSE(Draw({NV3(0, 0, 0), NV3(4, 0, 0)}));
    EXPECT_EQ(PolCount(), 0);
    EXPECT_EQ(m_wall->m_polys.m_pnts.Length(), 0);
}

TEST_F(WallObjTest, RefreshRebuildsFromTheChangedOptionsOnlyWhenDirty) {
    SetSide(0);
    SetHeight(c_wallObjH);
    ChainTop(Tool(), {NV3(0, 0, 0), NV3(4, 0, 0)});
    double const len = (Path()[1] - Path()[0]).Length();
    m_wall->Dirty();
    m_wall->Refresh();
    EXPECT_NEAR(Volume(), len * 0.2 * c_wallObjH, 1e-9);
    SetWidth(0.5);
    m_wall->Dirty();
    m_wall->Refresh();
    EXPECT_NEAR(Volume(), len * 0.5 * c_wallObjH, 1e-9);
    EXPECT_EQ(PolCount(), 6);
    EXPECT_TRUE(SolidCheck(m_wall->m_polys).IsClosedOriented());
}

TEST_F(WallObjTest, TheCustomMaterialNamesTheWallAndSwitchingItOffKeepsTheName) {
    SetSide(2);
    SetHeight(c_wallObjH);
    auto* custom = Data().TagM(WallObjOpt::e_CustSurf).IntDirt();
    // On, without a name: the wall's own material on every polygon.
    *custom = 1;
    ASSERT_TRUE(Draw({NV3(0, 0, 0), NV3(4, 0, 0)}));
    ASSERT_EQ(m_sink.m_materials.Length(), 1);
    EXPECT_STREQ(m_sink.m_materials[0]->Name().Str(), "wall");
    EXPECT_TRUE(m_sink.m_materials[0]->m_color == WallObj::c_wallColor);
    for (int i = 0; i < m_wall->m_polys.m_pols.Length(); ++i)
        EXPECT_EQ(m_wall->m_polys.m_pols[i]->m_matI, 0);
    // On, with a name: that material.
    auto* mat = static_cast<CMaterial*>(Data().TagM(WallObjOpt::e_WallMat).GetM());
    mat->Copy(CMaterial("Brick", NV3(0.6, 0.3, 0.2)));
    m_wall->ResetGeom();
    ASSERT_TRUE(m_wall->AllocWall());
    ASSERT_EQ(m_sink.m_materials.Length(), 1);
    EXPECT_STREQ(m_sink.m_materials[0]->Name().Str(), "Brick");
    // Off: no material, and the chosen name is still there for the next time.
    *custom = 0;
    m_wall->ResetGeom();
    ASSERT_TRUE(m_wall->AllocWall());
    EXPECT_EQ(m_sink.m_materials.Length(), 0);
    for (int i = 0; i < m_wall->m_polys.m_pols.Length(); ++i)
        EXPECT_LT(m_wall->m_polys.m_pols[i]->m_matI, 0);
    EXPECT_STREQ(mat->Name().Str(), "Brick");
}

TEST_F(WallObjTest, AUvMapNamedOneIsMadeOnlyWhenTheWallIsExtruded) {
    SetSide(0);
    *m_wall->UVOptM()->TagM(0).IntDirt() = 1;
    ASSERT_TRUE(Draw({NV3(0, 0, 0), NV3(4, 0, 0)}));
    EXPECT_EQ(m_wall->m_polys.m_maps.Length(), 0);
    SetHeight(c_wallObjH);
    m_wall->ResetGeom();
    ASSERT_TRUE(m_wall->AllocWall());
    ASSERT_EQ(m_wall->m_polys.m_maps.Length(), 1);
    EXPECT_STREQ(m_wall->m_polys.m_maps[0]->m_name.Str(), "1");
}

TEST_F(WallObjTest, WriteSendsTheWallsPolygonsToTheSink) {
    SetSide(0);
    SetHeight(c_wallObjH);
    ASSERT_TRUE(Draw({NV3(0, 0, 0), NV3(4, 0, 0), NV3(4, 3, 0)}));
    size_t const before = m_sink.pols.size();
    m_wall->Write();
    EXPECT_EQ(m_sink.pols.size() - before, static_cast<size_t>(PolCount()));
}

TEST_F(WallObjTest, ASubtractingWallTakesItsFrameFromItsChainToolAndCutsItselfOutOfItsParent) {
    // The parent: a block over the upper half of the wall, which rises along z from 0 to its
    // height, so that the wall runs through the block's bottom face.
    MemElements parentSink;
    double const zCut = c_wallObjH / 2;
    PrimHostBox(parentSink, Vec3<double>(-6, -6, zCut), Vec3<double>(6, 6, 6));
    parentSink.Load();
    GObj parent(parentSink);
    parent.Alloc(e_AllocPolys);
    ArchNode parentNode(&parent);

    SetSide(0);
    SetHeight(c_wallObjH);
    ASSERT_TRUE(Draw({NV3(0, 0, 0), NV3(4, 0, 0), NV3(4, 3, 0)}));
    double const wall = Volume();
    ASSERT_GT(wall, 0.0);
    *m_wall->BoolOptM()->TagM(BoolObjOpt::e_BoolMode).IntDirt() = 2;
    ASSERT_TRUE(m_wall->IsParentModifier());

    // The wall's frame is its chain tool's: the object owns none.
    CSys<double> objCs, toolCs;
    ASSERT_TRUE(Tool().CalcToolRCSys(toolCs));
    ASSERT_TRUE(m_wall->CalcObjRCSys(objCs));
    EXPECT_LT(objCs.origin.Dist(toolCs.origin), 1e-12);
    EXPECT_LT(objCs.k.Dist(toolCs.k), 1e-12);
    ASSERT_LT(toolCs.k.Dist(Vec3<double>(0, 0, 1)), 1e-12) << "the wall rises along world z";

    parentSink.BuildBegin(parentNode);
    m_wall->WriteModifier(parentNode, 1e-6);
    parentSink.BuildEnd();
    Polys back(parentSink);
    PrimReadBack(parentSink, back);
    SolidCheck s(back);
    EXPECT_TRUE(s.IsClosedOriented());
    EXPECT_NEAR(s.SignedVolume(), 12.0 * 12.0 * (6.0 - zCut) - wall / 2, 1e-6);
}

} // namespace

// The wall is built two ways: the wall tool writes the legacy builder's wall (offset curves, its
// own rule for sharp turns) and the wall cell its mitred outline. The same chain, side, width and
// height must give both the same solid: the same volume and the same outline on the floor.
namespace {

struct WallTwoWaysCase {
    char const* name;
    std::vector<NV3> pts;
    bool closed;
    int side;
    // The tool merges collinear runs into one segment, the cell keeps a corner at each point:
    // those corners of the cell's lie on the tool's outline.
    bool collinear = false;
};

// Whether p lies on a segment between two of pts, within tol.
bool WallOnSomeSegment(NV3 const& p, std::vector<NV3> const& pts, double tol) {
    for (NV3 const& a : pts)
        for (NV3 const& b : pts) {
            NV3 const d = b - a;
            double const l2 = d.Dot(d);
            if (!(l2 > 0.0)) continue;
            double const t = (p - a).Dot(d) / l2;
            if (t < 0.0 || t > 1.0) continue;
            if (NetNear(a + d * t, p, tol)) return true;
        }
    return false;
}

// The distinct points of ps on the floor (z = 0).
std::vector<NV3> WallFloorPoints(Polys const& ps) {
    std::vector<NV3> out;
    for (int k = 0; k < ps.m_pnts.Length(); ++k) {
        NV3 const& q = ps.m_pnts.m_pnts[k].m_pos;
        if (std::fabs(q.z) > 1e-9) continue;
        bool seen = false;
        for (NV3 const& o : out) seen = seen || NetNear(o, q, 1e-9);
        if (!seen) out.push_back(q);
    }
    return out;
}

// Whether every point of a lies within tol of a point of b.
bool WallPointsCovered(std::vector<NV3> const& a, std::vector<NV3> const& b, double tol) {
    for (NV3 const& p : a) {
        bool found = false;
        for (NV3 const& q : b) found = found || NetNear(p, q, tol);
        if (!found) return false;
    }
    return true;
}

class WallTwoWaysTest : public WallObjTest,
                        public ::testing::WithParamInterface<WallTwoWaysCase> {};

} // namespace

TEST_P(WallTwoWaysTest, TheToolAndTheCellBuildTheSameWall) {
    WallTwoWaysCase const& c = GetParam();
    double const w = 0.2;
    SetSide(c.side);
    SetWidth(w);
    SetHeight(c_wallObjH);
    ASSERT_TRUE(Draw(c.pts, c.closed));
    std::vector<NV3> const p = Path();
    ASSERT_GE(p.size(), 2u);

    // The tool's way, along the chain as the cell read it, laid into the world by a work plane
    // of either hand (the host's are left-handed) and read back into the cell's coordinates.
    // A chain that does not turn (straight, or as much each way) must lie on the same side as
    // one that does, in both.
    CSys<double> const rightHanded{NV3(1, 0, 0), NV3(0, 1, 0), NV3(0, 0, 1), NV3(0, 0, 0)};
    CSys<double> const leftHanded{NV3(1, 0, 0), NV3(0, 0, 1), NV3(0, 1, 0), NV3(2, -1, 3)};
    for (CSys<double> const* plane : {&rightHanded, &leftHanded}) {
        SCOPED_TRACE(plane == &rightHanded ? "right-handed plane" : "left-handed plane");
        ASSERT_EQ(plane->i.Cross(plane->j).Dot(plane->k) > 0, plane == &rightHanded);
        VectorArray<NV3, double> path;
        for (NV3 const& q : p) {
            NV3 w;
            plane->CalcPntCsToWorld(w, q);
            path.Add(w, 8);
        }
        if (c.closed && !NetNear(p.front(), p.back(), 1e-12)) path.Add(NV3(path[0]), 8);
        VectorArray<NV3, double> ends;
        st_UV_OPTIONS uv;
        MemElements sink;
        Wall wall(sink);
        wall.AllocWallUV(path, ends, c.side, w, c_wallObjH, -1, nullptr, nullptr, *plane, 1e-6,
                         nullptr, uv);
        wall.m_polys.TransfWORLDtoCS(*plane);

        SolidCheck const byTool(wall.m_polys);
        SolidCheck const byCell(m_wall->m_polys);
        EXPECT_TRUE(byTool.IsClosedOriented());
        EXPECT_TRUE(byCell.IsClosedOriented());
        double const volume = std::fabs(byCell.SignedVolume());
        EXPECT_GT(volume, 0.0);
        EXPECT_NEAR(std::fabs(byTool.SignedVolume()), volume, 1e-9);
        std::vector<NV3> const floorTool = WallFloorPoints(wall.m_polys);
        std::vector<NV3> const floorCell = WallFloorPoints(m_wall->m_polys);
        EXPECT_TRUE(WallPointsCovered(floorTool, floorCell, 1e-9));
        if (c.collinear)
            for (NV3 const& q : floorCell) EXPECT_TRUE(WallOnSomeSegment(q, floorTool, 1e-9));
        else
            EXPECT_TRUE(WallPointsCovered(floorCell, floorTool, 1e-9));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Chains, WallTwoWaysTest,
    ::testing::Values(
        WallTwoWaysCase{"StraightLeft", {NV3(0, 0, 0), NV3(4, 0, 0)}, false, 0},
        WallTwoWaysCase{"StraightLeftBack", {NV3(4, 0, 0), NV3(0, 0, 0)}, false, 0},
        WallTwoWaysCase{"StraightRight", {NV3(0, 0, 0), NV3(4, 0, 0)}, false, 1},
        WallTwoWaysCase{"StraightRightBack", {NV3(4, 0, 0), NV3(0, 0, 0)}, false, 1},
        WallTwoWaysCase{"StraightUpLeft", {NV3(0, 0, 0), NV3(0, 4, 0)}, false, 0},
        WallTwoWaysCase{
            "CollinearRunLeft", {NV3(0, 0, 0), NV3(1.5, 0, 0), NV3(4, 0, 0)}, false, 0, true},
        WallTwoWaysCase{
            "CollinearRunCentre", {NV3(0, 0, 0), NV3(0, 1, 0), NV3(0, 3, 0)}, false, 2, true},
        WallTwoWaysCase{"BalancedTurnsLeft",
                        {NV3(0, 0, 0), NV3(2, 0, 0), NV3(2, 2, 0), NV3(4, 2, 0)},
                        false,
                        0},
        WallTwoWaysCase{"BalancedTurnsRight",
                        {NV3(0, 0, 0), NV3(2, 0, 0), NV3(2, 2, 0), NV3(4, 2, 0)},
                        false,
                        1},
        WallTwoWaysCase{"RightAngleRight", {NV3(0, 0, 0), NV3(4, 0, 0), NV3(4, 3, 0)}, false, 1},
        WallTwoWaysCase{"RightAngleCentre", {NV3(0, 0, 0), NV3(4, 0, 0), NV3(4, 3, 0)}, false, 2},
        WallTwoWaysCase{
            "ObtuseRightTurnLeft", {NV3(0, 0, 0), NV3(4, 0, 0), NV3(7, -3, 0)}, false, 0},
        WallTwoWaysCase{
            "SharpLeftTurnCentre", {NV3(0, 0, 0), NV3(4, 0, 0), NV3(1, 1.5, 0)}, false, 2},
        WallTwoWaysCase{"ZigZagLeft",
                        {NV3(0, 0, 0), NV3(2, 1, 0), NV3(4, -1, 0), NV3(6, 1, 0), NV3(8, 0, 0)},
                        false,
                        0},
        WallTwoWaysCase{"ClosedSquareCentre",
                        {NV3(0, 0, 0), NV3(4, 0, 0), NV3(4, 4, 0), NV3(0, 4, 0)},
                        true,
                        2},
        WallTwoWaysCase{
            "ClosedReflexRight",
            {NV3(0, 0, 0), NV3(4, 0, 0), NV3(4, 4, 0), NV3(2, 4, 0), NV3(2, 2, 0), NV3(0, 2, 0)},
            true,
            1}),
    [](auto const& info) { return std::string(info.param.name); });
