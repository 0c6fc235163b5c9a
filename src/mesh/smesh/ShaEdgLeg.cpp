/*
 * Collects the cuts on one shared edge, divides the edge's segment at them and gives out copies of
 * the pieces. The calls have a fixed order: AddUniCutT fills cuts, SplitToChunkAndRemapPnts sorts
 * them and builds chunks, and the chunk exports then read both lists. Cut k lies between chunks k
 * and k + 1, which is the relation the exports' index arithmetic rests on. CheckOrder tells
 * whether a caller runs along seg or against it, and so whether parameters, indexes and chunk
 * order are mirrored.
 */
#include "mesh/smesh/ShaEdgLeg.h"

#include "base/Sort.h"
#include "base/Vec3.h"
#include "geom/curve/CutSegLeg.h"
#include "geom/elem/Remap.h"
#include "geom/loop/OffsetSegLegacy.h"
#include "geom/segment/BaseSegment.h"
#include "mesh/smesh/SMesh.h"
#include "mesh/smesh/SrcObj.h"
#include "mesh/smesh/UniCut.h"

#include <cmath>

namespace {

// Strictly closer than tol on each of the three axes.
bool Coincide(Vec3<double> const& a, Vec3<double> const& b, double tol) {
    return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol && std::fabs(a.z - b.z) < tol;
}

// The first stored point of p's segment, or -1.
int FirstPntOf(SPnt const* p) {
    return p != nullptr ? p->StoredPnt() : -1;
}

} // namespace

ShaEdgLeg::ShaEdgLeg(SEdg const& edge) : edg(edge) {
    if (SPnt const* s = edg.startPnt.GetObj(); s != nullptr && edg.fwdPol.GetObj() != nullptr) {
        if (BaseSegment<double> const* ps = s->Seg()) seg.m_obj = ps->Clone();
    }
    if (seg.m_obj != nullptr) return;
    // Only the reverse polygon holds the edge: its segment runs from the end point back.
    if (SPnt const* e = edg.endPnt.GetObj(); e != nullptr && edg.revPol.GetObj() != nullptr) {
        if (BaseSegment<double> const* ps = e->Seg()) {
            seg.m_obj = ps->Clone();
            // Only the clone is turned round, so the reverse polygon keeps its own segment as it
            // was.
            if (seg.m_obj != nullptr) seg.m_obj->Reverse();
        }
    }
}

// Defined here because the header only forward declares the segment and cut types that the members
// own.
ShaEdgLeg::~ShaEdgLeg() = default;

// The position is taken as a fraction of pnt's segment and mirrored for the end point: with a
// range of 2 to 6, t = 3 gives 0.25 from the start point and 0.75 from the end point. Coincidence
// is judged on points in space, so tol is a distance and not a parameter step.
SSlave<UniCut<double>> ShaEdgLeg::AddUniCutT(double t, SrcObj const& src, SPnt const* pnt,
                                             double tol) {
    BaseSegment<double> const* s = seg.m_obj;
    BaseSegment<double> const* ps = pnt != nullptr ? pnt->Seg() : nullptr;
    if (s == nullptr || ps == nullptr) return {};
    double const s0 = ps->StartT();
    double const s1 = ps->EndT();
    // A segment without parameter length gives no position along it.
    if (!(s1 != s0) || !std::isfinite(t)) return {};
    double const d = (t - s0) / (s1 - s0);
    double const u = CheckOrder(pnt) == 1 ? 1.0 - d : d;

    Vec3<double> P;
    ps->CalcPnt(P, t);
    double const a = s->StartT();
    double const b = s->EndT();
    Vec3<double> E;
    s->CalcPnt(E, a);
    // A cut at either end would divide off a piece with next to no length.
    if (Coincide(P, E, tol)) return {};
    s->CalcPnt(E, b);
    if (Coincide(P, E, tol)) return {};

    for (int k = 0; k < cuts.Length(); ++k) {
        UniCut<double>* c = cuts[k];
        if (c == nullptr) continue;
        Vec3<double> Q;
        s->CalcPnt(Q, a + c->t * (b - a));
        // The first cut at a place keeps its t; a later report within tol only adds its source.
        if (!Coincide(P, Q, tol)) continue;
        if (c->HasSrc(src)) return {};
        c->AddSrc(src.Clone());
        return SSlave<UniCut<double>>(c);
    }
    // New cuts go to the end of the list, so cuts is in order of arrival until the split sorts it.
    auto* c = new UniCut<double>(u, src.Clone());
    cuts.m_items = MoveItemToCont(cuts.m_items, cuts.m_count, cuts.m_capacity, c, 16);
    return SSlave<UniCut<double>>(c);
}

int ShaEdgLeg::CheckOrder(SPnt const* pnt) const {
    if (pnt == nullptr) return -1;
    if (pnt == edg.startPnt.GetObj()) return 0;
    if (pnt == edg.endPnt.GetObj()) return 1;
    return -1;
}

// The start point is tried first, then the end point with the answers swapped. The c >= 0 tests
// keep a missing point's -1 from matching an unset index passed as a or b.
int ShaEdgLeg::CheckOrder(int a, int b) const {
    if (SPnt const* s = edg.startPnt.GetObj()) {
        int const c = FirstPntOf(s);
        if (c >= 0) {
            if (a == c) return 0;
            if (b == c) return 1;
        }
    }
    if (SPnt const* e = edg.endPnt.GetObj()) {
        int const c = FirstPntOf(e);
        if (c >= 0) {
            if (a == c) return 1;
            if (b == c) return 0;
        }
    }
    return -1;
}

// With 3 cuts, index 0 becomes 2 against seg. The result depends on the number and order of the
// cuts, so it holds only once all are added and sorted. A segment that is not recognised keeps the
// index unchanged.
Index ShaEdgLeg::CalcCutIOriented(Index i, int a, int b) const {
    if (CheckOrder(a, b) == 1) return Index(cuts.Length() - 1 - i.m_val);
    return Index(i.m_val);
}

Index ShaEdgLeg::FindOrientedCutI(SrcObj const& src, int a, int b) const {
    for (int k = 0; k < cuts.Length(); ++k)
        if (cuts[k] != nullptr && cuts[k]->HasSrc(src)) return CalcCutIOriented(Index(k), a, b);
    return Index(-1);
}

void ShaEdgLeg::SplitToChunkAndRemapPnts(Remap<double>& remap, double tol) {
    chunks.Reset();
    BaseSegment<double> const* s = seg.m_obj;
    if (s == nullptr) return;
    // Null slots never arise from AddUniCutT; drop any so that the sort sees only cuts.
    int kept = 0;
    for (int k = 0; k < cuts.Length(); ++k)
        if (cuts[k] != nullptr) cuts[kept++] = cuts[k];
    cuts.m_count = kept;
    if (cuts.Length() >= 2) SortCont(cuts.m_items, 0, cuts.Length() - 1);

    CutSegLeg<double> cutter(*s, nullptr, nullptr);
    double const a = s->StartT();
    double const b = s->EndT();
    // Cut parameters run from 0 to 1, while the cutter works in seg's own range: 0.25 on a range
    // of 2 to 6 becomes 3.
    for (int k = 0; k < cuts.Length(); ++k) cutter.AddCutThresh(a + cuts[k]->t * (b - a), tol);

    // Without cuts the whole segment becomes the single chunk, so exporting everything still
    // works.
    if (cutter.cuts.Length() == 0) {
        BaseSegment<double>* c = s->Clone();
        if (c != nullptr) {
            c->DirtyPnt();
            chunks.m_items =
                MoveItemToCont(chunks.m_items, chunks.m_count, chunks.m_capacity, c, 4);
        }
    } else {
        s->DivideLegacy(chunks, cutter.cuts, e_SegDivLegExact);
        // A divider may leave empty slots; the exports count on a dense list.
        int n = 0;
        for (int k = 0; k < chunks.Length(); ++k)
            if (chunks[k] != nullptr) chunks[n++] = chunks[k];
        chunks.m_count = n;
        for (int k = 0; k < chunks.Length(); ++k) chunks[k]->DirtyPnt();
    }
    // Consecutive chunks share the point at their cut; it is linked before the missing points
    // are created, so that each cut makes one output point and not two.
    for (int k = 0; k < chunks.Length(); ++k) {
        BaseSegment<double>& c = *chunks[k];
        c.RemapPLegacy(remap);
        if (k > 0 && c.Count() > 0) {
            BaseSegment<double> const& prev = *chunks[k - 1];
            if (prev.Count() > 0) c.PM(0).m_pnt = prev.Pnt(prev.Count() - 1);
        }
        // Ascending order matters: the last point of chunk k - 1 must be settled here before chunk
        // k copies it.
        if (remap.m_target != nullptr) c.RefreshNoPnt(*remap.m_target);
    }
}

// Clipping lets callers pass j + 1 or n - 1 unchecked; an empty range exports nothing. Backwards,
// range 1 to 3 gives chunks 3, 2, 1, each reversed, so the pieces still join end to start.
void ShaEdgLeg::ExportChunkRange(Container<BaseSegment<double>>& out, int first, int last,
                                 bool backwards) const {
    int const n = chunks.Length();
    if (first < 0) first = 0;
    if (last > n - 1) last = n - 1;
    if (last < first) return;
    for (int j = 0; j <= last - first; ++j) {
        int const k = backwards ? last - j : first + j;
        if (chunks[k] == nullptr) continue;
        BaseSegment<double>* c = chunks[k]->Clone();
        if (c == nullptr) continue;
        if (backwards) c->Reverse();
        out.m_items = MoveItemToCont(out.m_items, out.m_count, out.m_capacity, c, 4);
    }
}

// The comparison has no tolerance, so c must carry a t normalised along seg, as the cuts from
// AddUniCutT do.
int ShaEdgLeg::FindCutT(UniCut<double> const* c) const {
    if (c == nullptr) return -1;
    for (int k = 0; k < cuts.Length(); ++k)
        if (cuts[k] != nullptr && cuts[k]->t == c->t) return k;
    return -1;
}

void ShaEdgLeg::ExportAllBaseChunks(Container<BaseSegment<double>>& out, SPnt const* pnt) const {
    int const o = CheckOrder(pnt);
    if (o < 0) return;
    ExportChunkRange(out, 0, chunks.Length() - 1, o == 1);
}

void ShaEdgLeg::ExportStartPartBaseChunk(Container<BaseSegment<double>>& out,
                                         OffsetSegLegacy<double> const& oseg,
                                         SPnt const* pnt) const {
    int const o = CheckOrder(pnt);
    UniCut<double> const* c = oseg.startCut.GetObj();
    if (o < 0 || c == nullptr || cuts.Length() == 0) return;
    int const j = FindCutT(c);
    if (j < 0) return;
    int const n = chunks.Length();
    // With 3 cuts and 4 chunks, a start cut at index 2 gives chunks 0 to 2 from the start point,
    // but only chunk 3, reversed, from the end point.
    if (o == 0)
        ExportChunkRange(out, 0, j, false);
    else
        ExportChunkRange(out, j + 1, n - 1, true);
}

void ShaEdgLeg::ExportEndPartBaseChunk(Container<BaseSegment<double>>& out,
                                       OffsetSegLegacy<double> const& oseg, SPnt const* pnt) const {
    int const o = CheckOrder(pnt);
    UniCut<double> const* c = oseg.endCut.GetObj();
    if (o < 0 || c == nullptr || cuts.Length() == 0) return;
    int const j = FindCutT(c);
    if (j < 0) return;
    int const n = chunks.Length();
    if (o == 0)
        ExportChunkRange(out, j + 1, n - 1, false);
    else
        ExportChunkRange(out, 0, j, true);
}

// A null cut leaves its side open to the end of the edge. For 3 cuts, start cut 0 and end cut 2
// give chunks 1, 2 forwards; from the end point, start cut 2 and end cut 0 give the same chunks as
// 2, 1.
void ShaEdgLeg::ExportMidPartsBaseChunks(Container<BaseSegment<double>>& out,
                                         OffsetSegLegacy<double> const& oseg,
                                         SPnt const* pnt) const {
    int const o = CheckOrder(pnt);
    if (o < 0) return;
    UniCut<double> const* sc = oseg.startCut.GetObj();
    UniCut<double> const* ec = oseg.endCut.GetObj();
    int const n = chunks.Length();
    if (o == 0) {
        int first = 0;
        if (sc != nullptr) {
            int const j = FindCutT(sc);
            if (j >= 0) first = j + 1;
        }
        int const last = ec != nullptr ? FindCutT(ec) : n - 1;
        ExportChunkRange(out, first, last, false);
    } else {
        int const high = sc != nullptr ? FindCutT(sc) : n - 1;
        int low = 0;
        if (ec != nullptr) {
            int const j = FindCutT(ec);
            if (j >= 0) low = j + 1;
        }
        ExportChunkRange(out, low, high, true);
    }
}

// The inverse of the mapping in AddUniCutT: 0.75 seen from the end point on a range of 2 to 6
// gives 3 again. Here i counts along seg, not in pnt's direction.
UniCut<double>* ShaEdgLeg::ExportUniCutOrient(int i, SPnt const* pnt) const {
    if (i < 0 || i >= cuts.Length() || cuts[i] == nullptr || pnt == nullptr) return nullptr;
    BaseSegment<double> const* ps = pnt->Seg();
    if (ps == nullptr) return nullptr;
    double u = cuts[i]->t;
    if (CheckOrder(pnt) == 1) u = 1.0 - u;
    double const s0 = ps->StartT();
    double const s1 = ps->EndT();
    return new UniCut<double>(s0 + u * (s1 - s0), cuts[i]->srcs);
}
