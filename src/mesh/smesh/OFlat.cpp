#include "mesh/smesh/OFlat.h"

#include "geom/elem/Remap.h"
#include "mesh/polys/FSurf.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/Surf.h"
#include "mesh/smesh/SMesh.h"
#include "mesh/smesh/ShaEdgLeg.h"
#include "mesh/smesh/SrcObj.h"
#include "mesh/smesh/UniCut.h"

#include <memory>

OFlat::OFlat(SPol& polygon, bool /*flag*/, double tol) : OPol(polygon) {
    // Without a plane frame the polygon yields nothing: osegs stays empty.
    if (spol.surf == nullptr || !spol.surf->CalcCSys(csys)) return;
    int const loops = spol.segs.Length();
    osegs.AllocNew(loops);
    // The polygon's loops keep the face on their left about the surface normal (the outer
    // loop runs anticlockwise, the holes clockwise), and the frame's k is that normal. Seen in
    // the frame's own XY plane that left side is the anticlockwise side only when the frame
    // is right-handed; the plane frame of a flat surface is left-handed (i x j = -k), where
    // the face lies on the clockwise side. A positive distance must always pull the boundary
    // into the face, whatever side the point's parameter was given.
    e_CwAcw const inner(csys.IsRCSysInRight() ? e_CwAcw::c_acw : e_CwAcw::c_cw);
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
            prm->side = inner;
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

namespace {

using Seg = BaseSegment<double>;

} // namespace

void OFlat::PlaceSeg(NurbsCurve<double>& cur, BaseSegment<double>* seg, e_OSegType type,
                     IhPntI const& pntI) {
    if (seg == nullptr) return;
    seg->m_id = segIds.Length();
    segIds.Add(OPolFSurSegIdData{type, pntI}, 16);
    cur.MoveSegBB(seg, 8);
}

void OFlat::PlaceSegs(NurbsCurve<double>& cur, Container<BaseSegment<double>>& segs,
                      e_OSegType type, IhPntI const& pntI) {
    for (int j = 0; j < segs.Length(); ++j) {
        Seg* s = segs[j];
        segs[j] = nullptr; // moved out
        PlaceSeg(cur, s, type, pntI);
    }
}

void OFlat::PlaceEdgeChunks(NurbsCurve<double>& cur, int k, int j) {
    if (k < 0 || k >= spol.pnts.Length() || spol.pnts[k] == nullptr) return;
    if (j < 0 || j >= spol.pnts[k]->Length()) return;
    SPnt* p = (*spol.pnts[k])[j];
    SEdg* e = p != nullptr ? p->edg.GetObj() : nullptr;
    ShaEdgLeg* leg = e != nullptr ? e->shaEdgLeg.m_obj : nullptr;
    if (leg == nullptr) return;
    Container<Seg> parts;
    leg->ExportAllBaseChunks(parts, p);
    PlaceSegs(cur, parts, 1, IhPntI{k, j});
}

void OFlat::Divide(Remap<double>& remap, double /*tol*/) {
    for (int k = 0; k < osegs.Length(); ++k) {
        DivideToFSur(remap, k);
        DivideToFSurSide(remap, k);
    }
}

void OFlat::DivideToFSur(Remap<double>& remap, int k) {
    if (remap.m_target == nullptr || k < 0 || k >= osegs.Length() || osegs[k] == nullptr) return;
    Points<double>& target = *remap.m_target;
    Container<OffsetSegLegacy<double>>& list = *osegs[k];
    int const n = list.Length();
    auto cur = std::make_unique<NurbsCurve<double>>(target);
    // Position in the curve of each offset segment's copy; -1 for base segments.
    DynamicArray<int> copyAt;
    if (n == 0 && k < spol.pnts.Length() && spol.pnts[k] != nullptr) {
        // A loop that could not be offset as one piece keeps its old boundary, from the same
        // chunks as its neighbours. Without it a failed outline would leave the holes alone,
        // and the first of them would become the outline of the new face.
        for (int j = 0; j < spol.pnts[k]->Length(); ++j) PlaceEdgeChunks(*cur, k, j);
    }
    for (int i = 0; i < n; ++i) {
        copyAt.Add(-1, n);
        OffsetSegLegacy<double>* o = list[i];
        if (o == nullptr) continue;
        int const pos = OSegSPolSPntI(k, i);
        if (o->legKind == 1) {
            // The untouched edge between its cuts, taken from the shared record so that the
            // neighbour divides it at the same points.
            ShaEdgLeg* leg = OSegShaEdg(k, i);
            if (leg == nullptr) continue;
            Container<Seg> parts;
            leg->ExportMidPartsBaseChunks(parts, *o, OSegSPolSPntMP(k, i));
            PlaceSegs(*cur, parts, 1, IhPntI{k, pos});
        } else {
            Seg* c = o->CloneCsToWorld(csys, e_ClonePKeep);
            if (c == nullptr) continue;
            copyAt[i] = cur->SegCount();
            PlaceSeg(*cur, c, o->legKind, IhPntI{k, pos});
        }
    }
    cur->LockCurve();
    if (!cur->IsValidCount()) return; // destroyed with cur
    cur->m_closed = true;
    Seg::RefreshNoPntCur(target, cur->SegM(), true);
    cur->RefreshClosed();
    // The offset segments now name the face's output points; the side strips rely on it.
    for (int i = 0; i < n; ++i) {
        int const at = copyAt[i];
        if (at < 0 || at >= cur->SegCount() || list[i] == nullptr || cur->Seg()[at] == nullptr)
            continue;
        list[i]->MergeP(target, *cur->Seg()[at]);
    }
    faceCurs.m_items =
        MoveItemToCont(faceCurs.m_items, faceCurs.m_count, faceCurs.m_capacity, cur.release(), 4);
}

void OFlat::DivideToFSurSide(Remap<double>& remap, int k) {
    if (remap.m_target == nullptr || k < 0 || k >= osegs.Length() || osegs[k] == nullptr) return;
    if (k >= spol.pnts.Length() || spol.pnts[k] == nullptr) return;
    Points<double>& target = *remap.m_target;
    Container<OffsetSegLegacy<double>>& list = *osegs[k];
    Container<SPnt>& ring = *spol.pnts[k];
    int const n = list.Length();
    int const m = ring.Length();
    if (n == 0 || m == 0) return;

    // A copy of oseg i on the output points, reversed when asked, placed into cur.
    auto placeOffset = [&](NurbsCurve<double>& cur, int i, bool reversed) {
        OffsetSegLegacy<double> const* o = list[i];
        if (o == nullptr) return;
        Seg* c = o->Clone();
        if (c == nullptr) return;
        c->RefreshP(target);
        c->RefreshBox();
        if (reversed) c->Reverse();
        PlaceSeg(cur, c, o->legKind, IhPntI{k, OSegSPolSPntI(k, i)});
    };
    auto placeEdge = [&](NurbsCurve<double>& cur, int j) { PlaceEdgeChunks(cur, k, j); };
    auto appendSide = [&](Container<NurbsCurve<double>>* side) {
        sideCurs.m_items =
            MoveItemToCont(sideCurs.m_items, sideCurs.m_count, sideCurs.m_capacity, side, 4);
    };

    VectorArray<Vec2<int>, int> pairs;
    LocateSidePolBoundaryBaseOsegI(pairs, k);
    if (pairs.Length() == 0) {
        // Without a pair the loop is either untouched (no side) or offset all round (a ring).
        // Any piece that is not a base segment tells the second case, also when the joiner put
        // a connecting line first.
        if (list[0] == nullptr || list[0]->legKind == 1) return;
        auto* old = new NurbsCurve<double>(target);
        for (int j = 0; j < m; ++j) placeEdge(*old, j);
        old->RefreshClosed();
        auto* off = new NurbsCurve<double>(target);
        for (int i = 0; i < n; ++i) placeOffset(*off, i, false);
        off->Reverse();
        off->RefreshClosed();
        auto* side = new Container<NurbsCurve<double>>();
        // The ring's outline is the old boundary for the outer loop and the reversed offset
        // for a hole; the other curve is the ring's hole.
        NurbsCurve<double>* first = k == 0 ? old : off;
        NurbsCurve<double>* second = k == 0 ? off : old;
        side->m_items = MoveItemToCont(side->m_items, side->m_count, side->m_capacity, first, 2);
        side->m_items = MoveItemToCont(side->m_items, side->m_count, side->m_capacity, second, 2);
        appendSide(side);
        return;
    }

    for (int q = 0; q < pairs.Length(); ++q) {
        int const a = pairs[q].x;
        int const b = pairs[q].y;
        if (a < 0 || a >= n || b < 0 || b >= n || list[a] == nullptr || list[b] == nullptr)
            continue;
        int const sa = OSegSPolSPntI(k, a);
        int const sb = OSegSPolSPntI(k, b);
        if (sa < 0 || sb < 0 || sa >= m || sb >= m) continue;
        auto cur = std::make_unique<NurbsCurve<double>>(target);
        // Edge a after its end cut.
        if (ShaEdgLeg* leg = OSegShaEdg(k, a)) {
            Container<Seg> parts;
            leg->ExportEndPartBaseChunk(parts, *list[a], OSegSPolSPntMP(k, a));
            PlaceSegs(*cur, parts, 1, IhPntI{k, sa});
        }
        // The whole edges between the two base edges (all the others when a and b coincide).
        int const whole = (sb - sa - 1 + m) % m;
        for (int s = 1; s <= whole; ++s) placeEdge(*cur, (sa + s) % m);
        // Edge b before its start cut.
        if (ShaEdgLeg* leg = OSegShaEdg(k, b)) {
            Container<Seg> parts;
            leg->ExportStartPartBaseChunk(parts, *list[b], OSegSPolSPntMP(k, b));
            PlaceSegs(*cur, parts, 1, IhPntI{k, sb});
        }
        // Back along the offsets of the run.
        int const run = (b - a - 1 + n) % n;
        for (int s = 1; s <= run; ++s) placeOffset(*cur, (b - s + n) % n, true);
        if (!cur->IsValidCount()) continue;
        cur->m_closed = true;
        Seg::RefreshNoPntCur(target, cur->SegM(), true);
        cur->RefreshClosed();
        if (!cur->m_closed) continue;
        auto* side = new Container<NurbsCurve<double>>();
        side->m_items =
            MoveItemToCont(side->m_items, side->m_count, side->m_capacity, cur.release(), 1);
        appendSide(side);
    }
}

Vec2<int> OFlat::LocateFSurSegI(e_OSegType type, IhPntI const& pntI) const {
    for (int f = 0; f < faceCurs.Length(); ++f) {
        NurbsCurve<double> const* c = faceCurs[f];
        if (c == nullptr) continue;
        Container<Seg> const& segs = c->Seg();
        for (int j = 0; j < segs.Length(); ++j) {
            Seg const* s = segs[j];
            if (s == nullptr || s->m_id < 0 || s->m_id >= segIds.Length()) continue;
            OPolFSurSegIdData const& d = segIds[s->m_id];
            if (d.type == type && d.pntI == pntI) return Vec2<int>(f, j);
        }
    }
    return Vec2<int>(-1, -1);
}

bool OFlat::RoundCorner(Remap<double>& remap, Container<NurbsCurve<double>>& /*curves*/,
                        int pointIndex, BaseSegment<double> const& rail) {
    if (faceCurs.Length() == 0) return false;
    if (pointIndex < 0 || pointIndex >= remap.m_map.Length()) return false;
    int const c = remap.m_map[pointIndex];
    if (c < 0 || c == Remap<double>::c_unused) return false;
    int const rn = rail.Count();
    if (rn < 2) return false;
    int const railFirst = rail.Pnt(0);
    int const railLast = rail.Pnt(rn - 1);
    for (int f = 0; f < faceCurs.Length(); ++f) {
        NurbsCurve<double>* cur = faceCurs[f];
        if (cur == nullptr) continue;
        Container<Seg>& segs = cur->SegM();
        int const n = segs.Length();
        if (n < 2) continue; // the corner needs two distinct segments
        for (int j = 0; j < n; ++j) {
            Seg const* s = segs[j];
            int const pj = (j - 1 + n) % n;
            Seg const* p = segs[pj];
            if (s == nullptr || p == nullptr || s->Count() < 1 || p->Count() < 1) continue;
            if (s->Pnt(0) != c) continue;
            int const sLast = s->Pnt(s->Count() - 1);
            int const pFirst = p->Pnt(0);
            bool const along = railLast == sLast && railFirst == pFirst;
            bool const against = railFirst == sLast && railLast == pFirst;
            if (!along && !against) continue;
            Seg* copy = rail.Clone();
            if (copy == nullptr) return false;
            if (against) copy->Reverse();
            // The rail is no piece of an edge or of an offset: it must not answer for one.
            copy->m_id = -1;
            segs.Replace(copy, j);
            DeleteItemInCont(segs.m_items, segs.m_count, pj);
            cur->RefreshBoxRecur();
            return true;
        }
    }
    return false;
}

void OFlat::DrawExclude(Polys& polys) {
    int const grow = sideCurs.Length() + 1;
    Surf const* own = spol.surf;
    // Moves every usable curve of list into a new face; the face joins polys when valid.
    auto emit = [&](Container<NurbsCurve<double>>& list) {
        auto* f = new FSurf(polys.m_pnts);
        for (int j = 0; j < list.Length(); ++j) {
            NurbsCurve<double>* c = list[j];
            if (c == nullptr || c->SegCount() == 0 || !c->m_closed) continue;
            list[j] = nullptr; // leaves the list
            f->loops.m_items =
                MoveItemToCont(f->loops.m_items, f->loops.m_count, f->loops.m_capacity, c, 4);
        }
        if (!f->IsValid()) {
            delete f;
            return;
        }
        f->RefreshBoxRecur();
        if (own != nullptr) {
            f->SetElemSketchMat(own->elemI, own->sketchColor, -1);
            Vec3<double> norm;
            if (own->IsFSurf() && own->CalcNorm(norm)) f->AlignSurf(norm);
        }
        polys.m_surfs.m_items =
            MoveItemToCont(polys.m_surfs.m_items, polys.m_surfs.m_count, polys.m_surfs.m_capacity,
                           static_cast<Surf*>(f), grow);
    };
    // All loops together form one face: the outline with its holes.
    if (faceCurs.Length() > 0) emit(faceCurs);
    for (int s = 0; s < sideCurs.Length(); ++s)
        if (sideCurs[s] != nullptr) emit(*sideCurs[s]);
}
