// Placing the work plane: the three modes in orthographic and perspective views, the focus
// plane they read and write, the corner of a picked polygon, the corner refresh reported to
// the tool, the area box of the pick, and the panel section with its enable conditions.

#include "SceneKit.h"

#include "cell/EnumICell.h"
#include "cell/ParamCells.h"
#include "cell/TagPath.h"
#include "geom/elem/PolPick.h"
#include "options/Opt.h"
#include "options/OptionCells.h"
#include "options/SnapOpt.h"
#include "scene/ItemList.h"
#include "scene/NumPanel.h"
#include "scene/Ucs.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

CSys<double> UcsPlaceView(int axis, V3 const& origin = V3(0, 0, 0)) {
    CSys<double> cs;
    cs.AllocRCSysInLeft(axis);
    cs.origin = origin;
    return cs;
}

class UcsPlaceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        SceneKitRegisterKitClasses();
        RegisterOptionCells();
        g_opt.ResetObj();
        g_opt.m_obj = new Opt();
        ASSERT_NE(Snap(), nullptr);
        m_savedPick = Ucs::s_pickUcs;
        Ucs::s_pickUcs = nullptr;
    }
    void TearDown() override {
        Ucs::s_pickUcs = m_savedPick;
        g_opt.ResetObj();
    }
    SnapOpt* Snap() { return g_opt.m_obj->TagAs<SnapOpt>(Opt::e_SnapData); }
    void SetMode(int m) { *Snap()->TagM(SnapOpt::e_Mode).IntDirt() = m; }
    void SetTag(int tag, int v) { *Snap()->TagM(tag).IntDirt() = v; }

    // The scene's event in the given view, its viewport showing that view from origin o.
    void View(KitScene& s, int axis, V3 const& o = V3(0, 0, 0)) {
        s.Ev().SetAxis(axis);
        s.Vp().m_axis = e_PAxis(axis);
        s.Vp().m_frame = axis < 6 ? UcsPlaceView(axis, o) : Tilted();
        s.Ev().m_geom.m_ray = BRay<double>(V3(1, 2, 30), V3(0, 0, -1));
    }
    static CSys<double> Tilted() {
        CSys<double> f;
        f.AllocI(V3(1, -2, 3), V3(1, 2, 2), V3(-1, 1, 0.5));
        return f;
    }

private:
    bool (*m_savedPick)(Ucs&, BEvent const&, Scene&) = nullptr;
};

// A polygon on the ground plane (y = 0) of a scene node and picks on it.
struct UcsPlacePolygon {
    KitGObj obj;
    KitWrap node;
    int pol = -1;
    UcsPlacePolygon(KitScene& s, std::vector<V3> const& pts) : node(s, &obj) {
        pol = obj.AddPol(pts);
    }
    WrapPick* Pick() {
        double const big = std::numeric_limits<double>::max();
        return new WrapPick(PolPick<double>(pol, -1, -1, -1, big, V3(big, big, big)),
                            SSlave<Wrap>(node));
    }
};

// A construction tool that records the origin moves reported to it.
class UcsPlaceTool : public UcsTool {
public:
    std::vector<Vec2<double>> m_moves;
    void WorkUcsOriginModif(Vec2<double> const& move) override { m_moves.push_back(move); }
};

// The picker the tool framework installs, standing in for the snapping engine: aligns to the
// node's polygon when one is set, at its corner as the snap options say.
UcsPlacePolygon* s_ucsPlacePicked = nullptr;
int s_ucsPlacePickCalls = 0;
bool UcsPlacePicker(Ucs& ucs, BEvent const& event, Scene&) {
    ++s_ucsPlacePickCalls;
    ucs.m_pick.ResetObj();
    ucs.m_pAxis = int(event.PAxis());
    if (s_ucsPlacePicked == nullptr) return false;
    ucs.m_pick.m_obj = s_ucsPlacePicked->Pick();
    ucs.m_cs = Ucs::GroundCSys();
    V3 o;
    if (ucs.CalcPolPickCorner(o, ucs.Corner(), Ucs::GroundCSys())) ucs.m_cs.origin = o;
    return true;
}

} // namespace

TEST_F(UcsPlaceFixture, GroundFrameIsTheTopView) {
    CSys<double> const g = Ucs::GroundCSys();
    EXPECT_TRUE(
        CSys<double>::IsEqual(g, CSys<double>(V3(1, 0, 0), V3(0, 0, 1), V3(0, 1, 0), V3(0, 0, 0))));
    // Left-handed: i x j = -k.
    EXPECT_EQ(g.i.Cross(g.j), g.k * -1.0);
}

TEST_F(UcsPlaceFixture, ModeOffTakesTheViewPlaneOrTheGround) {
    SetMode(0);
    KitScene s;
    s.FocusM().m_ucs.Set(2, UcsPlaceView(2, V3(5, 5, 5)));
    Ucs focusBefore;
    focusBefore.Copy(s.FocusC().m_ucs);
    Ucs::s_pickUcs = &UcsPlacePicker;
    s_ucsPlacePickCalls = 0;
    for (int axis : {0, 1, 2, 3, 4, 5}) {
        SCOPED_TRACE(axis);
        View(s, axis, V3(1, 2, 3));
        Ucs u;
        u.AllocAuto(s.Ev(), s, 2);
        EXPECT_EQ(u.m_pAxis, axis);
        EXPECT_TRUE(CSys<double>::IsEqual(u.m_cs, UcsPlaceView(axis, V3(1, 2, 3))));
        EXPECT_EQ(u.Corner(), 0) << "the tags stay";
    }
    for (int axis : {6, 7}) {
        View(s, axis);
        Ucs u;
        u.AllocAuto(s.Ev(), s, 1);
        EXPECT_EQ(u.m_pAxis, axis);
        EXPECT_TRUE(CSys<double>::IsEqual(u.m_cs, Ucs::GroundCSys()));
        EXPECT_EQ(u.m_pick.m_obj, nullptr);
    }
    EXPECT_EQ(s_ucsPlacePickCalls, 0) << "mode off never asks the engine";
    EXPECT_TRUE(s.FocusC().m_ucs.IsEqual(focusBefore));
}

TEST_F(UcsPlaceFixture, ModeAutoInOrthographicViews) {
    SetMode(1);
    KitScene s;
    UcsPlacePolygon square(s, {V3(1, 0, 1), V3(4, 0, 1), V3(4, 0, 3), V3(1, 0, 3)});
    // The focus plane was made for the front view, off the origin.
    s.FocusM().m_ucs.Set(2, UcsPlaceView(2, V3(7, 8, 9)));
    // Another view: the view's axes at the world origin, no pick; the focus follows.
    View(s, 1, V3(3, 3, 3));
    Ucs u;
    u.m_pick.m_obj = square.Pick();
    u.AllocAuto(s.Ev(), s, 3);
    EXPECT_EQ(u.m_pAxis, 1);
    EXPECT_TRUE(CSys<double>::IsEqual(u.m_cs, UcsPlaceView(1)));
    EXPECT_EQ(u.m_pick.m_obj, nullptr);
    EXPECT_EQ(u.Corner(), 3);
    EXPECT_TRUE(s.FocusC().m_ucs.IsEqual(u));
    EXPECT_EQ(s.FocusC().m_ucs.Corner(), 3);
    // The same view again: the focus plane's frame, origin included.
    s.FocusM().m_ucs.m_cs.origin = V3(0, -4, 0);
    Ucs w;
    w.AllocAuto(s.Ev(), s, 0);
    EXPECT_TRUE(CSys<double>::IsEqual(w.m_cs, UcsPlaceView(1, V3(0, -4, 0))));
    EXPECT_EQ(w.m_pAxis, 1);
    // The focus plane placing itself keeps its own frame for its own view.
    s.FocusM().m_ucs.AllocAuto(s.Ev(), s, 0);
    EXPECT_TRUE(CSys<double>::IsEqual(s.FocusC().m_ucs.m_cs, UcsPlaceView(1, V3(0, -4, 0))));
    View(s, 5);
    s.FocusM().m_ucs.AllocAuto(s.Ev(), s, 0);
    EXPECT_TRUE(CSys<double>::IsEqual(s.FocusC().m_ucs.m_cs, UcsPlaceView(5)));
    EXPECT_EQ(s.FocusC().m_ucs.m_pAxis, 5);
}

TEST_F(UcsPlaceFixture, ModeAutoInPerspectiveAlignsToThePick) {
    SetMode(1);
    KitScene s;
    UcsPlacePolygon square(s, {V3(1, 0, 1), V3(4, 0, 1), V3(4, 0, 3), V3(1, 0, 3)});
    View(s, 7);
    // No engine installed: the ground frame, no pick, and the focus follows.
    Ucs u;
    u.m_pick.m_obj = square.Pick();
    u.AllocAuto(s.Ev(), s, 0);
    EXPECT_EQ(u.m_pAxis, 7);
    EXPECT_TRUE(CSys<double>::IsEqual(u.m_cs, Ucs::GroundCSys()));
    EXPECT_EQ(u.m_pick.m_obj, nullptr);
    EXPECT_TRUE(s.FocusC().m_ucs.IsEqual(u));
    // The engine finds nothing: the same.
    Ucs::s_pickUcs = &UcsPlacePicker;
    s_ucsPlacePicked = nullptr;
    u.AllocAuto(s.Ev(), s, 0);
    EXPECT_TRUE(CSys<double>::IsEqual(u.m_cs, Ucs::GroundCSys()));
    EXPECT_EQ(u.m_pick.m_obj, nullptr);
    // Over the square: anchored at the asked corner, the pick kept and handed to the focus.
    s_ucsPlacePicked = &square;
    u.AllocAuto(s.Ev(), s, 2);
    EXPECT_EQ(u.m_pAxis, 7);
    EXPECT_EQ(u.m_cs.origin, V3(4, 0, 3));
    EXPECT_TRUE(u.IsPickPol());
    ASSERT_NE(s.FocusC().m_ucs.m_pick.m_obj, nullptr);
    EXPECT_NE(s.FocusC().m_ucs.m_pick.m_obj, u.m_pick.m_obj);
    EXPECT_TRUE(s.FocusC().m_ucs.IsPickPol());
    EXPECT_EQ(s.FocusC().m_ucs.m_cs.origin, V3(4, 0, 3));
    s_ucsPlacePicked = nullptr;
}

TEST_F(UcsPlaceFixture, ModeFixUsesTheFocusPlane) {
    SetMode(2);
    KitScene s;
    View(s, 6);
    // Right after start-up the focus plane is the top view's.
    Ucs u;
    u.AllocAuto(s.Ev(), s, 0);
    EXPECT_EQ(u.m_pAxis, 1);
    EXPECT_TRUE(CSys<double>::IsEqual(u.m_cs, Ucs::GroundCSys()));
    // A focus plane never placed: the ground frame with the top view's axis; focus untouched.
    s.FocusM().m_ucs.Set(-1, CSys<double>());
    Ucs v;
    v.SetCorner(3);
    v.AllocAuto(s.Ev(), s, 1);
    EXPECT_EQ(v.m_pAxis, 1);
    EXPECT_TRUE(CSys<double>::IsEqual(v.m_cs, Ucs::GroundCSys()));
    EXPECT_EQ(v.Corner(), 3);
    EXPECT_EQ(s.FocusC().m_ucs.m_pAxis, -1);
    // A placed focus plane is copied, whatever the view.
    s.FocusM().m_ucs.Set(6, Tilted());
    s.FocusM().m_ucs.SetCorner(2);
    for (int axis : {2, 7}) {
        View(s, axis);
        Ucs w;
        w.AllocAuto(s.Ev(), s, 0);
        EXPECT_TRUE(w.IsEqual(s.FocusC().m_ucs)) << axis;
        EXPECT_EQ(w.Corner(), 2);
    }
    // Any other mode leaves the plane as it was.
    SetMode(3);
    Ucs x;
    x.Set(4, UcsPlaceView(4));
    x.AllocAuto(s.Ev(), s, 0);
    EXPECT_EQ(x.m_pAxis, 4);
}

TEST_F(UcsPlaceFixture, CornerOfThePickedPolygon) {
    KitScene s;
    UcsPlacePolygon square(s, {V3(1, 0, 1), V3(4, 0, 1), V3(4, 0, 3), V3(1, 0, 3)});
    // Not a rectangle: the box corner (-1, 0) is no point; the nearest point is (0, 0, 0).
    UcsPlacePolygon quad(s, {V3(0, 0, 0), V3(4, 0, 1), V3(3, 0, 4), V3(-1, 0, 3)});
    CSys<double> const g = Ucs::GroundCSys();
    Ucs u;
    V3 o(-9, -9, -9);
    EXPECT_FALSE(u.CalcPolPickCorner(o, 0, g));
    EXPECT_EQ(o, V3(-9, -9, -9));
    u.m_pick.m_obj = square.Pick();
    V3 const want[4] = {V3(1, 0, 1), V3(4, 0, 1), V3(4, 0, 3), V3(1, 0, 3)};
    for (int c = 0; c < 4; ++c) {
        ASSERT_TRUE(u.CalcPolPickCorner(o, c, g)) << c;
        EXPECT_EQ(o, want[c]) << c;
        // Values outside 0 to 3 are taken modulo 4.
        ASSERT_TRUE(u.CalcPolPickCorner(o, c + 4, g));
        EXPECT_EQ(o, want[c]);
        ASSERT_TRUE(u.CalcPolPickCorner(o, c - 4, g));
        EXPECT_EQ(o, want[c]);
    }
    // Seen from the other side (i reversed) left and right swap.
    CSys<double> const back(V3(-1, 0, 0), V3(0, 0, 1), V3(0, -1, 0), V3(0, 0, 0));
    ASSERT_TRUE(u.CalcPolPickCorner(o, 0, back));
    EXPECT_EQ(o, V3(4, 0, 1));
    // A pick carrying its own frame (an instance moved by (10, 0, 0)).
    u.m_pick.m_obj->m_cs.m_obj =
        new CSys<double>(V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3(10, 0, 0));
    ASSERT_TRUE(u.CalcPolPickCorner(o, 0, g));
    EXPECT_EQ(o, V3(11, 0, 1));
    u.m_pick.ResetObj();
    u.m_pick.m_obj = quad.Pick();
    ASSERT_TRUE(u.CalcPolPickCorner(o, 0, g));
    EXPECT_EQ(o, V3(0, 0, 0));
    // The node gone invalid: no corner.
    quad.node.m_valid = false;
    EXPECT_FALSE(u.CalcPolPickCorner(o, 1, g));
}

TEST_F(UcsPlaceFixture, CornerChangeMovesTheOriginAndTellsTheToolOnce) {
    KitScene s;
    UcsPlacePolygon square(s, {V3(1, 0, 1), V3(4, 0, 1), V3(4, 0, 3), V3(1, 0, 3)});
    Ucs u;
    u.Set(6, CSys<double>(V3(1, 0, 0), V3(0, 0, 1), V3(0, 1, 0), V3(1, 0, 1)));
    u.m_pick.m_obj = square.Pick();
    u.Refresh();
    UcsPlaceTool tool;
    u.RefreshCorn(tool);
    EXPECT_TRUE(tool.m_moves.empty()) << "nothing changed";
    u.SetCorner(2);
    u.RefreshCorn(tool);
    ASSERT_EQ(tool.m_moves.size(), 1u);
    EXPECT_EQ(tool.m_moves[0].x, 3.0);
    EXPECT_EQ(tool.m_moves[0].y, 2.0);
    EXPECT_EQ(u.m_cs.origin, V3(4, 0, 3));
    EXPECT_EQ(u.m_cs.i, V3(1, 0, 0));
    u.RefreshCorn(tool);
    EXPECT_EQ(tool.m_moves.size(), 1u) << "a second refresh without a change reports nothing";
    // Without a valid pick the change only clears the tag's dirt.
    square.node.m_valid = false;
    u.SetCorner(0);
    u.RefreshCorn(tool);
    EXPECT_EQ(tool.m_moves.size(), 1u);
    EXPECT_FALSE(u.TagC(Ucs::e_Corner).IsDirty());
    EXPECT_EQ(u.m_cs.origin, V3(4, 0, 3));
    // A plane not placed yet does not move either.
    square.node.m_valid = true;
    u.m_pAxis = -1;
    u.SetCorner(1);
    u.RefreshCorn(tool);
    EXPECT_EQ(tool.m_moves.size(), 1u);
}

TEST_F(UcsPlaceFixture, AreaBoxOfThePickInPlaneCoordinates) {
    KitScene s;
    UcsPlacePolygon tri(s, {V3(1, 0, 1), V3(5, 0, 2), V3(2, 0, 6)});
    Ucs u;
    u.Set(6, CSys<double>(V3(1, 0, 0), V3(0, 0, 1), V3(0, 1, 0), V3(1, 0, 1)));
    BBox2D<double> box = u.CalcAreaBoxCS();
    EXPECT_FALSE(box.valid);
    u.m_pick.m_obj = tri.Pick();
    box = u.CalcAreaBoxCS();
    ASSERT_TRUE(box.valid);
    EXPECT_EQ(box.min.x, 0.0);
    EXPECT_EQ(box.min.y, 0.0);
    EXPECT_EQ(box.max.x, 4.0);
    EXPECT_EQ(box.max.y, 5.0);
    tri.node.m_valid = false;
    EXPECT_FALSE(u.CalcAreaBoxCS().valid);
}

// ---- The panel section -------------------------------------------------------------------------

namespace {

class UcsPanelRecorder : public LwNumPanel {
public:
    struct Item {
        std::string kind;
        std::string label;
        std::string path;
        std::unique_ptr<PanelCondition> cond;
        double lo = 0, hi = 0;
        int items = 0;
        int row = -1; // the horizontal group, -1 outside one
    };
    std::vector<Item> m_items;
    int m_row = -1;
    int m_rows = 0;
    std::vector<bool> m_groupFirst;

    Item& Record(char const* kind, TagPath const& path, char const* label,
                 ConditionWrapper const* cond) {
        Item it;
        it.kind = kind;
        it.label = label != nullptr ? label : "";
        it.path = path.m_text.Str() != nullptr ? path.m_text.Str() : "";
        if (cond != nullptr) it.cond.reset(cond->CloneCondition());
        it.row = m_row;
        m_items.push_back(std::move(it));
        return m_items.back();
    }
    void AddGroup(s_PanGenHelper&, TagPath const& path, bool first, char const* title,
                  bool) override {
        Record("group", path, title, nullptr);
        m_groupFirst.push_back(first);
    }
    void AddBoolControl(s_PanGenHelper&, TagPath const& path, char const* label,
                        ConditionWrapper const& cond) override {
        Record("bool", path, label, &cond);
    }
    void AddDblControl(s_PanGenHelper&, TagPath const& path, e_UnitType unit,
                       DblParamCell const& param, char const* label,
                       ConditionWrapper const& cond) override {
        Item& it = Record(unit == UNIT_DIST ? "dist" : "angle", path, label, &cond);
        it.lo = param.m_range[0];
        it.hi = param.m_range[param.m_range.Length() - 1];
    }
    void AddIntControl(s_PanGenHelper&, TagPath const& path, IntParamCell const& param,
                       char const* label, ConditionWrapper const& cond) override {
        Item& it = Record("int", path, label, &cond);
        it.lo = param.m_range[0];
        it.hi = param.m_range[param.m_range.Length() - 1];
    }
    void AddEnumControl(s_PanGenHelper&, TagPath const& path, e_EnumControlType type,
                        PanStrItems const& items, char const* label,
                        ConditionWrapper const& cond) override {
        Item& it = Record(type == ENUM_CONTROL_ANGLE ? "preset" : "enum", path, label, &cond);
        it.items = items.m_labels.Length();
    }
    void BeginHGroup(s_PanGenHelper&) override { m_row = m_rows++; }
    void EndHGroup(s_PanGenHelper&) override { m_row = -1; }
};

} // namespace

TEST_F(UcsPlaceFixture, PanelSectionControlsPathsAndConditions) {
    UcsPanelRecorder pan;
    s_PanGenHelper gen;
    Ucs::AddSnapPanel(pan, gen, true, false);
    struct Want {
        char const* kind;
        char const* label;
        char const* tag; // the last path name; "" for groups
        int row;
    };
    Want const want[] = {
        {"group", "Ucs", "", -1},
        {"enum", "", "Mode", 0},
        {"bool", "Hover Ucs", "Hover", 0},
        {"enum", "Auto Corner", "Corner", 0},
        {"bool", "Show Ruler", "UcsRul", 0},
        {"group", "Snapping", "", -1},
        {"bool", "Grid", "Grid", 1},
        {"dist", "", "GridUnit", 1},
        {"bool", "Show Grid", "ShowGrid", 1},
        {"bool", "Angle <ctrl>", "AngleCtrl", 2},
        {"angle", "", "AngleVal", 2},
        {"preset", "", "AngleVal", -1},
        {"bool", "Surf", "Surf", 3},
        {"bool", "Edg", "Edg", 3},
        {"bool", "Pnt", "Pnt", 3},
        {"bool", "Perp", "Perp", 4},
        {"bool", "Tan", "Tan", 4},
        {"bool", "Int", "Int", 4},
        {"bool", "Pivot", "Pivot", 5},
        {"bool", "Cent", "Cent", 5},
        {"bool", "Rul", "Rul", 5},
        {"int", "Rul Count", "RulDiv", -1},
    };
    ASSERT_EQ(pan.m_items.size(), std::size(want));
    for (std::size_t k = 0; k < std::size(want); ++k) {
        SCOPED_TRACE(k);
        UcsPanelRecorder::Item const& it = pan.m_items[k];
        EXPECT_EQ(it.kind, want[k].kind);
        EXPECT_EQ(it.label, want[k].label);
        EXPECT_EQ(it.row, want[k].row);
        if (want[k].tag[0] != 0) {
            EXPECT_EQ(it.path.rfind("Opt(", 0), 0u) << it.path;
            EXPECT_NE(it.path.find("SnapData("), std::string::npos) << it.path;
            EXPECT_NE(it.path.find(std::string("->") + want[k].tag + "("), std::string::npos)
                << it.path;
        }
    }
    EXPECT_EQ(pan.m_groupFirst, (std::vector<bool>{true, true}));
    EXPECT_EQ(pan.m_items[1].items, 3);
    EXPECT_EQ(pan.m_items[3].items, 4);
    EXPECT_EQ(pan.m_items[11].items, 4);
    EXPECT_EQ(pan.m_items[7].lo, 0.0);
    EXPECT_EQ(pan.m_items[7].hi, std::numeric_limits<double>::max());
    EXPECT_EQ(pan.m_items[10].lo, 0.0);
    EXPECT_NEAR(pan.m_items[10].hi, 3.141592653589793, 1e-15);
    // The ruler divisions are bounded: each one is measured on every near edge at every move.
    EXPECT_EQ(pan.m_items[21].lo, 1.0);
    EXPECT_EQ(pan.m_items[21].hi, double(Ucs::c_rulDivMax));

    // The conditions follow the snap options through the options root.
    pan.AddTagsRootPath(*g_opt.m_obj, ROOT_PATH_RESOLVE);
    auto enabled = [&](std::size_t k) {
        return pan.m_items[k].cond == nullptr || pan.m_items[k].cond->Condition(pan);
    };
    struct Case {
        int mode, grid, edg, surf, rul;
    };
    Case const cases[] = {{0, 0, 0, 0, 0}, {1, 1, 1, 0, 1}, {2, 0, 0, 1, 1}, {1, 0, 1, 1, 0}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.mode * 10000 + c.grid * 1000 + c.edg * 100 + c.surf * 10 + c.rul);
        SetMode(c.mode);
        SetTag(SnapOpt::e_Grid, c.grid);
        SetTag(SnapOpt::e_Edg, c.edg);
        SetTag(SnapOpt::e_Surf, c.surf);
        SetTag(SnapOpt::e_Rul, c.rul);
        EXPECT_TRUE(enabled(1));
        EXPECT_EQ(enabled(2), c.mode == 1);
        EXPECT_EQ(enabled(3), c.mode == 1);
        EXPECT_EQ(enabled(4), c.mode != 0);
        EXPECT_EQ(enabled(6), c.mode != 0);
        EXPECT_EQ(enabled(7), c.mode != 0 && c.grid != 0);
        EXPECT_EQ(enabled(8), c.mode != 0);
        for (std::size_t k : {9u, 10u, 11u, 12u, 13u, 14u, 18u}) EXPECT_TRUE(enabled(k)) << k;
        bool const edgOrSurf = c.edg != 0 || c.surf != 0;
        EXPECT_EQ(enabled(15), edgOrSurf);
        EXPECT_FALSE(enabled(16)) << "Tan is never enabled";
        EXPECT_EQ(enabled(17), edgOrSurf);
        EXPECT_EQ(enabled(19), edgOrSurf);
        EXPECT_EQ(enabled(20), c.edg != 0);
        EXPECT_EQ(enabled(21), c.edg != 0 && c.rul != 0);
    }
}

TEST_F(UcsPlaceFixture, PanelCornerOfThePlaneItself) {
    UcsPanelRecorder pan;
    s_PanGenHelper gen;
    Ucs::AddSnapPanel(pan, gen, false, true);
    ASSERT_GT(pan.m_items.size(), 3u);
    EXPECT_EQ(pan.m_items[3].label, "Auto Corner");
    EXPECT_EQ(pan.m_items[3].path.rfind("Ucs(", 0), 0u) << pan.m_items[3].path;
    EXPECT_NE(pan.m_items[3].path.find("->Corner("), std::string::npos);
    EXPECT_EQ(pan.m_groupFirst, (std::vector<bool>{false, false}));
}

TEST_F(UcsPlaceFixture, RulerDivisionsAreBounded) {
    struct Case {
        int stored, used;
    };
    Case const cases[] = {{2, 2},
                          {1, 1},
                          {0, 1},
                          {-5, 1},
                          {Ucs::c_rulDivMax, Ucs::c_rulDivMax},
                          {2147483647, Ucs::c_rulDivMax}};
    for (Case const& c : cases) {
        SetTag(SnapOpt::e_RulDiv, c.stored);
        EXPECT_EQ(Ucs::RulDiv(), c.used) << c.stored;
    }
}

TEST_F(UcsPlaceFixture, HoverUpdatesTheFocusPlaneBeforeTheClick) {
    SetMode(1);
    SetTag(SnapOpt::e_Hover, 1);
    KitScene s;
    s.FocusM().m_ucs.Set(2, UcsPlaceView(2, V3(7, 8, 9)));
    View(s, 1);
    // No tool about to be made: nothing happens.
    s.Ev().m_phase = 3;
    EXPECT_FALSE(Ucs::HoverPlace(s.Ev(), s));
    EXPECT_EQ(s.FocusC().m_ucs.m_pAxis, 2);
    // A construction tool about to be made: the focus plane follows the hovered view.
    s.FocusM().AllocFocusKey(KitToolChoice::c_skey);
    ASSERT_NE(s.FocusC().KeyChoiceM(), nullptr);
    struct Case {
        int phase, hover, mode;
        bool placed;
    };
    Case const cases[] = {
        {0, 1, 1, false}, {3, 0, 1, false}, {3, 1, 2, false}, {3, 1, 0, false}, {3, 1, 1, true}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.phase * 100 + c.hover * 10 + c.mode);
        s.FocusM().m_ucs.Set(2, UcsPlaceView(2, V3(7, 8, 9)));
        s.Ev().m_phase = c.phase;
        SetTag(SnapOpt::e_Hover, c.hover);
        SetMode(c.mode);
        EXPECT_EQ(Ucs::HoverPlace(s.Ev(), s), c.placed);
        EXPECT_EQ(s.FocusC().m_ucs.m_pAxis, c.placed ? 1 : 2);
    }
    // Through the focus's mouse routing as the host drives it.
    SetMode(1);
    SetTag(SnapOpt::e_Hover, 1);
    SetTag(SnapOpt::e_Corner, 3);
    s.FocusM().m_ucs.Set(2, UcsPlaceView(2, V3(7, 8, 9)));
    s.Ev().m_phase = 3;
    s.FocusM().Mouse(s);
    EXPECT_EQ(s.FocusC().m_ucs.m_pAxis, 1);
    EXPECT_TRUE(CSys<double>::IsEqual(s.FocusC().m_ucs.m_cs, UcsPlaceView(1)));
    EXPECT_EQ(s.FocusC().m_ucs.Corner(), 3);
}
