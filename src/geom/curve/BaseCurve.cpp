/*
 * Answers the questions that concern a curve's segments as one chain, mostly by walking them in
 * order and letting each segment do its share. The closed flag is only read here, so RefreshClosed
 * must have run after a change to the chain before the joint and overlap methods are used. Boxes
 * come before bubbles, which are built from them. Slots may be null while edges are being edited:
 * comparison, logging, export and the id search allow for that, but the box, bubble and last-point
 * methods need every segment they touch to exist.
 */
#include "geom/curve/BaseCurve.h"

#include "base/MemBlock.h"

// ---- Closed and locked states ------------------------------------------------------------------

template <class T>
void BaseCurve<T>::RefreshOverlapP() {
    // Only a lone segment can overlap itself; a closed chain of two or more meets in a shared
    // joint instead.
    if (!m_closed || SegCount() != 1) return;
    BaseSegment<T>* const s = SegM()[0];
    if (s != nullptr) s->RefreshOverlapP();
}

template <class T>
bool BaseCurve<T>::IsClosed() const {
    if (!m_closed || SegCount() != 1) return false;
    BaseSegment<T> const* const s = Seg()[0];
    // m_closed is also true for a lone segment that is merely locked, its two end control points
    // sharing a stored point. The segment's own flag tells the periodic case apart, so a locked
    // one gives false here but true from IsIhClosedLocked.
    return s != nullptr && s->m_closed;
}

// ---- Box and bubble ----------------------------------------------------------------------------

template <class T>
void BaseCurve<T>::RefreshBox() {
    Container<BaseSegment<T>> const& segs = Seg();
    int const n = segs.Length();
    // An empty curve keeps its former box, whereas RefreshBoxFit gives it a fresh one.
    if (n <= 0) return;
    // The first segment's box is taken whole, valid flag included; growing keeps the flag.
    this->m_box = segs[0]->m_box;
    for (int k = 1; k < n; ++k) this->m_box.AddBox(segs[k]->m_box);
}

template <class T>
void BaseCurve<T>::RefreshBoxFit() {
    BBox<T> box;
    box.valid = true;
    Container<BaseSegment<T>>& segs = SegM();
    for (int k = 0; k < segs.Length(); ++k) {
        // The segment must refit first, because the next step reads its m_box.
        segs[k]->RefreshBoxFit();
        box.AddBox(segs[k]->m_box);
    }
    this->m_box = box;
}

template <class T>
void BaseCurve<T>::RefreshBubble(e_PAxis const& axis) {
    Container<BaseSegment<T>>& segs = SegM();
    int const n = segs.Length();
    if (n <= 0) return;
    // Uses the boxes as they stand and computes none, so a box refresh has to come first.
    this->m_bubble.SetBox(this->m_box, axis);
    for (int k = 0; k < n; ++k) segs[k]->m_bubble.SetBox(segs[k]->m_box, axis);
}

// ---- Chain joints, validity, equality ----------------------------------------------------------

template <class T>
void BaseCurve<T>::FixShaP() {
    // The flag says whether the last segment also joins the first.
    BaseSegment<T>::FixShaP(SegM(), m_closed);
}

template <class T>
bool BaseCurve<T>::IsValidShaP() const {
    return BaseSegment<T>::IsValidShaP(Seg(), m_closed);
}

template <class T>
bool BaseCurve<T>::IsValid() const {
    int const n = SegCount();
    if (n <= 0) return false;
    if (!Element<T>::IsValid()) return false;
    for (int k = 0; k < n; ++k)
        if (this->IsEdgNone(EdgTopo{this->m_elem_i, 0, k})) return false;
    return true;
}

template <class T>
bool BaseCurve<T>::IsEqual(Element<T> const& other) const {
    BaseCurve const* const o = dynamic_cast<BaseCurve const*>(&other);
    if (o == nullptr) return false;
    if (this->m_mat != o->m_mat || m_closed != o->m_closed) return false;
    int const n = SegCount();
    if (n != o->SegCount()) return false;
    Container<BaseSegment<T>> const& a = Seg();
    Container<BaseSegment<T>> const& b = o->Seg();
    // Segments are paired by position, so the same closed loop started at another segment normally
    // counts as different.
    for (int k = 0; k < n; ++k) {
        // Two empty slots match and one empty slot against a segment does not; this also keeps
        // null from being dereferenced below.
        if (a[k] == nullptr || b[k] == nullptr) {
            if (a[k] != b[k]) return false;
            continue;
        }
        if (!a[k]->IsEqual(*b[k])) return false;
    }
    return true;
}

// ---- Diagnostics and record --------------------------------------------------------------------

template <class T>
void BaseCurve<T>::Log(char const* caption, int) const {
    Container<BaseSegment<T>> const& segs = Seg();
    for (int k = 0; k < segs.Length(); ++k)
        if (segs[k] != nullptr) segs[k]->Log(caption, k);
}

template <class T>
bool BaseCurve<T>::Export(MemBlockW& writer) const {
    if (!Element<T>::Export(writer)) return false;
    Container<BaseSegment<T>> const& segs = Seg();
    int const n = segs.Length();
    if (!writer.WriteNextRaw(&n, sizeof(n))) return false;
    // A false return leaves a partial record behind: with three slots and the second empty, the
    // header, the count 3 and the first segment are already written.
    for (int k = 0; k < n; ++k) {
        // A chain with an empty slot (between edge edits and their compaction) has no record.
        if (segs[k] == nullptr) return false;
        int const type = segs[k]->SegType();
        if (!writer.WriteNextRaw(&type, sizeof(type))) return false;
        if (!segs[k]->Export(writer)) return false;
    }
    return true;
}

// ---- Segment lookups ---------------------------------------------------------------------------

template <class T>
int BaseCurve<T>::FindSegI(int id) const {
    Container<BaseSegment<T>> const& segs = Seg();
    for (int k = 0; k < segs.Length(); ++k)
        if (segs[k] != nullptr && segs[k]->m_id == id) return k;
    return -1;
}

template <class T>
PRef<T> const& BaseCurve<T>::LastP() const {
    BaseSegment<T> const& s = *Seg()[SegCount() - 1];
    return s.PC(s.Count() - 1);
}

template <class T>
PRef<T>& BaseCurve<T>::LastPM() {
    // Assigning through the result changes this one reference only; on a closed chain the first
    // control point holds its own reference to the joint.
    BaseSegment<T>& s = *SegM()[SegCount() - 1];
    return s.PM(s.Count() - 1);
}

template <class T>
bool BaseCurve<T>::IsLastPnt(PntTopo const& t) const {
    // Compares edge and point numbers, not stored points. With three segments, the last having
    // four control points, only edge 2, point 3 passes; on a closed curve edge 0, point 0 fails
    // although it shares that stored point.
    int const n = SegCount();
    if (n <= 0 || t.m_edg != n - 1) return false;
    return t.m_pt == Seg()[n - 1]->Count() - 1;
}

// An instance emits only the members whose bodies are visible here, so bodies kept in other source
// files need instances there.
template class BaseCurve<double>;
template class BaseCurve<float>;
