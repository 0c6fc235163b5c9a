#include "geom/elem/Element.h"

#include "base/Container.h"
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

// ---- Edge and point queries ---------------------------------------------------------------------

template <class T>
PRef<T> const& Element<T>::EdgPC(EdgTopo const& e, int pt) const {
    PntTopo t;
    CalcPT(t, e.m_elem, e.m_ih, e.m_edg, pt);
    return PC(t);
}

template <class T>
Vec3<T> Element<T>::EdgStoredPos(EdgTopo const& e, int pt) const {
    PRef<T> const& ref = EdgPC(e, pt);
    int const i = ref.m_pnt;
    return i >= 0 && i < m_points->Length() ? m_points->m_pnts[i].m_pos : ref.CalcCp();
}

template <class T>
void Element<T>::CalcEdgPnt(Vec3<T>& out, SurfEtp const& e, T t) const {
    bool const fwd = IsEdgFwd(e);
    BaseSegment<T> const* seg = IsEdgSeg(e) ? EdgSeg(static_cast<EdgTopo const&>(e)) : nullptr;
    if (seg != nullptr) {
        seg->CalcPnt(out, fwd ? t : seg->EndT() - (t - seg->StartT()));
        return;
    }
    Vec3<T> const p0 = EdgPC(e, 0).CalcCp();
    Vec3<T> const p1 = EdgPC(e, 1).CalcCp();
    out = fwd ? p0 + (p1 - p0) * t : p1 + (p0 - p1) * t;
}

template <class T>
void Element<T>::CalcEdgPnt(DynamicArray<int>& out, EdgTopo const& e) const {
    int const n = EdgPntTpCount(e);
    out.ReAllocMem(n);
    out.Reset();
    PntTopo t;
    CalcPT(t, e.m_elem, e.m_ih, e.m_edg, 0);
    for (int k = 0; k < n; ++k) {
        out.Add(Pnt(t), n);
        if (!IterTpEdgPnt(t)) break;
    }
}

template <class T>
bool Element<T>::CalcEdgLevTan(Vec3<T>& out, EdgTopo const& e, e_StartEnd const& end,
                               int level) const {
    int const n = EdgPntCount(e);
    if (n < 1) {
        out = Vec3<T>(T(0), T(0), T(0));
        return false;
    }
    auto clamp = [n](int i) { return i < 0 ? 0 : (i > n - 1 ? n - 1 : i); };
    if (end == e_Start)
        out = EdgStoredPos(e, clamp(level + 1)) - EdgStoredPos(e, 0);
    else
        out = EdgStoredPos(e, n - 1) - EdgStoredPos(e, clamp(n - level - 2));
    return out.Normalize();
}

template <class T>
void Element<T>::CalcNewtonIsoDivT(DynamicArray<T>& out, EdgTopo const& e, int n,
                                   bool omitEnd) const {
    BaseSegment<T> const* seg = EdgSeg(e);
    if (seg != nullptr) {
        seg->CalcNewtonIsoDivT(out, n, omitEnd);
        return;
    }
    if (n < 1) n = 1;
    out.Reset();
    out.ReAlloc(omitEnd ? n : n + 1);
    for (int j = 0; j < out.Length(); ++j) out[j] = T(1) / T(n) * T(j);
}

template <class T>
int Element<T>::EdgEndPnt(EdgTopo const& e) const {
    return EtpEndP(e).m_pnt;
}

template <class T>
PRef<T> const& Element<T>::EtpEndP(EdgTopo const& e) const {
    return EdgPC(e, EdgPntCount(e) - 1);
}

template <class T>
PRef<T> const& Element<T>::SEtpStartP(SurfEtp const& e) const {
    bool const reversed =
        e.m_orient != e_CwAcw::c_undecided && IsOrient() && !(e.m_orient == Orient());
    return reversed ? EtpEndP(e) : EdgPC(e, 0);
}

template <class T>
PRef<T> const& Element<T>::SEtpEndP(SurfEtp const& e) const {
    bool const reversed =
        e.m_orient != e_CwAcw::c_undecided && IsOrient() && !(e.m_orient == Orient());
    return reversed ? EdgPC(e, 0) : EtpEndP(e);
}

template <class T>
bool Element<T>::FindEdge(EdgTopo& out, e_FwdRev& dir, PRef<T> const& a, PRef<T> const& b) const {
    out = EdgTopo{m_elem_i, 0, 0};
    do {
        PRef<T> const& s = EdgPC(out, 0);
        PRef<T> const& e = EtpEndP(out);
        if (s.IsSamePnt(a) && e.IsSamePnt(b)) {
            dir = e_Fwd;
            return true;
        }
        if (s.IsSamePnt(b) && e.IsSamePnt(a)) {
            dir = e_Rev;
            return true;
        }
    } while (IterElemEdgFwd(out));
    return false;
}

template <class T>
void Element<T>::AllocLength() {
    EdgTopo e;
    do {
        if (!IsEdgKnot(e)) continue;
        BaseSegment<T>* seg = EdgSegM(e);
        if (seg != nullptr && !seg->IsLength()) seg->AllocLength(T(1e-10));
    } while (IterElemEdgFwd(e));
}

template <class T>
void Element<T>::CalcElemUvMapI(DynamicArray<unsigned int>& list) const {
    if (CalcPRefCount() > 0) m_points->CalcUniqueUvMapI(list, PC(PntTopo{}), 0);
}

template <class T>
bool Element<T>::IsPntBool(DynamicArray<bool> const& flags) const {
    PntTopo t;
    do {
        int const i = Pnt(t);
        if (i >= 0 && i < flags.Length() && flags[i]) return true;
    } while (IterElemP(t));
    return false;
}

template <class T>
bool Element<T>::IsConnected(int elem) const {
    PntTopo t;
    do {
        int const i = Pnt(t);
        if (i >= 0 && m_points->IsPntElemIncid(i, elem)) return true;
    } while (IterElemLpEdgPnt(t));
    return false;
}

// The element a record names, or null when the container has none there.
template <class T>
static Element<T> const* ElemOf(Container<Element<T>> const& elems, PntTopo const& t) {
    return t.m_elem >= 0 && t.m_elem < elems.Length() ? elems[t.m_elem] : nullptr;
}

template <class T>
bool Element<T>::IsPtCornAcw(Container<Element> const& elems, PntTopo const& a, PntTopo const& b) {
    Element const* e = ElemOf(elems, a);
    if (a.m_elem != b.m_elem || e == nullptr) return false;
    PntTopo c = a;
    e->IterElemEdgPnt(c, e_CwAcw(e_CwAcw::c_cw));
    return c.IsEqualPt(b);
}

template <class T>
bool Element<T>::IsPtCornShaEdgAcw(Container<Element> const& elems, PntTopo const& a,
                                   PntTopo const& b) {
    Element const* ea = ElemOf(elems, a);
    Element const* eb = ElemOf(elems, b);
    if (ea == nullptr || eb == nullptr) return false;
    PntTopo ca = a;
    ea->IterElemEdgPnt(ca, e_CwAcw(e_CwAcw::c_cw));
    PntTopo cb = b;
    eb->IterElemEdgPnt(cb, e_CwAcw(e_CwAcw::c_acw));
    int const p = ea->Pnt(ca);
    return p >= 0 && p == eb->Pnt(cb) && p != ea->Pnt(a);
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
