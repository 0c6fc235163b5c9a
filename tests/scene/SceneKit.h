#pragma once

// Test doubles of the scene: an event with a candidate list (SceneEvent), a recording scene
// viewport, a scene that records what it is asked of the platform (KitScene), a node whose
// platform answers a test sets (KitWrap), a working object over a polygon set (KitGObj, of a
// class that the registry takes for a working geometry object) and a choice with a recording
// core tool (KitToolChoice).

#include "MemElements.h"
#include "RecordingViewport.h"
#include "TestEvent.h"
#include "base/SMaster.h"
#include "cell/RegisterAllCells.h"
#include "geom/elem/Nurbs.h"
#include "geom/elem/Triangle.h"
#include "mesh/boolean/CVolumes.h"
#include "mesh/polys/BEvent.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/WrapPick.h"
#include "scene/BTool.h"
#include "scene/Choice.h"
#include "scene/Materials.h"
#include "scene/NurbsCache.h"
#include "scene/Scene.h"
#include "scene/SceneCells.h"
#include "scene/SceneOpt.h"
#include "scene/Viewport.h"
#include "scene/Wrap.h"
#include "scene/WrapFocusBuff.h"
#include "scene/WrapSnapBuff.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using V3 = Vec3<double>;

// Registers the cell layer, the kernel and the scene classes in an emptied registry (other
// tests of the program free it), with the stand-in keys of the object classes the scene
// recognises by name.
inline void SceneKitRegister() {
    Cell::AllocCellTable();
    RegisterKernelCells();
    RegisterSceneCells();
    // The working geometry object, the generic mesh object, the NURBS tool base and the NURBS
    // object class, as the object layer and the tools register them.
    auto const choiceBase = +[]() -> unsigned long long { return Choice::c_skey; };
    auto const gobjBase = +[]() -> unsigned long long { return Crc64("GObj"); };
    Cell::RegisterCellDesc(Crc64("GObj"),
                           s_CellDesc{+[]() -> Cell* { return nullptr; }, choiceBase});
    Cell::RegisterCellDesc(Crc64("VemroObj"),
                           s_CellDesc{+[]() -> Cell* { return nullptr; }, gobjBase});
    Cell::RegisterCellDesc(Crc64("NTool"),
                           s_CellDesc{+[]() -> Cell* { return nullptr; }, choiceBase});
    Cell::RegisterCellDesc(Crc64("NObj"),
                           s_CellDesc{+[]() -> Cell* { return nullptr; }, choiceBase});
}

// An event looking down -z: viewport positions are (x, y); in perspective the bubble's centre
// is compared with the cursor. Candidates are kept and the best is the nearest to the cursor.
class SceneEvent : public BEvent {
public:
    TestEvent<double> m_geom;
    int m_phase = -1;
    Vec2<double> m_pix{0.0, 0.0};
    std::vector<std::unique_ptr<WrapEventPick>> m_cands;
    int m_bubbleTests = 0;

    SceneEvent() {
        m_geom.m_axis = static_cast<e_PAxis>(2);
        m_geom.m_pixSize = 0.01;
    }
    void SetCursor(double x, double y) {
        m_geom.m_vpt = Vec2<double>(x, y);
        m_geom.m_ray = BRay<double>(V3(x, y, 10), V3(0, 0, -1));
    }
    void SetAxis(int a) { m_geom.m_axis = static_cast<e_PAxis>(a); }

    e_PAxis PAxis() const override { return m_geom.m_axis; }
    BaseViewport<double> const* VptC() const override { return m_geom.m_view; }
    Vec2<double> const& EventVpt() const override { return m_geom.m_vpt; }
    BRay<double> const& EventRay() const override { return m_geom.m_ray; }
    void CalcPerspPntVpt(Vec2<double>& out, V3 const& p) const override {
        out = Vec2<double>(p.x, p.y);
    }
    void CalcIsoPntVpt(Vec2<double>& out, V3 const& p) const override {
        out = Vec2<double>(p.x, p.y);
    }
    void CalcOrthoPntVpt(Vec2<double>& out, V3 const& p, e_PAxis) const override {
        out = Vec2<double>(p.x, p.y);
    }
    void CalcPntVpt(Vec2<double>& out, V3 const& p) const override { out = Vec2<double>(p.x, p.y); }
    bool IsIntersectBox2D(BBox2D<double> const& box, double r) const override {
        Vec2<double> const& e = m_geom.m_vpt;
        return box.min.x - r <= e.x && e.x <= box.max.x + r && box.min.y - r <= e.y &&
               e.y <= box.max.y + r;
    }
    bool IsIntersectInPersp(BBubble<double> const& b, BBox<double> const*,
                            double r) const override {
        ++const_cast<SceneEvent*>(this)->m_bubbleTests;
        double const dx = b.centre.x - m_geom.m_vpt.x;
        double const dy = b.centre.y - m_geom.m_vpt.y;
        return std::sqrt(dx * dx + dy * dy) <= b.radius + r;
    }
    bool AddSnapPnt(SSlave<Hnd> const&, f_SnapMask kind, WrapPick* pick, V3 const& pnt,
                    V3 const& norm) override {
        Vec2<double> v;
        CalcPntVpt(v, pnt);
        m_cands.push_back(
            std::make_unique<WrapEventPick>(kind, pnt, norm, v.Dist(m_geom.m_vpt), 0.0, 0.0, pick));
        return true;
    }
    int Phase() const override { return m_phase; }
    Vec2<double> EventPix() const override { return m_pix; }
    Event<double> const* GeomEventC() const override { return &m_geom; }
    void ResetSnap() override { m_cands.clear(); }
    WrapEventPick const* CalcBestEPick() const override {
        WrapEventPick const* best = nullptr;
        for (auto const& c : m_cands)
            if (best == nullptr || c->m_vptDist < best->m_vptDist) best = c.get();
        return best;
    }
};

// A scene viewport that records every primitive, the object frames and the pixel texts.
class SceneViewport : public RecordingViewport<double, Viewport> {
public:
    struct Frame {
        BBox<double> box;
        std::string label;
        e_Col col;
    };
    struct PixText {
        Vec2<double> pix;
        std::string text;
        e_Col col;
        int cage;
    };
    std::vector<Frame> m_frames;
    std::vector<PixText> m_texts;

    SceneViewport() {
        m_axis = static_cast<e_PAxis>(2);
        m_pixSize = 0.01;
    }
    void DRAW_OBJ_FRAME(BBox<double> const& box, char const* label, e_Col c) override {
        m_frames.push_back(Frame{box, label != nullptr ? label : "", c});
    }
    void DRAW_TEXT_PIX(Vec2<double> const& pix, char const* text, e_Col c, e_Cage9 cage) override {
        m_texts.push_back(PixText{pix, text != nullptr ? text : "", c, cage});
    }
    // Records the polygon and draws it as the default does, as lines.
    void DRAW_POLYGON(Pol const& pol, CSys<double> const& cs, e_Col c) override {
        m_polygons.push_back(&pol);
        Viewport::DRAW_POLYGON(pol, cs, c);
    }
    std::vector<Pol const*> m_polygons;
};

// A scene recording its platform calls.
class KitScene : public Scene {
public:
    std::vector<std::string> m_log;
    std::vector<CMaterial> m_mats;

    KitScene() : Scene(new SceneEvent(), new SceneViewport()) { Ev().m_geom.m_view = &Vp(); }

    SceneEvent& Ev() { return static_cast<SceneEvent&>(*FocusM().EventM()); }
    SceneViewport& Vp() { return static_cast<SceneViewport&>(*FocusM().VptM()); }

    SSlave<Wrap> CreateMeshObj(DynamicString<char> const*, Elements const&, int) override {
        return SSlave<Wrap>();
    }
    SSlave<Wrap> CreateGObj(DynamicString<char> const*, unsigned long long) override {
        return SSlave<Wrap>();
    }
    SSlave<Wrap> CreateNObj(DynamicString<char> const*, unsigned long long, CSys<double> const*,
                            Wrap*) override {
        return SSlave<Wrap>();
    }
    void ScanMaterials(MaterialsCell& out) override {
        for (CMaterial const& m : m_mats) out.Add(m);
    }
    e_SelMode GetSelMode() override { return e_SelNone; }
    void SetSelMode(e_SelMode) override {}
    void SetNTool(unsigned long long) override {}
    void SetPlatfTool() override {}
    SSlave<Wrap> GetSelWrap() override { return SSlave<Wrap>(); }
    Wraps* GetSelWraps() override { return nullptr; }
    void DeleteNode(SSlave<Wrap>&, bool) override {}
    void UndoBegin(char const*, char const*) override { m_log.push_back("begin"); }
    void UndoEnd(char const*, char const*) override { m_log.push_back("end"); }
    void UndoCancel() override { m_log.push_back("cancel"); }
    void UndoObjDeleted(Wrap& w) override { m_log.push_back("deleted " + std::to_string(w.m_id)); }
    void UndoFullChange(Wrap& w) override { m_log.push_back("full " + std::to_string(w.m_id)); }
    bool IsUndoActive() const override { return false; }
};

// The class keys the kit's object stands in for.
struct KitGObjBase {
    static constexpr unsigned long long c_skey = Crc64("GObj");
};

// A working object over its own polygon set.
class KitGObj : public Choice, public WrapObj {
    CELL_IDENTITY(KitGObjBase, "KitGObj")
    static KitGObj* Create() { return new KitGObj(); }

    MemElements m_elems;
    Polys m_polys{m_elems};
    CVolumes m_vols{m_elems, false, false};
    bool m_build = true;
    bool m_modLive = false;
    bool m_parentModifier = false;
    int m_resets = 0;
    int m_tagRefreshes = 0;
    int m_begins = 0;
    int m_ends = 0;
    int m_snaps = 0;
    SSlave<Wrap> m_node; // the node the object lives in; focus goes to it

    void BeginFocus() override {
        ++m_begins;
        if (Wrap* w = m_node.GetObj()) w->BeginWrapFocus();
    }
    void EndFocus() override {
        ++m_ends;
        if (Wrap* w = m_node.GetObj()) w->EndWrapFocus();
    }
    void Build() override {}
    char const* ChoiceName() const override { return "Kit"; }

    Choice* WrapChoiceM() override { return this; }
    Polys* WrapPolysM() override { return &m_polys; }
    Elements* WrapElemM() override { return &m_elems; }
    CVolumes* WrapVolumesM() override { return &m_vols; }
    bool WrapAlloc(Elements&, unsigned) override { return true; }
    WrapObj* WrapNewGObj(Elements&) override { return new KitGObj(); }
    bool IsBuild() const override { return m_build; }
    bool IsLastModifierLive() const override { return m_modLive; }
    bool IsParentModifier() const override { return m_parentModifier; }
    void WrapResetGeom() override { ++m_resets; }
    void WrapRefreshTagsFromGeom() override { ++m_tagRefreshes; }
    void WrapSnap(BEvent& ev, SSlave<Hnd> const& hnd, SSlave<Wrap> const& node,
                  f_SnapMask mask) override {
        ++m_snaps;
        SSlave<Wrap> n = node;
        CSys<double> id;
        id.i = V3(1, 0, 0);
        id.j = V3(0, 1, 0);
        id.k = V3(0, 0, 1);
        m_polys.CalcNearSnap(ev, hnd, n, id, mask);
    }

    // Appends a polygon over new points at the given positions; its index.
    int AddPol(std::vector<V3> const& pts) {
        std::vector<int> idx;
        for (V3 const& p : pts) idx.push_back(m_polys.m_pnts.AddPoint(p, 8));
        m_polys.AddPol(idx.data(), static_cast<int>(idx.size()), 4);
        return m_polys.m_pols.Length() - 1;
    }
    // Appends a polygon over existing points.
    int AddPolIdx(std::vector<int> const& idx) {
        m_polys.AddPol(idx.data(), static_cast<int>(idx.size()), 4);
        return m_polys.m_pols.Length() - 1;
    }
};

// A plain choice of an unrelated class.
class KitPlainChoice : public Choice {
    CELL_IDENTITY(Choice, "KitPlainChoice")
    static KitPlainChoice* Create() { return new KitPlainChoice(); }
    int m_begins = 0;
    int m_ends = 0;
    void BeginFocus() override { ++m_begins; }
    void EndFocus() override { ++m_ends; }
    void Build() override {}
    char const* ChoiceName() const override { return "Plain"; }
};

// A core tool that records the mouse calls it gets and answers fixed results.
class KitTool : public UcsTool {
    CELL_IDENTITY(UcsTool, "KitTool")
    static KitTool* Create() { return new KitTool(); }
    std::vector<std::string> m_calls;
    bool m_sceneSeen = false;
    int MouseDown(BEvent&, Scene&) override {
        m_calls.push_back("down");
        return 6;
    }
    int MouseUp(BEvent&, Scene&) override {
        m_calls.push_back("up");
        return 7;
    }
    int MouseMove(BEvent&, Scene&) override {
        m_calls.push_back("move");
        return 8;
    }
    int MouseHover(BEvent&) override {
        m_calls.push_back("hover");
        return 9;
    }
    void Draw(BaseViewport<double>&, bool, bool, bool own) override {
        m_calls.push_back(own ? "draw own" : "draw");
    }
};

// Stands for the edit-tool base (which the tool framework above the scene defines): the scene
// recognises edit tools by that class key alone.
struct KitEditToolKey {
    static constexpr unsigned long long c_skey = c_edit_tool_skey;
};

class KitEditTool : public BTool {
    CELL_IDENTITY(KitEditToolKey, "KitEditTool")
    static KitEditTool* Create() { return new KitEditTool(); }
    bool CalcToolRCSys(CSys<double>&) override { return false; }
    bool IsPhased() const override { return false; }
};

// A choice holding a core tool; the key choice of a construction tool when made by key.
class KitToolChoice : public Choice {
    CELL_IDENTITY(Choice, "KitToolChoice")
    static KitToolChoice* Create() { return new KitToolChoice(); }
    SObject<BTool> m_tool;
    SObject<HCell> m_autoParent; // an option cell whose first tag is a bool
    int m_result = 0;
    bool m_linkAll = true;

    KitToolChoice() {
        m_tool.m_obj = new KitTool();
        m_autoParent.m_obj = new HCell();
        m_autoParent.m_obj->AddTag("On", new BoolCell(false));
    }
    void SetAutoParent(bool on) {
        static_cast<BoolCell*>(m_autoParent.m_obj->TagM(0).GetM())->Ini(on);
    }
    void BeginFocus() override {}
    void EndFocus() override {}
    void Build() override {}
    char const* ChoiceName() const override { return "Tooly"; }
    bool IsTool() const override { return m_tool.m_obj != nullptr; }
    BTool const* ToolC() const override { return m_tool.m_obj; }
    BTool* ToolM() override { return m_tool.m_obj; }
    SSlave<HCell> AutoParentOptSL() const override { return SSlave<HCell>(m_autoParent.m_obj); }
    bool IsLinkMe(SSlave<Wrap> const&) const override { return m_linkAll; }
    KitTool& Tool() { return static_cast<KitTool&>(*m_tool.m_obj); }
};

inline void SceneKitRegisterKitClasses() {
    SceneKitRegister();
    RegisterCellClass<KitGObj>();
    RegisterCellClass<KitPlainChoice>();
    RegisterCellClass<KitTool>();
    RegisterCellClass<KitEditTool>();
    RegisterCellClass<KitToolChoice>();
}

// A node whose platform answers the test sets.
class KitWrap : public Wrap {
public:
    bool m_valid = true;
    bool m_hidden = false;
    BBox<double> m_box;
    std::string m_name;
    int m_dataCnt = 0;
    KitGObj* m_obj = nullptr; // not owned
    SSlave<Wrap> m_parent;
    std::vector<SSlave<Wrap>> m_children;
    CSys<double> m_rcs = Wrap::AxisSwapCSys();
    SObject<Nurbs<double>> m_platfModel; // what CalcNurbsFromPlatfObj copies
    int m_platfReads = 0;

    KitWrap(Scene& s, Choice* obj) : Wrap(s, SSlave<Choice>(obj)) {}
    KitWrap(Scene& s, KitGObj* obj) : Wrap(s, SSlave<Choice>(obj)), m_obj(obj) {
        if (obj != nullptr) obj->m_node = SSlave<Wrap>(*this);
    }

    bool IsValid() const override { return m_valid; }
    bool IsHidden() override { return m_hidden; }
    bool CalcBoxWorld(BBox<double>& out) override {
        out = m_box;
        return m_box.valid;
    }
    void CalcName(DynamicString<char>& out) override { out.SetString(m_name.c_str()); }
    int DirtyDataCnt() const override { return m_dataCnt; }
    WrapObj const* WrapGObjC() const override { return m_obj; }
    WrapObj* WrapGObjM() override { return m_obj; }
    bool ParentSL(SSlave<Wrap>& out) override {
        out = m_parent;
        return out.GetObj() != nullptr;
    }
    bool ChildrenSL(Container<SSlave<Wrap>>& out) override {
        for (SSlave<Wrap> const& c : m_children)
            out.m_items = MoveItemToCont<SSlave<Wrap>>(out.m_items, out.m_count, out.m_capacity,
                                                       new SSlave<Wrap>(c), 4);
        return !m_children.empty();
    }
    CSys<double> GetPlatfObjRCSys() const override { return m_rcs; }
    Nurbs<double>* CalcNurbsFromPlatfObj(CSys<double> const*) override {
        ++m_platfReads;
        return m_platfModel.m_obj != nullptr ? m_platfModel.m_obj->Clone() : nullptr;
    }
};

inline BBox<double> SceneKitBox(V3 const& a, V3 const& b) {
    BBox<double> box;
    box.Set2Pnt(a, b);
    return box;
}

// A model of n triangles; triangle j has its corners at (j, 0), (j + 0.5, 0), (j, 0.5) with
// z = 0 (z = 1 for triangle raised), so that element j's box covers x in [j, j + 0.5].
inline Nurbs<double>* SceneKitTriangles(int n, int raised = -1) {
    auto* m = new Nurbs<double>();
    // Room for everything at once: growing by small steps would copy the arrays n times.
    m->m_points.ReAllocMem(3 * n);
    m->m_elems.ReAllocMem(n);
    for (int j = 0; j < n; ++j) {
        double const z = j == raised ? 1.0 : 0.0;
        int const a = m->m_points.AddPoint(V3(j, 0, z), 8);
        int const b = m->m_points.AddPoint(V3(j + 0.5, 0, z), 8);
        int const c = m->m_points.AddPoint(V3(j, 0.5, z), 8);
        auto* t = new Triangle<double>(m->m_points, nullptr, Vec3<int>(a, b, c));
        t->m_elem_i = j;
        t->RefreshBox();
        m->m_elems.m_items = MoveItemToCont<Element<double>>(m->m_elems.m_items, m->m_elems.m_count,
                                                             m->m_elems.m_capacity, t, 64);
    }
    return m;
}
