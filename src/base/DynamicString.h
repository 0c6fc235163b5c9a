#pragma once

// DynamicString<T>: the string type of the system (names, paths, messages, file contents,
// command-line arguments). A NUL-terminated character array kept in a DynamicArray<T> whose
// length counts the terminating NUL, so the standard string functions work on the buffer.
// DynamicString<char> holds UTF-8 text and has the full set of operations; the wide form and
// the unsigned-byte form exist for the text conversions and carry only the storage operations.
//
// The empty string has two forms: length 0 (nothing stored) and length 1 (only the NUL).
// Reset() and SetString(nullptr) give the first, SetString("") the second; comparisons,
// number parsing and paths treat both as empty. Where an operation reads the text of a
// string of length 0 it gets a static empty text, never a null pointer.
//
// Capacity grows to exact sizes and never shrinks before destruction.

#include "base/DynamicArray.h"
#include "base/TextEncoding.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <type_traits>

template <class T>
class Container;
template <class T>
class DynamicString;

// Scans text with a scanf format through vsscanf: the number of items converted and assigned,
// or -1 when the text ends before the first conversion. A null text is an empty one.
int WSScanf(const char* text, const char* format, ...) __attribute__((format(scanf, 2, 3)));

// Appends a new heap string holding exactly the n bytes at bytes and a NUL; the container
// owns it and grows by step slots when full.
void AddStringToCont(Container<DynamicString<char>>& cont, const char* bytes, int n, int step);

namespace dynamic_string_detail {

template <class T>
int TextLen(const T* text) {
    if constexpr (std::is_same_v<T, char>) {
        return static_cast<int>(std::strlen(text));
    } else if constexpr (std::is_same_v<T, wchar_t>) {
        return static_cast<int>(std::wcslen(text));
    } else {
        int n = 0;
        while (text[n] != 0) ++n;
        return n;
    }
}

// Digits that an integer takes when printed with %d (a minus sign included).
inline int IntTextSize(long long v) {
    int n = v < 0 ? 2 : 1;
    for (unsigned long long m = v < 0 ? 0ull - static_cast<unsigned long long>(v)
                                      : static_cast<unsigned long long>(v);
         m >= 10; m /= 10)
        ++n;
    return n;
}

// Characters that a real takes when printed with %.2f: integer digits, sign, point and two
// decimals. Measured rather than estimated from log10, because rounding can add a digit
// (9.999 prints as 10.00) and a non-finite value prints as a word.
inline int RealTextSize(double v) {
    return std::snprintf(nullptr, 0, "%.2f", v);
}

} // namespace dynamic_string_detail

template <class T>
class DynamicString {
    static constexpr bool c_is_char = std::is_same_v<T, char>;
    static constexpr bool c_is_wide = std::is_same_v<T, wchar_t>;

public:
    // The characters; the storage is public like that of DynamicArray, so the raw-array
    // routines can work on it. buffer[length - 1] is always the NUL when the length is positive.
    DynamicArray<T> m_chars;

    DynamicString() = default;
    explicit DynamicString(const T* text) { SetString(text); }
    // Byte copy: same length, capacity exactly that length (no buffer for a length-0 source).
    DynamicString(const DynamicString& src) = default;
    // Keeps the low byte of each wide unit (no conversion): n units give length n + 1.
    template <class W>
    requires(std::is_same_v<T, char>&& std::is_same_v<W, wchar_t>) explicit DynamicString(
        const W* text) {
        if (!text) return;
        const int n = dynamic_string_detail::TextLen(text);
        m_chars.ReAllocMem(n + 1);
        for (int i = 0; i < n; ++i) m_chars.m_buffer[i] = static_cast<char>(text[i]);
        m_chars.m_buffer[n] = 0;
        m_chars.m_length = n + 1;
    }

    // Byte copy; the capacity is kept when it already holds the source.
    DynamicString& operator=(const DynamicString& src) = default;

    virtual ~DynamicString() = default;

    // Length 0; the buffer and the capacity stay.
    virtual void Reset() { m_chars.Reset(); }

    // ---- Access --------------------------------------------------------------------------------

    // The text: the buffer, or a static empty text while the length is 0. Never null.
    const T* Str() const { return m_chars.m_length > 0 ? m_chars.m_buffer : c_empty; }
    // Stored length, the terminating NUL included (0 or 1 for an empty string).
    int Length() const { return m_chars.m_length; }
    int Capacity() const { return m_chars.m_capacity; }
    bool IsEmpty() const { return m_chars.m_length <= 1; }
    // Characters before the terminating NUL, embedded NULs included (0 for both empty forms).
    int CharCount() const { return m_chars.m_length > 0 ? m_chars.m_length - 1 : 0; }
    T operator[](int i) const { return m_chars.m_buffer[i]; }

    // Sizing of the character array (DynamicArray's exact growth; never shrinks).
    void ReAlloc(int n) { m_chars.ReAlloc(n); }
    void ReAllocMem(int n) { m_chars.ReAllocMem(n); }

    // ---- Assignment ----------------------------------------------------------------------------

    // A null text resets (length 0); otherwise the text and its NUL, every slot up to the
    // capacity set to NUL.
    DynamicString& SetString(const T* text);
    // Other of length 0 resets; otherwise the length becomes other's length and its text is
    // copied up to its first NUL, the rest of the capacity filled with NULs.
    DynamicString& SetString(const DynamicString& other);
    // Exactly n bytes of any value, then a NUL: length n + 1 (a null source counts as none).
    DynamicString& SetString(const char* bytes, int n) requires std::is_same_v<T, char>;

    // ---- Appending -----------------------------------------------------------------------------

    // Appends one character. reserve is the room to make when the array is full: callers pass
    // 1, or the count of characters still to come so that a run of Add calls allocates once.
    void Add(T ch, int reserve);

    // Appends a C string as bytes, embedded NULs of this string kept (a null or empty text
    // changes nothing).
    void AddString(const char* text) requires std::is_same_v<T, char>;

    // Appends each argument in order: C strings and strings (DynamicString<char>, Path<char>).
    // A null C string and a string of length 0 are skipped. A string argument is appended after
    // this string's first NUL (the result ends at the first NUL); a C string in the last place
    // is appended as bytes by the plain AddString.
    template <class... A>
    requires(std::is_same_v<T, char> && sizeof...(A) > 0) void AddString(const A&... args) {
        // Arguments that point into this string are read as they were at the call: the result
        // is built in a copy, since appending may move or overwrite this string's buffer.
        if ((ArgOverlaps(args) || ...)) {
            DynamicString result(*this);
            result.AddString(args...);
            *this = result;
            return;
        }
        constexpr int count = static_cast<int>(sizeof...(A));
        int index = 0;
        (AddStringArg(args, ++index == count), ...);
    }

    // A byte copy of this string followed by other (appended as a string argument).
    DynamicString operator+(const DynamicString& other) const requires std::is_same_v<T, char>;

    // A new heap byte copy, capacity equal to the length; the caller owns it.
    DynamicString* Clone() const { return new DynamicString(*this); }

    // ---- Formatting ----------------------------------------------------------------------------
    //
    // size is the room the caller needs, without the NUL. The capacity is made at least
    // size + 1 and the output is cut at capacity - 1 characters; it never runs past the buffer.
    // The result is vsnprintf's: the length the complete output would have had (so a result of
    // size or more tells the output was cut), negative on an encoding error. Arguments must not
    // point into this string (its buffer may move before it is written).

    __attribute__((format(printf, 3, 4))) int Printf(int size, const char* format,
                                                     ...) requires std::is_same_v<T, char>;
    __attribute__((format(printf, 3, 0))) int Printf(int size, const char* format,
                                                     va_list args) requires std::is_same_v<T, char>;
    // Formats as Printf does into a temporary string and appends it as a string argument.
    __attribute__((format(printf, 3, 4))) int PrintfAdd(int size, const char* format,
                                                        ...) requires std::is_same_v<T, char>;

    // ---- Comparison ----------------------------------------------------------------------------

    // 0 when both are empty (either form), -1 when only this one is, 1 when only other is,
    // otherwise strcmp's sign (byte order, case-sensitive). The order of sorted string lists.
    int Cmp(const DynamicString& other) const requires std::is_same_v<T, char>;
    // Equal texts. Both empty forms are equal to each other, as in Cmp: the stored form does
    // not tell the two apart, and a string must equal itself after a save and load.
    bool IsEqual(const DynamicString& other) const requires std::is_same_v<T, char>;
    // 0 when the whole string matches the pattern ('*' any run, '?' one character, every other
    // character itself, case-sensitive), 1 otherwise. A null pattern is an empty one.
    int CmpWildcards(const char* pattern) const requires std::is_same_v<T, char>;

    // ---- Numbers (0 for an empty string or when no number is read) -----------------------------

    int GetInt() const requires std::is_same_v<T, char>;
    unsigned GetUInt() const requires std::is_same_v<T, char>;
    double GetDouble() const requires std::is_same_v<T, char>;

    // ---- Stored form ---------------------------------------------------------------------------
    //
    // Count of characters without the NUL (int32), then one 16-bit unit per character, the
    // byte sign-extended. A bad count leaves the string as it was; a failed character read
    // leaves it empty. The data version is not used.

    bool Export(MemBlockW& writer) const requires std::is_same_v<T, char>;
    bool Import(MemBlockR& reader, double version) requires std::is_same_v<T, char>;

    // ---- Command-line encoding (base/CmdLine.h) ------------------------------------------------

    // Replaces the string by a single token: bytes that a shell or the argument splitter would
    // take apart are written as '_' and two hex digits, '_' as "__".
    void EncodeCmdLine() requires std::is_same_v<T, char>;
    // Restores an encoded token; false, the string unchanged, on a malformed escape.
    bool DecodeCmdLine() requires std::is_same_v<T, char>;
    // Appends one new heap string per argument of the command line held in this string
    // (space-separated, double quotes group). Meant for an empty container; items already in
    // it are kept.
    void SeparateArguments(
        Container<DynamicString<char>>& arguments) const requires std::is_same_v<T, char>;

    // ---- Text encodings ------------------------------------------------------------------------
    //
    // UTF-8 <-> wide text (base/TextEncoding.h). The converters replace dst and report a
    // malformed source through their result, dst keeping what was converted before the fault.
    // The text-returning adapters return temp's text (a static empty text when it has length 0),
    // valid while temp is unchanged; they drop the result.

    // Decodes UTF-8 (a character above U+FFFF is one 32-bit unit, or a surrogate pair where
    // units are 16 bits wide). False on a malformed sequence.
    static bool
    UTF8_to_UCS2(const DynamicString<char>& src,
                 DynamicString<wchar_t>& dst) requires(!std::is_same_v<T, unsigned char>) {
        return UTF8DecodeText(src.Str(), src.CharCount(), dst);
    }
    // Encodes wide text, surrogate pairs combined. False on a high surrogate in the last place.
    static bool UCS2_to_UTF8(const DynamicString<wchar_t>& src, DynamicString<char>& dst) {
        return UCS2EncodeText(src.Str(), src.CharCount(), dst);
    }

    static bool UTF8_to_T(const DynamicString<char>& src,
                          DynamicString<T>& dst) requires(c_is_char || c_is_wide) {
        return CopyOrConvert(src, dst, [](auto& from, auto& to) { return UTF8_to_UCS2(from, to); });
    }
    static const T* UTF8_to_T(const char* src, DynamicString<T>& temp) {
        if constexpr (c_is_wide) {
            UTF8DecodeText(src, src ? static_cast<int>(std::strlen(src)) : 0, temp);
            return temp.Str();
        } else {
            return reinterpret_cast<const T*>(src);
        }
    }
    static bool T_to_UTF8(const DynamicString<T>& src,
                          DynamicString<char>& dst) requires(c_is_char || c_is_wide) {
        return CopyOrConvert(src, dst, [](auto& from, auto& to) { return UCS2_to_UTF8(from, to); });
    }
    static bool UCS2_to_T(const DynamicString<wchar_t>& src,
                          DynamicString<T>& dst) requires(c_is_char || c_is_wide) {
        return CopyOrConvert(src, dst, [](auto& from, auto& to) { return UCS2_to_UTF8(from, to); });
    }
    static const T* UCS2_to_T(const wchar_t* src, DynamicString<T>& temp) {
        const int n = src ? static_cast<int>(std::wcslen(src)) : 0;
        if constexpr (c_is_char) {
            UCS2EncodeText(src, n, temp);
            return temp.Str();
        } else if constexpr (c_is_wide) {
            return src;
        } else {
            DynamicString<char> bytes;
            UCS2EncodeText(src, n, bytes);
            temp.SetString(reinterpret_cast<const unsigned char*>(bytes.Str()));
            return temp.Str();
        }
    }
    static bool T_to_UCS2(const DynamicString<T>& src,
                          DynamicString<wchar_t>& dst) requires(c_is_char || c_is_wide) {
        return CopyOrConvert(src, dst, [](auto& from, auto& to) { return UTF8_to_UCS2(from, to); });
    }
    // For wide strings each byte becomes one unit, widened as a signed 8-bit value: the input
    // is expected to be 7-bit text.
    static bool ASCII_to_T(const DynamicString<char>& src,
                           DynamicString<T>& dst) requires(c_is_char || c_is_wide) {
        if constexpr (c_is_char) {
            dst.SetString(src);
        } else {
            dst.Reset();
            dst.ReAllocMem(src.Length());
            const int n = src.CharCount();
            for (int i = 0; i < n; ++i)
                dst.Add(static_cast<T>(static_cast<signed char>(src[i])), 1);
        }
        return true;
    }

    // ---- Debug dumps (one-line texts of geometry records) --------------------------------------
    //
    // Each writes "[count]" over the string's content and appends one piece per item; an empty
    // array leaves the string as it was. Each piece is formatted with room for all of its text.

    // Integers: "[n] v0 v1 ...".
    template <class A>
    requires std::is_same_v<T, char>
    void PrintfDAI(const A& array) {
        if (!DumpHeader(array.Length())) return;
        for (int k = 0; k < array.Length(); ++k)
            PrintfAdd(1 + dynamic_string_detail::IntTextSize(array[k]), " %d", int(array[k]));
    }
    // Reals: "[n] 0.50 1.00 ...".
    template <class A>
    requires std::is_same_v<T, char>
    void PrintfDAD(const A& array) {
        if (!DumpHeader(array.Length())) return;
        for (int k = 0; k < array.Length(); ++k) AddReal(" %.2f", double(array[k]));
    }
    // Intervals: "[n] start(count) ...".
    template <class A>
    requires std::is_same_v<T, char>
    void PrintfINTR(const A& array) {
        if (!DumpHeader(array.Length())) return;
        for (int k = 0; k < array.Length(); ++k) {
            PrintfAdd(1 + dynamic_string_detail::IntTextSize(array[k].start), " %d",
                      array[k].start);
            PrintfAdd(2 + dynamic_string_detail::IntTextSize(array[k].count), "(%d)",
                      array[k].count);
        }
    }
    // 2-D points: "[n] <x,y> ...".
    template <class A>
    requires std::is_same_v<T, char>
    void PrintfDAV2(const A& array) {
        if (!DumpHeader(array.Length())) return;
        for (int k = 0; k < array.Length(); ++k) {
            const double x = array[k].x;
            const double y = array[k].y;
            PrintfAdd(4 + dynamic_string_detail::RealTextSize(x) +
                          dynamic_string_detail::RealTextSize(y),
                      " <%.2f,%.2f>", x, y);
        }
    }
    // Control-point references: "[n]" then each reference's item text (AddPRef).
    template <class A>
    requires std::is_same_v<T, char>
    void PrintfArrPREF(const A& array) {
        if (!DumpHeader(array.Length())) return;
        for (int k = 0; k < array.Length(); ++k) AddPRef(array[k]);
    }
    // One column v of a grid of references: the item text of [u][v] for every row u, appended
    // without a header; nothing when v is outside the grid or the grid has no rows.
    template <class G>
    requires std::is_same_v<T, char>
    void PrintfGArrPREF(const G& grid, int v) {
        if (v < 0 || v >= grid.CountV() || grid.CountU() <= 0) return;
        for (int u = 0; u < grid.CountU(); ++u) AddPRef(grid[u][v]);
    }

private:
    friend class DynamicString<char>;
    friend class DynamicString<wchar_t>;
    friend class DynamicString<unsigned char>;

    static constexpr T c_empty[1] = {0};

    // The adapters between string types: a string of the same type is copied, any other goes
    // through convert.
    template <class S, class D, class Convert>
    static bool CopyOrConvert(const S& src, D& dst, Convert convert) {
        if constexpr (std::is_same_v<S, D>) {
            dst.SetString(src);
            return true;
        } else {
            return convert(src, dst);
        }
    }

    // Whether p points into this string's storage (an argument that may move or be overwritten
    // while this string changes).
    bool Overlaps(const void* p) const {
        const T* q = static_cast<const T*>(p);
        return m_chars.m_capacity > 0 && q >= m_chars.m_buffer &&
               q < m_chars.m_buffer + m_chars.m_capacity;
    }

    // Copies src up to its first NUL, at most n characters, then fills dst with NULs up to cap
    // (strncpy bounded on both sides).
    static void CopyPadded(T* dst, int cap, const T* src, int n);

    bool ArgOverlaps(const char* text) const { return text && Overlaps(text); }
    bool ArgOverlaps(const DynamicString& s) const { return &s == this; }

    // One argument of the variadic AddString.
    void AddStringArg(const char* text, bool last) requires std::is_same_v<T, char>;
    void AddStringArg(const DynamicString& s, bool /*last*/) requires std::is_same_v<T, char> {
        if (s.Length() > 0) AppendText(s.Str(), true);
    }
    // Appends text at the end (as bytes, over the NUL) or after the first NUL (strcat, the
    // length then following strlen). A length-0 string takes the text with SetString.
    void AppendText(const char* text, bool afterNul) requires std::is_same_v<T, char>;

    // Writes "[count]" over the content; false (string untouched) for an empty array.
    bool DumpHeader(int count) requires std::is_same_v<T, char> {
        if (count <= 0) return false;
        Printf(2 + dynamic_string_detail::IntTextSize(count), "[%d]", count);
        return true;
    }
    void AddReal(const char* format, double v) requires std::is_same_v<T, char> {
        PrintfAdd(1 + dynamic_string_detail::RealTextSize(v), format, v);
    }
    // "  index", then "<weight>" when the weight is not 1 (NaN included), then
    // "-start(count) " when the reference has a UV range.
    template <class P>
    requires std::is_same_v<T, char>
    void AddPRef(const P& ref) {
        const int index = ref.m_pnt;
        PrintfAdd(2 + dynamic_string_detail::IntTextSize(index), "  %d", index);
        const double w = ref.Weight();
        if (!(w == 1.0)) PrintfAdd(2 + dynamic_string_detail::RealTextSize(w), "<%.2f>", w);
        const int start = ref.m_uv.start;
        const int count = ref.m_uv.count;
        if (start >= 0 && count > 0)
            PrintfAdd(4 + dynamic_string_detail::IntTextSize(start) +
                          dynamic_string_detail::IntTextSize(count),
                      "-%d(%d) ", start, count);
    }
};

extern template class DynamicString<char>;
extern template class DynamicString<wchar_t>;
extern template class DynamicString<unsigned char>;
