#include "library/dxf/DxfUnicode.h"

#include <cstdio>

namespace {

constexpr char c_dxfUnicodeMark[] = "\\U+";
constexpr std::size_t c_dxfUnicodeLen = 7; // \U+ and four digits

void DxfUnicodeUnit(std::string& out, unsigned unit) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\U+%04X", unit & 0xFFFFu);
    out += buf;
}

void DxfUnicodeUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// The code point of the UTF-8 sequence at text[i] and its length; 0 for a byte that starts no
// valid sequence (overlong forms, surrogates and values beyond U+10FFFF included).
std::size_t DxfUnicodeRead(std::string const& text, std::size_t i, unsigned& cp) {
    auto const b = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned const c = b(i);
    std::size_t len = 0;
    unsigned min = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2, cp = c & 0x1F, min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3, cp = c & 0x0F, min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4, cp = c & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + len > text.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

// The unit of a \U+XXXX at text[i]; false when there is none.
bool DxfUnicodeEscape(std::string const& text, std::size_t i, unsigned& unit) {
    if (text.compare(i, 3, c_dxfUnicodeMark) != 0 || i + c_dxfUnicodeLen > text.size())
        return false;
    unit = 0;
    for (std::size_t k = i + 3; k < i + c_dxfUnicodeLen; ++k) {
        char const h = text[k];
        unsigned d = 0;
        if (h >= '0' && h <= '9')
            d = unsigned(h - '0');
        else if (h >= 'A' && h <= 'F')
            d = unsigned(h - 'A' + 10);
        else if (h >= 'a' && h <= 'f')
            d = unsigned(h - 'a' + 10);
        else
            return false;
        unit = unit * 16 + d;
    }
    return true;
}

} // namespace

std::string DxfEncodeUnicode(std::string const& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        unsigned char const c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += char(c);
            ++i;
            continue;
        }
        unsigned cp = 0;
        std::size_t const len = DxfUnicodeRead(utf8, i, cp);
        if (len == 0) {
            out += '_';
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            DxfUnicodeUnit(out, 0xD800 + ((cp - 0x10000) >> 10));
            DxfUnicodeUnit(out, 0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            DxfUnicodeUnit(out, cp);
        }
        i += len;
    }
    return out;
}

std::string DxfDecodeUnicode(std::string const& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        unsigned unit = 0;
        if (!DxfUnicodeEscape(text, i, unit) || unit == 0 || (unit >= 0xDC00 && unit <= 0xDFFF)) {
            out += text[i++];
            continue;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            unsigned low = 0;
            if (!DxfUnicodeEscape(text, i + c_dxfUnicodeLen, low) || low < 0xDC00 || low > 0xDFFF) {
                out += text[i++];
                continue;
            }
            DxfUnicodeUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
            i += 2 * c_dxfUnicodeLen;
            continue;
        }
        DxfUnicodeUtf8(out, unit);
        i += c_dxfUnicodeLen;
    }
    return out;
}
