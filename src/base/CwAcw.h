#pragma once

class MemBlockR;
class MemBlockW;

// e_CwAcw: the orientation result of the polyline and polygon tests, a 32-bit signed value:
// 1 anticlockwise, 0 clockwise, -1 undecided (too few points, a zero sum of turning angles,
// collinear input). A default-constructed value is undecided.
class e_CwAcw {
public:
    static constexpr int c_acw = 1;
    static constexpr int c_cw = 0;
    static constexpr int c_undecided = -1;

    int m_value = c_undecided;

    constexpr e_CwAcw() = default;
    constexpr e_CwAcw(int value) : m_value(value) {}

    constexpr bool operator==(e_CwAcw const& o) const { return m_value == o.m_value; }
    constexpr bool operator==(int v) const { return m_value == v; }

    // Stored form: the value as a raw little-endian int32, 4 bytes, no tag or version.
    // Import reads across block boundaries and takes the value only when all 4 bytes were
    // there (false otherwise, the value unchanged); the version is not used.
    bool Export(MemBlockW& writer) const;
    bool Import(MemBlockR& reader, double version);
};

static_assert(sizeof(e_CwAcw) == 4, "e_CwAcw is one 32-bit integer");
