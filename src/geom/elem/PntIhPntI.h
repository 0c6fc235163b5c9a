#pragma once

// The vertex records of a polygon with holes (loop 0 the outline, loop h + 1 hole h): a place
// on a loop, and one vertex occurrence with its stored point. Hole bridging writes its single
// closed list as PntIhPntI items; the normal alignment and the ear clipping read their point.

// A place on a loop: the loop and the vertex position within it.
struct IhPntI {
    int loop = -1;     // 0 the outline, h + 1 hole h
    int position = -1; // vertex position within the loop

    constexpr bool operator==(IhPntI const& o) const = default;
};

// One vertex occurrence: the stored point it stands for and where on which loop it sits. The
// same point may occur more than once in a list (the two ends of a bridge).
struct PntIhPntI {
    int point = -1;    // stored point index (the same for every occurrence of a point)
    int loop = -1;     // 0 the outline, h + 1 hole h
    int position = -1; // vertex position within the loop

    constexpr bool operator==(PntIhPntI const& o) const = default;
};

static_assert(sizeof(IhPntI) == 8, "IhPntI is two 32-bit integers");
static_assert(sizeof(PntIhPntI) == 12, "PntIhPntI is three 32-bit integers");

// The point an item of a polygon list stands for: a plain index is its own point.
constexpr int ItemPnt(int item) {
    return item;
}
constexpr int ItemPnt(PntIhPntI const& item) {
    return item.point;
}
