#pragma once

// Removing cracks from a polygon's point list by point index: repeated consecutive indices and
// back-and-forth spikes (A-B-A), which appear where polygons are merged along shared edges.

#include "base/DynamicArray.h"

// Removes repeated consecutive indices (cyclically) and index spikes from polPnt; nothing
// below 3 entries. The position of every removed entry, at the moment of its removal, is
// appended to removed when given. When 2 entries or fewer remain the list is emptied (position
// 0 recorded once per entry). Returns the number of repairs. Costs n log n for n entries.
template <class I>
int FixPolygonCrack(DynamicArray<int>* removed, DynamicArray<I>& polPnt);

extern template int FixPolygonCrack<int>(DynamicArray<int>*, DynamicArray<int>&);
