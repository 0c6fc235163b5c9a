#include "SimPanelValue.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

std::string_view PvTrim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool PvEndsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

std::optional<int> PvInt(std::string_view s) {
    s = PvTrim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    int v = 0;
    auto const [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// Finite decimals only: a host field takes no "nan" or "inf".
std::optional<double> PvDouble(std::string_view s) {
    s = PvTrim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double v = 0;
    auto const [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::string PvQuote(std::string_view s) {
    std::string q(1, '"');
    q.append(s);
    q += '"';
    return q;
}

std::optional<SimPanelValue> PvFail(std::string* why, std::string message) {
    if (why) *why = std::move(message);
    return std::nullopt;
}

// The entries of a choice as a script may give them, by number or by text.
std::string PvEntriesText(std::vector<std::string> const& entries) {
    std::string list = "the entries are";
    for (std::size_t i = 0; i < entries.size(); ++i)
        list += (i ? ", " : " ") + std::to_string(i) + " " + PvQuote(entries[i]);
    return list;
}

std::optional<SimPanelValue> PvParseInt(SimEntryRules const& r, std::string_view text,
                                        std::string* why) {
    std::optional<int> v;
    for (std::size_t i = 0; i < r.entries.size() && !v; ++i)
        if (r.entries[i] == text) v = int(i);
    if (!v) v = PvInt(text);
    if (!v) {
        std::string m = PvQuote(text) + " is not a whole number";
        if (!r.entries.empty()) m += " nor one of the entries: " + PvEntriesText(r.entries);
        return PvFail(why, m);
    }
    if (r.bounded && (*v < r.minimum || *v > r.maximum))
        return PvFail(why,
                      PvQuote(text) + " lies outside " + std::to_string(r.minimum) + " to " +
                          std::to_string(r.maximum) +
                          (r.entries.empty() ? std::string() : ": " + PvEntriesText(r.entries)));
    return SimPanelValue(*v);
}

std::optional<SimPanelValue> PvParseDouble(SimEntryRules const& r, std::string_view text,
                                           std::string* why) {
    std::string_view number = text;
    bool const percent = r.percent && PvEndsWith(number, "%");
    bool const degrees = r.angle && PvEndsWith(number, "deg");
    if (percent) number.remove_suffix(1);
    if (degrees) number.remove_suffix(3);
    std::optional<double> v = PvDouble(number);
    if (!v) return PvFail(why, PvQuote(text) + " is not a number");
    if (percent) *v /= 100;
    if (degrees) *v *= std::numbers::pi / 180;
    return SimPanelValue(*v);
}

std::optional<SimPanelValue> PvParseTriple(std::string_view text, std::string* why) {
    std::array<double, 3> out{};
    std::string_view rest = PvTrim(text);
    for (int i = 0; i < 3; ++i) {
        std::size_t const gap = rest.find_first_of(" \t");
        std::optional<double> v = PvDouble(rest.substr(0, gap));
        if (!v) return PvFail(why, PvQuote(text) + " is not three numbers");
        out[std::size_t(i)] = *v;
        rest = gap == std::string_view::npos ? std::string_view() : PvTrim(rest.substr(gap));
    }
    if (!rest.empty()) return PvFail(why, PvQuote(text) + " is not three numbers");
    return SimPanelValue(out);
}

} // namespace

std::optional<SimPanelValue> ParsePanelEntry(SimEntryRules const& rules, std::string_view text,
                                             std::string* why) {
    text = PvTrim(text);
    switch (rules.kind) {
    case SimValueKind::Int:
        return PvParseInt(rules, text, why);
    case SimValueKind::Double:
        return PvParseDouble(rules, text, why);
    case SimValueKind::Double3:
        return PvParseTriple(text, why);
    case SimValueKind::Text:
        return SimPanelValue(std::string(text));
    case SimValueKind::None:
        break;
    }
    return PvFail(why, "the control takes no value");
}

std::string PanelValueText(SimPanelValue const& value) {
    auto number = [](double d) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.15g", d);
        return std::string(buf);
    };
    if (auto const* i = std::get_if<int>(&value)) return std::to_string(*i);
    if (auto const* d = std::get_if<double>(&value)) return number(*d);
    if (auto const* t = std::get_if<std::array<double, 3>>(&value))
        return number((*t)[0]) + " " + number((*t)[1]) + " " + number((*t)[2]);
    if (auto const* s = std::get_if<std::string>(&value)) return *s;
    return "(none)";
}

SimValueKind PanelValueKind(SimPanelValue const& value) {
    switch (value.index()) {
    case 1:
        return SimValueKind::Int;
    case 2:
        return SimValueKind::Double;
    case 3:
        return SimValueKind::Double3;
    case 4:
        return SimValueKind::Text;
    default:
        return SimValueKind::None;
    }
}

std::string SimNearestName(std::vector<std::string> const& names, std::string_view name) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    // Names are short (labels, server names): the plain two-row edit distance is enough.
    auto distance = [&](std::string_view a, std::string_view b) {
        std::vector<std::size_t> row(b.size() + 1), next(b.size() + 1);
        for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
        for (std::size_t i = 1; i <= a.size(); ++i) {
            next[0] = i;
            for (std::size_t j = 1; j <= b.size(); ++j)
                next[j] = std::min({row[j] + 1, next[j - 1] + 1,
                                    row[j - 1] + (lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1)});
            std::swap(row, next);
        }
        return row[b.size()];
    };
    constexpr std::size_t c_maxNameLength = 256;
    if (name.size() > c_maxNameLength) return {};
    std::size_t const limit = std::max<std::size_t>(2, name.size() / 3);
    std::string best;
    std::size_t bestDistance = limit + 1;
    for (std::string const& n : names) {
        if (n.empty() || n.size() > c_maxNameLength) continue;
        std::size_t const d = distance(n, name);
        if (d < bestDistance) {
            bestDistance = d;
            best = n;
        }
    }
    return best;
}

namespace {

std::string PvNearest(std::vector<std::string> const& labels, std::string_view name) {
    std::string const near = SimNearestName(labels, name);
    return near.empty() ? std::string() : " (the nearest is " + PvQuote(near) + ")";
}

} // namespace

int FindPanelLabel(std::vector<std::string> const& labels, std::string_view name,
                   std::string* why) {
    // A label that itself ends in "#n" is still found by its whole text.
    int exact = -1, exactCount = 0;
    for (std::size_t i = 0; i < labels.size(); ++i)
        if (labels[i] == name && exactCount++ == 0) exact = int(i);
    if (exactCount == 1) return exact;
    std::string_view label = name;
    int occurrence = 0; // 0: the label must be unique
    if (std::size_t const hash = name.rfind('#'); hash != std::string_view::npos) {
        std::optional<int> n = PvInt(name.substr(hash + 1));
        if (n && *n >= 1) {
            label = name.substr(0, hash);
            occurrence = *n;
        }
    }
    std::vector<int> hits;
    for (std::size_t i = 0; i < labels.size(); ++i)
        if (labels[i] == label) hits.push_back(int(i));
    if (occurrence > 0) {
        if (occurrence <= int(hits.size())) return hits[std::size_t(occurrence - 1)];
        if (why)
            *why = "no control " + PvQuote(name) + ": " + std::to_string(hits.size()) +
                   " controls have the label " + PvQuote(label);
        return -1;
    }
    if (hits.size() == 1) return hits[0];
    if (why)
        *why = hits.empty()
                   ? "no control labelled " + PvQuote(name) + PvNearest(labels, name)
                   : std::to_string(hits.size()) + " controls are labelled " + PvQuote(name) +
                         ": name one as " + PvQuote(std::string(name) + "#1");
    return -1;
}
