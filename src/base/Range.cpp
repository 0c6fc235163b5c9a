#include "base/Range.h"

template struct Range<double>;
template struct Range<float>;
