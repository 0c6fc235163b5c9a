/*
 * Groups the points of the selected edges into loops, decides a side for each, and turns handle
 * values into the offset parameters that the offset polygons read. For offsetting, CalculateLoops
 * traces, splits and classifies the loops, and the driver then gives their points a parameter
 * through SPnt::InitializeOffsetParam. Rounding needs no loops: SEdg::InitializeOffsetParams works
 * out the setback on both faces of one edge and stores it through the same SPnt method. A flat
 * face takes a distance and a NURBS face a curve parameter, hence the separate cases for flat,
 * NURBS and mixed pairs.
 */
#include "mesh/smesh/SMesh.h"

#include "base/BRay.h"
#include "base/ContainerAlgo.h"
#include "cell/EnumICell.h"
#include "geom/segment/BaseSegment.h"
#include "geom/segment/LenArc.h"
#include "geom/segment/NurbsSegment.h"
#include "geom/surface/NurbsSurface.h"
#include "mesh/polys/NSurf.h"
#include "mesh/polys/Surf.h"
#include "mesh/smesh/RoundSurface.h"

#include <cmath>
#include <numbers>

namespace {

void AppendLoop(Container<DynamicArray<SPnt*>>& loops, DynamicArray<SPnt*>* loop) {
    loops.m_items = MoveItemToCont(loops.m_items, loops.m_count, loops.m_capacity, loop, 4);
}

void Reverse(DynamicArray<SPnt*>& a) {
    for (int i = 0, j = a.Length() - 1; i < j; ++i, --j) std::swap(a[i], a[j]);
}

// The positions from..to-1 of ring, counted cyclically (from == to gives the whole ring).
DynamicArray<SPnt*>* Cyclic(DynamicArray<SPnt*> const& ring, int from, int to) {
    int const m = ring.Length();
    auto* out = new DynamicArray<SPnt*>();
    // The remainder of a negative number is negative in C++, so m is added before the second
    // modulo. With m = 4, from = 3 and to = 1 the count is 2, and positions 3 and 0 are copied.
    int const count = ((to - from) % m + m) % m;
    for (int k = 0; k < (count == 0 ? m : count); ++k) out->Add(ring[(from + k) % m], m);
    return out;
}

e_StartEnd LoopsOther(int end) {
    return end == 0 ? e_StartEnd(1) : e_StartEnd(0);
}

Surf const* SurfOf(SPnt const& p) {
    SPol const* pol = p.pol.GetObj();
    return pol != nullptr ? pol->surf : nullptr;
}

// The NURBS surface of a point's polygon, or null for a flat face.
NurbsSurface<double> const* NurbsOf(SPnt const& p) {
    Surf const* s = SurfOf(p);
    if (s == nullptr || !s->IsNSurf()) return nullptr;
    return &static_cast<NSurf const*>(s)->Nurbs();
}

// The parameter of uv along the edge after e.
double NextEdgT(NurbsSurface<double> const& s, int e, Vec2<double> const& uv) {
    // The boundary edges are numbered 0 to 3 around the surface, so edge 3 is followed by edge 0.
    return s.CalcSurCutUV_EdgT((e + 1) % 4, uv);
}

} // namespace

void SMesh::CalculateLoops(Container<DynamicArray<SPnt*>>& loops, DynamicArray<e_InOut>& inOut) {
    DynamicArray<SPnt*> starts;
    for (int e = 0; e < sedgs.Length(); ++e) {
        SEdg* edge = sedgs[e];
        if (edge == nullptr || !edge->selected) continue;
        if (SPnt* s = edge->startPnt.GetObj()) starts.Add(s, 16);
        if (SPnt* s = edge->endPnt.GetObj()) starts.Add(s, 16);
    }

    for (int si = 0; si < starts.Length(); ++si) {
        SPnt* s = starts[si];
        // A point reached by an earlier trace is not traced again. The loop numbers must therefore
        // still be -1 on entry; a second call would find every start numbered and produce no
        // loops.
        if (s->loopIndex.m_val >= 0) continue;
        int const n = loops.Length();
        auto* L = new DynamicArray<SPnt*>();
        AppendLoop(loops, L);
        inOut.Add(e_InOutUndecided, 4);
        L->Add(s, 8);
        s->loopIndex.m_val = n;
        // Every step numbers a point that was not numbered n, so the trace ends.
        for (;;) {
            SPnt* p = (*L)[L->Length() - 1];
            SPnt* q = p->NextLoopSPntMP();
            if (q != nullptr) {
                if (q->loopIndex.m_val == n) break;
                L->Add(q, 8);
                q->loopIndex.m_val = n;
                continue;
            }
            BaseSegment<double> const* seg = p->Seg();
            // A closed segment is a full ring by itself, so there is no chain to follow backwards.
            if (seg != nullptr && !seg->m_closed) {
                // The chain ran out: trace it from the first point the other way.
                Reverse(*L);
                for (;;) {
                    q = (*L)[L->Length() - 1]->PrevLoopSPntMP();
                    if (q == nullptr || q->loopIndex.m_val == n) break;
                    L->Add(q, 8);
                    q->loopIndex.m_val = n;
                }
                // Back in running order, each point again follows its predecessor, which the
                // dead-end test and the angle sums below rely on.
                Reverse(*L);
            }
            break;
        }

        // A loop that comes back along the same edge on its other side has a dead end there:
        // one dead end besides the start, or two, split it into its two sides.
        int const m = L->Length();
        DynamicArray<int> dead;
        // Two cyclic neighbours on the same edge mark the turn from one side to the other. Edges
        // e1, e2 traced out and back give the points e1, e2, e2, e1, with dead ends at 0 and 2 and
        // so the halves 0..1 and 2..3.
        for (int k = 0; k < m; ++k)
            if ((*L)[k]->edg.GetObj() == (*L)[(k + m - 1) % m]->edg.GetObj()) dead.Add(k, 4);
        int a0 = -1;
        int a1 = -1;
        if (dead.Length() == 1 && dead[0] >= 1) {
            a0 = 0;
            a1 = dead[0];
        } else if (dead.Length() == 2) {
            a0 = dead[0];
            a1 = dead[1];
        }
        if (a0 >= 0) {
            DynamicArray<SPnt*>* A = Cyclic(*L, a0, a1);
            DynamicArray<SPnt*>* B = Cyclic(*L, a1, a0);
            // Both halves are copied before this, because A takes the slot that held L; L must not
            // be used afterwards.
            loops.Replace(A, n);
            AppendLoop(loops, B);
            inOut[n] = e_InOutIn;
            inOut.Add(e_InOutOut, 4);
        }
    }

    DynamicArray<double> sums;
    for (int j = 0; j < loops.Length(); ++j) {
        sums.Add(0.0, loops.Length());
        DynamicArray<SPnt*> const& L = *loops[j];
        int const len = L.Length();
        if (len <= 1) {
            // A single point has no turn to measure. This also clears the side a split may have
            // given, leaving the choice to the last pass.
            inOut[j] = e_InOutUndecided;
            continue;
        }
        BaseSegment<double> const* first = L[0]->Seg();
        BaseSegment<double> const* last = L[len - 1]->Seg();
        bool const closed = first != nullptr && last != nullptr && last->Count() > 0 &&
                            first->Pnt(0) == last->Pnt(last->Count() - 1);
        // The sum is the total turning of the loop. Around one square face in a flat grid, each
        // inner corner gives pi - pi/2, in total 2 pi; on the outer side each gives pi - 3 pi/2,
        // in total -2 pi. An open chain has no predecessor for its first point, so it starts at 1.
        for (int k = closed ? 0 : 1; k < len; ++k)
            sums[j] += L[k]->AngleAcwLoop(L[(k + len - 1) % len]);
        // An open chain keeps the side its split gave it, since its turning encloses nothing.
        if (!closed) continue;
        if (sums[j] < 0.0) inOut[j] = e_InOutOut;
        if (sums[j] > 0.0) inOut[j] = e_InOutIn;
    }

    for (int j = 0; j < loops.Length(); ++j) {
        if (inOut[j] != e_InOutUndecided) continue;
        DynamicArray<SPnt*> const& L = *loops[j];
        // An undecided loop takes the side opposite to the loop across one of its edges, if that
        // one is settled. For a lone selected edge the first loop finds nothing settled and
        // becomes In by its zero sum; the second then sees In and becomes Out. Ascending order
        // matters here.
        for (int k = 0; k < L.Length() && inOut[j] == e_InOutUndecided; ++k) {
            SEdg* e = L[k]->edg.GetObj();
            if (e == nullptr || !e->IsSPnt(LoopsOther(L[k]->end))) continue;
            SPnt const* r = e->SPntP(LoopsOther(L[k]->end));
            int const c = r->loopIndex.m_val;
            if (c < 0 || c >= inOut.Length() || inOut[c] == e_InOutUndecided) continue;
            inOut[j] = inOut[c] == e_InOutIn ? e_InOutOut : e_InOutIn;
        }
        if (inOut[j] == e_InOutUndecided) inOut[j] = sums[j] < 0.0 ? e_InOutOut : e_InOutIn;
    }
}

double SEdg::RoundRadius() const {
    // The shared-edge record appears only once an offset has made it, so before that even a valid
    // radius reads as 0.
    if (!selected || shaEdgLeg.m_obj == nullptr || hnd.m_obj == nullptr) return 0.0;
    double const r = hnd.m_obj->value;
    // A damaged value rounds nothing, as a value at or below the minimum does.
    return std::isfinite(r) && r > 1e-10 ? r : 0.0;
}

void SEdg::InitializeOffsetParams(ec_RoundMode const& mode, double tol) {
    SPnt* S = startPnt.GetObj();
    SPnt* E = endPnt.GetObj();
    if (S == nullptr || E == nullptr || hnd.m_obj == nullptr) return;
    double const R = hnd.m_obj->value;
    if (!std::isfinite(R) || tol > R) return;
    Surf const* sS = SurfOf(*S);
    Surf const* sE = SurfOf(*E);
    if (sS == nullptr || sE == nullptr) return;
    int const m = mode.Int();
    using RS = RoundSurface<double>;

    if (sS->IsFSurf() && sE->IsFSurf()) {
        Vec3<double> nS(0, 0, 0);
        Vec3<double> nE(0, 0, 0);
        sS->CalcNorm(nS);
        sE->CalcNorm(nE);
        double d = 0.0;
        if (m == 0) {
            d = RS::CalculateFilletFlat(nS, nE, R);
        } else if (m == 1) {
            // R is the width of the chamfer strip, and g the angle between the normals. For g =
            // pi/2 and R = 2 the setback is 1 / sin(pi/4) = 1.414 on each face, and the strip
            // between them is 2 wide. Nearly coplanar faces get no setback.
            double const g = nS.Angle(nE);
            // Folded faces (opposed normals) would need an infinite setback.
            d = g < 0.001 || g > std::numbers::pi - 0.001
                    ? 0.0
                    : (R / 2.0) / std::sin(std::numbers::pi / 2.0 - g / 2.0);
        } else if (m == 2) {
            d = R;
        }
        S->InitializeOffsetParam(d, nullptr, 0.0);
        E->InitializeOffsetParam(d, nullptr, 0.0);
        return;
    }

    if (sS->IsFSurf() != sE->IsFSurf()) {
        // One NURBS side n against one flat side f.
        SPnt* n = sS->IsFSurf() ? E : S;
        SPnt* f = sS->IsFSurf() ? S : E;
        NurbsSurface<double> const* ns = NurbsOf(*n);
        BaseSegment<double> const* fseg = f->Seg();
        BRay<double> plane;
        SPol const* fpol = f->pol.GetObj();
        if (ns == nullptr || fseg == nullptr || fpol == nullptr || !fpol->CalculatePlane(plane))
            return;
        // The solvers take the plane's normal on the same side of the faces as the NURBS
        // face's normal (dS/dv x dS/du). A grid surface's loop runs anticlockwise about the
        // opposite of its normal, a flat face's about its own; so where the two faces run the
        // shared edge opposite ways, as in a consistently oriented model, the flat face's
        // normal lies on the other side from the grid's and is turned.
        Vec3<double> tf(0, 0, 0);
        Vec3<double> tn(0, 0, 0);
        fseg->CalcTan(tf, fseg->MidT());
        // Without a NURBS segment tn stays zero, the dot product is 0 and the plane keeps its
        // normal.
        if (BaseSegment<double> const* nseg = n->Seg()) nseg->CalcTan(tn, nseg->MidT());
        if (tf.Dot(tn) < 0.0) plane.direction = plane.direction * -1.0;
        int const e = n->index.position;
        double u = 0.0;
        double d = 0.0;
        Vec2<double> uv(0.0, 0.0);
        if (m == 0) {
            Vec3<double> centre;
            // On failure u is still 0 and d is put back to 0, so a partial result from the solver
            // never reaches the faces.
            if (RS::CalculateFilletIsoFlat(centre, uv, d, *ns, e, plane, *fseg, R, tol))
                u = NextEdgT(*ns, e, uv);
            else
                d = 0.0;
        } else if (m == 1) {
            if (RS::CalculateChamferIsoFlat(uv, d, *ns, e, plane, *fseg, R, tol))
                u = NextEdgT(*ns, e, uv);
            else
                d = 0.0;
        } else if (m == 2) {
            u = RS::CalculateBlend(*ns, e, R);
            d = R;
        }
        n->InitializeOffsetParam(0.0, &u, 0.0);
        f->InitializeOffsetParam(d, nullptr, 0.0);
        return;
    }

    NurbsSurface<double> const* nS = NurbsOf(*S);
    NurbsSurface<double> const* nE = NurbsOf(*E);
    if (nS == nullptr || nE == nullptr) return;
    int const eS = S->index.position;
    int const eE = E->index.position;
    double uS = 0.0;
    double uE = 0.0;
    if (m == 0) {
        Vec3<double> unused;
        Vec2<double> uvS;
        Vec2<double> uvE;
        // The fillet is solved once from each face, with the roles swapped. Nothing is stored
        // until both succeed, so the two points get their parameters together or not at all.
        if (!RS::CalculateFilletIsoNurbs(unused, uvS, *nS, eS, *nE, R, tol)) return;
        if (!RS::CalculateFilletIsoNurbs(unused, uvE, *nE, eE, *nS, R, tol)) return;
        uS = NextEdgT(*nS, eS, uvS);
        uE = NextEdgT(*nE, eE, uvE);
    } else if (m == 1) {
        Vec2<double> uvS;
        Vec2<double> uvE;
        if (!RS::CalculateChamferIsoNurbs(uvS, uvE, *nS, *nE, eS, eE, R, tol)) return;
        uS = NextEdgT(*nS, eS, uvS);
        uE = NextEdgT(*nE, eE, uvE);
    } else if (m == 2) {
        uS = RS::CalculateBlend(*nS, eS, R);
        uE = RS::CalculateBlend(*nE, eE, R);
    } else {
        return;
    }
    S->InitializeOffsetParam(0.0, &uS, 0.0);
    E->InitializeOffsetParam(0.0, &uE, 0.0);
}

void SPnt::InitializeOffsetParam(double d, double const* t, double tol) {
    auto* prm = new NOffsetParam<double>();
    prm->dist = d;
    Surf const* s = SurfOf(*this);
    if (s != nullptr && s->IsFSurf()) {
        prm->tol = tol;
        // A flat face uses only the distance; t is ignored even when given.
        prm->side = e_CwAcw(1);
    } else if (t != nullptr) {
        prm->aux = *t;
    } else if (NurbsSurface<double> const* ns = NurbsOf(*this)) {
        int const e = index.position;
        BaseSegment<double> const* seg = Seg();
        if (seg != nullptr && e >= 0 && e <= 3) {
            NurbsSegment<double> c;
            // The distance is measured on the one iso line through the middle of the edge. Where
            // the surface's width varies along the edge, the pulled-back line is d away only
            // there.
            if (ns->CalcIsoSeg(c, e, seg->MidT()) >= 0) {
                using LA = LenArc<double, BaseSegment<double>>;
                Container<LA> cache;
                LA::AllocLen(cache, c, c.m_knot, tol);
                if (e == 0 || e == 3) {
                    prm->aux = LA::CalcLengthT(cache, c, d);
                } else {
                    // For edges 1 and 2 the iso line ends at this edge, so d is measured back from
                    // its end and the parameter is mirrored to grow away from the edge. On a line
                    // of length 10 with even speed over 0..1, d = 2 gives t1 = 0.8 and aux = 0.2.
                    double const t1 = LA::CalcLengthT(cache, c, LA::CalcLength(cache, c) - d);
                    prm->aux = c.EndT() - (t1 - c.StartT());
                }
            }
        }
    }
    param.MoveObj(prm);
}
