// The real-time boolean of a box with polygonal cylinders (prisms) and spheres: the host after
// the call (the object's polygons that were not reported, plus the result) must be closed and
// enclose the volume that follows from the operands' own polygon forms.
#include "CutKit.h"
#include "mesh/boolean/CVolumes.h"
#include "mesh/boolean/RTBool.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <vector>

namespace {

using namespace cutkit;
constexpr double kRTBoolShapesTol = 1e-6;
double const kPi = std::numbers::pi;

// A prism of n sides about the z axis through (cx, cy), from z0 to z1, faces outward.
void AddPrism(Set& s, double cx, double cy, double r, double z0, double z1, int n,
              Motion const& m) {
    std::vector<int> lo;
    std::vector<int> hi;
    for (int i = 0; i < n; ++i) {
        double const t = 2.0 * kPi * i / n;
        lo.push_back(s.Point(m(V3(cx + r * std::cos(t), cy + r * std::sin(t), z0))));
        hi.push_back(s.Point(m(V3(cx + r * std::cos(t), cy + r * std::sin(t), z1))));
    }
    for (int i = 0; i < n; ++i) s.Polygon({lo[i], lo[(i + 1) % n], hi[(i + 1) % n], hi[i]});
    DynamicArray<int> bottom;
    DynamicArray<int> top;
    for (int i = 0; i < n; ++i) {
        bottom.Add(lo[n - 1 - i], n);
        top.Add(hi[i], n);
    }
    s.Polygon(bottom);
    s.Polygon(top);
}

double PrismVolume(double r, double h, int n) {
    return 0.5 * n * r * r * std::sin(2.0 * kPi / n) * h;
}

// A sphere of nLat bands and nLon sectors about c, faces outward (triangles at the poles).
void AddSphere(Set& s, V3 const& c, double r, int nLon, int nLat, Motion const& m) {
    int const south = s.Point(m(c + V3(0, 0, -r)));
    int const north = s.Point(m(c + V3(0, 0, r)));
    std::vector<std::vector<int>> ring(nLat - 1);
    for (int b = 1; b < nLat; ++b) {
        double const phi = -kPi / 2 + kPi * b / nLat;
        for (int i = 0; i < nLon; ++i) {
            double const t = 2.0 * kPi * i / nLon;
            ring[b - 1].push_back(
                s.Point(m(c + V3(r * std::cos(phi) * std::cos(t), r * std::cos(phi) * std::sin(t),
                                 r * std::sin(phi)))));
        }
    }
    for (int i = 0; i < nLon; ++i) {
        int const j = (i + 1) % nLon;
        s.Polygon({south, ring[0][j], ring[0][i]});
        for (int b = 0; b + 1 < nLat - 1; ++b)
            s.Polygon({ring[b][i], ring[b][j], ring[b + 1][j], ring[b + 1][i]});
        s.Polygon({north, ring[nLat - 2][i], ring[nLat - 2][j]});
    }
}

struct RTBoolShapesMeasure {
    V3 newell{0.0, 0.0, 0.0};
    double volume = 0.0;
    void AddAll(Polys const& p, std::set<int> const* skip) {
        for (int i = 0; i < p.m_pols.Length(); ++i) {
            Pol const* q = p.m_pols[i];
            if (q == nullptr || q->m_polPnt.Length() < 3) continue;
            if (skip != nullptr && skip->count(q->m_elemI) > 0) continue;
            V3 const n = Newell(p.m_pnts, q->m_polPnt);
            newell = newell + n;
            volume += p.m_pnts.m_pnts[q->m_polPnt[0]].m_pos.Dot(n) / 6.0;
        }
    }
};

using RTBoolShapesBuilder = std::function<void(Set&, Motion const&)>;

// The object (made by obj, element ids 100 + i) combined with the tool by mode.
RTBoolShapesMeasure RTBoolShapesCombine(RTBoolShapesBuilder const& obj,
                                        RTBoolShapesBuilder const& tool, Motion const& mo,
                                        e_RTBOOL mode) {
    Set o;
    obj(o, mo);
    Set t;
    tool(t, mo);
    for (int i = 0; i < t.polys->m_pols.Length(); ++i) t.polys->m_pols[i]->m_elemI = -1;
    Set result;
    CVolumes vol(result.elems, false, false);
    vol.AddObject(*o.polys, false, 4, nullptr);
    DynamicArray<int> touched;
    BooleanRT_UV(vol, *result.polys, &touched, *t.polys, nullptr, mode, kRTBoolShapesTol);
    std::set<int> gone(touched.m_buffer, touched.m_buffer + touched.Length());
    RTBoolShapesMeasure m;
    m.AddAll(*o.polys, &gone);
    m.AddAll(*result.polys, nullptr);
    return m;
}

double OwnVolume(RTBoolShapesBuilder const& b) {
    Set s;
    b(s, Identity());
    RTBoolShapesMeasure m;
    m.AddAll(*s.polys, nullptr);
    return m.volume;
}

struct ShapeCase {
    char const* name;
    RTBoolShapesBuilder shape;
    double inside; // the part of the shape's volume that lies inside the box
};

// The box (of volume boxV) combined with the case's shape (of volume shapeV) in the three
// modes: closed, and of the volume that follows from the volumes.
void ExpectModes(RTBoolShapesBuilder const& box, double boxV, ShapeCase const& c, double shapeV,
                 Motion const& motion, size_t mi) {
    struct Op {
        e_RTBOOL mode;
        double expect;
    } const ops[] = {{e_RTBoolAdd, boxV + shapeV - c.inside},
                     {e_RTBoolSub, boxV - c.inside},
                     {e_RTBoolInt, c.inside}};
    for (Op const& op : ops) {
        RTBoolShapesMeasure const m = RTBoolShapesCombine(box, c.shape, motion, op.mode);
        EXPECT_LT(m.newell.Length(), 1e-9)
            << c.name << " motion " << mi << " mode " << op.mode << ": not closed";
        EXPECT_NEAR(m.volume, op.expect, 1e-6) << c.name << " motion " << mi << " mode " << op.mode;
    }
}

TEST(RTBoolShapes, BoxWithCylindersAndSpheres) {
    RTBoolShapesBuilder const box = [](Set& s, Motion const& m) {
        AddBox(s, V3(0, 0, 0), V3(2, 2, 2), m);
    };
    int const n = 24;
    RTBoolShapesBuilder const through = [n](Set& s, Motion const& m) {
        AddPrism(s, 1.0, 1.0, 0.5, -1.0, 3.0, n, m);
    };
    RTBoolShapesBuilder const enclosedPrism = [n](Set& s, Motion const& m) {
        AddPrism(s, 1.0, 1.0, 0.5, 0.5, 1.5, n, m);
    };
    RTBoolShapesBuilder const sphere = [](Set& s, Motion const& m) {
        AddSphere(s, V3(1, 1, 1), 0.6, 16, 8, m);
    };
    RTBoolShapesBuilder const sideways = [n](Set& s, Motion const& m) {
        // A prism standing on the floor half outside the box through its x = 2 face.
        AddPrism(s, 2.0, 1.0, 0.5, -1.0, 3.0, n, m);
    };
    RTBoolShapesBuilder const halfOut = [](Set& s, Motion const& m) {
        // Its equator ring lies exactly in the box's top face.
        AddSphere(s, V3(1, 1, 2), 0.6, 16, 8, m);
    };
    double const sphereV = OwnVolume(sphere);
    std::vector<ShapeCase> const cases = {
        {"prism through the box", through, PrismVolume(0.5, 2.0, n)},
        {"prism inside the box", enclosedPrism, PrismVolume(0.5, 1.0, n)},
        {"sphere inside the box", sphere, sphereV},
        {"prism through a side face", sideways, PrismVolume(0.5, 2.0, n) / 2.0},
        {"sphere cut by the top face at its equator", halfOut, sphereV / 2.0},
    };
    std::vector<Motion> const motions = {Identity(), Motion{V3(1, 2, 3), 0.7, V3(5, -3, 2)},
                                         Motion{V3(0, 0, 1), 0.0, V3(-4, 7, 1)}};
    double const boxV = 8.0;
    for (ShapeCase const& c : cases) {
        double const shapeV = OwnVolume(c.shape);
        for (size_t mi = 0; mi < motions.size(); ++mi) {
            ExpectModes(box, boxV, c, shapeV, motions[mi], mi);
            // Add and intersect with the operands swapped: the shape is the object.
            for (e_RTBOOL mode : {e_RTBoolAdd, e_RTBoolInt}) {
                double const expect = mode == e_RTBoolAdd ? boxV + shapeV - c.inside : c.inside;
                RTBoolShapesMeasure const m = RTBoolShapesCombine(c.shape, box, motions[mi], mode);
                EXPECT_LT(m.newell.Length(), 1e-9)
                    << c.name << " swapped, motion " << mi << " mode " << mode << ": not closed";
                EXPECT_NEAR(m.volume, expect, 1e-6)
                    << c.name << " swapped, motion " << mi << " mode " << mode;
            }
        }
    }
}

// The box [0, size]^3 with faces as grids of m x m quads over shared points, faces outward.
void AddGridBox(Set& s, double size, int m, Motion const& mo) {
    std::map<std::array<int, 3>, int> at;
    auto point = [&](std::array<int, 3> const& c) {
        auto const it = at.find(c);
        if (it != at.end()) return it->second;
        int const v = s.Point(mo(V3(c[0], c[1], c[2]) * (size / m)));
        at.emplace(c, v);
        return v;
    };
    for (int a = 0; a < 3; ++a)
        for (int side = 0; side < 2; ++side)
            for (int p = 0; p < m; ++p)
                for (int q = 0; q < m; ++q) {
                    int const uv[4][2] = {{p, q}, {p + 1, q}, {p + 1, q + 1}, {p, q + 1}};
                    std::vector<int> f;
                    for (auto const& c : uv) {
                        std::array<int, 3> k;
                        k[a] = side * m;
                        k[(a + 1) % 3] = c[0];
                        k[(a + 2) % 3] = c[1];
                        f.push_back(point(k));
                    }
                    if (side == 0) f = {f[0], f[3], f[2], f[1]};
                    DynamicArray<int> chain;
                    for (int v : f) chain.Add(v, 4);
                    s.Polygon(chain);
                }
}

// A box of many polygons, so that the tree over them holds wide middle bands: every split
// plane crosses four faces' grids.
TEST(RTBoolShapes, GridBoxWithPrisms) {
    int const grid = 16;
    RTBoolShapesBuilder const box = [](Set& s, Motion const& m) { AddGridBox(s, 2.0, grid, m); };
    int const n = 40;
    std::vector<ShapeCase> const cases = {
        {"prism through the box",
         [n](Set& s, Motion const& m) { AddPrism(s, 1.0, 1.0, 0.55, -1.0, 3.0, n, m); },
         PrismVolume(0.55, 2.0, n)},
        {"prism through a side face",
         [n](Set& s, Motion const& m) { AddPrism(s, 2.0, 1.0, 0.5, -1.0, 3.0, n, m); },
         PrismVolume(0.5, 2.0, n) / 2.0},
    };
    std::vector<Motion> const motions = {Identity(), Motion{V3(1, 2, 3), 0.7, V3(5, -3, 2)}};
    double const boxV = 8.0;
    for (ShapeCase const& c : cases) {
        double const shapeV = OwnVolume(c.shape);
        for (size_t mi = 0; mi < motions.size(); ++mi) {
            ExpectModes(box, boxV, c, shapeV, motions[mi], mi);
        }
    }
}

// A grid of boxes, each an object of its own, and one tool of many prisms: through most boxes,
// one wholly inside a box (listed first, so that the tool's first point lies in that box) and
// one apart from every box. Each box meets only the prisms near it; the result must be closed
// and of the volume that follows from the prisms', in every mode and placement.
TEST(RTBoolShapes, BoxGridWithManyPrisms) {
    int const side = 3;
    int const n = 20;
    double const r = 0.3;
    double const through = PrismVolume(r, 1.0, n);
    double const enclosed = PrismVolume(r, 0.5, n);
    struct GridCase {
        char const* name;
        bool mixed; // the enclosed and the apart prism instead of the middle box's through one
    } const cases[] = {{"a prism through every box", false},
                       {"prisms through, inside and apart from the boxes", true}};
    std::vector<Motion> const motions = {Identity(), Motion{V3(1, 2, 3), 0.7, V3(5, -3, 2)},
                                         Motion{V3(0, 0, 1), 0.0, V3(-40, 70, 10)}};
    for (GridCase const& c : cases) {
        double const inside =
            c.mixed ? (side * side - 1) * through + enclosed : side * side * through;
        double const shapeV = side * side * PrismVolume(r, 2.0, n) + (c.mixed ? enclosed : 0.0);
        double const boxesV = side * side;
        struct Op {
            e_RTBOOL mode;
            double expect;
        } const ops[] = {{e_RTBoolAdd, boxesV + shapeV - inside},
                         {e_RTBoolSub, boxesV - inside},
                         {e_RTBoolInt, inside}};
        for (size_t mi = 0; mi < motions.size(); ++mi) {
            Motion const& mo = motions[mi];
            for (Op const& op : ops) {
                std::vector<std::unique_ptr<Set>> boxes;
                Set result;
                CVolumes vol(result.elems, false, false);
                for (int i = 0; i < side; ++i)
                    for (int j = 0; j < side; ++j) {
                        boxes.push_back(std::make_unique<Set>());
                        Set& b = *boxes.back();
                        AddBox(b, V3(2.0 * i, 2.0 * j, 0), V3(2.0 * i + 1, 2.0 * j + 1, 1), mo);
                        // Element ids unique over the grid.
                        for (int k = 0; k < b.polys->m_pols.Length(); ++k)
                            b.polys->m_pols[k]->m_elemI = 1000 * int(boxes.size()) + k;
                        vol.AddObject(*b.polys, false, 4, nullptr);
                    }
                Set t;
                if (c.mixed) AddPrism(t, 2.5, 2.5, r, 0.25, 0.75, n, mo);
                for (int i = 0; i < side; ++i)
                    for (int j = 0; j < side; ++j)
                        if (!c.mixed || i != 1 || j != 1)
                            AddPrism(t, 2.0 * i + 0.5, 2.0 * j + 0.5, r, -0.5, 1.5, n, mo);
                if (c.mixed) AddPrism(t, 20.0, 0.5, r, -0.5, 1.5, n, mo);
                for (int k = 0; k < t.polys->m_pols.Length(); ++k) t.polys->m_pols[k]->m_elemI = -1;
                DynamicArray<int> touched;
                BooleanRT_UV(vol, *result.polys, &touched, *t.polys, nullptr, op.mode,
                             kRTBoolShapesTol);
                std::set<int> const gone(touched.m_buffer, touched.m_buffer + touched.Length());
                RTBoolShapesMeasure m;
                for (auto const& b : boxes) m.AddAll(*b->polys, &gone);
                m.AddAll(*result.polys, nullptr);
                EXPECT_LT(m.newell.Length(), 1e-9)
                    << c.name << " motion " << mi << " mode " << op.mode << ": not closed";
                EXPECT_NEAR(m.volume, op.expect, 1e-9 * boxesV)
                    << c.name << " motion " << mi << " mode " << op.mode;
            }
        }
    }
}

} // namespace
