#include "base/Sort.h"

// The element types sorted by the foundation library itself; other element types instantiate
// the kernel where they are used.
template struct SortKernel<int, SortOrder<int>>;
template struct SortKernel<float, SortOrder<float>>;
template struct SortKernel<double, SortOrder<double>>;
template struct SortKernel<void*, SortOrder<void*>>;
template struct SortKernel<int*, SortOrderDeref<int>>;
template struct SortKernel<double*, SortOrderDeref<double>>;
