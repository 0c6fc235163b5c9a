// The creation tools' parameter panels: the shared work-plane, snapping and object groups and
// each tool's own group, described to a user interface, shown from and stored into the options
// and the core tools, enabled by the settings they depend on; and the typed values change what
// the tools build.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "ControlsKit.h"
#include "CreateToolKit.h"
#include "SysTestKit.h"
#include "base/ClampNumber.h"
#include "options/ArcObjOpt.h"
#include "options/ArcToolSize.h"
#include "options/LineObjOpt.h"
#include "options/OptStatSets.h"
#include "options/RectObjOpt.h"

namespace {

constexpr double c_panel_pi = std::numbers::pi;
constexpr double c_panel_inf = std::numeric_limits<double>::infinity();

class CreateNToolPanelTest : public ::testing::Test, public CKitDriver {
protected:
    void SetUp() override { Up(); }
    void TearDown() override { Down(); }

    KitControls m_ui;

    // Types an integer into a control and hands it to the tool.
    bool TypeInt(int id, int v) {
        m_ui.m_typedInts[id] = v;
        return m_tool->SetParameter(m_ui, id);
    }
    bool TypeNumber(int id, double v) {
        m_ui.m_typedNumbers[id] = v;
        return m_tool->SetParameter(m_ui, id);
    }
    // What the tool shows for id; NaN when it shows nothing.
    double Shown(int id) {
        KitControls ui;
        if (!m_tool->GetParameter(ui, id)) return std::nan("");
        double v = std::nan("");
        ui.Shown(id, v);
        return v;
    }
    static Tag& SnapTag(int i) { return static_cast<Tag&>(Snap()->TagM(i)); }
    static int SetInt(int set, int i) { return OptTreeSetTag(set, i)->Int(); }
    static double SetDbl(int set, int i) {
        return static_cast<DblCell const*>(OptTreeSetTag(set, i)->Get())->Val();
    }
    static int TreeInt(int i) { return static_cast<int>(g_opt.m_obj->Number(i)); }
};

struct Described {
    int id;
    char const* kind;
    char const* label;
};

std::vector<Described> DescribedIn(KitControls const& ui, int from, int to) {
    std::vector<Described> out;
    for (KitControls::Row const& r : ui.m_rows)
        if (r.id >= from && r.id <= to) out.push_back({r.id, r.kind.c_str(), r.label.c_str()});
    return out;
}

void ExpectRows(std::vector<Described> const& got, std::vector<Described> const& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t k = 0; k < want.size(); ++k) {
        EXPECT_EQ(got[k].id, want[k].id) << k;
        EXPECT_STREQ(got[k].kind, want[k].kind) << want[k].id;
        EXPECT_STREQ(got[k].label, want[k].label) << want[k].id;
    }
}

TEST_F(CreateNToolPanelTest, EveryToolBeginsWithTheWorkPlaneSnappingAndObjectGroups) {
    for (unsigned long long key : {LineNTool::c_skey, ArcNTool::c_skey, CircleNTool::c_skey,
                                   RectNTool::c_skey, PointNTool::c_skey}) {
        Make(key);
        KitControls ui;
        m_tool->GetDescription(ui);
        SCOPED_TRACE(m_tool->ChoiceName());
        ASSERT_GE(ui.m_rows.size(), 31u);
        // The shared rows come first and in order: 1000 to 1026, then 2000 to 2003.
        std::vector<int> ids;
        for (size_t k = 0; k < 31; ++k) ids.push_back(ui.m_rows[k].id);
        std::vector<int> want;
        for (int id = 1000; id <= 1026; ++id) want.push_back(id);
        for (int id = 2000; id <= 2003; ++id) want.push_back(id);
        EXPECT_EQ(ids, want);
        KitControls::Row const* ucs = ui.Find(1001);
        ASSERT_NE(ucs, nullptr);
        EXPECT_EQ(ucs->items, (std::vector<std::string>{"Off", "Auto<A>", "Fix<F>"}));
        KitControls::Row const* corner = ui.Find(1002);
        EXPECT_EQ(corner->kind, "popup");
        EXPECT_EQ(corner->items.size(), 4u);
        EXPECT_EQ(ui.Find(1016)->kind, "group3");
        EXPECT_EQ(ui.Find(1008)->unit, 3);
        EXPECT_EQ(ui.Find(1013)->unit, 2);
        EXPECT_DOUBLE_EQ(ui.Find(1013)->max, c_panel_pi);
        EXPECT_EQ(ui.Find(1026)->max, std::numeric_limits<int>::max());
        KitControls::Row const* detail = ui.Find(2002);
        EXPECT_EQ(detail->label, "Nurbs Detail");
        EXPECT_EQ(detail->min, 1);
        EXPECT_EQ(detail->max, 32);
        EXPECT_EQ(detail->flag, 1);
        EXPECT_EQ(ui.Find(1026)->flag, 0);
        KitControls::Row const* boolean = ui.Find(2004);
        if (key == PointNTool::c_skey) {
            // The point tool's own mode replaces the boolean.
            EXPECT_EQ(boolean, nullptr);
            KitControls::Row const* mode = ui.Find(3001);
            ASSERT_NE(mode, nullptr);
            EXPECT_EQ(mode->parent, 2000);
            EXPECT_EQ(mode->items, (std::vector<std::string>{"Off", "Add", "Cut"}));
            EXPECT_EQ(ui.m_rows.size(), 32u);
        } else {
            ASSERT_NE(boolean, nullptr);
            EXPECT_EQ(boolean->items.size(), 5u);
            EXPECT_EQ(ui.m_rows[31].id, 2004);
            EXPECT_EQ(ui.m_rows[32].id, 3000); // the tool's own group follows
        }
    }
}

TEST_F(CreateNToolPanelTest, EachToolDescribesItsOwnGroup) {
    struct Tool {
        unsigned long long key;
        std::vector<Described> rows;
    };
    std::vector<Tool> const tools = {
        {LineNTool::c_skey,
         {{3000, "group1", "Line"},
          {3001, "enum", "Mode"},
          {3002, "check", "Smooth Ends"},
          {3003, "int", "Curve Degree"},
          {3004, "sep", ""},
          {3005, "check", "Locked "},
          {3006, "check", "Auto Lock "},
          {3007, "button", "Close "},
          {3008, "button", "Delete <DEL> "},
          {3009, "sep", ""},
          {3010, "number", "Distance"},
          {3011, "number", "Angle"},
          {3012, "sep", ""},
          {3013, "check", "Show Point Index "},
          {3014, "check", "Show Distance "},
          {3015, "check", "Show Angle "},
          {3016, "check", "Show Weight "}}},
        {ArcNTool::c_skey,
         {{3000, "group1", "Arc"},
          {3001, "enum", "Mode"},
          {3002, "number", "Radius"},
          {3003, "number", "Angle"},
          {3004, "sep", ""},
          {3005, "enum", "Mode"},
          {3006, "number", "Depth"},
          {3007, "sep", ""},
          {3008, "check", "Spiral"},
          {3009, "number", "Radius End"},
          {3010, "sep", ""},
          {3011, "check", "Show Dimension"},
          {3012, "check", "Show Angle"}}},
        {CircleNTool::c_skey,
         {{3000, "group1", "Circle"},
          {3001, "enum", "Mode"},
          {3002, "number", "Radius A"},
          {3003, "number", "Radius B"},
          {3004, "sep", ""},
          {3005, "check", "Show Dimension "}}},
        {RectNTool::c_skey,
         {{3000, "group1", "Rectangle"},
          {3001, "enum", "Mode"},
          {3003, "number", "Width"},
          {3004, "number", "Height"},
          {3005, "sep", ""},
          {3006, "check", "Show Dimension "}}},
    };
    for (Tool const& t : tools) {
        Make(t.key);
        SCOPED_TRACE(m_tool->ChoiceName());
        KitControls ui;
        m_tool->GetDescription(ui);
        ExpectRows(DescribedIn(ui, 3000, 3999), t.rows);
        for (KitControls::Row const& r : ui.m_rows) {
            if (r.id > 3000) {
                EXPECT_EQ(r.parent, 3000) << r.id;
            }
        }
    }
    Make(LineNTool::c_skey);
    KitControls ui;
    m_tool->GetDescription(ui);
    EXPECT_EQ(ui.Find(3001)->items, (std::vector<std::string>{"Line", "Curve", "Spline"}));
    EXPECT_EQ(ui.Find(3003)->min, 2);
    EXPECT_EQ(ui.Find(3003)->max, 3);
    Make(ArcNTool::c_skey);
    KitControls arc;
    m_tool->GetDescription(arc);
    EXPECT_EQ(arc.Find(3005)->items, (std::vector<std::string>{"2D", "3D"}));
    EXPECT_EQ(arc.Find(3006)->min, std::numeric_limits<double>::lowest());
    EXPECT_EQ(arc.Find(3009)->unit, 1);
}

TEST_F(CreateNToolPanelTest, SharedValuesAreStoredIntoTheOptions) {
    Make(CircleNTool::c_skey);
    // An enumeration wraps: -1 is its last value, and so is any other number that names it.
    EXPECT_TRUE(TypeInt(1001, -1));
    EXPECT_EQ(SnapTag(SnapOpt::e_Mode).Int(), 2);
    EXPECT_TRUE(TypeInt(1014, 7));
    EXPECT_EQ(SnapTag(SnapOpt::e_AngleMode).Int(), 2);
    EXPECT_TRUE(TypeInt(2004, -6));
    EXPECT_EQ(TreeInt(Opt::e_BoolMode), 4);
    EXPECT_TRUE(TypeInt(1002, -1));
    EXPECT_EQ(SnapTag(SnapOpt::e_Corner).Int(), 3);
    EXPECT_EQ(Shown(1002), 3);
    // "Always New Object" stores whether the box is on.
    EXPECT_TRUE(TypeInt(2001, 5));
    EXPECT_EQ(Shown(2001), 1);
    EXPECT_TRUE(m_tool->NewObjSL().GetObj()->Get()->CellSKey() == BoolCell::c_skey);
    EXPECT_TRUE(TypeInt(2002, 12));
    EXPECT_EQ(SetInt(Opt::e_NurbsObj, NurbsDataOpt::e_NurbsDiv), 12);
    EXPECT_EQ(Shown(2002), 12);
    // The grid unit is a distance and the angle an angle, both shown as numbers.
    EXPECT_TRUE(TypeNumber(1008, 0.5));
    EXPECT_DOUBLE_EQ(SetDbl(Opt::e_SnapData, SnapOpt::e_GridUnit), 0.5);
    EXPECT_DOUBLE_EQ(Shown(1008), 0.5);
    EXPECT_TRUE(TypeNumber(1013, 10.0)); // beyond the range: the largest angle
    EXPECT_DOUBLE_EQ(SetDbl(Opt::e_SnapData, SnapOpt::e_AngleVal), c_panel_pi);
    // A value that is no number is refused and changes nothing.
    EXPECT_FALSE(TypeNumber(1008, std::nan("")));
    EXPECT_FALSE(TypeNumber(1008, c_panel_inf));
    EXPECT_DOUBLE_EQ(SetDbl(Opt::e_SnapData, SnapOpt::e_GridUnit), 0.5);
    // The stored value marks the option changed, so it is saved with the options.
    SnapTag(SnapOpt::e_Rul).Refresh();
    EXPECT_TRUE(TypeInt(1025, 1));
    EXPECT_TRUE(SnapTag(SnapOpt::e_Rul).IsDirty());
    EXPECT_EQ(Shown(1025), 1);
    // Ids that are not described, and groups and separators, hold no value.
    for (int id : {999, 1000, 1010, 2003, 2005, 4000}) {
        EXPECT_FALSE(m_tool->SetParameter(m_ui, id)) << id;
        EXPECT_TRUE(std::isnan(Shown(id))) << id;
    }
}

TEST_F(CreateNToolPanelTest, ControlsAreEnabledByTheSettingsTheyDependOn) {
    Make(ArcNTool::c_skey);
    struct Case {
        int mode, grid, surf, edg, rul;
        std::vector<int> on, off;
    };
    std::vector<Case> const cases = {
        {0, 1, 0, 0, 0, {1001, 1012, 1017, 1023}, {1002, 1003, 1004, 1007, 1008, 1009, 1020}},
        {1, 0, 0, 0, 0, {1002, 1003, 1004, 1007, 1009}, {1008, 1020, 1021, 1022, 1024, 1025, 1026}},
        {2, 1, 0, 0, 1, {1003, 1007, 1008, 1026}, {1002, 1004, 1025}},
        {1, 1, 1, 0, 0, {1008, 1020, 1021, 1022, 1024}, {1025, 1026}},
        {1, 1, 0, 1, 0, {1020, 1025, 1026}, {}},
    };
    for (Case const& c : cases) {
        *SnapTag(SnapOpt::e_Mode).IntDirt() = c.mode;
        *SnapTag(SnapOpt::e_Grid).IntDirt() = c.grid;
        *SnapTag(SnapOpt::e_Surf).IntDirt() = c.surf;
        *SnapTag(SnapOpt::e_Edg).IntDirt() = c.edg;
        *SnapTag(SnapOpt::e_Rul).IntDirt() = c.rul;
        std::string const at = "mode " + std::to_string(c.mode) + " grid " +
                               std::to_string(c.grid) + " surf " + std::to_string(c.surf) +
                               " edg " + std::to_string(c.edg) + " rul " + std::to_string(c.rul);
        for (int id : c.on) EXPECT_TRUE(m_tool->EnablingParameter(id)) << id << " " << at;
        for (int id : c.off) EXPECT_FALSE(m_tool->EnablingParameter(id)) << id << " " << at;
    }
    // An id the tool does not describe is enabled.
    EXPECT_TRUE(m_tool->EnablingParameter(4711));
}

// The length of the segment from a to b and the angle at b between a and c.
double SegLen(V3 const& a, V3 const& b) {
    return (b - a).Length();
}
double CornerAngle(V3 const& a, V3 const& b, V3 const& c) {
    V3 const u = a - b, w = c - b;
    return std::acos(u.Dot(w) / (u.Length() * w.Length()));
}

TEST_F(CreateNToolPanelTest, TypedDistanceAndAngleReshapeTheLastSegmentOfTheLine) {
    Make(LineNTool::c_skey);
    NetTool& chain = static_cast<LineNTool&>(*m_tool).Tool();
    // Nothing drawn: no segment and no corner to show.
    EXPECT_EQ(Shown(3010), 0);
    EXPECT_EQ(Shown(3011), 0);
    Click(V3(0, 0, 0));
    Click(V3(4, 0, 0));
    Click(V3(4, 3, 0));
    ASSERT_GE(chain.PntCount(), 3);
    int const n = chain.PntCount();
    auto pnt = [&](int i) { return chain.PntP(i)->Pos(); };
    EXPECT_NEAR(Shown(3010), SegLen(pnt(n - 2), pnt(n - 1)), 1e-12);
    EXPECT_NEAR(Shown(3011), CornerAngle(pnt(n - 3), pnt(n - 2), pnt(n - 1)), 1e-12);

    // The last segment gets the typed length along its own direction.
    V3 const before = pnt(n - 2);
    V3 const dir = (pnt(n - 1) - before) * (1.0 / SegLen(before, pnt(n - 1)));
    ASSERT_TRUE(TypeNumber(3010, 10.0));
    EXPECT_NEAR(SegLen(pnt(n - 2), pnt(n - 1)), 10.0, 1e-9);
    EXPECT_NEAR((pnt(n - 1) - (before + dir * 10.0)).Length(), 0, 1e-9);
    EXPECT_NEAR(Shown(3010), 10.0, 1e-9);
    // The corner gets the typed angle and the segment keeps its length.
    ASSERT_TRUE(TypeNumber(3011, c_panel_pi / 4));
    EXPECT_NEAR(CornerAngle(pnt(n - 3), pnt(n - 2), pnt(n - 1)), c_panel_pi / 4, 1e-9);
    EXPECT_NEAR(SegLen(pnt(n - 2), pnt(n - 1)), 10.0, 1e-9);
    // A typed value that is no number leaves the chain alone.
    V3 const kept = pnt(n - 1);
    EXPECT_FALSE(TypeNumber(3010, std::nan("")));
    EXPECT_FALSE(TypeNumber(3011, c_panel_inf));
    EXPECT_NEAR((pnt(n - 1) - kept).Length(), 0, 1e-12);

    // The built polyline runs through the reshaped chain.
    m_tool->Build();
    CKitWrap& w = Node();
    ASSERT_EQ(w.Host().m_elems.Length(), 1);
    std::vector<V3> const s = WorldSamples(w, 0, 1);
    ASSERT_GE(s.size(), 4u);
    V3 const a = s[s.size() - 4], b = s[s.size() - 2], c = s.back();
    EXPECT_NEAR(SegLen(b, c), 10.0, 1e-9);
    EXPECT_NEAR(CornerAngle(a, b, c), c_panel_pi / 4, 1e-9);
}

TEST_F(CreateNToolPanelTest, ATypedDistanceAndATypedAngleBothHoldInEitherOrder) {
    // The panel hands each typed value to the chain at once, with no refresh in between: the
    // second value must start from where the first one left the last point.
    struct Case {
        char const* name;
        int first, second;
    } const cases[] = {{"angle then distance", 3011, 3010}, {"distance then angle", 3010, 3011}};
    double const typedDist = 2.5, typedAngle = 2.0;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Make(LineNTool::c_skey);
        NetTool& chain = static_cast<LineNTool&>(*m_tool).Tool();
        Click(V3(0, 0, 0));
        Click(V3(3, 0, 0));
        Click(V3(3, 2, 0));
        ASSERT_EQ(chain.PntCount(), 3);
        for (int id : {c.first, c.second})
            ASSERT_TRUE(TypeNumber(id, id == 3010 ? typedDist : typedAngle));
        auto pnt = [&](int i) { return chain.PntP(i)->Pos(); };
        EXPECT_NEAR(SegLen(pnt(1), pnt(2)), typedDist, 1e-9);
        EXPECT_NEAR(CornerAngle(pnt(0), pnt(1), pnt(2)), typedAngle, 1e-9);
        EXPECT_NEAR(Shown(3010), typedDist, 1e-9);
        EXPECT_NEAR(Shown(3011), typedAngle, 1e-9);
        // What is built is the chain the panel shows.
        m_tool->Build();
        CKitWrap& w = Node();
        ASSERT_EQ(w.Host().m_elems.Length(), 1);
        std::vector<V3> const s = WorldSamples(w, 0, 1);
        ASSERT_GE(s.size(), 3u);
        V3 const a = s[0], b = s[s.size() - 2], e = s.back();
        EXPECT_NEAR(SegLen(b, e), typedDist, 1e-9);
        EXPECT_NEAR(CornerAngle(a, b, e), typedAngle, 1e-9);
        // The last point turned away from the first leg on the side it was clicked on.
        EXPECT_GT(e.y, 0.0);
        Down();
        Up();
    }
}

TEST_F(CreateNToolPanelTest, LineModeDegreeLockAndDisplayRows) {
    Make(LineNTool::c_skey);
    NetTool& chain = static_cast<LineNTool&>(*m_tool).Tool();
    // The mode is the chain tool's line type, which is the options' line type.
    EXPECT_TRUE(TypeInt(3001, -2));
    EXPECT_EQ(SetInt(Opt::e_Line, LineObjOpt::e_LineType), 1);
    EXPECT_EQ(chain.TagC(NetTool::e_LineType).Int(), 1);
    EXPECT_TRUE(m_tool->EnablingParameter(3003));
    EXPECT_FALSE(m_tool->EnablingParameter(3002));
    EXPECT_TRUE(TypeInt(3003, 2));
    EXPECT_EQ(SetInt(Opt::e_Line, LineObjOpt::e_Degree), 2);
    // Weights show only for a control-point curve.
    EXPECT_TRUE(TypeInt(3016, 1));
    EXPECT_EQ(Shown(3016), 1);
    EXPECT_TRUE(TypeInt(3001, 2));
    EXPECT_TRUE(std::isnan(Shown(3016)));
    EXPECT_TRUE(m_tool->EnablingParameter(3002));
    EXPECT_FALSE(m_tool->EnablingParameter(3003));
    EXPECT_TRUE(TypeInt(3002, 0));
    EXPECT_EQ(SetInt(Opt::e_Line, LineObjOpt::e_SmoothEnds), 0);
    // "Auto Lock " is the options tree's own switch.
    EXPECT_TRUE(TypeInt(3006, 1));
    EXPECT_EQ(TreeInt(Opt::e_AutoLock), 1);
    EXPECT_EQ(Shown(3006), 1);
    for (int id : {3013, 3014, 3015}) {
        EXPECT_TRUE(TypeInt(id, 1)) << id;
        EXPECT_EQ(Shown(id), 1) << id;
    }
    EXPECT_EQ(SetInt(Opt::e_Line, LineObjOpt::e_ShowId), 1);
    EXPECT_EQ(SetInt(Opt::e_Line, LineObjOpt::e_ShowAng), 1);
    // Buttons and separators hold no value.
    EXPECT_FALSE(m_tool->SetParameter(m_ui, 3007));
    EXPECT_TRUE(std::isnan(Shown(3009)));

    // "Locked " toggles the chain's lock whatever is typed, and only a chain that ends where
    // it began can be locked.
    EXPECT_TRUE(TypeInt(3006, 0));
    EXPECT_TRUE(TypeInt(3001, 0));
    Click(V3(0, 0, 0));
    Click(V3(4, 0, 0));
    Click(V3(4, 3, 0));
    EXPECT_TRUE(TypeInt(3005, 1));
    EXPECT_FALSE(chain.IsLocked());
    // A press on the first point takes its handle, so the chain is brought back to its start
    // by the tool itself.
    chain.AddPnt(V3(0, 0, 0));
    chain.Refresh();
    ASSERT_FALSE(chain.IsLocked());
    EXPECT_TRUE(TypeInt(3005, 0));
    EXPECT_TRUE(chain.IsLocked());
    EXPECT_EQ(Shown(3005), 1);
    m_tool->Build();
    auto const* c = dynamic_cast<BaseCurve<double> const*>(Node().Host().m_elems[0]);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->m_closed);
    CurveRegion const r = NodeRegion(Node());
    EXPECT_NEAR(r.area, 6.0, 1e-9);
    EXPECT_EQ(r.open, 0);
    EXPECT_TRUE(TypeInt(3005, 1));
    EXPECT_FALSE(chain.IsLocked());
}

TEST_F(CreateNToolPanelTest, TheArcGetsItsDepthFromThePanelOnlyIn3D) {
    Make(ArcNTool::c_skey);
    ArcTool& arc = static_cast<ArcNTool&>(*m_tool).Tool();
    Click(V3(0, 0, 0));
    Click(V3(4, 0, 0));
    Click(V3(2, 1.5, 0));
    ASSERT_TRUE(arc.IsValidArc());
    // A depth typed while flat is kept but neither shown nor built.
    EXPECT_TRUE(TypeInt(3005, 0));
    EXPECT_FALSE(m_tool->EnablingParameter(3006));
    EXPECT_TRUE(TypeNumber(3006, 2.5));
    EXPECT_DOUBLE_EQ(arc.Depth(), 2.5);
    EXPECT_EQ(Shown(3006), 0);
    m_tool->Build();
    std::vector<V3> flat = WorldSamples(Node(), 0, 8);
    ASSERT_FALSE(flat.empty());
    for (V3 const& p : flat) EXPECT_NEAR(p.z, 0, 1e-12);

    // In 3D the same arc becomes a helix that rises by the depth, normal to the work plane.
    EXPECT_TRUE(TypeInt(3005, -1));
    EXPECT_EQ(arc.DepthType(), 1);
    g_opt.m_obj->Refresh(); // the linked options follow the focused tool
    EXPECT_EQ(SetInt(Opt::e_Arc, ArcObjOpt::e_DepthType), 1);
    EXPECT_TRUE(m_tool->EnablingParameter(3006));
    EXPECT_DOUBLE_EQ(Shown(3006), 2.5);
    EXPECT_TRUE(TypeNumber(3006, -1.5)); // a depth below the plane is a depth too
    g_opt.m_obj->Refresh();
    EXPECT_DOUBLE_EQ(SetDbl(Opt::e_Arc, ArcObjOpt::e_Depth), -1.5);
    m_tool->Build();
    std::vector<V3> const helix = WorldSamples(Node(), 0, 32);
    ASSERT_GE(helix.size(), 2u);
    double const rise = std::fabs(helix.back().z - helix.front().z);
    EXPECT_NEAR(rise, 1.5, 1e-6);
    // Seen from the top it keeps its radius about the arc's centre.
    double const r = arc.Radius();
    V3 const a = flat.front(), b = flat[flat.size() / 2], c = flat.back();
    double const d = 2 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
    double const a2 = a.x * a.x + a.y * a.y, b2 = b.x * b.x + b.y * b.y, c2 = c.x * c.x + c.y * c.y;
    V3 const o((a2 * (b.y - c.y) + b2 * (c.y - a.y) + c2 * (a.y - b.y)) / d,
               (a2 * (c.x - b.x) + b2 * (a.x - c.x) + c2 * (b.x - a.x)) / d, 0);
    for (V3 const& p : helix) EXPECT_NEAR(std::hypot(p.x - o.x, p.y - o.y), r, 1e-3);

    // The spiral's end radius is a plain factor, enabled with the spiral.
    EXPECT_FALSE(m_tool->EnablingParameter(3009));
    EXPECT_TRUE(TypeInt(3008, 1));
    EXPECT_TRUE(m_tool->EnablingParameter(3009));
    EXPECT_TRUE(TypeNumber(3009, 0.5));
    HCell const* size = arc.SizeC();
    EXPECT_DOUBLE_EQ(ArcCircSizeDbl(size, ArcToolSize::e_RadiusEnd), 0.5);
    EXPECT_TRUE(TypeNumber(3002, 3.0));
    EXPECT_DOUBLE_EQ(Shown(3002), 3.0);
    for (int id : {3011, 3012}) EXPECT_TRUE(TypeInt(id, 1)) << id;
    EXPECT_EQ(SetInt(Opt::e_Arc, ArcObjOpt::e_ShowDim), 1);
    EXPECT_EQ(SetInt(Opt::e_Arc, ArcObjOpt::e_ShowAng), 1);
    // The mode goes through the arc tool, which wraps it.
    EXPECT_TRUE(TypeInt(3001, 4));
    EXPECT_EQ(arc.Mode(), 1);
    EXPECT_EQ(Shown(3001), 1);
}

TEST_F(CreateNToolPanelTest, TypedRadiiMakeTheEllipseAndTheDisplaySwitchIsTheCylinders) {
    Make(CircleNTool::c_skey);
    CircTool& circ = static_cast<CircleNTool&>(*m_tool).Tool();
    Click(V3(1, 1, 0));
    Click(V3(3, 1, 0));
    EXPECT_FALSE(m_tool->EnablingParameter(3003));
    EXPECT_TRUE(TypeInt(3001, 3));
    EXPECT_EQ(circ.Mode(), 3);
    EXPECT_TRUE(m_tool->EnablingParameter(3003));
    EXPECT_TRUE(TypeNumber(3002, 3.0));
    EXPECT_TRUE(TypeNumber(3003, 2.0));
    EXPECT_DOUBLE_EQ(Shown(3002), 3.0);
    EXPECT_DOUBLE_EQ(Shown(3003), 2.0);
    m_tool->Build();
    EXPECT_NEAR(NodeRegion(Node()).area, 6 * c_panel_pi, 1e-6);
    // A negative radius is no radius: the control's range holds it at 0, and nothing is built.
    EXPECT_TRUE(TypeNumber(3003, -4.0));
    EXPECT_EQ(Shown(3003), 0);
    m_tool->Build();
    EXPECT_EQ(Node().Host().m_elems.Length(), 0);

    EXPECT_TRUE(TypeInt(3005, 1));
    HCell const* cyl = static_cast<HCell const*>(g_opt.m_obj->TagC(Opt::e_Cyl).Get());
    EXPECT_EQ(cyl->TagC(cyl->FindTag("ShowDim")).Int(), 1);
    EXPECT_EQ(Shown(3005), 1);
}

// A radius beyond any model (the largest double) would build a circle of no pieces or an arc of
// points at infinity: each radius control refuses it and says so by its label, keeps what it
// held, and the tool builds the circle or arc of that radius.
TEST_F(CreateNToolPanelTest, RadiiBeyondAnyModelAreRefusedNamingTheControl) {
    struct Case {
        char const* name;
        unsigned long long key;
        int mode; // the circle tool's mode; -1 for the arc
        int id;
        char const* label;
    } const cases[] = {
        {"circle, radius A", CircleNTool::c_skey, 0, 3002, "\"Radius A\""},
        {"ellipse, radius B", CircleNTool::c_skey, 3, 3003, "\"Radius B\""},
        {"arc, radius", ArcNTool::c_skey, -1, 3002, "\"Radius\""},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // The services save the options too: into a home of the test's own.
        SysTempFolder home;
        SysEnvGuard env{"HOME", home.Path().c_str()};
        SysScriptedServices io;
        Make(c.key);
        Click(V3(0, 0, 0));
        Click(V3(2, 0, 0));
        if (c.mode < 0) Click(V3(1, 1, 0));
        if (c.mode > 0) {
            ASSERT_TRUE(TypeInt(3001, c.mode));
        }
        double const held = Shown(c.id);
        ASSERT_TRUE(std::isfinite(held));
        for (double v : {std::numeric_limits<double>::max(), 1e308, 2 * c_typedLengthMax}) {
            io.Services().messages.clear();
            EXPECT_FALSE(TypeNumber(c.id, v)) << v;
            EXPECT_EQ(Shown(c.id), held) << v;
            ASSERT_EQ(io.Services().messages.size(), 1u) << v;
            EXPECT_NE(io.Services().messages[0].find(c.label), std::string::npos)
                << io.Services().messages[0];
        }
        // The longest radius taken is taken, and what the tool builds of it is finite.
        EXPECT_TRUE(TypeNumber(c.id, c_typedLengthMax));
        EXPECT_EQ(Shown(c.id), c_typedLengthMax);
        m_tool->Build();
        std::vector<V3> const samples = WorldSamples(Node(), 0, 8);
        ASSERT_FALSE(samples.empty());
        for (V3 const& p : samples)
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    }
}

TEST_F(CreateNToolPanelTest, TypedWidthAndHeightResizeTheRectangle) {
    SetSetOpt(Opt::e_Rect, RectObjOpt::e_Mode, 1); // corner to corner
    Make(RectNTool::c_skey);
    Click(V3(1, 1, 0));
    Click(V3(4, 3, 0));
    EXPECT_NEAR(NodeRegion(Node()).area, 6, 1e-9);
    EXPECT_DOUBLE_EQ(Shown(3003), 3.0);
    EXPECT_DOUBLE_EQ(Shown(3004), 2.0);
    EXPECT_TRUE(TypeNumber(3003, 5.0));
    EXPECT_TRUE(TypeNumber(3004, 0.5));
    m_tool->Build();
    CurveRegion const r = NodeRegion(Node());
    EXPECT_NEAR(r.area, 2.5, 1e-9);
    EXPECT_EQ(r.open, 0);
    EXPECT_TRUE(std::isnan(Shown(3002))); // the rectangle has no control 3002
    EXPECT_TRUE(TypeInt(3006, 1));
    EXPECT_EQ(SetInt(Opt::e_Rect, RectObjOpt::e_ShowDim), 1);
    EXPECT_TRUE(TypeInt(3001, -1));
    EXPECT_EQ(static_cast<RectNTool&>(*m_tool).Tool().Mode(), 2);
}

TEST_F(CreateNToolPanelTest, ThePointToolsModeIsThePointBoolean) {
    Make(PointNTool::c_skey);
    EXPECT_TRUE(TypeInt(3001, -1));
    EXPECT_EQ(TreeInt(Opt::e_PntBoolMode), 2);
    EXPECT_EQ(Shown(3001), 2);
    EXPECT_TRUE(TypeInt(3001, 4));
    EXPECT_EQ(TreeInt(Opt::e_PntBoolMode), 1);
    // It has no boolean mode of its own.
    int const before = TreeInt(Opt::e_BoolMode);
    EXPECT_FALSE(TypeInt(2004, 3));
    EXPECT_EQ(TreeInt(Opt::e_BoolMode), before);
    EXPECT_TRUE(std::isnan(Shown(2004)));
    // The shared rows are the same as the other tools'.
    EXPECT_TRUE(TypeInt(2002, 5));
    EXPECT_EQ(Shown(2002), 5);
}

} // namespace
