#include "base/CmdLine.h"

// clang-format off
const int CmdLineEscapeSet[128] = {
    // 0x00-0x0F: tab and line feed
    0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0,
    // 0x10-0x1F
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 0x20-0x2F: space ! " # $, & ' ( ) *
    1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0,
    // 0x30-0x3F: ; < = > ?
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1,
    // 0x40-0x4F
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 0x50-0x5F: [ and backslash
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0,
    // 0x60-0x6F: backquote, k, l, n
    1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 1, 0,
    // 0x70-0x7F: { | } ~
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0,
};
// clang-format on

namespace {

bool IsAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Digit value of an escape digit: 0-9, then 10 upwards for letters of either case. Letters
// beyond 'f' give values above 15 that the encoder never writes.
int DigitValue(unsigned char c) {
    if (c <= '9') return c - '0';
    if (c >= 'a') return c - 'a' + 10;
    return c - 'A' + 10;
}

// The byte array a conversion builds before it replaces the string's text.
struct ByteBuffer {
    DynamicArray<char> bytes;

    explicit ByteBuffer(int capacity) { bytes.ReAllocMem(capacity); }
    void Put(char c, int step) {
        AddItemToArray(bytes.m_buffer, bytes.m_length, bytes.m_capacity, c, step);
    }
};

} // namespace

template <class T>
void DynamicString<T>::EncodeCmdLine() requires std::is_same_v<T, char> {
    static const char hex[] = "0123456789abcdef";
    const int n = Length();
    ByteBuffer out(n);
    for (int i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(m_chars.m_buffer[i]);
        if (c >= 127) {
            out.Put(static_cast<char>(c), 1);
        } else if (CmdLineEscapeSet[c]) {
            out.Put('_', 3);
            out.Put(hex[c >> 4], 3);
            out.Put(hex[c & 0x0F], 3);
        } else if (c == '_') {
            out.Put('_', 2);
            out.Put('_', 2);
        } else {
            out.Put(static_cast<char>(c), 1);
        }
    }
    out.Put(0, 1);
    SetString(out.bytes.m_buffer);
}

template <class T>
bool DynamicString<T>::DecodeCmdLine() requires std::is_same_v<T, char> {
    const int n = Length();
    const unsigned char* s = reinterpret_cast<const unsigned char*>(m_chars.m_buffer);
    ByteBuffer out(n > 0 ? n : 1);
    for (int i = 0; i < n;) {
        if (s[i] != '_') {
            out.Put(static_cast<char>(s[i]), 1);
            ++i;
        } else if (i + 1 < n && s[i + 1] == '_') {
            out.Put('_', 1);
            i += 2;
        } else if (i + 2 < n && IsAlnum(s[i + 1]) && IsAlnum(s[i + 2])) {
            const int high = (DigitValue(s[i + 1]) << 4) & 0xFF;
            out.Put(static_cast<char>(high | DigitValue(s[i + 2])), 1);
            i += 3;
        } else {
            return false;
        }
    }
    out.Put(0, 1);
    SetString(out.bytes.m_buffer);
    return true;
}

template <class T>
void DynamicString<T>::SeparateArguments(
    Container<DynamicString<char>>& arguments) const requires std::is_same_v<T, char> {
    const int n = Length();
    if (n <= 0) return;
    // Room for as many arguments as there are characters, so no argument makes it grow. The
    // container is expected empty; items it already holds are kept.
    arguments.ReAllocMem(arguments.m_count + n);
    const char* s = m_chars.m_buffer;
    int i = 0;
    while (i < n) {
        const char c = s[i];
        if (c == ' ') {
            ++i;
            continue;
        }
        if (c == 0) break;
        if (i == n - 1) break; // a last character without a terminating NUL after it
        int j = i + 1;
        if (c == '"') {
            while (j < n && s[j] != '"' && s[j] != 0) ++j;
            if (j >= n) break; // unfinished: dropped
            if (s[j] == '"') {
                AddStringToCont(arguments, s + i + 1, j - i - 1, 1);
                i = j + 1;
            } else {
                // No closing quote: the opening one is kept.
                AddStringToCont(arguments, s + i, j - i, 1);
                i = j;
            }
            continue;
        }
        while (j < n && s[j] != ' ' && s[j] != 0) ++j;
        if (j >= n) break; // unfinished: dropped
        AddStringToCont(arguments, s + i, j - i, 1);
        i = j + 1;
    }
}

template void DynamicString<char>::EncodeCmdLine();
template bool DynamicString<char>::DecodeCmdLine();
template void DynamicString<char>::SeparateArguments(Container<DynamicString<char>>&) const;
