#pragma once

// LwPlugin<T>: the adapter between the host's interactive mesh-edit tool interface and a core
// edit tool T (an EditTool or one of its kind). Each newer edit tool is one global instance of a
// class derived from LwPlugin<T>; the host's callbacks of its server all forward to that
// instance (LwPluginHost below), whatever instance pointer the host hands them.
//
// The adapter owns the tool's life (made by the subclass's UpdateMesh at the first build, reset
// when the host ends or resets the tool), turns host mouse calls into loads of the scene's event
// and core tool calls, turns host draw calls into a fresh host viewport and core drawing, runs
// the build through the subclass's UpdateMesh, and loads and saves the options around the
// tool's use. Subclasses add only their panel and their mesh update.
//
// Protocol: activation (options loaded, test code 1 pending) -> test answers 1 -> build (the
// subclass makes model and tool; the code is cleared) -> down / adjust / up, each followed by
// test, dirty, draw and build -> end (reset, options saved; no build until the user engages the
// tool again with a press, an event or an activation, so that an edit the user cancelled or
// accepted is not made again at once by a tool that computes without input). A press with the
// alternate button keeps the edit and asks for a new one (test 4): the build of that new edit
// drops the model, the tool and the result and writes nothing, so that the next edit starts
// from what the host now holds (the kept result) and no result is written twice. Mouse data
// reach the tool only through the scene focus's event. While there is no tool every callback that
// needs one does nothing or answers 0. Host user-interface thread only; nothing is locked.

#include "base/SObject.h"
#include "geom/elem/BaseNurbs.h"
#include "host/LwBuild.h"
#include "host/LwEvent.h"
#include "host/LwGlobal.h"
#include "host/LwNurbs.h"
#include "host/LwScene.h"
#include "host/LwViewport.h"
#include "hostsdk/ModuleDescriptor.h"
#include "hostsdk/ToolInterface.h"
#include "hostsdk/XPanel.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "servers/frame/ToolServer.h"

// Test codes the adapter answers.
enum e_LwPluginTest : int {
    e_LwTestNone = 0,
    e_LwTestRebuild = VH_TEST_REBUILD,
    e_LwTestKeepAndNew = VH_TEST_KEEP_AND_NEW,
};

template <class T>
class LwPlugin {
public:
    // Host event codes that reset the tool; VH_TOOL_ACTIVATE engages it.
    static constexpr int c_event_engage = VH_TOOL_ACTIVATE;

    HostGlobalFunc* m_global = nullptr;     // the accessor of the last activation
    st_XPanelFuncs* m_panelFuncs = nullptr; // "LWXPanel", set by the subclass's Panel
    void* m_panelId = nullptr;              // the subclass's panel
    SObject<LwNurbs> m_model;               // the layer's NURBS model
    SObject<T> m_tool;                      // the core edit tool over the model
    SObject<BaseNurbs<double>> m_result;    // the edit's result or preview
    bool m_engaged = false;                 // a press or an activate event came
    int m_redraw = 0;                       // answered to dirty: 1 redraw the wireframe
    int m_testCode = 0;                     // answered by Test until a build
    bool m_ended = false;                   // End came, and nothing engaged the tool since
    bool m_keptNew = false; // the edit was kept: the next build starts a new one from the host
    // Why the last build had nothing to do, as told to the user; null once a build computes or
    // the tool is reset, so that each such state is told once (see NurbsServerDrop).
    char const* m_idleTold = nullptr;
    // The last build had nothing to do and waits for the user's first press to say why: the
    // press asks for a build even when it picks nothing.
    bool m_idleWaits = false;

    LwPlugin() = default;
    LwPlugin(LwPlugin const&) = delete;
    LwPlugin& operator=(LwPlugin const&) = delete;

    virtual ~LwPlugin() {
        m_result.ResetObj();
        m_tool.ResetObj();
        m_model.ResetObj();
    }
    // The subclass's panel; null when the host refuses it.
    virtual void* Panel() = 0;
    virtual void Draw(void* /*instance*/, st_LWWireDrawAccess* access) {
        LwViewport vp;
        vp.RefreshDraw(access, nullptr);
        if (T* tool = m_tool.m_obj) tool->Draw(vp, true, true, true);
        if (BaseNurbs<double> const* result = m_result.m_obj) result->Draw(vp, nullptr);
        m_redraw = 0;
    }
    // The subclass's build: makes the model and the tool when missing, replaces the result and
    // writes through the operation.
    virtual void UpdateMesh(st_MeshEditOp* op) = 0;

    // ---- Operations the host callbacks forward to ---------------------------------------------

    int Activate(int version, HostGlobalFunc* global, void* /*local*/, void* /*data*/) {
        m_global = global;
        lwGlobalFunc = global;
        m_ended = false;
        m_idleTold = nullptr;
        ServerNewEdit();
        ServerNewActivation();
        LoadOptions(options, g_opt);
        if (version != VH_TOOL_VERSION) return VH_ACTIVATE_WRONG_VERSION;
        m_redraw = 0;
        m_testCode = e_LwTestRebuild;
        return VH_ACTIVATE_OK;
    }

    int Test() {
        if (m_testCode != 0) return m_testCode;
        if (m_ended) return e_LwTestNone;
        bool const optDirty = g_opt.m_obj != nullptr && g_opt.m_obj->IsDirty();
        if (optDirty || m_model.m_obj == nullptr || m_tool.m_obj == nullptr ||
            m_tool.m_obj->IsDirty()) {
            m_redraw = 1;
            m_testCode = e_LwTestRebuild;
            return e_LwTestRebuild;
        }
        return e_LwTestNone;
    }

    void Event(int code) {
        m_ended = false;
        if (code == c_event_engage) {
            m_engaged = true;
            m_testCode = e_LwTestRebuild;
        } else if (code == VH_TOOL_DROP || code == VH_TOOL_RESET || code == 3) {
            Reset();
        }
        m_redraw = 1;
    }

    int Down(st_LWToolEvent const& ev) {
        m_engaged = true;
        m_ended = false;
        LwViewport& vpt = DownViewport();
        vpt.RefreshDown(ev);
        LwScene* scene = lw_scene.m_obj;
        if (scene != nullptr) scene->EventM()->Down(ev, vpt);
        if ((ev.flags & VH_EVENT_ALT_BUTTON) != 0) {
            m_testCode = e_LwTestKeepAndNew;
            m_keptNew = true;
            ServerNewEdit();
        } else if (m_tool.m_obj != nullptr && scene != nullptr) {
            m_tool.m_obj->MouseDown(*scene->EventM(), *scene);
            if (m_idleWaits) m_testCode = e_LwTestRebuild;
        }
        m_redraw = 1;
        return 1;
    }

    int Adjust(st_LWToolEvent const& ev, int index) {
        if ((ev.flags & VH_EVENT_ALT_BUTTON) != 0) return index;
        if (LwScene* scene = lw_scene.m_obj) {
            scene->EventM()->Adjust(ev);
            if (m_tool.m_obj != nullptr) m_tool.m_obj->MouseMove(*scene->EventM(), *scene);
        }
        m_redraw = 1;
        return index;
    }

    void Up() {
        LwScene* scene = lw_scene.m_obj;
        if (m_tool.m_obj != nullptr && scene != nullptr)
            m_tool.m_obj->MouseUp(*scene->EventM(), *scene);
        m_redraw = 1;
    }

    int Count() const { return m_tool.m_obj != nullptr ? m_tool.m_obj->HndCount() : 0; }

    int Handle(int index, double position[3]) {
        LwScene* scene = lw_scene.m_obj;
        if (m_tool.m_obj == nullptr || scene == nullptr || position == nullptr) return 0;
        Vec3<double> p(position[0], position[1], position[2]);
        int const r = m_tool.m_obj->Handle(*scene->EventM(), p, index);
        position[0] = p.x;
        position[1] = p.y;
        position[2] = p.z;
        return r;
    }

    void Build(void* /*instance*/, st_MeshEditOp* op) {
        if (op == nullptr || op->editState == nullptr) return;
        LwBuild::Begin(op);
        if (g_opt.m_obj != nullptr && g_opt.m_obj->IsDirty()) g_opt.m_obj->Refresh();
        if (m_keptNew) {
            // The kept edit holds the result; the new one starts empty, and the next input
            // reads the layer as the host now holds it.
            m_keptNew = false;
            Reset();
            m_ended = true;
            m_testCode = e_LwTestNone;
            return;
        }
        if (m_tool.m_obj != nullptr && m_tool.m_obj->IsDirty()) m_tool.m_obj->Refresh();
        UpdateMesh(op);
        // What the update wrote through the module's views is judged like any tool's build.
        ServerJudgeBuild();
        m_testCode = e_LwTestNone;
    }

    void End(void* /*instance*/, int /*keep*/) {
        Reset();
        ServerNewEdit();
        m_ended = true;
        if (g_opt.m_obj != nullptr && g_opt.m_obj->IsDirty()) g_opt.m_obj->Refresh();
        SaveOptions(options, g_opt);
    }

    void Reset() {
        m_engaged = false;
        m_keptNew = false;
        m_idleTold = nullptr;
        m_idleWaits = false;
        m_model.ResetObj();
        m_tool.ResetObj();
        m_result.ResetObj();
    }

    // The press viewport of every adapter over T: its perspective press history is shared.
    static LwViewport& DownViewport() {
        static LwViewport s_down_viewport;
        return s_down_viewport;
    }
};

// The host's side of one adapter server: the activation and the callbacks, all on the global
// instance. P derives from LwPlugin<T> for some T. The host knows the callbacks by names after
// the server (for Join Edge: EdgeJoinDone, EdgeJoinDraw, EdgeJoinHelp, EdgeJoinDirty,
// EdgeJoinCount, EdgeJoinHandle, EdgeJoinAdjust, EdgeJoinDown, EdgeJoinUp, EdgeJoinEvent,
// EdgeJoinPanel, EdgeJoinTest, EdgeJoinBuild, EdgeJoinEnd): they are these members of the
// server's LwPluginHost, whose Activate its header binds by the server's name (EdgeJoinActivate).
template <class P, P* Instance>
struct LwPluginHost {
    static void Done(void*) {}
    static void Draw(void* i, st_LWWireDrawAccess* access) { Instance->Draw(i, access); }
    static char const* Help(void*, st_LWToolEvent*) { return nullptr; }
    static int Dirty(void*) { return Instance->m_redraw; }
    static int Count(void*, st_LWToolEvent*) { return Instance->Count(); }
    static int Handle(void*, st_LWToolEvent*, int index, double position[3]) {
        return Instance->Handle(index, position);
    }
    static int Adjust(void*, st_LWToolEvent* ev, int index) {
        return ev != nullptr ? Instance->Adjust(*ev, index) : index;
    }
    static int Down(void*, st_LWToolEvent* ev) { return ev != nullptr ? Instance->Down(*ev) : 1; }
    static void Up(void*, st_LWToolEvent*) { Instance->Up(); }
    static void Event(void*, int code) { Instance->Event(code); }
    static void* Panel(void*) { return Instance->Panel(); }
    static int Test(void*) { return Instance->Test(); }
    static char const* Build(void* i, st_MeshEditOp* op) {
        Instance->Build(i, op);
        return nullptr;
    }
    static void End(void* i, int keep) { Instance->End(i, keep); }

    static inline st_HostToolCallbacks s_callbacks = {&Done,   &Draw,   &Help,   &Dirty, &Count,
                                                      &Handle, nullptr, &Adjust, &Down,  nullptr,
                                                      &Up,     &Event,  &Panel};

    // The instance's activation, then the host's record filled when it started; a refused
    // activation leaves the record without an instance, as every other server does, so that
    // the host has nothing to call back or drop.
    static int Activate(int version, HostGlobalFunc* global, void* local, void* data) {
        int const r = Instance->Activate(version, global, local, data);
        auto* record = static_cast<st_HostEditTool*>(local);
        if (record != nullptr && r != VH_ACTIVATE_OK) record->instance = nullptr;
        if (record != nullptr && r == VH_ACTIVATE_OK) {
            record->instance = Instance;
            record->callbacks = &s_callbacks;
            record->test = &Test;
            record->build = &Build;
            record->end = &End;
        }
        return r;
    }
};
