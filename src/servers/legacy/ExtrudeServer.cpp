#include "servers/legacy/ExtrudeServer.h"

#include "base/DynamicArray.h"
#include "cell/Tag.h"
#include "geom/elem/Remap.h"
#include "host/LwElements.h"
#include "host/LwViewport.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/Surf.h"
#include "options/ExtrudeOpt.h"
#include "options/Opt.h"
#include "snap/CSnap.h"
#include "tool/Zone.h"

namespace {

ServerToolFuncs s_extrude_funcs{{&DoneMassExtrude, &DrawMassExtrude, &HelpMassExtrude,
                                 &DirtyMassExtrude, &CountMassExtrude, &HandleMassExtrude, nullptr,
                                 &AdjustMassExtrude, &DownMassExtrude, nullptr, &UpMassExtrude,
                                 &EventMassExtrude, &PanelMassExtrude},
                                &TestMassExtrude,
                                &BuildMassExtrude,
                                &EndMassExtrude};

constexpr auto& ExtrudeData = ServerCalls<st_ExtrudeData>::Data;

int ExtrudeOptInt(int tag, int fallback) {
    Tag* t = ServerOptSetTag(Opt::e_Extrude, tag);
    return t != nullptr ? t->Int() : fallback;
}

// Every zone whose distance is not 0 extrudes its faces into out; their indexes are listed in
// replaced.
void ExtrudeZones(st_ExtrudeData& d, Polys& out, DynamicArray<int>& replaced) {
    if (d.tool->ZoneListCount() == 0) return;
    Polys const& src = d.snap->m_polys;
    Remap<double> remap(out.m_pnts, src.m_pnts, e_RemapCopyAll);
    auto const mode =
        Polys::e_ThicknessMode(ServerWrapChoice(ExtrudeOptInt(ExtrudeOpt::e_Thickness, 1), 3));
    Container<Zone> const& zones = d.tool->ZonesC(0);
    for (int j = 0; j < zones.Length(); ++j) {
        auto const* z = dynamic_cast<SurfZone const*>(zones[j]);
        if (z == nullptr) continue;
        double const dist = z->Value();
        if (dist == 0.0 || !std::isfinite(dist)) continue;
        DynamicArray<int> surfs;
        z->ExportSurfI(surfs);
        src.ExtrudeNurbs(out, remap, surfs, mode, dist);
        for (int k = 0; k < surfs.Length(); ++k) replaced.Add(surfs[k], 8);
    }
}

} // namespace

ExtrudeOpt* ExtrudeOptSet() {
    Tag* t = ServerOptTag(Opt::e_Extrude);
    Cell* c = t != nullptr ? t->GetM() : nullptr;
    return c != nullptr && c->IsInherited(ExtrudeOpt::c_skey) ? static_cast<ExtrudeOpt*>(c)
                                                              : nullptr;
}

int Activate_Extrude(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    ServerToolRecord<st_ExtrudeData> d(version, global, local, s_extrude_funcs);
    if (!d) return d.result;
    LegacyMakeSnapShape(d->primary, d->snap);
    // Value type 1: the zones' values are distances.
    ExtrSurfTool* t = d->tool = new ExtrSurfTool(*d->snap, 1);
    if (Tag* grouping = ServerOptSetTag(Opt::e_Extrude, ExtrudeOpt::e_Grouping))
        static_cast<Tag&>(t->TagM(ExtrSurfTool::e_TagGrouping)).ConnectOptRecur(*grouping);
    return ServerToolReady(*t, d->codes);
}

void DoneMassExtrude(void* inst) {
    ServerDone<st_ExtrudeData>(inst, &st_ExtrudeData::tool, &st_ExtrudeData::snap,
                               &st_ExtrudeData::primary);
}

void DrawMassExtrude(void* inst, st_LWWireDrawAccess* access) {
    st_ExtrudeData& d = ExtrudeData(inst);
    LwViewport vp;
    ServerDrawBegin(vp, access, d.snap);
    bool const handles = ExtrudeOptInt(ExtrudeOpt::e_ShowHnd, 1) != 0;
    bool const values = handles && ExtrudeOptInt(ExtrudeOpt::e_ShowDim, 1) != 0;
    d.tool->Draw(vp, handles, values, true);
    d.codes.dirty = 0;
}

char const* BuildMassExtrude(void* inst, st_MeshEditOp* op) {
    st_ExtrudeData& d = ExtrudeData(inst);
    if (LegacyBuildBegin(*d.primary, op))
        LegacyZonesFromSelection(*d.snap, *d.tool, LegacyPicks::Surfaces, true);
    if (op == nullptr || op->editState == nullptr) return ServerBuildEnd(d.codes);
    Polys out(*d.primary);
    DynamicArray<int> replaced;
    ExtrudeZones(d, out, replaced);
    if (out.m_surfs.Length() > 0) {
        d.primary->BuildBegin();
        out.FSurfToPolys();
        Polys const& src = d.snap->m_polys;
        for (int i = 0; i < replaced.Length(); ++i) {
            int const s = replaced[i];
            if (s >= 0 && s < src.m_surfs.Length() && src.m_surfs[s] != nullptr)
                d.primary->Remove(src.m_surfs[s]->elemI);
        }
        d.primary->WritePolys(out.m_pols, out.m_maps, nullptr);
        d.primary->WriteSurfaces(out.m_surfs, out.m_pnts);
    }
    LegacyCloseEdit(op);
    return ServerBuildEnd(d.codes);
}

void EndMassExtrude(void* inst, int /*keep*/) {
    st_ExtrudeData& d = ExtrudeData(inst);
    LegacyEnd(d.snap, d.primary, d.tool, d.codes);
}
