#pragma once

// A scene of the tests for the NURBS creation tools, driven as the registry and the scene would
// drive them: the options tree and the construction tools registered, the snapping stage of
// SnapFaceKit, the focus's event that stage's snapping event, and nodes of NURBS objects whose
// platform keeps each object's model (a focus ending drops the node's cache; the next focus reads
// it again). A tool is made by class key, given the scene and the focus, fed presses, drags and
// releases through the scene focus and built after each release. Used by the tests and the
// benchmark of the creation tools.

#include <memory>
#include <string>

#include "CurveRegionKit.h"
#include "NToolKit.h"
#include "SnapFaceKit.h"
#include "mesh/polys/Elements.h"
#include "ntools/CreateNTools.h"
#include "objbase/ObjectCells.h"
#include "objects/prim/PrimOpt.h"
#include "options/OptSetTags.h"
#include "options/OptionCells.h"
#include "tests/scene/OptTreeKit.h"
#include "tool/ConstrKinds.h"
#include "tool/PointTool.h"
#include "tool/construct/ConstructCells.h"

// A node whose platform keeps the object's model: the node's cache is made from it when the
// scene asks (a focus ends by dropping the cache), and a write replaces it.
class CKitWrap : public NKitWrap {
public:
    SObject<Nurbs<double>> m_host;
    CKitWrap(Scene& s, Nurbs<double>* model) : NKitWrap(s, nullptr) {
        m_host.m_obj = model != nullptr ? model : new Nurbs<double>();
        m_nurbsCache.ResetObj();
    }
    NurbsCache<double>* ReadNurbsCacheDefer() override {
        if (m_nurbsCache.m_obj == nullptr) {
            m_nurbsCache.m_obj = new NurbsCache<double>();
            m_nurbsCache.m_obj->m_model.m_obj = m_host.m_obj->Clone();
        }
        return m_nurbsCache.m_obj;
    }
    void WriteNurbsSel(Nurbs<double>* model, Cell const* sel, Tag const*, bool) override {
        ++m_writes;
        delete sel;
        if (model == nullptr) return;
        ++m_modelWrites;
        m_host.ResetObj();
        m_host.m_obj = model;
    }
    Nurbs<double>& Host() { return *m_host.m_obj; }
};

class CKitScene : public NKitScene {
public:
    CKitWrap& AddC(Nurbs<double>* model, bool selected) {
        auto* w = new CKitWrap(*this, model);
        w->m_selected = selected;
        AddWrap(w);
        return *w;
    }
    SSlave<Wrap> CreateNObj(DynamicString<char> const*, unsigned long long, CSys<double> const* cs,
                            Wrap*) override {
        CKitWrap& w = AddC(nullptr, false);
        if (cs != nullptr) w.m_cs = *cs;
        m_log.push_back("create");
        return SSlave<Wrap>(static_cast<Wrap&>(w));
    }
    CKitWrap& C(int i) { return static_cast<CKitWrap&>(*m_wraps[i]); }
};

// The world positions of curve e of a node, sampled n + 1 times along each segment.
inline std::vector<V3> WorldSamples(CKitWrap& w, int e, int n) {
    std::vector<V3> out;
    auto const* c = dynamic_cast<BaseCurve<double> const*>(w.Host().m_elems[e]);
    if (c == nullptr) return out;
    for (int k = 0; k < c->SegCount(); ++k) {
        BaseSegment<double> const& s = *c->Seg()[k];
        for (int i = 0; i <= n; ++i) {
            V3 p;
            s.CalcPnt(p, s.StartT() + (s.EndT() - s.StartT()) * i / n);
            V3 q;
            w.m_cs.CalcPntCsToWorld(q, p);
            out.push_back(q);
        }
    }
    return out;
}

// The region of a node's curves seen in the world's XY plane: the plane in the node's own
// coordinates that its frame carries onto world XY.
inline CurveRegion NodeRegion(CKitWrap& w) {
    CSys<double> const& f = w.m_cs;
    // World x and y in object coordinates: the rows of the frame.
    V3 const i(f.i.x, f.j.x, f.k.x);
    V3 const j(f.i.y, f.j.y, f.k.y);
    CSys<double> const plane(i, j, i.Cross(j), V3(0, 0, 0));
    return MeasureCurveRegion(w.Host(), &plane);
}

// The cell classes the creation tools and their core tools need, the options' own sets among
// them, and the primitives' sets, one of which the circle tool shares.
inline void CKitRegister() {
    RegisterOptionCells();
    RegisterKernelCells();
    RegisterObjectCells();
    RegisterConstrCells();
    RegisterToolCells();
    RegisterConstructToolCells();
    RegisterNetToolCells();
    RegisterEditToolCells();
    RegisterNToolCells();
    RegisterEditNurbsCells();
    RegisterCreateNToolCells();
    RegisterPrimCells();
}

class CKitDriver {
public:
    std::unique_ptr<CKitScene> m_scene;
    SnapFaceStage m_stage;
    SnapCoreEvent* m_ev = nullptr; // the scene focus's event
    std::unique_ptr<CreateNTool> m_tool;

    void Up() {
        OptTreeUp(&CKitRegister);
        m_scene = std::make_unique<CKitScene>();
        // The focus's event is the snapping event of the top view.
        m_ev = new SnapCoreEvent();
        m_scene->FocusM().m_event.ResetObj();
        m_scene->FocusM().m_event.m_obj = m_ev;
        m_stage.Up(*m_scene);
    }
    void Down() {
        m_scene->ReleaseFocusChoice();
        m_tool.reset();
        m_scene->FocusM().ReleaseFocusKey();
        m_stage.Down();
        m_scene.reset();
        OptTreeDown();
    }
    static SnapOpt* Snap() { return g_opt.m_obj->TagAs<SnapOpt>(Opt::e_SnapData); }
    static void SetOpt(int i, int v) {
        if (int* p = g_opt.m_obj->TagM(i).IntDirt()) *p = v;
    }
    static void SetSetOpt(int set, int i, int v) {
        HCell* h = static_cast<HCell*>(g_opt.m_obj->TagM(set).GetM());
        OptSetSetInt(*h, i, v);
    }

    // The tool made by class key as a driver makes it, given the scene and the focus.
    CreateNTool& Make(unsigned long long key) {
        m_scene->ReleaseFocusChoice();
        m_tool.reset();
        Cell* c = Cell::CreateBySKey(key);
        m_tool.reset(dynamic_cast<CreateNTool*>(c));
        m_scene->FocusM().AllocFocusKey(key);
        m_tool->IniScene(SSlave<Scene>(m_scene.get()));
        m_scene->AllocFocusChoice(SSlave<Choice>(static_cast<Choice&>(*m_tool)));
        return *m_tool;
    }
    int Event(int phase, V3 const& p) {
        m_ev->SetOrtho(2, p);
        if (phase == 0) m_ev->m_downVpt = m_ev->m_vpt;
        m_ev->m_flags = 0;
        m_ev->m_phase = phase;
        int const r = m_scene->FocusM().Mouse(*m_scene);
        if (BTool* t = m_tool->ToolM()) t->Refresh();
        return r;
    }
    // A click through the scene focus, then the build a driver runs after a release.
    void Click(V3 const& p) {
        Event(0, p);
        Event(1, p);
        m_tool->Build();
    }
    void Drag(V3 const& from, V3 const& to) {
        Event(0, from);
        Event(2, (from + to) * 0.5);
        Event(2, to);
        Event(1, to);
        m_tool->Build();
    }
    CKitWrap& Node() {
        Wrap* w = m_tool->m_wrap.GetObj();
        return static_cast<CKitWrap&>(*w);
    }
};
