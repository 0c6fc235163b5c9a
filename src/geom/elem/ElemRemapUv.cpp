/*
 * Gives each thread, per real type, its own reusable list of UV map indexes.
 */
#include "geom/elem/ElemRemapUv.h"

template <class T>
SSlave<SMBuff<DynamicArray<unsigned int>>> ElemRemapUv<T>::U32BuffScopeSL() {
    thread_local SMBuff<DynamicArray<unsigned int>> s_sm_buff;
    return s_sm_buff.ResetScopeSL();
}

template class ElemRemapUv<double>;
template class ElemRemapUv<float>;
