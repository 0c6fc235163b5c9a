#include "servers/frame/ToolServer.h"

#include "cell/ValueCells.h"
#include "host/LegacyPlatfLw.h"
#include "host/LwBuild.h"
#include "host/LwElements.h"
#include "host/LwEvent.h"
#include "host/LwGlobal.h"
#include "host/LwScene.h"
#include "host/LwViewport.h"
#include "objbase/ObjCells.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "options/RectToolSize.h"
#include "scene/BTool.h"
#include "scene/Ucs.h"
#include "snap/CSnap.h"
#include "sys/SysIO.h"
#include "tool/construct/CsTool.h"
#include "tool/construct/RectTool.h"

#include "base/ClampNumber.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>

char const* const c_server_sketch_color_names[14] = {
    "Black", "Dark Blue", "Dark Green", "Dark Red", "Purple", "Brown", "Gray",
    "Blue",  "Green",     "Red",        "Magenta",  "Orange", "White", nullptr};
char const* const c_server_dim_names[3] = {"2D", "3D", nullptr};
char const* const c_server_arc_mode_names[4] = {"3point", "tangent", "angle", nullptr};

// ---- Activation -------------------------------------------------------------------------------

bool ServerToolBegin(int version, HostGlobalFunc* global, void* local, int& result) {
    if (version != VH_TOOL_VERSION) {
        result = VH_ACTIVATE_WRONG_VERSION;
        return false;
    }
    globalm = global;
    LoadOptions(options, g_opt);
    ServerNewEdit();
    ServerNewActivation();
    // Without a record there is nowhere to put the instance: nothing is made.
    if (local == nullptr) {
        result = VH_ACTIVATE_NO_SERVICE;
        return false;
    }
    result = VH_ACTIVATE_OK;
    return true;
}

namespace {

// The server's own Build of each tool instance installed, by instance. An instance's address is
// taken again only after the instance is freed, and then installed anew.
std::unordered_map<void const*, ServerBuildFunc> s_server_builds;

// The build callback of every tool: the frame's build through the operation begins, so that
// whatever views the server's Build writes through it is one build, judged once by the
// ServerBuildEnd the server's Build calls last (a view's own bracket within it ends nothing).
char const* ServerFramedBuild(void* instance, st_MeshEditOp* op) {
    auto const it = s_server_builds.find(instance);
    if (it == s_server_builds.end()) return nullptr;
    if (op != nullptr && op->editState != nullptr) LwBuild::Begin(op);
    return it->second(instance, op);
}

} // namespace

void ServerToolInstall(void* local, void* instance, st_HostToolCallbacks* callbacks,
                       int (*test)(void*), char const* (*build)(void*, st_MeshEditOp*),
                       void (*end)(void*, int)) {
    auto* record = static_cast<st_HostEditTool*>(local);
    record->instance = instance;
    record->callbacks = callbacks;
    record->test = test;
    if (build != nullptr) s_server_builds[instance] = build;
    record->build = build != nullptr ? &ServerFramedBuild : nullptr;
    record->end = end;
}

ServerBuildFunc ServerToolBuild(void const* instance) {
    auto const it = s_server_builds.find(instance);
    return it != s_server_builds.end() ? it->second : nullptr;
}

void ServerToolGone(void const* instance) {
    s_server_builds.erase(instance);
}

int ServerToolReady(HCell& tool, st_ServerCodes& c) {
    tool.FocusOptTags();
    c.test = VH_TEST_REBUILD;
    return VH_ACTIVATE_OK;
}

void ServerInfoMessage(char const* text, char const* second) {
    if (auto* m = LwGlobal<st_HostMessages>(VH_GLOBAL_MESSAGES); m != nullptr && m->showInfo)
        m->showInfo(text, second);
}

void ServerErrorMessage(char const* text, char const* second) {
    if (auto* m = LwGlobal<st_HostMessages>(VH_GLOBAL_MESSAGES); m != nullptr && m->showError)
        m->showError(text, second);
}

void ServerErrorOnce(int& told, char const* text) {
    if (told == 0) ServerErrorMessage(text);
    told = 1;
}

void ServerErrorOnce(int& told, int bit, char const* text) {
    if ((told & bit) == 0) ServerErrorMessage(text);
    told |= bit;
}

void ServerSetSceneSnap(CSnap* snap) {
    if (lw_scene.m_obj == nullptr) return;
    lw_scene.m_obj->m_snap = snap != nullptr ? SSlave<CSnap>(snap) : SSlave<CSnap>();
}

void ServerMakeSnapModel(LwElements*& mesh, CSnap*& snap) {
    mesh = new LwElements();
    snap = new CSnap(*mesh, options.m_obj->Snap(), lw_scene.m_obj);
    ServerSetSceneSnap(snap);
}

CSys<double> ServerWorkPlane(UcsTool const& t, CSys<double> const& fallback) {
    Ucs const* w = t.WorkUcsC();
    return w != nullptr ? w->m_cs : fallback;
}

Scene* ServerScene() {
    return lw_scene.m_obj;
}

LwEvent* ServerEvent() {
    return lw_scene.m_obj != nullptr ? lw_scene.m_obj->EventM() : nullptr;
}

// ---- Callbacks --------------------------------------------------------------------------------

int ServerDirty(st_ServerCodes const& c) {
    return c.dirty != 0 ? c_server_dirty_all : 0;
}

int ServerCount(BTool* tool) {
    return tool != nullptr ? tool->HndCount() : 0;
}

int ServerHandle(BTool* tool, double pos[3]) {
    LwEvent* ev = ServerEvent();
    if (tool == nullptr || ev == nullptr || pos == nullptr) return 0;
    Vec3<double> p(pos[0], pos[1], pos[2]);
    int const r = tool->Handle(*ev, p, 0);
    pos[0] = p.x;
    pos[1] = p.y;
    pos[2] = p.z;
    return r;
}

bool ServerLoadDown(st_LWToolEvent* ev, LwViewport& downVpt) {
    LwEvent* event = ServerEvent();
    if (ev == nullptr || event == nullptr) return false;
    event->Down(*ev, downVpt);
    return true;
}

int ServerDown(BTool* tool, st_LWToolEvent* ev, LwViewport& downVpt, st_ServerCodes& c) {
    bool anew = false;
    if (ServerLoadDown(ev, downVpt) && tool != nullptr) {
        tool->MouseDown(*ServerEvent(), *ServerScene());
        // A rectangle begun over a finished one: the host keeps the finished one's edit and
        // the new rectangle is built into an edit of its own.
        if (auto* rect = dynamic_cast<RectTool*>(tool)) anew = rect->TakeStartedAnew();
    }
    int const test = anew || (ev != nullptr && (ev->flags & VH_EVENT_ALT_BUTTON) != 0)
                         ? VH_TEST_KEEP_AND_NEW
                         : VH_TEST_REBUILD;
    if (test == VH_TEST_KEEP_AND_NEW) ServerNewEdit();
    c.Set(test, c_server_dirty_all);
    return 1;
}

int ServerAdjust(BTool* tool, st_LWToolEvent* ev, int index, st_ServerCodes& c) {
    LwEvent* event = ServerEvent();
    if (ev != nullptr && event != nullptr) {
        event->Adjust(*ev);
        if (tool != nullptr) {
            tool->MouseMove(*event, *ServerScene());
            tool->Refresh();
        }
    }
    c.Set(VH_TEST_REBUILD, c_server_dirty_all);
    return index;
}

void ServerUp(BTool* tool, st_LWToolEvent* /*ev*/, st_ServerCodes& c) {
    if (tool != nullptr && ServerEvent() != nullptr) tool->MouseUp(*ServerEvent(), *ServerScene());
    c.Set(VH_TEST_REBUILD, c_server_dirty_all);
}

void ServerEventCode(BTool* tool, int code, st_ServerCodes& c) {
    if (code != VH_TOOL_DROP && code != VH_TOOL_RESET && code != VH_TOOL_ACTIVATE) return;
    if (tool != nullptr) tool->Reset();
    c.Set(VH_TEST_REBUILD, c_server_dirty_all);
}

void ServerDrawBegin(LwViewport& vp, st_LWWireDrawAccess* access, CSnap const* snap) {
    vp.RefreshDraw(access, snap);
}

// ---- Build ------------------------------------------------------------------------------------

int ServerSnapLayer() {
    OptLeg const* leg = options.m_obj;
    if (leg == nullptr) return VH_LAYERS_PRIMARY;
    SNAP_OPTIONS const& s = leg->Snap();
    return s.snap != 0 && s.snap_bg != 0 ? VH_LAYERS_ALL : VH_LAYERS_PRIMARY;
}

bool ServerBuildBegin(LwElements& primary, LwElements& snapMesh, st_MeshEditOp* op) {
    if (op == nullptr || op->editState == nullptr) return false;
    LwBuild::Begin(op);
    if (snapMesh.CheckDirty(op)) return true;
    primary.m_op = op;
    snapMesh.m_op = op;
    return false;
}

void ServerReadPointOrder(LwElements& primary, LwElements& snapMesh, st_MeshEditOp* op) {
    primary.AddLwMesh(0, 0, VH_LAYERS_PRIMARY, op);
    snapMesh.AddLwMesh(0, 0, ServerSnapLayer(), op);
}

void ServerReadCurveOrder(LwElements& primary, LwElements& snapMesh, CSnap& snap, GObj& work,
                          bool readCurs, st_MeshEditOp* op) {
    snapMesh.AddLwMesh(0, 0, ServerSnapLayer(), op);
    primary.AddLwMesh(LwElements::c_selSelected, 0, VH_LAYERS_PRIMARY, op);
    snap.AllocObjectTopo(false);
    work.AllocVolumesUV(true, readCurs);
}

namespace {

// An edit's refusal is told once, however often the edit is rebuilt (a drag, the clicks of a
// chain, a typed value); a sound write or a new edit (an activation, an End, a press that keeps
// the result and starts anew) lets the next refusal be told.
bool s_toldUnsound = false;
// The control typed since the last build was judged, as a refusal names it ("Offset" at 1e+308).
std::string s_typed;

} // namespace

void ServerNewEdit() {
    s_toldUnsound = false;
}

std::string ServerTypedText(ServerRow const& row, void const* value) {
    std::string typed = ServerRowQuoted(row);
    if (value == nullptr) return typed;
    char text[96] = "";
    // As the panel shows it: an angle in degrees and a share in per cent, as they are typed.
    switch (row.kind) {
    case ServerKind::Length:
    case ServerKind::Number:
    case ServerKind::Angle:
    case ServerKind::Percent:
        return typed + " at " + ServerRowShown(row, *static_cast<double const*>(value));
    case ServerKind::Count:
        std::snprintf(text, sizeof text, " at %d", *static_cast<int const*>(value));
        break;
    case ServerKind::Position: {
        double const* v = static_cast<double const*>(value);
        std::snprintf(text, sizeof text, " at %g %g %g", v[0], v[1], v[2]);
        break;
    }
    default:
        break;
    }
    return typed + text;
}

void ServerNoteTyped(ServerRow const& row, void const* value) {
    s_typed = ServerTypedText(row, value);
}

void ServerRefuseTyped(ServerRow const& row, void const* value, char const* why) {
    ServerRowRefusedAs((ServerTypedText(row, value) + " cannot be used. " + why).c_str());
}

bool ServerTyped() {
    return !s_typed.empty();
}

void ServerJudgeResult(char const* why, bool wrote, bool nameTyped) {
    std::string const typed = std::move(s_typed);
    s_typed.clear();
    if (why == nullptr) {
        if (wrote) s_toldUnsound = false;
        return;
    }
    if (s_toldUnsound) return;
    s_toldUnsound = true;
    std::string const text =
        typed.empty() || !nameTyped ? std::string(why) : typed + " cannot be used. " + why;
    if (SysIO* io = SysIOAccess()) io->MessageError("Build Error!", text.c_str());
}

double ServerReach(Vec3<double> const& p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
        return std::numeric_limits<double>::quiet_NaN();
    return std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
}

bool ServerWithinRange(Vec3<double> const& p) {
    return WithinTypedRange(p.x, p.y, p.z);
}

void ServerRefuseBeyondRange(char const* what, double reach, std::string const& carried,
                             char const* done, char const* lower) {
    char far[64] = "";
    std::snprintf(far, sizeof far, " would reach %g m from the origin, beyond %g m", reach,
                  c_typedLengthMax);
    std::string const why =
        std::string(what) + far + carried + ": nothing is " + done + ". Lower " + lower + ".";
    ServerJudgeResult(why.c_str(), false);
}

void ServerSayNothingToDo(int& told, char const* text) {
    if ((told & c_server_told_idle) != 0 || !ServerTyped()) return;
    told |= c_server_told_idle;
    if (SysIO* io = SysIOAccess()) io->MessageWarning("Nothing to do", text);
}

namespace {

// The display's note was told since the activation.
bool s_toldDisplay = false;

} // namespace

// The host takes the display of a NURBS surface polygon in single precision: its control points
// reach the polygon type as floats and the mesh it draws goes back as floats. The float step
// grows with the distance from the origin (9.8e-4 m at 1e4 m, 7.8e-3 m at 1e5 m); once it is a
// noticeable part of a surface, the drawn surface folds and shows faces of no area, though the
// module stores it exactly in double. That is the host's one rounding, which no tool can avoid,
// so it is measured against the surfaces themselves, not against the scene.
std::string ServerSurfaceDisplayNote(LwSurfaceReach const& reach) {
    double const far = reach.far;
    if (!reach.Any() || !(far > 0) || !(far <= std::numeric_limits<float>::max())) return {};
    float const f = static_cast<float>(far);
    double const step =
        static_cast<double>(std::nextafter(f, std::numeric_limits<float>::max()) - f);
    if (!(step > c_server_display_step * reach.breadth)) return {};
    char text[360];
    std::snprintf(text, sizeof text,
                  "The surfaces are stored exactly, but with points %g m out along an axis the "
                  "host draws surfaces in steps of %g m, too coarse for surfaces %g m across: "
                  "their display shows folds and faces of no area. Model them nearer to the "
                  "origin to see them as they are.",
                  far, step, reach.breadth);
    return text;
}

void ServerNewActivation() {
    s_toldDisplay = false;
}

void ServerJudgeBuild() {
    bool wrote = false;
    LwSurfaceReach const surfaces = LwBuild::Surfaces();
    char const* why = LwBuild::End(&wrote);
    ServerJudgeResult(why, wrote);
    if (why != nullptr || s_toldDisplay) return;
    std::string const note = ServerSurfaceDisplayNote(surfaces);
    if (note.empty()) return;
    s_toldDisplay = true;
    ServerInfoMessage(note.c_str());
}

char const* ServerBuildEnd(st_ServerCodes& c) {
    c.test = VH_TEST_NONE;
    ServerJudgeBuild();
    return nullptr;
}

void ServerEditDone(st_MeshEditOp* op, int selection) {
    ServerJudgeBuild();
    if (op != nullptr && op->editState != nullptr && op->done != nullptr)
        op->done(op->editState, VH_OK, selection);
}

st_MeshEditOp* ServerCommandEdit(st_HostCommand const* cmd, int selection) {
    if (cmd == nullptr || cmd->editBegin == nullptr) return nullptr;
    st_MeshEditOp* op = cmd->editBegin(0, 0, selection);
    ServerNewActivation();
    if (op != nullptr && op->editState != nullptr) LwBuild::Begin(op);
    return op;
}

void ServerCommandDone(st_MeshEditOp* op, int selection) {
    // Each command is an edit of its own, told whatever an earlier one was told.
    ServerNewEdit();
    ServerEditDone(op, selection);
}

// ---- End --------------------------------------------------------------------------------------

void ServerSaveOptions() {
    SaveOptions(options, g_opt);
}

namespace {

// The End of ServerEndCurveOrder and ServerEndReset; the work plane is copied from ucsTool when
// there is one.
void ServerEndResetModels(GObj* work, CSnap* snap, LwElements* snapMesh, LwElements* primary,
                          BTool* tool, UcsTool* ucsTool, st_ServerCodes& c, ServerEndSnap how) {
    ServerEndClear(work, snap, snapMesh, primary, tool, how);
    // A work plane set while the tool ran stays in force for the next tool.
    if (ucsTool != nullptr) {
        if (Ucs const* w = ucsTool->WorkUcsC(); w != nullptr && lw_scene.m_obj != nullptr)
            lw_scene.m_obj->m_focus.m_ucs.Copy(*w);
    }
    ServerSaveOptions();
    c.test = VH_TEST_REBUILD;
}

} // namespace

void ServerEndClear(GObj* work, CSnap* snap, LwElements* snapMesh, LwElements* primary, BTool* tool,
                    ServerEndSnap how) {
    // The edit ends: the next one's refusal is told.
    ServerNewEdit();
    if (snap != nullptr) {
        if (how == ServerEndSnap::Free)
            snap->FreeSnapObj();
        else
            snap->ResetGeom();
    }
    if (snapMesh != nullptr) snapMesh->Reset(true);
    if (primary != nullptr) primary->Reset(true);
    if (work != nullptr) work->ResetGeom();
    if (tool != nullptr) tool->Reset();
}

void ServerEndCurveOrder(GObj* work, CSnap* snap, LwElements* snapMesh, LwElements* primary,
                         UcsTool* tool, st_ServerCodes& c) {
    ServerEndResetModels(work, snap, snapMesh, primary, tool, tool, c, ServerEndSnap::Free);
}

void ServerEndReset(GObj* work, CSnap* snap, LwElements* snapMesh, LwElements* primary, BTool* tool,
                    st_ServerCodes& c, ServerEndSnap how) {
    ServerEndResetModels(work, snap, snapMesh, primary, tool, nullptr, c, how);
}

double ServerViewThresh() {
    constexpr double kNoViewYet = 1e-10; // before any event: only coincident points are one
    LwEvent const* ev = ServerEvent();
    return ev != nullptr ? ev->ViewThresh() : kNoViewYet;
}

// ---- Panels -----------------------------------------------------------------------------------

std::vector<st_XPanelData> ServerPanelData(st_XPanelControl const* ctl) {
    std::vector<st_XPanelData> out;
    for (st_XPanelControl const* c = ctl; c != nullptr && c->id != 0; ++c) {
        std::string_view const cls = c->controlClass != nullptr ? c->controlClass : "";
        bool const integer = cls == "iPopChoice" || cls == "iChoice" || cls == "iBoolean";
        out.push_back({c->id, c->label, integer ? "integer" : c->controlClass});
    }
    out.push_back({0, nullptr, nullptr});
    return out;
}

void* ServerPanel(st_XPanelFuncs*& xpanf, ServerPanelDesc const& desc, void* instance) {
    xpanf = LwGlobal<st_XPanelFuncs>(VH_GLOBAL_FORM_PANELS);
    if (xpanf == nullptr || xpanf->create == nullptr) return nullptr;
    XPanelId panel = xpanf->create(VH_XPANEL_VIEW, desc.ctl);
    if (panel == nullptr) return nullptr;
    if (desc.instanceCtl != 0 && xpanf->setData != nullptr)
        xpanf->setData(panel, desc.instanceCtl, instance);
    if (xpanf->describe != nullptr) xpanf->describe(panel, desc.cdata, desc.get, desc.set);
    if (xpanf->hint != nullptr && desc.hints != nullptr) xpanf->hint(panel, 0, desc.hints);
    return panel;
}

void* ServerPanelInstance(st_XPanelFuncs const* xpanf, XPanelId panel, unsigned long ctl) {
    if (xpanf == nullptr || xpanf->getData == nullptr || panel == nullptr) return nullptr;
    return xpanf->getData(panel, ctl);
}

int ServerSetTaken(HCell* tool, st_ServerCodes& c) {
    // Saving leaves the options unmarked: the tool must take the typed values first.
    if (tool != nullptr) tool->Refresh();
    ServerSaveOptions();
    c.Set(VH_TEST_REBUILD, 1);
    return VH_XPSET_REFRESH;
}

bool ServerSetRectSize(RectTool& t, int axis, double v) {
    if (!std::isfinite(v)) return false;
    RectToolSize* size = t.SizeDirtSynap();
    if (size == nullptr) return false;
    Tag* tag = static_cast<Tag*>(&size->TagM(axis == 0 ? RectToolSize::e_X : RectToolSize::e_Y));
    double* p = ServerTagDouble(tag);
    if (p == nullptr) return false;
    *p = v;
    // The tool moves its handles for a side whose tag is marked.
    tag->Dirty();
    return true;
}

bool ServerSetRectLength(RectTool& t, int axis, void* value, ServerFold fold) {
    if (value == nullptr) return false;
    double& v = *static_cast<double*>(value);
    if (!ServerFoldLength(v, fold)) return false;
    return ServerSetRectSize(t, axis, v);
}

double* ServerRectSize(RectTool& t, int axis) {
    RectToolSize* size = t.SizeM();
    if (size == nullptr) return nullptr;
    return ServerTagDouble(
        static_cast<Tag*>(&size->TagM(axis == 0 ? RectToolSize::e_X : RectToolSize::e_Y)));
}

int* ServerTagInt(Tag* tag) {
    return tag != nullptr ? tag->IntM() : nullptr;
}

double* ServerTagDouble(Tag* tag) {
    if (tag == nullptr) return nullptr;
    Cell* v = tag->GetM();
    if (v == nullptr || !v->IsInherited(DblCell::c_skey)) return nullptr;
    return &static_cast<DblCell*>(v)->ValM();
}

Tag* ServerOptTag(int i) {
    return OptTreeTag(i);
}

Tag* ServerOptSetTag(int set, int i) {
    return OptTreeSetTag(set, i);
}

Tag* ServerPortAxisTag() {
    Tag* set = ServerOptSetTag(Opt::e_Global, GlobalOpt::e_PickPortAxis);
    Cell* v = set != nullptr ? set->GetM() : nullptr;
    if (v == nullptr || !v->IsInherited(HCell::c_skey)) return nullptr;
    HCell* h = static_cast<HCell*>(v);
    int const i = PortAxisOpt::FindTagName("PortAxis");
    if (i < 0 || i >= h->TagCount() || !h->TagM(i).IsTag()) return nullptr;
    return static_cast<Tag*>(&h->TagM(i));
}

namespace {

// The pixel size of the scene event's view; 0 before any press.
double ServerPixSize() {
    LwEvent const* ev = ServerEvent();
    return ev != nullptr ? ev->PixSize() : 0.0;
}

} // namespace

void* ServerGetCommon(unsigned long id) {
    switch (id) {
    case e_CtlSketchColor:
        return ServerTagInt(ServerOptTag(Opt::e_SketchColor));
    case e_CtlFreezeErr:
        if (g_opt.m_obj != nullptr) g_opt.m_obj->FreezeErrFix(ServerPixSize());
        return ServerTagDouble(ServerOptTag(Opt::e_FreezeErr));
    case e_CtlChainAutoLock:
        return ServerTagInt(ServerOptTag(Opt::e_AutoLock));
    case e_CtlSurface:
        return ServerSurfaceShown(get_active_surface_name());
    default:
        return nullptr;
    }
}

bool ServerSetCommon(unsigned long id, void const* value) {
    if (value == nullptr) return false;
    switch (id) {
    case e_CtlSketchColor:
        if (int* v = ServerTagInt(ServerOptTag(Opt::e_SketchColor))) {
            int const n = c_sketch_color_count;
            *v = ServerWrapChoice(*static_cast<int const*>(value), n);
            ServerSaveOptions();
        }
        return true;
    case e_CtlFreezeErr:
        // A length: a value that is not finite is not taken (a negative one is raised below).
        if (double* v = ServerTagDouble(ServerOptTag(Opt::e_FreezeErr));
            v != nullptr && std::isfinite(*static_cast<double const*>(value))) {
            *v = *static_cast<double const*>(value);
            g_opt.m_obj->FreezeErrFix(ServerPixSize());
        }
        return true;
    case e_CtlChainAutoLock:
        if (int* v = ServerTagInt(ServerOptTag(Opt::e_AutoLock)))
            *v = *static_cast<int const*>(value) != 0 ? 1 : 0;
        return true;
    case e_CtlSurface:
        if (char const* name = ServerSurfaceChosen(value)) set_active_surface_name(name);
        return true;
    default:
        return false;
    }
}

int* ServerSurfaceShown(char const* name) {
    return get_surfindex(name);
}

char const* ServerSurfaceChosen(void const* value) {
    if (value == nullptr) return nullptr;
    int const i = *static_cast<int const*>(value);
    return i >= 0 && i < get_surfcount(nullptr) ? get_surfname(nullptr, i) : nullptr;
}

void* ServerGetToolCentre(CsTool& tool) {
    Hnd const* piv = tool.PivotHnd();
    return piv != nullptr ? tool.ConvHndPosLWtoUCS(&piv->m_pos.x) : nullptr;
}

void ServerSetToolCentre(CsTool& tool, void const* value) {
    tool.Dirty();
    if (value == nullptr) return;
    double const* p = static_cast<double const*>(value);
    if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) return;
    double const* w = tool.ConvHndPosUCStoLW(p);
    if (w != nullptr) tool.ToolCSysOriginModif(Vec3<double>(w[0], w[1], w[2]));
}
