#pragma once

// SegNearSweep: the pairs of straight segments in the plane that come within a reach of each
// other, found by sweeping a line across them instead of by their boxes. Long thin segments
// running in many directions (the nearly radial edges of a spiky outline) have boxes that
// overlap about n^2 times though the segments never meet: a grid of boxes hands all those pairs
// on, the sweep only those that really come near.
//
// It holds for segments that do not cross each other, which is what it is for (a loop that
// does not cross itself, checked for touching pieces): two such segments come nearest at an
// end of one of them, so a pair within reach has an end of one in the square of half-size reach
// around an end of the other, or one of them passes through a side of that square. Ends near
// ends are found by sorting the ends into cells of the square's size; the sides across the
// sweep are stabbed in the ordered list of the segments the sweep line meets, once sweeping in
// x and once in y. Where two segments cross, or touch other than at an end they share, the
// order of the list does not hold beyond that point: the sweep notices it (the first such
// meeting is between segments next to each other in the list, Shamos and Hoey) and gives up.
//
// Cost: O(n log n) and the pairs found, for segments that do not cross. Allocation: a few
// arrays, the list's among them. Threading: none shared.

#include <utility>
#include <vector>

struct SegNearLine {
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
};

// Fills pairs with every pair (i, j), i < j, of lines that come within reach of each other
// (and some a little farther: each at most once, ascending). False, and pairs unspecified,
// when two lines cross or touch other than at an end they share (but for one along x meeting
// one along y, which the sweeps take as a pair without needing their order), or a coordinate
// is not finite: then the caller looks at the pairs another way.
bool SegNearPairs(std::vector<SegNearLine> const& lines, double reach,
                  std::vector<std::pair<int, int>>& pairs);

// The same for lines that may cross each other: every pair that crosses inside both lines is
// among the pairs too. Each crossing the sweep comes to cuts the two lines there (Bentley and
// Ottmann), so that the order across the sweep holds beyond it. Cost: O((n + k) log n) for k
// crossings. False, and pairs unspecified, when two lines meet other than crossing inside both
// or at an end they share (one ending on another, running along one line), or a coordinate is
// not finite.
bool SegNearOrCrossingPairs(std::vector<SegNearLine> const& lines, double reach,
                            std::vector<std::pair<int, int>>& pairs);
