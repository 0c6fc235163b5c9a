#include "geom/elem/SrcShaElem.h"

#include "geom/elem/Element.h"

template <class T>
int SrcShaElem<T>::CalcRunEdgI(EdgTopo const& e) const {
    int r = e.m_edg;
    for (int ih = 0; ih < e.m_ih; ++ih) r += m_src->EdgCount(ih);
    return r;
}

template <class T>
int SrcShaElem<T>::AllocSurShaEdgI(SurfEtp const& e, int i) {
    int const r = CalcRunEdgI(e);
    bool const rev = !(e.m_orient == e_CwAcw::c_undecided) && m_src->IsOrient() &&
                     !(e.m_orient == m_src->Orient());
    this->m_edgs[r] = FwdEdgI{i, rev ? 1 : 0};
    return r;
}

template <class T>
FwdEdgI SrcShaElem<T>::CalcShaEdgI(PntTopo const& t) const {
    FwdEdgI const& f = this->m_edgs[CalcRunEdgI(t)];
    // An edge without a shared edge answers (-1, -1) whatever the point.
    if (!f.IsSha()) return FwdEdgI{};
    // The point at index 0 of the edge lies at the shared edge's start when the element runs
    // along it; any other point (a straight edge's second point) at its end.
    return t.m_pt == 0 ? f : FwdEdgI{f.m_sha, 1 - f.m_rev};
}

template class SrcShaElem<double>;
template class SrcShaElem<float>;
