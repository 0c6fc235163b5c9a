/*
 * Turns script text into a list of checked steps, or into one failure that names a line.
 * SimReadScript cuts the text into lines and splits each into words in a ScriptLine, and
 * ScriptStep hands that line to the parser for its keyword. The parsers share the cursor next and
 * the error text: they look at a word with Peek, move past it once it is accepted, and return
 * false through Fail at the first problem. Words are views into the caller's text, but steps hold
 * their own copies, so the result may outlive the input.
 */
#include "SimScript.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <utility>

namespace {

// A word of a line: its text and whether it was quoted (a quoted word is never a keyword).
struct ScriptWord {
    std::string_view text;
    bool quoted = false;
};

// What went wrong on the current line; empty while all is well.
struct ScriptLine {
    std::string_view raw;
    std::vector<ScriptWord> words;
    std::size_t next = 0;
    std::string error;

    // Keeps the first message and drops later ones. The answer is always false, so that a parser
    // can report and leave in one return statement.
    bool Fail(std::string message) {
        if (error.empty()) error = std::move(message);
        return false;
    }
    bool AtEnd() const { return next >= words.size(); }
    ScriptWord const* Peek() const { return AtEnd() ? nullptr : &words[next]; }
};

// Only the letters A to Z of word are folded; lower is compared as it stands, so it has to be in
// lower case already. Bytes of non-ASCII letters must match exactly.
bool ScriptLower(std::string_view word, std::string_view lower) {
    if (word.size() != lower.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char c = word[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != lower[i]) return false;
    }
    return true;
}

bool ScriptIsKeyword(ScriptWord const* w, std::string_view lower) {
    return w && !w->quoted && ScriptLower(w->text, lower);
}

bool ScriptIsControl(char c) {
    // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would count as less than 32
    // without this cast.
    auto const u = static_cast<unsigned char>(c);
    return (u < 32 && c != '\t') || u == 127;
}

// Splits a line into words. A '#' that begins an unquoted word ends the line.
bool ScriptSplit(ScriptLine& l) {
    std::string_view const s = l.raw;
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] == ' ' || s[i] == '\t') {
            ++i;
            continue;
        }
        // This test runs only where a word starts, so in a#b the mark is an ordinary character,
        // while in "new # note" it ends the line after one word.
        if (s[i] == '#') break;
        if (s[i] == '"') {
            std::size_t const close = s.find('"', i + 1);
            if (close == std::string_view::npos)
                return l.Fail("a quoted text has no closing quote");
            // The flag also lets an empty quoted text stand as a word: "" gives an empty view,
            // which ScriptSet takes as the name of a control without a label.
            l.words.push_back({s.substr(i + 1, close - i - 1), true});
            i = close + 1;
            if (i < s.size() && s[i] != ' ' && s[i] != '\t')
                return l.Fail("a quoted text must be followed by a blank");
            continue;
        }
        std::size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t') {
            if (s[j] == '"') return l.Fail("a quote inside a word");
            ++j;
        }
        l.words.push_back({s.substr(i, j - i), false});
        i = j;
    }
    return true;
}

std::string ScriptQuote(std::string_view w) {
    // Messages quote at most a short piece of the word: a long word would flood the output.
    constexpr std::size_t c_shown = 40;
    std::string out = "\"";
    out.append(w.substr(0, c_shown));
    if (w.size() > c_shown) out += "...";
    out += "\"";
    return out;
}

std::optional<double> ScriptNumber(std::string_view w) {
    double v = 0;
    char const* const b = w.data();
    char const* const e = b + w.size();
    char const* start = b;
    if (start != e && *start == '+') ++start; // from_chars takes no leading '+'
    auto const r = std::from_chars(start, e, v);
    // from_chars also reads "inf" and "nan", hence the finite test; 1e999 fails by its error code,
    // and 12abc because reading stops before the end of the word.
    if (r.ec != std::errc() || r.ptr != e || start == e || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Unlike ScriptNumber this takes no leading '+', and 3.0 is refused because reading stops at the
// point. out and the cursor change only on success.
bool ScriptInt(ScriptLine& l, char const* what, int lo, int hi, int& out) {
    ScriptWord const* w = l.Peek();
    if (!w) return l.Fail(std::string("missing ") + what);
    int v = 0;
    auto const r = std::from_chars(w->text.data(), w->text.data() + w->text.size(), v);
    if (w->quoted || r.ec != std::errc() || r.ptr != w->text.data() + w->text.size() || v < lo ||
        v > hi)
        return l.Fail(std::string(what) + " must be a whole number from " + std::to_string(lo) +
                      " to " + std::to_string(hi) + ", not " + ScriptQuote(w->text));
    out = v;
    ++l.next;
    return true;
}

bool ScriptCoord(ScriptLine& l, char const* what, double bound, double& out) {
    ScriptWord const* w = l.Peek();
    if (!w) return l.Fail(std::string("missing ") + what);
    std::optional<double> const v = w->quoted ? std::nullopt : ScriptNumber(w->text);
    if (!v) return l.Fail(std::string(what) + " is not a number: " + ScriptQuote(w->text));
    if (std::fabs(*v) > bound) return l.Fail(std::string(what) + " is out of range");
    out = *v;
    ++l.next;
    return true;
}

// A text argument: one word, quoted or not, that must not be empty.
bool ScriptText(ScriptLine& l, char const* what, std::string& out) {
    ScriptWord const* w = l.Peek();
    if (!w) return l.Fail(std::string("missing ") + what);
    if (w->text.empty()) return l.Fail(std::string(what) + " is empty");
    out.assign(w->text);
    ++l.next;
    return true;
}

bool ScriptEnd(ScriptLine& l) {
    if (!l.AtEnd()) return l.Fail("unexpected " + ScriptQuote(l.Peek()->text));
    return true;
}

// Read in both directions: ScriptLookup maps a name to its value, and SimViewKindText maps back.
// The names must be in lower case for ScriptLower, and must be string literals because their
// data() is returned as a C string.
constexpr std::array<std::pair<std::string_view, SimViewKind>, 4> c_scriptViews{{
    {"top", SimViewKind::Top},
    {"front", SimViewKind::Front},
    {"right", SimViewKind::Right},
    {"perspective", SimViewKind::Perspective},
}};

constexpr std::array<std::pair<std::string_view, unsigned>, 7> c_scriptModifiers{{
    {"shift", c_simModShift},
    {"ctrl", c_simModCtrl},
    {"alt", c_simModAlt},
    {"constrain", c_simModConstrain},
    {"constrain-x", c_simModConstrainX},
    {"constrain-y", c_simModConstrainY},
    {"alternate", c_simModAlternate},
}};

constexpr std::array<std::pair<std::string_view, SimKey>, 3> c_scriptKeys{{
    {"enter", SimKey::Enter},
    {"escape", SimKey::Escape},
    {"space", SimKey::Space},
}};

// The array size is spelled out, so a new step kind needs a row here, the count raised, and a case
// in ScriptStep.
constexpr std::array<std::pair<std::string_view, SimStepKind>, 20> c_scriptKinds{{
    {"new", SimStepKind::New},       {"load", SimStepKind::Load},
    {"layers", SimStepKind::Layers}, {"activate", SimStepKind::Activate},
    {"set", SimStepKind::Set},       {"button", SimStepKind::Button},
    {"modal", SimStepKind::Modal},   {"end", SimStepKind::End},
    {"answer", SimStepKind::Answer}, {"down", SimStepKind::Down},
    {"move", SimStepKind::Move},     {"up", SimStepKind::Up},
    {"click", SimStepKind::Click},   {"drag", SimStepKind::Drag},
    {"key", SimStepKind::Key},       {"accept", SimStepKind::Accept},
    {"cancel", SimStepKind::Cancel}, {"command", SimStepKind::Command},
    {"save", SimStepKind::Save},     {"expect", SimStepKind::Expect},
}};

// On a miss out is left as it was. A quoted word never matches, so "top" in quotes is not a view.
template <class Table, class T>
bool ScriptLookup(Table const& table, ScriptWord const* w, T& out) {
    if (!w || w->quoted) return false;
    for (auto const& [name, value] : table)
        if (ScriptLower(w->text, name)) {
            out = value;
            return true;
        }
    return false;
}

bool ScriptView(ScriptLine& l, SimStep& s) {
    ScriptWord const* w = l.Peek();
    if (!w) return l.Fail("missing view (top, front, right or perspective)");
    if (!ScriptLookup(c_scriptViews, w, s.view))
        return l.Fail("unknown view " + ScriptQuote(w->text) +
                      " (top, front, right or perspective)");
    ++l.next;
    return true;
}

// The word "at" decides between three world coordinates and two pixels. The && chain stops at the
// first bad coordinate, so the message names that one; for pixels v[2] keeps its default 0.
bool ScriptPosition(ScriptLine& l, SimScriptPos& p) {
    if (ScriptIsKeyword(l.Peek(), "at")) {
        ++l.next;
        p.world = true;
        return ScriptCoord(l, "world x", c_simScriptMaxWorld, p.v[0]) &&
               ScriptCoord(l, "world y", c_simScriptMaxWorld, p.v[1]) &&
               ScriptCoord(l, "world z", c_simScriptMaxWorld, p.v[2]);
    }
    p.world = false;
    return ScriptCoord(l, "pixel x", c_simScriptMaxPixel, p.v[0]) &&
           ScriptCoord(l, "pixel y", c_simScriptMaxPixel, p.v[1]);
}

// Takes all words up to the end of the line, so it has to run last. Each name adds one bit: "shift
// alt" gives 1 | 4 = 5, and a second shift finds its bit already set.
bool ScriptModifiers(ScriptLine& l, SimStep& s) {
    while (ScriptWord const* w = l.Peek()) {
        unsigned bit = 0;
        if (!ScriptLookup(c_scriptModifiers, w, bit))
            return l.Fail("unknown modifier " + ScriptQuote(w->text) +
                          " (shift, ctrl, alt, constrain, constrain-x, constrain-y, alternate)");
        if (s.modifiers & bit) return l.Fail("modifier " + ScriptQuote(w->text) + " given twice");
        s.modifiers |= bit;
        ++l.next;
    }
    return true;
}

bool ScriptLayerList(ScriptLine& l, std::vector<int>& out) {
    while (ScriptWord const* w = l.Peek()) {
        // The word is left unread for the caller to judge: ScriptLayers accepts it after the
        // foreground list, while a second one after the background list fails in ScriptEnd.
        if (ScriptIsKeyword(w, "background")) break;
        int v = 0;
        if (!ScriptInt(l, "a layer", 1, c_simScriptMaxLayer, v)) return false;
        if (std::find(out.begin(), out.end(), v) != out.end())
            return l.Fail("layer " + std::to_string(v) + " given twice");
        out.push_back(v);
    }
    return true;
}

bool ScriptLayers(ScriptLine& l, SimStep& s) {
    if (!ScriptLayerList(l, s.layers)) return false;
    if (s.layers.empty()) return l.Fail("layers needs at least one foreground layer");
    if (ScriptIsKeyword(l.Peek(), "background")) {
        ++l.next;
        if (!ScriptLayerList(l, s.background)) return false;
        if (s.background.empty()) return l.Fail("background needs at least one layer");
        for (int b : s.background)
            if (std::find(s.layers.begin(), s.layers.end(), b) != s.layers.end())
                return l.Fail("layer " + std::to_string(b) + " is both foreground and background");
    }
    return ScriptEnd(l);
}

bool ScriptSet(ScriptLine& l, SimStep& s) {
    // A control without a label (a choice standing beside another control) is named by an
    // explicit "": the panel finds it when it is the only one.
    if (ScriptWord const* name = l.Peek(); name != nullptr && name->quoted && name->text.empty()) {
        ++l.next;
    } else if (!ScriptText(l, "control name", s.text)) {
        return false;
    }
    ScriptWord const* w = l.Peek();
    if (!w) return l.Fail("missing value");
    // A quoted value is one text and must be the last word. It may be empty, since ScriptText is
    // not used here.
    if (w->quoted) {
        s.valueIsText = true;
        s.values.emplace_back(w->text);
        ++l.next;
        return ScriptEnd(l);
    }
    while ((w = l.Peek())) {
        // The number is only tested; the word itself is stored as written. An entry such as 50% or
        // 30deg does not pass ScriptNumber and has to be quoted.
        if (w->quoted || !ScriptNumber(w->text))
            return l.Fail("a value is not a number: " + ScriptQuote(w->text) +
                          " (a text value is one quoted word)");
        s.values.emplace_back(w->text);
        ++l.next;
    }
    return true;
}

bool ScriptAnswer(ScriptLine& l, SimStep& s) {
    ScriptWord const* w = l.Peek();
    if (!w) return l.Fail("missing answer (ok, cancel, yes, no or file)");
    ++l.next;
    if (ScriptIsKeyword(w, "ok")) {
        s.answer = SimAnswer::Ok;
    } else if (ScriptIsKeyword(w, "cancel")) {
        s.answer = SimAnswer::Cancel;
    } else if (ScriptIsKeyword(w, "yes")) {
        s.answer = SimAnswer::Yes;
    } else if (ScriptIsKeyword(w, "no")) {
        s.answer = SimAnswer::No;
    } else if (ScriptIsKeyword(w, "file")) {
        // Only the bare word means a cancelled request; with quotes, answer file "cancel" names a
        // file called cancel.
        if (ScriptIsKeyword(l.Peek(), "cancel")) {
            ++l.next;
            s.answer = SimAnswer::FileCancel;
        } else {
            s.answer = SimAnswer::File;
            if (!ScriptText(l, "file path", s.text)) return false;
        }
    } else {
        return l.Fail("unknown answer " + ScriptQuote(w->text) + " (ok, cancel, yes, no or file)");
    }
    return ScriptEnd(l);
}

// The word order is fixed: view, position, for a drag the end and an optional step count, then
// modifiers. For "drag top 10 10 to 50 10 steps 4 shift" this gives from (10, 10), to (50, 10),
// moves 4 and modifiers 1.
bool ScriptMouse(ScriptLine& l, SimStep& s) {
    if (!ScriptView(l, s) || !ScriptPosition(l, s.from)) return false;
    if (s.kind == SimStepKind::Drag) {
        if (!ScriptIsKeyword(l.Peek(), "to"))
            return l.Fail("drag needs \"to\" and an end position");
        ++l.next;
        if (!ScriptPosition(l, s.to)) return false;
        if (s.to.world != s.from.world)
            return l.Fail("a drag's two positions must both be pixels or both be world positions");
        // Set before the optional "steps" is read, so a drag without it gets 8 moves; the other
        // mouse steps keep 0.
        s.moves = c_simScriptDefaultDragSteps;
        if (ScriptIsKeyword(l.Peek(), "steps")) {
            ++l.next;
            if (!ScriptInt(l, "the step count", 1, c_simScriptMaxDragSteps, s.moves)) return false;
        }
    }
    return ScriptModifiers(l, s);
}

// The result points into raw, which ScriptRest relies on to find its offset. A blank line gives an
// empty view. Quotes and '#' have no special meaning here.
std::string_view ScriptFirstWord(std::string_view raw) {
    std::size_t const b = raw.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    std::size_t e = raw.find_first_of(" \t", b);
    if (e == std::string_view::npos) e = raw.size();
    return raw.substr(b, e - b);
}

// Everything after the line's first word, as written, without the blanks around it.
std::string_view ScriptRest(std::string_view raw) {
    std::string_view const first = ScriptFirstWord(raw);
    // The offset is the distance between two pointers into the same text, so the line has to hold
    // a word; ScriptStep has found one before it calls this.
    std::string_view rest = raw.substr(std::size_t(first.data() + first.size() - raw.data()));
    std::size_t const b = rest.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    std::size_t const e = rest.find_last_not_of(" \t");
    return rest.substr(b, e - b + 1);
}

// Needs at least one word, since first is read without a null test; SimReadScript skips lines
// without words. The keyword sets s.kind, which picks the grammar for the rest of the line.
bool ScriptStep(ScriptLine& l, SimStep& s) {
    ScriptWord const* const first = l.Peek();
    if (!ScriptLookup(c_scriptKinds, first, s.kind))
        return l.Fail("unknown step " + ScriptQuote(first->text));
    ++l.next;
    switch (s.kind) {
    case SimStepKind::New:
    case SimStepKind::Accept:
    case SimStepKind::Cancel:
        return ScriptEnd(l);
    case SimStepKind::Load:
    case SimStepKind::Activate:
    case SimStepKind::Button:
        return ScriptText(l,
                          s.kind == SimStepKind::Load       ? "file path"
                          : s.kind == SimStepKind::Activate ? "server name"
                                                            : "control name",
                          s.text) &&
               ScriptEnd(l);
    case SimStepKind::Save:
        if (!ScriptText(l, "output name", s.text)) return false;
        if (!SimIsPlainFileName(s.text))
            return l.Fail("output name " + ScriptQuote(s.text) +
                          " must be a plain file name (no \"..\", no slash, not absolute)");
        return ScriptEnd(l);
    case SimStepKind::Modal:
        // The title may be left out or be an empty quoted text; both leave s.text empty, which
        // stands for any panel.
        if (ScriptWord const* w = l.Peek()) {
            s.text.assign(w->text);
            ++l.next;
        }
        return ScriptEnd(l);
    case SimStepKind::End: {
        ScriptWord const* w = l.Peek();
        if (ScriptIsKeyword(w, "ok"))
            s.answer = SimAnswer::Ok;
        else if (ScriptIsKeyword(w, "cancel"))
            s.answer = SimAnswer::Cancel;
        else
            return l.Fail("end needs ok or cancel");
        ++l.next;
        return ScriptEnd(l);
    }
    case SimStepKind::Layers:
        return ScriptLayers(l, s);
    case SimStepKind::Set:
        return ScriptSet(l, s);
    case SimStepKind::Answer:
        return ScriptAnswer(l, s);
    case SimStepKind::Down:
    case SimStepKind::Move:
    case SimStepKind::Up:
    case SimStepKind::Click:
    case SimStepKind::Drag:
        return ScriptMouse(l, s);
    case SimStepKind::Key: {
        ScriptWord const* w = l.Peek();
        if (!w) return l.Fail("missing key (enter, escape or space)");
        if (!ScriptLookup(c_scriptKeys, w, s.key))
            return l.Fail("unknown key " + ScriptQuote(w->text) + " (enter, escape or space)");
        ++l.next;
        return ScriptEnd(l);
    }
    case SimStepKind::Expect:
        if (!ScriptIsKeyword(l.Peek(), "error"))
            return l.Fail("expect needs \"error\" and the text the error holds");
        ++l.next;
        if (!ScriptText(l, "error text", s.text)) return false;
        if (s.text.empty()) return l.Fail("the expected error text is empty");
        return ScriptEnd(l);
    // Here words holds just the keyword, so the text comes from the raw line: command SETALAYER "1
    // 2" # x keeps both the quotes and the # x.
    case SimStepKind::Command:
        s.text.assign(ScriptRest(l.raw));
        if (s.text.empty()) return l.Fail("missing command text");
        return true;
    }
    return l.Fail("unknown step");
}

// ok stays false and steps stays empty: the steps read so far are in the caller's own result and
// are dropped with it.
SimScript ScriptFailure(int line, std::string const& message) {
    SimScript r;
    r.line = line;
    r.message = "line " + std::to_string(line) + ": " + message;
    return r;
}

} // namespace

SimScript SimReadScript(std::string_view text) {
    SimScript out;
    int line = 0;
    int modalLine = 0; // the line of the open modal block, 0 outside one
    std::size_t pos = 0;
    while (pos < text.size()) {
        ++line;
        std::size_t end = text.find('\n', pos);
        // A last line without a newline ends at text.size(); pos then becomes one more than the
        // size, which ends the loop. After a final newline no extra line is counted.
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        pos = end + 1;
        // Lines ending in CR LF lose the CR here; otherwise the control character test below would
        // refuse them.
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        if (raw.size() > c_simScriptMaxLine)
            return ScriptFailure(line, "line longer than " + std::to_string(c_simScriptMaxLine) +
                                           " characters");
        if (std::any_of(raw.begin(), raw.end(), ScriptIsControl))
            return ScriptFailure(line, "control character in the line");

        ScriptLine l;
        l.raw = raw;
        // A command text is taken as written, quotes and all, so it is not split into words.
        std::string_view const keyword = ScriptFirstWord(raw);
        if (ScriptLower(keyword, "command"))
            l.words.push_back({keyword, false});
        else if (!ScriptSplit(l))
            return ScriptFailure(line, l.error);
        // Blank and comment lines are counted in line, so messages match the script, but they do
        // not count towards the step limit.
        if (l.words.empty()) continue;
        if (out.steps.size() >= c_simScriptMaxSteps)
            return ScriptFailure(line,
                                 "more than " + std::to_string(c_simScriptMaxSteps) + " steps");
        SimStep s;
        s.line = line;
        if (!ScriptStep(l, s)) return ScriptFailure(line, l.error);
        if (modalLine != 0) {
            if (s.kind == SimStepKind::End) {
                modalLine = 0;
            } else if (s.kind == SimStepKind::Set || s.kind == SimStepKind::Button) {
                s.modal = true;
            } else {
                return ScriptFailure(line, "only set, button and end may stand in the modal "
                                           "block of line " +
                                               std::to_string(modalLine));
            }
        } else if (s.kind == SimStepKind::Modal) {
            modalLine = line;
        } else if (s.kind == SimStepKind::End) {
            return ScriptFailure(line, "end without modal");
        }
        out.steps.push_back(std::move(s));
    }
    if (modalLine != 0) return ScriptFailure(modalLine, "the modal block has no end");
    out.ok = true;
    return out;
}

// A value without a row in the table gives "?", so callers can print the result without a null
// test.
char const* SimViewKindText(SimViewKind v) {
    for (auto const& [name, value] : c_scriptViews)
        if (value == v) return name.data();
    return "?";
}

char const* SimStepKindText(SimStepKind k) {
    for (auto const& [name, value] : c_scriptKinds)
        if (value == k) return name.data();
    return "?";
}

// Any ".." is refused, even inside a name such as a..b. The tab is tested apart because
// ScriptIsControl lets it through.
bool SimIsPlainFileName(std::string_view name) {
    constexpr std::size_t c_maxName = 200; // leaves room for a suffix within NAME_MAX
    if (name.empty() || name.size() > c_maxName) return false;
    if (name == "." || name.find("..") != std::string_view::npos) return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == ':' || ScriptIsControl(c) || c == '\t') return false;
    return true;
}
