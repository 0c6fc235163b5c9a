/*
 * Supplies the instantiation Container.h declares extern; without it, users may fail to link.
 */
#include "base/Container.h"

template class Container<DynamicArray<int>>;
