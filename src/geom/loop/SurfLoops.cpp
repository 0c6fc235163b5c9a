// Regions of a plane-mode loop finder: ordering of the outlines, choice of holes, and the
// flat surfaces and closed curves made from them.

#include "geom/loop/SurfLoops.h"

#include "base/CSys.h"
#include "base/IntrArr.h"
#include "base/PlanarPolygon.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/surface/FlatSurface.h"

#include <memory>

namespace {

template <class T>
using LoopPnts = IntrArr<Vec2<T>, DynamicArray<Vec2<T>> const>;

// Whether b lies inside a (points on a's boundary counting as inside when onEdgeIn), the
// boxes overlapping first.
template <class T>
bool IsLoopInside(Loop<T> const& a, Loop<T> const& b, DynamicArray<Vec2<T>> const& pos2d,
                  bool onEdgeIn, T tol) {
    // Loops whose boxes do not meet within tol are rejected here, before the costlier test of b's
    // points against a's chain.
    if (!a.IsLoopBoxOverlap(b, tol)) return false;
    LoopPnts<T> const pts{pos2d, b.posIntr};
    return a.IsChainInside(pos2d, pts, onEdgeIn, tol);
}

// The comparison is exact, with no tolerance. AllocSurf uses it to keep a clockwise loop that runs
// along an anticlockwise loop's own outline from becoming that loop's hole.
template <class T>
bool IsSameBox(BBox2D<T> const& a, BBox2D<T> const& b) {
    return a.min.x == b.min.x && a.min.y == b.min.y && a.max.x == b.max.x && a.max.y == b.max.y;
}

} // namespace

// The finder is handed cs_ rather than the member cs, because cs is declared after finder and is
// not yet set while the finder is being built. AllocSurf comes last, as it reads the finder's
// finished lists.
template <class T>
SurfLoops<T>::SurfLoops(Container<Element<T>> const& elements, DynamicArray<EdgTopo> const* edges,
                        CSys<T> const* cs_, bool evenOdd, e_LoopsMode mode, T tol)
    : finder(elements, edges, mode, cs_), cs(cs_) {
    AllocSurf(tol, evenOdd);
}

template <class T>
void SurfLoops<T>::AllocSurf(T tol, bool evenOdd) {
    DynamicArray<Loop<T>> const& loops = finder.loops;
    DynamicArray<Vec2<T>> const& pos2d = finder.pos2d;
    DynamicArray<int>& cw = finder.cwLoops;
    DynamicArray<int> const& acw = finder.acwLoops;
    int const n = loops.Length();
    surfIntr.ReAllocMem(n);
    surfLoops.ReAllocMem(2 * n);

    // An outline comes before the outlines inside it, so that a hole found first is the
    // outermost one and islands inside it are told apart.
    int const ncw = cw.Length();
    // After the pass for j, no later loop contains cw[j]. Slots j + 1 to j + k - 1 hold the loops
    // already found inside cw[j], so j + k is the next slot to fill and never exceeds l. Both
    // loops are looked up again on each step because cw[j] may have changed.
    for (int j = 0; j + 1 < ncw; ++j) {
        int k = 1;
        for (int l = j + 1; l < ncw; ++l) {
            Loop<T> const& a = loops[cw[j]];
            Loop<T> const& b = loops[cw[l]];
            if (!a.IsLoopBoxOverlap(b, tol)) continue;
            // b lies inside a, so it is swapped into the next slot of the inner group and the loop
            // that stood there moves to l.
            if (IsLoopInside(a, b, pos2d, true, tol)) {
                int const s = cw[j + k];
                cw[j + k] = cw[l];
                cw[l] = s;
                ++k;
            } else if (IsLoopInside(b, a, pos2d, true, tol)) {
                // b contains a, so b takes slot j and a joins the inner group. With j = 0, k = 1,
                // l = 2, the order A, C, B becomes B, A, C. Loops scanned earlier need no second
                // look: one that contained B would have contained A as well.
                int const ia = cw[j];
                int const ib = cw[l];
                int const ic = cw[j + k];
                cw[j] = ib;
                cw[l] = ic;
                cw[j + k] = ia; // when j + k is l, A ends there
                ++k;
            }
        }
    }

    int const nacw = acw.Length();
    DynamicArray<int> depth;
    // Counts the clockwise loops around each anticlockwise one, boundary contact not counting as
    // inside. A loop inside one of them has depth 1 and makes no region; inside two it has depth 2
    // and does. Without evenOdd the array stays empty, and the test in the region loop stops
    // before reading it.
    if (evenOdd) {
        depth.ReAllocMem(nacw);
        for (int i = 0; i < nacw; ++i) {
            Loop<T> const& a = loops[acw[i]];
            int d = 0;
            for (int l = 0; l < ncw; ++l)
                if (IsLoopInside(loops[cw[l]], a, pos2d, false, tol)) ++d;
            depth.Add(d, 1);
        }
    }

    // Indexed by position in cw, not by loop number. A clockwise loop becomes a hole of one region
    // at most: the first anticlockwise loop to claim it clears its entry.
    DynamicArray<bool> freePos;
    freePos.ReAllocMem(ncw);
    for (int l = 0; l < ncw; ++l) freePos.Add(true, 1);

    DynamicArray<int> holes;
    for (int i = 0; i < nacw; ++i) {
        if (evenOdd && depth[i] % 2 != 0) continue;
        Loop<T> const& a = loops[acw[i]];
        holes.Reset();
        for (int l = 0; l < ncw; ++l) {
            if (!freePos[l]) continue;
            Loop<T> const& b = loops[cw[l]];
            if (IsSameBox(a.box, b.box)) continue;
            if (!IsLoopInside(a, b, pos2d, false, tol)) continue;
            // Since outer loops come first in cw, a loop nested in a hole meets that hole already
            // in the list and is passed over. If a contains H1 and H1 contains H2, only H1 is
            // taken here; H2 stays free for an island between them.
            bool inTaken = false;
            for (int h = 0; h < holes.Length() && !inTaken; ++h)
                inTaken = IsLoopInside(loops[holes[h]], b, pos2d, true, tol);
            if (inTaken) continue;
            holes.Add(cw[l], 4);
            freePos[l] = false;
        }
        // The interval must be recorded before the loops are appended, because its start is the
        // present length. With 3 loops stored and 2 holes found it is {3, 3}: the outer loop at 3,
        // the holes at 4 and 5.
        surfIntr.Add(Interval{surfLoops.Length(), 1 + holes.Length()}, n > 0 ? n : 1);
        surfLoops.Add(a, 2 * n);
        for (int h = 0; h < holes.Length(); ++h) surfLoops.Add(loops[holes[h]], 2 * n);
    }
}

template <class T>
template <class C, class S>
S* SurfLoops<T>::CalcFlatSur(Points<T> const& points, bool dirtyPnt, int region) const {
    if (region < 0 || region >= surfIntr.Length()) return nullptr;
    Interval const& r = surfIntr[region];
    if (r.start < 0 || r.count <= 0 || r.start + r.count > surfLoops.Length()) return nullptr;
    // The unique_ptr frees the half-built surface if a later step throws; release hands it to the
    // caller at the end.
    std::unique_ptr<S> sur(new S(points));
    sur->m_loops.ReAllocMem(r.count);
    for (int i = 0; i < r.count; ++i)
        sur->AddLoop(CalcLoopCur<C>(points, dirtyPnt, surfLoops[r.start + i]), r.count);
    sur->AlignNorm(cs != nullptr ? cs->k : Vec3<T>(T(0), T(0), T(-1)));
    // Index 0 is the outer loop, which AllocSurf stores first. The winding test below reads the
    // static 2D point buffer, so nothing that refills that buffer may come between the two calls.
    sur->AllocIhLoopCp2dBuff(cs, 0);
    sur->m_orientation =
        CalcAcwOrient2dFnc<T>(Surface<T>::Pnt2dBuffM()) ? e_CwAcw::c_acw : e_CwAcw::c_cw;
    sur->RefreshBox();
    return sur.release();
}

template <class T>
template <class C>
C* SurfLoops<T>::CalcLoopCur(Points<T> const& points, bool dirtyPnt, Loop<T> const& loop) const {
    std::unique_ptr<C> cur(new C(points));
    Interval const& bi = loop.branchIntr;
    DynamicArray<Branch<T>> const& lb = finder.loopBranches;
    Container<Element<T>> const& elems = *finder.elements;
    // A loop with an empty or out-of-range branch interval gives a curve without segments, not
    // null.
    if (bi.start < 0 || bi.count <= 0 || bi.start + bi.count > lb.Length()) return cur.release();
    for (int i = 0; i < bi.count; ++i) {
        Branch<T> const& b = lb[bi.start + i];
        int const e = b.edge.m_elem;
        // A branch whose element or segment cannot be had is left out, so the curve may hold fewer
        // segments than the loop has branches.
        if (e < 0 || e >= elems.Length() || elems[e] == nullptr) continue;
        BaseSegment<T>* const seg = elems[e]->CalcEtpSeg(b.edge);
        if (seg == nullptr) continue;
        if (dirtyPnt) seg->DirtyPnt();
        // Turns the segment to run the way the loop is walked, so that its last point is the one
        // that meets the next segment's start in the welding below.
        if (b.reversed == 1) seg->Reverse();
        cur->MoveSegBB(seg, bi.count);
    }
    // Each joint names one stored point: the end of a segment takes the next one's start
    // reference and exact position (its own weight stays, so its shape does not change).
    Container<BaseSegment<T>>& segs = cur->SegM();
    int const ns = segs.Length();
    // The modulo closes the ring: with 3 segments, the end of segment 2 is welded to the start of
    // segment 0, and a lone segment has its end welded to its own start.
    for (int k = 0; k < ns; ++k) {
        BaseSegment<T>& a = *segs[k];
        BaseSegment<T> const& b = *segs[(k + 1) % ns];
        if (a.Count() <= 0 || b.Count() <= 0) continue;
        PRef<T> const& src = b.PC(0);
        PRef<T>& dst = a.PM(a.Count() - 1);
        dst.PRef<T>::ChangeP(src);
        dst.ChangeCpRaw(src.CalcCp());
    }
    // Comes after the welding, so that closedness is judged on the joined ends.
    cur->RefreshClosed();
    return cur.release();
}

template class SurfLoops<double>;
template class SurfLoops<float>;

// Instancing the class does not instance its member templates, so each curve and surface
// combination used from other source files needs its own line here, or it fails to link.
template FlatSurface<double>*
SurfLoops<double>::CalcFlatSur<NurbsCurve<double>, FlatSurface<double>>(Points<double> const&, bool,
                                                                        int) const;
template FlatSurface<float>*
SurfLoops<float>::CalcFlatSur<NurbsCurve<float>, FlatSurface<float>>(Points<float> const&, bool,
                                                                     int) const;
template NurbsCurve<double>*
SurfLoops<double>::CalcLoopCur<NurbsCurve<double>>(Points<double> const&, bool,
                                                   Loop<double> const&) const;
template NurbsCurve<float>*
SurfLoops<float>::CalcLoopCur<NurbsCurve<float>>(Points<float> const&, bool,
                                                 Loop<float> const&) const;
