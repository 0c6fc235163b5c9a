#include "geom/elem/Element.h"

#include "base/MemBlock.h"
#include "geom/elem/Points.h"
#include "geom/segment/BaseSegment.h"

template <class T>
Element<T>::~Element() = default;

template <class T>
void Element<T>::Reset() {
    m_box.valid = false;
    m_bubble.axis = static_cast<e_PAxis>(-1);
}

template <class T>
void Element<T>::CalcPT(PntTopo& t, int elem, int ih, int edg, int pt) const {
    t.m_elem = elem;
    t.m_ih = ih;
    t.m_edg = edg;
    t.m_pt = pt;
}

template <class T>
bool Element<T>::IterElemEdgPnt(PntTopo& t, e_CwAcw const& sense) const {
    if (IsOrient() && sense == Orient()) return IterElemEdgPnt(t);
    return IterElemEdgPntRev(t);
}

template <class T>
T Element<T>::CalcEdgLength(EdgTopo const& e) const {
    BaseSegment<T> const* seg = EdgSeg(e);
    return seg != nullptr ? seg->CalcLength() : T(0);
}

template <class T>
T Element<T>::CalcEdgLengthRaw(EdgTopo const& e) const {
    BaseSegment<T> const* seg = EdgSeg(e);
    return seg != nullptr ? seg->CalcLengthRaw() : T(0);
}

template <class T>
bool Element<T>::IsEdgNone(EdgTopo const& e) const {
    int const n = EdgPntTpCount(e);
    if (n < 2) return true;
    PntTopo t;
    CalcPT(t, e.m_elem, e.m_ih, e.m_edg, 0);
    PRef<T> const& first = PC(t);
    if (first.m_pnt < 0) return false;
    // The count bounds the walk, so a kind whose edge walk does not wrap cannot loop forever.
    for (int k = 1; k < n; ++k) {
        if (!IterTpEdgPnt(t)) break;
        if (!first.IsSamePnt(PC(t))) return false;
    }
    return true;
}

template <class T>
bool Element<T>::CalcElemEdgErr(DynamicArray<bool>& flags) const {
    int running = 0;
    for (int ih = 0; ih < IhCount(); ++ih) {
        int const edges = EdgCount(ih);
        for (int edg = 0; edg < edges; ++edg, ++running) {
            if (!IsEdgNone(EdgTopo{m_elem_i, ih, edg})) continue;
            // A flag array that is too short is extended with false entries, so that no flag
            // is written past its end.
            int const want = flags.Length() == 0 ? CalcElemEdgCount() : running + 1;
            for (int k = flags.Length(); k < want; ++k) flags.Add(false, want);
            flags[running] = true;
        }
    }
    return flags.Length() > 0;
}

template <class T>
bool Element<T>::IsValid() const {
    Points<T> const& store = *m_points;
    auto valid = [&store](PRef<T> const* ref) {
        if (ref == nullptr) return true;
        if (ref->m_pnt >= store.Length()) return false;
        // IsUvIntrUniqueMapI also refuses a range that leaves the UV entry list.
        return store.IsUvIntrUniqueMapI(ref->m_uv);
    };
    PntTopo t;
    do {
        ShaPRef<T, PRef<T> const> const sha = ShaPC(t);
        if (!valid(sha.m_p) || !valid(sha.m_twin)) return false;
    } while (IterElemShaP(t));
    return true;
}

template <class T>
bool Element<T>::Import(MemBlockR& reader, double version) {
    if (!reader.ReadNext(m_mat)) return false;
    if (version < c_ver_sketch_col) return true;
    return reader.ReadNext(m_sketch_col);
}

template <class T>
bool Element<T>::Export(MemBlockW& writer) const {
    return writer.WriteNextRaw(&m_mat, sizeof(m_mat)) &&
           writer.WriteNextRaw(&m_sketch_col, sizeof(m_sketch_col));
}

template <class T>
int Element<T>::CalcElemEdgCount() const {
    int count = 0;
    for (int ih = 0; ih < IhCount(); ++ih) count += EdgCount(ih);
    return count;
}

template <class T>
int Element<T>::CalcElemEdgPntTpCount() const {
    int count = 0;
    for (int ih = 0; ih < IhCount(); ++ih)
        for (int edg = 0; edg < EdgCount(ih); ++edg)
            count += EdgPntTpCount(EdgTopo{m_elem_i, ih, edg});
    return count;
}

template <class T>
bool Element<T>::FindElemEdg(int n, int& ih, int& edg) const {
    if (n < 0) return false;
    for (ih = 0; ih < IhCount(); ++ih) {
        int const edges = EdgCount(ih);
        if (n < edges) {
            edg = n;
            return true;
        }
        n -= edges;
    }
    return false;
}

template <class T>
EdgTopo Element<T>::CalcElemEdgEtp(int n) const {
    int ih = 0;
    int edg = 0;
    if (!FindElemEdg(n, ih, edg)) return EdgTopo{};
    return EdgTopo{m_elem_i, ih, edg};
}

template <class T>
void Element<T>::CalcElemEdgPt(PntTopo& t, int n) const {
    int ih = 0;
    int edg = 0;
    if (FindElemEdg(n, ih, edg)) CalcPT(t, t.m_elem, ih, edg, 0);
}

template <class T>
int Element<T>::CalcElemEdgPtI(PntTopo const& t) const {
    int count = 0;
    for (int ih = 0; ih < t.m_ih; ++ih)
        for (int edg = 0; edg < EdgCount(ih); ++edg)
            count += EdgPntTpCount(EdgTopo{t.m_elem, ih, edg});
    for (int edg = 0; edg < t.m_edg; ++edg) count += EdgPntTpCount(EdgTopo{t.m_elem, t.m_ih, edg});
    return count + t.m_pt;
}

template <class T>
SSlave<SMBuff<DynamicArray<bool>>> Element<T>::BoolBuffScopeSL() {
    thread_local SMBuff<DynamicArray<bool>> s_sm_buff;
    return s_sm_buff.ResetScopeSL();
}

template <class T>
SSlave<SMBuff<DynamicArray<int>>> Element<T>::IntBuffScopeSL() {
    thread_local SMBuff<DynamicArray<int>> s_sm_buff;
    return s_sm_buff.ResetScopeSL();
}

template <class T>
SSlave<SMBuff<DynamicArray<KnotTopo<T>>>> Element<T>::KtBuffScopeSL() {
    thread_local SMBuff<DynamicArray<KnotTopo<T>>> s_sm_buff;
    return s_sm_buff.ResetScopeSL();
}

template <class T>
SSlave<SMBuff<DynamicArray<Vec2<T>>>> Element<T>::Vec2BuffScopeSL() {
    thread_local SMBuff<DynamicArray<Vec2<T>>> s_sm_buff;
    return s_sm_buff.ResetScopeSL();
}

template class Element<double>;
template class Element<float>;
