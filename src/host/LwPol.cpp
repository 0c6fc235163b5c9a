/*
 * Moves texts between memory and polygon tags, and encodes the ints and doubles in those texts as
 * printable characters. A text too long for one tag is cut into a chain of pieces under
 * consecutive ids, and reading joins them again. Reading appends, so several polygons can gather
 * in one string. The number codec does not mark types, so values must be read in the order and
 * with the types they were written.
 */
#include "host/LwPol.h"

#include "base/RawArray.h"
#include "mesh/legacy/LegacyPolygon.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

int SketchColorIndex(char const* name) {
    // The comparison is exact, including case. A null or unknown name gives -1.
    if (!name) return -1;
    for (int i = 0; i < c_sketchColorCount; ++i)
        if (std::strcmp(name, sketchColorName(i)) == 0) return i;
    return -1;
}

char const* SketchColorName(int index) {
    return sketchColorName(index);
}

// ---- Readers ----------------------------------------------------------------------------------

char const* MeshEditOpLwPol::GetPolTag(st_GCorePolygon* pol, unsigned id) const {
    // Reads through the edit op, while TypeAccessLWPol reads through the type access; both return
    // null for no tag, so the shared readers below work with either.
    if (!m_op || !m_op->readTag) return nullptr;
    return m_op->readTag(m_op->editState, pol, id);
}

char const* TypeAccessLWPol::GetPolTag(st_GCorePolygon* pol, unsigned id) const {
    if (!m_access || !m_access->tagText) return nullptr;
    return m_access->tagText(m_access->hostData, pol, id);
}

// ---- Storage ----------------------------------------------------------------------------------

namespace {

// Growth factor of the room reserved ahead while the texts of a run of polygons gather.
constexpr int c_readGrowth = 2;

// Appends n characters before the terminator (a string without one gets one).
void AppendChars(DynamicArray<char>& a, char const* chars, int n) {
    // m_length counts the terminator, so new characters start on top of it. Appending cd to ab:
    // length 3, start 2, need 5, and the new terminator lands at index 4.
    int const start = a.m_length > 0 ? a.m_length - 1 : 0;
    int const need = start + n + 1;
    if (a.m_capacity < need) {
        // Grow geometrically: records and tag texts are appended piece by piece.
        int cap = a.m_capacity * 2;
        if (cap < need) cap = need;
        a.ReAllocMem(cap);
    }
    if (n > 0) std::memcpy(a.m_buffer + start, chars, std::size_t(n));
    a.m_buffer[start + n] = 0;
    a.m_length = need;
}

void AppendTagText(DynamicString<char>& out, char const* text, int index, int total) {
    int const n = int(std::strlen(text));
    // index and total tell how far a run of polygons has come, so room can be reserved ahead. With
    // total 0 this is skipped and AppendChars grows the buffer alone.
    if (total > 0) EnlargeItemArrayMem(out.m_chars, index, n + 1, c_readGrowth, total);
    AppendChars(out.m_chars, text, n);
}

} // namespace

bool LwPol::ReadPolTag(DynamicString<char>& out, LwPolRead const& reader, st_GCorePolygon* pol,
                       int index, int total, unsigned id, unsigned chainId) {
    // The single tag wins over the chain, matching WritePolTag, which uses one or the other. A
    // chainId of 0 means the tag has no chain form.
    if (char const* text = reader.GetPolTag(pol, id)) {
        AppendTagText(out, text, index, total);
        return true;
    }
    if (chainId == 0) return false;
    return ReadPolTagChain(out, reader, pol, index, total, chainId);
}

bool LwPol::ReadPolTagChain(DynamicString<char>& out, LwPolRead const& reader, st_GCorePolygon* pol,
                            int index, int total, unsigned chainId) {
    // The mask clears the piece index from the id, so the chain is read from piece 0 whatever id
    // within it was passed.
    unsigned const base = chainId & c_lwChainMask;
    bool found = false;
    // The lower 16 bits hold the piece index, so a chain has at most 65536 pieces.
    for (unsigned k = 0; k <= 0xFFFFu; ++k) {
        char const* text = reader.GetPolTag(pol, base + k);
        // The first missing piece ends the chain; pieces after a gap are not reached.
        if (!text) break;
        AppendTagText(out, text, index, total);
        found = true;
    }
    return found;
}

void LwPol::WritePolTag(st_MeshEditOp* op, st_GCorePolygon* pol, unsigned id, unsigned chainId,
                        DynamicString<char> const& text) {
    if (!op || !op->writeTag) return;
    if (text.Length() <= c_lwTagPiece + 1) {
        op->writeTag(op->editState, pol, id, text.Str());
        return;
    }
    // Clears the single tag, because ReadPolTag looks there first and an older short text would
    // hide the chain.
    op->writeTag(op->editState, pol, id, nullptr);
    WritePolTagChain(op, pol, chainId, text);
}

void LwPol::WritePolTagChain(st_MeshEditOp* op, st_GCorePolygon* pol, unsigned chainId,
                             DynamicString<char> const& text) {
    if (!op || !op->writeTag) return;
    int const n = text.CharCount();
    unsigned const base = chainId & c_lwChainMask;
    char piece[c_lwTagPiece + 1];
    // Each piece but the last is full: a text of two full pieces and 5 characters gives three
    // pieces, the last with len 5. An empty text writes none.
    for (int at = 0, k = 0; at < n; at += c_lwTagPiece, ++k) {
        int const len = n - at < c_lwTagPiece ? n - at : c_lwTagPiece;
        std::memcpy(piece, text.Str() + at, std::size_t(len));
        piece[len] = 0;
        op->writeTag(op->editState, pol, base + unsigned(k), piece);
    }
}

// ---- Codec ------------------------------------------------------------------------------------

namespace {

constexpr unsigned c_smallFirst = 0x20; // small characters 0x20 to 0x3F
constexpr unsigned c_digitFirst = 0x40; // digit characters 0x40 to 0x7F carry six bits
constexpr unsigned c_digitEnd = 0x80;
// Ten digits would carry only 60 bits; the eleventh holds the top four.
constexpr int c_doubleDigits = 11; // 64 bits in six-bit digits
constexpr int c_intMaxDigits = 6;  // 32 bits in six-bit digits

bool IsDigitChar(unsigned c) {
    return c >= c_digitFirst && c < c_digitEnd;
}

} // namespace

void LWChunkString::Reset() {
    // The cursor goes back with the text, or the next read would start at an offset from the old
    // content.
    DynamicString<char>::Reset();
    m_cursor = 0;
}

// The readers take the last character as the terminator and stop there, so a buffer without one is
// refused.
bool LWChunkString::IsReadable() const {
    int const len = m_chars.m_length;
    if (len <= 0 || len > m_chars.m_capacity || !m_chars.m_buffer) return false;
    return m_chars.m_buffer[len - 1] == 0;
}

bool LWChunkString::ChunkReadInt(int& out) {
    return ChunkReadInt(out, m_cursor, -1);
}

bool LWChunkString::ChunkReadDouble(double& out) {
    return ChunkReadDouble(out, m_cursor, -1);
}

// Reads up to end (exclusive); a negative or too large end means the terminator. out and cursor
// change only on success, so a caller can try again from the same place.
bool LWChunkString::ChunkReadInt(int& out, int& cursor, int end) const {
    if (!IsReadable()) return false;
    int const term = m_chars.m_length - 1;
    if (end < 0 || end > term) end = term;
    if (cursor < 0 || cursor >= end) return false;
    unsigned char const* s = reinterpret_cast<unsigned char const*>(m_chars.m_buffer);
    unsigned const c = s[cursor];
    if (IsDigitChar(c)) {
        out = int(c - c_digitFirst);
        ++cursor;
        return true;
    }
    if (c <= c_smallFirst || c >= c_digitFirst) return false;
    // A small character leads a longer int and gives its digit count, lowest digit first. A count
    // of 2 followed by digits 36 and 1 gives 36 + 1 * 64 = 100.
    int const d = int(c - c_smallFirst); // 1 to 31 digits
    if (d > end - cursor - 1) return false;
    std::uint32_t v = 0;
    for (int k = 0; k < d; ++k) {
        unsigned const g = s[cursor + 1 + k];
        if (!IsDigitChar(g)) return false;
        // Digits past the 32nd bit are dropped; shifting by 32 or more would be undefined.
        if (6 * k < 32) v |= std::uint32_t(g - c_digitFirst) << (6 * k);
    }
    out = int(v);
    cursor += d + 1;
    return true;
}

// Here a small character is the value itself, while in an int it is a digit count. The same
// character 0x22 is 2.0 as a double but announces two digits as an int.
bool LWChunkString::ChunkReadDouble(double& out, int& cursor, int end) const {
    if (!IsReadable()) return false;
    int const term = m_chars.m_length - 1;
    if (end < 0 || end > term) end = term;
    if (cursor < 0 || cursor >= end) return false;
    unsigned char const* s = reinterpret_cast<unsigned char const*>(m_chars.m_buffer);
    unsigned const c = s[cursor];
    if (c >= c_smallFirst && c < c_digitFirst) {
        out = double(c - c_smallFirst);
        ++cursor;
        return true;
    }
    if (!IsDigitChar(c) || c_doubleDigits > end - cursor) return false;
    std::uint64_t bits = 0;
    for (int k = 0; k < c_doubleDigits; ++k) {
        unsigned const g = s[cursor + k];
        if (!IsDigitChar(g)) return false;
        // The last digit is shifted by 60, so its upper two bits fall off the 64-bit value.
        bits |= std::uint64_t(g - c_digitFirst) << (6 * k);
    }
    double const v = std::bit_cast<double>(bits);
    // A NaN is refused before out or the cursor changes.
    if (std::isnan(v)) return false;
    out = v;
    cursor += c_doubleDigits;
    return true;
}

bool LWChunkString::ChunkReadFloat(float& out) {
    double v = 0.0;
    if (!ChunkReadDouble(v)) return false;
    out = float(v);
    return true;
}

void LWChunkString::AppendRaw(char const* chars, int n) {
    AppendChars(m_chars, chars, n);
}

void LWChunkString::ChunkWriteInt(int v) {
    // Negative values go through as their unsigned bit pattern: -1 takes six digits, five of 63
    // and a last one of 3, and reads back as -1.
    std::uint32_t u = std::uint32_t(v);
    char buf[1 + c_intMaxDigits];
    if (u < 64) {
        buf[0] = char(c_digitFirst + u);
        AppendRaw(buf, 1);
        return;
    }
    int d = 0;
    while (u != 0) {
        buf[1 + d++] = char(c_digitFirst + (u & 63u));
        u >>= 6;
    }
    buf[0] = char(c_smallFirst + unsigned(d));
    AppendRaw(buf, d + 1);
}

void LWChunkString::ChunkWriteDouble(double v) {
    // Negative zero compares equal to 0 and is written as 0.
    if (v >= 0.0 && v <= 31.0 && v == std::floor(v)) {
        // Whole values from 0 to 31 take one character, so a weight of 1 is just 0x21. Everything
        // else, such as 0.5 or 32, takes eleven and keeps its exact bits.
        char const c = char(c_smallFirst + unsigned(v));
        AppendRaw(&c, 1);
        return;
    }
    std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
    char buf[c_doubleDigits];
    for (int k = 0; k < c_doubleDigits; ++k) {
        buf[k] = char(c_digitFirst + unsigned(bits & 63u));
        bits >>= 6;
    }
    AppendRaw(buf, c_doubleDigits);
}
