/*
 * Builds a network of U and V curves from edge picks and completes it to the curves and crossing
 * points of a patch. A pick runs from PatchTool::AddPickToZones to PatchZone::AddPick, which
 * intersects it with the edges held so far and files it under U or V by how it crosses them. A
 * crossing is one Index token owned by the zone and referred to by the cut records of both edges,
 * so curves are matched by token address and not by position. The place of a cut in an edge's list
 * serves as the place of the crossing curve in the other family, which is why direction and list
 * order matter throughout. CalcPatchSeg reads the finished network, adds the boundaries it lacks
 * and fills the crossing grid.
 */
#include "tool/PatchTool.h"

#include "base/BRay.h"
#include "base/CSys.h"
#include "base/ContainerAlgo.h"
#include "cell/EnumICell.h"
#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "geom/curve/CutSegLeg.h"
#include "geom/curve/SegCutLeg.h"
#include "geom/elem/Element.h"
#include "geom/elem/Nurbs.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/segment/NurbsSegment.h"
#include "options/PatchOpt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace {

// The points two curves come nearest at are searched among this many samples of each, then
// refined on the finer of two rounds.
constexpr int c_near_samples = 64;
// A crossing is at an end when its parameter is that end's: the cut lists snap crossings near
// an end to exactly the end parameter.
template <class T>
bool PatchAtT(T t, T end) {
    return t == end;
}

template <class T>
void PatchInsert(Container<T>& c, T* item, int pos) {
    c.m_items = InsertItemToCont(c.m_items, c.m_count, c.m_capacity, item, pos, 4);
}

// Deletes item i and closes the gap, keeping the order.
template <class T>
void PatchDeleteAt(Container<T>& c, int i) {
    // The last slot is cleared before the count drops, so that no slot beyond the count still
    // points at an item that has moved down.
    delete c[i];
    for (int k = i + 1; k < c.Length(); ++k) c[k - 1] = c[k];
    c[c.Length() - 1] = nullptr;
    --c.m_count;
}

// The crossing of two curves when they meet (within tol), else the middle of their nearest
// points; found by sampling and refining, so that it is always finite.
Vec3<double> PatchNearPoint(BaseSegment<double> const& a, BaseSegment<double> const& b) {
    double ta = a.StartT(), tb = b.StartT();
    double best = std::numeric_limits<double>::max();
    double spanA = a.EndT() - a.StartT(), spanB = b.EndT() - b.StartT();
    double loA = a.StartT(), loB = b.StartT();
    // The first round samples the whole of both curves; the next ones search a window of one step
    // to either side of the best pair, so the step shrinks 32 times a round and ends at 1/2097152
    // of the range. The best distance is kept across rounds, so a round that finds nothing nearer
    // keeps its pair. Clamping holds a window around an end inside the curve.
    for (int round = 0; round < 4; ++round) {
        double const stepA = spanA / c_near_samples, stepB = spanB / c_near_samples;
        double ca = ta, cb = tb;
        for (int i = 0; i <= c_near_samples; ++i) {
            double const u = std::clamp(loA + i * stepA, a.StartT(), a.EndT());
            Vec3<double> pa;
            a.CalcPnt(pa, u);
            for (int j = 0; j <= c_near_samples; ++j) {
                double const v = std::clamp(loB + j * stepB, b.StartT(), b.EndT());
                Vec3<double> pb;
                b.CalcPnt(pb, v);
                double const d = (pa - pb).LengthSq();
                if (d < best) {
                    best = d;
                    ca = u;
                    cb = v;
                }
            }
        }
        ta = ca;
        tb = cb;
        spanA = 2.0 * stepA;
        spanB = 2.0 * stepB;
        loA = ta - stepA;
        loB = tb - stepB;
    }
    Vec3<double> pa, pb;
    a.CalcPnt(pa, ta);
    b.CalcPnt(pb, tb);
    return (pa + pb) * 0.5;
}

} // namespace

// ---- PatchEdg -----------------------------------------------------------------------------------

template <class T>
PatchEdg<T>::PatchEdg(GeomPick<T>* pick, NurbsSegment<T>* seg)
    : m_pick(pick), m_seg(seg), m_leg(new CutSegLeg<T>(*seg, nullptr, nullptr)) {}

template <class T>
PatchEdg<T>::~PatchEdg() = default;

template <class T>
int PatchEdg<T>::CutCount() const {
    return m_leg->cuts.Length();
}
template <class T>
SegCutLeg<T> const& PatchEdg<T>::Cut(int i) const {
    return *m_leg->cuts[i];
}
// The address is the crossing's identity: two edges that cross hold records with the same token.
// It is null for a record without one, so compare only after ruling that out.
template <class T>
Index const* PatchEdg<T>::CutIndex(int i) const {
    return m_leg->cuts[i]->index.GetObj();
}
template <class T>
T PatchEdg<T>::StartT() const {
    return m_seg->StartT();
}
template <class T>
T PatchEdg<T>::EndT() const {
    return m_seg->EndT();
}
// An index outside the list answers false, so callers may pass CutCount() - 1 of an edge without
// crossings.
template <class T>
bool PatchEdg<T>::IsCutAtStart(int i) const {
    return i >= 0 && i < CutCount() && PatchAtT(Cut(i).t, StartT());
}
template <class T>
bool PatchEdg<T>::IsCutAtEnd(int i) const {
    return i >= 0 && i < CutCount() && PatchAtT(Cut(i).t, EndT());
}

// Curve and crossing list turn together, because the network tests read cut 0 as the first
// crossing along the edge and the last cut as the one nearest its end.
template <class T>
void PatchEdg<T>::Reverse() {
    m_seg->Reverse();
    m_leg->Reverse();
}

// Makes the picked end the start of the edge. On a range of 0 to 1, a pick at 0.8 lies past the
// middle and turns the edge, one at 0.3 leaves it. A pick without an edge parameter or end point
// counts as the middle and turns nothing. The parameter must already be on the segment's own
// range, which AddPick sees to.
template <class T>
void PatchEdg<T>::AlignToPick() {
    T picked = m_seg->MidT();
    if (m_pick->IsEdgT())
        picked = m_pick->EdgT();
    else if (m_pick->IsEdgPntI())
        picked = m_pick->EdgPntI() <= 0 ? m_seg->StartT() : m_seg->EndT();
    if (m_seg->MidT() < picked) Reverse();
}

// Finds which edge of the list shares this crossing, and at what place in that edge's own list.
// The first match is returned, {-1, -1} when there is none or the record has no token.
template <class T>
std::pair<int, int> PatchEdg<T>::FindEdgSegCutI(Container<PatchEdg> const& edges,
                                                SegCutLeg<T> const& cut) {
    Index const* token = cut.index.GetObj();
    if (token == nullptr) return {-1, -1};
    for (int e = 0; e < edges.Length(); ++e)
        for (int c = 0; c < edges[e]->CutCount(); ++c)
            if (edges[e]->CutIndex(c) == token) return {e, c};
    return {-1, -1};
}

// Whether the edge can be stacked as one more U curve while there is no V curve: it must be open
// or closed like the first U curve and either cross none of them or touch at a single point that
// is the start of both, as arcs leaving a common pole do. With an empty list an edge without
// crossings passes, which is how the first automatic pick becomes U curve 0.
template <class T>
bool PatchEdg<T>::IsLoftEdgU(Container<PatchEdg> const& u) const {
    if (u.Length() > 0 && u[0]->m_seg->m_closed != m_seg->m_closed) return false;
    if (CutCount() == 0) return true;
    if (CutCount() != 1 || !IsCutAtStart(0)) return false;
    auto const [e, c] = FindEdgSegCutI(u, Cut(0));
    return e >= 0 && u[e]->IsCutAtStart(c);
}

// Succeeds when this edge crosses each curve of the list exactly once and at the same place p in
// their crossing lists. Since those lists hold the crossings with the other family, p is also the
// slot the edge takes in that family. If three U curves already carry V curve 0 as cut 0 and the
// new edge is cut 1 on all three, p is 1; were it cut 0 on one of them, or absent, the test fails.
// An empty list succeeds with p = -1, so callers rule it out first.
template <class T>
bool PatchEdg<T>::CalcCommonCutPos(int& p, Container<PatchEdg> const& list) const {
    int const n = list.Length();
    std::vector<int> pos(static_cast<std::size_t>(n), -1);
    for (int c = 0; c < CutCount(); ++c) {
        auto const [e, k] = FindEdgSegCutI(list, Cut(c));
        if (e < 0) continue;
        if (pos[static_cast<std::size_t>(e)] >= 0) return false; // crossed twice
        pos[static_cast<std::size_t>(e)] = k;
    }
    p = pos.empty() ? -1 : pos[0];
    for (int e = 0; e < n; ++e)
        if (pos[static_cast<std::size_t>(e)] < 0 || pos[static_cast<std::size_t>(e)] != p)
            return false;
    return true;
}

// Returns the slot among the V curves, or -1. Beyond the common position a V curve has to start on
// U curve 0; one that ends there is accepted with reversed set, and the caller does the turning.
// An edge that merely passes through U curve 0 is refused.
template <class T>
int PatchEdg<T>::IsPatchEdgV(bool& reversed, Container<PatchEdg> const& u) const {
    reversed = false;
    if (u.Length() == 0) return -1;
    int p = -1;
    if (!CalcCommonCutPos(p, u)) return -1;
    Index const* first = u[0]->CutIndex(p);
    int const last = CutCount() - 1;
    if (IsCutAtStart(0) && CutIndex(0) == first) return p;
    if (IsCutAtEnd(last) && CutIndex(last) == first) {
        reversed = true;
        return p;
    }
    return -1;
}

// Returns the slot among the U curves, or -1. Unlike a V curve, a U curve may overhang the curves
// it crosses: only the order of its crossings counts, not whether they lie at its ends.
template <class T>
int PatchEdg<T>::IsPatchEdgU(bool& reversed, Container<PatchEdg> const& u,
                             Container<PatchEdg> const& v) const {
    reversed = false;
    if (u.Length() == 0 || v.Length() == 0) return -1;
    int p = -1;
    if (!CalcCommonCutPos(p, v)) return -1;
    int const last = CutCount() - 1;
    // A single V curve gives no order of crossings to compare, so direction is judged by the ends:
    // the edge is reversed when it touches the V curve at its start and U curve 0 does so at its
    // end, or the other way round.
    if (v.Length() == 1) {
        PatchEdg const& u0 = *u[0];
        int const u0last = u0.CutCount() - 1;
        if ((IsCutAtStart(0) && u0.IsCutAtEnd(u0last)) || (IsCutAtEnd(last) && u0.IsCutAtStart(0)))
            reversed = true;
        return p;
    }
    // With several V curves the edge must meet V curve 0 first. Meeting it last means the edge
    // runs backwards; meeting it in between fits no slot.
    Index const* first = v[0]->CutIndex(p);
    if (CutIndex(0) == first) return p;
    if (CutIndex(last) == first) {
        reversed = true;
        return p;
    }
    return -1;
}

// Whether the V curves all end exactly on this edge, so that it already closes the patch. One V
// curve that stops short or runs past it is enough for false.
template <class T>
bool PatchEdg<T>::IsPatchEndSeg(Container<PatchEdg> const& v, PatchEdg const& edge) {
    for (int i = 0; i < v.Length(); ++i) {
        PatchEdg const& e = *v[i];
        int const last = e.CutCount() - 1;
        if (last < 0 || !e.IsCutAtEnd(last)) return false;
        Index const* token = e.CutIndex(last);
        bool found = false;
        for (int c = 0; c < edge.CutCount() && !found; ++c) found = edge.CutIndex(c) == token;
        if (!found) return false;
    }
    return true;
}

// Carries a copy of the edge from the rail's last crossing to the rail's end. The frame there has
// its K axis along the rail and takes its second direction from the edge. Without align the axes
// stay as they are and the result is a plain shift; with it K is turned to the rail's end
// direction. Null when the edge does not take part in the rail's last crossing. The caller owns
// the result.
template <class T>
BaseSegment<T>* PatchEdg<T>::CloneAlongRail(PatchEdg const& rail, bool align) const {
    int const rlast = rail.CutCount() - 1;
    if (rlast < 0) return nullptr;
    Index const* token = rail.CutIndex(rlast);
    int mine = -1;
    for (int c = 0; c < CutCount() && mine < 0; ++c)
        if (CutIndex(c) == token) mine = c;
    if (mine < 0) return nullptr;
    BRay<T> railTan, edgTan, railEnd;
    rail.m_seg->CalcTan(railTan, rail.Cut(rlast).t);
    m_seg->CalcTan(edgTan, Cut(mine).t);
    rail.m_seg->CalcTan(railEnd, rail.EndT());
    CSys<T> from;
    if (!from.AllocK(railTan.origin, railTan.direction, edgTan.direction)) {
        // The edge runs along the rail there: no frame to carry it by, so it is moved along.
        return m_seg->CloneMove(railEnd.origin - railTan.origin, T(1));
    }
    CSys<T> to = from;
    to.origin = railEnd.origin;
    if (align) {
        Vec3<T> const d = railEnd.direction.Unit();
        if (d.LengthSq() > T(0)) to.AlignK_upJ_LEG(d, T(0.001));
    }
    // Expressing the curve in the first frame and reading it back through the second applies the
    // motion between the two frames.
    std::unique_ptr<BaseSegment<T>> local(m_seg->CloneWorldToCs(from, e_ClonePFree));
    if (local == nullptr) return nullptr;
    return local->CloneCsToWorld(to, e_ClonePFree);
}

// Carries the edge along one rail while its other end follows a second one. It spans from the rail
// at t.first to p0, and the copy has to span from the rail at t.second to p1. The caller owns the
// result.
template <class T>
BaseSegment<T>* PatchEdg<T>::CloneAlong2Rail(BaseSegment<T> const& rail, std::pair<T, T> t,
                                             Vec3<T> const& p0, Vec3<T> const& p1) const {
    BRay<T> r0, r1;
    rail.CalcTan(r0, t.first);
    rail.CalcTan(r1, t.second);
    Vec3<T> const& a = r0.origin;
    Vec3<T> const& b = r1.origin;
    auto const near = [](Vec3<T> const& x, Vec3<T> const& y) {
        return std::abs(x.x - y.x) <= T(1e-10) && std::abs(x.y - y.y) <= T(1e-10) &&
               std::abs(x.z - y.z) <= T(1e-10);
    };
    // When both rails arrive at the same point, the boundary shrinks to that point. This has to be
    // settled before the frames, since b and p1 would give the second one no direction.
    if (near(b, p1)) return m_seg->CloneSingular(p1, -1);
    // An edge that does not leave the rail has no span to scale, and parallel directions
    // give no frame: the boundary is then the straight line it must span.
    CSys<T> f0, f1;
    bool const ok = !near(a, p0) && f0.AllocOrigin_IPntNorm_Kup(a, p0, r0.direction.Unit()) &&
                    f1.AllocOrigin_IPntNorm_Kup(b, p1, r1.direction.Unit()) && f0.IsActive() &&
                    f1.IsActive();
    if (!ok)
        return NurbsSegment<T>::CloneNSeg(*std::unique_ptr<BaseSegment<T>>([&] {
            auto* s = new BSplineSegment<T>();
            s->AllocLine(b, p1);
            return s;
        }()));
    // Only the axis along the span is scaled: an edge spanning 10 that has to bridge 15 gets i
    // times 1.5, while its height across the span is kept. The test above has ruled out a zero
    // length in the divisor.
    f1.i = f1.i * ((p1 - b).Length() / (p0 - a).Length());
    std::unique_ptr<BaseSegment<T>> local(m_seg->CloneWorldToCs(f0, e_ClonePFree));
    if (local == nullptr) return nullptr;
    return local->CloneCsToWorld(f1, e_ClonePFree);
}

// Lays a cubic through the ends of the rails, spaced by the parameters at which this edge crosses
// them, so that it follows the edge's own flow. Fewer than two points give null. The caller owns
// the result.
template <class T>
BaseSegment<T>* PatchEdg<T>::CloneAlongNRail(Container<PatchEdg> const& rails) const {
    std::vector<Vec3<T>> pts;
    for (int r = 0; r < rails.Length(); ++r) {
        Vec3<T> p;
        rails[r]->m_seg->CalcPnt(p, rails[r]->EndT());
        pts.push_back(p);
    }
    DynamicArray<T> ukArr;
    m_leg->CalcUk(ukArr);
    std::vector<T> uk;
    for (int k = 0; k < ukArr.Length(); ++k) uk.push_back(ukArr[k]);
    // The rails' ends stand at the edge's crossings only when there is one crossing a rail.
    bool useParams = uk.size() == pts.size() && !pts.empty();
    // The edge starts before its first crossing, so the new curve gets the same overhang: if the
    // edge starts 3 to the left of that crossing, a point 3 to the left of the first rail's end is
    // put in front, at the edge's start parameter. Points and parameters must grow together to
    // stay paired.
    if (useParams && !IsCutAtStart(0)) {
        Vec3<T> cp0;
        m_seg->CalcCp(cp0, 0);
        pts.insert(pts.begin(), pts.front() + (cp0 - *Cut(0).pos.m_obj));
        uk.insert(uk.begin(), StartT());
    }
    // The same overhang at the far end, measured from the last crossing to the last control point.
    if (useParams && !IsCutAtEnd(CutCount() - 1)) {
        Vec3<T> cpn;
        m_seg->CalcCp(cpn, m_seg->Count() - 1);
        pts.push_back(pts.back() + (cpn - *Cut(CutCount() - 1).pos.m_obj));
        uk.push_back(EndT());
    }
    // The parameters must rise strictly; otherwise chord lengths serve.
    for (std::size_t k = 1; k < uk.size() && useParams; ++k) useParams = uk[k] > uk[k - 1];
    if (pts.size() < 2) return nullptr;
    DynamicArray<Vec3<T>> p;
    DynamicArray<T> t;
    for (Vec3<T> const& q : pts) p.Add(q, 4);
    for (T x : uk) t.Add(x, 4);
    BSplineSegment<T> cubic(p, false, 3, useParams ? &t : nullptr);
    return NurbsSegment<T>::CloneNSeg(cubic);
}

template <class T>
void PatchEdg<T>::Draw(BaseViewport<T>& vpt) const {
    for (int c = 0; c < CutCount(); ++c)
        if (Cut(c).pos.m_obj != nullptr) vpt.DRAW_PNT(*Cut(c).pos.m_obj, e_BrushMedium, e_ColTool);
}

template class PatchEdg<double>;

// ---- PatchZone ----------------------------------------------------------------------------------

PatchZone::PatchZone(EditTool& tool, int listIndex, GeomPick<double> const& p)
    : Zone(tool, listIndex) {
    AddPick(p);
}

PatchZone::~PatchZone() {
    // The edges' cut records refer to the tokens: the edges go first.
    m_u.Reset();
    m_v.Reset();
    m_cuts.Reset();
}

PatchZone::PatchZone(EditTool& tool, int listIndex) : Zone(tool, listIndex) {}

Zone* PatchZone::Clone() const {
    // The same edges in the same lists, their crossings under new tokens of the copy.
    auto* z = new PatchZone(*m_tool, m_listI);
    z->CopyZoneBase(*this);
    z->m_tried = m_tried;
    z->m_misfit = m_misfit;
    z->m_misfitTold = m_misfitTold;
    // Entry i of this list is the old token whose copy is z->m_cuts[i]. This pairing is what lets
    // the copied records below be tied to the copy's own tokens.
    std::vector<Index const*> from;
    for (int i = 0; i < m_cuts.Length(); ++i) {
        from.push_back(m_cuts[i]);
        ZoneContAdd(z->m_cuts, new Index(m_cuts[i]->m_val));
    }
    auto const copyList = [&](Container<PatchEdg<double>> const& src,
                              Container<PatchEdg<double>>& dst) {
        for (int k = 0; k < src.Length(); ++k) {
            PatchEdg<double> const& e = *src[k];
            auto* c =
                new PatchEdg<double>(e.m_pick->Clone(), NurbsSegment<double>::CloneNSeg(*e.m_seg));
            // The records are copied in their order and not found again by intersecting, so cut
            // positions in the copy match those of the original.
            for (int j = 0; j < e.CutCount(); ++j) {
                SegCutLeg<double> const& cut = e.Cut(j);
                auto* rec = cut.pos.m_obj != nullptr ? new SegCutLeg<double>(*cut.pos.m_obj, cut.t)
                                                     : new SegCutLeg<double>();
                // A record built without a position has not been given its parameter yet.
                rec->t = cut.t;
                for (std::size_t i = 0; i < from.size(); ++i)
                    if (from[i] == e.CutIndex(j)) rec->index = *z->m_cuts[static_cast<int>(i)];
                ZoneContAdd(c->m_leg->cuts, rec);
            }
            ZoneContAdd(dst, c);
        }
    };
    copyList(m_u, z->m_u);
    copyList(m_v, z->m_v);
    for (int k = 0; k < m_preview.Length(); ++k)
        ZoneContAdd(z->m_preview, static_cast<BaseSegment<double>*>(
                                      NurbsSegment<double>::CloneNSeg(*m_preview[k])));
    return z;
}

bool PatchZone::HoldsEdg(GeomPick<double> const& p) const {
    Nurbs<double> const* m = SnapNurbsC();
    if (m == nullptr) return false;
    for (Container<PatchEdg<double>> const* list : {&m_u, &m_v})
        for (int k = 0; k < list->Length(); ++k)
            if (m->IsSharedEdg(*(*list)[k]->m_pick, p)) return true;
    return false;
}

int PatchZone::CalcPickUsability(GeomPick<double> const& p, e_Bool& /*flag*/) const {
    return HoldsEdg(p) ? e_PickUseHeld : e_PickUseNone;
}

// Clears crossings that no longer join two held edges, after an edge was removed or refused. The
// edges drop their records first, then the tokens left with fewer than two users are deleted. Cut
// positions are compared between curves, so a stale record would shift the slots of later picks.
void PatchZone::DropUnsharedCuts() {
    for (Container<PatchEdg<double>>* list : {&m_u, &m_v})
        for (int k = 0; k < list->Length(); ++k) (*list)[k]->m_leg->RemoveNotSharedCuts();
    // Running downwards keeps the tokens still to be visited in reach when one is deleted. Their
    // order in m_cuts does not matter, as they are found by address.
    for (int i = m_cuts.Length() - 1; i >= 0; --i) {
        Index const* token = m_cuts[i];
        int refs = 0;
        for (Container<PatchEdg<double>> const* list : {&m_u, &m_v})
            for (int k = 0; k < list->Length(); ++k)
                for (int c = 0; c < (*list)[k]->CutCount(); ++c)
                    if ((*list)[k]->CutIndex(c) == token) ++refs;
        if (refs < 2) m_cuts.DeleteFast(i);
    }
}

namespace {

// The position in a's crossing list of its one crossing with b; -1 when they do not cross, or
// cross more than once.
int PatchCutWith(PatchEdg<double> const& a, PatchEdg<double> const& b) {
    int found = -1;
    for (int i = 0; i < a.CutCount(); ++i)
        for (int j = 0; j < b.CutCount(); ++j)
            if (a.CutIndex(i) != nullptr && a.CutIndex(i) == b.CutIndex(j)) {
                if (found >= 0) return -1;
                found = i;
            }
    return found;
}

// Where along the edge its crossing i lies: -1 at its start, 1 at its end, 0 between.
int PatchCutEnd(PatchEdg<double> const& e, int i) {
    return e.IsCutAtStart(i) ? -1 : e.IsCutAtEnd(i) ? 1 : 0;
}

// The sign of the step from crossing a to crossing b along the edge.
int PatchCutOrder(PatchEdg<double> const& e, int a, int b) {
    double const d = e.Cut(b).t - e.Cut(a).t;
    return d > 0 ? 1 : d < 0 ? -1 : 0;
}

} // namespace

// Turns U curves to run the way U curve 0 does, judged by the crossing edge, and returns the
// indices turned so that the caller can undo it if the edge is refused. U curve 0 is the reference
// and stays as it is. A curve that does not cross the edge exactly once is left alone.
std::vector<int> PatchZone::OrientUToCrossing(PatchEdg<double> const& edg) {
    std::vector<int> turned;
    if (m_u.Length() < 2) return turned;
    PatchEdg<double> const& first = *m_u[0];
    int const c0 = PatchCutWith(first, edg);
    if (c0 < 0) return turned;
    PatchEdg<double> const* v0 = m_v.Length() > 0 ? m_v[0] : nullptr;
    int const a0 = v0 != nullptr ? PatchCutWith(first, *v0) : -1;
    for (int k = 1; k < m_u.Length(); ++k) {
        PatchEdg<double>& u = *m_u[k];
        int const ck = PatchCutWith(u, edg);
        if (ck < 0) continue;
        bool against = false;
        if (v0 == nullptr) {
            // The first crossing curve: a side meets the U curves at their ends, which must be
            // the same ends; a curve crossing their middles leaves the choice to the next.
            int const e0 = PatchCutEnd(first, c0), ek = PatchCutEnd(u, ck);
            // If the edge meets U curve 0 at its start and this one at its end, this one is
            // turned.
            against = e0 != 0 && ek != 0 && e0 != ek;
        } else {
            // The U curves must meet the crossing curves in the same order as the first does.
            int const ak = PatchCutWith(u, *v0);
            if (a0 < 0 || ak < 0) continue;
            // If U curve 0 meets V curve 0 at 0.1 and the edge at 0.9, its step is 1; a curve
            // meeting them at 0.8 and 0.3 has step -1 and is turned.
            int const o0 = PatchCutOrder(first, a0, c0), ok = PatchCutOrder(u, ak, ck);
            against = o0 != 0 && ok != 0 && o0 != ok;
        }
        if (against) {
            u.Reverse();
            turned.push_back(k);
        }
    }
    return turned;
}

// Returns the place of the new curve counted over U and then V curves, or -1 when nothing was
// added. In mode 1 the crossings decide the family; otherwise the tool's direction does, 0 for U
// and 1 for V, though a V curve must still pass the connectivity test.
int PatchZone::AddPick(GeomPick<double> const& p) {
    auto* tool = dynamic_cast<PatchTool*>(m_tool);
    int const mode = tool != nullptr ? tool->Mode() : 0;
    int const dir = tool != nullptr ? tool->Dir() : 0;
    bool const automatic = mode == 1;
    Nurbs<double> const* m = SnapNurbsC();
    int const e = p.ItemI();
    if (m == nullptr || e < 0 || e >= m->m_elems.Length() || m->m_elems[e] == nullptr) return -1;
    std::unique_ptr<BaseSegment<double>> seg(ZoneModelEdgSeg(*m, p));
    if (seg == nullptr) return -1;
    // The pick's edge parameter, carried onto the normalised range.
    double const t0 = seg->StartT(), t1 = seg->EndT();
    seg->NormalizeKnot();
    // An edge with the same control points as a held one, in either direction, is turned away
    // before the attempt is counted, so it does not show up as a misfit.
    for (Container<PatchEdg<double>> const* list : {&m_u, &m_v})
        for (int k = 0; k < list->Length(); ++k) {
            BaseSegment<double> const& s = *(*list)[k]->m_seg;
            if (BaseSegment<double>::IsEqualCpFwd(*seg, s, c_same_tol) ||
                BaseSegment<double>::IsEqualCpRev(*seg, s, c_same_tol))
                return -1;
        }
    ++m_tried;
    GeomPick<double>* pick = p.Clone();
    // On a range of 2 to 6 a pick at 5 becomes (5 - 2) / (6 - 2) = 0.75. AlignToPick compares it
    // with the normalised segment, so it must be converted first.
    if (pick->IsEdgT() && t1 > t0) pick->SetEdgT((pick->EdgT() - t0) / (t1 - t0));
    auto edg = std::make_unique<PatchEdg<double>>(pick, NurbsSegment<double>::CloneNSeg(*seg));
    edg->AlignToPick();
    // Records the crossings provisionally: new tokens go into m_cuts and records into the lists of
    // both edges. The tests below rely on them, and a refusal has to take them out again.
    for (Container<PatchEdg<double>>* list : {&m_u, &m_v})
        for (int k = 0; k < list->Length(); ++k)
            (*list)[k]->m_leg->IntersectSeg(m_cuts, *edg->m_leg, false, e_PAxisNone, c_cut_tol);

    if ((automatic && m_v.Length() == 0 && edg->IsLoftEdgU(m_u)) || (!automatic && dir == 0)) {
        ZoneContAdd(m_u, edg.release());
        // In automatic mode no V curve exists at this point, so the crossings found are between U
        // curves, such as a shared start. They are cleared because a place in a U curve's list
        // must count V curves only.
        for (int k = 0; k < m_u.Length(); ++k) m_u[k]->m_leg->cuts.Reset();
        DropUnsharedCuts();
        return m_u.Length() - 1;
    }
    bool reversed = false;
    if (automatic || dir == 1) {
        // The U curves run as the network's connectivity asks, whichever end their picks lay
        // nearer: their picked ends decide only until a crossing curve ties them together.
        std::vector<int> const turned = OrientUToCrossing(*edg);
        int const o = edg->IsPatchEdgV(reversed, m_u);
        // The slot keeps the V curves in the order in which they cross the U curves. A slot beyond
        // the end of the list means the crossing lists do not match the curves held, and the edge
        // is not taken as V.
        if (o >= 0 && o <= m_v.Length()) {
            if (reversed) edg->Reverse();
            PatchInsert(m_v, edg.release(), o);
            return o + m_u.Length();
        }
        // The edge is no V curve, so the U curves get their directions back before it is tried as
        // U; a refused pick thus leaves them as they were.
        for (int k : turned) m_u[k]->Reverse();
    }
    if (automatic) {
        // The crossings with the V curves are kept here, unlike in the loft case above, because
        // they tie the new U curve into the network. Slot 0 puts it in front and makes it the
        // first U curve.
        int const f = edg->IsPatchEdgU(reversed, m_u, m_v);
        if (f >= 0 && f <= m_u.Length()) {
            if (reversed) edg->Reverse();
            PatchInsert(m_u, edg.release(), f);
            return f;
        }
    }
    // The edge has to be gone before the clean-up, or its crossings would still count as shared
    // and stay in the lists of the held edges.
    edg.reset();
    DropUnsharedCuts();
    // The number of the attempt marks the refusal: AddPickToZones compares it before and after the
    // call to tell a misfit from a duplicate. Clearing m_misfitTold lets the new refusal be
    // reported.
    if (m_misfit != m_tried) {
        m_misfit = m_tried;
        m_misfitTold = false;
    }
    return -1;
}

// Returns a count of the curves left, 0 when the network is gone, or -1 when the pick belongs to
// no held edge. The preview is dropped in any case, since its curves were derived from the network
// as it was.
int PatchZone::RemPick(GeomPick<double> const& p) {
    m_preview.Reset();
    Nurbs<double> const* m = SnapNurbsC();
    if (m == nullptr) return -1;
    for (int k = 0; k < m_v.Length(); ++k)
        if (m->IsSharedEdg(*m_v[k]->m_pick, p)) {
            PatchDeleteAt(m_v, k);
            DropUnsharedCuts();
            return m_u.Length() + m_v.Length();
        }
    for (int k = 0; k < m_u.Length(); ++k)
        if (m->IsSharedEdg(*m_u[k]->m_pick, p)) {
            PatchDeleteAt(m_u, k);
            // V curves are accepted and directed by their start on U curve 0. Without it the rest
            // has no base, so the whole network is emptied and 0 is returned.
            if (k == 0) {
                m_u.Reset();
                m_v.Reset();
            }
            DropUnsharedCuts();
            return m_u.Length();
        }
    return -1;
}

// The copies belong to the receiving container and come in the order in which AddPick counts
// curves, U before V.
bool PatchZone::ExportPicks(Container<GeomPick<double>>& out) const {
    for (Container<PatchEdg<double>> const* list : {&m_u, &m_v})
        for (int k = 0; k < list->Length(); ++k) ZoneContAdd(out, (*list)[k]->m_pick->Clone());
    return true;
}

bool PatchZone::ExportCP(VectorArray<Vec3<double>, double>& out) const {
    for (Container<PatchEdg<double>> const* list : {&m_u, &m_v})
        for (int k = 0; k < list->Length(); ++k) (*list)[k]->m_seg->ExportChainCp(out, false);
    return true;
}

void PatchZone::Draw(BaseViewport<double>& vpt, f_DrawZoneFlag flags, int /*index*/) const {
    for (Container<PatchEdg<double>> const* list : {&m_u, &m_v})
        for (int k = 0; k < list->Length(); ++k) ZoneDrawSeg(vpt, *(*list)[k]->m_seg, e_ColTool);
    for (int k = 0; k < m_preview.Length(); ++k) ZoneDrawSeg(vpt, *m_preview[k], e_ColHelper);
    for (Container<PatchEdg<double>> const* list : {&m_u, &m_v}) {
        char const* const name = list == &m_u ? "U%d" : "V%d";
        for (int i = 0; i < list->Length(); ++i) {
            PatchEdg<double> const& e = *(*list)[i];
            e.Draw(vpt);
            if ((flags & f_DrawZoneIndex) != 0) {
                char text[16];
                std::snprintf(text, sizeof text, name, i);
                Vec3<double> mid;
                e.m_seg->CalcPnt(mid, e.m_seg->MidT());
                vpt.DRAW_TEXT_SCR(mid, text, e_ColTool, static_cast<e_Cage9>(8));
            }
            if ((flags & f_DrawZoneArrow) != 0) {
                BRay<double> tan;
                e.m_seg->CalcTan(tan, e.StartT());
                Vec3<double> const d = tan.direction.Unit();
                // A curve without a tangent at its start gets no arrow. The length is scaled by
                // the viewport's pixel size, so it stays at 30 pixels at any zoom.
                if (d.LengthSq() > 0.0)
                    vpt.DRAW_ARROW3D(BRay<double>(tan.origin, d * (30.0 * vpt.PixSize())), 10, 8,
                                     e_ColTool);
            }
        }
    }
}

// Appends copies of the network's curves and the added boundaries to u and v and fills the grid
// with one row per V curve and one column per U curve. Both containers must come in empty, because
// curve positions in them are used as grid indices. False, with nothing changed, while either
// family is missing.
bool PatchZone::CalcPatchSeg(Container<BaseSegment<double>>& u, Container<BaseSegment<double>>& v,
                             DynamicGrid<Vec3<double>>& grid) {
    if (m_u.Length() == 0 || m_v.Length() == 0) return false;
    m_preview.Reset();
    // Only curves made here pass through this helper. The preview gets its own copy, so it does
    // not depend on the caller's container or on the knot changes below.
    auto const addTo = [this](Container<BaseSegment<double>>& c, BaseSegment<double>* s) {
        if (s == nullptr) return;
        ZoneContAdd(c, s);
        ZoneContAdd(m_preview,
                    static_cast<BaseSegment<double>*>(NurbsSegment<double>::CloneNSeg(*s)));
    };
    for (int k = 0; k < m_u.Length(); ++k)
        ZoneContAdd(
            u, static_cast<BaseSegment<double>*>(NurbsSegment<double>::CloneNSeg(*m_u[k]->m_seg)));

    // The closing U curve.
    PatchEdg<double> const& lastU = *m_u[m_u.Length() - 1];
    PatchEdg<double> const& firstU = *m_u[0];
    PatchEdg<double> const& v0 = *m_v[0];
    // A lone U curve has nothing to close the patch, and a last U curve closes it only when all V
    // curves end on it. The number of V curves picks the method: one shifts the last U curve along
    // itself, two stretch it between them, three or more have a cubic laid through their ends.
    if (m_u.Length() == 1 || !PatchEdg<double>::IsPatchEndSeg(m_v, lastU)) {
        BaseSegment<double>* close = nullptr;
        if (m_v.Length() == 2) {
            PatchEdg<double> const& v1 = *m_v[1];
            int const l0 = v0.CutCount() - 1, l1 = v1.CutCount() - 1;
            if (l0 >= 0 && l1 >= 0) {
                Vec3<double> cpn;
                v1.m_seg->CalcCp(cpn, v1.m_seg->Count() - 1);
                close = lastU.CloneAlong2Rail(*v0.m_seg, {v0.Cut(l0).t, v0.EndT()},
                                              *v1.Cut(l1).pos.m_obj, cpn);
            }
        } else if (m_v.Length() == 1) {
            close = lastU.CloneAlongRail(v0, false);
        } else {
            close = lastU.CloneAlongNRail(m_v);
        }
        if (close != nullptr)
            addTo(u, NurbsSegment<double>::CloneNSeg(*std::unique_ptr<BaseSegment<double>>(close)));
    }

    // The start boundary, unless the V curves start on the first U curve's start.
    bool const startAligned = firstU.CutCount() > 0 && firstU.IsCutAtStart(0);
    auto const sideBoundary = [&](bool atEnd) -> BaseSegment<double>* {
        BaseSegment<double> const& lastSeg = *u[u.Length() - 1];
        // With fewer than three U curves the outermost V curve on that side is carried along U
        // curve 0 to its end, stretched so that it lands on the matching end of the last U curve.
        // From three on, the ends of the U curves give enough points for a cubic.
        if (u.Length() < 3) {
            PatchEdg<double> const& rail = atEnd ? *m_v[m_v.Length() - 1] : v0;
            int const c = atEnd ? firstU.CutCount() - 1 : 0;
            if (c < 0) return nullptr;
            Vec3<double> p0, p1;
            rail.m_seg->CalcPnt(p0, rail.EndT());
            lastSeg.CalcPnt(p1, atEnd ? lastSeg.EndT() : lastSeg.StartT());
            double const tEnd = atEnd ? firstU.EndT() : firstU.StartT();
            return rail.CloneAlong2Rail(*u[0], {firstU.Cut(c).t, tEnd}, p0, p1);
        }
        DynamicArray<Vec3<double>> pts;
        for (int k = 0; k < u.Length(); ++k) {
            Vec3<double> p;
            u[k]->CalcPnt(p, atEnd ? u[k]->EndT() : u[k]->StartT());
            pts.Add(p, 4);
        }
        BSplineSegment<double> cubic(pts, false, 3);
        return NurbsSegment<double>::CloneNSeg(cubic);
    };
    auto const addBoundary = [&](BaseSegment<double>* s) {
        if (s == nullptr) return;
        std::unique_ptr<BaseSegment<double>> own(s);
        addTo(v, NurbsSegment<double>::CloneNSeg(*own));
    };
    // The boundaries go in before and after the picked V curves, so that v stays ordered along the
    // U curves. The grid rows depend on that order.
    if (!startAligned) addBoundary(sideBoundary(false));
    for (int k = 0; k < m_v.Length(); ++k)
        ZoneContAdd(
            v, static_cast<BaseSegment<double>*>(NurbsSegment<double>::CloneNSeg(*m_v[k]->m_seg)));
    int const fl = firstU.CutCount() - 1;
    if (fl < 0 || !firstU.IsCutAtEnd(fl)) addBoundary(sideBoundary(true));

    bool unused = false;
    // Each family is brought to common knots separately; the result flag is not needed here.
    NurbsSegment<double>::UnifyKnots(u, unused);
    NurbsSegment<double>::UnifyKnots(v, unused);

    // The crossing grid: recorded crossings, then the curve ends (which win at the corners).
    int const rows = v.Length(), cols = u.Length();
    AllocGridFnc(grid.m_rows, grid.m_count_u, grid.m_count_v, grid.m_capacity_u, grid.m_capacity_v,
                 rows, cols);
    std::vector<char> filled(static_cast<std::size_t>(rows * cols), 0);
    auto const put = [&](int r, int c, Vec3<double> const& p) {
        if (r < 0 || r >= rows || c < 0 || c >= cols) return;
        grid[r][c] = p;
        filled[static_cast<std::size_t>(r * cols + c)] = 1;
    };
    // An added start boundary takes row 0 and moves the picked V curves down by one. With two of
    // them and both boundaries there are four rows, and cut 1 of a U curve goes to row 2.
    int const s = startAligned ? 0 : 1;
    for (int c = 0; c < m_u.Length(); ++c) {
        PatchEdg<double> const& e = *m_u[c];
        // A curve whose first crossing does not lie at its start as U curve 0's does would have
        // its cuts land in the wrong rows. Its inner points are left open and computed at the end.
        if (e.CutCount() == 0 || e.IsCutAtStart(0) != startAligned) continue;
        for (int j = 0; j < e.CutCount(); ++j)
            if (e.Cut(j).pos.m_obj != nullptr) put(j + s, c, *e.Cut(j).pos.m_obj);
    }
    for (int c = 0; c < cols; ++c) {
        Vec3<double> a, b;
        u[c]->CalcCp(a, 0);
        u[c]->CalcCp(b, u[c]->Count() - 1);
        put(0, c, a);
        put(rows - 1, c, b);
    }
    // This pass comes after the one over the U curves, so the four corners hold the ends of the V
    // curves.
    for (int r = 0; r < rows; ++r) {
        Vec3<double> a, b;
        v[r]->CalcCp(a, 0);
        v[r]->CalcCp(b, v[r]->Count() - 1);
        put(r, 0, a);
        put(r, cols - 1, b);
    }
    // What is still open has no recorded crossing, so the point is computed from the two curves
    // themselves. This is the costly way, at 16900 point pairs a cell.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (filled[static_cast<std::size_t>(r * cols + c)] == 0)
                grid[r][c] = PatchNearPoint(*v[r], *u[c]);
    return true;
}

// ---- PatchTool ----------------------------------------------------------------------------------

PatchTool::PatchTool(Nurbs<double>& model) : EditTool(model) {
    AllocTags();
    DefaultTags();
}

// A tag is added only when the count equals its index, so the order is fixed and a partly filled
// tool is completed from where it stands. Running it again adds nothing.
void PatchTool::AllocTags() {
    if (TagCount() < e_TagCount) EditTool::AllocTags();
    if (TagCount() == e_TagOpt) AddExTag("Opt");
    if (TagCount() == e_TagMode) AddExTag("Mode");
    if (TagCount() == e_TagDir) AddTag("Dir", new ec_UV());
}

void PatchTool::DefaultTags() {
    if (TagCount() > e_TagDir)
        if (int* d = TagM(e_TagDir).IntDirt()) *d = 0;
    EditTool::DefaultTags();
}

// Both references are released before anything is bound, so the mode cannot stay tied to an
// earlier option set when the new one offers none. The mode is bound to the option set's own tag,
// so a change made there reaches this tool.
void PatchTool::BindOpt(Tag& optSet) {
    for (int tag : {int(e_TagOpt), int(e_TagMode)}) {
        if (tag >= TagCount() || !TagC(tag).IsExTag()) return;
        static_cast<ExTag&>(TagM(tag)).ReleaseTag();
    }
    static_cast<ExTag&>(TagM(e_TagOpt)).SetTag(optSet);
    Cell* set = optSet.GetM();
    if (set != nullptr && set->CellSKey() == PatchOpt::c_skey) {
        auto* o = static_cast<PatchOpt*>(set);
        if (o->TagCount() > PatchOpt::e_Mode && o->TagM(PatchOpt::e_Mode).IsTag())
            static_cast<ExTag&>(TagM(e_TagMode))
                .SetTag(static_cast<Tag&>(o->TagM(PatchOpt::e_Mode)));
    }
}

// Reads one integer option and answers none whenever it cannot be had: nothing bound, a cell of
// another class, an index out of range or a value that is no integer. The second argument at a
// call is therefore the tool's behaviour without options.
int PatchTool::OptInt(int tag, int none) const {
    if (!IsExTagBound(e_TagOpt)) return none;
    Cell const* set = TagC(e_TagOpt).Get();
    if (set == nullptr || set->CellSKey() != PatchOpt::c_skey) return none;
    auto const* o = static_cast<PatchOpt const*>(set);
    if (tag < 0 || tag >= o->TagCount()) return none;
    Cell const* v = o->TagC(tag).Get();
    if (v == nullptr || !v->IsInherited(IntCell::c_skey)) return none;
    return static_cast<IntCell const*>(v)->Val();
}

int PatchTool::Mode() const {
    return ExTagInt(e_TagMode, 0);
}

int PatchTool::Dir() const {
    if (TagCount() <= e_TagDir) return 0;
    return const_cast<BTag&>(TagC(e_TagDir)).Int();
}

void PatchTool::Refresh() {
    // The direction buttons matter only when the user chooses the family, so the tool button
    // groups are switched off outside mode 0. A mode that has not changed leaves them alone.
    if (TagCount() > e_TagMode && TagC(e_TagMode).IsDirty()) {
        bool const manual = Mode() == 0;
        for (int g = 0; g < m_scrButs.GroupCount(); ++g)
            if (m_scrButs.GroupM(g).m_type == e_ButGrpTool)
                m_scrButs.GroupM(g).m_enabled = manual ? 1 : 0;
    }
    EditTool::Refresh();
}

// The surface edge option covers polygon edges too. With no options bound, all three kinds can be
// picked.
f_SnapMask PatchTool::PickMask() const {
    unsigned mask = 0;
    if (OptInt(PatchOpt::e_CurSeg, 1) != 0) mask |= f_PickCurSeg;
    if (OptInt(PatchOpt::e_SurfEdg, 1) != 0) mask |= f_PickSurfEdg | f_PickPolEdg;
    return f_SnapMask(mask);
}

f_DrawZoneFlag PatchTool::DrawZoneFlag() const {
    f_DrawZoneFlag f = 0;
    if (OptInt(PatchOpt::e_ShowIndex, 1) != 0) f |= f_DrawZoneIndex;
    if (OptInt(PatchOpt::e_ShowOrient, 1) != 0) f |= f_DrawZoneArrow;
    return f;
}

// A list works with one patch zone, the first found; AddPickToZones feeds further picks into it
// instead of opening another.
PatchZone* PatchTool::ZoneM(int obj) const {
    if (obj < 0 || obj >= m_zones.Length() || m_zones[obj] == nullptr) return nullptr;
    Container<Zone> const& l = *m_zones[obj];
    for (int k = 0; k < l.Length(); ++k)
        if (l[k] != nullptr && l[k]->CellSKey() == PatchZone::c_skey)
            return static_cast<PatchZone*>(l[k]);
    return nullptr;
}

int PatchTool::AddPickToZones(int obj, GeomPick<double> const& pick, e_Bool& /*flag*/,
                              int /*hint*/) {
    while (m_zones.Length() <= obj) ZoneContAdd(m_zones, new Container<Zone>());
    Nurbs<double> const* m = ObjModelC(obj);
    int const e = pick.ItemI();
    if (m == nullptr || e < 0 || e >= m->m_elems.Length() || m->m_elems[e] == nullptr) return -1;
    // The open edge option applies to element types 2 to 7; picks on other types pass unchecked. A
    // negative Ih is taken as 0 for the test.
    if (OptInt(PatchOpt::e_OpenEdg, 0) != 0) {
        int const t = m->m_elems[e]->Type();
        if (t >= 2 && t <= 7 && !m->IsOpenEdg(e, pick.Ih() < 0 ? 0 : pick.Ih(), pick.EdgI()))
            return -1;
    }
    // A refused pick reports no zone: the edit-tool base then records the pick as free.
    if (PatchZone* z = ZoneM(obj)) {
        // The mark is read before the pick is tried, because a result of -1 alone does not tell a
        // misfit from a duplicate.
        int const misfit = z->MisfitPick();
        int const r = z->AddPick(pick);
        DirtyZonesBox();
        // A pick that fits nowhere changes no zone, but the build must say why it was left out.
        if (r < 0 && z->MisfitPick() != misfit) Dirty();
        if (r < 0) return -1;
        for (int k = 0; k < m_zones[obj]->Length(); ++k)
            if ((*m_zones[obj])[k] == z) return k;
        return -1;
    }
    // The constructor tries the pick itself and cannot return a refusal, so it shows as a zone
    // without curves and is reported as -1.
    auto* z = new PatchZone(*this, obj, pick);
    int const k = AddZone(obj, z);
    return z->CountU() + z->CountV() > 0 ? k : -1;
}

void RegisterPatchToolCells() {
    RegisterCellClass<PatchTool>();
    RegisterCellClass<PatchZone>();
}
