/*
 * Connects the quad tool to the host's mesh edit. Activation creates the record, its shapes and
 * the tool, and ties two tool tags to shared options. A build reads the layer again if it changed,
 * maps the tool's grid onto a copy of the snap shape's polygons, and writes the mapped ones back
 * through the primary shape. The exits of the build go through ServerBuildEnd, which brings the
 * record's codes up to date for the host.
 */
#include "servers/legacy/QuadUVServer.h"

#include "servers/legacy/UVLegacyKit.h"

#include "cell/Tag.h"
#include "host/LwElements.h"
#include "host/LwViewport.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/st_UV_OPTIONS.h"
#include "options/QuadUVOpt.h"
#include "options/RectUVOpt.h"
#include "scene/Ucs.h"
#include "snap/CSnap.h"
#include "tool/construct/UVToolKit.h"

namespace {

// The entries are matched by position; a null pointer marks a callback this server doesn't supply.
ServerToolFuncs s_quaduv_funcs{{&DoneQuadUV, &DrawQuadUV, &HelpQuadUV, &DirtyQuadUV, &CountQuadUV,
                                &HandleQuadUV, nullptr, &AdjustQuadUV, &DownQuadUV, nullptr,
                                nullptr, &EventQuadUV, &PanelQuadUV},
                               &TestQuadUV,
                               &BuildQuadUV,
                               &EndQuadUV};

constexpr auto& QuadUVData = ServerCalls<st_QuadUVData>::Data;

// A missing option reads as off.
bool QuadUVFlag(int tag) {
    int const* v = ServerTagInt(ServerOptSetTag(Opt::e_QuadUV, tag));
    return v != nullptr && *v != 0;
}

} // namespace

int Activate_w_QuadUVTool(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    ServerToolRecord<st_QuadUVData> d(version, global, local, s_quaduv_funcs);
    if (!d) return d.result;
    LegacyMakeSnapShape(d->primary, d->snap);
    QuadTool* t = d->tool = new QuadTool();
    // The tool's tag is connected to the option rather than copied from it, so the mode is shared
    // with the option set. Without the option the tool keeps its own value.
    if (Tag* mode = ServerOptSetTag(Opt::e_QuadUV, QuadUVOpt::e_Mode))
        static_cast<Tag&>(t->TagM(QuadTool::e_Mode)).ConnectOptRecur(*mode);
    // The orientation is the one the rectangle UV tool has.
    if (Tag* o = ServerOptSetTag(Opt::e_RectUV, RectUVOpt::e_OrientHV))
        static_cast<Tag&>(t->TagM(CsTool::e_OrientHV)).ConnectOptRecur(*o);
    return ServerToolReady(*t, d->codes);
}

void DoneQuadUV(void* inst) {
    ServerDone<st_QuadUVData>(inst, &st_QuadUVData::tool, &st_QuadUVData::snap,
                              &st_QuadUVData::primary);
}

void DrawQuadUV(void* inst, st_LWWireDrawAccess* access) {
    ServerDrawTool<st_QuadUVData>(
        inst, access, [](st_QuadUVData& d, LwViewport& vp) { d.tool->DrawHelpers(vp); });
}

void EventQuadUV(void* inst, int code) {
    ServerEventCode(QuadUVData(inst).tool, code, QuadUVData(inst).codes);
}

char const* BuildQuadUV(void* inst, st_MeshEditOp* op) {
    st_QuadUVData& d = QuadUVData(inst);
    QuadTool& t = *d.tool;
    if (op == nullptr || op->editState == nullptr) return ServerBuildEnd(d.codes);
    // A changed layer is read anew, and the topology and missing 2D data are rebuilt for picking
    // and mapping. Otherwise the shapes stay and just the edit pointer is replaced, because it
    // belongs to the current build call.
    if (d.primary->CheckDirty(op)) {
        // A grid over the polygons of the read before stands only on a polygon still picked.
        Ucs const* ucs = t.WorkUcsC();
        if (ucs == nullptr || !ucs->IsPickPol()) t.Reset();
        d.primary->AddLwMesh(LwElements::c_selSelected, 0, VH_LAYERS_PRIMARY, op);
        d.snap->AllocObjectTopo(true);
        d.snap->m_polys.AllocMissing2D();
    } else {
        d.primary->m_op = op;
    }
    // An empty grid leaves before BuildBegin, so the layer is not touched.
    if (t.CountU() < 1 || t.CountV() < 1) return ServerBuildEnd(d.codes);
    d.primary->BuildBegin();
    // The UVs are laid on a copy, which needs its own topology and point-to-polygon index before
    // the mapping.
    Polys copy(d.snap->m_polys, false, nullptr);
    copy.ResetTopo();
    copy.m_polTopo.AllocPntPolI();
    copy.AllocMissing2D();
    int const map = UVFreshMap(copy, UVLegacyMapName());
    // A negative index means no UV map could be had, and the build ends without writing.
    if (map < 0) return ServerBuildEnd(d.codes);
    st_UV_OPTIONS opt;
    UVLegacyOptions(
        1, QuadUVStretchMode(QuadUVFlag(QuadUVOpt::e_StretchU), QuadUVFlag(QuadUVOpt::e_StretchV)),
        opt);
    QuadUVTurn turn;
    // Orientation 1 is "Vertical" in the panel's list and gives the quarter turn.
    turn.vertical = t.TagC(CsTool::e_OrientHV).Int() == 1;
    turn.flipU = QuadUVFlag(QuadUVOpt::e_FlipU);
    turn.flipV = QuadUVFlag(QuadUVOpt::e_FlipV);
    DynamicArray<int> list;
    // Fills the list with the polygons it mapped; those are written back, and an empty list writes
    // nothing.
    UVMapQuadGrid(copy, map, t.m_grid, turn, opt, t.TagC(QuadTool::e_Mode).Int(), list);
    if (list.Length() > 0) UVWriteListed(*d.primary, copy, list, UVLegacyMaterial(*d.primary));
    // The grid is mapped: nothing is left to build until it or a value changes.
    return ServerBuildEnd(d.codes);
}

// The reset is the same whether the edit is kept or dropped, so the flag is ignored.
void EndQuadUV(void* inst, int /*keep*/) {
    st_QuadUVData& d = QuadUVData(inst);
    ServerEndReset(nullptr, d.snap, nullptr, d.primary, d.tool, d.codes);
    // The legacy tool also asks for a redraw when it ends.
    d.codes.dirty = c_server_dirty_all;
}
