#include "servers/legacy/CurDivideServer.h"

#include "servers/legacy/LegacyLeg.h"

#include "host/LwElements.h"
#include "mesh/curs/Cur.h"
#include "mesh/curs/Curs.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/Surf.h"
#include "objbase/GObj.h"
#include "options/OptLeg.h"

#include <algorithm>

namespace {

ServerToolFuncs s_cur_divide_funcs{{&DoneCurDivide, &DrawCurDivide, &HelpCurDivide, &DirtyCurDivide,
                                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    &EventCurDivide, &PanelCurDivide},
                                   &TestCurDivide,
                                   &BuildCurDivide,
                                   &EndCurDivide};

constexpr auto& CurDivideData = ServerCalls<st_CurDivideData>::Data;

// The read mode of LwElements::AddLwMesh that takes every element of the layer.
constexpr int c_readWholeLayer = 0;

// The stored count, within 2 .. 100 whatever the file held.
int CurDivideCount() {
    int const n = options.m_obj != nullptr ? options.m_obj->Int32(LegacyLeg::c_divide_count) : 0;
    return std::clamp(n, c_cur_divide_least, c_cur_divide_most);
}

// Of the curves read, only the selected ones are divided.
void CurDivideKeepSelectedCurves(st_CurDivideData& d) {
    Curs& curs = d.work->m_curs;
    DynamicArray<int> gone;
    for (int i = 0; i < curs.CurCount(); ++i) {
        Cur const* c = curs.m_curs[i];
        if (c != nullptr && !d.primary->IsElemSel(c->m_srcElem)) gone.Add(i, 16);
    }
    if (gone.Length() > 0) curs.m_curs.Delete(gone);
}

// The curves cut at equal lengths, the cut ones replaced by their pieces.
void CurDivideCurves(st_CurDivideData& d, int count, double tol) {
    Curs& curs = d.work->m_curs;
    if (curs.CurCount() == 0) return;
    for (int i = 0; i < curs.CurCount(); ++i)
        if (Cur* c = curs.m_curs[i]) c->ReAllocLength();
    curs.CutSubdivide(count);
    DynamicArray<int> cut;
    curs.ExportCutsCurI(cut);
    Curs pieces;
    curs.DivideCutCurs(pieces, true, f_CutCurFlag(0), tol);
    for (int k = 0; k < cut.Length(); ++k) {
        Cur const* c = cut[k] >= 0 && cut[k] < curs.CurCount() ? curs.m_curs[cut[k]] : nullptr;
        if (c != nullptr && c->m_srcElem >= 0) d.primary->Remove(c->m_srcElem);
    }
    d.primary->WriteCurs(pieces.m_curs, pieces.m_pnts, nullptr);
}

// The surfaces subdivided, the divided ones replaced by their pieces (flat ones as polygons).
void CurDivideSurfaces(st_CurDivideData& d, int count, double tol) {
    Polys& src = d.work->m_polys;
    if (src.m_surfs.Length() == 0) return;
    Polys fresh(*d.primary);
    DynamicArray<int> divided;
    src.SubDivideNurbs(fresh, divided, count, tol);
    if (divided.Length() == 0) return;
    fresh.FSurfToPolys();
    for (int k = 0; k < divided.Length(); ++k) {
        int const s = divided[k];
        if (s >= 0 && s < src.m_surfs.Length() && src.m_surfs[s] != nullptr &&
            src.m_surfs[s]->elemI >= 0)
            d.primary->Remove(src.m_surfs[s]->elemI);
    }
    d.primary->WritePolys(fresh.m_pols, fresh.m_maps, nullptr);
    d.primary->WriteSurfaces(fresh.m_surfs, fresh.m_pnts);
}

} // namespace

int Activate_w_CurDivide(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    ServerToolRecord<st_CurDivideData> d(version, global, local, s_cur_divide_funcs);
    if (!d) return d.result;
    d->primary = new LwElements();
    d->work = new GObj(*d->primary);
    // The division runs at once, without a click.
    d->codes.test = VH_TEST_REBUILD;
    return VH_ACTIVATE_OK;
}

void DoneCurDivide(void* inst) {
    ServerDone<st_CurDivideData>(inst, &st_CurDivideData::work, &st_CurDivideData::primary);
}

void DrawCurDivide(void* inst, st_LWWireDrawAccess* access) {
    LegacyDrawPlain(access, CurDivideData(inst).codes);
}

void EventCurDivide(void* /*inst*/, int /*code*/) {}

char const* BuildCurDivide(void* inst, st_MeshEditOp* op) {
    st_CurDivideData& d = CurDivideData(inst);
    // The whole layer is read, so that an unselected polygon beside a divided surface takes
    // over the new points of their shared edge and the mesh stays closed there; only the
    // selection is divided.
    if (LegacyBuildBegin(*d.primary, op, c_readWholeLayer)) {
        d.work->AllocObjectTopo(false);
        CurDivideKeepSelectedCurves(d);
        d.work->m_polys.PolysToFSurf(nullptr);
    }
    if (op == nullptr || op->editState == nullptr) return ServerBuildEnd(d.codes);
    d.primary->BuildBegin();
    int const count = CurDivideCount();
    double const tol = ServerViewThresh();
    CurDivideCurves(d, count, tol);
    CurDivideSurfaces(d, count, tol);
    return ServerBuildEnd(d.codes);
}

// Not the frame's End (ServerEndReset), which asks for a build: the divide is written by the
// build that a start or a new count asks for, and ending it leaves the test code as it is.
void EndCurDivide(void* inst, int /*keep*/) {
    st_CurDivideData& d = CurDivideData(inst);
    ServerEndClear(d.work, nullptr, nullptr, d.primary, nullptr);
    // The count is kept for the next activation.
    ServerSaveOptions();
}
