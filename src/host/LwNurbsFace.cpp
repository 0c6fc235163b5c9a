/*
 * Turns host polygons into elements: triangles and quads directly, larger ones as islands with an
 * outline and holes. A host polygon is one ring of vertices, so a hole is reached over a bridge
 * that visits vertices twice, and LwPolToLoopsFnc cuts the ring into loops at such repeats.
 * AllocLwFace compares the turn of each loop with that of the whole ring, merges the agreeing ones
 * into a contour through JoinIslandsFnc and stores the others behind it. CalcFace is the entry and
 * resolves the vertex handles first. The scratch arrays are thread_local because faces are read by
 * parallel workers, and they keep their memory between calls.
 */
#include "host/LwNurbs.h"
#include "host/LwPolygon.h"

#include "base/CSys.h"
#include "base/PlanarPolygon.h"
#include "base/Sort.h"
#include "geom/elem/AlignPolNorm.h"
#include "geom/elem/Quad.h"
#include "geom/elem/Triangle.h"

#include <memory>

// ---- Loop splitting -----------------------------------------------------------------------------

void ShrinkArrayUnifyFnc(PntIncid* a, int& count) {
    if (count <= 0) return;
    // Works in place and treats the array as a ring: the points 3 3 5 3 with count 1 each become 3
    // with count 3 and 5 with count 1. The sum of the counts does not change.
    int kept = 1;
    for (int j = 1; j < count; ++j) {
        if (a[j].pnt == a[kept - 1].pnt) {
            a[kept - 1].count += a[j].count;
        } else {
            a[kept++] = a[j];
        }
    }
    // A single kept entry is first and last at once: there is nothing to fold.
    if (kept > 1 && a[kept - 1].pnt == a[0].pnt) {
        a[0].count += a[kept - 1].count;
        --kept;
    }
    count = kept;
}

namespace {

// A run of consecutive vertex positions on the walk's stack.
struct LwFaceRun {
    // A position in the vertex list, not a point index. The span counted by length also covers
    // positions that inner loops have already taken.
    int first = 0;
    int length = 0;
};

// The entry of point p in the merged incidence array (present by construction).
int LwFaceIncidAt(DynamicArray<PntIncid> const& incid, int p) {
    int lo = 0;
    int hi = incid.Length() - 1;
    while (lo <= hi) {
        int const mid = lo + (hi - lo) / 2;
        if (incid[mid].pnt == p) return mid;
        if (incid[mid].pnt < p)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -1;
}

} // namespace

template <class T>
void LwPolToLoopsFnc(DynamicArray<int>& out, DynamicArray<Interval>& loops,
                     DynamicArray<PntIncid>& incid, Points<T> const& /*store*/,
                     DynamicArray<int> const& ids) {
    out.Reset();
    loops.Reset();
    incid.Reset();
    int const n = ids.Length();
    if (n <= 0) return;
    incid.ReAllocMem(n);
    for (int j = 0; j < n; ++j) incid.Add(PntIncid{ids[j], 1}, n);
    // Sorting brings the visits of a point together, so the merge leaves one entry per point whose
    // count is its number of visits. LwFaceIncidAt searches by this order.
    if (n > 1) SortArray(incid.m_buffer, 0, n - 1);
    int merged = n;
    ShrinkArrayUnifyFnc(incid.m_buffer, merged);
    incid.m_length = merged;
    // Nothing merged means that no vertex is visited twice: the ring is a single loop and the walk
    // is not needed.
    if (merged == n) {
        loops.Add(Interval{0, n}, 1);
        out.ReAllocMem(n);
        for (int j = 0; j < n; ++j) out.Add(ids[j], n);
        return;
    }

    thread_local DynamicArray<int> s_entry;
    thread_local DynamicArray<bool> s_taken;
    thread_local DynamicArray<LwFaceRun> s_stack;
    s_entry.ReAlloc(n);
    s_taken.ReAlloc(n);
    s_stack.Reset();
    for (int j = 0; j < n; ++j) {
        s_entry[j] = LwFaceIncidAt(incid, ids[j]);
        s_taken[j] = false;
    }
    out.ReAllocMem(n);
    // Example: the ring 0 1 2 3 0 4 5 6 4 is a square bridged to a triangular hole. At position 3
    // the next vertex is 0, which closes 0 1 2 3 as loop {0, 4}. At position 7 the next vertex is
    // 4, which closes 4 5 6 as loop {4, 3}. At the end just 0 and 4 of the bridge remain and are
    // dropped.
    for (int j = 0; j < n; ++j) {
        // A point with a further visit to come opens a run of its own, because the walk can return
        // to it and a loop closes only at the first position of a run.
        if (s_stack.Length() > 0 && incid[s_entry[j]].count < 2)
            ++s_stack[s_stack.Length() - 1].length;
        else
            s_stack.Add(LwFaceRun{j, 1}, 16);
        int const q = ids[(j + 1) % n];
        int k = s_stack.Length() - 1;
        while (k >= 0 && ids[s_stack[k].first] != q) --k;
        if (k < 0) continue;
        int s = 0;
        for (int r = k; r < s_stack.Length(); ++r) s += s_stack[r].length;
        int const before = out.Length();
        int appended = 0;
        for (int pos = s_stack[k].first; pos < s_stack[k].first + s && pos < n; ++pos) {
            if (s_taken[pos]) continue;
            out.Add(ids[pos], n);
            s_taken[pos] = true;
            // Counting down here is what lets the last visit of a point join the current run
            // instead of opening another.
            --incid[s_entry[pos]].count;
            ++appended;
        }
        // A bridge walked there and back leaves at most its two ends: no loop.
        if (appended <= 2)
            out.m_length = before;
        else
            loops.Add(Interval{before, appended}, 4);
        // The run below takes over the span of what was just closed, so its positions stay
        // consecutive; the taken ones are skipped when it closes in turn.
        if (k > 0) s_stack[k - 1].length += s;
        s_stack.m_length = k;
    }
}

void JoinIslandsFnc(DynamicArray<int>& contour, DynamicArray<int> const& out, Interval const& iv) {
    int const m = iv.count;
    if (m <= 0) return;
    if (contour.Length() == 0) {
        contour.ReAllocMem(m);
        for (int i = 0; i < m; ++i) contour.Add(out[iv.start + i], m);
        return;
    }
    // Splices the loop in at the first of its points that the contour also has. Contour 0 1 2 3
    // and loop 5 2 6 meet at 2 and give 0 1 2 6 5 2 3, so the shared point occurs twice. A loop
    // without a shared point leaves the contour as it is.
    for (int i = 0; i < m; ++i) {
        int const p = out[iv.start + i];
        int k = 0;
        while (k < contour.Length() && contour[k] != p) ++k;
        if (k == contour.Length()) continue;
        int const old = contour.Length();
        contour.ReAlloc(old + m);
        // Runs from the back, since source and target overlap when the tail is longer than the
        // loop.
        for (int j = old - 1; j >= k; --j) contour[j + m] = contour[j];
        for (int j = 0; j < m; ++j) contour[k + j] = out[iv.start + (i + j) % m];
        return;
    }
}

// ---- The island ---------------------------------------------------------------------------------

namespace {

// The points of the index list projected into the frame, in list order, and whether they
// turn anticlockwise.
template <class T>
bool LwFaceAcw(Points<T> const& store, CSys<T> const& frame, int const* idx, int n) {
    thread_local DynamicArray<Vec2<T>> s_pts;
    s_pts.ReAlloc(n);
    for (int j = 0; j < n; ++j) frame.CalcPntWorldToCs(s_pts[j], store.m_pnts[idx[j]].m_pos);
    return CalcAcwOrient2dFnc<T>(s_pts);
}

} // namespace

template <class T>
bool LwPolygon<T>::AllocLwFace(DynamicArray<int> const& ids) {
    Points<T> const& store = *this->m_points;
    int const n = ids.Length();
    if (n < 3) return false;
    Vec3<T> norm;
    if (!CalcPolNormShiftFnc(store, ids, norm)) return false;
    // The plane of the normal through the first vertex, x towards the second: the projection
    // of the whole list and of each loop, so that their turns compare.
    CSys<T> frame;
    frame.AllocOrigin_IPntNorm_Kup(store.m_pnts[ids[0]].m_pos, store.m_pnts[ids[1]].m_pos, norm);
    bool const acw = LwFaceAcw(store, frame, ids.m_buffer, n);

    thread_local DynamicArray<int> s_out;
    thread_local DynamicArray<Interval> s_loops;
    thread_local DynamicArray<PntIncid> s_incid;
    thread_local DynamicArray<int> s_contour;
    LwPolToLoopsFnc(s_out, s_loops, s_incid, store, ids);
    if (s_out.Length() <= 2) return false;

    thread_local DynamicArray<bool> s_loopAcw;
    s_loopAcw.ReAlloc(s_loops.Length());
    for (int l = 0; l < s_loops.Length(); ++l)
        s_loopAcw[l] = LwFaceAcw(store, frame, s_out.m_buffer + s_loops[l].start, s_loops[l].count);

    s_contour.Reset();
    // Loops that turn like the whole ring belong to the outline; those that turn the other way are
    // holes and are added further down.
    for (int l = 0; l < s_loops.Length(); ++l)
        if (s_loopAcw[l] == acw) JoinIslandsFnc(s_contour, s_out, s_loops[l]);
    // An island needs an outline.
    if (s_contour.Length() == 0) return false;

    this->m_orientation = acw ? e_CwAcw::c_acw : e_CwAcw::c_cw;
    this->m_ih_ranges.Reset();
    this->m_positions.Reset();
    // An upper bound, not the final length: the loops that went into the contour are counted
    // twice.
    int const total = s_contour.Length() + s_out.Length();
    this->m_positions.ReAllocMem(total);
    auto addPos = [&](int p) {
        this->m_positions.AddEmptyM(total).AllocCpPnt(store.m_pnts[p].m_pos, p);
    };
    // Range 0 is the outline and the holes follow, each directly behind the one before. The square
    // with the triangular hole gives {0, 4} and {4, 3}.
    this->m_ih_ranges.Add(Interval{0, s_contour.Length()}, s_loops.Length());
    for (int i = 0; i < s_contour.Length(); ++i) addPos(s_contour[i]);
    for (int l = 0; l < s_loops.Length(); ++l) {
        if (s_loopAcw[l] == acw) continue;
        this->m_ih_ranges.Add(Interval{this->m_positions.Length(), s_loops[l].count},
                              s_loops.Length());
        for (int i = 0; i < s_loops[l].count; ++i) addPos(s_out[s_loops[l].start + i]);
    }
    this->AlignNorm(norm);
    this->RefreshBox();
    this->RefreshBubble(e_PAxisNone);
    return true;
}

// The template bodies are in this source file, so other translation units can link only to the
// instantiations listed here.
template class LwPolygon<double>;
template void LwPolToLoopsFnc(DynamicArray<int>&, DynamicArray<Interval>&, DynamicArray<PntIncid>&,
                              Points<double> const&, DynamicArray<int> const&);

// ---- The face reader ----------------------------------------------------------------------------

Element<double>* LwNurbs::CalcFace(int pol) const {
    LwPol const& rec = m_pols[pol];
    int const n = rec.m_count;
    if (n < 3) return nullptr;
    thread_local DynamicArray<int> s_ids;
    s_ids.ReAlloc(n);
    for (int k = 0; k < n; ++k) {
        s_ids[k] = FindPnt(m_vertIds[rec.m_first + k]);
        // One vertex without a stored point refuses the whole face, as an index of -1 must not
        // reach an element.
        if (s_ids[k] < 0) return nullptr;
    }
    st_GCorePolygon* const host = m_polIds[pol];
    if (n == 4)
        return new Quad<double>(m_points, host, Vec4<int>(s_ids[0], s_ids[1], s_ids[2], s_ids[3]));
    if (n == 3)
        return new Triangle<double>(m_points, host, Vec3<int>(s_ids[0], s_ids[1], s_ids[2]));
    // The island stays owned here until its loops are built, so a refusal deletes it; on success
    // ownership passes to the caller.
    auto isl = std::make_unique<LwPolygon<double>>(m_points, host);
    if (!isl->AllocLwFace(s_ids)) return nullptr;
    return isl.release();
}
