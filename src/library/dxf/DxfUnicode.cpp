#include "library/dxf/DxfUnicode.h"

#include "base/TextEncoding.h"

#include <cstdio>

namespace {

constexpr char c_dxfUnicodeMark[] = "\\U+";
constexpr std::size_t c_dxfUnicodeLen = 7; // \U+ and four digits

void DxfUnicodeUnit(std::string& out, unsigned unit) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\U+%04X", unit & 0xFFFFu);
    out += buf;
}

// The UTF-8 bytes of a code point, through the encoder every other text of the module uses;
// a code point beyond the basic plane goes in as a surrogate pair, which the encoder takes
// however wide wchar_t is.
void DxfUnicodeUtf8(std::string& out, unsigned cp) {
    wchar_t unit[2] = {static_cast<wchar_t>(cp), 0};
    int n = 1;
    if (cp >= 0x10000) {
        unit[0] = static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10));
        unit[1] = static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        n = 2;
    }
    unsigned char bytes[4];
    int i = 0;
    int const len = UCS2EncodeNext(unit, n, i, bytes);
    out.append(reinterpret_cast<char const*>(bytes), static_cast<std::size_t>(len));
}

// The code point of the UTF-8 sequence at text[i] and its length; 0 for a byte that starts no
// valid sequence (overlong forms, surrogates and values beyond U+10FFFF included).
std::size_t DxfUnicodeRead(std::string const& text, std::size_t i, unsigned& cp) {
    int at = static_cast<int>(i);
    if (!UTF8DecodeNext(reinterpret_cast<unsigned char const*>(text.data()),
                        static_cast<int>(text.size()), at, cp))
        return 0;
    return static_cast<std::size_t>(at) - i;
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
