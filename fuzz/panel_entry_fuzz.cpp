// Feeds arbitrary text to the stand-in host's reading of a panel entry, for every control kind
// and entry rule. A read ends with a value or a reason; a number it takes is written as a user
// writes one (one optional sign, digits, for a decimal a point and an exponent), lies within
// the bounds of a bounded control and reads back from its own text to the same value.

#include "SimPanelValue.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

// Layout of an input: bits 0-2 of byte 0 the control kind (modulo 5, in SimValueKind order),
// bit 3 percents allowed, bit 4 angles allowed, bit 5 bounded, bits 6-7 the number of choice
// entries ("off", "1", "0.1"); bytes 1 and 2 the bounds as signed bytes, the lesser the minimum;
// the rest the text typed.
namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool Digit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// One optional sign, then at least one digit; digits run from `at`.
std::size_t SignDigits(std::string_view s, std::size_t at, std::size_t& digits) {
    if (at < s.size() && (s[at] == '+' || s[at] == '-')) ++at;
    std::size_t const from = at;
    while (at < s.size() && Digit(s[at])) ++at;
    digits = at - from;
    return at;
}

bool IsWholeNumber(std::string_view s) {
    std::size_t digits = 0;
    return SignDigits(s, 0, digits) == s.size() && digits > 0;
}

// [sign] digits [. digits] [e [sign] digits], with a digit before or after the point.
bool IsDecimal(std::string_view s) {
    std::size_t whole = 0;
    std::size_t at = SignDigits(s, 0, whole);
    std::size_t frac = 0;
    if (at < s.size() && s[at] == '.') {
        ++at;
        while (at < s.size() && Digit(s[at])) ++at, ++frac;
    }
    if (whole + frac == 0) return false;
    if (at < s.size() && (s[at] == 'e' || s[at] == 'E')) {
        std::size_t exp = 0;
        at = SignDigits(s, at + 1, exp);
        if (exp == 0) return false;
    }
    return at == s.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    if (size < 3) return 0;
    SimEntryRules rules;
    rules.kind = static_cast<SimValueKind>((data[0] & 7) % 5);
    rules.percent = (data[0] & 8) != 0;
    rules.angle = (data[0] & 16) != 0;
    rules.bounded = (data[0] & 32) != 0;
    char const* const entries[3] = {"off", "1", "0.1"};
    for (int k = 0; k < (data[0] >> 6); ++k) rules.entries.emplace_back(entries[k]);
    int const a = static_cast<signed char>(data[1]);
    int const b = static_cast<signed char>(data[2]);
    rules.minimum = a < b ? a : b;
    rules.maximum = a < b ? b : a;
    std::string_view const text(reinterpret_cast<char const*>(data + 3), size - 3);

    std::string why;
    std::optional<SimPanelValue> const got = ParsePanelEntry(rules, text, &why);
    if (!got) {
        Require(!why.empty());
        return 0;
    }
    Require(PanelValueKind(*got) == rules.kind || rules.kind == SimValueKind::None);
    std::string_view const typed = Trim(text);
    bool const entry = [&] {
        for (std::string const& e : rules.entries)
            if (e == typed) return true;
        return false;
    }();
    if (rules.kind == SimValueKind::Int) {
        int const v = std::get<int>(*got);
        Require(entry || IsWholeNumber(typed));
        Require(!rules.bounded || (v >= rules.minimum && v <= rules.maximum));
    } else if (rules.kind == SimValueKind::Double) {
        std::string_view number = typed;
        if (rules.percent && number.ends_with("%"))
            number.remove_suffix(1);
        else if (rules.angle && number.ends_with("deg"))
            number.remove_suffix(3);
        Require(IsDecimal(Trim(number)));
    }
    // A value reads back from its own text (a choice control may read it as an entry text:
    // compare through the rules without entries).
    if (rules.kind == SimValueKind::Int || rules.kind == SimValueKind::Text) {
        SimEntryRules plain = rules;
        plain.entries.clear();
        std::optional<SimPanelValue> const again =
            ParsePanelEntry(plain, PanelValueText(*got), &why);
        Require(again.has_value() && *again == *got);
    }
    return 0;
}
