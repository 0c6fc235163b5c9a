/*
 * Builds the topology of polygons, corners and edges around picked mesh edges and answers walks
 * over it. AllocFromEdges turns picks into selected edges, makes polygons for the surfaces they
 * reach, links both, and gives the remaining segments unselected edges. Corners that share a
 * vertex are then chained anticlockwise through nextAcw and prevAcw. The loop walks, angle sums
 * and inner-vertex tests read these chains, so they give full answers only after that last pass.
 * An edge keeps one corner per direction: the start corner belongs to the polygon that runs along
 * it forwards, the end corner to the one that runs backwards.
 */
#include "mesh/smesh/SMesh.h"

#include "base/BRay.h"
#include "base/ContainerAlgo.h"
#include "base/WrapIndex.h"
#include "geom/elem/Points.h"
#include "geom/segment/BaseSegment.h"
#include "mesh/polys/BTopo.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/Surf.h"
#include "mesh/smesh/RoundCorn.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <unordered_map>

namespace {

// Walks around a vertex ring never take more steps than this: the rings are consistent by
// construction, the cap only guards against damaged links.
constexpr int c_ringWalkCap = 1 << 20;

template <class T>
void SMeshAppend(Container<T>& c, T* item, int step) {
    // The returned array must be stored back in the container. A step below 1 is raised to 1, so a
    // caller can pass a plain count.
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, item, step < 1 ? 1 : step);
}

// Whether a and b run through the same stored points, in the same order (reverse false) or
// in reverse order (reverse true).
bool SamePnts(BaseSegment<double> const& a, BaseSegment<double> const& b, bool reverse) {
    // Points are compared by stored index, not by position. With four points and reverse set,
    // point 0 of a is held against point 3 of b.
    int const n = a.Count();
    if (n != b.Count()) return false;
    for (int i = 0; i < n; ++i)
        if (a.Pnt(i) != b.Pnt(reverse ? n - 1 - i : i)) return false;
    return true;
}

// A segment of one point or none has no direction, so it counts as singular without asking the
// segment itself.
bool IsSingular(BaseSegment<double> const& s) {
    return s.Count() <= 1 || s.IsSingularPnt();
}

// A zero vector stays zero, which avoids a division by zero where two neighbouring corners
// coincide.
Vec3<double> UnitOrZero(Vec3<double> const& v) {
    double const l = v.Length();
    return l > 0.0 ? v * (1.0 / l) : Vec3<double>(0.0, 0.0, 0.0);
}

// Any value but 0 counts as the end and gives the start.
e_StartEnd Other(int end) {
    return end == 0 ? e_StartEnd(1) : e_StartEnd(0);
}

} // namespace

// ---- SEdg ----------------------------------------------------------------------------------

SEdg::SEdg(BaseSegment<double>* s, HndParam* h, bool sel) : selected(sel) {
    seg.m_obj = s;
    hnd.m_obj = h;
}

SEdg::SEdg(BaseSegment<double>* s) {
    seg.m_obj = s;
}

// Members go in reverse order of declaration, which is the order the links must be released.
SEdg::~SEdg() = default;

// Spreads outwards from s in rounds. The surfaces first found for s only seed the search; polygons
// are made in the loop, from the incidence of the seeds' boundary edges. surfToSPol maps a surface
// index to its place in spols, with -1 for no polygon yet, and persists between calls, so a
// surface reached from two picks still gets a single polygon.
void SEdg::CreateIncidSPolys(Container<SPol>& spols, DynamicArray<int>& surfToSPol, Polys& polys,
                             BaseSegment<double> const& s) {
    if (s.Count() <= 1) return;
    Container<Surf>& surfs = polys.m_surfs;
    DynamicArray<SIEO> work;
    polys.m_surfTopo.EdgPntIncidNurbs(work, s);
    DynamicArray<SIEO> incid;
    // Every surface gets at most one polygon and only new NURBS polygons add work, so the
    // search ends after at most one round per surface.
    while (work.Length() > 0) {
        DynamicArray<BaseSegment<double> const*> list;
        for (int w = 0; w < work.Length(); ++w) {
            int const si = work[w].m_surf;
            if (si < 0 || si >= surfs.Length() || surfs[si] == nullptr) continue;
            Surf const& sf = *surfs[si];
            for (int k = 0; k < sf.IhCount(); ++k)
                for (int i = 0; i < sf.EdgCount(k); ++i)
                    if (sf.IsEdgOuterNotSing(k, i) && sf[k][i] != nullptr) list.Add(sf[k][i], 8);
        }
        // The edges are collected in list by now, so the array can be emptied to take the next
        // round's surfaces.
        work.Reset();
        if (list.Length() == 0) break;
        for (int g = 0; g < list.Length(); ++g) {
            incid.Reset();
            polys.m_surfTopo.EdgPntIncidNurbs(incid, *list[g]);
            for (int x = 0; x < incid.Length(); ++x) {
                int const si = incid[x].m_surf;
                if (si < 0 || si >= surfToSPol.Length() || si >= surfs.Length()) continue;
                if (surfToSPol[si] != -1 || surfs[si] == nullptr) continue;
                // Set before the append, while the length still equals the index the new polygon
                // will get: with three polygons stored, it gets 3. It also stops later incidences
                // in the same round from making a second polygon for this surface.
                surfToSPol[si] = spols.Length();
                auto* pol = new SPol(surfs[si]);
                SMeshAppend(spols, pol, surfs.Length());
                pol->AllocSPolSPnt(pol->master);
                // The spread goes on through NURBS surfaces only; another kind of surface gets its
                // polygon but does not pass the search on. Only the surface index of the entry is
                // read in the next round, so the other fields stay -1.
                if (surfs[si]->IsNSurf()) work.Add(SIEO{si, -1, -1, -1}, 8);
            }
        }
    }
}

// Links the edge to the polygons on both sides of s. These must exist already, because a surface
// still at -1 is skipped. Incidences that the polygon turns down are passed over without a report.
void SEdg::IniSPol(Container<SPol>& spols, DynamicArray<int>& surfToSPol, Polys& polys,
                   SSlave<SEdg>& self, BaseSegment<double> const& s) {
    DynamicArray<SIEO> incid;
    polys.m_surfTopo.EdgPntIncidNurbs(incid, s);
    for (int x = 0; x < incid.Length(); ++x) {
        int const si = incid[x].m_surf;
        if (si < 0 || si >= surfToSPol.Length()) continue;
        int const pi = surfToSPol[si];
        if (pi < 0 || pi >= spols.Length() || spols[pi] == nullptr) continue;
        SPol& pol = *spols[pi];
        pol.AllocSpolSEdg(pol.master, self, incid[x], s);
    }
}

// Direction does not matter, so an edge picked from either of its two faces is recognised as the
// same one.
bool SEdg::IsEdgPnt(BaseSegment<double> const& s) const {
    return seg.m_obj != nullptr &&
           (SamePnts(*seg.m_obj, s, false) || SamePnts(*seg.m_obj, s, true));
}

bool SEdg::IsStartSPnt(int p) const {
    SPnt const* s = startPnt.GetObj();
    return s != nullptr && s->StoredPnt() == p;
}

bool SEdg::IsEndSPnt(int p) const {
    SPnt const* s = endPnt.GetObj();
    return s != nullptr && s->StoredPnt() == p;
}

bool SEdg::IsSPnt(e_StartEnd e) const {
    return SPntP(e) != nullptr;
}

bool SEdg::IsSpnt(SPnt const* s) const {
    return s != nullptr && IsSPnt(s->StoredPnt());
}

SPnt const* SEdg::SPntP(e_StartEnd e) const {
    if (e == 0) return startPnt.GetObj();
    if (e == 1) return endPnt.GetObj();
    return nullptr;
}

// The const overload does the lookup; the cast only gives back write access, which the caller has
// through this non-const edge.
SPnt* SEdg::SPntMP(e_StartEnd e) {
    return const_cast<SPnt*>(std::as_const(*this).SPntP(e));
}

// Matches by stored point, not by corner identity, so a corner of another polygon at the same
// vertex finds this edge's own corner there. If both ends lie on the same point, the start corner
// wins.
SPnt const* SEdg::SPntP(SPnt const* s) const {
    if (s == nullptr) return nullptr;
    int const p = s->StoredPnt();
    if (IsStartSPnt(p)) return startPnt.GetObj();
    if (IsEndSPnt(p)) return endPnt.GetObj();
    return nullptr;
}

SPnt* SEdg::SPntMP(SPnt const* s) {
    return const_cast<SPnt*>(std::as_const(*this).SPntP(s));
}

// The start corner is also the fallback when p matches neither end, so the result may be null or a
// corner at another point.
SPnt const* SEdg::SPntC(int p) const {
    if (IsEndSPnt(p) && !IsStartSPnt(p)) return endPnt.GetObj();
    return startPnt.GetObj();
}

SPnt* SEdg::SPntM(int p) {
    return const_cast<SPnt*>(std::as_const(*this).SPntC(p));
}

// ---- SPol ----------------------------------------------------------------------------------

SPol::~SPol() = default;

// Fills three parallel containers per loop: segMap takes a surface edge index to a ring position,
// while pnts and segs are both indexed by that position. Segment i starts at corner i and leads to
// corner i + 1, wrapping at the end.
void SPol::AllocSPolSPnt(SSlave<SPol>& self) {
    if (surf == nullptr) return;
    int const c = surf->IhCount();
    if (c < 1) return;
    for (int k = 0; k < c; ++k) {
        int const n = surf->EdgCount(k);
        auto* map = new DynamicArray<int>();
        for (int i = 0; i < n; ++i) map->Add(-1, n);
        SMeshAppend(segMap, map, c);
        auto* ring = new Container<SPnt>();
        SMeshAppend(pnts, ring, c);
        auto* clones = new Container<BaseSegment<double>>();
        SMeshAppend(segs, clones, c);
        Container<BaseSegment<double>> const& src = (*surf)[k];
        e_CwAcw const o = surf->CalcOrient(k);
        // Outlines are brought to anticlockwise and holes to clockwise, so the face lies on the
        // same side of every loop. The corner angles and the walks around a vertex depend on this.
        bool const keep = (k == 0 && o == e_CwAcw::c_acw) || (k > 0 && o == e_CwAcw::c_cw);
        for (int j = 0; j < n; ++j) {
            // Reversing a loop needs both the order and each segment turned round. With four
            // edges, edge 3 takes position 0 and edge 0 takes position 3, so segMap holds 3, 2, 1,
            // 0.
            int const i = keep ? j : n - 1 - j;
            int const pos = ring->Length();
            BaseSegment<double> const* s = i < src.Length() ? src[i] : nullptr;
            // Only NURBS surfaces leave boundary edges unallocated, and they are never reversed;
            // a missing segment on the reversed path stays a null entry all the same.
            BaseSegment<double>* clone = nullptr;
            if (s != nullptr && (!keep || surf->IsEdgAlloc(i))) {
                clone = s->Clone();
                if (clone != nullptr) {
                    if (!keep) clone->Reverse();
                    clone->m_id = pos;
                }
            }
            // A null clone is appended too: skipping it would shift the later segments against
            // their corners.
            SMeshAppend(*clones, clone, n);
            SMeshAppend(*ring, new SPnt(self, IhPntI{k, pos}), n);
            (*map)[i] = pos;
        }
    }
    // Must follow the loop, since each angle needs the segments before and after its corner.
    AllocAcwAngles();
}

void SPol::AllocAcwAngles() {
    if (surf == nullptr) return;
    Vec3<double> N(0.0, 0.0, 0.0);
    if (!surf->CalcNorm(N)) N = Vec3<double>(0.0, 0.0, 0.0);
    Points<double> const& store = surf->Points();
    double const halfPi = std::numbers::pi / 2.0;
    for (int k = 0; k < pnts.Length(); ++k) {
        Container<SPnt>& ring = *pnts[k];
        Container<BaseSegment<double>> const& ss = *segs[k];
        int const n = ring.Length();
        if (n == 0 || ss.Length() != n) continue;
        // The corner's directions run to the start points of the previous and next segments, so a
        // curved edge counts by its chord. If one of the three segments or points is missing, the
        // angle keeps its earlier value.
        for (int i = 0; i < n; ++i) {
            BaseSegment<double> const* sp = ss[i];
            BaseSegment<double> const* sa = ss[(i + n - 1) % n];
            BaseSegment<double> const* sb = ss[(i + 1) % n];
            if (sp == nullptr || sa == nullptr || sb == nullptr) continue;
            int const ip = sp->Pnt(0);
            int const ia = sa->Pnt(0);
            int const ib = sb->Pnt(0);
            if (ip < 0 || ia < 0 || ib < 0 || ip >= store.Length() || ia >= store.Length() ||
                ib >= store.Length())
                continue;
            Vec3<double> const P = store.m_pnts[ip].m_pos;
            Vec3<double> const e = UnitOrZero(store.m_pnts[ia].m_pos - P);
            Vec3<double> const f = UnitOrZero(store.m_pnts[ib].m_pos - P);
            double const m = e.Angle(f);
            double const g = e.Cross(f).Angle(N);
            // The angle on the face's side of the corner, for the outline as for the holes:
            // the turn values around a vertex are pi less the sum of these angles, so a corner
            // of a square counts pi/2. (Measured the other way round on the outline, every
            // turn sum came out negative and both sides of a closed loop looked alike.)
            bool const small = g > halfPi;
            // On an anticlockwise square with its normal towards the viewer, the cross product
            // from previous to next points away from the normal, so g is pi and the corner counts
            // pi/2. At a notch it points along the normal and the same m of pi/2 becomes 3 pi/2.
            ring[i]->angle = small ? m : 2.0 * std::numbers::pi - m;
        }
    }
}

// Gives the edge one of its two places in this polygon. The surface's edge index goes through
// segMap first, because a reversed loop stores its segments in another order. Returns false, with
// nothing changed, when the indices do not fit, the points differ or the place is taken.
bool SPol::AllocSpolSEdg(SSlave<SPol>& self, SSlave<SEdg>& edge, SIEO& incidence,
                         BaseSegment<double> const& seg) {
    int const k = incidence.m_ih;
    if (k < 0 || k >= segMap.Length() || k >= segs.Length() || k >= pnts.Length()) return false;
    DynamicArray<int> const& map = *segMap[k];
    if (incidence.m_edg < 0 || incidence.m_edg >= map.Length()) return false;
    int const pos = map[incidence.m_edg];
    if (pos < 0 || pos >= segs[k]->Length() || pos >= pnts[k]->Length()) return false;
    BaseSegment<double> const* c = (*segs[k])[pos];
    SEdg* e = edge.GetObj();
    if (c == nullptr || e == nullptr) return false;
    SPnt& q = *(*pnts[k])[pos];
    // Of two faces sharing an edge with points 5 and 9, the one running 5 to 9 takes the forward
    // place and the one running 9 to 5 the reverse place. An occupied place is never overwritten,
    // so a third face on the edge stays unlinked.
    if (SamePnts(*c, seg, false) && e->fwdPol.GetObj() == nullptr &&
        e->startPnt.GetObj() == nullptr) {
        e->fwdPol = self;
        e->startPnt = q;
        q.SetSEdg(edge, e_StartEnd(0));
        return true;
    }
    if (SamePnts(*c, seg, true) && e->revPol.GetObj() == nullptr && e->endPnt.GetObj() == nullptr) {
        e->revPol = self;
        // The polygon's segment runs against the edge here, so the corner where it starts sits at
        // the edge's end.
        e->endPnt = q;
        q.SetSEdg(edge, e_StartEnd(1));
        return true;
    }
    return false;
}

SPnt* SPol::StepSPnt(IhPntI const& i, bool skipSingular, int dir) const {
    if (i.loop < 0 || i.loop >= pnts.Length()) return nullptr;
    Container<SPnt> const& ring = *pnts[i.loop];
    int const n = ring.Length();
    if (n <= 0) return nullptr;
    // The wrap covers both directions: in a ring of four, one step back from position 0 gives 3.
    if (!skipSingular) return ring[WrapIndex(i.position + dir, n)];
    Container<BaseSegment<double>> const& ss = *segs[i.loop];
    // Up to n steps are taken, so the corner itself comes back when its own segment is the only
    // one that is not singular. A null segment ends the search with null, as does a ring of
    // singular segments.
    for (int step = 1; step <= n; ++step) {
        int const pos = WrapIndex(i.position + dir * step, n);
        if (pos >= ss.Length() || ss[pos] == nullptr) return nullptr;
        if (!IsSingular(*ss[pos])) return ring[pos];
    }
    return nullptr;
}

SPnt* SPol::NextSPnt(IhPntI const& i, bool skipSingular) const {
    return StepSPnt(i, skipSingular, 1);
}

SPnt* SPol::PrevSPnt(IhPntI const& i, bool skipSingular) const {
    return StepSPnt(i, skipSingular, -1);
}

bool SPol::CalculatePlane(BRay<double>& plane) const {
    if (surf == nullptr || surf->IhCount() < 1 || surf->EdgCount(0) < 1) return false;
    BaseSegment<double> const* first = (*surf)[0][0];
    if (first == nullptr || first->Count() < 1) return false;
    Vec3<double> n;
    if (!surf->CalcNorm(n)) return false;
    int const p = first->Pnt(0);
    Points<double> const& store = surf->Points();
    if (p < 0 || p >= store.Length()) return false;
    // The output is written only after all checks have passed, so a failed call leaves the
    // caller's plane as it was.
    plane.direction = n;
    plane.origin = store.m_pnts[p].m_pos;
    return true;
}

// ---- SPnt ----------------------------------------------------------------------------------

SPnt::SPnt(SSlave<SPol>& p, IhPntI const& i) : pol(p), index(i) {}

SPnt::~SPnt() = default;

// The segment that starts at this corner, looked up through the polygon on each call; null when
// the link or either index is out of range.
BaseSegment<double> const* SPnt::Seg() const {
    SPol const* p = pol.GetObj();
    if (p == nullptr || index.loop < 0 || index.loop >= p->segs.Length()) return nullptr;
    Container<BaseSegment<double>> const& ss = *p->segs[index.loop];
    if (index.position < 0 || index.position >= ss.Length()) return nullptr;
    return ss[index.position];
}

int SPnt::StoredPnt() const {
    BaseSegment<double> const* s = Seg();
    return s != nullptr && s->Count() > 0 ? s->Pnt(0) : -1;
}

// The given end must agree with the place the corner holds in the edge, since the walks use it to
// find the corner on the opposite side.
void SPnt::SetSEdg(SSlave<SEdg>& e, e_StartEnd which) {
    edg = e;
    end = which;
}

// Sets both directions or neither. Refusing to replace a link keeps a chain from forking at a
// vertex where more faces meet than it can order.
bool SPnt::Connect(SPnt& a, SPnt& b) {
    if (a.nextAcw.GetObj() != nullptr || b.prevAcw.GetObj() != nullptr) return false;
    a.nextAcw = b;
    b.prevAcw = a;
    return true;
}

void SPnt::AllocSEdgACW() {
    // Every step sets one link that was unset, so both walks end.
    SPnt* p = this;
    // Goes anticlockwise. The previous segment of the polygon ends at this vertex, and the corner
    // on the other side of its edge starts there in the neighbouring polygon, so that corner comes
    // next. On a border there is no such corner and the chain stays open.
    while (p != nullptr && p->nextAcw.GetObj() == nullptr) {
        SPol const* pp = p->pol.GetObj();
        SPnt* q = pp != nullptr ? pp->PrevSPnt(p->index, true) : nullptr;
        if (q == nullptr || q->edg.GetObj() == nullptr) break;
        SPnt* r = q->edg.GetObj()->SPntMP(Other(q->end));
        if (r == nullptr || !Connect(*p, *r)) break;
        p = r;
    }
    p = this;
    // Goes clockwise across the corner's own edge. The corner opposite starts at the far end of
    // that edge, so the one after it in its polygon is back at this vertex. If the first walk
    // closed the ring, prevAcw is set and this loop does nothing.
    while (p != nullptr && p->prevAcw.GetObj() == nullptr) {
        SEdg* e = p->edg.GetObj();
        if (e == nullptr) break;
        SPnt* r = e->SPntMP(Other(p->end));
        if (r == nullptr) break;
        SPol const* rp = r->pol.GetObj();
        SPnt* q = rp != nullptr ? rp->NextSPnt(r->index, true) : nullptr;
        if (q == nullptr || !Connect(*q, *p)) break;
        p = q;
    }
}

// Finds the next corner of the loop formed by selected edges. From the next corner of the polygon
// it turns clockwise about the vertex, crossing unselected edges, until a corner's own edge is
// selected. Returns null when the chain ends first or a full turn meets no selected edge.
SPnt* SPnt::NextLoopSPntMP() {
    SPol const* pp = pol.GetObj();
    SPnt* q = pp != nullptr ? pp->NextSPnt(index, true) : nullptr;
    if (q == this) return this;
    if (q == nullptr) return nullptr;
    SPnt* r = q;
    for (int guard = 0; r != nullptr && guard < c_ringWalkCap; ++guard) {
        SEdg const* e = r->edg.GetObj();
        if (e == nullptr) return nullptr;
        if (e->selected) return r;
        r = r->prevAcw.GetObj();
        if (r == q) return nullptr;
    }
    return nullptr;
}

// The counterpart, turning anticlockwise about this vertex. It tests the edge that arrives at the
// vertex in each polygon and returns the corner where that edge starts, not a corner at this
// vertex.
SPnt* SPnt::PrevLoopSPntMP() {
    SPnt* p = this;
    for (int guard = 0; p != nullptr && guard < c_ringWalkCap; ++guard) {
        SPol const* pp = p->pol.GetObj();
        SPnt* q = pp != nullptr ? pp->PrevSPnt(p->index, true) : nullptr;
        if (q == this) return this;
        if (q == nullptr || q->edg.GetObj() == nullptr) return nullptr;
        if (q->edg.GetObj()->selected) return q;
        p = p->nextAcw.GetObj();
        if (p == this) return nullptr;
    }
    return nullptr;
}

// Adds the corner angles anticlockwise up to, but without, the corner whose edge is that of from,
// and returns pi less the sum. One square corner gives pi/2, two give 0 for a straight run and
// three give -pi/2. A full turn that does not meet that edge gives 0; an open chain gives the
// value for the corners it had.
double SPnt::AngleAcwLoop(SPnt* from) {
    SEdg const* stop = from != nullptr ? from->edg.GetObj() : nullptr;
    double sum = 0.0;
    SPnt* p = this;
    for (int guard = 0; guard < c_ringWalkCap; ++guard) {
        sum += p->angle;
        SPnt* q = p->nextAcw.GetObj();
        if (q == nullptr) return std::numbers::pi - sum;
        if (q == this) return 0.0;
        if (q->edg.GetObj() == stop && stop != nullptr) return std::numbers::pi - sum;
        p = q;
    }
    return std::numbers::pi - sum;
}

// A vertex is inner when its chain closes on itself; a border leaves an open end and gives false.
bool SPnt::IsSPntInner() const {
    SPnt const* p = prevAcw.GetObj();
    for (int guard = 0; p != nullptr && guard < c_ringWalkCap; ++guard) {
        if (p == this) return true;
        p = p->prevAcw.GetObj();
    }
    return false;
}

// Adds one edge per corner, starting with this corner's own, so four faces around an inner vertex
// give four edges. A vertex on a border adds nothing.
void SPnt::ExportInnerEdgsAcw(DynamicArray<SEdg*>& out) {
    if (!IsSPntInner()) return;
    SPnt* p = this;
    for (int guard = 0; p != nullptr && guard < c_ringWalkCap; ++guard) {
        SEdg* e = p->edg.GetObj();
        if (e == nullptr) return;
        out.Add(e, 4);
        p = p->nextAcw.GetObj();
        if (p == this) return;
    }
}

// The parameter is created on the first call and the same object is returned afterwards.
NOffsetParam<double>& SPnt::GetParamDEFER() {
    if (param.m_obj == nullptr) param.MoveObj(new NOffsetParam<double>());
    return *param.m_obj;
}

// ---- SMesh ---------------------------------------------------------------------------------

void SMesh::AllocFromEdges(DynamicArray<int>& replaced, Container<HndParam>& params) {
    if (polys == nullptr) return;
    int const nSurf = polys->m_surfs.Length();
    DynamicArray<int> surfToSPol;
    for (int i = 0; i < nSurf; ++i) surfToSPol.Add(-1, nSurf);
    int const step = params.Length() > 0 ? params.Length() : 1;

    // The edges by their end points, so that a picked edge is compared only with those that
    // end where it does, not with every edge made so far.
    auto ends = [](BaseSegment<double> const& seg) {
        // The smaller index fills the upper 32 bits and the larger the lower, so 5 to 9 and 9 to 5
        // share a key. The key only narrows the candidates: two curves between the same ends share
        // it too, and IsEdgPnt decides.
        int const a = seg.Pnt(0), b = seg.Pnt(seg.Count() - 1);
        return (std::uint64_t(std::uint32_t(std::min(a, b))) << 32) |
               std::uint64_t(std::uint32_t(std::max(a, b)));
    };
    std::unordered_multimap<std::uint64_t, int> byEnds;
    auto index = [&](int e) {
        if (sedgs[e] != nullptr && sedgs[e]->seg.m_obj != nullptr &&
            sedgs[e]->seg.m_obj->Count() > 0)
            byEnds.emplace(ends(*sedgs[e]->seg.m_obj), e);
    };
    // Edges already in the mesh are indexed first, so picking one of them again counts as a
    // duplicate.
    for (int e = 0; e < sedgs.Length(); ++e) index(e);

    for (int j = 0; j < params.Length(); ++j) {
        HndParam* h = params[j];
        if (h == nullptr || h->pick.m_obj == nullptr) continue;
        GeomPick<double> const& pick = *h->pick.m_obj;
        if (pick.IsCurPick() || (!pick.IsSurfEdgI() && !pick.IsPolEdgI())) continue;
        std::unique_ptr<BaseSegment<double>> s(polys->ClonePickEdgSeg(pick));
        if (s == nullptr || IsSingular(*s)) continue;
        bool dup = false;
        for (auto [it, end] = byEnds.equal_range(ends(*s)); it != end && !dup; ++it)
            dup = sedgs[it->second]->IsEdgPnt(*s);
        // The first pick of an edge wins; the later handle parameter stays with the caller.
        if (dup) continue;
        BaseSegment<double>* clone = s->Clone();
        if (clone == nullptr) continue;
        auto* e = new SEdg(clone, h, true);
        // The edge holds the handle parameter from here on, so the caller's slot is cleared.
        // Skipped picks leave theirs in place.
        params[j] = nullptr;
        SMeshAppend(sedgs, e, step);
        // Indexed at once, so that a later pick in the same call is checked against this edge as
        // well.
        index(sedgs.Length() - 1);
        // The polygons must come before the links, because IniSPol passes over surfaces that have
        // none.
        e->CreateIncidSPolys(spols, surfToSPol, *polys, *s);
        e->IniSPol(spols, surfToSPol, *polys, e->master, *s);
    }

    // Every segment of every polygon gets an edge: the added edges complete the adjacency.
    for (int pi = 0; pi < spols.Length(); ++pi) {
        SPol* pol = spols[pi];
        if (pol == nullptr) continue;
        for (int k = 0; k < pol->segs.Length(); ++k) {
            Container<BaseSegment<double>>& ss = *pol->segs[k];
            for (int i = 0; i < ss.Length() && i < pol->pnts[k]->Length(); ++i) {
                SPnt const* q = (*pol->pnts[k])[i];
                if (q == nullptr || q->index.position < 0) continue;
                // An edge made for one polygon is linked to its neighbour as well, so the
                // neighbour's corner already has its edge when its turn comes and no second one is
                // made.
                if (q->Seg() == nullptr || q->edg.GetObj() != nullptr) continue;
                BaseSegment<double>* clone = ss[i] != nullptr ? ss[i]->Clone() : nullptr;
                if (clone == nullptr) continue;
                auto* e = new SEdg(clone);
                SMeshAppend(sedgs, e, step);
                // A singular segment gets an edge without links; the walks step over such segments
                // in any case.
                if (!IsSingular(*ss[i])) e->IniSPol(spols, surfToSPol, *polys, e->master, *ss[i]);
            }
        }
    }

    // Comes after all edges are linked, since a walk breaks off at a corner that has no edge.
    // Corners whose ring is already complete cost only the check of their two links.
    for (int e = 0; e < sedgs.Length(); ++e) {
        SEdg* edge = sedgs[e];
        if (edge == nullptr) continue;
        if (SPnt* s = edge->startPnt.GetObj()) s->AllocSEdgACW();
        if (SPnt* s = edge->endPnt.GetObj()) s->AllocSEdgACW();
    }

    // Reports every surface that received a polygon, in ascending index order, including those
    // reached only by the spread through NURBS neighbours.
    for (int j = 0; j < nSurf; ++j)
        if (surfToSPol[j] != -1) replaced.Add(j, nSurf);
}
