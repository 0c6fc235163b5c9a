#include "base/DynamicString.h"

#include "base/Container.h"

#include <cstdio>

int WSScanf(const char* text, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int result = std::vsscanf(text ? text : "", format, args);
    va_end(args);
    return result;
}

void AddStringToCont(Container<DynamicString<char>>& cont, const char* bytes, int n, int step) {
    DynamicString<char>* item = new DynamicString<char>();
    item->SetString(bytes, n);
    cont.m_items = MoveItemToCont(cont.m_items, cont.m_count, cont.m_capacity, item, step);
}

// ---- Assignment --------------------------------------------------------------------------------

template <class T>
void DynamicString<T>::CopyPadded(T* dst, int cap, const T* src, int n) {
    int i = 0;
    for (; i < n && i < cap && src[i] != 0; ++i) dst[i] = src[i];
    for (; i < cap; ++i) dst[i] = 0;
}

template <class T>
DynamicString<T>& DynamicString<T>::SetString(const T* text) {
    if (!text) {
        Reset();
        return *this;
    }
    if (Overlaps(text)) {
        const DynamicString copy(text);
        return SetString(copy.Str());
    }
    const int n = dynamic_string_detail::TextLen(text) + 1;
    m_chars.ReAlloc(n);
    CopyPadded(m_chars.m_buffer, m_chars.m_capacity, text, n);
    return *this;
}

template <class T>
DynamicString<T>& DynamicString<T>::SetString(const DynamicString& other) {
    if (&other == this) return *this;
    if (other.Length() <= 0) {
        Reset();
        return *this;
    }
    m_chars.ReAlloc(other.Length());
    CopyPadded(m_chars.m_buffer, m_chars.m_capacity, other.m_chars.m_buffer, other.Length());
    return *this;
}

template <class T>
DynamicString<T>& DynamicString<T>::SetString(const char* bytes,
                                              int n) requires std::is_same_v<T, char> {
    if (!bytes || n < 0) n = 0;
    if (n > 0 && Overlaps(bytes)) {
        DynamicString copy;
        copy.SetString(bytes, n);
        m_chars = copy.m_chars;
        return *this;
    }
    m_chars.ReAllocMem(n + 1);
    m_chars.m_length = 0;
    AddArrayToArray(m_chars.m_buffer, m_chars.m_length, m_chars.m_capacity, bytes, n, 1);
    m_chars.m_buffer[m_chars.m_length++] = 0;
    return *this;
}

// ---- Appending ---------------------------------------------------------------------------------

template <class T>
void DynamicString<T>::Add(T ch, int reserve) {
    if (reserve < 1) reserve = 1;
    DynamicArray<T>& a = m_chars;
    if (a.m_length <= 0) {
        a.ReAllocMem(reserve + 1);
        a.m_buffer[0] = ch;
        a.m_buffer[1] = 0;
        a.m_length = 2;
        return;
    }
    // Room is made only when the array is full, so a caller that passes the count still to
    // come gets one allocation for the whole run.
    if (a.m_capacity < a.m_length + 1) a.ReAllocMem(a.m_length + reserve);
    a.m_buffer[a.m_length - 1] = ch;
    a.m_buffer[a.m_length] = 0;
    ++a.m_length;
}

template <class T>
void DynamicString<T>::AddString(const char* text) requires std::is_same_v<T, char> {
    if (!text || text[0] == 0) return;
    AppendText(text, false);
}

template <class T>
void DynamicString<T>::AddStringArg(const char* text, bool last) requires std::is_same_v<T, char> {
    if (last)
        AddString(text);
    else if (text)
        AppendText(text, true);
}

template <class T>
void DynamicString<T>::AppendText(const char* text,
                                  bool afterNul) requires std::is_same_v<T, char> {
    if (Length() <= 0) {
        SetString(text);
        return;
    }
    if (Overlaps(text)) {
        const DynamicString copy(text);
        AppendText(copy.Str(), afterNul);
        return;
    }
    const int k = static_cast<int>(std::strlen(text));
    m_chars.ReAllocMem(Length() + k + 1);
    if (afterNul) {
        std::strcat(m_chars.m_buffer, text);
        m_chars.m_length = static_cast<int>(std::strlen(m_chars.m_buffer)) + 1;
    } else {
        std::memcpy(m_chars.m_buffer + Length() - 1, text, static_cast<size_t>(k) + 1);
        m_chars.m_length += k;
    }
}

template <class T>
DynamicString<T>
DynamicString<T>::operator+(const DynamicString& other) const requires std::is_same_v<T, char> {
    DynamicString result(*this);
    result.AddString(other);
    return result;
}

// ---- Formatting --------------------------------------------------------------------------------

template <class T>
int DynamicString<T>::Printf(int size, const char* format,
                             va_list args) requires std::is_same_v<T, char> {
    if (!format) format = "";
    if (Overlaps(format)) {
        const DynamicString copy(format);
        return Printf(size, copy.Str(), args);
    }
    if (size < 0) size = 0;
    m_chars.ReAllocMem(size + 1);
    const int result =
        std::vsnprintf(m_chars.m_buffer, static_cast<size_t>(m_chars.m_capacity), format, args);
    if (result < 0) m_chars.m_buffer[0] = 0;
    m_chars.m_length = static_cast<int>(std::strlen(m_chars.m_buffer)) + 1;
    return result;
}

template <class T>
int DynamicString<T>::Printf(int size, const char* format, ...) requires std::is_same_v<T, char> {
    va_list args;
    va_start(args, format);
    const int result = Printf(size, format, args);
    va_end(args);
    return result;
}

template <class T>
int DynamicString<T>::PrintfAdd(int size, const char* format,
                                ...) requires std::is_same_v<T, char> {
    DynamicString piece;
    va_list args;
    va_start(args, format);
    const int result = piece.Printf(size, format, args);
    va_end(args);
    AddStringArg(piece, true);
    return result;
}

// ---- Comparison --------------------------------------------------------------------------------

template <class T>
int DynamicString<T>::Cmp(const DynamicString& other) const requires std::is_same_v<T, char> {
    if (IsEmpty()) return other.IsEmpty() ? 0 : -1;
    if (other.IsEmpty()) return 1;
    return std::strcmp(Str(), other.Str());
}

template <class T>
bool DynamicString<T>::IsEqual(const DynamicString& other) const requires std::is_same_v<T, char> {
    if (IsEmpty() || other.IsEmpty()) return IsEmpty() && other.IsEmpty();
    return std::strcmp(Str(), other.Str()) == 0;
}

// Iterative matcher with one backtrack point, the most recent '*'. The pattern is read in
// segments: a run of '*' and '?' (q counts the '?'), then one literal character or the end.
// A segment without '*' must match where the string stands; a segment with '*' takes the first
// place p from which q characters exist and the literal follows them. When a later segment
// fails, the last '*' segment searches again from its p + 1.
template <class T>
int DynamicString<T>::CmpWildcards(const char* pattern) const requires std::is_same_v<T, char> {
    const char* s = Str();
    const int n = static_cast<int>(std::strlen(s));
    if (!pattern) pattern = "";
    int si = 0;           // string position
    int pi = 0;           // pattern position: start of the current segment
    int star_seg = -1;    // start of the last '*' segment, -1 while there is none
    int star_place = 0;   // the place p that segment took
    int resume_from = -1; // where the '*' segment searches from when it is taken up again
    for (;;) {
        int q = 0;
        bool star = false;
        int k = pi;
        for (; pattern[k] == '*' || pattern[k] == '?'; ++k) {
            if (pattern[k] == '*')
                star = true;
            else
                ++q;
        }
        const char literal = pattern[k];
        if (star) {
            int p = resume_from >= 0 ? resume_from : si;
            resume_from = -1;
            if (literal == 0) return n - p >= q ? 0 : 1;
            while (p + q < n && s[p + q] != literal) ++p;
            if (p + q >= n) return 1;
            star_seg = pi;
            star_place = p;
            si = p + q + 1;
            pi = k + 1;
            continue;
        }
        if (n - si >= q) {
            si += q;
            if (literal == 0) {
                if (si == n) return 0;
            } else if (si < n && s[si] == literal) {
                ++si;
                pi = k + 1;
                continue;
            }
        }
        if (star_seg < 0) return 1;
        pi = star_seg;
        resume_from = star_place + 1;
    }
}

// ---- Numbers -----------------------------------------------------------------------------------

template <class T>
int DynamicString<T>::GetInt() const requires std::is_same_v<T, char> {
    int v = 0;
    if (IsEmpty() || WSScanf(Str(), "%d", &v) != 1) return 0;
    return v;
}

template <class T>
unsigned DynamicString<T>::GetUInt() const requires std::is_same_v<T, char> {
    unsigned v = 0;
    if (IsEmpty() || WSScanf(Str(), "%u", &v) != 1) return 0;
    return v;
}

template <class T>
double DynamicString<T>::GetDouble() const requires std::is_same_v<T, char> {
    double v = 0.0;
    if (IsEmpty() || WSScanf(Str(), "%lf", &v) != 1) return 0.0;
    return v;
}

// ---- Stored form -------------------------------------------------------------------------------

namespace {
// Characters go through a small stack buffer so that a long string costs a few stream calls,
// not one per character.
constexpr int c_units_per_chunk = 256;
} // namespace

template <class T>
bool DynamicString<T>::Export(MemBlockW& writer) const requires std::is_same_v<T, char> {
    const int count = CharCount();
    if (!writer.WriteNextRaw(&count, sizeof(count))) return false;
    unsigned char units[2 * c_units_per_chunk];
    for (int done = 0; done < count;) {
        const int m = count - done < c_units_per_chunk ? count - done : c_units_per_chunk;
        for (int k = 0; k < m; ++k) {
            const unsigned char c = static_cast<unsigned char>(m_chars.m_buffer[done + k]);
            units[2 * k] = c;                            // low byte: the character
            units[2 * k + 1] = (c & 0x80) ? 0xFF : 0x00; // high byte: its sign
        }
        if (!writer.WriteNextRaw(units, 2ull * static_cast<unsigned long long>(m))) return false;
        done += m;
    }
    return true;
}

template <class T>
bool DynamicString<T>::Import(MemBlockR& reader,
                              double /*version*/) requires std::is_same_v<T, char> {
    int count = 0;
    if (!reader.ReadNext(count)) return false;
    if (count < 0) return false;
    if (static_cast<unsigned long long>(count) > reader.BytesLeft() / 2) return false;
    if (count == 0) {
        Reset();
        return true;
    }
    m_chars.ReAlloc(count + 1);
    unsigned char units[2 * c_units_per_chunk];
    for (int done = 0; done < count;) {
        const int m = count - done < c_units_per_chunk ? count - done : c_units_per_chunk;
        if (!reader.ReadNextRaw(units, 2ull * static_cast<unsigned long long>(m))) {
            Reset();
            return false;
        }
        for (int k = 0; k < m; ++k) m_chars.m_buffer[done + k] = static_cast<char>(units[2 * k]);
        done += m;
    }
    m_chars.m_buffer[count] = 0;
    return true;
}

template class DynamicString<char>;
template class DynamicString<wchar_t>;
template class DynamicString<unsigned char>;
