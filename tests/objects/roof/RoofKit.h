#pragma once

// Test kit of the automatic roof: footprints in the work plane, the roof build over them, and
// independent checks of the result.
//
// The work plane is the left-handed view frame of axis 1 (i = +X, j = +Z, k = +Y, up = +Y):
// a local point (x, y) is the world point (x, 0, y).
//
// Oracles written here, not taken from the roof code:
// - convex footprints: the roof over a point stands tan(angle) times its distance to the
//   nearest outline edge line;
// - orthogonal footprints: the straight skeleton of a polygon whose edges are all axis-parallel
//   is its L-infinity medial axis (the mitred offset of such a polygon is its erosion by an
//   axis-parallel square), so the roof over a point stands tan(angle) times its L-infinity
//   distance to the outline.

#include "MemElements.h"

#include "base/CSys.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "cell/RegisterAllCells.h"
#include "mesh/polys/FSurf.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "objbase/GObj.h"
#include "objbase/ObjCells.h"
#include "objbase/ObjectCells.h"
#include "objects/roof/AutoRoofModules.h"
#include "objects/roof/AutoRoofObj.h"
#include "objects/roof/RoofObjs.h"
#include "options/OptionSetCells.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace roofkit {

using V2 = Vec2<double>;
using V3 = Vec3<double>;
using Loop = std::vector<V2>;

inline CSys<double> WorkPlane() {
    CSys<double> cs;
    cs.AllocRCSysInLeft(1);
    return cs;
}

inline double SignedArea(Loop const& l) {
    double a = 0.0;
    for (size_t k = 0; k < l.size(); ++k) a += l[k].Cross(l[(k + 1) % l.size()]);
    return a / 2.0;
}

inline Loop Reversed(Loop l) {
    std::reverse(l.begin(), l.end());
    return l;
}

// ---- Footprints (anticlockwise in the local frame) ------------------------------------------

inline Loop Rect(double w, double h) {
    return {{0, 0}, {w, 0}, {w, h}, {0, h}};
}

inline Loop LShape() {
    return {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 3}, {0, 3}};
}

inline Loop TShape() {
    return {{1, 0}, {2, 0}, {2, 2}, {3, 2}, {3, 3}, {0, 3}, {0, 2}, {1, 2}};
}

// A comb: a spine of height 1 along the bottom and teeth of width 1 and length len, gaps of
// width gap.
inline Loop Comb(int teeth, double len, double gap) {
    double const pitch = 1.0 + gap;
    double const width = teeth * pitch - gap;
    Loop l{{0, 0}, {width, 0}};
    for (int t = teeth - 1; t >= 0; --t) {
        double const x0 = t * pitch;
        l.push_back({x0 + 1.0, 1.0 + len});
        l.push_back({x0, 1.0 + len});
        if (t > 0) {
            l.push_back({x0, 1.0});
            l.push_back({x0 - gap, 1.0});
        }
    }
    return l;
}

// Drops vertices that lie on the line of their neighbours (equal heights of columns).
inline Loop DropCollinear(Loop const& l) {
    Loop out;
    size_t const n = l.size();
    for (size_t k = 0; k < n; ++k) {
        V2 const a = l[(k + n - 1) % n];
        V2 const b = l[k];
        V2 const c = l[(k + 1) % n];
        if (std::abs((b - a).Cross(c - b)) > 1e-12) out.push_back(b);
    }
    return out;
}

// A random orthogonal polygon of about `corners` corners: columns of random integer widths,
// each a vertical interval of random integer bounds that overlaps its neighbour's.
inline Loop RandomOrthogonal(int corners, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> width(1, 3);
    std::uniform_int_distribution<int> step(-3, 3);
    int const cols = std::max(2, corners / 2);
    std::vector<int> xs{0};
    std::vector<int> lo;
    std::vector<int> hi;
    int b = 0;
    int t = 4;
    for (int c = 0; c < cols; ++c) {
        xs.push_back(xs.back() + width(rng));
        if (c > 0) {
            int nb = b + step(rng);
            int nt = t + step(rng);
            // Overlap the previous column by at least 1, and stay at least 1 high.
            nb = std::min(nb, t - 1);
            nt = std::max(nt, b + 1);
            if (nt <= nb) nt = nb + 1;
            b = nb;
            t = nt;
        }
        lo.push_back(b);
        hi.push_back(t);
    }
    Loop l;
    for (int c = 0; c < cols; ++c) {
        l.push_back({double(xs[c]), double(lo[c])});
        l.push_back({double(xs[c + 1]), double(lo[c])});
    }
    for (int c = cols - 1; c >= 0; --c) {
        l.push_back({double(xs[c + 1]), double(hi[c])});
        l.push_back({double(xs[c]), double(hi[c])});
    }
    return DropCollinear(l);
}

inline Loop RegularPolygon(int n, double r) {
    Loop l;
    for (int k = 0; k < n; ++k) {
        double const a = 2.0 * M_PI * k / n;
        l.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return l;
}

// A regular n-gon of radius r whose radii are jittered by up to the fraction j either way
// (seeded): star-shaped about the origin, so simple, and for small turning angles about half
// its corners are reflex.
inline Loop JitteredPolygon(int n, double r, double j, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-j, j);
    Loop l;
    for (int k = 0; k < n; ++k) {
        double const a = 2.0 * M_PI * k / n;
        double const rk = r * (1.0 + u(rng));
        l.push_back({rk * std::cos(a), rk * std::sin(a)});
    }
    return l;
}

// ---- Oracles --------------------------------------------------------------------------------

// Distance to the nearest edge line, for a point inside a convex loop.
inline double ConvexDepth(Loop const& l, V2 p) {
    double d = 1e300;
    for (size_t k = 0; k < l.size(); ++k) {
        V2 const a = l[k];
        V2 const e = l[(k + 1) % l.size()] - a;
        d = std::min(d, std::abs(e.Cross(p - a)) / e.Length());
    }
    return d;
}

// L-infinity distance to the outline of an orthogonal loop.
inline double OrthoDepth(Loop const& l, V2 p) {
    double d = 1e300;
    for (size_t k = 0; k < l.size(); ++k) {
        V2 const a = l[k];
        V2 const b = l[(k + 1) % l.size()];
        double dx = 0.0;
        double dy = 0.0;
        if (a.y == b.y) {
            dx = std::max({0.0, std::min(a.x, b.x) - p.x, p.x - std::max(a.x, b.x)});
            dy = std::abs(p.y - a.y);
        } else {
            dy = std::max({0.0, std::min(a.y, b.y) - p.y, p.y - std::max(a.y, b.y)});
            dx = std::abs(p.x - a.x);
        }
        d = std::min(d, std::max(dx, dy));
    }
    return d;
}

inline bool InsideLoop(Loop const& l, V2 p) {
    bool in = false;
    for (size_t k = 0, m = l.size() - 1; k < l.size(); m = k++) {
        V2 const a = l[k];
        V2 const b = l[m];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            in = !in;
    }
    return in;
}

// ---- The build --------------------------------------------------------------------------------

struct RoofRun {
    MemElements elems;
    Polys polys{elems};
    CSys<double> cs = WorkPlane();
    int steps = 0;

    // Adds a flat footprint face: outline, then holes, each a loop of new stored points.
    FSurf& AddFootprint(Loop const& outline, std::vector<Loop> const& holes = {}) {
        auto* f = new FSurf(polys.m_pnts);
        auto addLoop = [&](Loop const& l) {
            DynamicArray<int> idx;
            for (V2 const& p : l) {
                V3 w;
                cs.CalcPntCsToWorld(w, p.x, p.y, 0.0);
                idx.Add(polys.m_pnts.AddPoint(w, 64), 64);
            }
            f->AllocPolygon(idx);
        };
        addLoop(outline);
        for (Loop const& h : holes) addLoop(h);
        polys.m_surfs.m_items = MoveItemToCont(polys.m_surfs.m_items, polys.m_surfs.m_count,
                                               polys.m_surfs.m_capacity, static_cast<Surf*>(f), 4);
        return *f;
    }

    void Build(double angle, int maxIter, double tol) {
        steps = AllocAutoRoofPolys(polys, angle, maxIter, tol, cs);
    }
};

inline double ScaleOf(Loop const& l) {
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (V2 const& p : l) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return std::hypot(x1 - x0, y1 - y0);
}

// One polygon of the result in local coordinates (x, y, height).
struct Face {
    std::vector<int> idx;
    std::vector<V3> pts; // local x, local y, height
    V3 normal;           // unit Newell normal in local (x, y, height), right-handed
};

inline std::vector<Face> Faces(RoofRun const& run) {
    std::vector<Face> out;
    Polys const& polys = run.polys;
    for (int k = 0; k < polys.m_pols.Length(); ++k) {
        Pol const* pol = polys.m_pols[k];
        if (pol == nullptr) continue;
        Face f;
        for (int j = 0; j < pol->m_polPnt.Length(); ++j) {
            int const i = pol->m_polPnt[j];
            V3 const w = polys.m_pnts.m_pnts[i].m_pos;
            V3 l;
            run.cs.CalcPntWorldToCs(l, w);
            f.idx.push_back(i);
            f.pts.push_back(l);
        }
        V3 nn(0, 0, 0);
        for (size_t j = 0; j < f.pts.size(); ++j) {
            V3 const a = f.pts[j];
            V3 const b = f.pts[(j + 1) % f.pts.size()];
            nn.x += (a.y - b.y) * (a.z + b.z);
            nn.y += (a.z - b.z) * (a.x + b.x);
            nn.z += (a.x - b.x) * (a.y + b.y);
        }
        f.normal = nn.Unit();
        out.push_back(f);
    }
    return out;
}

// The polygons facing up (roof faces) and down (bottoms). In the left-handed frame a polygon
// that faces world up has a negative Newell z in local (x, y, height) coordinates.
inline bool FacesUp(Face const& f) {
    return f.normal.z < 0.0;
}

inline double ProjectedArea(Face const& f) {
    double a = 0.0;
    for (size_t j = 0; j < f.pts.size(); ++j) {
        V3 const p = f.pts[j];
        V3 const q = f.pts[(j + 1) % f.pts.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return a / 2.0;
}

// Every undirected edge (by stored point) is used exactly twice, once in each direction.
inline bool IsClosedSurface(std::vector<Face> const& faces, int* badEdges = nullptr) {
    std::map<std::pair<int, int>, int> count;
    for (Face const& f : faces)
        for (size_t j = 0; j < f.idx.size(); ++j) {
            int const a = f.idx[j];
            int const b = f.idx[(j + 1) % f.idx.size()];
            if (a == b) continue;
            ++count[{a, b}];
        }
    int bad = 0;
    for (auto const& [e, c] : count) {
        auto it = count.find({e.second, e.first});
        if (c != 1 || it == count.end() || it->second != 1) ++bad;
    }
    if (badEdges != nullptr) *badEdges = bad;
    return bad == 0;
}

// The volume the faces enclose by the divergence theorem, in local (x, y, height) coordinates.
inline double EnclosedVolume(std::vector<Face> const& faces) {
    double v = 0.0;
    for (Face const& f : faces)
        for (size_t k = 1; k + 1 < f.pts.size(); ++k)
            v += f.pts[0].Dot(f.pts[k].Cross(f.pts[k + 1])) / 6.0;
    return v;
}

// Height of face f's plane over the local point p.
inline double PlaneHeight(Face const& f, V2 p) {
    V3 const o = f.pts[0];
    return o.z - (f.normal.x * (p.x - o.x) + f.normal.y * (p.y - o.y)) / f.normal.z;
}

inline bool InsideFace(Face const& f, V2 p) {
    Loop l;
    for (V3 const& q : f.pts) l.push_back({q.x, q.y});
    return InsideLoop(l, p);
}

// Where a case is put: turned by a about the origin, moved by d, every loop started at its
// corner s (modulo its size), h above the work plane.
struct Placing {
    double a = 0.0;
    V2 d{0.0, 0.0};
    size_t s = 0;
    double h = 0.0;

    V2 To(V2 p) const {
        return {std::cos(a) * p.x - std::sin(a) * p.y + d.x,
                std::sin(a) * p.x + std::cos(a) * p.y + d.y};
    }
    V2 From(V2 p) const {
        V2 const q{p.x - d.x, p.y - d.y};
        return {std::cos(a) * q.x + std::sin(a) * q.y, -std::sin(a) * q.x + std::cos(a) * q.y};
    }
    Loop Put(Loop const& l) const {
        Loop out;
        for (size_t k = 0; k < l.size(); ++k) out.push_back(To(l[(k + s) % l.size()]));
        return out;
    }
};

// The roof objects' cells registered for each test.
class RoofObjTest : public ::testing::Test {
protected:
    MemElements m_parentElems;
    MemElements m_sink;

    void SetUp() override {
        Cell::AllocCellTable();
        RegisterAllCells();
        RegisterOptionSetCells();
        RegisterObjCells();
        RegisterObjectCells();
        RegisterRoofObjCells();
        RegisterAutoRoofObjCells();
    }
    void TearDown() override { Cell::FreeCellTable(); }

    // A polygon of g over a loop of frame cs at height h.
    static void AddPolygon(GObj& g, CSys<double> const& cs, Loop const& l, double h) {
        DynamicArray<int> idx;
        for (V2 const& p : l) {
            V3 w;
            cs.CalcPntCsToWorld(w, p.x, p.y, h);
            idx.Add(g.m_polys.m_pnts.AddPoint(w, 8), 8);
        }
        g.m_polys.AddPol(idx, 8);
    }
    // The result's polygons in the coordinates of cs (x, y, height), split into roofs and
    // bottoms.
    static void Split(AutoRoofObj const& o, CSys<double> const& cs, std::vector<Face>& roofs,
                      std::vector<Face>& bottoms) {
        RoofRun view;
        view.cs = cs;
        view.polys.m_pnts = o.m_polys.m_pnts;
        for (int k = 0; k < o.m_polys.m_pols.Length(); ++k)
            if (Pol const* p = o.m_polys.m_pols[k]) view.polys.AddPol(*p, 8);
        for (Face const& f : Faces(view)) (FacesUp(f) ? roofs : bottoms).push_back(f);
    }
};

} // namespace roofkit
