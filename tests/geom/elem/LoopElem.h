/*
 * Answers the element interface for polygons with plain index arithmetic over one flat corner
 * list, and supplies a straight segment whose length answers are set by hand. A topology record
 * (m_ih, m_edg, m_pt) selects a corner: CornerI turns it into an index, and the accessors PC, PM,
 * Pnt and CalcIsoPnt all go through that. The walks never touch the corners; they only advance the
 * record through StepEdg, StepPnt or StepEdgPt, returning false on the step that wraps, so a
 * do-while loop starting at a zeroed record visits one full round. Records must name an existing
 * loop, since the counts are indexed directly.
 */
#pragma once

// A small concrete element for the tests: loops of straight edges over corner references, the
// way polygon kinds are built. Edge e of a loop runs from corner e to corner e + 1 of that loop
// (the last edge back to corner 0); point 0 of an edge is its start and point 1 its end. Every
// operation the root leaves to the kinds is answered in the plainest way.

#include "base/Container.h"
#include "base/ObjectArray.h"
#include "base/Range.h"
#include "geom/elem/Element.h"
#include "geom/elem/Points.h"
#include "geom/segment/BaseSegment.h"

#include <initializer_list>
#include <vector>

// A straight segment from m_a to m_b over the parameters [1, 3], with a stated length and an
// arc-length cache flag.
template <class T>
class FixedLengthSeg : public BaseSegment<T> {
public:
    // Independent of the distance between m_a and m_b. CalcLength returns it unchanged and
    // CalcLengthRaw returns twice it, so for a nonzero value the result tells which of the two was
    // called.
    T m_len = T(0);
    Vec3<T> m_a = Vec3<T>(T(0), T(0), T(0));
    Vec3<T> m_b = Vec3<T>(T(1), T(0), T(0));
    bool m_has_len = false;
    int m_alloc_calls = 0;

    T StartT() const override { return T(1); }
    T EndT() const override { return T(3); }
    // Linear in t: 1 gives m_a, 2 the midpoint, 3 gives m_b. Values outside [1, 3] are not clamped
    // and extrapolate along the line.
    void CalcPnt(Vec3<T>& out, T t) const override {
        out = m_a + (m_b - m_a) * ((t - T(1)) / T(2));
    }
    T CalcLengthRaw() const override { return m_len * T(2); }
    T CalcLength() const override { return m_len; }
    bool IsLength() const override { return m_has_len; }
    // Returns the tolerance itself, not a length, and leaves m_len alone. AllocLength(0.5) sets
    // the flag and returns 0.5; a tolerance of zero or less clears the flag, yet still counts as a
    // call.
    T AllocLength(T tol) override {
        ++m_alloc_calls;
        m_has_len = tol > T(0);
        return tol;
    }
    // Replaces the contents of out. For n = 4 the result is {4, 3}, or just {4} with omitEnd, so
    // the first entry shows the count that was passed in.
    void CalcNewtonIsoDivT(DynamicArray<T>& out, int n, bool omitEnd) const override {
        out.Reset();
        out.Add(T(n), 2);
        if (!omitEnd) out.Add(T(3), 2);
    }
};

// The counts in m_loops must add up to m_cps.Length(), with the corners of each loop contiguous
// and in loop order; change both together.
template <class T>
class LoopElem : public Element<T> {
public:
    std::vector<int> m_loops;     // corner count of every loop
    ObjectArray<PntPos<T>> m_cps; // all corners, loop after loop
    // Takes effect only while m_oriented is true; otherwise Orient returns a default e_CwAcw.
    int m_orient = 0;             // clockwise like the straight-edged kinds
    bool m_oriented = true;
    // Borrowed: this class never deletes it, and Copy does not carry it over, so a clone starts
    // with null. Setting it makes IsEdgSeg and IsEdgKnot true for every edge at once.
    FixedLengthSeg<T>* m_seg = nullptr; // the segment of every edge, when set

    explicit LoopElem(Points<T> const& store) : Element<T>(store) {}

    // Corners given by stored point index, positions taken from the store.
    LoopElem(Points<T> const& store, std::initializer_list<std::initializer_list<int>> loops)
        : Element<T>(store) {
        for (auto const& loop : loops) {
            m_loops.push_back(static_cast<int>(loop.size()));
            for (int i : loop) {
                PntPos<T>& p = m_cps.AddEmptyM(8);
                // An index outside the store is kept as the reference, with the origin as its
                // position, so elements with out-of-range references can be built.
                if (i >= 0 && i < store.Length())
                    p.AllocCpPnt(store.m_pnts[i].m_pos, i);
                else
                    p.AllocCpPnt(Vec3<T>(T(0), T(0), T(0)), i);
            }
        }
    }

    // Index in m_cps of corner 0 of loop ih, the sum of the counts before it: with counts {4, 3},
    // First(1) is 4.
    int First(int ih) const {
        int k = 0;
        for (int j = 0; j < ih; ++j) k += m_loops[j];
        return k;
    }
    // The modulo closes the loop. With counts {4, 3}, loop 1, edge 2, point 1 gives 4 + (2 + 1) %
    // 3 = 4, the same corner as edge 0, point 0.
    int CornerI(PntTopo const& t) const {
        int const n = m_loops[t.m_ih];
        return First(t.m_ih) + (t.m_edg + t.m_pt) % n;
    }

    using Element<T>::Clone;
    using Element<T>::NormalizeKnot;
    using Element<T>::IterElemEdgPnt;
    using Element<T>::CalcEtpSeg;
    using Element<T>::CalcEdgTan;
    using Element<T>::EdgSeg;

    // The caller owns the result. Point indices are copied as they are, so they must mean the same
    // points in the new store.
    Element<T>* Clone(Points<T> const& store) const override {
        auto* c = new LoopElem(store);
        c->Copy(*this);
        return c;
    }
    Element<T>* CloneDelPnt(Points<T> const&, DynamicArray<bool> const&) const override {
        return nullptr;
    }
    Container<Element<T>>* CloneExplPnt(Points<T> const&, DynamicArray<int>&,
                                        DynamicArray<bool> const&) const override {
        return nullptr;
    }
    Element<T>* CloneCsToWorld(Points<T> const&, CSys<T> const&, e_CloneP) const override {
        return nullptr;
    }
    // The source must be a LoopElem of the same T, as the cast is unchecked. The box is not
    // copied; call RefreshBox on the copy before relying on it.
    void Copy(Element<T> const& src) override {
        auto const& o = static_cast<LoopElem const&>(src);
        m_loops = o.m_loops;
        m_cps = o.m_cps;
        m_orient = o.m_orient;
        m_oriented = o.m_oriented;
        this->m_mat = o.m_mat;
        this->m_sketch_col = o.m_sketch_col;
        this->m_elem_i = o.m_elem_i;
    }
    void RefreshBox() override {
        this->m_box.valid = m_cps.Length() > 0;
        // Both limits start at the first corner, so stale limits from an earlier refresh cannot
        // widen the box. With no corners the box is only marked invalid.
        if (m_cps.Length() > 0) this->m_box.min = this->m_box.max = m_cps[0].m_cp;
        for (int k = 1; k < m_cps.Length(); ++k) this->m_box.AddPnt(m_cps[k].m_cp);
    }
    void RemapPntLegacy(Remap<T>&) override {}
    bool EditEdg(RemEdgTopo const&) override { return false; }
    void ShrinkEdg() override {}
    void NormalizeKnot() override {}
    void NormalizeKnot(EdgTopo const&) override {}

    // Steps (ih, edg) forward or backward over all loops, wrapping after the last.
    bool StepEdg(EdgTopo& e, bool fwd) const {
        int const loops = static_cast<int>(m_loops.size());
        // With counts {4, 3}, (0, 3) goes to (1, 0) and returns true, while (1, 2) wraps to (0, 0)
        // and returns false.
        if (fwd) {
            if (++e.m_edg < m_loops[e.m_ih]) return true;
            e.m_edg = 0;
            if (++e.m_ih < loops) return true;
            e.m_ih = 0;
            return false;
        }
        if (--e.m_edg >= 0) return true;
        if (--e.m_ih >= 0) {
            // The loop index has to be lowered first, because the last edge comes from the count
            // of the loop just entered.
            e.m_edg = m_loops[e.m_ih] - 1;
            return true;
        }
        e.m_ih = loops - 1;
        e.m_edg = m_loops[e.m_ih] - 1;
        return false;
    }
    // Visits both ends of each edge, so a corner shared by two edges comes up twice: counts {4, 3}
    // give 14 steps per round.
    bool StepPnt(PntTopo& t, bool fwd) const {
        if (fwd && t.m_pt == 0) {
            t.m_pt = 1;
            return true;
        }
        if (!fwd && t.m_pt == 1) {
            t.m_pt = 0;
            return true;
        }
        t.m_pt = fwd ? 0 : 1;
        return StepEdg(t, fwd);
    }
    // Stays on the current edge and flips m_pt; true means the other end was still ahead, false
    // that the walk went back to where it began.
    bool StepEdgPt(PntTopo& t, bool fwd) const {
        bool const inner = fwd ? t.m_pt == 0 : t.m_pt == 1;
        t.m_pt = fwd ? (inner ? 1 : 0) : (inner ? 0 : 1);
        return inner;
    }

    // Steps by edge and leaves m_pt unchanged, so one round meets each corner once, unlike
    // IterElemEdgPnt.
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

    int CalcPRefCount() const override { return m_cps.Length(); }
    void CalcIsoPnt(Vec3<T>& out, PntTopo const& t) const override { out = PC(t).CalcCp(); }
    // Null even when m_seg is set; that segment is reached through EdgSeg and EdgSegM.
    BaseSegment<T>* CalcEtpSeg(EdgTopo const&) const override { return nullptr; }
    BaseSegment<T>* CalcSEtpSeg(SurfEtp const&) const override { return nullptr; }
    BaseSegment<T>* CalcEtpSeg(GeomPick<T> const&) const override { return nullptr; }
    // Matches the [0, 1] of CalcEdgRangeT and ignores m_seg, whose own parameters run from 1 to 3.
    T CalcEdgIsoT(PntTopo const& t) const override { return t.m_pt == 0 ? T(0) : T(1); }
    Range<T> CalcEdgRangeT(EdgTopo const&) const override { return Range<T>(T(0), T(1)); }
    void CalcEdgTan(BRay<T>&, EdgTopo const&, e_TanPos) const override {}
    bool CalcEdgIsoTan(BRay<T>&, PntTopo const&) const override { return false; }
    bool CalcEdgMidPerpIn(BRay<T>&, EdgTopo const&) const override { return false; }
    // Gives the first corner, not an average, and needs at least one corner.
    void CalcMid(Vec3<T>& out) const override { out = m_cps[0].m_cp; }
    GeomPick<T>* CalcElemPick(int) const override { return nullptr; }
    GeomPick<T>* CalcElemEdgPick(EdgTopo const&) const override { return nullptr; }

    bool IsOrient() const override { return m_oriented; }
    bool IsEdgClosed(EdgTopo const&) const override { return false; }
    bool IsEdgClosedLocked(EdgTopo const&) const override { return false; }
    bool IsEdgSeg(EdgTopo const&) const override { return m_seg != nullptr; }
    bool IsEdgKnot(EdgTopo const&) const override { return m_seg != nullptr; }

    void DrawEdg(BaseViewport<T>&, EdgTopo const&, e_Col, char const*,
                 CSys<T> const*) const override {}
    void DrawKnot(BaseViewport<T>&, KnotTopo<T> const&, e_KnotDraw const&, unsigned int, e_Col,
                  CSys<T> const*) const override {}

    void Log(char const*, int) const override {}
    e_Elem Type() const override { return e_ElemPolIsland; }
    f_Elem Flag() const override { return ElemFlag(Type()); }
    f_SnapMask ElemSNapMask() const override { return f_SnapPolygon; }
    e_CwAcw Orient() const override { return m_oriented ? e_CwAcw(m_orient) : e_CwAcw(); }

    int Pnt(PntTopo const& t) const override { return PC(t).m_pnt; }
    PRef<T> const& PC(PntTopo const& t) const override { return m_cps[CornerI(t)]; }
    // Writing through this moves the corner for both edges that meet there, and m_box stays as it
    // was until RefreshBox.
    PRef<T>& PM(PntTopo const& t) override { return m_cps[CornerI(t)]; }

    int EdgCount(int ih) const override { return m_loops[ih]; }
    int EdgPntCount(EdgTopo const&) const override { return 2; }
    int EdgPntTpCount(EdgTopo const&) const override { return 2; }
    int EdgDegree(EdgTopo const&) const override { return 1; }
    BaseSegment<T> const* EdgSeg(EdgTopo const&) const override { return m_seg; }
    BaseSegment<T>* EdgSegM(EdgTopo const&) override { return m_seg; }
    int IhCount() const override { return static_cast<int>(m_loops.size()); }
};
