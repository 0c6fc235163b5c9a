// The railing tool server driven end to end through the stand-in host: chains clicked in the top
// and the perspective view built into exactly the railing the railing builder makes along them
// (rails, posts, sub-rails, sub-posts and filling where the builder places them, closed solids of
// the right volume), in every path mode, closed chains, rebuilds, cancel, the alternate button,
// a second edit, re-reading the layers only when they changed, and its panel values.

#include "ServerHostKit.h"

#include "ArchTestKit.h"

#include "cell/Tag.h"
#include "host/NurbsPolRead.h"
#include "objects/railing/LineRailingObj.h"
#include "objects/railing/RailingObj.h"
#include "objects/railing/RailingOpt.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "scene/HVal.h"
#include "servers/arch/ArchServerKit.h"
#include "servers/arch/RailingServer.h"
#include "tool/construct/NetPnt.h"
#include "tool/construct/NetTool.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

struct RailingSettings {
    int rail = 2; // "Rect"
    int post = 2;
    int postPlace = 0;
    int subRail = 0;
    int subPost = 0;
    int fill = 0;
    int mode = 0;
    double offset = 0;
    int autoLock = 1; // a click on the first point closes the chain
};

void RailingOptions(RailingSettings const& s) {
    auto set = [](int tag, int v) {
        if (int* p = ServerTagInt(ServerOptSetTag(Opt::e_Railing, tag))) *p = v;
    };
    set(RailingOpt::e_RailProfile, s.rail);
    set(RailingOpt::e_Post, s.post);
    set(RailingOpt::e_PostPlace, s.postPlace);
    set(RailingOpt::e_SubRailProfile, s.subRail);
    set(RailingOpt::e_SubPost, s.subPost);
    set(RailingOpt::e_Fill, s.fill);
    if (double* p = ServerTagDouble(ServerOptSetTag(Opt::e_Railing, RailingOpt::e_Offset)))
        *p = s.offset;
    if (int* p = ServerTagInt(ServerOptSetTag(Opt::e_LineRailing, LineRailingOpt::e_Mode)))
        *p = s.mode;
    if (int* p = ServerTagInt(ServerOptTag(Opt::e_AutoLock))) *p = s.autoLock;
    ASSERT_TRUE(SaveOptions(options, g_opt));
}

// The host keeps a NURBS patch as its grid of control points; a bilinear patch's four points
// (rows of two) go round its outline as 0, 1, 3, 2.
std::vector<SrvPolygon> RailFaces(std::vector<SrvPolygon> polys) {
    for (SrvPolygon& p : polys)
        if (p.type == VH_TYPE_WSUR && p.corners.size() == 4) std::swap(p.corners[2], p.corners[3]);
    return polys;
}

// A polygon as a comparable record: type, surface and its corners rounded to 1e-9.
using RailKey = std::tuple<HostId, std::string, std::vector<std::array<long long, 3>>>;
std::multiset<RailKey> RailKeys(std::vector<SrvPolygon> const& polys) {
    std::multiset<RailKey> out;
    for (SrvPolygon const& p : polys) {
        std::vector<std::array<long long, 3>> c;
        for (SrvVec const& v : p.corners)
            c.push_back(
                {std::llround(v[0] * 1e9), std::llround(v[1] * 1e9), std::llround(v[2] * 1e9)});
        out.insert({p.type, p.surface, c});
    }
    return out;
}

// What the railing builder makes along the chain with the current options, written into a new
// object (which becomes the current one): the railing a user expects to see.
std::vector<SrvPolygon> RailingExpected(ServerHost& h, std::vector<SrvVec> const& chain, int mode,
                                        bool closed) {
    EXPECT_TRUE(h.Run("new\nlayers 1\n"));
    SimEdit edit(h.Mesh());
    LwElements sink;
    sink.m_op = edit.Op();
    sink.BuildBegin();
    NetTool::Pts3 pts;
    for (SrvVec const& p : chain) pts.Add(Vec3<double>(p[0], p[1], p[2]), 8);
    Container<Container<BaseSegment<double>>> rails;
    auto* path = new Container<BaseSegment<double>>();
    EXPECT_TRUE(LineRailingPath(*path, pts, DynamicArray<double>(), mode, closed));
    rails.m_items = MoveItemToCont(rails.m_items, rails.m_count, rails.m_capacity, path, 1);
    // The ground plane's frame: x, then z, up along y.
    CSys<double> const ground(Vec3<double>(1, 0, 0), Vec3<double>(0, 0, 1), Vec3<double>(0, 1, 0),
                              Vec3<double>(0, 0, 0));
    RailingObj railing(sink);
    Tag* t = ServerOptTag(Opt::e_Railing);
    RailingOpt const& opt = *static_cast<RailingOpt*>(t->GetM());
    railing.AllocRailing(rails, opt, ground, 1e-6, NurbsDisplayDiv());
    int warned = 0;
    EXPECT_TRUE(ArchWriteRailing(railing, opt, warned));
    sink.BuildEnd();
    edit.Commit();
    return h.Polygons();
}

// The chain of most tests: 2 along x, then 1.5 along z.
std::vector<SrvVec> const c_rail_chain{{-1, 0, 0}, {1, 0, 0}, {1, 0, 1.5}};

double RailPathLength(std::vector<SrvVec> const& pts, bool closed) {
    double l = 0;
    for (std::size_t i = 1; i < pts.size(); ++i) l += SrvDist(pts[i - 1], pts[i]);
    return closed ? l + SrvDist(pts.back(), pts.front()) : l;
}

// Whether a host point lies at p.
bool RailHasPoint(std::vector<SrvVec> const& pts, SrvVec const& p) {
    return std::any_of(pts.begin(), pts.end(),
                       [&](SrvVec const& q) { return SrvDist(p, q) < 1e-9; });
}

} // namespace

TEST(RailingServer, AChainClickedInEachViewBecomesTheRailingTheBuilderMakes) {
    for (SrvView const& v : c_srv_views) {
        SCOPED_TRACE(v.name);
        ServerHost h;
        RailingOptions({});
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate Railing\n" + c_srv_calibrate +
                          ArchClicks(v.name, c_rail_chain) + "accept\n"));
        std::vector<SrvPolygon> const polys = h.Polygons();
        ASSERT_FALSE(polys.empty());
        // A square rail 0.04 wide along the path prolonged by 0.1 at both ends, mitred at the
        // corner, and three square posts 0.05 wide from the ground to the rail's height, one at
        // each chain point: all closed solids, every face a "Rail" face.
        std::vector<SrvPolygon> const faces = RailFaces(polys);
        EXPECT_TRUE(ArchClosed(faces));
        double const rail = 0.04 * 0.04 * (RailPathLength(c_rail_chain, false) + 0.2);
        double const posts = 3 * 0.05 * 0.05 * 0.9;
        EXPECT_NEAR(std::fabs(ArchVolume(faces)), rail + posts, 1e-9);
        for (SrvPolygon const& p : polys) EXPECT_EQ(p.surface, "Rail");
        std::vector<SrvVec> const pts = h.Points();
        for (SrvVec const& c : c_rail_chain)
            for (double dx : {-0.025, 0.025})
                for (double dz : {-0.025, 0.025}) {
                    EXPECT_TRUE(RailHasPoint(pts, {c[0] + dx, 0, c[2] + dz}));
                    EXPECT_TRUE(RailHasPoint(pts, {c[0] + dx, 0.9, c[2] + dz}));
                }
        ArchBox const b = ArchBounds(pts);
        EXPECT_NEAR(b.lo[0], -1.1, 1e-9);
        EXPECT_NEAR(b.hi[2], 1.6, 1e-9);
        EXPECT_NEAR(b.lo[1], 0, 1e-9);
        EXPECT_NEAR(b.hi[1], 0.92, 1e-9);
        EXPECT_TRUE(SrvReportsButDisplayNote(h).empty());
        EXPECT_EQ(RailKeys(polys), RailKeys(RailingExpected(h, c_rail_chain, 0, false)));
    }
}

// Closes a chain clicked round the square below: one more point on its last side, dragged onto
// the first point, makes the chain a loop (the options' "AutoLock").
std::string const c_rail_close_square = "click top " + SrvAt({0, 0, 1}) + "\ndrag top " +
                                        SrvAt({0, 0, 1}) + " to " + SrvAt({0, 0, 0}) + "\n";

TEST(RailingServer, EveryPathModeAndAClosedChainFollowTheBuilder) {
    struct Case {
        char const* name;
        int mode;
        bool close;
    } const cases[] = {{"lines", 0, false},
                       {"closed lines", 0, true},
                       {"curve", 1, false},
                       {"spline", 2, false},
                       {"closed spline", 2, true}};
    std::vector<SrvVec> const square{{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}};
    std::set<std::set<RailKey>> seen;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ServerHost h;
        RailingSettings s;
        s.mode = c.mode;
        RailingOptions(s);
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate Railing\n" + ArchClicks("top", square) +
                          (c.close ? c_rail_close_square : "") + "accept\n"));
        std::vector<SrvPolygon> const polys = h.Polygons();
        ASSERT_FALSE(polys.empty());
        std::multiset<RailKey> const got = RailKeys(polys);
        EXPECT_EQ(got, RailKeys(RailingExpected(h, square, c.mode, c.close)));
        // The curves do not run along the lines, and a closed chain's rail is not the open one.
        std::set<RailKey> rail;
        for (RailKey const& k : got)
            if (std::get<0>(k) == VH_TYPE_WSUR && std::get<2>(k)[0][1] > 800000000) rail.insert(k);
        EXPECT_FALSE(rail.empty());
        if (c.mode == 0) {
            EXPECT_TRUE(seen.insert(rail).second);
        } else {
            EXPECT_EQ(seen.count(rail), 0u);
        }
        if (c.mode == 0) {
            // Straight rails are closed solids; a ring has no end caps, so the only flat faces
            // are the posts' ends (four posts, plus one at the open end).
            EXPECT_TRUE(ArchClosed(RailFaces(polys)));
            std::size_t const flat =
                std::count_if(polys.begin(), polys.end(),
                              [](SrvPolygon const& p) { return p.type == VH_TYPE_FACE; });
            EXPECT_EQ(flat, c.close ? 8u : 10u);
        }
    }
}

TEST(RailingServer, SubRailsSubPostsAndFillingStandWhereTheBuilderPlacesThem) {
    ServerHost h;
    RailingSettings s;
    s.subRail = 2;
    s.subPost = 3;
    s.fill = 1;
    RailingOptions(s);
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate Railing\n" + c_srv_calibrate +
                      ArchClicks("perspective", c_rail_chain) + "accept\n"));
    std::vector<SrvPolygon> const polys = h.Polygons();
    EXPECT_EQ(RailKeys(polys), RailKeys(RailingExpected(h, c_rail_chain, 0, false)));
    // The filling panels are faces of their own surface between the drifts below the rail and
    // above the ground, inside the chain's extent.
    int fill = 0;
    for (SrvPolygon const& p : polys) {
        if (p.surface != "Fill") continue;
        ++fill;
        for (SrvVec const& c : p.corners) {
            EXPECT_GE(c[1], 0.02 - 1e-9);
            EXPECT_LE(c[1], 0.88 + 1e-9);
            EXPECT_GE(c[0], -1 - 1e-9);
            EXPECT_LE(c[2], 1.5 + 1e-9);
        }
    }
    EXPECT_GT(fill, 0);
}

// A part whose section has no size, and the posts of a railing of no height, are not built:
// their faces would have no area. The rest of the railing still is.
TEST(RailingServer, APartOfNoSizeAndPostsOfNoHeightBuildNoFaceOfNoArea) {
    for (char const* typed : {"set \"Size#2\" 0\n", "set \"Size#3\" 0\n", "set \"Size#4\" 0\n",
                              "set \"High\" 0\nset \"Low\" 0\n"}) {
        SCOPED_TRACE(typed);
        ServerHost h;
        RailingSettings s;
        s.subRail = 2;
        s.subPost = 2;
        RailingOptions(s);
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate Railing\n" + ArchClicks("top", c_rail_chain) +
                          typed + "accept\n"));
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        EXPECT_FALSE(faces.empty());
        for (SrvPolygon const& f : faces) {
            SrvVec const n = SrvNewell(f.corners);
            EXPECT_GT(std::hypot(n[0], n[1], n[2]), 1e-9);
        }
    }
}

TEST(RailingServer, RebuildsReplaceTheRailingAndCancelTheAlternateButtonAndASecondEditWork) {
    ServerHost h;
    RailingOptions({});
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate Railing\n" + ArchClicks("top", {c_rail_chain[0]})));
    // One point is no path: nothing is written.
    EXPECT_TRUE(h.Polygons().empty());
    ASSERT_TRUE(h.Run(ArchClicks("top", {c_rail_chain[1], c_rail_chain[2]})));
    // Every click rebuilt the edit: one railing, along the whole chain.
    std::size_t const one = h.Polygons().size();
    EXPECT_EQ(one, 28u);
    ASSERT_TRUE(h.Run("set \"High\" 1.2\n"));
    EXPECT_EQ(h.Polygons().size(), one);
    EXPECT_NEAR(ArchBounds(h.Points()).hi[1], 1.22, 1e-9);
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_TRUE(h.Polygons().empty());
    // A press with the alternate button keeps what was built and builds the chain it extended
    // into a new edit, which a cancel drops.
    ASSERT_TRUE(h.Run(c_srv_calibrate + ArchClicks("perspective", c_rail_chain) + "click top " +
                      SrvAt({3, 0, 3}) + " alternate\n"));
    EXPECT_GT(h.Polygons().size(), one);
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_EQ(h.Polygons().size(), one);
    ASSERT_TRUE(h.Run(ArchClicks("top", {{-3, 0, -2}, {-3, 0, -1}}) + "accept\n"));
    std::vector<SrvPolygon> const polys = h.Polygons();
    EXPECT_TRUE(ArchClosed(RailFaces(polys)));
    double const first = 0.04 * 0.04 * 3.7 + 3 * 0.05 * 0.05 * 1.2;
    double const second = 0.04 * 0.04 * 1.2 + 2 * 0.05 * 0.05 * 1.2;
    EXPECT_NEAR(std::fabs(ArchVolume(RailFaces(polys))), first + second, 1e-9);
}

TEST(RailingServer, BuildReadsTheLayersAgainOnlyWhenTheyChanged) {
    ServerHost h;
    RailingOptions({});
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolygon(VH_TYPE_FACE, {{5, 0, 5}, {6, 0, 5}, {6, 0, 6}});
    ASSERT_TRUE(
        h.Run("activate Railing\n" + ArchClicks("top", {c_rail_chain[0], c_rail_chain[1]})));
    h.host.Log().Clear();
    ASSERT_TRUE(h.Run("set \"High\" 1.0\nset \"Low\" 0.1\n"));
    EXPECT_FALSE(h.host.Log().Matching("tool.build").empty());
    EXPECT_TRUE(h.host.Log().Matching("pointScan").empty());
    // A point the user moved makes the next build read the layer again.
    int moved = 0;
    h.Mesh().ForEachPoint([&](SimPoint& p) {
        if (p.info.position[0] == 6 && p.info.position[2] == 6) {
            p.info.position[1] = 0.5;
            ++moved;
        }
    });
    ASSERT_EQ(moved, 1);
    ASSERT_TRUE(h.Run("set \"High\" 1.1\n"));
    EXPECT_FALSE(h.host.Log().Matching("pointScan").empty());
    EXPECT_NEAR(ArchBounds(h.Points()).hi[1], 1.12, 1e-9);
}

TEST(RailingServer, PanelValues) {
    ServerHost h;
    RailingOptions({});
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate Railing\n"));
    st_HostEditTool r{};
    ASSERT_EQ(Activate_w_Railing(VH_TOOL_VERSION, nullptr, &r, nullptr), VH_ACTIVATE_OK);
    void* inst = r.instance;
    auto setInt = [&](unsigned long id, int v) { return SetRailing(inst, id, &v); };
    auto setDbl = [&](unsigned long id, double v) { return SetRailing(inst, id, &v); };
    auto getInt = [&](unsigned long id) {
        int const* p = static_cast<int const*>(GetRailing(inst, id));
        return p != nullptr ? *p : -999;
    };
    // Choices wrap into their range; counts are at least 1; the ground viewport folds into the
    // six views (the two remainders of 8 past them to the top view).
    struct IntCase {
        unsigned long id;
        int value, want;
    } const ints[] = {
        {e_RailCtlRail, -1, 3},        {e_RailCtlRail, 5, 1},          {e_RailCtlPostPlace, -1, 2},
        {e_RailCtlSubPostPlace, 7, 1}, {e_RailCtlFillH, -6, 4},        {e_RailCtlMode, 4, 1},
        {e_RailCtlSubRailCount, 0, 1}, {e_RailCtlSubPostCount, -3, 1}, {e_CtlViewport, 7, 1},
        {e_CtlViewport, -3, 5},        {e_CtlViewport, 2, 2},          {e_RailCtlFill, 3, 1}};
    int on = 1;
    setInt(e_RailCtlSubRail, 2);
    setInt(e_RailCtlSubPost, 2);
    setInt(e_RailCtlPost, 2);
    setInt(e_RailCtlFill, 1);
    for (IntCase const& c : ints) {
        SCOPED_TRACE(c.id);
        if (c.id == e_RailCtlSubPostCount) setInt(e_RailCtlSubPostDivide, 1);
        int v = c.value;
        EXPECT_EQ(SetRailing(inst, c.id, &v), VH_XPSET_REFRESH);
        EXPECT_EQ(getInt(c.id), c.want);
        if (c.id == e_RailCtlSubRailCount || c.id == e_RailCtlSubPostCount) {
            EXPECT_EQ(v, 1);
        }
    }
    EXPECT_EQ(ArchGroundAxis(), 2);
    // A size of no extent is refused (the post keeps its 0.05), the filling's start-end drift is
    // clamped at 0, the sub-posts' drift is not.
    struct DblCase {
        unsigned long id;
        double value, want;
    } const dbls[] = {{e_RailCtlPostSize, -0.1, 0.05},
                      {e_RailCtlFillStartEndDrift, -0.05, 0.0},
                      {e_RailCtlSubPostStartEndDrift, -0.05, -0.05},
                      {e_RailCtlHigh, 1.1, 1.1}};
    for (DblCase const& c : dbls) {
        SCOPED_TRACE(c.id);
        double v = c.value;
        EXPECT_EQ(SetRailing(inst, c.id, &v), VH_XPSET_REFRESH);
        ASSERT_NE(GetRailing(inst, c.id), nullptr);
        EXPECT_DOUBLE_EQ(*static_cast<double*>(GetRailing(inst, c.id)), c.want);
        EXPECT_DOUBLE_EQ(v, c.want);
    }
    // Which controls show a value.
    setInt(e_RailCtlRail, 1);
    EXPECT_EQ(GetRailing(inst, e_RailCtlRailSize), nullptr);
    EXPECT_NE(GetRailing(inst, e_RailCtlRailExtend), nullptr);
    setInt(e_RailCtlRail, 0);
    EXPECT_EQ(GetRailing(inst, e_RailCtlRailSize), nullptr);
    EXPECT_EQ(GetRailing(inst, e_RailCtlRailExtend), nullptr);
    setInt(e_RailCtlRail, 3);
    EXPECT_NE(GetRailing(inst, e_RailCtlRailSize), nullptr);
    setInt(e_RailCtlSubPostDivide, 0);
    EXPECT_NE(GetRailing(inst, e_RailCtlSubPostDistance), nullptr);
    EXPECT_EQ(GetRailing(inst, e_RailCtlSubPostCount), nullptr);
    setInt(e_RailCtlSubPostDivide, 1);
    EXPECT_EQ(GetRailing(inst, e_RailCtlSubPostDistance), nullptr);
    EXPECT_NE(GetRailing(inst, e_RailCtlSubPostCount), nullptr);
    setDbl(e_RailCtlOffset, 0.0);
    EXPECT_EQ(GetRailing(inst, e_RailCtlPostLShape), nullptr);
    EXPECT_EQ(GetRailing(inst, e_RailCtlSubPostLShape), nullptr);
    setDbl(e_RailCtlOffset, 0.1);
    EXPECT_NE(GetRailing(inst, e_RailCtlPostLShape), nullptr);
    setInt(e_RailCtlFill, 0);
    EXPECT_EQ(GetRailing(inst, e_RailCtlFillThickness), nullptr);
    setInt(e_RailCtlMode, 0);
    EXPECT_EQ(GetRailing(inst, e_RailCtlShowWght), nullptr);
    setInt(e_RailCtlMode, 1);
    EXPECT_NE(GetRailing(inst, e_RailCtlShowWght), nullptr);
    // The preset pop-up always shows no entry chosen; a distance that is not finite is not
    // taken; an id the panel does not have is not served.
    EXPECT_EQ(getInt(e_RailCtlPreset), -1);
    EXPECT_EQ(setDbl(e_RailCtlHigh, std::nan("")), VH_XPSET_REFRESH);
    EXPECT_DOUBLE_EQ(*static_cast<double*>(GetRailing(inst, e_RailCtlHigh)), 1.1);
    EXPECT_EQ(SetRailing(inst, 0x8099, &on), VH_XPSET_IGNORED);
    EXPECT_EQ(GetRailing(inst, 0x8099), nullptr);
    r.callbacks->done(r.instance);
}

TEST(RailingServer, OnlyTheCurveModeGivesThePointHandlesWeights) {
    ServerHost h;
    RailingOptions({});
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    st_HostEditTool r{};
    ASSERT_EQ(Activate_w_Railing(VH_TOOL_VERSION, nullptr, &r, nullptr), VH_ACTIVATE_OK);
    auto* d = static_cast<st_RailingData*>(r.instance);
    // What a point handle's value edits: type, adjust and range of the tool's value type.
    struct Case {
        int mode;
        int want[3];
    } const cases[] = {{1, {0, 1, 1}}, {0, {-1, -1, -1}}, {2, {-1, -1, -1}}, {1, {0, 1, 1}}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.mode);
        int m = c.mode;
        EXPECT_EQ(SetRailing(d, e_RailCtlMode, &m), VH_XPSET_REFRESH);
        SimEdit edit(h.Mesh());
        EXPECT_EQ(BuildRailing(d, edit.Op()), nullptr);
        edit.Revert();
        auto* vt = dynamic_cast<ValType*>(d->tool->ToolValTypeTag().GetM());
        ASSERT_NE(vt, nullptr);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(vt->TagC(i).Int(), c.want[i]);
    }
    r.callbacks->done(r.instance);
}

// A negative extension that crops a rail's path by half its length or more leaves the rail
// nothing to run along: the build is refused once, naming the control, and writes nothing; the
// chain is kept, so that the value typed back builds the railing along it.
TEST(RailingServer, AnExtensionShorteningARailToNothingIsRefusedNamingItAndKeepsTheChain) {
    struct Case {
        char const* control;
        char const* told;
    };
    for (Case const& c :
         {Case{"Extend#1", "The railing's \"Extend#1\" shortens its path to nothing"},
          Case{"Extend#2", "The sub-rail's \"Extend#2\" shortens its path to nothing"}}) {
        for (char const* value : {"-1e6", "-1.75"}) {
            SCOPED_TRACE(std::string(c.control) + " " + value);
            ServerHost h;
            RailingSettings s;
            s.subRail = 2;
            RailingOptions(s);
            ASSERT_TRUE(
                h.Run("new\nlayers 1\nactivate Railing\n" + ArchClicks("top", c_rail_chain)));
            ASSERT_FALSE(h.Polygons(VH_TYPE_FACE).empty());
            std::size_t const reported = h.host.Reports().size();
            ASSERT_TRUE(h.Run(std::string("set \"") + c.control + "\" " + value + "\n"));
            EXPECT_TRUE(h.Polygons(VH_TYPE_FACE).empty());
            std::vector<std::string> const& r = h.host.Reports();
            int told = 0;
            for (std::size_t i = reported; i < r.size(); ++i)
                told += r[i].find(c.told) != std::string::npos;
            EXPECT_EQ(told, 1);
            EXPECT_EQ(r.size(), reported + 1);
            ASSERT_TRUE(h.Run(std::string("set \"") + c.control + "\" 0\naccept\n"));
            std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
            ASSERT_FALSE(faces.empty());
            EXPECT_GT(std::fabs(ArchVolume(faces)), 0.0);
        }
    }
}
