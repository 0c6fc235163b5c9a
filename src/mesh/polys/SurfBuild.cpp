// The surface builders of the mesh model: walls between two segments and side walls bridging
// two surfaces. They only append to a surface container over a given point store; nothing here
// writes to the host.

#include "base/BRay.h"
#include "base/CSys.h"
#include "base/Container.h"
#include "base/Edg4.h"
#include "base/ObjectGrid.h"
#include "base/SObject.h"
#include "base/VectorArray.h"
#include "geom/elem/Points.h"
#include "geom/elem/Remap.h"
#include "geom/knot/BKnot.h"
#include "geom/segment/BaseSegment.h"
#include "geom/segment/NurbsSegment.h"
#include "geom/surface/NurbsSurface.h"
#include "mesh/polys/BEdge.h"
#include "mesh/polys/FSurf.h"
#include "mesh/polys/NSurf.h"
#include "mesh/polys/Surf.h"

#include <memory>
#include <vector>

namespace {

// The container takes the pointer over and owns the surface from here on. The step is how far the
// capacity grows when it is full and is raised to 1 when not positive.
void AppendSurf(Container<Surf>& out, Surf* s, int step = 1) {
    out.m_items = MoveItemToCont(out.m_items, out.m_count, out.m_capacity, s, step > 0 ? step : 1);
}

using Seg = BaseSegment<double>;
using NSeg = NurbsSegment<double>;
using NSegPtr = std::unique_ptr<NSeg>;

// As with surfaces, the segment belongs to the container afterwards. A caller that only lends a
// segment must null the slot before the container is destroyed.
void SurfAppendSeg(Container<Seg>& c, Seg* seg, int step) {
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, seg, step > 0 ? step : 1);
}

// A null segment gives a null copy, which lets the patch code carry an absent side through without
// testing for it at each step.
NSegPtr NCopy(Seg const* seg) {
    return NSegPtr(seg != nullptr ? NSeg::CloneNSeg(*seg) : nullptr);
}

// Works on a copy, so the given segment keeps its direction. Null stays null here as well.
NSegPtr Reversed(NSeg const* seg) {
    NSegPtr r(seg != nullptr ? NSeg::CloneNSeg(*seg) : nullptr);
    if (r) r->Reverse();
    return r;
}

// Flatness of the control points of the given segments (absent ones skipped): 0 flat within
// tol, 1 not flat, -1 degenerate.
int Flatness(std::initializer_list<Seg const*> segs, double tol) {
    // The control points of all segments go into one list, so the test covers the whole boundary
    // and not each segment alone.
    VectorArray<Vec3<double>, double> cps;
    for (Seg const* s : segs)
        if (s != nullptr) s->ExportChainCp(cps, false);
    return cps.IsFlatness(tol);
}

// A one-point segment at the reference's point with the knot vector of like.
NSegPtr OnePoint(PRef<double> const& at, Seg const& like) {
    // Taking the knot vector of like gives the collapsed segment a layout that matches the side
    // opposite to it, which a patch with a side shrunk to a corner needs.
    BKnot<double> knot;
    like.CalcKnot(knot);
    auto p = NSegPtr(new NSeg());
    p->AllocSingular(at.CalcCp(), at.m_pnt, knot);
    return p;
}

// Gives two segments one common degree and knot vector (their shapes stay). The knot
// unification may replace the segments, so they are handed over and taken back.
void UnifyPair(NSegPtr& a, NSegPtr& b) {
    // The container owns the two segments while the knots are unified, hence the release; a step
    // of 2 fits exactly this pair.
    Container<Seg> pair;
    SurfAppendSeg(pair, a.release(), 2);
    SurfAppendSeg(pair, b.release(), 2);
    bool unused = false;
    NSeg::UnifyKnots(pair, unused);
    NSegPtr* back[2] = {&a, &b};
    for (int k = 0; k < 2; ++k) {
        // The slot is read only now because unification may have put another object there. It is
        // nulled at once so that the container's destructor does not delete a segment that goes
        // back to the caller.
        Seg* s = pair.m_items[k];
        pair.m_items[k] = nullptr;
        // The callers need NURBS segments. One of another kind is converted by copying, and the
        // original is deleted because nobody else owns it any more.
        auto* n = dynamic_cast<NSeg*>(s);
        if (n == nullptr && s != nullptr) {
            n = NSeg::CloneNSeg(*s);
            delete s;
        }
        back[k]->reset(n);
    }
}

// A flat trimmed face over store with one loop of copies of the segments that are present and
// not collapsed within tol; null when no segment is left.
FSurf* FlatLoop(::Points<double>& store, std::initializer_list<Seg const*> segs, double tol) {
    // The segments must come in loop order, each starting where the one before ends, since they
    // are appended to the curve as given. The caller owns the returned face.
    auto* f = new FSurf(store);
    NurbsCurve<double>* cur = f->AddEmptyCurM(1);
    for (Seg const* s : segs) {
        if (s == nullptr || s->IsSingularP(tol)) continue;
        Seg* copy = s->Clone();
        // The curve takes the copy over; the caller's segment stays untouched.
        if (copy != nullptr) cur->MoveSegBB(copy, 4);
    }
    // All segments were absent or collapsed, so the face has no boundary and is dropped. The
    // caller then appends nothing.
    if (cur->SegCount() == 0) {
        delete f;
        return nullptr;
    }
    // Whether the curve is closed can be settled only after the last segment is in, and the box is
    // computed from the finished curve.
    cur->RefreshClosed();
    f->RefreshBoxRecur();
    return f;
}

} // namespace

// Picks the kind of wall from the control-point counts: 2 and 2 give a flat quad, equal counts
// above 2 give a ruled surface, and anything else returns -1. For example 4 and 4 with equal knots
// gives a grid of 4 by 2 control points, while 2 and 4 is refused. Nothing is appended before the
// checks have passed, so -1 leaves out unchanged.
int Surf::CreateExtrude2Seg(Container<Surf>& out, ::Points<double>& store,
                            BaseSegment<double> const& a, BaseSegment<double> const& b) {
    int const na = a.Count();
    int const nb = b.Count();
    if (na == 2 && nb == 2) {
        // Two straight segments: the flat quad A start, B start, B end, A end.
        int const p[4] = {a.Pnt(0), b.Pnt(0), b.Pnt(1), a.Pnt(1)};
        // The quad is built from stored points alone, so a detached end (index below 0) or an
        // index beyond the store refuses the wall.
        for (int k = 0; k < 4; ++k)
            if (p[k] < 0 || p[k] >= store.Length()) return -1;
        DynamicArray<int> idx;
        for (int k = 0; k < 4; ++k) idx.Add(p[k], 4);
        auto* f = new FSurf(store);
        f->AllocPolygon(idx);
        AppendSurf(out, f);
        return out.Length() - 1;
    }
    // A straight segment against a curved one has no matching control points to rule between.
    if (na == 2 || nb == 2) return -1;
    // The ruled surface takes A's knot vector for both rows: it runs through B only when B
    // has the same control-point count and knot vector, anything else is refused.
    if (na < 2 || nb != na) return -1;
    BKnot<double> ka;
    BKnot<double> kb;
    a.CalcKnot(ka);
    b.CalcKnot(kb);
    if (!ka.IsEqualKnot(kb)) return -1;
    auto* ns = new NSurf(store);
    ns->Nurbs().Alloc2SegU(a, b);
    // The grid must have one column per control point of A and exactly two rows; any other size
    // means that the allocation did not succeed, and the surface is still ours to delete.
    if (ns->Nurbs().CountU() != na || ns->Nurbs().CountV() != 2) {
        delete ns;
        return -1;
    }
    // Detached control points first get stored points, then the box is taken from the final
    // geometry, and the edge segments are built last because they are derived from it.
    ns->Nurbs().RefreshNoPnt(store);
    ns->Nurbs().RefreshBox();
    ns->ReAllocEdgSeg();
    AppendSurf(out, ns);
    return out.Length() - 1;
}

// Pairs edges purely by loop and position, so s and t must have the same structure, as a surface
// and its moved copy do. A differing loop count or outer orientation stops the whole run, whereas
// a differing edge count skips just that loop and an unusable edge just that wall.
void Surf::CreateBridge2Surf(Container<Surf>& out, ::Points<double>& store, Surf const& s,
                             Surf const& t) {
    int const loops = s.IhCount();
    if (loops < 1 || loops != t.IhCount()) return;
    e_CwAcw const orient = s.CalcOrient(0);
    // An undecided orientation is refused because the outward direction of each edge is computed
    // from it further down.
    if (orient == e_CwAcw::c_undecided || !(orient == t.CalcOrient(0))) return;
    for (int ih = 0; ih < loops; ++ih) {
        int const n = s.EdgCount(ih);
        if (n != t.EdgCount(ih)) continue;
        Container<BaseSegment<double>> const& sa = s[ih];
        Container<BaseSegment<double>> const& ta = t[ih];
        for (int k = 0; k < n && k < sa.Length() && k < ta.Length(); ++k) {
            if (!s.IsEdgOuterNotSing(ih, k) || !t.IsEdgOuterNotSing(ih, k)) continue;
            BaseSegment<double> const* es = sa[k];
            BaseSegment<double> const* et = ta[k];
            if (es == nullptr || et == nullptr || es->Count() != et->Count()) continue;
            int const w = CreateExtrude2Seg(out, store, *es, *et);
            if (w < 0) continue;
            // CreateExtrude2Seg returned the index of the wall it appended, so the wall is already
            // owned by out and is adjusted in place.
            Surf& wall = *out[w];
            wall.CopyAttributes(s);
            BRay<double> ray;
            // The ray is taken at the start parameter of the edge of s. AlignSurf flips the wall
            // when its normal points against that ray; without a ray the wall keeps the
            // orientation it was built with.
            if (s.CalcEdgPerpOut(ray, orient, IhEdgT<double>{ih, k, es->StartT()}))
                wall.AlignSurf(ray.direction);
            // A flipped grid surface drops its edge segments: they are rebuilt here.
            if (wall.IsNSurf()) wall.ReAllocEdgSeg();
        }
    }
}

// First tries one flat face over the entire boundary. Failing that, it pairs the segments of two
// opposite sides into a strip of patches, where each patch shares a joining line with the next.
// Indexes go to added only for surfaces that were really appended, so a skipped patch leaves no
// gap in the list.
template <class Sides>
void Surf::CreatePatch(Container<Surf>& out, ::Points<double>& store, DynamicArray<int>& added,
                       Sides const& sides, double tol) {
    VectorArray<Vec3<double>, double> cps;
    for (int s = 0; s < 4; ++s) Seg::ExportChainCp(cps, sides[s], false);
    // Only the result 0 takes the flat route; a degenerate boundary goes on to the strip, where
    // each patch is tested again by itself.
    if (cps.IsFlatness(tol) == 0) {
        auto* f = new FSurf(store);
        NurbsCurve<double>* cur = f->AddEmptyCurM(1);
        for (int s = 0; s < 4; ++s)
            for (int k = 0; k < sides[s].Length(); ++k) {
                // Null and collapsed segments are left out of the loop, since an edge without
                // length adds nothing to the outline.
                Seg const* seg = sides[s][k];
                if (seg == nullptr || seg->IsSingularP(tol)) continue;
                Seg* copy = seg->Clone();
                if (copy != nullptr) cur->MoveSegBB(copy, 8);
            }
        cur->RefreshClosed();
        f->RefreshBoxRecur();
        AppendSurf(out, f, 1);
        added.Add(out.Length() - 1, 4);
        return;
    }

    // A strip of patches between two long sides; the other two must be single segments.
    Container<Seg> const* longA = nullptr;
    // The sides run in loop order: capD leads from the end of longA to the start of longB, and
    // capC from the end of longB back to the start of longA. Sides 1 and 3 are tried as caps
    // first, so a boundary of four single segments uses sides 0 and 2 as the long ones.
    Container<Seg> const* longB = nullptr;
    Seg const* capC = nullptr;
    Seg const* capD = nullptr;
    if (sides[1].Length() == 1 && sides[3].Length() == 1) {
        longA = &sides[0], longB = &sides[2], capC = sides[3][0], capD = sides[1][0];
    } else if (sides[0].Length() == 1 && sides[2].Length() == 1) {
        longA = &sides[1], longB = &sides[3], capC = sides[0][0], capD = sides[2][0];
    } else {
        return;
    }
    int const a = longA->Length(), b = longB->Length();
    // An empty long side is a collapsed one and is allowed, but two sides that both have segments
    // must have equally many to be paired.
    if (a > 0 && b > 0 && a != b) return;
    int const n = a > b ? a : b;
    if (n < 1) return;
    // Both long sides are checked for null before the first patch is built, so a gap found here
    // leaves out and added unchanged.
    for (int k = 0; k < a; ++k)
        if ((*longA)[k] == nullptr) return;
    for (int k = 0; k < b; ++k)
        if ((*longB)[k] == nullptr) return;

    // Holds the joining line of the patch before, whose reverse becomes the first cap of the next
    // patch.
    NSegPtr prevCap1;
    for (int i = 0; i < n; ++i) {
        // The long sides run in opposite directions around the loop, so B is read backwards: with
        // n = 3, segment 0 of A faces segment 2 of B, 1 faces 1 and 2 faces 0.
        int const j = n - 1 - i;
        NSegPtr sA = a > 0 ? NCopy((*longA)[i]) : nullptr;
        NSegPtr sB = b > 0 ? NCopy((*longB)[j]) : nullptr;
        NSegPtr cap0 = i == 0 ? NCopy(capC) : Reversed(prevCap1.get());
        NSegPtr cap1;
        // The last patch (j = 0) ends on the given cap instead of a made line.
        if (j == 0 && capD != nullptr) {
            cap1 = NCopy(capD);
        } else {
            // The joining line from the end of sA to the start of sB; a collapsed long side
            // takes the corner from cap0, and without cap0 there is no such corner.
            NSeg const* from = sA ? sA.get() : cap0.get();
            NSeg const* to = sB ? sB.get() : cap0.get();
            if (from == nullptr || to == nullptr || from->Count() < 1 || to->Count() < 1) return;
            cap1 = NSegPtr(new NSeg(from->PC(from->Count() - 1), to->PC(0)));
        }
        if (!cap1) return;

        // The order sA, cap1, sB, cap0 walks once around the patch, which the flat loop relies on.
        int const flat = Flatness({sA.get(), cap1.get(), sB.get(), cap0.get()}, tol);
        if (flat == 0) {
            FSurf* f = FlatLoop(store, {sA.get(), cap1.get(), sB.get(), cap0.get()}, tol);
            if (f != nullptr) {
                AppendSurf(out, f, n);
                added.Add(out.Length() - 1, n);
            }
        } else if (flat == 1) {
            // A patch wants opposite sides running the same way, while the loop runs around. So sB
            // and cap0 are reversed: pa and pb both lead from cap0 to cap1, and pc and pd both
            // lead from A to B.
            NSegPtr pa = sA ? NCopy(sA.get()) : nullptr;
            NSegPtr pb = Reversed(sB.get());
            NSegPtr pc = Reversed(cap0.get());
            NSegPtr pd = NCopy(cap1.get());
            // A missing long side becomes a single point at its corner: the start of pc for A, the
            // end of pc for B. A missing cap is replaced by the point where pb starts.
            if (!pa && pb) pa = OnePoint(pc ? pc->PC(0) : pd->PC(0), *pb);
            if (!pb && pa)
                pb = OnePoint(pc ? pc->PC(pc->Count() - 1) : pd->PC(pd->Count() - 1), *pa);
            if (!pc && pb && pb->Count() > 0) pc = OnePoint(pb->PC(0), *pd);
            if (pa && pb && pc && pd && pa->Count() > 0 && pb->Count() > 0 && pc->Count() > 0 &&
                pd->Count() > 0) {
                // Opposite sides made compatible; their shapes stay.
                UnifyPair(pa, pb);
                UnifyPair(pc, pd);
                auto* ns = new NSurf(store);
                if (pa && pb && pc && pd && ns->Nurbs().PatchLegacy(*pa, *pb, *pc, *pd)) {
                    ns->Nurbs().RefreshNoPnt(store);
                    ns->Nurbs().RefreshBox();
                    ns->ReAllocEdgSeg();
                    AppendSurf(out, ns, n);
                    added.Add(out.Length() - 1, n);
                } else {
                    delete ns;
                }
            }
        }
        // Kept even when this patch produced no surface, because the next one still needs its
        // first cap.
        prevCap1 = NCopy(cap1.get());
    }
}

template void Surf::CreatePatch<Edg4<Container<BaseSegment<double>>>>(
    Container<Surf>&, ::Points<double>&, DynamicArray<int>&,
    Edg4<Container<BaseSegment<double>>> const&, double);

// Moves the surfaces out of the grid in row order without copying them: with 2 rows of 3 full
// cells, cell (1, 2) is the sixth surface appended. The grid keeps its size but its cells are
// empty afterwards.
void NSurf::MoveNSurfGrid(Container<Surf>& out, ObjectGrid<SObject<NurbsSurface<double>>>& grid) {
    int const total = grid.CountU() * grid.CountV();
    for (int u = 0; u < grid.CountU(); ++u)
        for (int v = 0; v < grid.CountV(); ++v) {
            SObject<NurbsSurface<double>>& cell = grid[u][v];
            if (cell.m_obj == nullptr) continue;
            NurbsSurface<double>* taken = cell.m_obj;
            // The cell gives up its pointer before the new owner takes it, so the grid's
            // destructor cannot delete the surface a second time.
            cell.m_obj = nullptr;
            auto* ns = new NSurf(*taken->m_points);
            // The surface that NSurf made for itself is dropped before the taken one goes in its
            // place.
            ns->surface.ResetObj();
            ns->surface.m_obj = taken;
            AppendSurf(out, ns, total);
        }
}

// Works in stages that depend on each other: a profile instance per rail frame, surfaces lofted
// through the instances of each span, neighbours joined, normals settled, surfaces moved to out,
// and flat caps last. The instances are kept until the end because the caps are made from the
// first and last of them.
void Surf::CreateRailLoft(Container<Surf>& out, ::Points<double>& store,
                          Container<DynamicArray<CSys<double>>> const& rail,
                          VectorArray<Vec2<double>, double> const& scaleAngle, bool railClosed,
                          Container<BaseSegment<double>> const& profile, bool profileClosed,
                          double ratio, Vec2<double> const& offset) {
    int const spans = rail.Length();
    if (spans == 0 || rail[0] == nullptr || rail[0]->Length() == 0) return;
    int const nProf = profile.Length();
    if (nProf == 0) return;
    for (int k = 0; k < nProf; ++k)
        if (profile[k] == nullptr) return;
    for (int c = 0; c < spans; ++c)
        if (rail[c] == nullptr) return;
    int totalFrames = 0;
    for (int c = 0; c < spans; ++c) totalFrames += rail[c]->Length();
    int const nVals = scaleAngle.Length();

    // One profile instance per rail frame (the last frame of each span starts the next).
    Container<Container<Seg>> inst;
    auto addInstance = [&](CSys<double> const& frame, bool shaped, double s, double a) {
        Container<Seg>& copy = inst.AddEmptyM(totalFrames);
        // Each instance is a detached copy, so the profile stays as it was and the instance gets
        // points of its own.
        for (int k = 0; k < nProf; ++k) {
            Seg* seg = profile[k]->Clone();
            if (seg == nullptr) continue;
            seg->ClearPnt();
            // The order matters: offset, then scale, then turn, all in the profile plane, and only
            // then the frame. With s = 2 and ratio = 0.5, x is doubled and y keeps its length.
            // Without scale values the profile goes into the frame unshaped.
            if (shaped) {
                seg->Move2D(Vec2<double>(-offset.x, -offset.y));
                seg->Scale2D(Vec2<double>(s, s * ratio));
                seg->RotateAcw2D(a);
            }
            seg->TransfCsToWorld(frame);
            SurfAppendSeg(copy, seg, nProf);
        }
        Seg::RefreshNoPntCur(store, copy, profileClosed);
    };
    double lastS = 1.0, lastA = 0.0;
    for (int c = 0; c < spans; ++c) {
        DynamicArray<CSys<double>> const& frames = *rail[c];
        int const m = frames.Length();
        double sc = 1.0, ac = 0.0, sn = 1.0, an = 0.0;
        if (nVals > 0) {
            // Span c blends from value c to value c + 1. The index wraps, so with 3 values span 2
            // runs from value 2 back to value 0, as a closed rail needs.
            sc = scaleAngle[c % nVals].x, ac = scaleAngle[c % nVals].y;
            sn = scaleAngle[(c + 1) % nVals].x, an = scaleAngle[(c + 1) % nVals].y;
        }
        // The last frame of the span is left out because the next span begins with it. With 5
        // frames, t = 2 gives f = 0.5, and t = 4 is not placed here.
        for (int t = 0; t + 1 < m; ++t) {
            // m >= 2 here, so the step has a divisor.
            double const f = double(t) / double(m - 1);
            addInstance(frames[t], nVals > 0, sc + f * (sn - sc), ac + f * (an - ac));
        }
        lastS = sn, lastA = an;
    }
    // An open rail has no next span to supply the final frame, so it is added with the last span's
    // end values. Two spans of 5 frames give 4 + 4 + 1 = 9 instances, a closed rail 8.
    if (!railClosed) {
        DynamicArray<CSys<double>> const& last = *rail[spans - 1];
        if (last.Length() > 0) addInstance(last[last.Length() - 1], nVals > 0, lastS, lastA);
    }
    int const nInst = inst.Length();
    if (nInst < 1) return;

    // One surface per profile segment and span, lofted through the span's instances.
    ObjectGrid<SObject<NurbsSurface<double>>> grid;
    // Rows are the profile segments and columns the spans, which gives the row by row order of the
    // result.
    ReAllocObjGridU(grid.m_rows, grid.m_count_u, grid.m_count_v, grid.m_capacity_u,
                    grid.m_capacity_v, nProf);
    ReAllocObjGridV(grid.m_rows, grid.m_count_u, grid.m_count_v, grid.m_capacity_u,
                    grid.m_capacity_v, spans);
    // Index of the instance that belongs to the first frame of the current span.
    int start = 0;
    for (int c = 0; c < spans; ++c) {
        int const m = rail[c]->Length();
        for (int k = 0; k < nProf; ++k) {
            Container<Seg> sections;
            // A loft needs at least two sections, so a shorter span gets no surface.
            bool ok = m >= 2;
            for (int t = 0; t < m && ok; ++t) {
                // The modulo closes the rail: with 8 instances, the last section of the second
                // span is (4 + 4) % 8 = 0, the very first instance. Neighbouring spans read the
                // same instance where they meet.
                Container<Seg> const& copy = *inst[(start + t) % nInst];
                ok = k < copy.Length() && copy[k] != nullptr;
                if (ok) SurfAppendSeg(sections, NSeg::CloneNSeg(*copy[k]), m);
            }
            if (!ok) continue;
            auto* surf = new NurbsSurface<double>(store);
            // A failed loft leaves its cell empty; the later steps skip such cells.
            if (!surf->AllocLoftSegU(sections, false, nullptr, nullptr)) {
                delete surf;
                continue;
            }
            grid[k][c].m_obj = surf;
        }
        // Neighbouring profile surfaces of the span share their common edge.
        int const joints = profileClosed ? nProf : nProf - 1;
        // In a closed profile the last segment also joins the first. A profile of one segment has
        // no neighbour and is not joined to itself.
        for (int k = 0; k < joints && nProf > 1; ++k) {
            NurbsSurface<double>* a = grid[k][c].m_obj;
            NurbsSurface<double>* b = grid[(k + 1) % nProf][c].m_obj;
            if (a == nullptr || b == nullptr) continue;
            NurbsSurface<double>::ConnectSurfToSurfLegacy(store, *a, e_AcwEdg4(1), *b, e_AcwEdg4(3),
                                                          true);
            // With equal counts the neighbour also takes over the knots along the common edge, so
            // both surfaces run through it alike.
            if (b->CountV() == a->CountV()) b->m_knot_v = a->m_knot_v;
        }
        // Runs after the joining, so that only control points still detached at that time get new
        // stored points.
        for (int k = 0; k < nProf; ++k)
            if (grid[k][c].m_obj != nullptr) {
                grid[k][c].m_obj->RefreshNoPnt(store);
                grid[k][c].m_obj->RefreshBox();
            }
        start += m - 1;
    }

    VectorArray<Vec3<double>, double> cps;
    // The outline is collected from the unplaced profile. The first point of each later segment
    // repeats the end of the one before and is skipped: two segments of 3 points give 5.
    for (int k = 0; k < nProf; ++k)
        for (int i = 0; i < profile[k]->Count(); ++i)
            if (k == 0 || i > 0) cps.Add(profile[k]->PC(i).CalcCp(), 16);
    if (CSys<double>::CalcOrient2D(cps) == e_CwAcw::c_acw) NurbsSurface<double>::FlipNormal(grid);

    // Remembers where the new surfaces begin, so that edge segments are rebuilt only for them and
    // not for what out held before.
    int const before = out.Length();
    NSurf::MoveNSurfGrid(out, grid);
    for (int s = before; s < out.Length(); ++s)
        if (out[s] != nullptr) out[s]->ReAllocEdgSeg();

    // A closed rail has no ends, and an open profile bounds no area, so neither gets caps. The
    // caps are turned opposite ways: the first along k of its frame, the last against k.
    if (profileClosed && !railClosed) {
        DynamicArray<CSys<double>> const& first = *rail[0];
        DynamicArray<CSys<double>> const& last = *rail[spans - 1];
        auto* f0 = new FSurf(store, *inst[0]);
        f0->AlignSurf(first[0].k);
        AppendSurf(out, f0, 2);
        if (last.Length() > 0) {
            auto* f1 = new FSurf(store, *inst[nInst - 1]);
            Vec3<double> const back = last[last.Length() - 1].k * -1.0;
            f1->AlignSurf(back);
            AppendSurf(out, f1, 1);
        }
    }
}

// Fills a loop of two to four edges with one patch. The edges are copied, turned until each starts
// where the one before ends, brought into a layout of four sides and patched; at the end the input
// edges are pointed at the new surface's edges. They are changed only after the patch has
// succeeded.
bool NSurf::Patch(Remap<double>& map, Container<BEdge>& edges) {
    int const n = edges.Length();
    if (n < 1 || map.m_target == nullptr) return false;
    ::Points<double>& store = *map.m_target;
    std::vector<NSegPtr> segs;
    for (int k = 0; k < n; ++k) {
        if (edges[k] == nullptr) return false;
        NSegPtr s = NCopy(&edges[k]->EdgSeg());
        if (!s || s->Count() < 1) return false;
        // A detached edge drops its point references and gets new points in the target store
        // below; the others are redirected to their mapped points.
        if (edges[k]->IsDetach())
            s->ClearPnt();
        else
            s->RemapPLegacy(map);
        segs.push_back(std::move(s));
    }
    if (n == 1 && segs[0]->Count() == 2) return false;
    if (n < 2 || n > 4) return false;

    // Joins: the same stored point, else the same position within 1e-10 on every axis.
    auto joined = [](PRef<double> const& a, PRef<double> const& b) {
        if (a.m_pnt >= 0 && a.m_pnt == b.m_pnt) return true;
        Vec3<double> const d = a.CalcCp() - b.CalcCp();
        return d.x > -1e-10 && d.x < 1e-10 && d.y > -1e-10 && d.y < 1e-10 && d.z > -1e-10 &&
               d.z < 1e-10;
    };
    auto first = [](NSeg const& s) -> PRef<double> const& { return s.PC(0); };
    auto last = [](NSeg const& s) -> PRef<double> const& { return s.PC(s.Count() - 1); };
    // Only the first pair may turn its earlier edge, since from k = 2 on that edge is already tied
    // to its predecessor. Edges A-B and C-B meet at their ends, so the second is turned to B-C. An
    // edge that meets nowhere fails the patch, so the edges must be given in chain order.
    for (int k = 1; k < n; ++k) {
        NSeg& prev = *segs[k - 1];
        NSeg& cur = *segs[k];
        if (joined(last(prev), first(cur))) continue;
        if (joined(last(prev), last(cur))) {
            cur.Reverse();
            continue;
        }
        if (k == 1 && joined(first(prev), first(cur))) {
            prev.Reverse();
            continue;
        }
        if (k == 1 && joined(first(prev), last(cur))) {
            prev.Reverse();
            cur.Reverse();
            continue;
        }
        return false;
    }
    // The chain must also close, or the four sides would not bound a region.
    if (!joined(last(*segs[n - 1]), first(*segs[0]))) return false;

    // The loop is locked and its detached points stored.
    Container<Seg> loop;
    for (int k = 0; k < n; ++k) SurfAppendSeg(loop, segs[k].get(), n);
    Seg::Lock(loop, true);
    Seg::RefreshNoPntCur(store, loop, true);
    // The container only borrowed the segments; nulling the slots leaves them to their unique
    // pointers.
    for (int k = 0; k < n; ++k) loop.m_items[k] = nullptr;

    // Sides 0 and 2 lie opposite each other and must run the same way, as must 1 and 3. That is
    // why later loop edges are reversed once they become side 2 or 3.
    NSegPtr side[4];
    int surfEdg[4] = {-1, -1, -1, -1}; // per input edge: the surface edge it becomes
    if (n == 2) {
        side[0] = std::move(segs[0]);
        side[2] = std::move(segs[1]);
        side[2]->Reverse();
        // The first side ends exactly where the second does.
        side[0]->PM(0).ChangeP(side[2]->PC(0));
        side[0]->PM(side[0]->Count() - 1).ChangeP(side[2]->PC(side[2]->Count() - 1));
        // With two edges A-B and B-A, sides 0 and 2 both run from A to B, and sides 3 and 1 shrink
        // to the points A and B.
        side[3] = OnePoint(side[0]->PC(0), *side[2]);
        side[1] = OnePoint(side[0]->PC(side[0]->Count() - 1), *side[2]);
        surfEdg[0] = 0, surfEdg[1] = 2;
    } else if (n == 3) {
        side[0] = std::move(segs[0]);
        side[1] = std::move(segs[1]);
        side[2] = std::move(segs[2]);
        side[2]->Reverse();
        // In a triangle the collapsed side sits at the corner where the first and the last edge
        // meet.
        side[3] = OnePoint(side[2]->PC(0), *side[1]);
        surfEdg[0] = 0, surfEdg[1] = 1, surfEdg[2] = 2;
    } else {
        for (int k = 0; k < 4; ++k) side[k] = std::move(segs[k]);
        side[2]->Reverse();
        side[3]->Reverse();
        surfEdg[0] = 0, surfEdg[1] = 1, surfEdg[2] = 2, surfEdg[3] = 3;
    }
    // Opposite sides need one common knot vector before the patch can be built from them.
    UnifyPair(side[0], side[2]);
    UnifyPair(side[1], side[3]);
    for (int k = 0; k < 4; ++k)
        if (!side[k] || side[k]->Count() < 1) return false;
    if (!Nurbs().PatchLegacy(*side[0], *side[2], *side[3], *side[1])) return false;
    Nurbs().RefreshNoPnt(store);
    Nurbs().RefreshBox();
    ReAllocEdgSeg();
    Container<Seg> const& surfEdges = (*this)[0];
    // Each input edge is given the surface edge it turned into, so with two edges the second gets
    // edge 2. Collapsed sides belong to no input edge and are left out.
    for (int k = 0; k < n; ++k) {
        int const e = surfEdg[k];
        if (e >= 0 && e < surfEdges.Length() && surfEdges[e] != nullptr)
            edges[k]->SetSurfEdg(*surfEdges[e]);
    }
    return true;
}
