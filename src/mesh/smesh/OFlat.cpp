#include "mesh/smesh/OFlat.h"

#include "mesh/polys/Surf.h"
#include "mesh/smesh/SMesh.h"
#include "mesh/smesh/ShaEdgLeg.h"
#include "mesh/smesh/SrcObj.h"
#include "mesh/smesh/UniCut.h"

OFlat::OFlat(SPol& polygon, bool /*flag*/, double tol) : OPol(polygon) {
    // Without a plane frame the polygon yields nothing: osegs stays empty.
    if (spol.surf == nullptr || !spol.surf->CalcCSys(csys)) return;
    int const loops = spol.segs.Length();
    osegs.AllocNew(loops);
    for (int k = 0; k < loops; ++k) {
        Container<BaseSegment<double>> const* chain = spol.segs[k];
        Container<Container<SPnt>> const& pnts = spol.pnts;
        if (chain == nullptr || k >= pnts.Length() || pnts[k] == nullptr) continue;
        int const n = chain->Length();
        if (n <= 0 || pnts[k]->Length() < n) continue;
        bool missing = false;
        for (int i = 0; i < n; ++i) missing = missing || (*chain)[i] == nullptr;
        if (missing) continue; // a loop with a hole in its chain cannot be offset

        Container<NOffsetParam<double>> params;
        for (int i = 0; i < n; ++i) {
            SPnt* p = (*pnts[k])[i];
            auto* prm = p != nullptr ? new NOffsetParam<double>(p->GetParamDEFER())
                                     : new NOffsetParam<double>();
            prm->aux = 0.0; // the surface parameter means nothing to a flat offset
            params.m_items =
                MoveItemToCont(params.m_items, params.m_count, params.m_capacity, prm, n);
        }
        Container<Container<OffsetSegLegacy<double>>> pieces;
        OffsetSegLegacy<double>::OffsetNSegToOSegCS(true, pieces, *chain, params, true, &csys, tol);
        // Only an offset that comes back as one piece is usable.
        if (pieces.Length() != 1 || pieces[0] == nullptr) continue;
        Container<OffsetSegLegacy<double>>& list = *osegs[k];
        Container<OffsetSegLegacy<double>>& piece = *pieces[0];
        if (piece.Length() == 0) {
            for (int i = 0; i < n; ++i) {
                auto* o = new OffsetSegLegacy<double>(*(*chain)[i]);
                o->AllocBaseSegCS(&csys);
                o->m_id = (*chain)[i]->m_id;
                list.m_items = MoveItemToCont(list.m_items, list.m_count, list.m_capacity, o, n);
            }
        } else {
            for (int i = 0; i < piece.Length(); ++i) {
                OffsetSegLegacy<double>* o = piece[i];
                if (o == nullptr) continue;
                piece[i] = nullptr; // moved out
                list.m_items =
                    MoveItemToCont(list.m_items, list.m_count, list.m_capacity, o, piece.Length());
            }
        }
    }
}

// The members go in reverse order of declaration: segIds, sideCurs, faceCurs, then osegs.
OFlat::~OFlat() = default;

int OFlat::OSegSPolSPntI(int k, int i) const {
    if (k < 0 || k >= osegs.Length() || osegs[k] == nullptr) return -1;
    Container<OffsetSegLegacy<double>> const& list = *osegs[k];
    if (i < 0 || i >= list.Length() || list[i] == nullptr) return -1;
    BaseSegment<double> const* src = list[i]->baseSegment;
    if (src == nullptr || k >= spol.segs.Length() || spol.segs[k] == nullptr) return -1;
    Container<BaseSegment<double>> const& segs = *spol.segs[k];
    // The polygon numbers its segment clones by their position; check it against the loop.
    int const pos = src->m_id;
    if (pos >= 0 && pos < segs.Length() && segs[pos] == src) return pos;
    for (int j = 0; j < segs.Length(); ++j)
        if (segs[j] == src) return j;
    return -1;
}

SPnt* OFlat::OSegSPolSPntMP(int k, int i) const {
    int const pos = OSegSPolSPntI(k, i);
    if (pos < 0 || k >= spol.pnts.Length() || spol.pnts[k] == nullptr ||
        pos >= spol.pnts[k]->Length())
        return nullptr;
    return (*spol.pnts[k])[pos];
}

ShaEdgLeg* OFlat::OSegShaEdg(int k, int i) const {
    SPnt* p = OSegSPolSPntMP(k, i);
    if (p == nullptr) return nullptr;
    SEdg* e = p->edg.GetObj();
    return e != nullptr ? e->shaEdgLeg.m_obj : nullptr;
}

bool OFlat::IsOSegShaEdg(int k, int i) const {
    return OSegShaEdg(k, i) != nullptr;
}

void OFlat::CutSharedEdges(double tol) {
    for (int k = 0; k < osegs.Length(); ++k) {
        if (osegs[k] == nullptr) continue;
        Container<OffsetSegLegacy<double>>& list = *osegs[k];
        int const n = list.Length();
        for (int i = 0; i < n; ++i) {
            OffsetSegLegacy<double>* o = list[i];
            if (o == nullptr || o->legKind != 1 || o->baseSegment == nullptr) continue;
            SPnt* own = OSegSPolSPntMP(k, i);
            if (own == nullptr) continue;
            BaseSegment<double> const& s = *o->baseSegment;
            // Exact comparison: a base segment that was not trimmed keeps its source's range.
            if (o->StartT() != s.StartT()) {
                OPolSrcObj const src(OSegSPolSPntMP(k, (i - 1 + n) % n));
                o->startCut = AddShaEdgUCut(o->StartT(), src, own, tol);
            }
            if (o->EndT() != s.EndT()) {
                OPolSrcObj const src(OSegSPolSPntMP(k, (i + 1) % n));
                o->endCut = AddShaEdgUCut(o->EndT(), src, own, tol);
            }
        }
    }
}

void OFlat::LocateSidePolBoundaryBaseOsegI(VectorArray<Vec2<int>, int>& pairs, int k) const {
    if (k < 0 || k >= osegs.Length() || osegs[k] == nullptr) return;
    Container<OffsetSegLegacy<double>> const& list = *osegs[k];
    int const n = list.Length();
    auto isBase = [&](int p) {
        OffsetSegLegacy<double> const* o = list[p % n];
        return o != nullptr && o->legKind == 1;
    };
    int first = -1;
    for (int i = 0; i < n && first < 0; ++i)
        if (isBase(i) && !isBase(i + 1)) first = i;
    if (first < 0) return;
    int a = -1;
    for (int s = 0; s < n; ++s) {
        int const p = (first + s) % n;
        if (a < 0) {
            if (isBase(p) && !isBase(p + 1)) a = p;
        } else if (!isBase(p) && isBase(p + 1)) {
            pairs.Add(Vec2<int>(a, (p + 1) % n), 4);
            a = -1;
        }
    }
}

// Building the face and side curves, cutting corners with rails and handing the results to the
// polygon set are not available yet: these stages leave everything unchanged.
void OFlat::Divide(Remap<double>& /*remap*/, double /*tol*/) {}

bool OFlat::RoundCorner(Remap<double>& /*remap*/, Container<NurbsCurve<double>>& /*curves*/,
                        int /*pointIndex*/, BaseSegment<double> const& /*rail*/) {
    return false;
}

void OFlat::DrawExclude(Polys& /*polys*/) {}
