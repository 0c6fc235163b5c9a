/*
 * Selects a random share of the points, polygons or connected parts of the foreground layer, once
 * on activation and again after a value change in the modal panel. RandomCmdBegin must run first:
 * it keeps the host's accessor and local record in module globals, which the host commands, the
 * edits and the panel then work through. Activation and the panel's event handler both take mode,
 * seed and ratio from the legacy option block and end in SelectRandom. The form is a file-level
 * static because the event handler, called while Post runs, has to reach the same form.
 */
#include "servers/legacy/RandomCommands.h"

#include "servers/legacy/LegacyLeg.h"
#include "servers/legacy/RandomCommandsKit.h"

#include "base/Rand.h"
#include "host/LegacyPlatfLw.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "mesh/boolean/CutEdgLeg.h"
#include "mesh/polys/Pol.h"
#include "objbase/GObj.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "servers/frame/ToolServer.h"

#include <algorithm>
#include <cmath>

namespace {

// The position in this list is the mode number SelectRandom tests (0 points, 1 polygons, 2 parts),
// so the order must not change; the null ends the list.
constexpr char const* const c_sel_rand_mode_names[] = {"Points", "Polygons", "Objects", nullptr};

// clang-format off
constexpr auto c_sel_rand_rows = ServerRowsOf(
    RowChoice(e_SelRandCtlMode, "Mode", AtLeg(LegacyLeg::c_selrand_mode))
        .Names(c_sel_rand_mode_names),
    RowCount(e_SelRandCtlSeed, "Seed", AtLeg(LegacyLeg::c_rand_seed)).Range(0, c_row_any_seed),
    RowPercent(e_SelRandCtlRatio, "Ratio", AtLeg(LegacyLeg::c_selrand_ratio)));
// clang-format on

RandomForm s_sel_rand_form;

} // namespace

// ---- Shared
// ---------------------------------------------------------------------------------------

void RandomSeed(int seed) {
    // The cast through a signed 64-bit value extends the sign: seed -1 sets all 64 bits, not just
    // the low 32.
    Rand::m_lcr_value = static_cast<std::uint64_t>(static_cast<std::int64_t>(seed));
}

double RandomDraw() {
    // Multiplying by 2^-32 only shifts the exponent, so no precision is lost: a step of 0x80000000
    // gives exactly 0.5.
    return static_cast<double>(Rand::Step()) * 0x1p-32;
}

bool RandomCmdBegin(int version, HostGlobalFunc* global, void* local) {
    // Tested before anything is stored, so a refused version leaves the globals as they were.
    if (version != VH_COMMAND_VERSION) return false;
    globalm = global;
    localm = local;
    LoadOptions(options, g_opt);
    return true;
}

bool RandomOneLayer() {
    if (isPrimaryLyrOnlySelcted()) return true;
    ServerErrorMessage("Select only one foreground layer!");
    return false;
}

void RandomHostCommand(char const* text) {
    auto* cmd = static_cast<st_HostCommand*>(localm);
    // Without a local record or a run function the command is silently dropped; callers get no
    // sign of it.
    if (cmd != nullptr && cmd->runCommand != nullptr) cmd->runCommand(cmd->hostData, text);
}

RandomEdit::RandomEdit(int selection) {
    auto* cmd = static_cast<st_HostCommand*>(localm);
    m_op = ServerCommandEdit(cmd, selection);
    // An operation without an edit state cannot be edited, so Op() reports it as null and callers
    // need a single test.
    if (m_op != nullptr && m_op->editState == nullptr) m_op = nullptr;
}

void RandomEdit::Done(int selection) {
    ServerCommandDone(m_op, selection);
    // Forgetting the operation keeps the destructor's Done(0) from ending it a second time with
    // other flags.
    m_op = nullptr;
}

bool RandomForm::Make(ServerRows rows, ServerPanelHints const& panel) {
    funcs = LwGlobal<st_XPanelFuncs>(VH_GLOBAL_FORM_PANELS);
    if (funcs == nullptr || funcs->create == nullptr) return false;
    ServerRowTables const tables(rows, panel);
    // The id is stored before the form is described, and a null id makes Make fail, so Post must
    // not follow a false result.
    id = funcs->create(VH_XPANEL_FORM, tables.ctl.data());
    if (id == nullptr) return false;
    if (funcs->describe != nullptr) funcs->describe(id, tables.cdata.data(), nullptr, nullptr);
    if (funcs->hint != nullptr) funcs->hint(id, 0, tables.hints.data());
    return true;
}

int RandomForm::Post() {
    int const confirmed = funcs != nullptr && funcs->post != nullptr ? funcs->post(id) : 0;
    if (funcs != nullptr && funcs->destroy != nullptr) funcs->destroy(id);
    // With the id cleared, a later Write does nothing instead of reaching the destroyed form.
    id = nullptr;
    return confirmed;
}

void RandomForm::Write(unsigned long ctl, void const* value) const {
    if (id != nullptr && funcs != nullptr && funcs->writeValue != nullptr)
        funcs->writeValue(id, ctl, const_cast<void*>(value));
}

// Reads from the panel passed in, which an event handler gets from the host, and not from the
// form's own id. Null means no value could be read.
void* RandomForm::Read(XPanelId panel, unsigned long ctl) const {
    return funcs != nullptr && funcs->readValue != nullptr ? funcs->readValue(panel, ctl) : nullptr;
}

bool RandomStoreLeg(ServerRows rows, unsigned long id, void* value) {
    ServerRow const* r = ServerFindRow(rows, id);
    // A null value, such as Read gives without a read function, stores nothing and leaves the
    // option as it was. The null instance suits rows that live in the option block rather than in
    // a tool.
    return r != nullptr && value != nullptr && ServerRowSet(*r, nullptr, value);
}

void RandomWriteLeg(RandomForm const& form, ServerRows rows) {
    for (ServerRow const& r : rows)
        if (r.at.where == ServerAt::Leg)
            if (void* v = ServerRowGet(r, nullptr)) form.Write(r.id, v);
}

// ---- Select Random ------------------------------------------------------------------------------

int Activate_w_SelectRandom(int version, HostGlobalFunc* global, void* local, void* /*data*/) {
    if (!RandomCmdBegin(version, global, local)) return VH_ACTIVATE_WRONG_VERSION;
    // The command still answers OK here: the layer error has already been shown by RandomOneLayer,
    // and missing options end it quietly.
    if (!RandomOneLayer() || options.m_obj == nullptr) return VH_ACTIVATE_OK;
    OptLeg const& leg = *options.m_obj;
    SelectRandom(leg.Int32(LegacyLeg::c_selrand_mode), leg.Int32(LegacyLeg::c_rand_seed),
                 leg.Double(LegacyLeg::c_selrand_ratio));
    PanelSelectRandom();
    return VH_ACTIVATE_OK;
}

void SelectRandom(int mode, int seed, double ratio) {
    if (mode < 0 || mode > 2) return;
    // The clear runs before the edit opens, so the mesh is loaded with the old selection already
    // gone. Without it, items picked by an earlier application would stay selected and the share
    // would grow.
    RandomHostCommand(mode == 0 ? "SEL_POINT CLEAR" : "SEL_POLYGON CLEAR");
    RandomEdit edit(RandomEdit::c_rewrite);
    st_MeshEditOp* op = edit.Op();
    if (op == nullptr) return;
    LwElements mesh;
    mesh.AddLwMesh(0, 0, VH_LAYERS_FOREGROUND, op);
    // Seeded after the mesh is loaded and directly before the first draw, so the sequence depends
    // on the seed alone.
    RandomSeed(seed);
    if (mode == 0) {
        // The draw stands first in the condition, so a point uses up its draw whether or not it
        // gets selected. With ratio 0.5 and draws 0.2, 0.7, 0.4 the first and third points are
        // taken.
        for (int p = 0; p < mesh.m_pntIds.Length(); ++p)
            if (ratio > RandomDraw() && op->selectPoint != nullptr)
                op->selectPoint(op->editState, mesh.m_pntIds[p], 1);
        edit.Done(0);
        return;
    }
    if (mode == 1) {
        for (int e = 0; e < mesh.ElemCount(); ++e)
            if (ratio > RandomDraw()) mesh.SetElemSelection(e, 1);
        edit.Done(VH_SELECT_NEW);
        return;
    }
    // Mode 2 splits the mesh into connected parts and makes one draw per part, so a part is
    // selected whole or not at all. A null part takes no draw.
    GObj work(mesh);
    work.AllocVolumesUV(true, false);
    for (int v = 0; v < work.m_volumes.objects.Length(); ++v) {
        CutEdgLeg const* part = work.m_volumes.objects[v];
        if (part == nullptr || !(ratio > RandomDraw())) continue;
        // m_elemI leads from the part's polygon back to its element in the mesh, where the
        // selection is set.
        for (int i = 0; i < part->m_pols.Length(); ++i)
            if (part->m_pols[i] != nullptr) mesh.SetElemSelection(part->m_pols[i]->m_elemI, 1);
    }
    edit.Done(VH_SELECT_NEW);
}

void EventSelectRandom(XPanelId panel, unsigned long /*controlId*/, unsigned long /*valueId*/,
                       int event) {
    // Events without the value flag are ignored, so the layer is not reselected for them.
    if ((event & VH_XPEVENT_VALUE) == 0 || options.m_obj == nullptr) return;
    for (ServerRow const& r : c_sel_rand_rows)
        RandomStoreLeg(c_sel_rand_rows, r.id, s_sel_rand_form.Read(panel, r.id));
    OptLeg& leg = *options.m_obj;
    // Clamped before saving and writing back, so an entry of 1.5 is stored, shown and applied as
    // 1.0.
    leg.SetDouble(LegacyLeg::c_selrand_ratio,
                  std::clamp(leg.Double(LegacyLeg::c_selrand_ratio), 0.0, 1.0));
    ServerSaveOptions();
    RandomWriteLeg(s_sel_rand_form, c_sel_rand_rows);
    SelectRandom(leg.Int32(LegacyLeg::c_selrand_mode), leg.Int32(LegacyLeg::c_rand_seed),
                 leg.Double(LegacyLeg::c_selrand_ratio));
}

void PanelSelectRandom() {
    // The values can be written only once Make has set the id, and must be in place before Post,
    // which returns when the panel closes. Its result is not used: cancelling keeps the last
    // selection.
    if (!s_sel_rand_form.Make(c_sel_rand_rows, {"Select Random", &EventSelectRandom})) return;
    RandomWriteLeg(s_sel_rand_form, c_sel_rand_rows);
    s_sel_rand_form.Post();
}
