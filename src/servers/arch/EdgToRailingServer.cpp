/*
 * Lets the user pick edges and curves in the viewport and turns each picked run into a rail of a
 * railing object. Activation creates a mesh model, a snap engine over it and a profile tool on
 * that engine; mouse callbacks feed the tool and set the codes that ask the host for a build. The
 * build refreshes the picking geometry when needed, exports the tool's zones as rail segments and
 * writes the railing from the shared railing options. Panel values go through the calls of the
 * plain railing server, so no setting is held per instance.
 */
#include "servers/arch/EdgToRailingServer.h"

#include "servers/arch/ArchServerKit.h"
#include "servers/arch/RailingServer.h"

#include "cell/Tag.h"
#include "host/LwElements.h"
#include "host/LwEvent.h"
#include "host/LwScene.h"
#include "host/LwViewport.h"
#include "host/NurbsPolRead.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "objects/railing/RailingObj.h"
#include "objects/railing/RailingOpt.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "snap/CSnap.h"
#include "tool/ProfileTool.h"

// The panel function table and the panel of the edge-to-railing tool, refreshed after every
// value the panel takes.
st_XPanelFuncs* xpanfEdgToRailing = nullptr;
XPanelId panelEdgToRailing = nullptr;

namespace {

// The entries are positional. The null in the move slot, between down and up, means that drags
// arrive through AdjustEdgToRailing alone.
ServerToolFuncs s_edg_railing_tool{{&DoneEdgToRailing, &DrawEdgToRailing, &HelpEdgToRailing,
                                    &DirtyEdgToRailing, &CountEdgToRailing, &HandleEdgToRailing,
                                    nullptr, &AdjustEdgToRailing, &DownEdgToRailing, nullptr,
                                    &UpEdgToRailing, &EventEdgToRailing, &PanelEdgToRailing},
                                   &TestEdgToRailing,
                                   &BuildEdgToRailing,
                                   &EndEdgToRailing};

constexpr auto& EdgRailData = ServerCalls<st_EdgToRailingData>::Data;

// A null event counts as not alternate, so callers can ask before testing the pointer.
bool EdgRailAlternate(st_LWToolEvent const* ev) {
    return ev != nullptr && (ev->flags & VH_EVENT_ALT_BUTTON) != 0;
}

// The picking geometry: the curves, and every polygon as a flat surface only.
void EdgRailReadPicks(CSnap& snap) {
    snap.Alloc(true, false, true, false, false, false);
    Polys& ps = snap.m_polys;
    // The surfaces are made from the polygons, so this has to run before the resets below empty
    // them.
    ps.PolysToFSurf(nullptr);
    ps.m_pols.Reset();
    ps.m_polTopo.Reset();
    ps.m_maps.Reset();
}

void* EdgRailGetOwn(st_EdgToRailingData& /*d*/, unsigned long id) {
    return RailingGetOwn(id);
}

bool EdgRailSetOwn(st_EdgToRailingData& /*d*/, unsigned long id, void* value) {
    return RailingSetOwn(id, value);
}

constexpr ServerForm<st_EdgToRailingData> c_edg_railing_form{c_railing_rows, &EdgRailGetOwn,
                                                             &EdgRailSetOwn};

} // namespace

int Activate_w_EdgToRailing(int version, HostGlobalFunc* global, void* local,
                            void* /*serverData*/) {
    ServerToolRecord<st_EdgToRailingData> d(version, global, local, s_edg_railing_tool);
    // A false record ends activation with its own result code, before anything is allocated.
    if (!d) return d.result;
    ServerMakeSnapModel(d->mesh, d->snap);
    // The tool is built on a reference to the engine, which must therefore exist by now.
    d->tool = new ProfileTool(*d->snap);
    d->tool->IniPAxisBut();
    return ServerToolReady(*d->tool, d->codes);
}

void DoneEdgToRailing(void* inst) {
    // The tool refers to the engine: it goes first.
    ServerDone<st_EdgToRailingData>(inst, &st_EdgToRailingData::tool, &st_EdgToRailingData::snap,
                                    &st_EdgToRailingData::mesh);
}

int AdjustEdgToRailing(void* inst, st_LWToolEvent* ev, int index) {
    st_EdgToRailingData& d = EdgRailData(inst);
    // A drag with the alternate button held changes nothing.
    if (EdgRailAlternate(ev)) return index;
    return ServerAdjust(d.tool, ev, index, d.codes);
}

int DownEdgToRailing(void* inst, st_LWToolEvent* ev) {
    st_EdgToRailingData& d = EdgRailData(inst);
    static LwViewport down_viewport;
    if (!ServerLoadDown(ev, down_viewport)) return 1;
    if (EdgRailAlternate(ev)) {
        // The tool never sees this press: only the test code changes, so its zones stay as they
        // were for the result being kept.
        d.codes.test = VH_TEST_KEEP_AND_NEW;
        return 1;
    }
    d.tool->MouseDown(*ServerEvent(), *ServerScene());
    d.codes.Set(VH_TEST_REBUILD, c_server_dirty_all);
    return 1;
}

void UpEdgToRailing(void* inst, st_LWToolEvent* ev) {
    st_EdgToRailingData& d = EdgRailData(inst);
    ServerUp(d.tool, ev, d.codes);
}

void DrawEdgToRailing(void* inst, st_LWWireDrawAccess* access) {
    ServerDrawToolUnsnapped<st_EdgToRailingData>(inst, access);
}

char const* BuildEdgToRailing(void* inst, st_MeshEditOp* op) {
    st_EdgToRailingData& d = EdgRailData(inst);
    // When this returns false the model is not read again, and the build works with the picks
    // already in the engine.
    if (ServerBuildBegin(*d.mesh, *d.mesh, op)) {
        d.mesh->AddLwMesh(0, 0, VH_LAYERS_ALL, op);
        EdgRailReadPicks(*d.snap);
    }
    Tag* set = ServerOptTag(Opt::e_Railing);
    // BuildEdgToRailing casts this cell statically to RailingOpt further down; the null and
    // IsInherited tests that follow are what make those casts valid.
    Cell const* opt = set != nullptr ? set->GetM() : nullptr;
    if (op == nullptr || op->editState == nullptr || opt == nullptr ||
        !opt->IsInherited(RailingOpt::c_skey) || !d.tool->IsPhased())
        return ServerBuildEnd(d.codes);
    // One axis serves both the export of the rails and the coordinate system of the railing; the
    // two must agree.
    int const axis = ArchGroundAxis();
    Container<Container<BaseSegment<double>>> rails;
    for (int list = 0; list < d.tool->ZoneListCount(); ++list) {
        Container<Zone>& zones = d.tool->ZonesM(list);
        for (int z = 0; z < zones.Length(); ++z) {
            auto const* zone = dynamic_cast<ProfileZone const*>(zones[z]);
            if (zone == nullptr) continue;
            auto* rail = new Container<BaseSegment<double>>();
            // A zone that yields no rail is dropped and its container freed here; otherwise the
            // container passes to the list. With three profile zones of which the second fails,
            // rails ends up with two entries.
            if (!zone->ExportRailNSeg(*rail, axis)) {
                delete rail;
                continue;
            }
            rails.m_items = MoveItemToCont(rails.m_items, rails.m_count, rails.m_capacity, rail, 4);
        }
    }
    if (rails.Length() == 0) return ServerBuildEnd(d.codes);
    // Lives for this build only: the railing is worked out afresh from the zones each time.
    RailingObj railing(*d.mesh);
    CSys<double> cs;
    cs.AllocRCSysInLeft(axis);
    railing.AllocRailing(rails, static_cast<RailingOpt const&>(*opt), cs, ServerViewThresh(),
                         NurbsDisplayDiv());
    ArchWriteRailing(railing, static_cast<RailingOpt const&>(*opt), d.warned);
    return ServerBuildEnd(d.codes);
}

void EndEdgToRailing(void* inst, int /*keep*/) {
    st_EdgToRailingData& d = EdgRailData(inst);
    // Cleared whether or not the edit is kept, so the next edit starts with the flag at 0.
    d.warned = 0;
    ServerEndReset(nullptr, d.snap, nullptr, d.mesh, d.tool, d.codes, ServerEndSnap::Geometry);
}

void* PanelEdgToRailing(void* inst) {
    // Built on the first call and shared by every later panel.
    static ServerRowTables const tables(c_railing_rows, {});
    panelEdgToRailing = static_cast<XPanelId>(
        ServerPanel(xpanfEdgToRailing, tables.Desc(&GetEdgToRailing, &SetEdgToRailing, 0), inst));
    return panelEdgToRailing;
}

void* GetEdgToRailing(void* inst, unsigned long id) {
    return c_edg_railing_form.Get(inst, id);
}

int SetEdgToRailing(void* inst, unsigned long id, void* value) {
    // The value is stored first, so a refresh reads the new state; any other return code leaves
    // the panel alone.
    int const taken = c_edg_railing_form.Set(inst, id, value);
    // What shows follows the values.
    if (taken == VH_XPSET_REFRESH && xpanfEdgToRailing != nullptr &&
        xpanfEdgToRailing->refresh != nullptr && panelEdgToRailing != nullptr)
        xpanfEdgToRailing->refresh(panelEdgToRailing);
    return taken;
}
