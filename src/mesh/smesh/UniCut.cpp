/*
 * Builds a cut's list of owned sources and searches it by IsEqual, so two separate objects naming
 * one producer count as the same source.
 */
#include "mesh/smesh/UniCut.h"

template <class T>
UniCut<T>::UniCut(T param, SrcObj* src) : t(param) {
    if (src != nullptr) AddSrc(src);
}

template <class T>
UniCut<T>::UniCut(T param, Container<SrcObj> const& list) : t(param) {
    for (int k = 0; k < list.Length(); ++k)
        if (list[k] != nullptr) AddSrc(list[k]->Clone());
}

template <class T>
bool UniCut<T>::HasSrc(SrcObj const& src) const {
    for (int k = 0; k < srcs.Length(); ++k)
        if (srcs[k] != nullptr && srcs[k]->IsEqual(src)) return true;
    return false;
}

template <class T>
void UniCut<T>::AddSrc(SrcObj* src) {
    if (src == nullptr) return;
    // Duplicates are not filtered here; a caller keeps the sources distinct by asking HasSrc
    // first.
    srcs.m_items = MoveItemToCont(srcs.m_items, srcs.m_count, srcs.m_capacity, src, 4);
}

template class UniCut<double>;
template class UniCut<float>;
