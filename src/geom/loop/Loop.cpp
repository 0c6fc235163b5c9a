/*
 * Traces loops through a network of branches, then samples, groups, orients and tests them. A loop
 * owns no geometry: tracing appends oriented branch copies to the shared loopBranches and the loop
 * keeps their interval, and sampling does the same with plane points in the shared pos2d. Removing
 * entries ahead of a loop's interval therefore makes it stale. Orientation needs the sampled
 * points in plane mode, or groups and lengths in surface mode, so sampling or AllocGroups comes
 * first. The containment and overlap tests read what AllocPosBB left: points, box and z range.
 */
#include "geom/loop/Loop.h"

#include "base/CSys.h"
#include "base/Container.h"
#include "base/PlanarPolygon.h"
#include "base/RawArray.h"
#include "base/Vec3.h"
#include "geom/elem/Element.h"

#include <cmath>

namespace {

// The calling thread's parameter array of the sampling (its own, so that the element's and
// the segments' scratch arrays stay free for the evaluation).
template <class T>
DynamicArray<T>& SampleTBuff() {
    thread_local DynamicArray<T> s_t;
    // One array per thread and type: a second call empties the one an earlier caller still holds,
    // so its use must not nest.
    s_t.Reset();
    return s_t;
}

} // namespace

// ---- Tracing -----------------------------------------------------------------------------------

template <class T>
bool Loop<T>::AllocFromOpenBranches(DynamicArray<Branch<T>>& loopBranches,
                                    DynamicArray<Branch<T>> const& branches,
                                    DynamicArray<Interval> const& pntEnds,
                                    DynamicArray<BranchP<T>>& ends, int start) {
    // Walks from end to end: take a branch, look up the fan of ends at the point it leads to, find
    // the end it arrives by, and leave by the fan's previous end, cyclically. A non-empty
    // branchIntr is continued, which is right only while its copies are the last in loopBranches.
    // A walk that breaks off still returns true with what it gathered.
    open = false;
    if (branchIntr.count <= 0) branchIntr = Interval{loopBranches.Length(), 0};
    if (start < 0 || start >= ends.Length()) return false;

    // Appends the branch of end k, walked away from the end's point.
    auto take = [&](int k) -> bool {
        int const pos = Branch<T>::FindPos(branches, ends[k].branch);
        if (pos < 0) return false;
        Branch<T> copy = branches[pos];
        if (ends[k].end == 1) copy.Reverse();
        loopBranches.Add(copy, branches.Length());
        ++branchIntr.count;
        ends[k].used = true;
        return true;
    };

    if (take(start)) {
        // Each branch can be left from either of its two ends, so twice the branch count bounds
        // the walk even on inconsistent input.
        int const limit = 2 * branches.Length();
        for (int step = 0; step < limit; ++step) {
            // A reference into the array that take() appends to: read it before take(), not after.
            Branch<T> const& last = loopBranches[loopBranches.Length() - 1];
            int const q = last.endPnt;
            if (q < 0 || q >= pntEnds.Length()) break;
            Interval const r = pntEnds[q];
            if (r.start < 0 || r.count <= 0 || r.start + r.count > ends.Length()) break;
            // The end by which the walk arrives: the branch's end at its edge's last point
            // when walked forward, at its first point when walked backward.
            int const arriveCode = last.reversed == 0 ? 1 : 0;
            int k = -1;
            for (int m = 0; m < r.count; ++m) {
                BranchP<T> const& bp = ends[r.start + m];
                if (bp.branch == last.index && bp.end == arriveCode) {
                    k = m;
                    break;
                }
            }
            if (k < 0) break;
            // The end just before it in the fan: the sharpest left turn in plane mode.
            int const leave = r.start + (k + r.count - 1) % r.count;
            // In a fan of 3, arriving at 0 leaves by 2. In a fan of 1 the arriving end is itself
            // the leaving end, so a dead end sends the walk back along the same branch. Such
            // double copies are what RemScratches and ConvertToOpenLoop look for. A used end,
            // normally the start, ends the walk.
            if (ends[leave].used) break;
            if (!take(leave)) break;
        }
    }

    length = T(0);
    for (int m = 0; m < branchIntr.count; ++m) length += loopBranches[branchIntr.start + m].length;
    return branchIntr.count > 0 && branchIntr.start >= 0;
}

template <class T>
void Loop<T>::AllocFromClosedBranch(DynamicArray<Branch<T>>& loopBranches, Branch<T> const& branch,
                                    e_FwdRev dir) {
    open = false;
    branchIntr = Interval{loopBranches.Length(), 1};
    Branch<T> copy = branch;
    if (dir != e_Fwd) copy.Reverse();
    loopBranches.Add(copy, 8);
    length = branch.length;
}

// Cancels branches walked out and straight back, found as cyclic neighbours with the same index.
// Indices 1 2 3 3 2 lose 3 3, then the 2 2 this brings together, and 1 remains. Only this loop's
// interval is corrected, so runs stored behind it in loopBranches would be left with wrong starts.
template <class T>
void Loop<T>::RemScratches(DynamicArray<Branch<T>>& loopBranches) {
    if (branchIntr.start < 0 || branchIntr.start + branchIntr.count > loopBranches.Length()) return;
    int const s = branchIntr.start;
    int i = 0;
    // Every step either moves on or removes two copies, so the walk ends.
    while (branchIntr.count >= 2 && i < branchIntr.count) {
        int const n = branchIntr.count;
        int const j = (i + 1) % n;
        if (loopBranches[s + i].index != loopBranches[s + j].index) {
            ++i;
            continue;
        }
        // The higher position goes first, so that the lower one still names the right copy. j is
        // below i only where the pair spans the wrap.
        if (j < i) {
            loopBranches.Delete(s + i);
            loopBranches.Delete(s + j);
        } else {
            loopBranches.Delete(s + j);
            loopBranches.Delete(s + i);
        }
        branchIntr.count -= 2;
        // One step back, because the copy before the removed pair has a new neighbour. If nothing
        // is left, i ends at -1, but the count below 2 stops the loop before it is used.
        i = i - 1 > 0 ? i - 1 : 0;
        // A pair removed across the wrap leaves the new last and first copies as neighbours:
        // recheck them rather than leave the walk past the end.
        if (i >= branchIntr.count) i = branchIntr.count - 1;
    }
    length = T(0);
    for (int m = 0; m < branchIntr.count; ++m) length += loopBranches[s + m].length;
}

// Recognises a run that is one chain walked out and back, by exactly two turns (a copy with its
// predecessor's index) half a run apart and mirrored indices between them. B C C B A A turns at 2
// and 5, and is rotated to C B A A B C. Any other run is left unchanged. Use it before
// RemScratches, which would cancel such a run to nothing.
template <class T>
void Loop<T>::ConvertToOpenLoop(DynamicArray<Branch<T>>& loopBranches) {
    int const n = branchIntr.count;
    int const s = branchIntr.start;
    if (n < 2 || n % 2 != 0 || s < 0 || s + n > loopBranches.Length()) return;
    int turns[2] = {-1, -1};
    int found = 0;
    for (int k = 0; k < n; ++k) {
        if (loopBranches[s + k].index != loopBranches[s + (k + n - 1) % n].index) continue;
        if (found == 2) return;
        turns[found++] = k;
    }
    if (found != 2) return;
    int const k0 = turns[0];
    int const k1 = turns[1];
    if (n != 2 * (k1 - k0)) return;
    for (int t = 0; t < n / 2; ++t) {
        int const back = ((k0 - 1 - t) % n + n) % n;
        if (loopBranches[s + k0 + t].index != loopBranches[s + back].index) return;
    }
    // Rotate the run so that the chain starts at k0: reverse both parts, then the whole.
    if (k0 > 0) {
        loopBranches.Reverse(Interval{s, k0});
        loopBranches.Reverse(Interval{s + k0, n - k0});
        loopBranches.Reverse(Interval{s, n});
    }
    // The run keeps both halves: the first is the chain, the second its way back, and
    // branchIntr.count still covers both.
    open = true;
}

// ---- Plane measurement and orientation ---------------------------------------------------------

template <class T>
void Loop<T>::AllocPosBB(DynamicArray<Vec2<T>>& pos2d, DynamicArray<Branch<T>> const& loopBranches,
                         Container<Element<T>> const& elements, CSys<T> const* cs) {
    posIntr = Interval{pos2d.Length(), 0};
    // Starts inverted (min above max), so that the first point sets both ends. A loop without
    // samples stays so and fails the z test of IsLoopBoxOverlap.
    zRange = Range<T>(std::numeric_limits<T>::max(), std::numeric_limits<T>::lowest());
    box = BBox2D<T>();
    box.valid = true;
    if (branchIntr.count <= 0 || branchIntr.start < 0 ||
        branchIntr.start + branchIntr.count > loopBranches.Length())
        return;
    DynamicArray<T>& params = SampleTBuff<T>();
    for (int m = 0; m < branchIntr.count; ++m) {
        Branch<T> const& c = loopBranches[branchIntr.start + m];
        int const ei = c.edge.m_elem;
        if (ei < 0 || ei >= elements.Length() || elements[ei] == nullptr) continue;
        Element<T> const& e = *elements[ei];
        params.Reset();
        e.CalcNewtonIsoDivT(params, c.edge, 4, false);
        int const np = params.Length();
        if (np == 0) continue;
        SurfEtp se;
        static_cast<EdgTopo&>(se) = c.edge;
        se.m_orient = e.IsOrient() ? e.Orient() : e_CwAcw(e_CwAcw::c_undecided);
        // Each copy gives its points without the one at which the next copy begins.
        int const count = np > 1 ? np - 1 : 1;
        // With parameters 0, 0.5, 1 a forward copy gives 0 and 0.5, a reversed one 1 and 0.5. A
        // chain walked out and back thus still gets its far end, from the returning copy.
        for (int q = 0; q < count; ++q) {
            T const t = c.reversed == 0 ? params[q] : params[np - 1 - q];
            Vec3<T> p;
            e.CalcEdgPnt(p, se, t);
            Vec3<T> l = p;
            if (cs != nullptr) cs->CalcPntWorldToCs(l, p);
            Vec2<T> const xy(l.x, l.y);
            pos2d.Add(xy, 64);
            box.AddPnt(xy);
            if (l.z < zRange.min) zRange.min = l.z;
            if (l.z > zRange.max) zRange.max = l.z;
            ++posIntr.count;
        }
    }
}

// Needs AllocPosBB first, and ConvertToOpenLoop where chains may be open, since open loops stay
// undecided. A closed loop always gets a side: whatever is not found counter-clockwise, even a run
// without points, counts as clockwise.
template <class T>
void Loop<T>::AllocOrientFlat(DynamicArray<Vec2<T>> const& pos2d) {
    if (open) {
        orient = e_CwAcw(e_CwAcw::c_undecided);
        return;
    }
    DynamicArray<Vec2<T>>& buf = Pos2dBuffM();
    buf.Reset();
    if (posIntr.start >= 0 && posIntr.count > 0 &&
        posIntr.start + posIntr.count <= pos2d.Length()) {
        buf.ReAllocMem(posIntr.count);
        for (int m = 0; m < posIntr.count; ++m) buf.AddFast(pos2d[posIntr.start + m]);
    }
    // Works on the copy in the thread's buffer, so the shared pos2d and the intervals into it stay
    // as they are.
    ShrinkArrayScratchLoop(buf);
    e_CwAcw const r = CalcCwAcw2dFnc<T>(buf);
    orient = e_CwAcw(r == e_CwAcw::c_acw ? e_CwAcw::c_acw : e_CwAcw::c_cw);
}

// ---- Surface-mode grouping and orientation -----------------------------------------------------

template <class T>
void Loop<T>::AllocArrayOpen(DynamicArray<Loop>& loops) {
    int const n = loops.Length();
    if (n < 2) return;
    for (int i = 0; i < n; ++i) {
        loops[i].id = i;
        loops[i].prev = i - 1;
        loops[i].next = i + 1 < n ? i + 1 : -1;
    }
}

// Loops sharing a branch, directly or through others, get one group, and the list is relinked so
// that each group is contiguous, as AllocOrient requires. If 0 shares with 2 and 1 with 3, the
// order becomes 0, 2, 3, 1 with groups 0, 0, 1, 1. Branch groups must be negative on entry, since
// any other value counts as already grouped.
template <class T>
void Loop<T>::AllocGroups(DynamicArray<Loop>& loops, DynamicArray<Branch<T>>& branches,
                          DynamicArray<Branch<T>> const& loopBranches) {
    int const n = loops.Length();
    if (n == 0) return;
    AllocArrayOpen(loops);

    // The branch in `branches` of copy m of a loop, or null.
    auto branchOf = [&](Loop const& l, int m) -> Branch<T>* {
        int const c = l.branchIntr.start + m;
        if (c < 0 || c >= loopBranches.Length()) return nullptr;
        int const pos = Branch<T>::FindPos(branches, loopBranches[c].index);
        return pos >= 0 ? &branches[pos] : nullptr;
    };
    auto setGroup = [&](int li, int g) {
        Loop& l = loops[li];
        for (int m = 0; m < l.branchIntr.count; ++m) {
            Branch<T>* b = branchOf(l, m);
            if (b != nullptr && b->group < 0) b->group = g;
        }
        l.group = g;
    };
    int head = loops[0].next;
    if (head >= 0) loops[head].prev = -1;
    loops[0].prev = loops[0].next = -1;
    setGroup(0, 0);
    int last = 0;
    // Every round takes one loop out of the list of loops not yet grouped.
    for (int round = 1; round < n && head >= 0; ++round) {
        int taken = -1;
        int g = -1;
        int tail = head;
        for (int li = head; li >= 0; li = loops[li].next) {
            tail = li;
            Loop const& l = loops[li];
            for (int m = 0; m < l.branchIntr.count && g < 0; ++m) {
                Branch<T> const* b = branchOf(l, m);
                if (b != nullptr && b->group >= 0) g = b->group;
            }
            if (g >= 0) {
                taken = li;
                break;
            }
        }
        // No remaining loop touches a grouped branch, so the current group is complete and the
        // list's last loop opens the next number.
        if (taken < 0) {
            taken = tail;
            g = loops[last].group + 1;
        }
        int const p = loops[taken].prev;
        int const nx = loops[taken].next;
        if (p >= 0)
            loops[p].next = nx;
        else
            head = nx;
        if (nx >= 0) loops[nx].prev = p;
        loops[last].next = taken;
        loops[taken].prev = last;
        loops[taken].next = -1;
        setGroup(taken, g);
        last = taken;
    }
}

// Follows the next links from loop 0 and makes the longest closed loop of each group clockwise,
// the first one on a tie. Lengths 4, 10, 6 give acw, cw, acw.
template <class T>
void Loop<T>::AllocOrient(DynamicArray<Loop>& loops) {
    int const n = loops.Length();
    if (n == 0) return;
    int cand = -1;
    int li = 0;
    for (int step = 0; step < n && li >= 0 && li < n; ++step) {
        Loop const& l = loops[li];
        if (!l.open && l.length > T(0)) {
            bool const newGroup =
                l.prev < 0 || cand < 0 || l.prev >= n || loops[l.prev].group != l.group;
            if (newGroup || l.length > loops[cand].length) cand = li;
        }
        // The group ends here: its longest closed loop is its outline. Checked at every loop
        // of the chain, so that a group ending in an open or empty loop still gets one.
        bool const groupEnd = l.next < 0 || l.next >= n || loops[l.next].group != l.group;
        if (groupEnd && cand >= 0) {
            loops[cand].orient = e_CwAcw(e_CwAcw::c_cw);
            cand = -1;
        }
        li = l.next;
        if (li == 0) break;
    }
    // Closed loops of zero length end up here too, though they are never candidates. An
    // orientation set before the call is kept.
    for (int i = 0; i < n; ++i) {
        if (!loops[i].open && loops[i].orient == e_CwAcw::c_undecided)
            loops[i].orient = e_CwAcw(e_CwAcw::c_acw);
    }
}

// ---- Loop-level tests --------------------------------------------------------------------------

template <class T>
bool Loop<T>::IsChainBoundary(DynamicArray<Vec2<T>> const& pos2d, DynamicArray<Vec2<T>>& chain,
                              T tol) const {
    // Looks for the chain as consecutive loop points, from the first one matching chain[0],
    // forward and then backward. The comparison is strict and per axis, so a tol of 0 matches
    // nothing.
    int const nc = chain.Length();
    int const n = posIntr.count;
    if (nc == 0 || n <= 0 || posIntr.start < 0 || posIntr.start + n > pos2d.Length()) return false;
    auto near = [tol](Vec2<T> const& a, Vec2<T> const& b) {
        return std::abs(a.x - b.x) < tol && std::abs(a.y - b.y) < tol;
    };
    // Wraps negative positions too: with n = 5, m = -2 gives point 3.
    auto at = [&](int m) -> Vec2<T> const& { return pos2d[posIntr.start + ((m % n) + n) % n]; };
    int found = -1;
    for (int m = 0; m < n; ++m) {
        if (near(at(m), chain[0])) {
            found = m;
            break;
        }
    }
    if (found < 0) return false;
    bool fwd = true;
    for (int s = 1; s < nc && fwd; ++s) fwd = near(at(found + s), chain[s]);
    if (fwd) return true;
    for (int s = 1; s < nc; ++s)
        if (!near(at(found - s), chain[s])) return false;
    return true;
}

// Tests the chain's points only, not the pieces between them. An empty chain counts as inside even
// for a loop without points. The box check spares the polygon test for far points.
template <class T>
template <class C>
bool Loop<T>::IsChainInside(DynamicArray<Vec2<T>> const& pos2d, C& chain, bool onEdgeIn,
                            T tol) const {
    int const nc = chain.Length();
    if (nc == 0) return true;
    if (posIntr.start < 0 || posIntr.count <= 0 || posIntr.start + posIntr.count > pos2d.Length())
        return false;
    IntrArr<Vec2<T>, DynamicArray<Vec2<T>> const> const poly{pos2d, posIntr};
    for (int m = 0; m < nc; ++m) {
        Vec2<T> const p = chain[m];
        if (p.x < box.min.x - tol || p.x > box.max.x + tol || p.y < box.min.y - tol ||
            p.y > box.max.y + tol)
            return false;
        e_InOutEdge const r = IsPntInPolygonFnc<T>(p, poly, tol);
        if (r == e_InOutEdgeOut) return false;
        if (r == e_InOutEdgeEdge && !onEdgeIn) return false;
    }
    return true;
}

template <class T>
bool Loop<T>::IsLoopBoxOverlap(Loop const& other, T tol) const {
    return box.IsBoxOverlap(other.box, tol) && other.zRange.min <= zRange.max + tol &&
           other.zRange.max >= zRange.min - tol;
}

// Handed out without a reset, so it may still hold the points of the last use on this thread.
template <class T>
DynamicArray<Vec2<T>>& Loop<T>::Pos2dBuffM() {
    thread_local DynamicArray<Vec2<T>> s_buf;
    return s_buf;
}

// The member definitions are in this source file, so other types for T would not link.
template struct Loop<double>;
template struct Loop<float>;

// Instantiating the class leaves out its member templates, so IsChainInside is instantiated per
// chain type. C is deduced with its constness, hence a const and a non-const form of each; a new
// chain type needs its own entry.
#define VEMRO_LOOP_CHAIN_INSIDE(T)                                                                 \
    template bool Loop<T>::IsChainInside<DynamicArray<Vec2<T>>>(                                   \
        DynamicArray<Vec2<T>> const&, DynamicArray<Vec2<T>>&, bool, T) const;                      \
    template bool Loop<T>::IsChainInside<DynamicArray<Vec2<T>> const>(                             \
        DynamicArray<Vec2<T>> const&, DynamicArray<Vec2<T>> const&, bool, T) const;                \
    template bool Loop<T>::IsChainInside<IntrArr<Vec2<T>, DynamicArray<Vec2<T>>>>(                 \
        DynamicArray<Vec2<T>> const&, IntrArr<Vec2<T>, DynamicArray<Vec2<T>>>&, bool, T) const;    \
    template bool Loop<T>::IsChainInside<IntrArr<Vec2<T>, DynamicArray<Vec2<T>>> const>(           \
        DynamicArray<Vec2<T>> const&, IntrArr<Vec2<T>, DynamicArray<Vec2<T>>> const&, bool, T)     \
        const;                                                                                     \
    template bool Loop<T>::IsChainInside<IntrArr<Vec2<T>, DynamicArray<Vec2<T>> const>>(           \
        DynamicArray<Vec2<T>> const&, IntrArr<Vec2<T>, DynamicArray<Vec2<T>> const>&, bool, T)     \
        const;                                                                                     \
    template bool Loop<T>::IsChainInside<IntrArr<Vec2<T>, DynamicArray<Vec2<T>> const> const>(     \
        DynamicArray<Vec2<T>> const&, IntrArr<Vec2<T>, DynamicArray<Vec2<T>> const> const&, bool,  \
        T) const;

VEMRO_LOOP_CHAIN_INSIDE(double)
VEMRO_LOOP_CHAIN_INSIDE(float)
#undef VEMRO_LOOP_CHAIN_INSIDE
