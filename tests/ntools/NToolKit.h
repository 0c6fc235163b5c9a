#pragma once

// A scene of the tests whose nodes hold NURBS objects, for the registered NURBS tools: the
// object class the scene recognises as a NURBS object (NKitObj, class key of "NObj"), its node
// (NKitWrap: the model and the selections in the node's NURBS cache, a frame, a selected flag;
// WriteNurbsSel replaces them as a platform would), a list of nodes (NKitWraps) and the scene
// (NKitScene: a selection mode, the selected nodes, undo steps that nest, a log of what the
// tools asked of it).

#include "tests/scene/SceneKit.h"

#include "cell/ContainerCells.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Quad.h"
#include "geom/elem/Triangle.h"
#include "ntools/NTool.h"
#include "ntools/edit/EditNurbs.h"
#include "scene/NurbsCache.h"
#include "tool/EdgTool.h"
#include "tool/EditTool.h"

#include <string>
#include <vector>

class NKitObj : public Choice {
    CELL_IDENTITY(Choice, "NObj")
    static NKitObj* Create() { return new NKitObj(); }
    void BeginFocus() override {}
    void EndFocus() override {}
    void Build() override {}
    char const* ChoiceName() const override { return "NObj"; }
};

class NKitScene;

// A node of a NURBS object: its model and selections live in the node's NURBS cache.
class NKitWrap : public Wrap {
public:
    NKitObj m_obj;
    NurbsCache<double> m_data; // the object: its model and selections
    bool m_valid = true;
    bool m_selected = false;
    CSys<double> m_cs;
    int m_writes = 0;
    int m_modelWrites = 0;

    NKitWrap(Scene& s, Nurbs<double>* model)
        : Wrap(s, SSlave<Choice>(static_cast<Choice*>(nullptr))) {
        m_kind = e_WrapNObj;
        m_data.m_model.m_obj = model != nullptr ? model : new Nurbs<double>();
        m_cs.i = V3(1, 0, 0);
        m_cs.j = V3(0, 1, 0);
        m_cs.k = V3(0, 0, 1);
    }
    NurbsCache<double>& Cache() { return m_data; }
    Nurbs<double>& Model() { return *m_data.m_model.m_obj; }
    // The object's data, which the node's cache always reads.
    NurbsCache<double>* ReadNurbsCacheDefer() override { return &m_data; }

    bool IsValid() const override { return m_valid; }
    Choice* WrapNObjM() override { return &m_obj; }
    Choice const* WrapNObjC() const override { return &m_obj; }
    CSys<double> GetPlatfObjCSys() const override { return m_cs; }
    void SetPlatfObjCSys(CSys<double> const& cs, bool) override { m_cs = cs; }
    bool CalcBoxWorld(BBox<double>& out) override {
        Nurbs<double>& m = Model();
        if (m.m_points.Length() == 0) return false;
        BBox<double> local = m.CalcPntBox();
        out.valid = false;
        for (int c = 0; c < 8; ++c) {
            V3 const p((c & 1) ? local.max.x : local.min.x, (c & 2) ? local.max.y : local.min.y,
                       (c & 4) ? local.max.z : local.min.z);
            V3 w;
            m_cs.CalcPntCsToWorld(w, p);
            if (!out.valid)
                out.Set2Pnt(w, w);
            else
                out.AddPnt(w);
        }
        return true;
    }
    void WriteNurbsSel(Nurbs<double>* model, Cell const* sel, Tag const*, bool) override {
        ++m_writes;
        NurbsCache<double>& c = Cache();
        if (model != nullptr) {
            ++m_modelWrites;
            c.m_model.ResetObj();
            c.m_model.m_obj = model;
            ++c.m_stamp;
        }
        if (sel != nullptr) {
            unsigned long long const k = sel->CellSKey();
            if (k == DArElemICell::c_skey)
                c.m_selElems.ValM() = static_cast<DArElemICell const*>(sel)->Val();
            else if (k == DArSEtpCell::c_skey)
                c.m_selEdgs.ValM() = static_cast<DArSEtpCell const*>(sel)->Val();
            else if (k == DArPntICell::c_skey)
                c.m_selPnts.ValM() = static_cast<DArPntICell const*>(sel)->Val();
            delete sel;
        }
    }
    int DirtyDataCnt() const override { return m_data.m_stamp; }
    void SelectNodeNew() override;
    void SelectNodeAdd() override { m_selected = true; }
    void SelectNodeSub() override { m_selected = false; }
};

// A list of nodes by reference.
class NKitWraps : public Wraps {
public:
    std::vector<SSlave<Wrap>> m_list;
    NKitWraps() = default;
    NKitWraps(NKitWraps&& o) noexcept : m_list(std::move(o.m_list)) {}
    int Count() const override { return static_cast<int>(m_list.size()); }
    Wrap const* GetC(int i) const override { return m_list[i].GetObj(); }
    Wrap* GetM(int i) override { return m_list[i].GetObj(); }
    bool GetSL(SSlave<Wrap>& out, int i) const override {
        if (i < 0 || i >= Count()) return false;
        out = m_list[i];
        return out.GetObj() != nullptr;
    }
    Wraps const* SelWrapsC() const override { return nullptr; }
};

class NKitScene : public Scene {
public:
    std::vector<std::string> m_log;
    int m_mode = e_SelNone;
    int m_undoDepth = 0;
    std::vector<unsigned long long> m_ntools;

    NKitScene() : Scene(new SceneEvent(), new SceneViewport()) { Ev().m_geom.m_view = &Vp(); }
    SceneEvent& Ev() { return static_cast<SceneEvent&>(*FocusM().EventM()); }
    SceneViewport& Vp() { return static_cast<SceneViewport&>(*FocusM().VptM()); }

    NKitWrap& Add(Nurbs<double>* model, bool selected = true) {
        auto* w = new NKitWrap(*this, model);
        w->m_selected = selected;
        AddWrap(w);
        return *w;
    }
    NKitWrap& W(int i) { return static_cast<NKitWrap&>(*m_wraps[i]); }

    SSlave<Wrap> CreateMeshObj(DynamicString<char> const*, Elements const&, int) override {
        return SSlave<Wrap>();
    }
    SSlave<Wrap> CreateGObj(DynamicString<char> const*, unsigned long long) override {
        return SSlave<Wrap>();
    }
    SSlave<Wrap> CreateNObj(DynamicString<char> const*, unsigned long long, CSys<double> const* cs,
                            Wrap*) override {
        NKitWrap& w = Add(nullptr, false);
        if (cs != nullptr) w.m_cs = *cs;
        m_log.push_back("create");
        return SSlave<Wrap>(static_cast<Wrap&>(w));
    }
    // The nodes are the scene's objects themselves here, not a cache of the platform's.
    void RefreshWraps() override {}
    void ScanMaterials(MaterialsCell&) override {}
    e_SelMode GetSelMode() override { return static_cast<e_SelMode>(m_mode); }
    void SetSelMode(e_SelMode m) override { m_mode = m; }
    void SetNTool(unsigned long long key) override { m_ntools.push_back(key); }
    void SetPlatfTool() override {}
    SSlave<Wrap> GetSelWrap() override {
        SSlave<Wrap> one;
        int n = 0;
        for (int i = 0; i < m_wraps.Length(); ++i)
            if (m_wraps[i] != nullptr && W(i).m_selected) {
                one = SSlave<Wrap>(*m_wraps[i]);
                ++n;
            }
        return n == 1 ? one : SSlave<Wrap>();
    }
    Wraps* GetSelWraps() override {
        auto* l = new NKitWraps();
        for (int i = 0; i < m_wraps.Length(); ++i)
            if (m_wraps[i] != nullptr && W(i).m_selected)
                l->m_list.push_back(SSlave<Wrap>(*m_wraps[i]));
        return l;
    }
    void DeleteNode(SSlave<Wrap>& node, bool) override {
        Wrap* w = node.GetObj();
        for (int i = 0; i < m_wraps.Length(); ++i)
            if (m_wraps[i] == w) {
                m_wraps.DeleteFast(i);
                m_log.push_back("delete");
                return;
            }
    }
    void UndoBegin(char const* a, char const*) override {
        ++m_undoDepth;
        m_log.push_back(std::string("begin ") + a);
    }
    void UndoEnd(char const* a, char const*) override {
        --m_undoDepth;
        m_log.push_back(std::string("end ") + a);
    }
    void UndoCancel() override {}
    void UndoObjDeleted(Wrap&) override {}
    void UndoFullChange(Wrap&) override {}
    bool IsUndoActive() const override { return m_undoDepth > 0; }
};

inline void NKitWrap::SelectNodeNew() {
    for (int i = 0; i < m_scene->m_wraps.Length(); ++i)
        if (Wrap* w = m_scene->m_wraps[i]) static_cast<NKitWrap*>(w)->m_selected = false;
    m_selected = true;
}

// Registers the scene, the tool framework's edit tools and the NURBS tools.
inline void NKitRegister() {
    SceneKitRegister();
    RegisterEditToolCells();
    RegisterEditNurbsCells();
    RegisterNToolCells();
}

// A model builder: points, polylines, triangles, quads.
struct NKitModel {
    Nurbs<double>* m = new Nurbs<double>();
    int P(double x, double y, double z = 0) { return m->m_points.AddPoint(V3(x, y, z), 16); }
    int Add(Element<double>* e) {
        int const i = m->m_elems.Length();
        e->m_elem_i = i;
        e->RefreshBox();
        m->m_elems.ReAllocNull(i + 1);
        m->m_elems[i] = e;
        return i;
    }
    int Line(std::vector<int> const& pnts, bool closed = false) {
        DynamicArray<int> idx;
        for (int p : pnts) idx.Add(p, 8);
        return Add(new NurbsCurve<double>(m->m_points, idx, closed));
    }
    int Tri(int a, int b, int c) {
        return Add(new Triangle<double>(m->m_points, nullptr, Vec3<int>(a, b, c)));
    }
    int QuadE(int a, int b, int c, int d) {
        return Add(new Quad<double>(m->m_points, nullptr, Vec4<int>(a, b, c, d)));
    }
    Nurbs<double>* Done() {
        m->AllocPntTopo();
        return m;
    }
};

// A unit box as six quads over eight points.
inline Nurbs<double>* NKitBox() {
    NKitModel b;
    int p[8];
    for (int c = 0; c < 8; ++c) p[c] = b.P(c & 1, (c >> 1) & 1, (c >> 2) & 1);
    b.QuadE(p[0], p[2], p[3], p[1]);
    b.QuadE(p[4], p[5], p[7], p[6]);
    b.QuadE(p[0], p[1], p[5], p[4]);
    b.QuadE(p[2], p[6], p[7], p[3]);
    b.QuadE(p[0], p[4], p[6], p[2]);
    b.QuadE(p[1], p[3], p[7], p[5]);
    return b.Done();
}

// Two open polylines: 0-1-2-3 along x, and 4-5 above.
inline Nurbs<double>* NKitCurves() {
    NKitModel b;
    int const a = b.P(0, 0), c = b.P(1, 0), d = b.P(2, 0), e = b.P(3, 0);
    b.Line({a, c, d, e});
    int const f = b.P(0, 2), g = b.P(1, 2);
    b.Line({f, g});
    return b.Done();
}

// The world position of every stored point of a node.
inline std::vector<V3> NKitWorldPnts(NKitWrap& w) {
    std::vector<V3> out;
    Nurbs<double>& m = w.Model();
    for (int k = 0; k < m.m_points.Length(); ++k) {
        V3 p;
        w.m_cs.CalcPntCsToWorld(p, m.m_points.m_pnts[k].m_pos);
        out.push_back(p);
    }
    return out;
}

// A frame turned by turn about z, at origin.
inline CSys<double> NKitFrame(V3 const& origin, double turn) {
    CSys<double> cs;
    cs.i = V3(std::cos(turn), std::sin(turn), 0);
    cs.j = V3(-std::sin(turn), std::cos(turn), 0);
    cs.k = V3(0, 0, 1);
    cs.origin = origin;
    return cs;
}
