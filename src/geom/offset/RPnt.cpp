#include "geom/offset/RPnt.h"

#include "base/ObjectArray.h"
#include "geom/elem/Element.h"
#include "geom/elem/Nurbs.h"
#include "geom/elem/Points.h"
#include "geom/elem/RemEdgTopo.h"
#include "geom/elem/ShaEdg.h"
#include "geom/elem/SrcShaElem.h"
#include "geom/elem/SurfPntTopo.h"
#include "geom/offset/EdgRail.h"
#include "geom/offset/OSur.h"
#include "geom/offset/RCorn.h"
#include "geom/offset/REdg.h"
#include "geom/offset/RoundOpt.h"
#include "geom/segment/LineSegment.h"
#include "geom/surface/Surface.h"

#include <memory>

namespace {

// The round record at position i of the edge container; null for a bad index, a
// null slot or another kind of record.
template <class T>
REdg<T>* RoundAt(Container<ShaEdg<T>> const& edges, int i) {
    if (i < 0 || i >= edges.Length() || edges[i] == nullptr) return nullptr;
    return dynamic_cast<REdg<T>*>(edges[i]);
}

// The direction of an incident edge as seen from the vertex (0: it starts
// there).
inline e_FwdRev DirOf(int rev) {
    return rev != 0 ? e_Rev : e_Fwd;
}

// A round edge is one with iso rounds.
template <class T>
bool IsRoundEdge(REdg<T> const* e) {
    return e != nullptr && e->HasIsoRounds();
}

// The rail's segment; null when its index names none.
template <class T>
BaseSegment<T>* RailSegM(REdg<T>& e, EdgRail<T> const& r) {
    if (r.SegI < 0 || r.SegI >= e.RailSeg.Length()) return nullptr;
    BaseSegment<T>* const s = e.RailSeg[r.SegI];
    return s != nullptr && s->Count() >= 1 ? s : nullptr;
}

// Index of a segment's control point at the vertex: the first when the edge
// starts there (dir 0), the last when it ends there.
template <class T>
int VertexEndI(BaseSegment<T> const& s, int dir) {
    return dir == 0 ? 0 : s.Count() - 1;
}

// The kind of the corner round: the kind the round edges give their cross-sections (a
// rational arc for a fillet, a cubic otherwise), so that the corner patch finds the corner
// round and the patch sides opposite it with the same number of points.
inline e_SegType CornRoundType(RoundOpt const& opt) {
    return opt.Mode() == RoundOpt::c_mode_fillet ? e_SegNurbs : e_SegBSpline;
}

// The per-thread segment store of the corner-round legs.
template <class T>
Container<BaseSegment<T>>& CornLegBuffM() {
    thread_local Container<BaseSegment<T>> buff;
    return buff;
}

} // namespace

// ---- Record
// ---------------------------------------------------------------------------------------

template <class T>
RPnt<T>::RPnt(Container<ShaEdg<T>> const& edges, Container<SrcShaElem<T>> const& osurs,
              Nurbs<T> const& model, int pntI)
    : PntI(pntI) {
    AllocIncidREdg(edges, osurs, model, pntI);
}

template <class T>
RPnt<T>::~RPnt() = default;

template <class T>
bool RPnt<T>::IsCornRound() const {
    return CornSeg.m_obj != nullptr && CornEdgI != -1 && CornElemI != -1 && CornIhI != -1 &&
           CornPntI != -1;
}

template <class T>
void RPnt<T>::AllocIncidREdg(Container<ShaEdg<T>> const&, Container<SrcShaElem<T>> const& osurs,
                             Nurbs<T> const& model, int pntI) {
    IncidEdg.Reset();
    if (pntI < 0 || pntI >= model.m_points.Length()) return;
    ObjectArray<SurfPntTopo>& recs = Pnt<T>::SurfPtM_Reset();
    SurfPntTopo::CalcPntPtConnectedAcw(recs, model.m_points, model.m_elems, pntI);
    int const n = recs.Length();
    if (n == 0) return;
    auto valid = [n](int j) { return j >= 0 && j < n; };

    // Back to the first corner of an open fan; a closed fan starts at corner 0.
    // The count of corners bounds both walks.
    int start = 0;
    for (int step = 0; step < n; ++step) {
        int const prev = recs[start].m_cw;
        if (!valid(prev) || prev == 0) break;
        start = prev;
    }
    int j = start;
    for (int step = 0; step < n && valid(j); ++step) {
        PntTopo const& t = recs[j].m_pt;
        SrcShaElem<T> const* const s =
            t.m_elem >= 0 && t.m_elem < osurs.Length() ? osurs[t.m_elem] : nullptr;
        if (s != nullptr && s->m_src != nullptr) {
            int const run = s->CalcRunEdgI(t);
            if (run >= 0 && run < s->m_edgs.Length()) {
                FwdEdgI const f = s->CalcShaEdgI(t);
                int const count = IncidEdg.Length();
                bool const listed = count > 0 && (IncidEdg[count - 1].m_sha == f.m_sha ||
                                                  IncidEdg[0].m_sha == f.m_sha);
                if (f.IsSha() && !listed) IncidEdg.Add(f, 4);
            }
        }
        j = recs[j].m_acw;
        if (j == start) break;
    }
}

// ---- Creation
// ---------------------------------------------------------------------------------------

template <class T>
int RPnt<T>::CreateRPnt(Container<RPnt<T>>& rpnts, Container<ShaEdg<T>> const& edges,
                        Container<SrcShaElem<T>> const& osurs, Nurbs<T> const& model) {
    rpnts.Reset();
    rpnts.ReAllocNull(model.m_points.Length());
    int made = 0;
    auto make = [&](int p) {
        if (p < 0 || p >= rpnts.Length() || rpnts[p] != nullptr) return;
        rpnts[p] = new RPnt<T>(edges, osurs, model, p);
        ++made;
    };
    for (int i = 0; i < edges.Length(); ++i) {
        auto const* e = edges[i] != nullptr ? dynamic_cast<OEdge<T> const*>(edges[i]) : nullptr;
        if (e == nullptr || e->EdgeSeg.m_obj == nullptr) continue;
        BaseSegment<T> const& s = *e->EdgeSeg.m_obj;
        int const c = s.Count();
        if (c < 1 || s.m_closed) continue;
        // Closed through one point: the first and the last control point are one
        // stored point.
        if (c > 2 && s.PC(0).IsSamePnt(s.PC(c - 1))) continue;
        make(s.Pnt(0));
        make(s.Pnt(c - 1));
    }
    return made;
}

// ---- Rail ends across an unrounded edge
// ----------------------------------------------------------

template <class T>
int RPnt<T>::MergeRailSegEndP_ShaEdg(DynamicArray<RemEdgTopo>& edits, Container<ShaEdg<T>>& edges,
                                     Container<Element<T>> const& out,
                                     Container<RPnt<T>> const& rpnts) {
    int added = 0;
    auto elemAt = [&out](int i) -> Element<T> const* {
        return i >= 0 && i < out.Length() ? out[i] : nullptr;
    };
    for (int v = 0; v < rpnts.Length(); ++v) {
        RPnt<T> const* const rp = rpnts[v];
        if (rp == nullptr) continue;
        int const n = rp->IncidEdg.Length();
        for (int a = 0; a < n; ++a) {
            FwdEdgI const f0 = rp->IncidEdg[a];
            FwdEdgI const f1 = rp->IncidEdg[(a + 1) % n];
            FwdEdgI const f2 = rp->IncidEdg[(a + 2) % n];
            REdg<T>* const e0 = RoundAt(edges, f0.m_sha);
            REdg<T>* const e2 = RoundAt(edges, f2.m_sha);
            if (IsRoundEdge(RoundAt(edges, f1.m_sha)) || e0 == nullptr || e2 == nullptr) continue;
            EdgRail<T> const* const r0 = e0->FindAcwEdgRailMP(DirOf(f0.m_rev), e_CwAcw(1));
            EdgRail<T> const* const r2 = e2->FindAcwEdgRailMP(DirOf(f2.m_rev), e_CwAcw(0));
            if (r0 == nullptr || r2 == nullptr) continue;
            BaseSegment<T>* const s0 = RailSegM(*e0, *r0);
            BaseSegment<T>* const s2 = RailSegM(*e2, *r2);
            if (s0 == nullptr || s2 == nullptr) continue;
            PRef<T>& p0 = s0->PM(VertexEndI(*s0, f0.m_rev != 0 ? 1 : 0));
            PRef<T>& p2 = s2->PM(VertexEndI(*s2, f2.m_rev != 0 ? 1 : 0));
            if (p0.IsSamePnt(p2)) continue;

            // The short element edge between the two rail ends collapses onto one of
            // them.
            EdgTopo found;
            e_FwdRev dir = e_Fwd;
            if (Element<T> const* el = elemAt(r0->Etp.m_elem);
                el != nullptr && el->FindEdge(found, dir, p0, p2)) {
                p0.Copy(p2);
                edits.Add(RemEdgTopo{r0->Etp.m_elem, found.m_ih, found.m_edg, dir == e_Fwd ? 2 : 1},
                          8);
                ++added;
            } else if (Element<T> const* el2 = elemAt(r2->Etp.m_elem);
                       el2 != nullptr && el2->FindEdge(found, dir, p0, p2)) {
                p2.Copy(p0);
                edits.Add(RemEdgTopo{r2->Etp.m_elem, found.m_ih, found.m_edg, dir == e_Fwd ? 1 : 2},
                          8);
                ++added;
            }
        }
    }
    return added;
}

// ---- Corner modes and corner rounds
// ----------------------------------------------------------------

namespace {

// Cuts a rail back so that its vertex end lies at its RailFoot (index d: the
// vertex end of the rail), the new end numbered pnt (refresh state 3). A
// straight rail keeps its segment and moves its end; a curved one is replaced
// by the part beyond RailFootT as seen from the vertex. The replacement is
// returned for the caller to install (null for a straight rail), or false when
// it cannot be made.
template <class T>
bool CutRailBack(BaseSegment<T>*& crop, BaseSegment<T> const& seg, EdgRail<T> const& r, int d,
                 int pnt) {
    crop = nullptr;
    if (seg.SegType() == e_SegLine) return true;
    if (!EdgRail<T>::IsSet(r.RailFootT[d])) return false;
    crop = seg.CloneCrop(r.RailFootT[d], pnt, d == 0 ? e_Fwd : e_Rev);
    if (crop == nullptr) return false;
    PRef<T>& end = crop->PM(VertexEndI(*crop, d));
    end.m_pnt = pnt;
    end.m_refresh = 3;
    return true;
}

// Installs the cut-back rail: the straight one gets its vertex-end point
// replaced, the curved one its new segment.
template <class T>
void InstallRail(REdg<T>& e, EdgRail<T> const& r, BaseSegment<T>* crop, int d, int pnt) {
    if (crop != nullptr) {
        e.RailSeg.Replace(crop, r.SegI);
        e.RailSeg[r.SegI]->RefreshBox();
        return;
    }
    BaseSegment<T>* const s = e.RailSeg[r.SegI];
    PRef<T>& end = s->PM(VertexEndI(*s, d));
    end.AllocCpPnt(r.RailFoot[d], pnt);
    end.m_refresh = 3;
    s->RefreshBox();
}

} // namespace

template <class T>
int RPnt<T>::AllocBoundAndCornRound(NewPntCnt& cnt, Container<ShaEdg<T>>& edges,
                                    Container<RPnt<T>>& rpnts, RoundOpt const& opt) {
    int made = 0;
    for (int v = 0; v < rpnts.Length(); ++v) {
        RPnt<T>* const rp = rpnts[v];
        if (rp == nullptr) continue;
        int const n = rp->IncidEdg.Length();
        for (int p = 0; p < n; ++p) {
            FwdEdgI const fa = rp->IncidEdg[p];
            FwdEdgI const fb = rp->IncidEdg[(p + 1) % n];
            int const u = fa.m_rev != 0 ? 1 : 0;
            int const w = fb.m_rev != 0 ? 1 : 0;
            REdg<T>* const A = RoundAt(edges, fa.m_sha);
            REdg<T>* const B = RoundAt(edges, fb.m_sha);
            bool const roundA = IsRoundEdge(A);
            bool const roundB = IsRoundEdge(B);
            if (!roundA && roundB) {
                if (EdgRail<T>* r = B->FindAcwEdgRailMP(DirOf(w), e_CwAcw(0))) r->CornMode[w] = 0;
                continue;
            }
            if (roundA && !roundB) {
                if (EdgRail<T>* r = A->FindAcwEdgRailMP(DirOf(u), e_CwAcw(1))) r->CornMode[u] = 0;
                continue;
            }
            if (!roundA || !roundB) continue;

            // Both round edges: a corner round in the flat face between them, when
            // every condition holds; a failed one only skips this pair. One round per
            // vertex.
            if (n != 3 || rp->CornSeg.m_obj != nullptr || A == B) continue;
            if (!A->HasRailsRight() || !A->HasRailsLeft() || !B->HasRailsRight() ||
                !B->HasRailsLeft())
                continue;
            EdgRail<T>* const ra = A->FindAcwEdgRailMP(DirOf(u), e_CwAcw(1));
            EdgRail<T>* const rb = B->FindAcwEdgRailMP(DirOf(w), e_CwAcw(0));
            if (ra == nullptr || rb == nullptr) continue;
            if (ra->ElemType < 2 || ra->ElemType > 5 || rb->ElemType < 2 || rb->ElemType > 5)
                continue;
            OSur<T> const* const os = u != 0 ? A->RightOSur() : A->LeftOSur();
            if (os == nullptr || os->m_src == nullptr) continue;
            int const type = os->m_src->Type();
            if (type < 2 || type > 5) continue;
            Vec3<T> norm;
            if (!os->Src().CalcSurfNorm(norm)) continue;
            BaseSegment<T>* const sa = RailSegM(*A, *ra);
            BaseSegment<T>* const sb = RailSegM(*B, *rb);
            if (sa == nullptr || sb == nullptr) continue;
            PRef<T> const& ma = sa->PC(VertexEndI(*sa, u));
            PRef<T> const& mb = sb->PC(VertexEndI(*sb, w));
            // Rails that do not meet at one stored point: this pair only is skipped.
            if (!ma.IsSamePnt(mb)) continue;
            if (ra->EndClass[u] != 0 || rb->EndClass[w] != 0) continue;
            if (!EdgRail<T>::IsSet(ra->RailFoot[u]) || !EdgRail<T>::IsSet(rb->RailFoot[w]))
                continue;
            int const m = ma.m_pnt;
            Vec3<T> const mPos = ma.CalcCp();

            // Everything is made first and installed only when all of it succeeded,
            // so a failure leaves the rails, their corner modes and the counter as
            // they were.
            int const k = cnt.m_next;
            BaseSegment<T>* cropA = nullptr;
            BaseSegment<T>* cropB = nullptr;
            if (!CutRailBack(cropA, *sa, *ra, u, k)) continue;
            if (!CutRailBack(cropB, *sb, *rb, w, k + 1)) {
                delete cropA;
                continue;
            }
            Container<BaseSegment<T>>& legs = CornLegBuffM<T>();
            legs.Reset();
            RCorn<T> corn(legs);
            corn.AllocSeg(new LineSegment<T>(ra->RailFoot[u], mPos),
                          new LineSegment<T>(mPos, rb->RailFoot[w]));
            corn.AllocCuts();
            BaseSegment<T>* const round =
                corn.IsValid() ? corn.CalcRoundSeg(opt, CornRoundType(opt)) : nullptr;
            legs.Reset();
            if (round == nullptr || round->Count() < 2) {
                delete round;
                delete cropA;
                delete cropB;
                continue;
            }
            ra->CornMode[u] = 1;
            rb->CornMode[w] = 1;
            int const ka = cnt.Next();
            int const kb = cnt.Next();
            InstallRail(*A, *ra, cropA, u, ka);
            InstallRail(*B, *rb, cropB, w, kb);
            PRef<T>& first = round->PM(0);
            first.m_pnt = ka;
            first.m_refresh = 3;
            PRef<T>& last = round->PM(round->Count() - 1);
            last.m_pnt = kb;
            last.m_refresh = 3;
            round->AllocNewPnt(cnt);

            rp->CornSeg.m_obj = round;
            rp->CornEdgI = (p + 1) % n;
            rp->CornNorm = norm;
            rp->CornElemI = ra->Etp.m_elem;
            rp->CornIhI = ra->Etp.m_ih;
            rp->CornPntI = m;
            ++made;
        }
    }
    return made;
}

template class RPnt<double>;
template class RPnt<float>;
