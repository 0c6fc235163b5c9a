#pragma once

// Test kit of the shingle roofs: roofs over an in-memory host mesh (up = +Z), box-shaped
// shingle shapes, and independent measures of what a build laid.
//
// Shapes: a shingle shape is the unit box of its own frame. Its faces are listed clockwise seen
// from outside (a negative volume in the right-handed reading), so that mapped through a face
// frame, which is left-handed, a piece is a solid of positive volume like the roof volume.

#include "MemElements.h"

#include "base/CSys.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "library/ParamPreset.h"
#include "library/Shape3D.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "objects/roof/ShingleParts.h"
#include "objects/roof/ShingleRoof.h"

#include <cmath>
#include <memory>
#include <vector>

namespace shinglekit {

using V2 = Vec2<double>;
using V3 = Vec3<double>;

inline CSys<double> UpZ() {
    return CSys<double>(V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3(0, 0, 0));
}

// A unit box [0, 1]^3 as a shingle shape of the given kind and size.
inline std::unique_ptr<Shape3D> BoxShape(Elements& e, int kind, V3 size) {
    auto s = std::make_unique<Shape3D>(e, e_LibTypeShingle);
    s->subType = kind;
    s->m_dim = size;
    for (int b = 0; b < 8; ++b) s->polys.m_pnts.AddPoint(V3(b & 1, (b >> 1) & 1, (b >> 2) & 1), 8);
    // Each face listed clockwise seen from outside (right-handed reading).
    int const faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                             {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (auto const& f : faces) s->polys.AddPol(f, 4, 8);
    return s;
}

// Signed volume of the polygons, right-handed reading (divergence theorem over fans).
inline double Volume(Polys const& p, int firstPol = 0, int endPol = -1) {
    if (endPol < 0) endPol = p.m_pols.Length();
    double v = 0.0;
    for (int i = firstPol; i < endPol; ++i) {
        Pol const* q = p.m_pols[i];
        if (q == nullptr || q->Length() < 3) continue;
        V3 const& a = q->Pos(0);
        for (int k = 1; k + 1 < q->Length(); ++k) v += a.Dot(q->Pos(k).Cross(q->Pos(k + 1)));
    }
    return v / 6.0;
}

// A plane frame of a roof face: origin on the eave, a along the eave, b up the slope, c the
// outward normal.
struct FaceAxes {
    V3 origin, a, b, c;
    V3 Local(V3 const& p) const {
        V3 const d = p - origin;
        return V3(d.Dot(a), d.Dot(b), d.Dot(c));
    }
};

inline bool InsidePolygon2D(std::vector<V2> const& poly, V2 const& p) {
    bool in = false;
    size_t const n = poly.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        V2 const& a = poly[i];
        V2 const& b = poly[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            in = !in;
    }
    return in;
}

// Whether some polygon of out, projected onto the face's a-b plane, covers the point (a, b).
inline bool Covered(Polys const& out, FaceAxes const& f, V2 const& ab,
                    std::vector<int> const& pols) {
    for (int i : pols) {
        Pol const* q = out.m_pols[i];
        std::vector<V2> poly;
        for (int k = 0; k < q->Length(); ++k) {
            V3 const l = f.Local(q->Pos(k));
            poly.emplace_back(l.x, l.y);
        }
        if (InsidePolygon2D(poly, ab)) return true;
    }
    return false;
}

// A roof over an in-memory host mesh and its builder.
struct ShingleRun {
    MemElements elems;
    std::unique_ptr<ShingleRoof> roof;
    Polys out{elems};
    ShinglesPreset preset;
    RoofShapes shapes;
    RoofStatistic stat;
    std::vector<std::unique_ptr<Shape3D>> owned;

    int V(double x, double y, double z) { return elems.AddVertex(V3(x, y, z)); }
    void F(std::vector<int> const& v) { elems.AddPolygon(MemElements::e_Face, v); }

    // A gable roof over [0, w] x [0, d]: eaves along x at y = 0 and y = d, the ridge at
    // y = d / 2 and height h, vertical gable triangles at x = 0 and x = w.
    void Gable(double w, double d, double h, bool splitFrontEave = false) {
        int const p0 = V(0, 0, 0), p1 = V(w, 0, 0), p2 = V(w, d / 2, h), p3 = V(0, d / 2, h);
        int const p4 = V(0, d, 0), p5 = V(w, d, 0);
        if (splitFrontEave) {
            int const m = V(w / 2, 0, 0);
            F({p0, m, p1, p2, p3});
        } else {
            F({p0, p1, p2, p3});
        }
        F({p5, p4, p3, p2});
        F({p0, p3, p4});
        F({p1, p5, p2});
    }
    // A hip roof over [0, w] x [0, d] (w > d) at 45 degrees: ridge at height d / 2.
    void Hip(double w, double d) {
        double const h = d / 2;
        int const a = V(0, 0, 0), b = V(w, 0, 0), c = V(w, d, 0), e = V(0, d, 0);
        int const r0 = V(h, h, h), r1 = V(w - h, h, h);
        F({a, b, r1, r0});
        F({c, e, r0, r1});
        F({e, a, r0});
        F({b, c, r1});
    }
    Shape3D* Shape(int kind, V3 size) {
        owned.push_back(BoxShape(elems, kind, size));
        return owned.back().get();
    }
    void Build(bool withStat = true, e_ShingleClip clip = e_ShingleClipPlanes) {
        elems.Load();
        roof = std::make_unique<ShingleRoof>(elems);
        roof->AllocVolumesUV(false, false);
        roof->BuildShingles(out, UpZ(), preset, shapes, ShingleRoof::c_shingleTol,
                            withStat ? &stat : nullptr, clip);
    }
    double& Val(e_ShingleValue v) { return preset.m_values[v]; }
};

} // namespace shinglekit
