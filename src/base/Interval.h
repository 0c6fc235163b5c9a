#pragma once

class MemBlockR;
class MemBlockW;

// A stretch of consecutive array indexes: where it starts and how many items it holds.
// {-1, 0} is "no stretch": what a search returns when it finds nothing, and what a
// default-constructed Interval holds. Both fields are public; algorithms read and write
// them directly, and the two 32-bit integers are the whole layout (no padding, no vtable).
struct Interval {
    int start = -1;
    int count = 0;

    bool IsEqual(Interval const& other) const {
        return start == other.start && count == other.count;
    }
    bool operator==(Interval const& other) const { return IsEqual(other); }

    // Stored form: start then count, each a raw little-endian int32, 8 bytes in all, with no
    // count, tag or version. Export stops at the first failed write. Import takes the interval
    // only when all 8 bytes were there, so a short stream leaves it unchanged; the version is
    // not used.
    bool Export(MemBlockW& writer) const;
    bool Import(MemBlockR& reader, double version);
};

static_assert(sizeof(Interval) == 8, "Interval is two 32-bit integers");
