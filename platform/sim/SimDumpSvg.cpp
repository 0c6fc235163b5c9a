#include "SimDumpSvg.h"

#include "SimDimension.h"
#include "SimPolygonHandlers.h"
#include "SimView.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

namespace {

constexpr char const* c_svgEdge = "#404040";
constexpr char const* c_svgBackgroundEdge = "#a0a0a0";
constexpr char const* c_svgTool = "#1f5fd0";
constexpr char const* c_svgDimension = "#b02020"; // the values of dimension polygons
constexpr double c_svgBarPixels = 120;            // the scale bar is at most this long
constexpr double c_svgDotRadius = 1.5;            // pixels, for single-point polygons
// Pixel coordinates beyond this are far outside the picture; clamping them keeps the numbers
// short and finite whatever the module drew.
constexpr double c_svgFar = 1e7;

void SvgNumber(std::string& out, double v) {
    if (!std::isfinite(v)) v = 0;
    v = std::clamp(v, -c_svgFar, c_svgFar);
    char buf[32];
    auto const r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
    out.append(buf, r.ptr);
}

// The module's text as XML character data: markup characters escaped, control characters and
// bytes that do not form UTF-8 replaced by '?'.
void SvgText(std::string& out, std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        auto const c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += (c < 32 || c == 127) ? '?' : char(c);
            }
            ++i;
            continue;
        }
        // Lead byte: the length of the sequence and the smallest code point it may carry
        // (overlong forms are not UTF-8).
        std::size_t n = 0;
        std::uint32_t cp = 0, least = 0;
        if (c >= 0xC2 && c <= 0xDF)
            n = 2, cp = c & 0x1Fu, least = 0x80;
        else if (c >= 0xE0 && c <= 0xEF)
            n = 3, cp = c & 0x0Fu, least = 0x800;
        else if (c >= 0xF0 && c <= 0xF4)
            n = 4, cp = c & 0x07u, least = 0x10000;
        bool ok = n != 0 && i + n <= s.size();
        for (std::size_t k = 1; ok && k < n; ++k) {
            auto const t = static_cast<unsigned char>(s[i + k]);
            ok = (t & 0xC0) == 0x80;
            cp = (cp << 6) | (t & 0x3Fu);
        }
        ok = ok && cp >= least && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        if (ok) {
            out.append(s.substr(i, n));
            i += n;
        } else {
            out += '?';
            ++i;
        }
    }
}

using SvgPixel = std::pair<double, double>;

SimVec3 SvgSub(SimVec3 const& a, SimVec3 const& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
double SvgDot(SimVec3 const& a, SimVec3 const& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
SimVec3 SvgUnit(SimVec3 const& a) {
    double const n = std::sqrt(SvgDot(a, a));
    return n > 0 ? SimVec3{a[0] / n, a[1] / n, a[2] / n} : SimVec3{};
}

// One thing to paint: a filled face, a line or a dot, with its depth (larger: nearer).
struct SvgItem {
    enum class Kind { Face, Line, Dot } kind = Kind::Face;
    std::vector<SimVec3> points;
    std::vector<bool> stroked; // faces: whether edge i (from point i to i + 1) is outlined
    double shade[3] = {0, 0, 0};
    bool background = false;
    double depth = 0;
};

SimVec3 SvgPoint(SimMesh const& mesh, HostPointId id) {
    SimPoint const* p = mesh.FindPoint(id);
    if (!p) return {0, 0, 0};
    return {p->info.position[0], p->info.position[1], p->info.position[2]};
}

// Whether edge i of a closed ring is a keyhole bridge: the ring runs along it both ways.
std::vector<bool> SvgOutlineEdges(std::vector<SimVec3> const& ring) {
    std::size_t const n = ring.size();
    std::vector<bool> stroked(n, true);
    for (std::size_t i = 0; i < n; ++i) {
        SimVec3 const& a = ring[i];
        SimVec3 const& b = ring[(i + 1) % n];
        for (std::size_t j = 0; j < n && stroked[i]; ++j)
            if (j != i && ring[j] == b && ring[(j + 1) % n] == a) stroked[i] = false;
    }
    return stroked;
}

void SvgSurfaceColour(SimMesh const& mesh, SimPolygon const& p, double out[3]) {
    auto const& surfaces = mesh.Object(p.object).surfaces;
    if (p.surface >= 0 && std::size_t(p.surface) < surfaces.size()) {
        for (int k = 0; k < 3; ++k)
            out[k] = std::clamp(surfaces[std::size_t(p.surface)]->baseColor[k], 0.0, 1.0);
        return;
    }
    out[0] = out[1] = out[2] = 0.78431;
}

// Everything the picture shows of the object, in world points.
struct SvgScene {
    std::vector<SvgItem> items;
    std::vector<SimDimension> dimensions; // written over the faces, as a host labels them

    void Face(std::vector<SimVec3> ring, double const colour[3], bool background) {
        if (ring.size() >= 2 && ring.front() == ring.back()) ring.pop_back();
        if (ring.size() < 3) {
            Line(std::move(ring), background);
            return;
        }
        SvgItem it;
        it.kind = SvgItem::Kind::Face;
        it.stroked = SvgOutlineEdges(ring);
        it.points = std::move(ring);
        for (int k = 0; k < 3; ++k) it.shade[k] = colour[k];
        it.background = background;
        items.push_back(std::move(it));
    }
    void Line(std::vector<SimVec3> points, bool background) {
        if (points.empty()) return;
        SvgItem it;
        it.kind = points.size() == 1 ? SvgItem::Kind::Dot : SvgItem::Kind::Line;
        it.points = std::move(points);
        it.background = background;
        items.push_back(std::move(it));
    }
};

void SvgCollect(SvgScene& scene, SimMesh const& mesh, SimPolygon const& p, bool background,
                SimPolygonHandlers* handlers) {
    double colour[3];
    SvgSurfaceColour(mesh, p, colour);
    if (handlers && handlers->Handles(p.info.typeId)) {
        // As the host displays a custom type: its render mesh, then its wire over it.
        st_LWGPolMeshInfo const mi = handlers->RenderMesh(p.info.id);
        int const per = mi.verticesPerPolygon;
        if ((per == 3 || per == 4) && mi.polygonCount > 0 && mi.pointCount > 0 && mi.indices &&
            mi.positions)
            for (int f = 0; f < mi.polygonCount; ++f) {
                std::vector<SimVec3> ring;
                for (int k = 0; k < per; ++k) {
                    int const idx = mi.indices[f * per + k];
                    if (idx < 0 || idx >= mi.pointCount) break;
                    float const* q = mi.positions + 3 * idx;
                    ring.push_back({q[0], q[1], q[2]});
                }
                if (int(ring.size()) != per) continue;
                scene.Face(std::move(ring), colour, background);
                // The tessellation's own edges are no edges of the model.
                scene.items.back().stroked.assign(std::size_t(per), false);
            }
        SimWire const wire = handlers->DrawWire(p.info.id);
        std::vector<SimVec3> run;
        for (SimWire::Stroke const& s : wire.strokes) {
            if (s.move && !run.empty()) scene.Line(std::move(run), background), run.clear();
            run.push_back({s.position[0], s.position[1], s.position[2]});
        }
        scene.Line(std::move(run), background);
        // A curve (a wire without faces) shows its ends and the points where one of its pieces
        // meets the next (its control points hold each such point twice in a row): twelve
        // pieces would otherwise look like one curve.
        if (mi.polygonCount <= 0 && !p.points.empty()) {
            std::vector<SimVec3> cps;
            for (HostPointId id : p.points) cps.push_back(SvgPoint(mesh, id));
            std::vector<SimVec3> marks{cps.front()};
            for (std::size_t i = 0; i + 1 < cps.size(); ++i)
                if (cps[i] == cps[i + 1] && cps[i] != marks.back()) marks.push_back(cps[i]);
            if (cps.back() != marks.back() && cps.back() != marks.front())
                marks.push_back(cps.back());
            for (SimVec3 const& q : marks) scene.Line({q}, background);
        }
        return;
    }
    std::vector<SimVec3> points;
    points.reserve(p.points.size());
    for (HostPointId id : p.points) points.push_back(SvgPoint(mesh, id));
    if (p.info.typeId == VH_TYPE_FACE && points.size() >= 3) {
        scene.Face(std::move(points), colour, background);
        return;
    }
    std::optional<SimDimension> dim = SimDimensionOf(mesh, p);
    // A volume or area mark lies over the faces it measures: only its value is shown.
    if (!dim || (!p.Tag(VH_TAG_WVOL) && !p.Tag(VH_TAG_WARE)))
        scene.Line(std::move(points), background);
    if (dim) scene.dimensions.push_back(std::move(*dim));
}

struct SvgBox {
    SimVec3 lo{1e300, 1e300, 1e300}, hi{-1e300, -1e300, -1e300};
    bool Empty() const { return lo[0] > hi[0]; }
    void Add(SimVec3 const& p) {
        for (std::size_t k = 0; k < 3; ++k) {
            if (!std::isfinite(p[k])) return;
        }
        for (std::size_t k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], p[k]);
            hi[k] = std::max(hi[k], p[k]);
        }
    }
    SimVec3 Centre() const {
        return {0.5 * (lo[0] + hi[0]), 0.5 * (lo[1] + hi[1]), 0.5 * (lo[2] + hi[2])};
    }
};

// The view the picture is drawn through: the given one, or one fitted to the box.
SimView SvgFrame(SimView const& view, SvgBox const& box) {
    SimView framed = view;
    if (box.Empty()) return framed;
    double const w = std::max(1.0, view.Width() - 2 * c_svgMarginPixels);
    double const h = std::max(1.0, view.Height() - 2 * c_svgMarginPixels);
    // A box of no extent still gets a window: a tenth of a unit about it.
    constexpr double c_least = 0.1;
    double const dx = std::max(box.hi[0] - box.lo[0], c_least);
    double const dy = std::max(box.hi[1] - box.lo[1], c_least);
    double const dz = std::max(box.hi[2] - box.lo[2], c_least);
    SimVec3 const centre = box.Centre();
    if (!view.IsPerspective()) {
        // The scale every orthographic view can hold: Right shows z by y, Top x by z, Front x
        // by y.
        framed.SetPixelSize(std::max({dz / w, dy / h, dx / w, dz / h}));
        framed.SetCenter(centre);
        return framed;
    }
    double const radius = 0.5 * std::sqrt(dx * dx + dy * dy + dz * dz);
    double const halfFov = view.FieldOfView() * std::numbers::pi / 360.0;
    // The narrower half-angle of the picture: the vertical one, or the horizontal one of a
    // picture taller than wide.
    double const aspect = double(view.Width()) / double(view.Height());
    double const half = std::min(halfFov, std::atan(std::tan(halfFov) * aspect));
    // The margin shrinks the usable half-angle in proportion to the pixels it takes.
    double const usable =
        std::atan(std::tan(half) *
                  (1.0 - 2 * c_svgMarginPixels / double(std::min(view.Width(), view.Height()))));
    SimVec3 const back = SvgUnit(SvgSub(view.Eye(), view.Target()));
    auto place = [&](double distance) {
        SimVec3 const eye = {centre[0] + back[0] * distance, centre[1] + back[1] * distance,
                             centre[2] + back[2] * distance};
        framed.SetCamera(eye, centre, view.FieldOfView());
    };
    // The box's bounding sphere fits at this distance; nearer, the box's corners decide, since
    // what the box holds projects inside their outline. The nearest distance at which every
    // corner lies within the margins is found by halving.
    double fitting = radius / std::sin(std::max(usable, 0.05));
    double tooNear = 0;
    auto fits = [&](double distance) {
        place(distance);
        for (int c = 0; c < 8; ++c) {
            SimVec3 const corner = {c & 1 ? box.hi[0] : box.lo[0], c & 2 ? box.hi[1] : box.lo[1],
                                    c & 4 ? box.hi[2] : box.lo[2]};
            double x = 0, y = 0;
            if (!framed.WorldToPixel(corner, x, y) || x < c_svgMarginPixels ||
                y < c_svgMarginPixels || x > view.Width() - c_svgMarginPixels ||
                y > view.Height() - c_svgMarginPixels)
                return false;
        }
        return true;
    };
    for (int i = 0; i < 40; ++i) {
        double const mid = 0.5 * (tooNear + fitting);
        (fits(mid) ? fitting : tooNear) = mid;
    }
    place(fitting);
    return framed;
}

struct SvgPicture {
    SimView const& view;
    std::string out;

    bool Pixel(SimVec3 const& p, double& x, double& y) const { return view.WorldToPixel(p, x, y); }

    static void Points(std::string& out, std::vector<SvgPixel> const& run) {
        for (std::size_t i = 0; i < run.size(); ++i) {
            if (i) out += ' ';
            SvgNumber(out, run[i].first);
            out += ',';
            SvgNumber(out, run[i].second);
        }
    }

    // A polyline through world points; a point the view cannot show breaks the line there.
    void Polyline(std::vector<SimVec3> const& points, char const* colour, bool dashed) {
        std::vector<SvgPixel> run;
        auto flush = [&] {
            if (run.size() >= 2) {
                out += "<polyline fill=\"none\" stroke=\"";
                out += colour;
                out += "\"";
                if (dashed) out += " stroke-dasharray=\"4 3\"";
                out += " points=\"";
                Points(out, run);
                out += "\"/>\n";
            } else if (run.size() == 1) {
                Dot(run[0].first, run[0].second, colour);
            }
            run.clear();
        };
        for (SimVec3 const& p : points) {
            double x = 0, y = 0;
            if (Pixel(p, x, y))
                run.emplace_back(x, y);
            else
                flush();
        }
        flush();
    }

    void Face(SvgItem const& it, std::string const& fill, char const* edge) {
        std::vector<SvgPixel> ring;
        for (SimVec3 const& p : it.points) {
            double x = 0, y = 0;
            if (!Pixel(p, x, y)) return; // a face reaching behind the camera is left out
            ring.emplace_back(x, y);
        }
        bool const all =
            std::all_of(it.stroked.begin(), it.stroked.end(), [](bool b) { return b; });
        out += "<polygon fill=\"" + fill + "\" stroke=\"";
        // Without an outline of its own the face is edged in its fill, which closes the
        // hairline seams between the triangles of a tessellation.
        out += all ? std::string(edge) : fill;
        out += all ? "\"" : "\" stroke-width=\"0.5\"";
        out += " points=\"";
        Points(out, ring);
        out += "\"/>\n";
        if (all) return;
        // The outline without its bridges: one path of the edges that are drawn.
        std::string d;
        std::size_t const n = ring.size();
        bool open = false;
        for (std::size_t i = 0; i < n; ++i) {
            if (!it.stroked[i]) {
                open = false;
                continue;
            }
            if (!open) {
                d += d.empty() ? "M" : " M";
                SvgNumber(d, ring[i].first);
                d += ',';
                SvgNumber(d, ring[i].second);
                open = true;
            }
            d += " L";
            SvgNumber(d, ring[(i + 1) % n].first);
            d += ',';
            SvgNumber(d, ring[(i + 1) % n].second);
        }
        if (d.empty()) return;
        out += "<path fill=\"none\" stroke=\"";
        out += edge;
        out += "\" d=\"" + d + "\"/>\n";
    }

    void Dot(double x, double y, char const* colour) { Circle(x, y, c_svgDotRadius, colour, true); }

    void Circle(double x, double y, double r, char const* colour, bool filled) {
        out += "<circle cx=\"";
        SvgNumber(out, x);
        out += "\" cy=\"";
        SvgNumber(out, y);
        out += "\" r=\"";
        SvgNumber(out, r);
        out += "\" fill=\"";
        out += filled ? colour : "none";
        out += "\" stroke=\"";
        out += colour;
        out += "\"/>\n";
    }

    void Text(double x, double y, std::string_view text, char const* colour) {
        out += "<text x=\"";
        SvgNumber(out, x);
        out += "\" y=\"";
        SvgNumber(out, y);
        out += "\" fill=\"";
        out += colour;
        out += "\" font-family=\"sans-serif\" font-size=\"12\">";
        SvgText(out, text);
        out += "</text>\n";
    }

    // A bar of a round length at the bottom left, with its length written above it.
    void ScaleBar(double pixel) {
        if (!(pixel > 0) || !std::isfinite(pixel)) return;
        double const most = c_svgBarPixels * pixel;
        double length = std::pow(10.0, std::floor(std::log10(most)));
        for (double f : {5.0, 2.0})
            if (length * f <= most) {
                length *= f;
                break;
            }
        double const px = length / pixel;
        double const x = 10, y = view.Height() - 12.0;
        out += "<g class=\"scale\" stroke=\"#202020\" fill=\"none\">";
        out += "<polyline points=\"";
        Points(out, {{x, y - 5}, {x, y}, {x + px, y}, {x + px, y - 5}});
        out += "\"/></g>\n";
        char label[64];
        std::snprintf(label, sizeof label, "%g", length);
        Text(x, y - 8, label, "#202020");
    }
};

std::string SvgFill(SvgItem const& it, SimView const& view) {
    // Flat shading: the face's normal against a light from the viewer's upper left.
    SimVec3 n{0, 0, 0};
    std::size_t const k = it.points.size();
    for (std::size_t i = 0; i < k; ++i) {
        SimVec3 const& a = it.points[i];
        SimVec3 const& b = it.points[(i + 1) % k];
        n[0] += (a[1] - b[1]) * (a[2] + b[2]);
        n[1] += (a[2] - b[2]) * (a[0] + b[0]);
        n[2] += (a[0] - b[0]) * (a[1] + b[1]);
    }
    n = SvgUnit(n);
    SimVec3 const toViewer = SvgUnit(view.ViewVector());
    SimVec3 const up = SvgUnit(view.ScreenY()); // screen y runs down: this is down
    SimVec3 const right = SvgUnit(view.ScreenX());
    SimVec3 const light = SvgUnit({toViewer[0] - 0.5 * up[0] - 0.3 * right[0],
                                   toViewer[1] - 0.5 * up[1] - 0.3 * right[1],
                                   toViewer[2] - 0.5 * up[2] - 0.3 * right[2]});
    double const lit = 0.45 + 0.55 * std::fabs(SvgDot(n, light));
    char buf[16];
    int rgb[3];
    for (int c = 0; c < 3; ++c) {
        double v = it.shade[c] * lit;
        if (it.background) v = 0.5 + 0.5 * v; // paler
        rgb[c] = int(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    }
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
    return buf;
}

// Depth of an item's centre towards the viewer (larger: nearer).
double SvgDepth(SvgItem const& it, SimView const& view) {
    SimVec3 c{0, 0, 0};
    for (SimVec3 const& p : it.points)
        for (std::size_t k = 0; k < 3; ++k) c[k] += p[k] / double(it.points.size());
    if (view.IsPerspective())
        return -std::sqrt(SvgDot(SvgSub(c, view.Eye()), SvgSub(c, view.Eye())));
    return SvgDot(c, view.ViewVector());
}

// Faces whose pictures overlap are painted in the order their planes give, which sorting by
// the centres alone gets wrong (a small frame in front of a long wall has its centre farther
// off than the wall's): past this many faces the centres' order is kept, as the pairwise test
// would take too long.
constexpr std::size_t c_svgMaxOrderedFaces = 4000;

// A face's plane and its extent on the screen, for the pairwise order.
struct SvgFacePlane {
    SimVec3 normal{}; // unit
    double offset = 0;
    double lo[2] = {0, 0}, hi[2] = {0, 0};
    bool usable = false; // a plane and every corner on the screen
};

SvgFacePlane SvgPlaneOf(SvgItem const& it, SimView const& view) {
    SvgFacePlane f;
    SimVec3 n{0, 0, 0}, c{0, 0, 0};
    std::size_t const k = it.points.size();
    for (std::size_t i = 0; i < k; ++i) {
        SimVec3 const& a = it.points[i];
        SimVec3 const& b = it.points[(i + 1) % k];
        n[0] += (a[1] - b[1]) * (a[2] + b[2]);
        n[1] += (a[2] - b[2]) * (a[0] + b[0]);
        n[2] += (a[0] - b[0]) * (a[1] + b[1]);
        for (std::size_t j = 0; j < 3; ++j) c[j] += a[j] / double(k);
    }
    if (!(SvgDot(n, n) > 0) || !std::isfinite(SvgDot(n, n))) return f;
    f.normal = SvgUnit(n);
    f.offset = SvgDot(f.normal, c);
    f.lo[0] = f.lo[1] = 1e300;
    f.hi[0] = f.hi[1] = -1e300;
    for (SimVec3 const& p : it.points) {
        double x = 0, y = 0;
        if (!view.WorldToPixel(p, x, y)) return f;
        f.lo[0] = std::min(f.lo[0], x), f.hi[0] = std::max(f.hi[0], x);
        f.lo[1] = std::min(f.lo[1], y), f.hi[1] = std::max(f.hi[1], y);
    }
    f.usable = true;
    return f;
}

// Which side of the plane the viewer is on: +1, -1, or 0 when the plane is seen edge on.
int SvgViewerSide(SvgFacePlane const& f, SimView const& view, double tol) {
    double const s = view.IsPerspective() ? SvgDot(f.normal, view.Eye()) - f.offset
                                          : SvgDot(f.normal, SvgUnit(view.ViewVector()));
    double const t = view.IsPerspective() ? tol : 1e-9;
    return s > t ? 1 : s < -t ? -1 : 0;
}

// Whether every corner of the item lies on the given side of the plane or on it, and not all
// on it.
bool SvgAllOnSide(SvgItem const& it, SvgFacePlane const& f, int side, double tol) {
    bool off = false;
    for (SimVec3 const& p : it.points) {
        double const s = (SvgDot(f.normal, p) - f.offset) * side;
        if (s < -tol) return false;
        off = off || s > tol;
    }
    return off;
}

// The order to paint the items in, back to front: background layers first; within each, by
// the centres' depth, except that of two faces whose pictures overlap the one on the viewer's
// side of the other's plane comes later (a face both sides of the other's plane, or a cycle,
// keeps the centres' order). Ties keep the order the polygons were made in.
std::vector<std::size_t> SvgPaintOrder(std::vector<SvgItem>& items, SimView const& view) {
    std::vector<std::size_t> order(items.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
        items[i].depth = SvgDepth(items[i], view);
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        SvgItem const& x = items[a];
        SvgItem const& y = items[b];
        if (x.background != y.background) return x.background;
        return x.depth < y.depth;
    });
    std::vector<std::size_t> faces; // places in order
    for (std::size_t r = 0; r < order.size(); ++r)
        if (items[order[r]].kind == SvgItem::Kind::Face) faces.push_back(r);
    if (faces.size() < 2 || faces.size() > c_svgMaxOrderedFaces) return order;
    double extent = 1;
    for (SvgItem const& it : items)
        for (SimVec3 const& p : it.points)
            for (double v : p) extent = std::max(extent, std::fabs(v));
    double const tol = 1e-9 * extent;
    std::vector<SvgFacePlane> planes(faces.size());
    for (std::size_t i = 0; i < faces.size(); ++i)
        planes[i] = SvgPlaneOf(items[order[faces[i]]], view);
    // after[r]: the places that must be painted after place r; count[r]: how many before it.
    std::vector<std::vector<std::size_t>> after(order.size());
    std::vector<int> count(order.size(), 0);
    for (std::size_t i = 0; i < faces.size(); ++i)
        for (std::size_t j = i + 1; j < faces.size(); ++j) {
            SvgFacePlane const& a = planes[i];
            SvgFacePlane const& b = planes[j];
            SvgItem const& x = items[order[faces[i]]];
            SvgItem const& y = items[order[faces[j]]];
            if (!a.usable || !b.usable || x.background != y.background) continue;
            // Pictures that only touch along an edge need no order.
            if (a.hi[0] <= b.lo[0] + 0.5 || b.hi[0] <= a.lo[0] + 0.5 || a.hi[1] <= b.lo[1] + 0.5 ||
                b.hi[1] <= a.lo[1] + 0.5)
                continue;
            int const sideA = SvgViewerSide(a, view, tol), sideB = SvgViewerSide(b, view, tol);
            // y in front of x: y on the viewer's side of x's plane, or x behind y's plane.
            bool const yFront = (sideA != 0 && SvgAllOnSide(y, a, sideA, tol)) ||
                                (sideB != 0 && SvgAllOnSide(x, b, -sideB, tol));
            bool const xFront = (sideB != 0 && SvgAllOnSide(x, b, sideB, tol)) ||
                                (sideA != 0 && SvgAllOnSide(y, a, -sideA, tol));
            if (yFront == xFront) continue;
            std::size_t const back = yFront ? faces[i] : faces[j];
            std::size_t const front = yFront ? faces[j] : faces[i];
            after[back].push_back(front);
            ++count[front];
        }
    // Kahn's order, always taking the earliest place that is free; a cycle is broken at its
    // earliest place.
    std::vector<std::size_t> result;
    result.reserve(order.size());
    std::set<std::size_t> ready, waiting;
    for (std::size_t r = 0; r < order.size(); ++r) (count[r] == 0 ? ready : waiting).insert(r);
    while (result.size() < order.size()) {
        std::size_t r = 0;
        if (!ready.empty()) {
            r = *ready.begin();
            ready.erase(ready.begin());
        } else {
            r = *waiting.begin();
            waiting.erase(waiting.begin());
        }
        result.push_back(order[r]);
        for (std::size_t f : after[r])
            if (--count[f] == 0 && waiting.erase(f)) ready.insert(f);
    }
    return result;
}

} // namespace

std::string SimDumpSvg(SimMesh const& mesh, int object, SimView const& view,
                       SimPolygonHandlers* handlers, SimSvgOptions options) {
    SvgScene scene;
    if (object >= 0 && object < mesh.ObjectCount())
        mesh.ForEachPolygon([&](SimPolygon const& p) {
            if (p.object != object) return;
            if (mesh.LayerInSelector(object, p.info.layerIndex, VH_LAYERS_FOREGROUND))
                SvgCollect(scene, mesh, p, false, handlers);
            else if (mesh.LayerInSelector(object, p.info.layerIndex, VH_LAYERS_BACKGROUND))
                SvgCollect(scene, mesh, p, true, handlers);
        });
    SimDrawing const& d = view.Drawing();
    SvgBox box;
    if (options.fit) {
        for (SvgItem const& it : scene.items)
            for (SimVec3 const& p : it.points) box.Add(p);
        if (options.tool) {
            for (SimDrawing::Polyline const& l : d.polylines)
                for (SimVec3 const& p : l.points) box.Add(p);
            for (SimDrawing::Circle const& c : d.circles) box.Add(c.center);
        }
    }
    SimView const framed = SvgFrame(view, box);
    SvgPicture pic{framed, {}};
    std::string& out = pic.out;
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(view.Width()) +
           "\" height=\"" + std::to_string(view.Height()) + "\" viewBox=\"0 0 " +
           std::to_string(view.Width()) + " " + std::to_string(view.Height()) + "\">\n";
    out += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";

    // Back to front, the same on every run.
    for (std::size_t i : SvgPaintOrder(scene.items, framed)) {
        SvgItem const& it = scene.items[i];
        char const* edge = it.background ? c_svgBackgroundEdge : c_svgEdge;
        switch (it.kind) {
        case SvgItem::Kind::Face:
            pic.Face(it, SvgFill(it, framed), edge);
            break;
        case SvgItem::Kind::Line:
            pic.Polyline(it.points, edge, false);
            break;
        case SvgItem::Kind::Dot: {
            double x = 0, y = 0;
            if (pic.Pixel(it.points.front(), x, y)) pic.Dot(x, y, edge);
            break;
        }
        }
    }

    for (SimDimension const& dim : scene.dimensions) {
        double x = 0, y = 0;
        if (pic.Pixel(dim.anchor, x, y)) pic.Text(x + 4, y - 4, dim.text, c_svgDimension);
    }

    if (options.tool) {
        for (SimDrawing::Polyline const& l : d.polylines)
            pic.Polyline(l.points, c_svgTool, l.pen == 1);
        double const pixel = framed.PixelSize();
        for (SimDrawing::Circle const& c : d.circles) {
            double x = 0, y = 0;
            if (pixel > 0 && pic.Pixel(c.center, x, y))
                pic.Circle(x, y, std::fabs(c.radius) / pixel, c_svgTool, false);
        }
        for (SimDrawing::Text const& t : d.texts) {
            double x = 0, y = 0;
            if (pic.Pixel(t.position, x, y)) pic.Text(x, y, t.text, c_svgTool);
        }
    }

    pic.Text(6, 16, view.Name(), "#404040");
    pic.ScaleBar(framed.PixelSize());
    out += "</svg>\n";
    return out;
}
