#pragma once

// The utilities under test run on the selected objects of a test scene, as a driver would run
// them: created by class key, given the scene, focused, their tool clicked, built. The scene
// (UtilScene) keeps its nodes across focus changes, hands out the nodes a test selects, makes
// and deletes clone nodes, and answers a node's focus buffer with an editable working object
// over that node's own in-memory mesh, read with the flags the test sets. The construction
// tools snap through the stage of SnapFaceKit.

#include "../../scene/OptTreeKit.h"
#include "../../scene/SceneKit.h"
#include "../SnapFaceKit.h"

#include "SysTestKit.h"

#include "base/CSys.h"
#include "mesh/polys/Elements.h"
#include "ntools/util/Util.h"
#include "ntools/util/UtilCells.h"
#include "objbase/GObj.h"
#include "options/Opt.h"
#include "options/SnapOpt.h"
#include "scene/WrapFocusBuff.h"
#include "tool/ConstrKinds.h"
#include "tool/PointTool.h"
#include "tool/construct/ConstructCells.h"
#include "tool/construct/NetTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

inline CSys<double> UtilKitIdentity() {
    return CSys<double>(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1),
                        Vec3<double>(0, 0, 0));
}

// A node of a platform polygon object (kind 2) whose object frame is the world's, holding its
// mesh in memory.
class UtilWrap : public Wrap {
public:
    CurveMemElements m_mem;
    int m_clonesMade = 0;

    UtilWrap(Scene& s, int kind) : Wrap(s, SSlave<Choice>()) { m_kind = kind; }
    CSys<double> GetPlatfObjCSys() const override { return UtilKitIdentity(); }
    CSys<double> GetPlatfObjRCSys() const override { return UtilKitIdentity(); }
    SSlave<Wrap> ClonePlatfNode(int) override;
};

class UtilSelWraps : public Wraps {
public:
    std::vector<SSlave<Wrap>> m_list;
    int Count() const override { return static_cast<int>(m_list.size()); }
    Wrap const* GetC(int i) const override { return m_list[i].GetObj(); }
    Wrap* GetM(int i) override { return m_list[i].GetObj(); }
    bool GetSL(SSlave<Wrap>& out, int i) const override {
        if (i < 0 || i >= Count() || m_list[i].GetObj() == nullptr) return false;
        out = m_list[i];
        return true;
    }
    Wraps const* SelWrapsC() const override { return nullptr; }
};

class UtilScene : public KitScene {
public:
    std::vector<SSlave<Wrap>> m_sel;
    unsigned m_editFlags = e_AllocPolys | e_AllocVolumes | e_AllocUV;
    int m_deletes = 0;

    // A new node of the kind, selected when asked; the scene owns it.
    UtilWrap& AddNode(int kind = 2, bool selected = true) {
        auto* w = new UtilWrap(*this, kind);
        SSlave<Wrap> ref = AddWrap(w);
        if (selected) m_sel.push_back(ref);
        return *w;
    }
    Wraps* GetSelWraps() override {
        auto* l = new UtilSelWraps();
        l->m_list = m_sel;
        return l;
    }
    // The nodes stay: the test owns what the scene holds.
    void RefreshWraps() override {}
    void DeleteNode(SSlave<Wrap>& node, bool) override {
        ++m_deletes;
        Wrap* w = node.GetObj();
        for (int j = 0; j < m_wraps.Length(); ++j)
            if (m_wraps[j] == w) {
                m_wraps.DeleteFast(j);
                break;
            }
    }
    // After the choice has taken the focus, every focused node of kind 2 gets its editable
    // object: a working object over the node's mesh, read by the scene's flags.
    bool AllocFocusChoice(SSlave<Choice> c) override {
        bool const r = Scene::AllocFocusChoice(c);
        for (SSlave<Wrap> const& ref : m_sel) {
            auto* w = dynamic_cast<UtilWrap*>(ref.GetObj());
            auto* fb = w != nullptr ? dynamic_cast<WrapGObjBuff*>(w->FocusBuffM()) : nullptr;
            if (fb == nullptr) continue;
            w->m_mem.Load();
            auto* o = new GObj(w->m_mem);
            o->Alloc(static_cast<int>(m_editFlags));
            fb->m_editObj.m_obj = o;
        }
        return r;
    }
};

inline SSlave<Wrap> UtilWrap::ClonePlatfNode(int) {
    ++m_clonesMade;
    auto& s = static_cast<UtilScene&>(*m_scene);
    return s.AddWrap(new UtilWrap(s, 2));
}

// A box of host faces from lo to hi, faces turning their normals out.
inline void UtilKitBox(MemElements& mem, Vec3<double> const& lo, Vec3<double> const& hi) {
    int v[8];
    for (int c = 0; c < 8; ++c)
        v[c] = mem.AddVertex(Vec3<double>((c & 1) ? hi.x : lo.x, ((c >> 1) & 1) ? hi.y : lo.y,
                                          ((c >> 2) & 1) ? hi.z : lo.z));
    int const faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (auto const& f : faces)
        mem.AddPolygon(MemElements::e_Face, {v[f[0]], v[f[1]], v[f[2]], v[f[3]]});
}

// The live faces of a mesh after a build, as point lists.
inline std::vector<std::vector<Vec3<double>>> UtilKitFaces(MemElements const& mem) {
    std::vector<std::vector<Vec3<double>>> out;
    for (size_t i = 0; i < mem.pols.size(); ++i) {
        auto const& p = mem.pols[i];
        if (!p.alive || p.kind != MemElements::e_Face) continue;
        out.push_back(mem.Positions(static_cast<int>(i)));
    }
    return out;
}

inline Vec3<double> UtilKitAreaVec(std::vector<Vec3<double>> const& f) {
    Vec3<double> a(0, 0, 0);
    for (size_t k = 1; k + 1 < f.size(); ++k) a = a + (f[k] - f[0]).Cross(f[k + 1] - f[0]);
    return a * 0.5;
}

inline double UtilKitArea(MemElements const& mem) {
    double s = 0.0;
    for (auto const& f : UtilKitFaces(mem)) s += UtilKitAreaVec(f).Length();
    return s;
}

// The volume enclosed by the live faces (divergence theorem; right-hand normals out).
inline double UtilKitVolume(std::vector<std::vector<Vec3<double>>> const& faces) {
    double v = 0.0;
    for (auto const& f : faces)
        for (size_t k = 1; k + 1 < f.size(); ++k) v += f[0].Dot(f[k].Cross(f[k + 1])) / 6.0;
    return v;
}

class UtilFixture : public ::testing::Test {
protected:
    std::unique_ptr<UtilScene> m_scene;
    SnapFaceStage m_stage;
    SnapCoreEvent m_ev;
    SysScriptedServices m_services;

    void SetUp() override {
        OptTreeUp(+[] {
            RegisterConstrCells();
            RegisterToolCells();
            RegisterConstructToolCells();
            RegisterNetToolCells();
            RegisterUtilCells();
        });
        m_scene = std::make_unique<UtilScene>();
        m_stage.Up(*m_scene);
    }
    void TearDown() override {
        m_scene->ReleaseFocusChoice();
        m_stage.Down();
        m_scene.reset();
        OptTreeDown();
    }

    static SnapOpt* Snap() { return g_opt.m_obj->TagAs<SnapOpt>(Opt::e_SnapData); }
    static void SetUcsMode(int mode) { *Snap()->TagM(SnapOpt::e_Mode).IntDirt() = mode; }
    ScriptedSysIO& Services() { return m_services.Services(); }

    // A utility made by class key as a driver makes one: created, prepared, given the scene
    // and the focus.
    template <class U>
    std::unique_ptr<U> Make(unsigned long long key) {
        Cell* c = Cell::CreateBySKey(key);
        auto* u = dynamic_cast<U*>(c);
        if (u == nullptr) {
            delete c;
            return nullptr;
        }
        u->IniUtil();
        u->IniScene(SSlave<Scene>(m_scene.get()));
        return std::unique_ptr<U>(u);
    }
    void Focus(Util& u) { m_scene->AllocFocusChoice(SSlave<Choice>(u)); }

    // A click of the utility's tool in the top view at p.
    void Click(Util& u, Vec3<double> const& p) {
        BTool* t = u.ToolM();
        ASSERT_NE(t, nullptr);
        m_ev.SetOrtho(2, p);
        m_ev.m_downVpt = m_ev.m_vpt;
        m_ev.m_flags = 0;
        t->MouseDown(m_ev, *m_scene);
        t->Refresh();
        t->MouseUp(m_ev, *m_scene);
        t->Refresh();
        u.Dirty();
    }
};
