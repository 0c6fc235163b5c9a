/*
 * Sizes an element's edge table and fills it with blank entries that name no shared edge.
 */
#include "geom/elem/ShaElem.h"

template <class T>
ShaElem<T>::ShaElem(Container<ShaEdg<T>>& edges, int count) : m_sha_edgs(&edges) {
    if (count != 0) AllocShaEdgNull(count);
}

template <class T>
ShaElem<T>::~ShaElem() = default;

template <class T>
void ShaElem<T>::AllocShaEdgNull(int count) {
    // Resetting before the count test means a count of 0 still drops old entries.
    m_edgs.Reset();
    if (count <= 0) return;
    m_edgs.ReAlloc(count);
    for (int k = 0; k < count; ++k) m_edgs[k] = FwdEdgI{};
}

template class ShaElem<double>;
template class ShaElem<float>;
