// Feeds arbitrary text to the text helpers of the base library: the UTF-8 decoder and encoder,
// the command-line token encoding and the argument splitter, the wildcard match, the number
// readers and the path operations. Each answer is checked against a property that holds for
// every input (a decoded sequence re-encodes to the bytes it was read from, a token decodes to
// its text, the match agrees with a slow reference matcher, ...). The sanitizers watch for
// out-of-bounds access, leaks and undefined behaviour.
//
// Input: one selector byte, then the text. The low three bits of the selector choose the helper
// (TextHelper); the seeds in fuzz/corpus_text are written by hand.

#include "FuzzCheck.h"
#include "base/Container.h"
#include "base/DynamicString.h"
#include "base/Path.h"
#include "base/TextEncoding.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

enum TextHelper : unsigned char {
    th_Utf8,      // the text as UTF-8: step by step, whole, and back
    th_Wide,      // the text as 32-bit units: to UTF-8 and back
    th_CmdLine,   // encoded as one command-line token and decoded again; decoded as a token
    th_Arguments, // split into command-line arguments
    th_Wildcard,  // pattern, NUL, text: the match against a reference matcher
    th_Number,    // read as int, unsigned and double; numbers printed and read back
    th_Path,      // cut extension, components, joins
};

using String = DynamicString<char>;

// The text up to its first NUL, as the helpers that take C strings see it.
std::string CText(std::uint8_t const* data, std::size_t size) {
    std::string s(reinterpret_cast<char const*>(data), size);
    std::size_t const nul = s.find('\0');
    if (nul != std::string::npos) s.resize(nul);
    return s;
}

std::string Text(String const& s) {
    return std::string(s.Str(), static_cast<std::size_t>(s.CharCount()));
}

// Every sequence the decoder accepts is the shortest encoding of its code point: encoding the
// code point again gives exactly the bytes consumed, so no byte of the text is swallowed.
void CheckUtf8(std::uint8_t const* data, std::size_t size) {
    int const n = static_cast<int>(size);
    int i = 0;
    bool whole = true;
    while (i < n) {
        int const at = i;
        unsigned code = 0xFFFFFFFFu;
        if (!UTF8DecodeNext(data, n, i, code)) {
            Require(i == at);
            whole = false;
            break;
        }
        Require(i > at && i <= n && i - at <= 4);
        Require(code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF));
        wchar_t const unit = static_cast<wchar_t>(code);
        int k = 0;
        unsigned char out[4];
        int const bytes = UCS2EncodeNext(&unit, 1, k, out);
        Require(bytes == i - at &&
                std::memcmp(out, data + at, static_cast<std::size_t>(bytes)) == 0);
    }

    DynamicString<wchar_t> wide;
    bool const ok = UTF8DecodeText(reinterpret_cast<char const*>(data), n, wide);
    Require(ok == whole);
    if (!ok) return;
    String back;
    Require(UCS2EncodeText(wide.Str(), wide.CharCount(), back));
    Require(back.CharCount() == n && std::memcmp(back.Str(), data, size) == 0);
}

// Every Unicode scalar value survives the trip through UTF-8.
void CheckWide(std::uint8_t const* data, std::size_t size) {
    std::vector<wchar_t> units;
    for (std::size_t k = 0; k + 4 <= size; k += 4) {
        std::uint32_t u = 0;
        std::memcpy(&u, data + k, 4);
        u %= 0x110000u;
        if (u == 0 || (u >= 0xD800 && u <= 0xDFFF)) continue;
        units.push_back(static_cast<wchar_t>(u));
    }
    String utf8;
    Require(UCS2EncodeText(units.data(), static_cast<int>(units.size()), utf8));
    DynamicString<wchar_t> back;
    Require(UTF8DecodeText(utf8.Str(), utf8.CharCount(), back));
    Require(back.CharCount() == static_cast<int>(units.size()));
    for (std::size_t k = 0; k < units.size(); ++k) Require(back.Str()[k] == units[k]);
}

// An encoded token is one argument without spaces or quotes, and decodes to its text. A text
// that does not decode stays as it was.
void CheckCmdLine(std::uint8_t const* data, std::size_t size) {
    std::string const text = CText(data, size);
    String token(text.c_str());
    token.EncodeCmdLine();
    std::string const encoded = Text(token);
    Require(encoded.find_first_of(" \t\n\"'") == std::string::npos);
    if (!encoded.empty()) {
        String line((encoded + " ").c_str());
        Container<String> args;
        line.SeparateArguments(args);
        Require(args.Length() == 1 && Text(*args[0]) == encoded);
    }
    Require(token.DecodeCmdLine());
    Require(Text(token) == text);

    String raw(text.c_str());
    if (!raw.DecodeCmdLine()) Require(Text(raw) == text);
}

// The arguments are pieces of the line: never more of them than characters, never longer in
// total, and none holds a space unless it came from quotes.
void CheckArguments(std::uint8_t const* data, std::size_t size) {
    String line;
    line.SetString(reinterpret_cast<char const*>(data), static_cast<int>(size));
    Container<String> args;
    line.SeparateArguments(args);
    Require(args.Length() <= static_cast<int>(size));
    std::size_t total = 0;
    bool const quoted = std::memchr(data, '"', size) != nullptr;
    for (int k = 0; k < args.Length(); ++k) {
        Require(args[k] != nullptr);
        std::string const a = Text(*args[k]);
        total += a.size();
        if (!quoted) Require(a.find(' ') == std::string::npos && !a.empty());
    }
    Require(total <= size);
}

// The reference: '*' any run, '?' one character, anything else itself.
bool SlowMatch(std::string const& p, std::string const& t) {
    std::vector<std::vector<char>> m(p.size() + 1, std::vector<char>(t.size() + 1, 0));
    m[p.size()][t.size()] = 1;
    for (std::size_t i = p.size(); i-- > 0;)
        for (std::size_t j = t.size() + 1; j-- > 0;) {
            if (p[i] == '*')
                m[i][j] = m[i + 1][j] || (j < t.size() && m[i][j + 1]);
            else
                m[i][j] = j < t.size() && (p[i] == '?' || p[i] == t[j]) && m[i + 1][j + 1];
        }
    return m[0][0] != 0;
}

void CheckWildcard(std::uint8_t const* data, std::size_t size) {
    std::string const all(reinterpret_cast<char const*>(data), size);
    std::size_t const nul = all.find('\0');
    std::string const pattern = all.substr(0, nul);
    std::string text = nul == std::string::npos ? std::string() : all.substr(nul + 1);
    text = text.substr(0, text.find('\0'));
    // The reference is quadratic; longer inputs teach nothing new.
    if (pattern.size() > 64 || text.size() > 256) return;
    String const s(text.c_str());
    int const r = s.CmpWildcards(pattern.c_str());
    Require(r == 0 || r == 1);
    Require((r == 0) == SlowMatch(pattern, text));
}

void CheckNumber(std::uint8_t const* data, std::size_t size) {
    std::string const text = CText(data, size);
    String const s(text.c_str());
    (void)s.GetInt();
    (void)s.GetUInt();
    double const d = s.GetDouble();
    (void)d;

    // Numbers taken from the bytes, printed and read back.
    if (size >= 8) {
        std::int32_t i = 0;
        std::uint32_t u = 0;
        double x = 0.0;
        std::memcpy(&i, data, 4);
        std::memcpy(&u, data + 4, 4);
        if (size >= 16) std::memcpy(&x, data + 8, 8);
        char buf[64];
        std::snprintf(buf, sizeof(buf), " %d", static_cast<int>(i));
        Require(String(buf).GetInt() == i);
        std::snprintf(buf, sizeof(buf), "%u tail", static_cast<unsigned>(u));
        Require(String(buf).GetUInt() == u);
        if (std::isfinite(x)) {
            std::snprintf(buf, sizeof(buf), "%.17g", x);
            Require(String(buf).GetDouble() == x);
        }
    }
}

void CheckPath(std::uint8_t const* data, std::size_t size) {
    std::string const text = CText(data, size);

    // A cut extension leaves a prefix; what went was a '.' and a name without separator.
    Path<char> const cut(text.c_str(), true);
    std::string const kept = Text(cut);
    Require(text.compare(0, kept.size(), kept) == 0);
    if (kept.size() < text.size()) {
        std::string const ext = text.substr(kept.size());
        Require(ext[0] == '.' && ext.find(c_path_sep) == std::string::npos &&
                ext.find('.', 1) == std::string::npos);
    }

    // The components joined by single separators give the path back, less one final separator.
    Path<char> const whole(text.c_str(), false);
    Container<String> parts;
    whole.DecomposePath(parts);
    std::string joined;
    for (int k = 0; k < parts.Length(); ++k) {
        Require(parts[k] != nullptr);
        if (k > 0) joined += c_path_sep;
        joined += Text(*parts[k]);
    }
    std::string expected = text;
    if (!expected.empty() && expected.back() == c_path_sep) expected.pop_back();
    Require(joined == expected);

    // Joining the path's own last half onto its first half: one separator at most between.
    std::string const head = text.substr(0, text.size() / 2);
    std::string const tail = text.substr(text.size() / 2);
    Path<char> j(head.c_str(), false);
    j.JoinPath(tail.c_str());
    std::string const out = Text(j);
    Require(out.size() <= head.size() + tail.size() + 1);
    Require(out.compare(0, head.size() > 0 ? head.size() - 1 : 0, head, 0,
                        head.size() > 0 ? head.size() - 1 : 0) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    if (size < 1) return 0;
    std::uint8_t const* const text = data + 1;
    std::size_t const n = size - 1;
    switch (data[0] & 7) {
    case th_Utf8:
        CheckUtf8(text, n);
        break;
    case th_Wide:
        CheckWide(text, n);
        break;
    case th_CmdLine:
        CheckCmdLine(text, n);
        break;
    case th_Arguments:
        CheckArguments(text, n);
        break;
    case th_Wildcard:
        CheckWildcard(text, n);
        break;
    case th_Number:
        CheckNumber(text, n);
        break;
    case th_Path:
        CheckPath(text, n);
        break;
    default:
        break;
    }
    return 0;
}
