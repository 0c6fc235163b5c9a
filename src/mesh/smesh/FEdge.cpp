/*
 * Gives the record its destructor and its double and float instances.
 */
#include "mesh/smesh/FEdge.h"

template <class T>
FEdge<T>::~FEdge() = default;

template class FEdge<double>;
template class FEdge<float>;
