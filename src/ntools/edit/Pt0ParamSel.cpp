/*
 * Builds a list of curve corners, each a point record with a value, and answers questions about
 * that list. The element, point and edge builders all narrow down to AllocCurCornRSeg, which
 * measures the angle at one segment start and appends through AddCorn when it is large enough.
 * Builders only append, so several calls can leave the records out of order; SortRecs has to run
 * before CalcElemIhCnt and CalcElemIhIntr, which compare neighbours only. Import and Export carry
 * the records field by field in one fixed order.
 */
#include "ntools/edit/Pt0ParamSel.h"

#include "base/MemBlock.h"
#include "base/Sort.h"
#include "geom/curve/BaseCurve.h"
#include "geom/elem/Element.h"
#include "geom/elem/Nurbs.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

// Records run by element, loop and edge.
template <class T>
struct SortOrder<PtParam<T>> {
    // Position and value take no part in the order, so two records of the same corner compare as
    // equal and neither is dropped.
    static bool Less(PtParam<T> const& a, PtParam<T> const& b) {
        if (a.m_pt.m_elem != b.m_pt.m_elem) return a.m_pt.m_elem < b.m_pt.m_elem;
        if (a.m_pt.m_ih != b.m_pt.m_ih) return a.m_pt.m_ih < b.m_pt.m_ih;
        return a.m_pt.m_edg < b.m_pt.m_edg;
    }
    static bool LessEq(PtParam<T> const& a, PtParam<T> const& b) { return !Less(b, a); }
};

// Seven 4-byte fields make 28 bytes: 28 + 4 + 8 = 40 for double and 28 + 0 + 4 = 32 for float.
// Import and Export rely on these sizes, so a change here changes the stored form.
static_assert(Pt0ParamSel<double>::c_rec_size == 40);
static_assert(Pt0ParamSel<float>::c_rec_size == 32);

namespace {

// The seven point-record fields in stored order.
void PtTopoFields(PntTopo const& t, int (&out)[7]) {
    // This order is the stored order and must mirror PtTopoOfFields; changing one alone would make
    // existing streams read into the wrong fields.
    int const f[7] = {t.m_elem, t.m_ih, t.m_edg, t.m_pt, t.m_u, t.m_v, t.m_pnt};
    std::memcpy(out, f, sizeof(f));
}

PntTopo PtTopoOfFields(int const (&f)[7]) {
    PntTopo t;
    t.m_elem = f[0];
    t.m_ih = f[1];
    t.m_edg = f[2];
    t.m_pt = f[3];
    t.m_u = f[4];
    t.m_v = f[5];
    t.m_pnt = f[6];
    return t;
}

// The curve element i of the model that can have corners: one with a segment, not a closed
// curve of one segment; null for any other.
template <class T>
BaseCurve<T> const* CornCurve(Nurbs<T> const& model, int i) {
    // Every builder passes its index through here, so indexes out of range and empty element slots
    // are skipped without an error.
    if (i < 0 || i >= model.m_elems.Length() || model.m_elems[i] == nullptr) return nullptr;
    auto const* c = dynamic_cast<BaseCurve<T> const*>(model.m_elems[i]);
    // On a closed curve of one segment the corner at segment 0 would compare that segment with
    // itself, hence the exclusion.
    if (c == nullptr || c->SegCount() < 1 || (c->SegCount() == 1 && c->IsClosed())) return nullptr;
    return c;
}

} // namespace

template <class T>
Pt0ParamSel<T>::~Pt0ParamSel() = default;

template <class T>
void Pt0ParamSel<T>::AddCorn(int elem, int ih, int edg, T value, int step) {
    PtParam<T> r;
    r.m_pt.m_elem = elem;
    r.m_pt.m_ih = ih;
    r.m_pt.m_edg = edg;
    r.m_pt.m_pt = 0;
    r.m_value = value;
    m_recs.Add(r, step);
}

template <class T>
void Pt0ParamSel<T>::SortRecs() {
    int const n = m_recs.Length();
    // The last argument is the index of the last record, not the count. The length test also keeps
    // m_recs[0] from being touched on an empty list.
    if (n >= 2) SortArray(&m_recs[0], 0, n - 1);
}

template <class T>
void Pt0ParamSel<T>::AllocCurCornAll(Nurbs<T> const& model, T angle, T value) {
    for (int i = 0; i < model.m_elems.Length(); ++i) AllocCurCornElem(model, i, 16, angle, value);
}

template <class T>
void Pt0ParamSel<T>::AllocCurCornElem(Nurbs<T> const& model, DynamicArray<int> const& elems,
                                      T angle, T value) {
    // Sorting works on a copy because the list is const. Duplicates are kept, so an element listed
    // twice has its corners appended twice.
    std::vector<int> sorted(elems.m_buffer, elems.m_buffer + elems.Length());
    std::sort(sorted.begin(), sorted.end());
    for (int i : sorted) AllocCurCornElem(model, i, 16, angle, value);
}

template <class T>
void Pt0ParamSel<T>::AllocCurCornElem(Nurbs<T> const& model, int elem, int step, T angle, T value) {
    if (BaseCurve<T> const* c = CornCurve(model, elem))
        for (int s = 0; s < c->SegCount(); ++s)
            AllocCurCornRSeg(model, elem, s, step, angle, value);
}

template <class T>
void Pt0ParamSel<T>::AllocCurCornRSeg(Nurbs<T> const& model, int elem, int seg, int step, T angle,
                                      T value) {
    BaseCurve<T> const* c = CornCurve(model, elem);
    if (c == nullptr || seg < 0 || seg >= c->SegCount()) return;
    T a = T(0);
    // Corner s lies between segments s - 1 and s, and corner 0 of a closed curve between the last
    // segment and the first. With four segments, a closed curve is tested at corners 0 to 3
    // (corner 0 between segments 3 and 0), an open one at 1 to 3.
    if (seg > 0)
        a = c->CalcCornAngle(seg - 1, seg);
    else if (c->IsIhClosedLocked())
        a = c->CalcCornAngle(c->SegCount() - 1, 0);
    else
        return;
    if (!(a >= angle)) return; // a NaN never qualifies
    AddCorn(elem, 0, seg, value, step);
}

template <class T>
void Pt0ParamSel<T>::AllocCurCornPnt(Nurbs<T> const& model, DynamicArray<int> const& points,
                                     T angle, T value) {
    std::vector<std::pair<int, int>> uses; // (element, edge) of every point use at position 0
    Points<T> const& store = model.m_points;
    for (int j = 0; j < points.Length(); ++j) {
        int const p = points[j];
        if (p < 0 || p >= store.Length()) continue;
        Interval const r = store.m_pnts[p].m_topo;
        // A point's uses are a run in the shared topology table; the loop stops at the end of the
        // run or of the table, whichever comes first.
        for (int k = r.start; r.count > 0 && k < r.start + r.count && k < store.m_topo.Length();
             ++k) {
            PntTopo const& t = store.m_topo[k];
            // Position 0 means the segment starts at the point, which is how a corner is named.
            // The segment that ends there is left out, otherwise the corner would be found through
            // both neighbours.
            if (t.m_pt == 0 && CornCurve(model, t.m_elem) != nullptr)
                uses.emplace_back(t.m_elem, t.m_edg);
        }
    }
    std::sort(uses.begin(), uses.end());
    for (auto const& u : uses) AllocCurCornRSeg(model, u.first, u.second, 16, angle, value);
}

template <class T>
void Pt0ParamSel<T>::AllocCurCornSEtp(Nurbs<T> const& model, DynamicArray<SurfEtp> const& edges,
                                      T angle, T value) {
    std::vector<int> count(static_cast<size_t>(model.m_points.Length()), 0);
    DynamicArray<int> corners;
    auto meet = [&](int p) {
        // The point is added at the moment its count becomes exactly 2, so a third edge there does
        // not add it again. For edges A-B and B-C, only B reaches 2.
        if (p >= 0 && p < static_cast<int>(count.size()) && ++count[p] == 2) corners.Add(p, 8);
    };
    for (int j = 0; j < edges.Length(); ++j) {
        SurfEtp const& s = edges[j];
        if (s.m_elem < 0 || s.m_elem >= model.m_elems.Length() ||
            model.m_elems[s.m_elem] == nullptr)
            continue;
        Element<T> const& e = *model.m_elems[s.m_elem];
        EdgTopo const t{s.m_elem, s.m_ih, s.m_edg};
        // The loop is checked before EdgCount uses it, and both indexes before IsEdgClosed sees
        // the edge. A closed edge is skipped because its start and end would count as two edges
        // meeting.
        if (s.m_ih < 0 || s.m_ih >= e.IhCount() || s.m_edg < 0 || s.m_edg >= e.EdgCount(s.m_ih) ||
            e.IsEdgClosed(t))
            continue;
        meet(model.EdgStartPnt(t));
        meet(model.EdgEndPnt(t));
    }
    AllocCurCornPnt(model, corners, angle, value);
}

template <class T>
int Pt0ParamSel<T>::CalcElemIhCnt() const {
    int const n = m_recs.Length();
    if (n == 0) return 0;
    int groups = 1;
    for (int i = 1; i < n; ++i) {
        PntTopo const& a = m_recs[i - 1].m_pt;
        PntTopo const& b = m_recs[i].m_pt;
        // A smaller loop number alone does not open a group; the rise in element does. Sorted
        // records (0,0) (0,0) (0,1) (2,0), as element and loop, give 3 groups.
        if (a.m_elem < b.m_elem || a.m_ih < b.m_ih) ++groups;
    }
    return groups;
}

// Groups are walked by starting at 0 and going on at start + count until the call returns false.
// For the records (0,0) (0,0) (0,1) (2,0) that yields {0,2}, {2,1} and {3,1}. A start inside a run
// returns only the rest of that run.
template <class T>
bool Pt0ParamSel<T>::CalcElemIhIntr(Interval& out, int start) const {
    int const n = m_recs.Length();
    if (start < 0 || start >= n) return false;
    int count = 1;
    while (start + count < n) {
        PntTopo const& a = m_recs[start + count - 1].m_pt;
        PntTopo const& b = m_recs[start + count].m_pt;
        if (b.m_elem > a.m_elem || b.m_ih > a.m_ih) break;
        ++count;
    }
    out = Interval{start, count};
    return true;
}

// Does not look at the order or at duplicates; an empty selection is valid for any model.
template <class T>
bool Pt0ParamSel<T>::IsValid(Nurbs<T> const& model) const {
    for (int i = 0; i < m_recs.Length(); ++i) {
        PntTopo const& t = m_recs[i].m_pt;
        if (t.m_elem < 0 || t.m_elem >= model.m_elems.Length() || !model.m_elems[t.m_elem])
            return false;
        Element<T> const& e = *model.m_elems[t.m_elem];
        if (t.m_ih < 0 || t.m_ih >= e.IhCount() || t.m_edg < 0 || t.m_edg >= e.EdgCount(t.m_ih) ||
            t.m_pt != 0)
            return false;
    }
    return true;
}

// A cell of another type leaves the records as they are.
template <class T>
void Pt0ParamSel<T>::Copy(Cell const& other) {
    auto const* src = dynamic_cast<Pt0ParamSel const*>(&other);
    if (!src || src == this) return;
    m_recs = src->m_recs;
}

template <class T>
bool Pt0ParamSel<T>::Import(MemBlockR& reader, double version) {
    // Emptied before the version test, so every refused read leaves an empty selection, never the
    // old or half-read records.
    m_recs.Reset();
    if (version > c_data_ver) return false;
    int n = 0;
    if (!reader.ReadNext(n) || n < 0) return false;
    // A count the remaining bytes cannot hold is refused before anything is reserved.
    if (static_cast<unsigned long long>(n) > reader.BytesLeft() / c_rec_size) return false;
    m_recs.ReAllocMem(n);
    for (int i = 0; i < n; ++i) {
        int f[7];
        unsigned char pad[4];
        T value;
        if (!reader.ReadNextRaw(f, sizeof(f)) || !reader.ReadNextRaw(pad, c_rec_pad) ||
            !reader.ReadNext(value)) {
            m_recs.Reset();
            return false;
        }
        PtParam<T> rec{PtTopoOfFields(f), value};
        if (rec.m_pt.m_elem < 0 || rec.m_pt.m_ih < 0 || rec.m_pt.m_edg < 0) {
            m_recs.Reset();
            return false;
        }
        m_recs.Add(rec, n);
    }
    return true;
}

template <class T>
bool Pt0ParamSel<T>::Export(MemBlockW& writer) const {
    int const n = m_recs.Length();
    if (!writer.WriteNextRaw(&n, sizeof(n))) return false;
    // Padding is written from this array rather than from the record's memory, whose padding bytes
    // have no defined value, so equal selections give equal bytes.
    unsigned char const zeros[4] = {0, 0, 0, 0};
    for (int i = 0; i < n; ++i) {
        int f[7];
        PtTopoFields(m_recs[i].m_pt, f);
        T const value = m_recs[i].m_value;
        if (!writer.WriteNextRaw(f, sizeof(f)) || !writer.WriteNextRaw(zeros, c_rec_pad) ||
            !writer.WriteNextRaw(&value, sizeof(value)))
            return false;
    }
    return true;
}

void RegisterPt0ParamSelCells() {
    RegisterCellClass<Pt0ParamSel<double>>();
    RegisterCellClass<Pt0ParamSel<float>>();
}

// The method bodies are in this file and the header declares these two instances extern, so
// another real type needs a line in both places.
template class Pt0ParamSel<double>;
template class Pt0ParamSel<float>;
