#pragma once

// The pairs of boxes that may overlap, without trying every pair: a sweep over the boxes sorted
// by their lower x. For each box i, the later boxes k (k > i) that overlap it widened by margin
// (IsBoxOverlap), ascending, so that a caller that used to visit every pair i < k in order
// visits the same overlapping pairs in the same order.

#include "base/BBox.h"

#include <vector>

// later[i]: the boxes after i overlapping it. Boxes whose flag in has is 0 take no part. A box
// whose extent is inverted (or NaN) overlaps nothing by the exact test; with pairMissing it
// stands for an extent not known and is paired with every other box that takes part.
void LaterOverlappingBoxes(std::vector<BBox<double>> const& boxes, std::vector<char> const& has,
                           double margin, bool pairMissing, std::vector<std::vector<int>>& later);
