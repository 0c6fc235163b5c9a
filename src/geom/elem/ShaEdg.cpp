#include "geom/elem/ShaEdg.h"

#include "base/Container.h"
#include "geom/elem/Element.h"
#include "geom/surface/Surface.h"

template <class T>
ShaEdg<T>::~ShaEdg() = default;

// The table of a side, when the side names an edge of an element that has one.
template <class T>
static SrcShaElem<T>* SideSrc(Container<SrcShaElem<T>>& sources, SurfEtp const& side) {
    if (side.m_elem < 0 || side.m_ih < 0 || side.m_edg < 0) return nullptr;
    if (side.m_elem >= sources.Length()) return nullptr;
    return sources[side.m_elem];
}

template <class T>
void ShaEdg<T>::AllocSrcShaSur(Container<SrcShaElem<T>>& sources,
                               Container<Element<T>> const& elements, EdgTopo const& edge, int i) {
    m_i = i;
    // A record naming no element of the container gives a shared edge without sides.
    if (edge.m_elem < 0 || edge.m_elem >= elements.Length()) return;
    Element<T> const* elem = elements[edge.m_elem];
    if (elem == nullptr) return;
    SurfEtp own;
    static_cast<EdgTopo&>(own) = edge;
    own.m_orient = elem->Orient();
    // The neighbour is searched only from surfaces; another kind has an open border there.
    SurfEtp other;
    if (auto const* surf = dynamic_cast<Surface<T> const*>(elem))
        surf->CalcIncidSEtp(other, elements, own);
    if (elem->Orient() == e_CwAcw::c_acw) {
        m_left = own;
        m_right = other;
    } else {
        m_right = own;
        m_left = other;
    }
    m_left_src = SideSrc(sources, m_left);
    m_right_src = SideSrc(sources, m_right);
    if (m_left_src != nullptr) m_left_i = m_left_src->AllocSurShaEdgI(m_left, i);
    if (m_right_src != nullptr) m_right_i = m_right_src->AllocSurShaEdgI(m_right, i);
}

template <class T>
void ShaEdg<T>::AllocSrcShaSur(SurfEtp const& left, SurfEtp const& right, SrcShaElem<T>& leftSrc,
                               SrcShaElem<T>& rightSrc, int i) {
    m_i = i;
    m_left = left;
    m_right = right;
    m_left_src = &leftSrc;
    m_right_src = &rightSrc;
    m_left_i = leftSrc.AllocSurShaEdgI(left, i);
    m_right_i = rightSrc.AllocSurShaEdgI(right, i);
}

template <class T>
bool ShaEdg<T>::StepOpposite(FwdEdgI& current, SurfEtp const& side, SrcShaElem<T> const* src,
                             bool flip) {
    if (src == nullptr || !src->IsGridSur()) return false;
    int const opp = (side.m_edg + 2) % 4;
    // A table shorter than a grid surface's four edges has no entry there.
    if (opp < 0 || opp >= src->m_edgs.Length()) return false;
    FwdEdgI const& entry = src->m_edgs[opp];
    if (!entry.IsSha()) return false;
    current = FwdEdgI{entry.m_sha, flip ? 1 - entry.m_rev : entry.m_rev};
    return true;
}

template <class T>
bool ShaEdg<T>::CalcOpositeEdgLeft(FwdEdgI& current) const {
    if (current.m_rev != 0) return StepOpposite(current, m_right, m_right_src, true);
    return StepOpposite(current, m_left, m_left_src, true);
}

template <class T>
bool ShaEdg<T>::CalcOpositeEdgRight(FwdEdgI& current) const {
    if (current.m_rev != 0) return StepOpposite(current, m_left, m_left_src, false);
    return StepOpposite(current, m_right, m_right_src, false);
}

// The shared edge that a row entry names, or null outside the container.
template <class T>
static ShaEdg<T> const* RowEdg(Container<ShaEdg<T>> const& edges, FwdEdgI const& f) {
    return f.m_sha >= 0 && f.m_sha < edges.Length() ? edges[f.m_sha] : nullptr;
}

template <class T>
void ShaEdg<T>::CalcShaEdgGridRow(bool& closed, DynamicArray<FwdEdgI>& row,
                                  Container<ShaEdg<T>> const& edges, FwdEdgI const& start) {
    int const n = edges.Length();
    row.Reset();
    row.ReAllocMem(n);
    closed = false;
    // A row holds each shared edge at most once, so no walk takes more than n steps; the bound
    // only matters for tables that do not describe a row (a loop that misses the start).
    FwdEdgI current = start;
    for (int steps = 0; steps < n; ++steps) {
        ShaEdg const* e = RowEdg(edges, current);
        if (e == nullptr || !e->CalcOpositeEdgLeft(current)) break;
        if (current.m_sha == start.m_sha) {
            closed = true;
            break;
        }
    }
    FwdEdgI const first = current;
    if (RowEdg(edges, first) == nullptr) return;
    for (int steps = 0; steps < n; ++steps) {
        row.Add(current, n > 0 ? n : 1);
        ShaEdg const* e = RowEdg(edges, current);
        if (e == nullptr || !e->CalcOpositeEdgRight(current)) break;
        if (current.m_sha == first.m_sha) break;
    }
}

template <class T>
void ShaEdg<T>::CalcShaEdgGridRow(bool& closed, DynamicArray<FwdEdgI>& row) const {
    SrcShaElem<T> const* src = m_left_src != nullptr ? m_left_src : m_right_src;
    if (src == nullptr) return;
    CalcShaEdgGridRow(closed, row, *src->m_sha_edgs, FwdEdgI{m_i, 0});
}

template <class T>
SrcShaElem<T>* ShaEdg<T>::SideEtp(SurfEtp& out, SurfEtp const& side, SrcShaElem<T>* src, int run) {
    out = side;
    // Without a table entry to read the side keeps its own orientation.
    if (src == nullptr || run < 0 || run >= src->m_edgs.Length()) return src;
    if (src->m_edgs[run].m_rev != 0)
        out.m_orient = e_CwAcw(out.m_orient == e_CwAcw::c_cw ? e_CwAcw::c_acw : e_CwAcw::c_cw);
    return src;
}

template class ShaEdg<double>;
template class ShaEdg<float>;
