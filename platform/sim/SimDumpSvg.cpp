#include "SimDumpSvg.h"

#include "SimPolygonHandlers.h"
#include "SimView.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

namespace {

constexpr char const* c_svgForeground = "#808080";
constexpr char const* c_svgBackground = "#c8c8c8";
constexpr char const* c_svgTool = "#1f5fd0";
constexpr double c_svgDotRadius = 1.5; // pixels, for single-point polygons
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

struct SvgPicture {
    SimView const& view;
    std::string out;

    bool Pixel(SimVec3 const& p, double& x, double& y) const { return view.WorldToPixel(p, x, y); }

    // A polyline through world points; a point the view cannot show breaks the line there.
    void Polyline(std::vector<SimVec3> const& points, bool closed, char const* colour,
                  bool dashed) {
        std::vector<std::pair<double, double>> run;
        auto flush = [&](bool close) {
            if (run.size() >= 2) {
                out += close ? "<polygon" : "<polyline";
                out += " fill=\"none\" stroke=\"";
                out += colour;
                out += "\"";
                if (dashed) out += " stroke-dasharray=\"4 3\"";
                out += " points=\"";
                for (std::size_t i = 0; i < run.size(); ++i) {
                    if (i) out += ' ';
                    SvgNumber(out, run[i].first);
                    out += ',';
                    SvgNumber(out, run[i].second);
                }
                out += "\"/>\n";
            } else if (run.size() == 1) {
                Dot(run[0].first, run[0].second, colour);
            }
            run.clear();
        };
        bool broken = false;
        for (SimVec3 const& p : points) {
            double x = 0, y = 0;
            if (Pixel(p, x, y)) {
                run.emplace_back(x, y);
            } else {
                broken = true;
                flush(false);
            }
        }
        flush(closed && !broken && points.size() >= 3);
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
};

SimVec3 SvgPoint(SimMesh const& mesh, HostPointId id) {
    SimPoint const* p = mesh.FindPoint(id);
    if (!p) return {0, 0, 0};
    return {p->info.position[0], p->info.position[1], p->info.position[2]};
}

void SvgPolygon(SvgPicture& pic, SimMesh const& mesh, SimPolygon const& p, char const* colour,
                SimPolygonHandlers* handlers) {
    if (handlers && handlers->Handles(p.info.typeId)) {
        SimWire const wire = handlers->DrawWire(p.info.id);
        std::vector<SimVec3> run;
        for (SimWire::Stroke const& s : wire.strokes) {
            if (s.move) {
                pic.Polyline(run, false, colour, false);
                run.clear();
            }
            run.push_back({s.position[0], s.position[1], s.position[2]});
        }
        pic.Polyline(run, false, colour, false);
        return;
    }
    std::vector<SimVec3> points;
    points.reserve(p.points.size());
    for (HostPointId id : p.points) points.push_back(SvgPoint(mesh, id));
    pic.Polyline(points, p.info.typeId == VH_TYPE_FACE, colour, false);
}

} // namespace

std::string SimDumpSvg(SimMesh const& mesh, int object, SimView const& view,
                       SimPolygonHandlers* handlers) {
    SvgPicture pic{view, {}};
    std::string& out = pic.out;
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(view.Width()) +
           "\" height=\"" + std::to_string(view.Height()) + "\" viewBox=\"0 0 " +
           std::to_string(view.Width()) + " " + std::to_string(view.Height()) + "\">\n";
    out += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";

    if (object >= 0 && object < mesh.ObjectCount()) {
        // Background first, so that the foreground is drawn over it.
        for (int pass = 0; pass < 2; ++pass) {
            int const selector = pass == 0 ? VH_LAYERS_BACKGROUND : VH_LAYERS_FOREGROUND;
            char const* colour = pass == 0 ? c_svgBackground : c_svgForeground;
            mesh.ForEachPolygon([&](SimPolygon const& p) {
                if (p.object == object && mesh.LayerInSelector(object, p.info.layerIndex, selector))
                    SvgPolygon(pic, mesh, p, colour, handlers);
            });
        }
    }

    SimDrawing const& d = view.Drawing();
    for (SimDrawing::Polyline const& l : d.polylines)
        pic.Polyline(l.points, false, c_svgTool, l.pen == 1);
    double const pixel = view.PixelSize();
    for (SimDrawing::Circle const& c : d.circles) {
        double x = 0, y = 0;
        if (pixel > 0 && pic.Pixel(c.center, x, y))
            pic.Circle(x, y, std::fabs(c.radius) / pixel, c_svgTool, false);
    }
    for (SimDrawing::Text const& t : d.texts) {
        double x = 0, y = 0;
        if (pic.Pixel(t.position, x, y)) pic.Text(x, y, t.text, c_svgTool);
    }

    pic.Text(6, 16, view.Name(), "#404040");
    out += "</svg>\n";
    return out;
}
