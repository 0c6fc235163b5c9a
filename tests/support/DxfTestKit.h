#pragma once

// Small DXF drawings written by hand for the import tests: group code and value pairs, one per
// line, with helpers for the sections and entities the tests need.

#include <array>
#include <sstream>
#include <string>
#include <vector>

class DxfText {
public:
    std::ostringstream s;

    DxfText& G(int code, std::string const& v) {
        s << code << "\n" << v << "\n";
        return *this;
    }
    DxfText& G(int code, double v) {
        std::ostringstream o;
        o.precision(17);
        o << v;
        return G(code, o.str());
    }
    DxfText& G(int code, int v) { return G(code, std::to_string(v)); }

    DxfText& Section(char const* name) { return G(0, "SECTION").G(2, name); }
    DxfText& EndSec() { return G(0, "ENDSEC"); }
    DxfText& Eof() { return G(0, "EOF"); }

    // The TABLES section with one LAYER table of the layers (name, colour).
    DxfText& Layers(std::vector<std::pair<std::string, int>> const& layers) {
        Section("TABLES").G(0, "TABLE").G(2, "LAYER").G(70, int(layers.size()));
        for (auto const& [name, color] : layers)
            G(0, "LAYER").G(2, name).G(70, 0).G(62, color).G(6, "CONTINUOUS");
        return G(0, "ENDTAB").EndSec();
    }
    DxfText& Line(char const* layer, double x1, double y1, double z1, double x2, double y2,
                  double z2) {
        return G(0, "LINE").G(8, layer).G(10, x1).G(20, y1).G(30, z1).G(11, x2).G(21, y2).G(31, z2);
    }
    DxfText& Arc(char const* layer, double cx, double cy, double r, double a1, double a2) {
        return G(0, "ARC").G(8, layer).G(10, cx).G(20, cy).G(30, 0.0).G(40, r).G(50, a1).G(51, a2);
    }
    DxfText& Circle(char const* layer, double cx, double cy, double r) {
        return G(0, "CIRCLE").G(8, layer).G(10, cx).G(20, cy).G(30, 0.0).G(40, r);
    }
    // LWPOLYLINE through (x, y, bulge) vertices.
    DxfText& LwPoly(char const* layer, int flags, std::vector<std::array<double, 3>> const& v) {
        G(0, "LWPOLYLINE").G(8, layer).G(90, int(v.size())).G(70, flags);
        for (auto const& p : v) {
            G(10, p[0]).G(20, p[1]);
            if (p[2] != 0) G(42, p[2]);
        }
        return *this;
    }
    std::string Str() const { return s.str(); }
};
