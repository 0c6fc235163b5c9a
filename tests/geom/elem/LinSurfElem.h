/*
 * Keeps the corners of all loops in one flat array, with a list of corner counts that tells where
 * each loop begins. Access by loop, edge and point goes through CornerI, which PC and PM use to
 * reach the stored corner. The iteration hooks reduce to three steppers whose false result means
 * the walk has wrapped to its beginning. FlipNorm and ShiftEdg reorder the outline in place and do
 * not call RefreshBox, so the box is brought up to date separately. Operations with no plain
 * answer return null or false, or do nothing.
 */
#pragma once

// A small concrete linear surface for the tests: loops of straight edges over corner
// references (outline first, holes after), the way the polygon kinds are built. Edge e of a
// loop runs from corner e to corner e + 1 of that loop (the last edge back to corner 0); point
// 0 of an edge is its start and point 1 its end. The orientation is a field. Every operation
// the bases leave to the kinds is answered in the plainest way; the calls of the edit hooks
// are logged.

#include "base/Container.h"
#include "base/ObjectArray.h"
#include "base/Range.h"
#include "geom/elem/LinearSurface.h"
#include "geom/elem/Points.h"
#include "geom/elem/RemEdgTopo.h"

#include <initializer_list>
#include <vector>

// Appends a new heap item to a container, which owns it from then on.
template <class I, class P>
void PushItem(Container<I>& c, P* item) {
    c.m_items = MoveItemToCont<I>(c.m_items, c.m_count, c.m_capacity, item, 8);
}

template <class T>
class LinSurfElem : public LinearSurface<T> {
public:
    // The counts must add up to the length of m_cps, as lookups do not check it. With counts 4 and
    // 3, the outline is corners 0 to 3 and the hole corners 4 to 6.
    std::vector<int> m_loops;     // corner count of every loop
    ObjectArray<PntPos<T>> m_cps; // all corners, loop after loop
    int m_orient = 1;
    bool m_oriented = true;
    // Copy does not carry this counter or m_log over, so a clone does not write to its source's
    // log.
    int m_box_refreshes = 0;
    std::vector<int>* m_log = nullptr; // when set: +n for EditEdg on edge n, -1 for ShrinkEdg

    explicit LinSurfElem(Points<T> const& store) : LinearSurface<T>(store) {}

    // Corners given by stored point index, positions taken from the store.
    LinSurfElem(Points<T> const& store, std::initializer_list<std::initializer_list<int>> loops)
        : LinearSurface<T>(store) {
        for (auto const& loop : loops) {
            m_loops.push_back(static_cast<int>(loop.size()));
            for (int i : loop) {
                PntPos<T>& p = m_cps.AddEmptyM(8);
                // An index outside the store, such as -1, is still passed on, but with a zero
                // position, so m_pnts is not read out of bounds.
                if (i >= 0 && i < store.Length())
                    p.AllocCpPnt(store.m_pnts[i].m_pos, i);
                else
                    p.AllocCpPnt(Vec3<T>(T(0), T(0), T(0)), i);
            }
        }
    }

    // One loop of free corners at the given positions.
    LinSurfElem(Points<T> const& store, std::initializer_list<Vec3<T>> corners)
        : LinearSurface<T>(store) {
        m_loops.push_back(static_cast<int>(corners.size()));
        for (Vec3<T> const& p : corners) m_cps.AddEmptyM(8).AllocCp(p);
    }

    // Index of the first corner of loop ih, summed from the counts before it: with counts 4 and 3,
    // First(1) is 4.
    int First(int ih) const {
        int k = 0;
        for (int j = 0; j < ih; ++j) k += m_loops[j];
        return k;
    }
    // The remainder closes the loop. With counts 4 and 3, loop 1, edge 2, point 1 gives 4 + (2 +
    // 1) % 3 = 4, the hole's first corner. The loop must have at least one corner, or the
    // remainder divides by zero.
    int CornerI(PntTopo const& t) const {
        int const n = m_loops[t.m_ih];
        return First(t.m_ih) + (t.m_edg + t.m_pt) % n;
    }
    Vec3<T> Corner(int k) const { return m_cps[k].m_cp; }

    using Element<T>::Clone;
    using Element<T>::IterElemEdgPnt;
    using Element<T>::CalcEtpSeg;
    using Element<T>::CalcEdgTan;
    using Element<T>::EdgSeg;
    using Element<T>::EditEdg;
    using LinearSurface<T>::NormalizeKnot;
    using LinearSurface<T>::RefreshNoPnt;

    // The caller owns the result. Corners are copied as they stand, not looked up again in the new
    // store.
    Element<T>* Clone(Points<T> const& store) const override {
        auto* c = new LinSurfElem(store);
        c->Copy(*this);
        return c;
    }
    Element<T>* CloneCsToWorld(Points<T> const&, CSys<T> const&, e_CloneP) const override {
        return nullptr;
    }
    void Copy(Element<T> const& src) override {
        // The cast is unchecked: src must be a LinSurfElem of the same T.
        auto const& o = static_cast<LinSurfElem const&>(src);
        m_loops = o.m_loops;
        m_cps = o.m_cps;
        m_orient = o.m_orient;
        m_oriented = o.m_oriented;
        this->CopyElem(src, true);
    }
    void RefreshBox() override {
        ++m_box_refreshes;
        this->m_box.valid = m_cps.Length() > 0;
        // Collapsing the box onto corner 0 drops the old extents before the other corners widen
        // it. With no corners, min and max keep their old values and only valid is cleared.
        if (m_cps.Length() > 0) this->m_box.min = this->m_box.max = m_cps[0].m_cp;
        for (int k = 1; k < m_cps.Length(); ++k) this->m_box.AddPnt(m_cps[k].m_cp);
    }
    void RemapPntLegacy(Remap<T>&) override {}
    bool EditEdg(RemEdgTopo const& e) override {
        // The loop number is not logged, so equal edge numbers of different loops look the same in
        // the log.
        if (m_log != nullptr) m_log->push_back(e.m_edg);
        return true;
    }
    void ShrinkEdg() override {
        if (m_log != nullptr) m_log->push_back(-1);
    }

    // Steps (ih, edg) forward or backward over all loops, wrapping after the last.
    bool StepEdg(EdgTopo& e, bool fwd) const {
        // With counts 4 and 3, forward goes from loop 0 edge 3 to loop 1 edge 0 and returns true;
        // from loop 1 edge 2 it returns to loop 0 edge 0 with false. A do-while from the first
        // edge thus visits each edge once. At least one loop is required.
        int const loops = static_cast<int>(m_loops.size());
        if (fwd) {
            if (++e.m_edg < m_loops[e.m_ih]) return true;
            e.m_edg = 0;
            if (++e.m_ih < loops) return true;
            e.m_ih = 0;
            return false;
        }
        if (--e.m_edg >= 0) return true;
        if (--e.m_ih >= 0) {
            // Set after m_ih has moved, because the last edge depends on the count of the loop
            // just entered.
            e.m_edg = m_loops[e.m_ih] - 1;
            return true;
        }
        e.m_ih = loops - 1;
        e.m_edg = m_loops[e.m_ih] - 1;
        return false;
    }
    bool StepPnt(PntTopo& t, bool fwd) const {
        // Visits both ends of each edge, so a full pass meets every corner twice: a triangle gives
        // corners 0, 1, 1, 2, 2, 0.
        if (fwd && t.m_pt == 0) {
            t.m_pt = 1;
            return true;
        }
        if (!fwd && t.m_pt == 1) {
            t.m_pt = 0;
            return true;
        }
        // Going forward the next edge is entered at its start, going backward at its end.
        t.m_pt = fwd ? 0 : 1;
        return StepEdg(t, fwd);
    }
    bool StepEdgPt(PntTopo& t, bool fwd) const {
        // Stays on the edge: forward, point 0 becomes 1 with true, then 1 becomes 0 with false,
        // ready for another pass.
        bool const inner = fwd ? t.m_pt == 0 : t.m_pt == 1;
        t.m_pt = fwd ? (inner ? 1 : 0) : (inner ? 0 : 1);
        return inner;
    }

    // Steppers built on StepEdg leave m_pt alone, so with a fixed point they meet each corner
    // once.
    bool IterElemP(PntTopo& t) const override { return StepEdg(t, true); }
    bool IterTpEdgPnt(PntTopo& t) const override { return StepEdgPt(t, true); }
    bool IterEdgPnt(PntTopo& t) const override { return StepEdgPt(t, true); }
    bool IterEdgPntRev(PntTopo& t) const override { return StepEdgPt(t, false); }
    bool IterElemEdgPnt(PntTopo& t) const override { return StepPnt(t, true); }
    bool IterElemEdgPntRev(PntTopo& t) const override { return StepPnt(t, false); }
    bool IterElemTpEdgPnt(PntTopo& t) const override { return StepPnt(t, true); }
    bool IterElemLpEdgPnt(PntTopo& t) const override { return StepEdg(t, true); }
    bool IterElemUV(PntTopo& t) const override { return StepEdg(t, true); }
    bool IterElemEdgFwd(EdgTopo& e) const override { return StepEdg(e, true); }
    bool IterElemEdgRev(EdgTopo& e) const override { return StepEdg(e, false); }

    // Counts stored corners, so a point used by two corners counts twice.
    int CalcPRefCount() const override { return m_cps.Length(); }
    void CalcIsoPnt(Vec3<T>& out, PntTopo const& t) const override { out = PC(t).CalcCp(); }
    BaseSegment<T>* CalcEtpSeg(EdgTopo const&) const override { return nullptr; }
    BaseSegment<T>* CalcSEtpSeg(SurfEtp const&) const override { return nullptr; }
    BaseSegment<T>* CalcEtpSeg(GeomPick<T> const&) const override { return nullptr; }
    T CalcEdgIsoT(PntTopo const& t) const override { return t.m_pt == 0 ? T(0) : T(1); }
    Range<T> CalcEdgRangeT(EdgTopo const&) const override { return Range<T>(T(0), T(1)); }
    void CalcEdgTan(BRay<T>& out, EdgTopo const& e, e_TanPos pos) const override {
        PntTopo t;
        this->CalcPT(t, e.m_elem, e.m_ih, e.m_edg, 0);
        Vec3<T> const a = PC(t).CalcCp();
        t.m_pt = 1;
        out.AlocEdgeTan(a, PC(t).CalcCp(), pos);
    }
    bool CalcEdgIsoTan(BRay<T>& out, PntTopo const& t) const override {
        PntTopo s = t;
        s.m_pt = 0;
        Vec3<T> const a = PC(s).CalcCp();
        s.m_pt = 1;
        Vec3<T> const b = PC(s).CalcCp();
        out.AllocLineNorm(a, b);
        // Replaces the origin last, so the ray starts at the corner t names while its direction
        // still comes from start to end. A zero-length edge returns false, with out already
        // written.
        out.origin = PC(t).CalcCp();
        return !(a == b);
    }
    void CalcMid(Vec3<T>& out) const override { out = m_cps[0].m_cp; }
    GeomPick<T>* CalcElemPick(int) const override { return nullptr; }
    GeomPick<T>* CalcElemEdgPick(EdgTopo const&) const override { return nullptr; }

    bool IsOrient() const override { return m_oriented; }
    bool IsEdgClosed(EdgTopo const&) const override { return false; }
    bool IsEdgClosedLocked(EdgTopo const&) const override { return false; }

    void DrawEdg(BaseViewport<T>&, EdgTopo const&, e_Col, char const*,
                 CSys<T> const*) const override {}

    void Log(char const*, int) const override {}
    e_Elem Type() const override { return e_ElemPolIsland; }
    f_Elem Flag() const override { return ElemFlag(Type()); }
    f_SnapMask ElemSNapMask() const override { return f_SnapPolygon; }
    // An unoriented element reports the enum's zero value, whatever m_orient holds.
    e_CwAcw Orient() const override { return m_oriented ? e_CwAcw(m_orient) : e_CwAcw(); }

    int Pnt(PntTopo const& t) const override { return PC(t).m_pnt; }
    PRef<T> const& PC(PntTopo const& t) const override { return m_cps[CornerI(t)]; }
    // Writes through this reference change the stored corner directly; the box stays as it was
    // until RefreshBox runs.
    PRef<T>& PM(PntTopo const& t) override { return m_cps[CornerI(t)]; }

    int EdgCount(int ih) const override { return m_loops[ih]; }
    int EdgPntCount(EdgTopo const&) const override { return 2; }
    int EdgPntTpCount(EdgTopo const&) const override { return 2; }
    int EdgDegree(EdgTopo const&) const override { return 1; }
    int IhCount() const override { return static_cast<int>(m_loops.size()); }

    // ---- Surface operations ---------------------------------------------------------------

    Element<T>* CloneDelEdg(Points<T> const&, DynamicArray<bool> const&,
                            MergePnts<T> const*) const override {
        return nullptr;
    }
    Container<Element<T>>* CloneDivDirtyPnt(Points<T> const&, NewPntCnt&,
                                            Container<Container<BaseSegment<T>>>&,
                                            DynamicArray<ShaEtpI> const&,
                                            DynamicArray<unsigned int> const&) const override {
        return nullptr;
    }
    void RefreshNoPnt(NewPntCnt&) override {}
    void RefreshNoPnt(Points<T>&) override {}
    void FlipNorm() override {
        int const n = m_loops.empty() ? 0 : m_loops[0];
        // Corner 0 stays put and the rest of the outline is reversed: 0 1 2 3 becomes 0 3 2 1.
        // This swaps the two legs CalcSurfNorm uses, so its normal changes sign. Holes and
        // m_orient are untouched.
        for (int a = 1, b = n - 1; a < b; ++a, --b) {
            PntPos<T> const t = m_cps[a];
            m_cps[a] = m_cps[b];
            m_cps[b] = t;
        }
    }
    void ShiftEdg(int) override {
        int const n = m_loops.empty() ? 0 : m_loops[0];
        if (n < 2) return;
        // Saved first because the loop overwrites it. Copying from the top down keeps each corner
        // intact until it has moved: A B C D becomes D A B C, one place whatever number is passed.
        PntPos<T> const last = m_cps[n - 1];
        for (int k = n - 1; k > 0; --k) m_cps[k] = m_cps[k - 1];
        m_cps[0] = last;
    }
    // From the first corner's legs to the second and the last corner.
    bool CalcSurfNorm(Vec3<T>& n) const override {
        if (m_loops.empty() || m_loops[0] < 3) return false;
        Vec3<T> const a = m_cps[0].m_cp;
        // For a square with corners (0,0,0), (4,0,0), (4,4,0), (0,4,0) the legs give (0,0,16),
        // normalized to (0,0,1). Only the angle at corner 0 matters: collinear legs there fail
        // even if the rest spans an area, and a reflex corner there reverses the normal. On
        // failure n is left unchanged.
        Vec3<T> c = (m_cps[1].m_cp - a).Cross(m_cps[m_loops[0] - 1].m_cp - a);
        if (!c.Normalize()) return false;
        n = c;
        return true;
    }
    bool CalcSurfRayI(BRay<T>& r) const override {
        // Coincident first corners give no direction, so they are refused before r is written.
        if (m_cps.Length() < 2 || m_cps[0].m_cp == m_cps[1].m_cp) return false;
        r.AllocLineNorm(m_cps[0].m_cp, m_cps[1].m_cp);
        return true;
    }
    bool IterateRay(SurFoot<T, Vec3<T>>&, BRay<T> const&, T) const override { return false; }
    bool IsPntInSurface(DynamicArray<Vec2<T>> const&, Vec2<T> const&, T) const override {
        return false;
    }
};
