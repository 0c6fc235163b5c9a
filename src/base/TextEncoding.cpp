#include "base/TextEncoding.h"

#include "base/DynamicString.h"

#include <type_traits>

const int UTF8trailingBytesCount[256] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 0x00
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 0x10
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 0x20
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 0x30
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 0x40
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 0x50
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 0x60
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 0x70
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 0x80
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 0x90
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 0xA0
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 0xB0
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, // 0xC0
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, // 0xD0
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, // 0xE0
    3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, // 0xF0
};

namespace {

bool IsContinuation(unsigned char b) {
    return b >= 0x80 && b <= 0xBF;
}

// The second byte of a sequence has a narrower range after some lead bytes: this is what
// rules out overlong forms, surrogates and code points above U+10FFFF. It is a continuation
// byte first of all: an ASCII byte taken in here would be swallowed into the code point, and
// with it a delimiter such as '/', a quote or the terminating NUL.
bool IsValidSecondByte(unsigned char lead, unsigned char b) {
    if (!IsContinuation(b)) return false;
    switch (lead) {
    case 0xE0:
        return b >= 0xA0;
    case 0xED:
        return b <= 0x9F;
    case 0xF0:
        return b >= 0x90;
    case 0xF4:
        return b <= 0x8F;
    default:
        return true;
    }
}

bool IsLegalUTF8(const unsigned char* seq, int trailing) {
    if (trailing > 3) return false;
    if (trailing == 3 && !IsContinuation(seq[3])) return false;
    if (trailing >= 2 && !IsContinuation(seq[2])) return false;
    if (trailing >= 1 && !IsValidSecondByte(seq[0], seq[1])) return false;
    return !(seq[0] >= 0x80 && seq[0] <= 0xC1) && seq[0] <= 0xF4;
}

} // namespace

bool UTF8DecodeNext(const unsigned char* src, int n, int& i, unsigned& code) {
    static const unsigned OFFSETS_FROM_UTF8[6] = {0x00000000u, 0x00003080u, 0x000E2080u,
                                                  0x03C82080u, 0xFA082080u, 0x82082080u};
    if (i < 0 || i >= n) return false;
    const int trailing = UTF8trailingBytesCount[src[i]];
    if (i + trailing >= n) return false;
    if (!IsLegalUTF8(src + i, trailing)) return false;
    unsigned ch = 0;
    for (int k = 0; k <= trailing; ++k) {
        if (k > 0) ch <<= 6;
        ch += src[i + k];
    }
    code = ch - OFFSETS_FROM_UTF8[trailing];
    i += trailing + 1;
    return true;
}

int UCS2EncodeNext(const wchar_t* src, int n, int& i, unsigned char out[4]) {
    static const int FIRST_BYTE_MARK[7] = {0x00, 0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
    if (i < 0 || i >= n) return 0;
    using Unit = std::make_unsigned_t<wchar_t>;
    unsigned code = static_cast<Unit>(src[i]);
    int used = 1;
    if (code >= 0xD800 && code <= 0xDBFF) {
        if (i + 1 >= n) return 0;
        const unsigned low = static_cast<Unit>(src[i + 1]);
        if (low >= 0xDC00 && low <= 0xDFFF) {
            code = ((code - 0xD800) << 10) + (low - 0xDC00) + 0x10000;
            used = 2;
        }
    }
    int bytes;
    if (code < 0x80) {
        bytes = 1;
    } else if (code < 0x800) {
        bytes = 2;
    } else if (code < 0x10000) {
        bytes = 3;
    } else if (code <= 0x10FFFF) {
        bytes = 4;
    } else {
        code = '?';
        bytes = 1;
    }
    for (int k = bytes - 1; k > 0; --k) {
        out[k] = static_cast<unsigned char>(0x80 | (code & 0x3F));
        code >>= 6;
    }
    out[0] = static_cast<unsigned char>(code | FIRST_BYTE_MARK[bytes]);
    i += used;
    return bytes;
}

bool UTF8DecodeText(const char* src, int n, DynamicString<wchar_t>& dst) {
    dst.Reset();
    if (!src || n < 0) n = 0;
    dst.ReAllocMem(n + 1);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(src);
    for (int i = 0; i < n;) {
        unsigned code;
        if (!UTF8DecodeNext(bytes, n, i, code)) return false;
        if (code >= 0x10000 && sizeof(wchar_t) < 4) {
            // 16-bit units: a surrogate pair.
            dst.Add(static_cast<wchar_t>(0xD800 + ((code - 0x10000) >> 10)), 1);
            dst.Add(static_cast<wchar_t>(0xDC00 + (code & 0x3FF)), 1);
        } else {
            dst.Add(static_cast<wchar_t>(code), 1);
        }
    }
    return true;
}

bool UCS2EncodeText(const wchar_t* src, int n, DynamicString<char>& dst) {
    dst.Reset();
    if (!src || n < 0) n = 0;
    dst.ReAllocMem(n + 1);
    for (int i = 0; i < n;) {
        unsigned char out[4];
        const int bytes = UCS2EncodeNext(src, n, i, out);
        if (bytes == 0) return false;
        // Each growth makes room for n further bytes, so the text grows a few times at most.
        for (int k = 0; k < bytes; ++k) dst.Add(static_cast<char>(out[k]), n);
    }
    return true;
}
