// The operations of Cur that change or test the geometry of one curve: extending its ends,
// joining and excluding segments, offsetting in a plane, dividing at cuts and into equal
// lengths, cropping, freezing, and the orientation, plane, inside and end-touching tests.

#include "mesh/curs/Cur.h"

#include "base/BRay.h"
#include "base/CSys.h"
#include "base/ContainerAlgo.h"
#include "base/Line.h"
#include "geom/elem/Points.h"
#include "geom/elem/Remap.h"
#include "geom/loop/NOffsetParam.h"
#include "geom/loop/OffsetSegLegacy.h"
#include "geom/segment/LineSegment.h"
#include "mesh/curs/CurPnt.h"
#include "mesh/curs/CurTopo.h"

#include <cmath>
#include <memory>

namespace {

using BSeg = BaseSegment<double>;
using V3 = Vec3<double>;

// Appends an item the container takes over.
template <class T>
void AppendOwned(Container<T>& c, T* item, int growth) {
    // Callers pass segment counts or their own growth step here, so a step of 0 or less is raised
    // to 1. The returned array replaces m_items because appending may move the items.
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, item, growth > 0 ? growth : 1);
}

// Two points coincide when each coordinate difference is strictly below tol.
bool IsCoincide(V3 const& a, V3 const& b, double tol) {
    // The test is per axis, not by distance: with tol 0.01, differences of 0.009 on all three axes
    // still coincide although the points lie about 0.0156 apart. With tol 0 even identical points
    // do not coincide, because the comparison is strict.
    return std::abs(a.x - b.x) < tol && std::abs(a.y - b.y) < tol && std::abs(a.z - b.z) < tol;
}

// The position of control point k: the stored point it names, else its cached position.
V3 StoredPos(Points<double> const* store, BSeg const& s, int k) {
    // The store is read first, so the tests see the current position of a shared point. The
    // position cached in the segment serves only when the index names no stored point.
    int const p = s.Pnt(k);
    if (store != nullptr && p >= 0 && p < store->Length()) return store->m_pnts[p].m_pos;
    V3 out;
    s.CalcCp(out, k);
    return out;
}

// The per-segment distance at the segment's id; 0 for an id outside the table and for a value
// that is not finite (nothing sound can be offset by it).
double SegDistAtId(DynamicArray<double> const& table, BSeg const& s) {
    // The table is looked up by segment id, not by the segment's position in the curve. A result
    // of 0 means "not offset" to both callers: OffsetCurve leaves the segment without a parameter,
    // and OffsetCurExplode ends the current run there.
    int const id = s.m_id;
    if (id < 0 || id >= table.Length()) return 0.0;
    double const d = table[id];
    return std::isfinite(d) ? d : 0.0;
}

using curs_pnt::SegEnds;

} // namespace

// ---- Extending ---------------------------------------------------------------------------------

void Cur::ExtendCurve(int pnt, bool start, bool end) {
    Container<BSeg>& segs = SegM();
    int const n = segs.Length();
    if (n <= 0 || m_points == nullptr) return;
    Points<double> const& store = *m_points;
    // An index that names no stored point leaves the curve as it is; both other overloads end up
    // here with the index AddPoint gave them.
    if (pnt < 0 || pnt >= store.Length()) return;
    auto repoint = [&](BSeg* s, int k) {
        if (s == nullptr || k < 0 || k >= s->Count()) return;
        // The order matters: the index must change before RefreshP loads positions from the store,
        // and the box is rebuilt from those positions before the curve box takes it in.
        s->PM(k).m_pnt = pnt;
        s->RefreshP(store);
        s->RefreshBox();
        AddBox(s->m_box);
    };
    if (start) repoint(segs[0], 0);
    if (end && segs[n - 1] != nullptr) repoint(segs[n - 1], segs[n - 1]->Count() - 1);
}

// The new point goes into the store passed in, but the index overload looks it up in m_points, so
// store has to be the curve's own point store.
void Cur::ExtendCurve(Points<double>& store, double dist, bool start, bool end) {
    Container<BSeg> const& segs = Seg();
    int const n = segs.Length();
    if (n <= 0) return;
    if (start && segs[0] != nullptr) {
        BRay<double> r;
        segs[0]->CalcTan(r, segs[0]->StartT());
        // Normalising makes dist a length rather than a multiple of the tangent vector. A start at
        // (0, 0, 0) with tangent (2, 0, 0) and dist 3 moves to (-3, 0, 0); the end adds the step
        // instead of subtracting it.
        V3 d = r.direction;
        d.Normalize();
        ExtendCurve(store.AddPoint(r.origin - d * dist, 16), true, false);
    }
    // The start has already been moved at this point, so on a curve of one segment the end tangent
    // is taken from the changed segment.
    if (end && segs[n - 1] != nullptr) {
        BRay<double> r;
        segs[n - 1]->CalcTan(r, segs[n - 1]->EndT());
        V3 d = r.direction;
        d.Normalize();
        ExtendCurve(store.AddPoint(r.origin + d * dist, 16), false, true);
    }
}

void Cur::ExtendCurve(Points<double>& store, BRay<double> const& ray, bool start, bool end,
                      e_PAxis axis) {
    Container<BSeg> const& segs = Seg();
    int const n = segs.Length();
    if (n <= 0) return;
    // A tangent parallel to the ray in the view plane gives no point: that end stays.
    auto extend = [&](BSeg const* s, bool atStart) {
        if (s == nullptr) return;
        BRay<double> r;
        s->CalcTan(r, atStart ? s->StartT() : s->EndT());
        r.direction.Normalize();
        V3 f;
        if (!r.IntersectRayRayAxis(f, ray, static_cast<int>(axis))) return;
        // Exactly one of the two flags is true, so each call re-points a single end. The point is
        // added only after the crossing was found, so an end that stays leaves no unused point in
        // the store.
        ExtendCurve(store.AddPoint(f, 16), atStart, !atStart);
    };
    if (start) extend(segs[0], true);
    if (end) extend(segs[n - 1], false);
}

// ---- Joining and excluding -------------------------------------------------------------------

int Cur::JoinCurveExclude(Points<double>& store, Container<Cur>& out, Cur& other, CSP const& joint,
                          CSP const& /*unused*/, int growth) {
    Container<BSeg>& mine = SegM();
    int const a = mine.Length();
    // A joint that names no control point of this curve gives -1 before anything is created or
    // moved, so both curves and out stay as they were.
    if (joint.m_seg < 0 || joint.m_seg >= a || mine[joint.m_seg] == nullptr) return -1;
    BSeg const& js = *mine[joint.m_seg];
    if (joint.m_pnt < 0 || joint.m_pnt >= js.Count()) return -1;
    // The stored point is read before any reversal or move, because the segment and control point
    // indices of the joint hold only for the present order.
    int const p = js.Pnt(joint.m_pnt);
    // When other is this curve, its segments count as 0 and are moved just once, by the first
    // loop.
    int const b = &other != this ? other.SegCount() : 0;
    int const step = a + b > 0 ? a + b : 1;

    Cur* const n = CloneEmpty(store);
    AppendOwned(out, n, growth);
    int const index = out.Length() - 1;

    // This curve must end at the joint, the other start there.
    if (mine[0] != nullptr && mine[0]->Count() > 0 && mine[0]->Pnt(0) == p) Reverse();
    for (int k = 0; k < a; ++k) {
        BSeg* const s = mine[k];
        // The slot is cleared before the segment is handed over, so that two containers do not
        // both own it and delete it twice.
        mine[k] = nullptr;
        if (s != nullptr) n->MoveSegBB(s, step);
    }
    if (b > 0) {
        Container<BSeg>& theirs = other.SegM();
        BSeg const* first = theirs[0];
        BSeg const* last = theirs[b - 1];
        bool const startsAtP = first != nullptr && first->Count() > 0 && first->Pnt(0) == p;
        bool const endsAtP =
            last != nullptr && last->Count() > 0 && last->Pnt(last->Count() - 1) == p;
        // A curve that both starts and ends at the joint is not reversed, since it already leaves
        // from there.
        if (!startsAtP && endsAtP) other.Reverse();
        for (int k = 0; k < b; ++k) {
            BSeg* const s = theirs[k];
            theirs[k] = nullptr;
            if (s != nullptr) n->MoveSegBB(s, step);
        }
    }
    n->RefreshClosed();
    return index;
}

void Cur::ExcludeSegments(Points<double>& store, Container<Cur>& out, DynamicArray<int>& indices,
                          DynamicArray<Interval>& runs) {
    int const nr = runs.Length();
    Container<BSeg>& segs = SegM();
    int const n = segs.Length();
    for (int r = 0; r < nr; ++r) {
        Interval const run = runs[r];
        // The length of out before the append is the index the new curve will get: with 4 curves
        // in out, two runs record 4 and 5. A run without usable segments still adds its empty
        // curve, which keeps one index per run.
        indices.Add(out.Length(), nr);
        Cur* const c = CloneEmpty(store);
        AppendOwned(out, c, 1);
        for (int j = 0; j < run.count; ++j) {
            int const k = run.start + j;
            // Run {2, 3} covers slots 2, 3 and 4; slots outside the curve are passed over. Where
            // runs overlap, the earlier run gets the segment and the later one finds a null slot.
            if (k < 0 || k >= n) continue;
            BSeg* const s = segs[k];
            segs[k] = nullptr;
            if (s != nullptr) c->MoveSegBB(s, run.count);
        }
    }
}

// ---- Offsetting ------------------------------------------------------------------------------

int Cur::OffsetCurve(Container<Cur>& out, Points<double>& store, double dist,
                     DynamicArray<double>* segDist, e_CwAcw side, CSys<double> const& cs,
                     double arcTol, double tol) {
    Container<BSeg> const& segs = Seg();
    int const n = segs.Length();
    if (n <= 0) return 0;
    Container<NOffsetParam<double>> params;
    // The parameters run parallel to the segments, one slot each. A slot left null marks a segment
    // that has no offset of its own.
    params.ReAllocNull(n);
    int offsetCount = 0;
    for (int i = 0; i < n; ++i) {
        BSeg const* s = segs[i];
        if (s == nullptr) continue;
        double d = segDist != nullptr ? SegDistAtId(*segDist, *s) : dist;
        // With tol 0.001 a distance of 0.0005 or -0.0005 becomes 0, while exactly 0.001 is kept. A
        // distance that is not finite is dropped here too, which covers the plain dist argument.
        if (!std::isfinite(d) || std::abs(d) < tol) d = 0.0;
        if (d == 0.0) continue;
        auto* param = new NOffsetParam<double>();
        param->dist = d;
        param->tol = arcTol;
        param->side = side;
        params[i] = param;
        ++offsetCount;
    }
    if (offsetCount == 0) return 0;

    Container<OffsetSegLegacy<double>::Chunk> chunks;
    OffsetSegLegacy<double>::OffsetNSegToOSegCS(true, chunks, segs, params, m_closed, &cs, tol);
    int const nc = chunks.Length();
    for (int c = 0; c < nc; ++c) {
        if (chunks[c] == nullptr) continue;
        OffsetSegLegacy<double>::Chunk& chunk = *chunks[c];
        int const len = chunk.Length();
        // The curve stays in a unique_ptr until it is known to hold a segment; a chunk that yields
        // none is skipped below and its empty curve is deleted.
        auto cur = std::make_unique<Cur>(store, m_sketch, -1);
        for (int k = 0; k < len; ++k) {
            OffsetSegLegacy<double> const* piece = chunk[k];
            if (piece == nullptr || piece->Count() < 1) continue;
            BSeg* const copy = piece->Clone();
            if (copy == nullptr) continue;
            // The pieces are in the coordinates of cs. Only the clone is brought to world
            // coordinates; the chunk stays untouched for the closed test that follows.
            copy->TransfCsToWorld(cs);
            cur->MoveSegBB(copy, len);
        }
        if (cur->SegCount() <= 0) continue;
        // The closed flag has to be known before RefreshNoPntCur, which takes it as an argument
        // when it works on the segments and the store.
        cur->m_closed = OffsetSegLegacy<double>::IsClosedChunk(chunk, tol);
        BSeg::RefreshNoPntCur(store, cur->SegM(), cur->m_closed);
        AppendOwned(out, cur.release(), nc);
    }
    // This counts chunks, including those skipped above, so fewer curves than this may have been
    // appended to out.
    return nc;
}

void Cur::OffsetCurExplode(Points<double>& store, Container<Cur>& out,
                           DynamicArray<double>& segDist, DynamicArray<int>& /*unused*/) {
    Container<BSeg> const& segs = Seg();
    int const n = segs.Length();
    bool newRun = true;
    for (int i = 0; i < n; ++i) {
        BSeg const* s = segs[i];
        // Distances 0, 2, 2, 0, 3 give two curves: one with segments 1 and 2, one with segment 4.
        if (s == nullptr || SegDistAtId(segDist, *s) == 0.0) {
            newRun = true;
            continue;
        }
        // The curve is made only when a run meets its first segment to keep, so zero distances in
        // a row add no empty curves. The running curve is therefore the last one in out.
        if (newRun) {
            AppendOwned(out, CloneEmpty(store), n);
            newRun = false;
        }
        Cur& last = *out[out.Length() - 1];
        BSeg* const copy = s->Clone();
        if (copy == nullptr) continue;
        last.MoveSegBB(copy, n);
        last.RefreshClosed();
    }
}

// ---- Dividing, cropping, freezing ------------------------------------------------------------

bool Cur::DivideFromCuts(Remap<double>& remap, Container<Cur>& out, f_CutCurFlag flags,
                         double tol) {
    IniCutCur();
    if (m_cut.m_obj == nullptr || remap.m_target == nullptr) return false;
    Points<double>& target = *remap.m_target;
    Container<BaseCurve<double>> pieces;
    m_cut.m_obj->DivideNew(target, pieces, flags, tol);
    int const np = pieces.Length();
    for (int k = 0; k < np; ++k) {
        BaseCurve<double>* const piece = pieces[k];
        if (piece == nullptr) continue;
        // Point indices are moved to the target store first, because the refresh below works on
        // the target and the new curve is built over it.
        piece->RemapPntLegacy(remap);
        // A closed curve stays closed only if it came back as a single piece; once it is split,
        // its pieces start out as open.
        bool const closed = np == 1 && m_closed;
        piece->m_closed = closed;
        BSeg::RefreshNoPntCur(target, piece->SegM(), closed);
        piece->RefreshClosed();

        auto cur = std::make_unique<Cur>(target, m_sketch, -1);
        cur->CopyElem(*piece, true);
        cur->m_closed = piece->m_closed;
        // The pieces are discarded: their segments move over rather than being cloned.
        Container<BSeg>& from = piece->SegM();
        Container<BSeg>& to = cur->SegM();
        int const ns = from.Length();
        for (int j = 0; j < ns; ++j) {
            BSeg* const s = from[j];
            // The piece is deleted together with the pieces container, so its slots are emptied to
            // keep the moved segments alive.
            from[j] = nullptr;
            if (s != nullptr) AppendOwned(to, s, ns);
        }
        AppendOwned(out, cur.release(), np);
    }
    // False does not mean that nothing was added: a curve that came back as one piece has been
    // appended as well.
    return np > 1;
}

void Cur::SubDivide(Remap<double>& remap, Container<Cur>& out, int n) {
    IniCutCur();
    CutState* const state = m_cut.m_obj;
    if (state == nullptr) return;
    Container<BSeg>& segs = SegM();
    // The cut state may have been made earlier, for another number of segments, so the smaller
    // count keeps both indices in range.
    int const ns = segs.Length() < state->SlotCount() ? segs.Length() : state->SlotCount();
    // A count of 0 has no piece length; it adds no cut, as a negative count does.
    if (n > 0) {
        for (int i = 0; i < ns; ++i) {
            BSeg* const s = segs[i];
            if (s == nullptr) continue;
            if (!s->IsLength()) s->AllocLength(1e-10);
            double const length = s->CalcLength();
            // Both ends are included, giving n + 1 records per segment: length 12 with n = 4 cuts
            // at lengths 0, 3, 6, 9 and 12. The lengths are turned into parameters because equal
            // parameter steps need not give equal lengths.
            for (int j = 0; j <= n; ++j) {
                double const t = s->CalcLengthT(static_cast<double>(j) * length / n);
                V3 p;
                s->CalcPnt(p, t);
                SegCutLeg<double> const rec(p, t);
                state->AddFootCutThresh(rec, i, 1e-10);
            }
        }
    }
    // Cuts that were already in the state take part in this division too, since IniCutCur keeps an
    // existing state.
    DivideFromCuts(remap, out, f_CutCurJoin, 1e-10);
    // Without this, the records added here would divide the curve again at the next
    // DivideFromCuts.
    state->slots.ResetItemsNULL();
}

void Cur::CropSegment(Container<Cur>& out, Points<double>& store, int seg, double t0, double t1) {
    if (seg < 0 || seg >= SegCount() || Seg()[seg] == nullptr) return;
    BSeg const& s = *Seg()[seg];
    double const a = s.CalcLimitT(t0);
    double const b = s.CalcLimitT(t1);
    // For a segment over 0 to 1, the request -0.5 to 0.25 crops 0 to 0.25, while 2 to 3 is clamped
    // to 1 and 1 and adds nothing. The negated form also rejects a parameter that is not a number.
    if (!(a < b)) return;
    BSeg* const piece = s.CloneCrop(a, b, -1, -1);
    if (piece == nullptr) return;
    auto cur = std::unique_ptr<Cur>(CloneEmpty(store));
    cur->MoveSegBB(piece, 1);
    BSeg::RefreshNoPntCur(store, cur->SegM(), false);
    AppendOwned(out, cur.release(), 1);
}

bool Cur::Freeze(Container<Cur>& out, Points<double>& store, int div, int growth) {
    if (SegCount() <= 0 || IsPolyLine()) return false;
    VectorArray<Vec3<double>, double> positions;
    BSeg::Calc5IsoDivPoints(positions, Seg(), div, m_closed, true);
    Container<BSeg> lines;
    LineSegment<double>::PolyLine(lines, positions, m_closed);
    int const nl = lines.Length();
    if (nl <= 0) return false;
    BSeg::RefreshNoPntCur(store, lines, m_closed);
    // The frozen curve keeps the source element index, unlike offset and divided curves, which get
    // -1.
    auto cur = std::make_unique<Cur>(store, m_sketch, m_srcElem);
    for (int k = 0; k < nl; ++k) {
        BSeg* const s = lines[k];
        lines[k] = nullptr;
        if (s != nullptr) cur->MoveSegBB(s, nl);
    }
    cur->RefreshClosed();
    AppendOwned(out, cur.release(), growth);
    return true;
}

// ---- Tests -----------------------------------------------------------------------------------

e_CwAcw Cur::CalculateCurveACWOrient(CSys<double> const& cs) const {
    Container<BSeg> const& segs = Seg();
    int const n = segs.Length();
    if (n <= 0) return e_CwAcw(e_CwAcw::c_undecided);
    VectorArray<Vec3<double>, double> pts;
    // The sum of all control point counts plus 1 is never less than the number of points added, so
    // it serves as a growth step that covers them all.
    int total = 1;
    for (int i = 0; i < n; ++i)
        if (segs[i] != nullptr) total += segs[i]->Count();
    for (int i = 0; i < n; ++i) {
        BSeg const* s = segs[i];
        if (s == nullptr) continue;
        // The last control point of a segment is left out because the next segment starts there.
        // Two open segments of 4 control points give 3 + 3 points, plus the closing one added
        // below, 7 in all.
        for (int k = 0; k + 1 < s->Count(); ++k) pts.Add(StoredPos(m_points, *s, k), total);
    }
    BSeg const* last = segs[n - 1];
    // On a closed curve this point would repeat the first one.
    if (!m_closed && last != nullptr && last->Count() > 0)
        pts.Add(StoredPos(m_points, *last, last->Count() - 1), total);
    return cs.CalcAcwWorld(pts);
}

bool Cur::IsCurveOnCS(CSys<double> const& cs, double tol) const {
    Container<BSeg> const& segs = Seg();
    for (int i = 0; i < segs.Length(); ++i) {
        BSeg const* s = segs[i];
        if (s == nullptr) continue;
        for (int k = 0; k < s->Count(); ++k) {
            double const t = ProjPntToLineNorm(StoredPos(m_points, *s, k), cs.origin, cs.k);
            // Control points are enough: with positive weights a NURBS curve stays within the
            // convex hull of its control points, so it lies in the same slab around the plane. The
            // negated comparison makes a value that is not a number fail.
            if (!(std::abs(t) <= tol)) return false;
        }
    }
    return true;
}

bool Cur::IsCurveInsideLoop(Cur& loop, double tol, e_PAxis axis) {
    Container<BSeg> const& segs = Seg();
    int const n = segs.Length();
    if (n <= 0 || static_cast<int>(axis) < 0 || static_cast<int>(axis) > 5) return false;
    int const c1 = s_xpaxis[axis];
    int const c2 = s_ypaxis[axis];
    if (!m_box.IsBoxOverlap(loop.m_box, c1, c2, tol)) return false;
    // Bubbles belong to one view axis, so they are rebuilt only when they were last made for
    // another one.
    if (m_bubble.axis != axis) RefreshBubble(axis);

    // The sample point: the middle of the segment with the largest bubble.
    int best = -1;
    for (int i = 0; i < n; ++i) {
        if (segs[i] == nullptr) continue;
        if (best < 0 || segs[i]->m_bubble.radius > segs[best]->m_bubble.radius) best = i;
    }
    if (best < 0) return false;
    BSeg const& s = *segs[best];
    V3 S;
    s.CalcPnt(S, (s.StartT() + s.EndT()) * 0.5);
    BBox<double> both = m_box;
    both.AddBox(loop.m_box);
    V3 E = S;
    // Twice the common width takes the line's end past both boxes: for boxes spanning 0 to 10 and
    // a sample at 3 it ends at 23. The shift along c2 tilts the line off the c1 direction, so it
    // does not run along loop edges parallel to that axis.
    E[c1] += 2.0 * std::abs(both.max[c1] - both.min[c1]);
    E[c2] += 3.141592653589793;

    // A two-point line from the sample outwards, cut against the loop; the tokens outlive the
    // cut records that share them.
    Points<double> tmp;
    int const a = tmp.AddPoint(S, 2);
    int const b = tmp.AddPoint(E, 2);
    Container<Index> tokens;
    std::unique_ptr<Cur> line(loop.CloneEmpty(tmp));
    auto* ls = new LineSegment<double>(tmp, a, b);
    ls->RefreshBox();
    line->MoveSegBB(ls, 1);
    loop.CutCurveBB(tokens, *line, axis, tol);
    // The cutter records crossings in both cut states; only those of the line are counted. A
    // convex loop is crossed once from a sample inside it, and twice or not at all from one
    // outside.
    int count = 0;
    if (line->m_cut.m_obj != nullptr) {
        Container<CutSegLeg<double>> const& slots = line->m_cut.m_obj->slots;
        for (int k = 0; k < slots.Length(); ++k)
            if (slots[k] != nullptr) count += slots[k]->cuts.Length();
    }
    // The loop lives on after this call but the tokens do not, so its records have to go before
    // the tokens are destroyed.
    if (loop.m_cut.m_obj != nullptr) loop.m_cut.m_obj->slots.ResetItemsNULL();
    line.reset();
    return (count % 2) == 1;
}

int Cur::IsCurEndsConnectBB(Cur const& other, double tol) const {
    Container<BSeg> const& segs = Seg();
    int const n = segs.Length();
    if (n <= 0 || segs[0] == nullptr || segs[n - 1] == nullptr) return 0;
    if (!m_box.IsBoxOverlap(other.m_box, tol)) return 0;
    V3 S;
    V3 E;
    segs[0]->CalcPnt(S, segs[0]->StartT());
    segs[n - 1]->CalcPnt(E, segs[n - 1]->EndT());
    int code = 0;
    Container<BSeg> const& os = other.Seg();
    for (int i = 0; i < os.Length(); ++i) {
        BSeg const* s = os[i];
        if (s == nullptr) continue;
        // The segment box is a cheap filter: end positions are computed only when the start or end
        // of this curve lies in it.
        bool const inS = s->m_box.IsPntInside(S, tol);
        bool const inE = s->m_box.IsPntInside(E, tol);
        if (!inS && !inE) continue;
        V3 a;
        V3 b;
        SegEnds(*s, a, b);
        // Bit 1 stands for the start and bit 2 for the end. The loop runs through all segments
        // because the two bits may come from different ones.
        if (inS && (IsCoincide(S, a, tol) || IsCoincide(S, b, tol))) code |= 1;
        if (inE && (IsCoincide(E, a, tol) || IsCoincide(E, b, tol))) code |= 2;
    }
    return code;
}

bool Cur::IsCurSegEndsConnectBB(Cur const& other, double tol) const {
    // A closed curve has no free end to connect, so one closed curve is enough to answer false.
    if (m_closed || other.m_closed) return false;
    if (!m_box.IsBoxOverlap(other.m_box, tol)) return false;
    Container<BSeg> const& mine = Seg();
    Container<BSeg> const& theirs = other.Seg();
    for (int i = 0; i < mine.Length(); ++i) {
        BSeg const* s1 = mine[i];
        if (s1 == nullptr) continue;
        V3 a1;
        V3 b1;
        SegEnds(*s1, a1, b1);
        for (int j = 0; j < theirs.Length(); ++j) {
            BSeg const* s2 = theirs[j];
            if (s2 == nullptr || !s1->m_box.IsBoxOverlap(s2->m_box, tol)) continue;
            V3 a2;
            V3 b2;
            SegEnds(*s2, a2, b2);
            // Either end may meet either end, since the two curves can run in any direction. Ends
            // of inner segments count as well, so touching a joint in the middle of the other
            // chain is also a connection.
            if (IsCoincide(a1, a2, tol) || IsCoincide(a1, b2, tol) || IsCoincide(b1, a2, tol) ||
                IsCoincide(b1, b2, tol))
                return true;
        }
    }
    return false;
}
