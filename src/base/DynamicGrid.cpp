#include "base/DynamicGrid.h"

template class DynamicGrid<int>;
template class DynamicGrid<unsigned int>;
template class DynamicGrid<float>;
template class DynamicGrid<double>;
template class DynamicGrid<Vec3<double>>;
