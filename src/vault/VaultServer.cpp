#include "vault/VaultServer.h"

#include "base/Path.h"
#include "cell/ValueCells.h"
#include "host/LwNurbs.h"
#include "host/LwViewport.h"
#include "options/Opt.h"
#include "options/OptSetTags.h"
#include "options/VaultOpt.h"
#include "servers/frame/ServerRows.h"
#include "servers/frame/ToolServer.h"
#include "servers/nurbs/NurbsServerKit.h"
#include "sys/SysIO.h"

#include <cstdio>
#include <tuple>
#include <vector>

ValutLwPlugin Valut_lw_plugin;

namespace {

struct VaultState {
    Container<VaultGroupD> groups;
    int group = 0;
    int obj = 0;
    VaultTestSummary summary;
};

VaultState& Vault() {
    static VaultState s_state;
    return s_state;
}

// Why a build writes nothing.
constexpr char const* c_vault_no_case = "Load the vault and choose a case to write.";
constexpr char const* c_vault_no_switch =
    "Switch on Write Scene In, Write Scene Out or Write Test Obj to show a case.";

VaultGroupD* VaultGroupAt(int i) {
    Container<VaultGroupD>& g = Vault().groups;
    return i >= 0 && i < g.Length() ? g[i] : nullptr;
}

VaultOpt* VaultSet() {
    Tag* t = ServerOptTag(Opt::e_Vault);
    Cell* v = t != nullptr ? t->GetM() : nullptr;
    return v != nullptr && v->CellSKey() == VaultOpt::c_skey ? static_cast<VaultOpt*>(v) : nullptr;
}

int VaultSwitch(int tag) {
    VaultOpt const* o = VaultSet();
    return o != nullptr ? OptSetInt(*o, tag, 0) : 0;
}

std::string VaultRoot() {
    VaultOpt const* o = VaultSet();
    if (o == nullptr || o->TagCount() <= VaultOpt::e_Path) return {};
    Cell const* v = o->TagC(VaultOpt::e_Path).Get();
    if (v == nullptr || v->CellSKey() != StringCell::c_skey) return {};
    return static_cast<StringCell const*>(v)->Val().Str();
}

Nurbs<double> const* VaultCaseModel(VaultObj const& c, e_VaultSlot slot) {
    Cell const* m = c.m_cells[slot].m_obj;
    return m != nullptr && m->IsInherited(Nurbs<double>::c_skey)
               ? static_cast<Nurbs<double> const*>(m)
               : nullptr;
}
Nurbs<double> const* VaultIn(VaultObj const& c) {
    return VaultCaseModel(c, e_VaultSlotIn);
}
Nurbs<double> const* VaultOut(VaultObj const& c) {
    return VaultCaseModel(c, e_VaultSlotOut);
}
bool VaultHasFresh(VaultObj const& c) {
    return c.m_cells[e_VaultSlotFresh].m_obj != nullptr;
}

// A change the layers may show: one build, a redraw and the panel's values read again.
void VaultChanged() {
    ValutLwPlugin& p = Valut_lw_plugin;
    NurbsServerTaken(p.m_redraw, p.m_testCode, p.m_panelFuncs, p.m_panelId);
}

// ---- Buttons ----------------------------------------------------------------------------------

void VaultTest(VaultObj& c) {
    if (c.m_path.empty()) return;
    std::string name;
    std::string text;
    VaultResult const r = VaultCompareReport(c, name, text);
    VaultTestSummary& s = Vault().summary;
    ++s.run;
    s.ms += c.m_elapsed_ms;
    if (VaultPassed(r, text)) {
        ++s.passed;
    } else {
        if (!s.failed.empty()) s.failed += "\n";
        s.failed += name + text;
    }
}

// Tells the outcome of a test button.
void VaultTellSummary() {
    VaultTestSummary const& s = Vault().summary;
    char line[128];
    std::snprintf(line, sizeof line, "Vault: %d of %d cases passed.", s.passed, s.run);
    if (s.failed.empty())
        ServerInfoMessage(line);
    else
        ServerErrorMessage(line, s.failed.c_str());
}

void VaultBeginTests() {
    Vault().summary = VaultTestSummary{};
}

void VaultLoadAll(XPanelId, int) {
    VaultState& v = Vault();
    if (v.groups.Length() > 0) {
        SysIO* io = SysIOAccess();
        if (io == nullptr || io->MessageOkCancel("Vault is already Loaded. Reload again?", "") == 0)
            return;
    }
    v.groups.Reset();
    v.group = 0;
    v.obj = 0;
    LoadVaultTree(VaultRoot(), v.groups);
    VaultChanged();
}

void VaultTestAll(XPanelId, int) {
    VaultBeginTests();
    Container<VaultGroupD>& g = Vault().groups;
    for (int i = 0; i < g.Length(); ++i)
        for (int k = 0; g[i] != nullptr && k < g[i]->m_cases.Length(); ++k)
            if (VaultObj* c = g[i]->m_cases[k]) VaultTest(*c);
    VaultTellSummary();
    VaultChanged();
}

void VaultTestGroup(XPanelId, int) {
    VaultGroupD* g = VaultGroupAt(Vault().group);
    if (g == nullptr) return;
    VaultBeginTests();
    for (int k = 0; k < g->m_cases.Length(); ++k)
        if (VaultObj* c = g->m_cases[k]) VaultTest(*c);
    VaultTellSummary();
    VaultChanged();
}

void VaultTestObject(XPanelId, int) {
    VaultObj* c = VaultCurrent();
    if (c == nullptr) return;
    VaultBeginTests();
    VaultTest(*c);
    VaultTellSummary();
    VaultChanged();
}

void VaultOpenFolder(std::string const& folder) {
    Path<char> p;
    p.SetString(folder.c_str());
    SysIO::OpenFolder(p);
}

void VaultOpenGroup(XPanelId, int) {
    if (VaultGroupD* g = VaultGroupAt(Vault().group)) VaultOpenFolder(g->m_path);
}

void VaultOpenObject(XPanelId, int) {
    if (VaultObj* c = VaultCurrent()) VaultOpenFolder(c->m_path);
}

void VaultReWrite(XPanelId, int) {
    VaultObj* c = VaultCurrent();
    if (c == nullptr) {
        ServerInfoMessage("No active vault object selected!");
        return;
    }
    if (!VaultHasFresh(*c)) {
        ServerErrorMessage("Selected vault object not tested yet!");
        return;
    }
    SysIO* io = SysIOAccess();
    if (io == nullptr ||
        io->MessageOkCancel("Rewrite SceneOut object with the actual tested object", "") == 0)
        return;
    if (VaultRewriteSceneOut(*c))
        ServerInfoMessage("Rewrite SceneOut object SUCCESS!");
    else
        ServerErrorMessage("Rewrite SceneOut object ERROR!");
}

void VaultLog(Nurbs<double> const* model, char const* name) {
    if (model == nullptr) return;
    for (int i = 0; i < model->m_elems.Length(); ++i)
        if (Element<double> const* e = model->m_elems[i]) e->Log(name, i);
}

void VaultLogIn(XPanelId, int) {
    if (VaultObj* c = VaultCurrent()) VaultLog(VaultIn(*c), "scene_in");
}
void VaultLogOut(XPanelId, int) {
    if (VaultObj* c = VaultCurrent()) VaultLog(VaultOut(*c), "scene_out");
}
void VaultLogTest(XPanelId, int) {
    if (VaultObj* c = VaultCurrent()) VaultLog(VaultFreshModel(*c), "test_obj");
}

// ---- Popups -----------------------------------------------------------------------------------

int VaultGroupCount(void*) {
    return Vault().groups.Length();
}
char const* VaultGroupName(void*, int i) {
    static std::string s_name;
    VaultGroupD const* g = VaultGroupAt(i);
    if (g == nullptr) return nullptr;
    s_name = VaultLastName(g->m_path);
    return s_name.c_str();
}
int VaultObjectCount(void*) {
    VaultGroupD const* g = VaultGroupAt(Vault().group);
    return g != nullptr ? g->m_cases.Length() : 0;
}
char const* VaultObjectName(void*, int i) {
    static std::string s_name;
    VaultGroupD const* g = VaultGroupAt(Vault().group);
    if (g == nullptr || i < 0 || i >= g->m_cases.Length() || g->m_cases[i] == nullptr)
        return nullptr;
    s_name = VaultLastName(g->m_cases[i]->m_path);
    return s_name.c_str();
}

// ---- Panel ------------------------------------------------------------------------------------

// clang-format off
constexpr auto c_vault_rows = ServerRowsOf(
    RowButton(e_VaultCtlLoadAll, "Load All").Click(&VaultLoadAll),
    RowButton(e_VaultCtlTestAll, "Test All").Click(&VaultTestAll).EndsGroup(),
    RowPop(e_VaultCtlGroup, "Group").Popup(&VaultGroupCount, &VaultGroupName),
    RowButton(e_VaultCtlOpenGroup, "Open Group").Click(&VaultOpenGroup),
    RowButton(e_VaultCtlTestGroup, "Test Group").Click(&VaultTestGroup).EndsGroup(),
    RowPop(e_VaultCtlObject, "Object").Popup(&VaultObjectCount, &VaultObjectName),
    RowButton(e_VaultCtlOpenObject, "Open Object").Click(&VaultOpenObject),
    RowButton(e_VaultCtlTestObject, "Test Object").Click(&VaultTestObject),
    RowButton(e_VaultCtlReWrite, "ReWrite Scene Out").Click(&VaultReWrite).EndsGroup(),
    RowButton(e_VaultCtlLogIn, "Log Scene In").Click(&VaultLogIn),
    RowButton(e_VaultCtlLogOut, "Log Scene Out").Click(&VaultLogOut),
    RowButton(e_VaultCtlLogTest, "Log Test Obj").Click(&VaultLogTest).EndsGroup(),
    RowFlag(e_VaultCtlWriteIn, "Write Scene In"),
    RowFlag(e_VaultCtlWriteOut, "Write Scene Out"),
    RowFlag(e_VaultCtlWriteTest, "Write Test Obj"),
    RowFlag(e_VaultCtlDrawTest, "Draw Test Obj"));
// clang-format on

// The three write switches are exclusive: each shows one model.
constexpr int c_vault_write_tags[] = {VaultOpt::e_SceneIn, VaultOpt::e_SceneOut,
                                      VaultOpt::e_WriteTestObj};

} // namespace

Container<VaultGroupD>& VaultGroups() {
    return Vault().groups;
}
int VaultCurrentGroup() {
    return Vault().group;
}
int VaultCurrentCase() {
    return Vault().obj;
}
VaultObj* VaultCurrent() {
    VaultGroupD* g = VaultGroupAt(Vault().group);
    int const k = Vault().obj;
    return g != nullptr && k >= 0 && k < g->m_cases.Length() ? g->m_cases[k] : nullptr;
}
VaultTestSummary const& VaultLastSummary() {
    return Vault().summary;
}

void* ValutLwPlugin::Panel() {
    static ServerRowTables const tables(c_vault_rows, {});
    return NurbsServerPanel(*this, tables, &GetVault, &SetVault);
}

void* GetVault(void*, unsigned long id) {
    static int s_value = 0;
    VaultObj const* c = VaultCurrent();
    auto shown = [&](bool has, int tag) -> void* {
        if (!has) return nullptr;
        s_value = VaultSwitch(tag);
        return &s_value;
    };
    switch (id) {
    case e_VaultCtlGroup:
        s_value = Vault().group;
        return &s_value;
    case e_VaultCtlObject:
        s_value = Vault().obj;
        return &s_value;
    case e_VaultCtlWriteIn:
        return shown(c != nullptr && VaultIn(*c) != nullptr, VaultOpt::e_SceneIn);
    case e_VaultCtlWriteOut:
        return shown(c != nullptr && VaultOut(*c) != nullptr, VaultOpt::e_SceneOut);
    case e_VaultCtlWriteTest:
        return shown(c != nullptr && VaultHasFresh(*c) && VaultIsEditOp(*c),
                     VaultOpt::e_WriteTestObj);
    case e_VaultCtlDrawTest:
        return shown(c != nullptr && VaultHasFresh(*c), VaultOpt::e_DrawTestObj);
    default:
        return nullptr;
    }
}

int SetVault(void*, unsigned long id, void* value) {
    if (value == nullptr) return VH_XPSET_IGNORED;
    ServerRow const* row = ServerFindRow(c_vault_rows, id);
    if (row == nullptr || row->kind == ServerKind::Button) return VH_XPSET_IGNORED;
    int const v = *static_cast<int const*>(value);
    VaultState& s = Vault();
    VaultOpt* o = VaultSet();
    switch (id) {
    case e_VaultCtlGroup:
        s.group = VaultGroupAt(v) != nullptr ? v : 0;
        s.obj = 0;
        break;
    case e_VaultCtlObject: {
        VaultGroupD const* g = VaultGroupAt(s.group);
        s.obj = g != nullptr && v >= 0 && v < g->m_cases.Length() ? v : 0;
        break;
    }
    case e_VaultCtlDrawTest:
        if (o == nullptr) return VH_XPSET_IGNORED;
        OptSetSetInt(*o, VaultOpt::e_DrawTestObj, v != 0 ? 1 : 0);
        break;
    default: {
        if (o == nullptr) return VH_XPSET_IGNORED;
        int const mine = id == e_VaultCtlWriteIn    ? VaultOpt::e_SceneIn
                         : id == e_VaultCtlWriteOut ? VaultOpt::e_SceneOut
                                                    : VaultOpt::e_WriteTestObj;
        for (int tag : c_vault_write_tags) OptSetSetInt(*o, tag, 0);
        OptSetSetInt(*o, mine, v != 0 ? 1 : 0);
        break;
    }
    }
    VaultChanged();
    return VH_XPSET_REFRESH;
}

void ValutLwPlugin::Draw(void*, st_LWWireDrawAccess* access) {
    LwViewport vp;
    vp.RefreshDraw(access, nullptr);
    VaultObj const* c = VaultCurrent();
    if (c != nullptr && VaultSwitch(VaultOpt::e_DrawTestObj) != 0)
        if (Cell const* fresh = c->m_cells[e_VaultSlotFresh].m_obj;
            fresh != nullptr && fresh->IsInherited(BaseNurbs<double>::c_skey))
            static_cast<BaseNurbs<double> const*>(fresh)->Draw(vp, nullptr);
    m_redraw = 0;
}

void ValutLwPlugin::UpdateMesh(st_MeshEditOp* op) {
    VaultObj const* c = VaultCurrent();
    if (c == nullptr) {
        NurbsServerDrop(*this, c_vault_no_case);
        return;
    }
    Nurbs<double> const* show = nullptr;
    if (VaultSwitch(VaultOpt::e_SceneIn) != 0)
        show = VaultIn(*c);
    else if (VaultSwitch(VaultOpt::e_SceneOut) != 0)
        show = VaultOut(*c);
    else if (VaultSwitch(VaultOpt::e_WriteTestObj) != 0 && VaultIsEditOp(*c))
        show = VaultFreshModel(*c);
    // With nothing to show the user's layers stay as they are.
    if (show == nullptr) {
        NurbsServerDrop(*this, c_vault_no_switch);
        return;
    }
    LwNurbs layers(op, m_global, VH_LAYERS_FOREGROUND, false);
    LwNurbs::Remove(op, layers);
    LwNurbs::Write(op, *show);
    m_idleTold = nullptr;
}

int Activate_w_Vault(int version, HostGlobalFunc* global, void* local, void* serverData) {
    return LwPluginHost<ValutLwPlugin, &Valut_lw_plugin>::Activate(version, global, local,
                                                                   serverData);
}
