/*
 * Connects the host's tool callbacks to the legacy hole algorithms, with one st_CapHoleData record
 * carrying the state from callback to callback. Activation, clicks, events and panel edits do not
 * touch the mesh: they leave a request in the record's test code, which CapHoleTest reports and
 * CapHoleBuild clears. A build loads the settings from the legacy option block, runs the algorithm
 * on the hole state and tells its messages. CapHoleWrite then draws from that hole state and from
 * the module tables of points and open edges, so it depends on a build having run. Panel values
 * follow two paths: rows bound to the legacy block go through the row kit, the others through
 * CapHoleGetOwn and CapHoleSetOwn.
 */
#include "servers/edit/CapHoleServer.h"

#include "host/LegacyPlatfLw.h"
#include "host/LwGlobal.h"
#include "host/LwLegacyMeshEdit.h"
#include "host/LwViewport.h"
#include "mesh/legacy/CapHole.h"
#include "mesh/legacy/HoleLoops.h"
#include "mesh/legacy/LegacyElements.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "servers/edit/EditCmdKit.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numbers>

// The panel function table of the cap hole panel.
st_XPanelFuncs* xpanfCapHole = nullptr;

namespace {

// The legacy block's fields of the tool.
struct CapHoleLeg {
    // Each offset must be used with the accessor of its own type: c_max_angle, c_planarity and
    // c_time are read and written as doubles, the others as 32-bit integers.
    static constexpr std::size_t c_merge = 500;
    static constexpr std::size_t c_show_edges = 504;
    static constexpr std::size_t c_cap = 508;
    static constexpr std::size_t c_pref_angle = 512;
    static constexpr std::size_t c_max_angle = 520;
    static constexpr std::size_t c_type = 528;
    static constexpr std::size_t c_planarity = 536;
    static constexpr std::size_t c_time = 544;
    static constexpr std::size_t c_auto_surface = 552;
};

// The table is positional: a nullptr holds the place of a callback this tool does not supply, so
// an entry added or dropped shifts those behind it. CapHoleBuild and CapHoleEnd are also names of
// legacy functions with other parameters; the type of the slot picks the server's overload.
ServerToolFuncs s_caphole_tool = {{&CapHoleDone, &CapHoleWrite, &CapHoleHelp, &CapHoleDirty,
                                   nullptr, nullptr, nullptr, nullptr, &CapHoleDown, nullptr,
                                   nullptr, &CapHoleEvent, &PanelCHT},
                                  &CapHoleTest,
                                  &CapHoleBuild,
                                  &CapHoleEnd};

constexpr auto& CapHoleData = ServerCalls<st_CapHoleData>::Data;

// The settings the algorithms run with: the legacy block's.
void CapHoleOptions(st_CAPHOLEOPT& opt) {
    // Without a legacy block the options keep the values they already hold, and the build still
    // runs with them.
    OptLeg const* leg = options.m_obj;
    if (leg == nullptr) return;
    opt.mergeHole = leg->Int32(CapHoleLeg::c_merge);
    opt.capHole = leg->Int32(CapHoleLeg::c_cap);
    opt.preferredAngle = leg->Int32(CapHoleLeg::c_pref_angle);
    opt.maxAngle = leg->Double(CapHoleLeg::c_max_angle);
    opt.polygonsType = leg->Int32(CapHoleLeg::c_type);
    opt.maxNonPlanarity = leg->Double(CapHoleLeg::c_planarity);
    opt.timeLimit = leg->Double(CapHoleLeg::c_time);
    opt.autoSurface = leg->Int32(CapHoleLeg::c_auto_surface);
}

// The mesh changed, or the user asks for the next hole: what was told is told again.
void CapHoleTellAnew(st_CapHoleData& d) {
    // CapHoleBuild skips a text it finds in this list, so emptying the list is what lets the same
    // message appear again.
    if (d.told != nullptr) d.told->clear();
}

} // namespace

// Makes the record and the hole state it owns, both released by CapHoleDone. More than one
// foreground layer is only reported; activation goes on. As active and the rebuild request are set
// here, the first build needs no click.
int Activate_w_CapHoleTool(int version, HostGlobalFunc* global, void* local, void* /*data*/) {
    ServerToolRecord<st_CapHoleData> d(version, global, local, s_caphole_tool);
    if (!d) return d.result;
    if (isPrimaryLyrOnlySelcted_LEGACY() == 0)
        ServerErrorMessage("Select only one foreground layer!");
    d->hole = new st_CAPHOLETOOLDATA{};
    d->told = new std::vector<std::string>();
    resetCapHoleTool(d->hole);
    d->hole->polType = VH_TYPE_FACE;
    d->notBuilt = 1;
    d->test = VH_TEST_REBUILD;
    d->active = 1;
    d->dirty = c_server_dirty_all;
    return VH_ACTIVATE_OK;
}

// The legacy end call works on the hole state, so it has to come before the deletes; the record
// goes last because it holds the pointers to the rest.
void CapHoleDone(void* inst) {
    auto* d = static_cast<st_CapHoleData*>(inst);
    if (d == nullptr) return;
    d->active = 0;
    ::CapHoleEnd(d->hole);
    delete d->told;
    delete d->hole;
    delete d;
}

char const* CapHoleHelp(void* /*inst*/, st_LWToolEvent* /*ev*/) {
    return nullptr;
}

// Any nonzero flag is reported as the full mask, so the plain 1 set by CapHoleEvent counts as much
// as c_server_dirty_all. Asking does not clear the flag; CapHoleWrite does.
int CapHoleDirty(void* inst) {
    return CapHoleData(inst).dirty != 0 ? c_server_dirty_all : 0;
}

// Reading the code does not use it up: it stands until a build clears it or another callback
// replaces it.
int CapHoleTest(void* inst) {
    return CapHoleData(inst).test;
}

// Every event asks for a redraw, but just these three ask for a build. After a drop active is 0,
// so the requested build returns before it reaches the algorithm. A reset clears the hole search
// state and leaves the panel's legacy settings alone.
void CapHoleEvent(void* inst, int code) {
    st_CapHoleData& d = CapHoleData(inst);
    d.dirty = 1;
    if (code == VH_TOOL_ACTIVATE) d.active = 1;
    if (code == VH_TOOL_RESET) resetMH(&d.hole->mh);
    if (code == VH_TOOL_DROP) d.active = 0;
    if (code == VH_TOOL_ACTIVATE || code == VH_TOOL_RESET || code == VH_TOOL_DROP)
        d.test = VH_TEST_REBUILD;
}

int CapHoleDown(void* inst, st_LWToolEvent* ev) {
    st_CapHoleData& d = CapHoleData(inst);
    d.active = 1;
    // This branch returns before the click values below are taken, so they stay those of the last
    // ordinary click.
    if (ev != nullptr && (ev->flags & VH_EVENT_ALT_BUTTON) != 0) {
        d.test = VH_TEST_KEEP_AND_NEW;
        CapHoleTellAnew(d);
        return 1;
    }
    // Records the relative distance as it stands at the click, apart from relDist, which the panel
    // may go on changing.
    d.hole->mh.relDistDrag = d.hole->mh.relDist;
    OptLeg const* leg = options.m_obj;
    d.clickMaxAngle = leg != nullptr ? leg->Double(CapHoleLeg::c_max_angle) : 0.0;
    d.clickMode = ev != nullptr && (ev->flags & VH_EVENT_CONSTRAIN) != 0 ? 2 : 1;
    d.test = VH_TEST_REBUILD;
    return 1;
}

char const* CapHoleBuild(void* inst, st_MeshEditOp* op) {
    st_CapHoleData& d = CapHoleData(inst);
    // One build a request: a build that caps nothing (no hole left, or the tool dropped) asks
    // for no other, or the host would build again at once, for ever; the next click asks anew.
    d.test = 0;
    // Leaving here keeps notBuilt as it was, so after CapHoleEnd the drawing stays off until a
    // build really runs.
    if (d.active == 0 || op == nullptr || op->editState == nullptr) return nullptr;
    d.notBuilt = 0;
    // Loaded anew for each build, so a setting changed in the panel counts from the next rebuild
    // on.
    CapHoleOptions(d.hole->opt);
    LwLegacyMeshEdit edit(op);
    d.lastCapped = ::CapHoleBuild(d.hole, &edit) != 0 ? 1 : 0;
    // capped stays 1 for the rest of the activation, while lastCapped follows each build; the
    // first chooses between info and error below, the second is what CapHoleEnd looks at.
    if (d.lastCapped != 0) d.capped = 1;
    // The edit object is local to this call, so the module's global is emptied before the function
    // returns.
    editm = nullptr;
    // Each rebuild of the same mesh finds the same problems: they are told once.
    for (int k = 0; k < d.hole->messageCount && k < c_capHoleMaxMessages; ++k) {
        char const* text = d.hole->messages[k];
        // The list holds std::string, so the comparison is by content: the same words from another
        // buffer count as told.
        if (text == nullptr || std::find(d.told->begin(), d.told->end(), text) != d.told->end())
            continue;
        d.told->push_back(text);
        // Nothing left to cap after a cap is the end of the work, not a failure.
        if (d.capped != 0 && std::strcmp(text, c_capHoleNoMoreHoles) == 0)
            ServerInfoMessage(text);
        else
            ServerErrorMessage(text);
    }
    d.dirty = c_server_dirty_all;
    return nullptr;
}

// Closes the current edit in the legacy state and asks for the next build. Setting notBuilt stops
// CapHoleWrite from drawing the old hole in the meantime.
void CapHoleEnd(void* inst, int keep) {
    st_CapHoleData& d = CapHoleData(inst);
    d.notBuilt = 1;
    ::CapHoleEnd(d.hole);
    // The host builds again at once: only a kept cap gives it a mesh of its own to judge; after
    // a refusal or a cancel the same mesh would say the same again.
    if (keep != 0 && d.lastCapped != 0) CapHoleTellAnew(d);
    // Cleared only after the test above has used it; a second End with no build between them then
    // does not empty the list of told messages.
    d.lastCapped = 0;
    d.test = VH_TEST_REBUILD;
}

void CapHoleWrite(void* inst, st_LWWireDrawAccess* access) {
    st_CapHoleData& d = CapHoleData(inst);
    LwViewport vp;
    vp.RefreshDraw(access, nullptr);
    // The loops below index the module's point table, so nothing is drawn before a build has run
    // or while that table is not allocated.
    if (d.active != 0 && d.notBuilt == 0 && elements.allocated != 0) {
        if (access != nullptr) d.pixelScale = access->pixelScale;
        st_MH const& mh = d.hole->mh;
        auto pos = [](int i) { return elements.pntPos[i]; };
        // Each point is joined to the one before it, and the modulo closes the loop: with 4
        // points, k = 0 draws 3 to 0, then follow 0 to 1, 1 to 2 and 2 to 3.
        for (int k = 0; mh.hole != nullptr && k < mh.holeCount; ++k)
            vp.DRAW_LINE(pos(mh.hole[(k + mh.holeCount - 1) % mh.holeCount]), pos(mh.hole[k]),
                         e_ColTool);
        // Merged loops index mh.newPos, not the point table used for the hole above. A loop left
        // with 0 points skips the inner loop, so the modulo by n is never reached with 0.
        for (int l = 0; l < mh.loopCount; ++l) {
            int const n = mh.loopPntCount[l];
            for (int k = 0; k < n; ++k) {
                Vec3<double> const& a = mh.newPos[mh.loopPnt[l][(k + n - 1) % n]];
                Vec3<double> const& b = mh.newPos[mh.loopPnt[l][k]];
                vp.DRAW_LINE(a, b, e_ColHelper);
                Vec3<double> const& c = mh.newPos[mh.loopPnt[l][(k + 1) % n]];
                // Normal k belongs to the edge from point k to point k + 1, hence the start at
                // that edge's middle. The mark scales with the hole: a unit normal and a longest
                // edge of 0.6 give a length of 0.2.
                Vec3<double> const mid = (b + c) * 0.5;
                vp.DRAW_LINE(mid, mid + mh.loopNormal[l][k] * (mh.longestEdge / 3), e_ColHelper);
            }
        }
        OptLeg const* leg = options.m_obj;
        bool const always = leg != nullptr && leg->Int32(CapHoleLeg::c_show_edges) == 1;
        // With the setting off, open edges appear only while no hole is held, to show where
        // borders remain.
        if (always || (edges.count > 0 && mh.hole == nullptr))
            for (int e = 0; e < edges.count; ++e)
                vp.DRAW_LINE(pos(edges.edg[e][0]), pos(edges.edg[e][1]), e_ColPressed);
    }
    d.dirty = 0;
}

// ---- Panel --------------------------------------------------------------------------------------

namespace {

// The position in the list is the stored value: "ALWAYS" is 1, the number CapHoleWrite compares
// with.
inline constexpr char const* c_caphole_edges_names[] = {"NO HOLE", "ALWAYS", nullptr};
// The largest angles the panel takes, the tool's own: 180 degrees between the cap's edges, 45
// degrees out of its plane.
inline constexpr double c_caphole_max_angle = std::numbers::pi;
inline constexpr double c_caphole_max_planarity = std::numbers::pi / 4;
inline constexpr char const* c_caphole_angle_names[] = {"MIN", "MAX", nullptr};
inline constexpr char const* c_caphole_type_names[] = {"TRIPLE", "PLANAR", nullptr};

// clang-format off
constexpr auto c_caphole_rows = ServerRowsOf(
    RowButton(e_CapHoleCtlDefault, "Default Settings").Click(&BtnCHTdefault),
    RowChoice(e_CapHoleCtlShowEdges, "Show Open Edges", AtLeg(CapHoleLeg::c_show_edges)).Names(c_caphole_edges_names),
    RowOf(ServerKind::Info, e_CapHoleCtlEdgeCount, "Open edges count", {}).EndsGroup(),
    RowFlag(e_CapHoleCtlMerge, "Merge Hole", AtLeg(CapHoleLeg::c_merge)),
    RowPercent(e_CapHoleCtlRelDist, "Relative Distance").Least(0),
    RowLength(e_CapHoleCtlAbsDist, "Absolute Distance").Least(0).EndsGroup(),
    RowFlag(e_CapHoleCtlCap, "Cap Hole", AtLeg(CapHoleLeg::c_cap)),
    RowChoice(e_CapHoleCtlPrefAngle, "Preferred Angle", AtLeg(CapHoleLeg::c_pref_angle)).Names(c_caphole_angle_names),
    RowAngle(e_CapHoleCtlMaxAngle, "Maximum Angle", AtLeg(CapHoleLeg::c_max_angle)).Clamp(0.0, c_caphole_max_angle).Least(0),
    RowChoice(e_CapHoleCtlType, "Polygons type", AtLeg(CapHoleLeg::c_type)).Names(c_caphole_type_names),
    RowAngle(e_CapHoleCtlPlanarity, "Max non-planarity", AtLeg(CapHoleLeg::c_planarity)).Clamp(0.0, c_caphole_max_planarity).Least(0).EndsGroup(),
    RowFlag(e_CapHoleCtlAutoSurface, "Auto Surface", AtLeg(CapHoleLeg::c_auto_surface)),
    // The cap faces' own surface (the hole state's name), not the current one.
    ServerRowSurface(e_CapHoleCtlSurface),
    RowNumber(e_CapHoleCtlTime, "Cap time limit[s]", AtLeg(CapHoleLeg::c_time)).Clamp(0.0, c_row_number_limit).Least(0).EndsGroup(),
    RowOf(ServerKind::Info, e_CapHoleCtlHolePoints, "Hole Points", {}),
    RowOf(ServerKind::Info, e_CapHoleCtlMergedHoles, "After merge Holes", {}),
    RowOf(ServerKind::Info, e_CapHoleCtlMergedPoints, "After merge Points", {}));
// clang-format on

// The shown text of the info controls.
char s_caphole_buff[32];

// All info controls share one static buffer, so a returned text holds only until the next info
// value is asked for. An inactive tool shows a blank instead of a number.
void* CapHoleInfo(st_CapHoleData const& d, int value) {
    if (d.active != 0)
        std::snprintf(s_caphole_buff, sizeof s_caphole_buff, "%d", value);
    else
        std::snprintf(s_caphole_buff, sizeof s_caphole_buff, " ");
    return s_caphole_buff;
}

// The distances are returned as pointers into the live hole state, valid until CapHoleDone deletes
// it.
void* CapHoleGetOwn(st_CapHoleData& d, unsigned long id) {
    st_MH& mh = d.hole->mh;
    switch (id) {
    case e_CapHoleCtlRelDist:
        return &mh.relDist;
    case e_CapHoleCtlAbsDist:
        return &mh.absDist;
    case e_CapHoleCtlSurface:
        return ServerSurfaceShown(mh.capSurface);
    case e_CapHoleCtlEdgeCount:
        return CapHoleInfo(d, edges.count);
    case e_CapHoleCtlHolePoints:
        return CapHoleInfo(d, mh.hole != nullptr ? mh.holeCount : 0);
    case e_CapHoleCtlMergedHoles: {
        int n = 0;
        // Loops emptied by the merge are not counted: loops of 5, 0 and 3 points show 2 holes here
        // and 8 points in the control below.
        for (int l = 0; l < mh.loopCount; ++l) n += mh.loopPntCount[l] > 0 ? 1 : 0;
        return CapHoleInfo(d, n);
    }
    case e_CapHoleCtlMergedPoints: {
        int n = 0;
        for (int l = 0; l < mh.loopCount; ++l) n += mh.loopPntCount[l];
        return CapHoleInfo(d, n);
    }
    default:
        return nullptr;
    }
}

// False means that the value is null or the control is not one of these, and the form then ignores
// the call. A number the fold refuses still returns true, so the panel refreshes and shows the
// value that was kept.
bool CapHoleSetOwn(st_CapHoleData& d, unsigned long id, void* value) {
    st_MH& mh = d.hole->mh;
    if (value == nullptr) return false;
    switch (id) {
    case e_CapHoleCtlRelDist: {
        double v = *static_cast<double*>(value);
        if (!ServerFoldLength(v, ServerFindRow(c_caphole_rows, id)->fold)) return true;
        mh.relDist = v;
        // The two distances are kept in step: with a longest edge of 2, a relative 0.25 gives an
        // absolute 0.5. Before a hole is found the edge may be 0, and the absolute distance
        // becomes 0 too.
        mh.absDist = v * mh.longestEdge;
        return true;
    }
    case e_CapHoleCtlAbsDist: {
        double v = *static_cast<double*>(value);
        if (!ServerFoldLength(v, ServerFindRow(c_caphole_rows, id)->fold)) return true;
        mh.absDist = v;
        // Before a hole there is no longest edge to divide by.
        if (mh.longestEdge > 0) mh.relDist = v / mh.longestEdge;
        return true;
    }
    case e_CapHoleCtlSurface:
        // No chosen name leaves the surface as it was.
        if (char const* name = ServerSurfaceChosen(value)) copyMHName(mh.capSurface, name);
        return true;
    default:
        return false;
    }
}

// Sends each control to where its value lives: the legacy block through the row kit, or the hole
// state through the two functions above.
struct CapHoleForm {
    int Set(void* inst, unsigned long id, void* value) const {
        auto* d = static_cast<st_CapHoleData*>(inst);
        if (d == nullptr) return VH_XPSET_IGNORED;
        ServerRow const* r = ServerFindRow(c_caphole_rows, id);
        if (r == nullptr || r->kind == ServerKind::Info || r->kind == ServerKind::Button)
            return VH_XPSET_IGNORED;
        if (r->at.where == ServerAt::Leg) {
            ServerRowSet(*r, nullptr, value);
        } else {
            // A refused entry changes nothing and starts no rebuild; the refresh puts the stored
            // value back on the panel.
            if (!ServerRowFoldTyped(r, value)) return VH_XPSET_REFRESH;
            if (!CapHoleSetOwn(*d, id, value)) return VH_XPSET_IGNORED;
        }
        ServerSaveOptions();
        // The mesh follows the panel through this request, not by a direct call to the build.
        d->test = VH_TEST_REBUILD;
        d->dirty = c_server_dirty_all;
        return VH_XPSET_REFRESH;
    }
    void* Get(void* inst, unsigned long id) const {
        auto* d = static_cast<st_CapHoleData*>(inst);
        if (d == nullptr) return nullptr;
        ServerRow const* r = ServerFindRow(c_caphole_rows, id);
        if (r == nullptr) return nullptr;
        if (r->at.where == ServerAt::Leg) return ServerRowGet(*r, nullptr);
        return CapHoleGetOwn(*d, id);
    }
};
constexpr CapHoleForm c_caphole_form{};

} // namespace

void* PanelCHT(void* inst) {
    // Built at the first call and shared by later ones, since the rows are constant. The button's
    // id given to Desc is the one BtnCHTdefault uses to get from the panel back to the record.
    static ServerRowTables const tables(c_caphole_rows, {});
    return ServerPanel(xpanfCapHole, tables.Desc(&GetCapHole, &SetCapHole, e_CapHoleCtlDefault),
                       inst);
}

void* GetCapHole(void* inst, unsigned long id) {
    return c_caphole_form.Get(inst, id);
}

int SetCapHole(void* inst, unsigned long id, void* value) {
    return c_caphole_form.Set(inst, id, value);
}

// Nothing is reset unless both the record and the legacy block are there, so the two groups of
// settings cannot end up half restored.
void BtnCHTdefault(XPanelId panel, int /*controlId*/) {
    auto* d =
        static_cast<st_CapHoleData*>(ServerPanelInstance(xpanfCapHole, panel, e_CapHoleCtlDefault));
    OptLeg* leg = options.m_obj;
    if (d == nullptr || leg == nullptr) return;
    // The defaults come from a fresh options struct, the same type the builds run with, so the
    // numbers are not repeated here. "Show Open Edges" has no field in it and is set to 0, "NO
    // HOLE", directly.
    st_CAPHOLEOPT const def{};
    leg->SetInt32(CapHoleLeg::c_merge, def.mergeHole);
    leg->SetInt32(CapHoleLeg::c_show_edges, 0);
    leg->SetInt32(CapHoleLeg::c_cap, def.capHole);
    leg->SetInt32(CapHoleLeg::c_pref_angle, def.preferredAngle);
    leg->SetDouble(CapHoleLeg::c_max_angle, def.maxAngle);
    leg->SetInt32(CapHoleLeg::c_type, def.polygonsType);
    leg->SetDouble(CapHoleLeg::c_planarity, def.maxNonPlanarity);
    leg->SetDouble(CapHoleLeg::c_time, def.timeLimit);
    leg->SetInt32(CapHoleLeg::c_auto_surface, def.autoSurface);
    st_MH& mh = d->hole->mh;
    mh.relDist = 0;
    mh.absDist = 0;
    copyMHName(mh.capSurface, "Default");
    ServerSaveOptions();
    // Comes after all values are stored, because the refreshed controls read them back through
    // GetCapHole.
    if (xpanfCapHole != nullptr && xpanfCapHole->refresh != nullptr) xpanfCapHole->refresh(panel);
    d->test = VH_TEST_REBUILD;
    d->dirty = 1;
}
