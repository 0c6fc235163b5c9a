/*
 * Provides the compiled array code that the header's extern template lines refer to.
 */
#include "base/DynamicArray.h"

#include "base/ArrayCompare.h"

template class DynamicArray<int>;
template class DynamicArray<unsigned int>;
template class DynamicArray<float>;
template class DynamicArray<double>;
template class DynamicArray<bool>;
template class DynamicArray<char>;

// The knot-multiplicity search of the curve and surface code.
template Interval DynamicArray<double>::FindChunkEqualItem(double const&, int, int) const;
// Instantiating the class leaves out its member templates, so each key type needs its own line.
template Interval DynamicArray<float>::FindChunkEqualItem(float const&, int, int) const;
