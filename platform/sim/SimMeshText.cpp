/*
 * Turns one object of a SimMesh into text and back, in two forms: a line-based form of its own
 * that keeps flags, tags, layers and vmaps, and OBJ, which keeps points and faces by group.
 * Writers first number the kept points and the polygons from zero, and lines then refer to each
 * other by those numbers instead of mesh ids. Readers go line by line through a Lexer and gather
 * what they make in a Loader, whose Fail undoes it at the first bad line. References point
 * backwards, so points must come before the polygons that use them, and both before the values.
 * SimCornerFault reports a polygon whose corner has no number to write.
 */
#include "SimMeshText.h"

#include "SimDimension.h"
#include "SimPolygonHandlers.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

namespace {

// SimDumpText writes this as its first line and SimLoadText demands it, so changing a word or the
// number makes files saved before the change unreadable.
constexpr char c_header[] = "vemro-sim-object 1";
// Bounds that keep a damaged file from asking for absurd amounts of memory.
constexpr long c_maxLayer = 1 << 16;
constexpr int c_maxDim = 64;

// The module reads every name as a C string, so a NUL would cut a name short (two surfaces
// would then read the same), and the other control bytes are no part of a name a user types:
// a name holding one is refused.
constexpr char c_controlName[] = "a name holding a NUL or other control byte";

// The loop reads unsigned char because a plain char may be signed: a UTF-8 byte such as 0xC3 would
// then be negative, fall below 0x20 and get the name refused. An empty name passes, so callers
// that need text test for it themselves.
bool PlainName(std::string_view name) {
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

// Escapes everything outside printable ASCII, so a line feed inside a name cannot break the
// one-line-per-record form. A quote becomes \", a tab \x09 and the byte 0xC3 \xC3; Lexer::Quoted
// reverses exactly these escapes. The unsigned loop variable matters here too, since a negative
// value would print more than two hex digits.
std::string Quote(std::string_view s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    return out + '"';
}

// Takes the four bytes from the highest down: 0x41424344 gives ABCD. One byte outside A-Z and 0-9
// switches the whole id to hex, as 5 gives 0x00000005. The result is thus 4 or 10 characters long
// without blanks, and Lexer::IdWord tells the two forms apart by that length.
std::string Id(HostId id) {
    char c[4] = {char(id >> 24), char(id >> 16), char(id >> 8), char(id)};
    bool printable = true;
    for (char ch : c) printable &= (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
    if (printable) return std::string(c, 4);
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", id);
    return buf;
}

// 17 significant digits are enough for a double to read back to the same bits; 0.1 is written as
// 0.10000000000000001. Fewer digits would make coordinates drift over repeated saves and loads.
std::string Num(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// For a float, 9 digits are enough to read back the same value. The overload keeps float data from
// being printed with the 17 digits of a double.
std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", double(v));
    return buf;
}

// Maps a mesh serial to the zero-based number used in the dump. Built for one object at a time, so
// a serial missing here belongs to another object or to an item that is not kept.
struct Numbering {
    std::unordered_map<std::uint32_t, int> points, polygons;
};

// The points of the object that the dumps write, in creation order: the live ones, and those
// an edit still running removed while live polygons use them (SimEdit keeps such a point at
// commit), so that a dump taken while a tool works names every corner it writes.
template <class F>
void ForEachKeptPoint(SimMesh const& m, int object, F&& f) {
    // Number, the point lines of SimDumpText and the vertex lines of SimDumpObj all walk through
    // here. That shared filter and order is what makes a looked-up number match the position of
    // the line written; a dump with its own loop would risk shifting every corner.
    for (SimPoint const& p : m.Points()) {
        if (p.object != object) continue;
        if (p.state == SimItemState::Alive ||
            (p.state == SimItemState::Detached && m.Users(p.info.id) > 0))
            f(p);
    }
}

// Each number is the map's size before the insertion, so the first kept point gets 0, the next 1,
// and polygons count separately from 0 again. Points of other objects are skipped without using up
// a number.
Numbering Number(SimMesh const& m, int object) {
    Numbering n;
    ForEachKeptPoint(m, object, [&](SimPoint const& p) {
        n.points.emplace(m.Serial(p.info.id), int(n.points.size()));
    });
    m.ForEachPolygon([&](SimPolygon const& p) {
        if (p.object == object) n.polygons.emplace(m.Serial(p.info.id), int(n.polygons.size()));
    });
    return n;
}

// Puts a blank before each number, so {0, 2} gives " 0 2" and an empty list gives nothing. The
// keyword then stands alone on its line, which the loader reads back as an empty list.
std::string Layers(std::vector<int> const& v) {
    std::string s;
    for (int l : v) s += std::string(" ") + std::to_string(l);
    return s;
}

// Splits a line into words; quoted words keep blanks and escapes are decoded.
struct Lexer {
    // A view into the caller's text with a read position; each reader skips blanks first and moves
    // the position on. A reader that fails may already have used up its word, so callers give up
    // the line rather than try another reader on it.
    std::string_view s;
    std::size_t i = 0;

    void Blank() {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r')) ++i;
    }
    bool AtEnd() {
        Blank();
        return i >= s.size();
    }
    // A word found is at least one character long, because the blanks before it are skipped first;
    // callers rely on this when they look at the first character of a keyword. Quotes mean nothing
    // here, so names with blanks must be read with Quoted.
    std::optional<std::string> Word() {
        Blank();
        if (i >= s.size()) return std::nullopt;
        std::size_t const b = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t' && s[i] != '\r') ++i;
        return std::string(s.substr(b, i - b));
    }
    // Decodes what Quote writes and stops just after the closing quote. A missing opening or
    // closing quote, a backslash at the end of the line and an unknown escape all give nullopt,
    // which differs from the valid empty name "".
    std::optional<std::string> Quoted() {
        Blank();
        if (i >= s.size() || s[i] != '"') return std::nullopt;
        std::string out;
        for (++i; i < s.size(); ++i) {
            char c = s[i];
            if (c == '"') {
                ++i;
                return out;
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            // Steps onto the character after the backslash. For \x41 the test that i + 2 is inside
            // the line covers both digits, and the extra i += 2 leaves the loop's own ++i to move
            // past the last one.
            if (++i >= s.size()) return std::nullopt;
            c = s[i];
            if (c == '"' || c == '\\') {
                out += c;
            } else if (c == 'x' && i + 2 < s.size() && std::isxdigit((unsigned char)s[i + 1]) &&
                       std::isxdigit((unsigned char)s[i + 2])) {
                out += char(std::strtol(std::string(s.substr(i + 1, 2)).c_str(), nullptr, 16));
                i += 2;
            } else {
                return std::nullopt;
            }
        }
        return std::nullopt;
    }
    // Both bounds are included. errno is cleared first because strtol sets it only on failure, and
    // it is needed because an overflowing number comes back clamped to the range of long; *end
    // refuses trailing characters as in "12a". A bound hi below lo refuses every number, which
    // callers use for empty lists.
    std::optional<long> Int(long lo, long hi) {
        auto w = Word();
        if (!w || w->empty()) return std::nullopt;
        errno = 0;
        char* end = nullptr;
        long const v = std::strtol(w->c_str(), &end, 10);
        if (errno || *end || v < lo || v > hi) return std::nullopt;
        return v;
    }
    // strtod also accepts "inf" and "nan" and returns infinity on overflow, as for 1e999; the
    // finite test refuses all of these, so no such coordinate or colour reaches the mesh.
    std::optional<double> Real() {
        auto w = Word();
        if (!w || w->empty()) return std::nullopt;
        char* end = nullptr;
        double const v = std::strtod(w->c_str(), &end);
        if (*end || !std::isfinite(v)) return std::nullopt;
        return v;
    }
    // Reads both forms that Id writes. Four characters are packed with the first one highest, so
    // ABCD gives 0x41424344; ten characters must be 0x and eight hex digits. Any other length is
    // refused, a shortened 0x5 included.
    std::optional<HostId> IdWord() {
        auto w = Word();
        if (!w) return std::nullopt;
        if (w->size() == 4) {
            HostId v = 0;
            for (char c : *w) v = v << 8 | (unsigned char)c;
            return v;
        }
        if (w->size() == 10 && (*w)[0] == '0' && (*w)[1] == 'x') {
            char* end = nullptr;
            unsigned long const v = std::strtoul(w->c_str() + 2, &end, 16);
            if (!*end) return HostId(v);
        }
        return std::nullopt;
    }
};

// Collects what a load made so that a failed load can take it back.
struct Loader {
    // Shared by both loaders. Whatever a line creates must be put in these lists at once, since
    // Fail can only undo what it finds there.
    SimMesh& mesh;
    // Stays -1 in SimLoadText until the object line is read, which is how that loader notices
    // lines that come too early and a second object line. SimLoadObj sets it from the start.
    int object;
    std::vector<HostPointId> points;
    std::vector<HostPolygonId> polygons;
    // Names one stored vmap entry by its key. A polygon of c_noSerial marks a value of the point
    // itself, otherwise the value belongs to that point within that polygon. The map is held by
    // pointer, so it must stay at its address until the load ends.
    struct Value {
        SimVMap* map;
        std::uint32_t polygon, point;
    };
    std::vector<Value> values;
    SimLoadResult result;

    // Returns false so that a line handler can end with "return ld.Fail(...)", which also stops
    // ForEachLine. The undo runs against the order of making: values first, then polygons, then
    // points, so that at no step does a live polygon stand over a point already gone.
    bool Fail(int line, std::string message) {
        result.ok = false;
        result.line = line;
        result.message = std::string("line ") + std::to_string(line) + ": " + std::move(message);
        for (Value const& v : values) {
            if (v.polygon == SimMesh::c_noSerial)
                v.map->pointValues.erase(v.point);
            else
                v.map->polyValues.erase({v.polygon, v.point});
        }
        for (HostPolygonId p : polygons) mesh.SetState(*mesh.FindPolygon(p), SimItemState::Gone);
        for (HostPointId p : points) mesh.SetState(*mesh.FindPoint(p), SimItemState::Gone);
        return false;
    }
    SimLoadResult Done() {
        result.ok = true;
        result.object = object;
        return result;
    }
};

// Calls f with a line number from 1 and the line without its line feed, until f returns false.
// "a\nb" gives (1, "a") and (2, "b"); a line feed at the very end adds no empty line, and empty
// text makes no call and returns true. A carriage return stays in the line, where Lexer treats it
// as a blank.
template <class F>
bool ForEachLine(std::string_view text, F&& f) {
    int line = 0;
    std::size_t b = 0;
    while (b < text.size()) {
        std::size_t e = text.find('\n', b);
        if (e == std::string_view::npos) e = text.size();
        if (!f(++line, text.substr(b, e - b))) return false;
        b = e + 1;
    }
    return true;
}

} // namespace

// The order of the sections serves the loader: the current surface comes before the polygons that
// may fall back on it, points before polygons, each tag right after its polygon, and vmap values
// last because they name both points and polygons.
std::string SimDumpText(SimMesh const& m, int object) {
    SimObject const& o = m.Object(object);
    Numbering const n = Number(m, object);
    std::string out = std::string(c_header) + "\n";
    out += std::string("object ") + Quote(o.name) + "\n";
    out += std::string("foreground") + Layers(o.foreground) + "\n";
    out += std::string("background") + Layers(o.background) + "\n";
    out += std::string("current-surface ") + Quote(o.currentSurface) + "\n";
    out += std::string("current-uvmap ") + Quote(o.currentUvMap) + "\n";
    for (auto const& [layer, name] : o.layerNames)
        out += std::string("layer ") + std::to_string(layer) + " " + Quote(name) + "\n";
    for (auto const& s : o.surfaces)
        if (s->listed)
            out += std::string("surface ") + Quote(s->name) + " " + Num(s->baseColor[0]) + " " +
                   Num(s->baseColor[1]) + " " + Num(s->baseColor[2]) + "\n";
    // Counts along with the walk and must give the numbers that Number gave out; the loader
    // compares the written number with its own count and refuses a gap.
    int i = 0;
    ForEachKeptPoint(m, object, [&](SimPoint const& p) {
        out += std::string("point ") + std::to_string(i++) + " " +
               std::to_string(p.info.layerIndex) + " " + std::to_string(p.info.flags);
        for (double c : p.info.position) out += std::string(" ") + Num(c);
        out += "\n";
    });
    i = 0;
    m.ForEachPolygon([&](SimPolygon const& p) {
        if (p.object != object) return;
        out += std::string("polygon ") + std::to_string(i++) + " " + Id(p.info.typeId) + " " +
               std::to_string(p.info.layerIndex) + " " + std::to_string(p.info.flags) + " " +
               Quote(m.SurfaceName(p)) + " " + std::to_string(p.points.size());
        // A corner without a number is written as -1, which keeps the corner count right and the
        // dump going. SimLoadText takes no negative point number, so such a dump does not load;
        // SimCornerFault can name the polygon beforehand.
        for (HostPointId q : p.points) {
            auto it = n.points.find(m.Serial(q));
            out += std::string(" ") + std::to_string(it == n.points.end() ? -1 : it->second);
        }
        out += "\n";
        for (auto const& t : p.tags)
            out += std::string("tag ") + Id(t.first) + " " + Quote(t.second) + "\n";
    });
    // Vmaps belong to the mesh and not to one object, so entries whose point or polygon is not
    // numbered here are passed over, and a map left with no entry gets no vmap line.
    for (auto const& map : m.VMaps()) {
        std::vector<std::pair<int, std::string>> lines;
        for (auto const& [s, v] : map->pointValues) {
            auto it = n.points.find(s);
            if (it == n.points.end()) continue;
            std::string l = std::string("value ") + std::to_string(it->second);
            for (float f : v) l.append(" ").append(Num(f));
            lines.emplace_back(it->second, l);
        }
        // Lines are kept with their numbers so that they sort by number and not as text, where
        // "value 10" would come before "value 2". Sorting also makes the output independent of the
        // order in which the map holds its serials.
        std::vector<std::pair<std::pair<int, int>, std::string>> plines;
        for (auto const& [k, v] : map->polyValues) {
            auto a = n.polygons.find(k.first);
            auto b = n.points.find(k.second);
            if (a == n.polygons.end() || b == n.points.end()) continue;
            std::string l = std::string("polygon-value ") + std::to_string(a->second) + " " +
                            std::to_string(b->second);
            for (float f : v) l.append(" ").append(Num(f));
            plines.push_back({{a->second, b->second}, l});
        }
        if (lines.empty() && plines.empty()) continue;
        std::sort(lines.begin(), lines.end());
        std::sort(plines.begin(), plines.end());
        out += std::string("vmap ") + Id(map->type) + " " + Quote(map->name) + " " +
               std::to_string(map->dim) + "\n";
        for (auto const& l : lines) out += l.second + "\n";
        for (auto const& l : plines) out += l.second + "\n";
    }
    return out;
}

// A small state machine over the lines: header, then the object line, then the rest in any order
// that the references allow. lastPolygon and map carry the context from one line to the next: a
// tag goes to the latest polygon, a value to the latest vmap.
SimLoadResult SimLoadText(SimMesh& mesh, std::string_view text) {
    Loader ld{mesh, -1, {}, {}, {}, {}};
    bool header = false;
    SimPolygon* lastPolygon = nullptr;
    SimVMap* map = nullptr;
    int objectLine = 0;
    bool ok = ForEachLine(text, [&](int line, std::string_view s) {
        Lexer lx{s};
        auto key = lx.Word();
        if (!key || (*key)[0] == '#') return true;
        if (!header) {
            // The header must begin in the first column and may be followed only by blanks, so
            // "vemro-sim-object 12" is refused for its left-over 2. The cut at the shorter length
            // lets a short line compare unequal, and the second substr runs only once the line is
            // known to be long enough.
            if (std::string(s.substr(0, std::min(s.size(), std::string_view(c_header).size()))) !=
                    c_header ||
                !Lexer{s.substr(std::string_view(c_header).size())}.AtEnd())
                return ld.Fail(line, "not a stand-in host object (expected \"" +
                                         std::string(c_header) + "\")");
            header = true;
            return true;
        }
        if (*key == "object") {
            auto name = lx.Quoted();
            if (!name || !lx.AtEnd() || ld.object >= 0) return ld.Fail(line, "bad object line");
            if (!PlainName(*name)) return ld.Fail(line, c_controlName);
            ld.object = mesh.AddObject(*name);
            objectLine = line;
            return true;
        }
        if (ld.object < 0)
            return ld.Fail(line, std::string("\"") + *key + "\" before the object line");
        SimObject& o = mesh.Object(ld.object);
        if (*key == "foreground" || *key == "background") {
            std::vector<int> v;
            while (!lx.AtEnd()) {
                auto l = lx.Int(0, c_maxLayer);
                if (!l) return ld.Fail(line, "bad layer number");
                v.push_back(int(*l));
            }
            // The lists are kept sorted and free of repeats whatever the file holds: "foreground 2
            // 0 2" is stored as 0, 2.
            std::sort(v.begin(), v.end());
            v.erase(std::unique(v.begin(), v.end()), v.end());
            (*key == "foreground" ? o.foreground : o.background) = v;
            return true;
        }
        if (*key == "current-surface" || *key == "current-uvmap") {
            auto name = lx.Quoted();
            if (!name || !lx.AtEnd()) return ld.Fail(line, std::string("bad ") + *key + " line");
            if (!PlainName(*name)) return ld.Fail(line, c_controlName);
            // A polygon without a surface takes the current one, which must then have a name
            // as every surface has (a "surface" line with none is refused).
            if (*key == "current-surface" && name->empty())
                return ld.Fail(line, "a current surface without a name");
            (*key == "current-surface" ? o.currentSurface : o.currentUvMap) = *name;
            return true;
        }
        if (*key == "layer") {
            auto l = lx.Int(0, c_maxLayer);
            auto name = lx.Quoted();
            if (!l || !name || !lx.AtEnd()) return ld.Fail(line, "bad layer line");
            if (!PlainName(*name)) return ld.Fail(line, c_controlName);
            o.layerNames[int(*l)] = *name;
            return true;
        }
        if (*key == "surface") {
            auto name = lx.Quoted();
            // The three declarators are evaluated from left to right, so r, g and b take the
            // numbers in file order. Passing the Real() calls as arguments of one function would
            // not promise that order. The point line relies on the same rule.
            auto r = lx.Real(), g = lx.Real(), b = lx.Real();
            if (!name || name->empty() || !r || !g || !b || !lx.AtEnd())
                return ld.Fail(line, "bad surface line");
            if (!PlainName(*name)) return ld.Fail(line, c_controlName);
            SimSurface& sf =
                *o.surfaces[std::size_t(mesh.SurfaceIndex(ld.object, name->c_str(), true))];
            sf.baseColor[0] = *r;
            sf.baseColor[1] = *g;
            sf.baseColor[2] = *b;
            return true;
        }
        if (*key == "point") {
            auto i = lx.Int(0, 1L << 30), layer = lx.Int(0, c_maxLayer), flags = lx.Int(0, 0xFFFF);
            auto x = lx.Real(), y = lx.Real(), z = lx.Real();
            if (!i || !layer || !flags || !x || !y || !z || !lx.AtEnd())
                return ld.Fail(line, "bad point line");
            // The written number is only a check, since the position in ld.points is what later
            // lines refer to: the third point line must carry 2. A lost or doubled line is thus
            // caught here instead of shifting all the corners after it.
            if (*i != long(ld.points.size())) return ld.Fail(line, "points out of order");
            double const p[3] = {*x, *y, *z};
            HostPointId id = mesh.NewPoint(ld.object, int(*layer), p);
            mesh.SetFlags(*mesh.FindPoint(id), int(*flags));
            ld.points.push_back(id);
            return true;
        }
        if (*key == "polygon") {
            auto i = lx.Int(0, 1L << 30);
            auto type = lx.IdWord();
            auto layer = lx.Int(0, c_maxLayer), flags = lx.Int(0, 0xFFFF);
            auto surf = lx.Quoted();
            // The limit grows with the points read so far and leaves room for polygons that use a
            // point more than once: with 8 points, up to 8 * 64 + 64 = 576 corners are accepted.
            auto count = lx.Int(0, long(ld.points.size()) * 64 + 64);
            if (!i || !type || !layer || !flags || !surf || !count)
                return ld.Fail(line, "bad polygon line");
            if (!PlainName(*surf)) return ld.Fail(line, c_controlName);
            if (*i != long(ld.polygons.size())) return ld.Fail(line, "polygons out of order");
            std::vector<HostPointId> pts;
            for (long k = 0; k < *count; ++k) {
                // A corner can only name a point from an earlier line. Before the first point the
                // upper bound is -1, so every number is refused and the lookup below is never
                // reached with an empty list.
                auto q = lx.Int(0, long(ld.points.size()) - 1);
                if (!q) return ld.Fail(line, "polygon names a point that does not exist");
                pts.push_back(ld.points[std::size_t(*q)]);
            }
            if (!lx.AtEnd()) return ld.Fail(line, "more points than the polygon's count");
            // The polygon is made only after the whole line has been checked, so a bad line leaves
            // no half-built polygon for Fail to find. An empty surface name is passed as null to
            // ask for the current surface.
            HostPolygonId id = mesh.NewPolygon(ld.object, int(*layer), *type, std::move(pts),
                                               surf->empty() ? nullptr : surf->c_str());
            lastPolygon = mesh.FindPolygon(id);
            mesh.SetFlags(*lastPolygon, int(*flags));
            ld.polygons.push_back(id);
            return true;
        }
        if (*key == "tag") {
            auto id = lx.IdWord();
            auto t = lx.Quoted();
            if (!id || !t || !lx.AtEnd()) return ld.Fail(line, "bad tag line");
            if (!lastPolygon) return ld.Fail(line, "tag before any polygon");
            SimMesh::SetTag(*lastPolygon, *id, t->c_str());
            return true;
        }
        if (*key == "vmap") {
            auto type = lx.IdWord();
            auto name = lx.Quoted();
            auto dim = lx.Int(1, c_maxDim);
            if (!type || !name || !dim || !lx.AtEnd()) return ld.Fail(line, "bad vmap line");
            if (!PlainName(*name)) return ld.Fail(line, c_controlName);
            // The mesh may already hold a map of this type and name with another dimension. Values
            // of the new size must not be mixed into it, hence the comparison on the next line.
            map = &mesh.VMap(*type, *name, int(*dim));
            if (map->dim != *dim) return ld.Fail(line, "vmap dimension differs from the scene's");
            return true;
        }
        if (*key == "value" || *key == "polygon-value") {
            if (!map) return ld.Fail(line, "value before any vmap line");
            // Starts as the mark for a plain point value; only a polygon-value line replaces it
            // with a real serial. The steps below branch on this mark and no longer on the
            // keyword.
            std::uint32_t pol = SimMesh::c_noSerial;
            if (*key == "polygon-value") {
                auto q = lx.Int(0, long(ld.polygons.size()) - 1);
                if (!q) return ld.Fail(line, "value names a polygon that does not exist");
                pol = mesh.Serial(ld.polygons[std::size_t(*q)]);
            }
            auto p = lx.Int(0, long(ld.points.size()) - 1);
            if (!p) return ld.Fail(line, "value names a point that does not exist");
            HostPointId const pid = ld.points[std::size_t(*p)];
            if (pol != SimMesh::c_noSerial) {
                auto const& pp = mesh.FindPolygon(ld.polygons.back())->points;
                // The owner is looked up again from its serial to check that the point is one of
                // its corners; a value for a pair that no corner matches would never be used by
                // that polygon.
                SimPolygon const* owner =
                    mesh.FindPolygon(static_cast<HostPolygonId>(SimMesh::Handle(pol)));
                if (std::find(owner->points.begin(), owner->points.end(), pid) ==
                    owner->points.end())
                    return ld.Fail(line, "polygon value of a point the polygon does not use");
                (void)pp;
            }
            std::vector<float> v;
            while (!lx.AtEnd()) {
                auto f = lx.Real();
                // The bound lies just below the largest float, so the conversion on the next line
                // stays in range. 1e39 is a fine double but has no float value.
                if (!f || std::fabs(*f) > 3.4e38) return ld.Fail(line, "bad value");
                v.push_back(float(*f));
            }
            // Each value must hold exactly dim numbers: for a vmap line that ends in 2, both
            // "value 0 1" and "value 0 1 2 3" are refused. A repeated line for the same point
            // replaces the earlier value.
            if (int(v.size()) != map->dim) return ld.Fail(line, "value count differs from dim");
            std::uint32_t const ps = mesh.Serial(pid);
            if (pol == SimMesh::c_noSerial)
                map->pointValues[ps] = v;
            else
                map->polyValues[{pol, ps}] = v;
            ld.values.push_back({map, pol, ps});
            return true;
        }
        return ld.Fail(line, std::string("unknown keyword \"") + *key + "\"");
    });
    if (!ok) return ld.result;
    // The comma runs Fail for its effect on ld.result and then returns that result. A text with
    // only blank lines and comments ends here too, since neither counts as the header.
    if (!header) return ld.Fail(1, "empty file"), ld.result;
    if (ld.object < 0) return ld.Fail(objectLine + 1, "no object line"), ld.result;
    return ld.Done();
}

namespace {

// A name as one OBJ word: the bytes OBJ cannot carry in a name (blanks and tabs, which part
// names, '#', which starts a comment, the backslash of the escape itself, control characters)
// as "\" and two hex digits. Other bytes, UTF-8 included, stand as they are.
std::string ObjWord(std::string_view name) {
    // Without this the group line would end after its layer word, and the reader would take
    // "layer1" for the name of a surface.
    if (name.empty()) return "\\00"; // an empty name is a word too
    std::string out;
    // Two hex digits, no more and no fewer, keep the escape unambiguous before other digits: "a#1"
    // becomes a\231, which reads back as \23 and then 1. "Red Paint" becomes Red\20Paint.
    for (unsigned char c : name) {
        if (c <= ' ' || c == '#' || c == '\\' || c == 0x7F) {
            char buf[4];
            std::snprintf(buf, sizeof buf, "\\%02X", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    return out;
}

// Gives -1 for anything but a hex digit, so callers must test the result before calculating with
// it. Small letters are accepted although ObjWord writes capitals.
int ObjHex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The name an OBJ word carries: every "\" and two hex digits back to its byte ("\00" alone
// is the empty name); a backslash not so followed stands for itself, as other writers mean it.
std::string ObjUnword(std::string_view word) {
    // Tested before the loop, which would otherwise turn this word into a name of one NUL byte.
    if (word == "\\00") return {};
    std::string out;
    for (std::size_t i = 0; i < word.size(); ++i) {
        // Both digits must lie inside the word. Red\20Paint gives 2 * 16 + 0 = 32, a blank, while
        // \dir keeps its backslash because i is no hex digit.
        if (word[i] == '\\' && i + 2 < word.size() && ObjHex(word[i + 1]) >= 0 &&
            ObjHex(word[i + 2]) >= 0) {
            // A NUL or other control byte is taken back too, and the name then refused.
            out += char(ObjHex(word[i + 1]) * 16 + ObjHex(word[i + 2]));
            i += 2;
        } else {
            out += word[i];
        }
    }
    return out;
}

// Shared by ObjGroup and SimLoadObj, so that the groups written are the ones recognised on
// reading.
constexpr std::string_view c_objLayerWord = "layer";

// The group of a layer and a surface: "layerN NAME", N one-based.
std::string ObjGroup(int layer, std::string_view surface) {
    // Layer 0 with the surface "Red Paint" gives "g layer1 Red\20Paint". The escape leaves exactly
    // one blank after the layer word, and the reader splits there.
    return std::string("g ") + std::string(c_objLayerWord) + std::to_string(layer + 1) + " " +
           ObjWord(surface) + "\n";
}

} // namespace

// An empty result means that no polygon was found over such a point. The number in the message is
// the polygon's own in a dump of its object, so it can be matched with the polygon lines of
// SimDumpText. at() throws for an unnumbered polygon, so the one found must be among those
// ForEachPolygon visits.
std::string SimCornerFault(SimMesh const& m) {
    SimPolygon const* p = m.PolygonOverAPointNotKept();
    if (p == nullptr) return {};
    Numbering const n = Number(m, p->object);
    return "polygon " + std::to_string(n.polygons.at(m.Serial(p->info.id))) + " (" +
           Id(p->info.typeId) + ") of the object " + Quote(m.Object(p->object).name) +
           " uses a point that is not kept";
}

// Gathers the output in three parts that are joined at the end: the object's points, the extra
// vertices of handlers in tail, and the faces and lines by group. OBJ numbers vertices by their
// order in the file, so this order is what makes the indices right.
std::string SimDumpObj(SimMesh const& m, int object, SimPolygonHandlers* handlers,
                       std::string* fault) {
    Numbering const n = Number(m, object);
    // A polygon's line over its corners' OBJ numbers ("f" or "l" first); a corner that is not
    // kept (the module removed a point a polygon still uses) is named in the fault, and the
    // polygon's line is left out (empty).
    auto corners = [&](char const* word, SimPolygon const& p) {
        std::string line = word;
        for (HostPointId q : p.points) {
            auto const it = n.points.find(m.Serial(q));
            if (it == n.points.end()) {
                // Only the first fault is kept, so the caller must pass an empty string; one that
                // already holds text stays as it is. A null pointer just drops the message.
                if (fault != nullptr && fault->empty())
                    *fault = "polygon " + std::to_string(n.polygons.at(m.Serial(p.info.id))) +
                             " (" + Id(p.info.typeId) + ") uses a point that is not kept";
                return std::string();
            }
            // OBJ counts from 1, and the object's points are the first v lines, so point 0 of the
            // numbering is vertex 1.
            line.append(" ").append(std::to_string(it->second + 1));
        }
        return line + "\n";
    };
    SimObject const& o = m.Object(object);
    std::string out = std::string("# vemro stand-in host object ") + ObjWord(o.name) + "\n";
    for (auto const& [layer, name] : o.layerNames)
        out += "# layer " + std::to_string(layer + 1) + " " + Quote(name) + "\n";
    int vertices = 0;
    ForEachKeptPoint(m, object, [&](SimPoint const& p) {
        out += std::string("v ") + Num(p.info.position[0]) + " " + Num(p.info.position[1]) + " " +
               Num(p.info.position[2]) + "\n";
        ++vertices;
    });
    // Each group once, in the order of layers and then of the object's surfaces; within it the
    // polygons in creation order. Faces are written as they are; a polygon of a type with a
    // handler as what the handler makes of it for the display: the faces of its render mesh,
    // or, without faces (a curve), its wire as lines.
    std::map<std::pair<int, int>, std::string> groups;
    std::string tail; // vertices of handler meshes and wires, written after the points
    // Adds to tail and returns the new vertex's OBJ number. The counter already holds the object's
    // points: after 8 of them the first call returns 9.
    auto vertex = [&](float const* p) {
        tail += std::string("v ") + Num(p[0]) + " " + Num(p[1]) + " " + Num(p[2]) + "\n";
        return ++vertices;
    };
    m.ForEachPolygon([&](SimPolygon const& p) {
        if (p.object != object) return;
        // Makes the group even if the polygon then writes nothing; groups left empty are skipped
        // at the end.
        std::string& g = groups[{p.info.layerIndex, p.surface}];
        if (p.info.typeId == VH_TYPE_FACE) {
            g += corners("f", p);
            return;
        }
        // Asked before the handlers, so a polygon recognised as a dimension is written as its
        // measure and never as a handler's mesh.
        if (std::optional<SimDimension> const dim = SimDimensionOf(m, p)) {
            // The value as a comment, and the measured points as a line, as the host shows
            // them; a volume or area mark runs over its faces' points and gets no line.
            g += "# dimension " + dim->text + "\n";
            if (p.Tag(VH_TAG_WVOL) || p.Tag(VH_TAG_WARE)) return;
            g += corners("l", p);
            return;
        }
        // A type that nobody handles leaves no trace in the OBJ text.
        if (!handlers || !handlers->Handles(p.info.typeId)) return;
        st_LWGPolMeshInfo const mi = handlers->RenderMesh(p.info.id);
        int const per = mi.verticesPerPolygon;
        if ((per == 3 || per == 4) && mi.polygonCount > 0 && mi.pointCount > 0 && mi.indices &&
            mi.positions) {
            // Must be taken before the loop adds the mesh's vertices. With 8 vertices written so
            // far first is 9, and the mesh index 2 becomes 9 + 2 = 11.
            int const first = vertices + 1;
            for (int i = 0; i < mi.pointCount; ++i) vertex(mi.positions + 3 * i);
            for (int f = 0; f < mi.polygonCount; ++f) {
                std::string face = "f";
                bool ok = true;
                for (int k = 0; k < per; ++k) {
                    int const idx = mi.indices[f * per + k];
                    // One index out of range drops the whole face, because a face with a corner
                    // left out would have another shape. The vertices stay in tail, so the numbers
                    // of later ones do not change.
                    ok = ok && idx >= 0 && idx < mi.pointCount;
                    face.append(" ").append(std::to_string(first + idx));
                }
                if (ok) g += face + "\n";
            }
            return;
        }
        SimWire const wire = handlers->DrawWire(p.info.id);
        std::string line;
        int count = 0;
        // Ends the current run. A run of a single position is no line and is dropped, though its
        // vertex stays in tail.
        auto flush = [&] {
            if (count >= 2) g += "l" + line + "\n";
            line.clear();
            count = 0;
        };
        // A stroke marked move starts a new run: with A (move), B, C, D (move), E as vertices 1 to
        // 5 the result is "l 1 2 3" and "l 4 5". The flush after the loop writes the last run,
        // which no move follows.
        for (SimWire::Stroke const& st : wire.strokes) {
            if (st.move) flush();
            line.append(" ").append(std::to_string(vertex(st.position.data())));
            ++count;
        }
        flush();
    });
    // Must come after the object's points and before the groups, so that each vertex number handed
    // out matches its place in the file.
    out += tail;
    for (auto const& [key, body] : groups) {
        if (body.empty()) continue;
        // A polygon's surface index may lie outside the object's list; the group then takes the
        // name of the current surface.
        std::string_view const surface =
            key.second >= 0 && std::size_t(key.second) < o.surfaces.size()
                ? std::string_view(o.surfaces[std::size_t(key.second)]->name)
                : std::string_view(o.currentSurface);
        out += ObjGroup(key.first, surface) + body;
    }
    return out;
}

// Makes the object before reading, so even an empty text gives a valid object without points.
// surface and layer hold the state set by the latest g or usemtl line and apply to the faces after
// it.
SimLoadResult SimLoadObj(SimMesh& mesh, std::string_view text) {
    Loader ld{mesh, mesh.AddObject("obj"), {}, {}, {}, {}};
    std::string surface = "Default";
    int layer = 0;
    bool ok = ForEachLine(text, [&](int line, std::string_view s) {
        Lexer lx{s};
        auto key = lx.Word();
        if (!key || (*key)[0] == '#') return true;
        if (*key == "v") {
            auto x = lx.Real(), y = lx.Real(), z = lx.Real();
            if (!x || !y || !z) return ld.Fail(line, "bad vertex");
            // A fourth number is allowed as the weight, checked to be a number and then dropped; a
            // fifth is refused.
            if (!lx.AtEnd() && !lx.Real()) return ld.Fail(line, "bad vertex weight");
            if (!lx.AtEnd()) return ld.Fail(line, "too many vertex numbers");
            double const p[3] = {*x, *y, *z};
            // A v line says nothing of layers, so the point starts on layer 0 and is moved when
            // the first face uses it.
            ld.points.push_back(mesh.NewPoint(ld.object, 0, p));
            return true;
        }
        if (*key == "f") {
            std::vector<HostPointId> pts;
            while (auto w = lx.Word()) {
                // Keeps only the vertex index of a corner: "7/2/5" gives 7, and a word without a
                // slash is taken whole.
                std::string const first = w->substr(0, w->find('/'));
                char* end = nullptr;
                errno = 0;
                long v = std::strtol(first.c_str(), &end, 10);
                long const count = long(ld.points.size());
                if (first.empty() || *end || errno) return ld.Fail(line, "bad face index");
                // A negative index counts back from the latest vertex: with 8 read, -1 becomes 8 +
                // -1 + 1 = 8 and -9 becomes 0. The next line refuses that 0 as well as a written
                // one.
                if (v < 0) v = count + v + 1;
                if (v < 1 || v > count) return ld.Fail(line, "face names a missing vertex");
                pts.push_back(ld.points[std::size_t(v - 1)]);
            }
            if (pts.empty()) return ld.Fail(line, "face without vertices");
            // A point takes the layer of the first face that uses it, as it was written.
            for (HostPointId q : pts)
                if (SimPoint* pt = mesh.FindPoint(q); pt && mesh.Users(q) == 0)
                    mesh.SetLayer(*pt, layer);
            // Comes after the layer loop because creating the polygon gives its points a user, and
            // the loop takes "no users" to mean that no earlier face has claimed the point.
            ld.polygons.push_back(
                mesh.NewPolygon(ld.object, layer, VH_TYPE_FACE, std::move(pts), surface.c_str()));
            return true;
        }
        if (*key == "g" || *key == "usemtl") {
            // A tab parts an OBJ line's words as a blank does: several group names become one
            // name of words parted by blanks, which the text form holds.
            std::string whole(lx.s.substr(lx.i));
            std::replace(whole.begin(), whole.end(), '\t', ' ');
            std::string_view rest = whole;
            auto trim = [](std::string_view v) {
                while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
                while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\r'))
                    v.remove_suffix(1);
                return v;
            };
            rest = trim(rest);
            // Our own groups: "layerN NAME". Any other group names a surface by its whole text.
            if (*key == "g" && rest.substr(0, c_objLayerWord.size()) == c_objLayerWord) {
                // "layer2 Red" splits into the number 2 and the name Red, giving layer 1. "layer3"
                // without a name, "layer0 X" and "layers top" fail a test below; their whole text
                // then names a surface and the layer stays as it was.
                std::string_view const tail = rest.substr(c_objLayerWord.size());
                std::size_t const blank = tail.find_first_of(" \t");
                std::string_view const number = tail.substr(0, blank);
                long l = 0;
                // from_chars works on the view without a terminating NUL. Its end pointer must
                // reach the end of the number, which refuses "2x".
                auto const r = std::from_chars(number.data(), number.data() + number.size(), l);
                if (blank != std::string_view::npos && r.ec == std::errc() &&
                    r.ptr == number.data() + number.size() && l >= 1 && l <= c_maxLayer) {
                    layer = int(l - 1);
                    rest = trim(tail.substr(blank));
                }
            }
            std::string const name = ObjUnword(rest);
            // The names the text form refuses are refused here too, written as they stand or
            // escaped: what is loaded is saved in a form that loads again.
            if (!PlainName(name)) return ld.Fail(line, c_controlName);
            // Tells two kinds of empty name apart: a line with no name at all falls back to
            // Default, while \00 is an empty name that was written on purpose and is kept.
            surface = name.empty() && rest != "\\00" ? "Default" : name;
            return true;
        }
        // These are accepted and dropped. As l is among them, the wires and dimension lines that
        // SimDumpObj writes do not come back as polygons; their extra vertices do come back as
        // points.
        if (*key == "o" || *key == "s" || *key == "vt" || *key == "vn" || *key == "mtllib" ||
            *key == "l")
            return true;
        // Anything else fails the load instead of being skipped, so a misspelt keyword cannot
        // silently lose geometry.
        return ld.Fail(line, std::string("unknown keyword \"") + *key + "\"");
    });
    if (!ok) return ld.result;
    return ld.Done();
}
