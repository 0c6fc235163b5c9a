// The clip of face pieces by their roof volume's planes against the polygon boolean it stands
// in for: the same roofs laid both ways give the same polygons, corner for corner (to 1e-12,
// in any polygon order and from any first corner), with the same materials and UVs, the same
// counts and the same area.

#include "ShingleKit.h"

#include "mesh/polys/Elements.h"
#include "mesh/polys/UVMap.h"
#include "objects/roof/ShingleClip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

using namespace shinglekit;

namespace {

// A roof put into a run: its faces through the run's V and F, each point moved by place.
using ClipRoof = std::function<void(ShingleRun&, std::function<V3(V3)> const&)>;

int ClipV(ShingleRun& r, std::function<V3(V3)> const& place, double x, double y, double z) {
    V3 const p = place(V3(x, y, z));
    return r.V(p.x, p.y, p.z);
}

void ClipGable(ShingleRun& r, std::function<V3(V3)> const& place) {
    int const p0 = ClipV(r, place, 0, 0, 0), p1 = ClipV(r, place, 10, 0, 0);
    int const p2 = ClipV(r, place, 10, 5, 5), p3 = ClipV(r, place, 0, 5, 5);
    int const p4 = ClipV(r, place, 0, 10, 0), p5 = ClipV(r, place, 10, 10, 0);
    r.F({p0, p1, p2, p3});
    r.F({p5, p4, p3, p2});
    r.F({p0, p3, p4});
    r.F({p1, p5, p2});
}

// A hip roof over [0, w] x [0, d] with its ridge at height h, from x = a to x = w - a.
void ClipHipRoof(ShingleRun& r, std::function<V3(V3)> const& place, double w, double d, double a,
                 double h) {
    int const p0 = ClipV(r, place, 0, 0, 0), p1 = ClipV(r, place, w, 0, 0);
    int const p2 = ClipV(r, place, w, d, 0), p3 = ClipV(r, place, 0, d, 0);
    int const r0 = ClipV(r, place, a, d / 2, h), r1 = ClipV(r, place, w - a, d / 2, h);
    r.F({p0, p1, r1, r0});
    r.F({p2, p3, r0, r1});
    r.F({p3, p0, r0});
    r.F({p1, p2, r1});
}

void ClipPyramid(ShingleRun& r, std::function<V3(V3)> const& place) {
    int const p0 = ClipV(r, place, 0, 0, 0), p1 = ClipV(r, place, 6, 0, 0);
    int const p2 = ClipV(r, place, 6, 6, 0), p3 = ClipV(r, place, 0, 6, 0);
    int const top = ClipV(r, place, 3, 3, 2.5);
    r.F({p0, p1, top});
    r.F({p1, p2, top});
    r.F({p2, p3, top});
    r.F({p3, p0, top});
}

// One slope with a notch out of its upper corner: an outline with a reflex corner.
void ClipNotchedShed(ShingleRun& r, std::function<V3(V3)> const& place) {
    auto at = [&](double x, double y) { return ClipV(r, place, x, y, 0.6 * y); };
    r.F({at(0, 0), at(8, 0), at(8, 3), at(5, 3), at(5, 5), at(0, 5)});
}

// A shingle shape of the given kind: a unit box, optionally tapered (its top falls from 1 at
// the lower edge to 0.4 at the upper one), with its top split into two triangles, and with a
// UV map and materials.
std::unique_ptr<Shape3D> ClipShape(Elements& e, int kind, V3 size, bool taper, bool uvs) {
    auto s = BoxShape(e, kind, size);
    if (taper)
        for (int b = 4; b < 8; ++b)
            if ((b >> 1) & 1) s->polys.m_pnts.m_pnts[b].m_pos.z = 0.4;
    if (taper) {
        // The top {4, 6, 7, 5} as two triangles.
        s->polys.m_pols[1]->m_polPnt.Reset();
        for (int p : {4, 6, 7}) s->polys.m_pols[1]->m_polPnt.Add(p, 4);
        int const tri[3] = {4, 7, 5};
        s->polys.AddPol(tri, 3, 8);
    }
    if (uvs) {
        // Materials too: the faces one, the last polygon (the one the roof volume, and so the
        // clip's caps, take theirs from) another.
        int const face = e.AddMatUniq(CMaterial("slate", V3(0.2, 0.2, 0.3)), 4);
        int const edge = e.AddMatUniq(CMaterial("edge", V3(0.5, 0.1, 0.1)), 4);
        for (int i = 0; i < s->polys.m_pols.Length(); ++i)
            s->polys.m_pols[i]->m_matI = i + 1 == s->polys.m_pols.Length() ? edge : face;
        int const m = s->polys.m_maps.AddEmptyMap("Texture", s->polys.m_pols.Length());
        auto& map = *s->polys.m_maps[m];
        for (int i = 0; i < s->polys.m_pols.Length(); ++i) {
            Pol const& q = *s->polys.m_pols[i];
            for (int k = 0; k < q.Length(); ++k) {
                V3 const& p = q.Pos(k);
                map.m_uvPol[i]->Add(map.m_uv.Add(V2(p.x + 0.25 * p.z, p.y - 0.5 * p.z), 16), 4);
            }
        }
    }
    return s;
}

struct ClipSetup {
    char const* name;
    ClipRoof roof;
    bool taper;
    bool uvs;
    double turn; // about up, radians
};

void ClipPrepare(ShingleRun& r, ClipSetup const& c) {
    double const cs = std::cos(c.turn), sn = std::sin(c.turn);
    auto place = [&](V3 p) {
        return V3(3.25 + cs * p.x - sn * p.y, -1.5 + sn * p.x + cs * p.y, 0.75 + p.z);
    };
    c.roof(r, place);
    auto take = [&](int kind, V3 size) {
        r.owned.push_back(ClipShape(r.elems, kind, size, c.taper, c.uvs));
        r.shapes.Take(r.owned.back().get());
    };
    take(e_PartShingle, V3(0.3, 0.4, 0.02));
    take(e_PartLeft, V3(0.2, 0.4, 0.02));
    take(e_PartRight, V3(0.25, 0.4, 0.02));
    take(e_PartTop, V3(0.3, 0.4, 0.05));
    take(e_PartSlope, V3(0.3, 0.4, 0.05));
    r.Val(e_ValOverlayX) = 0.05;
    r.Val(e_ValOverlayY) = 0.1;
    r.Val(e_ValOverlayTop) = 0.1;
    r.Val(e_ValOverlaySlope) = 0.1;
    r.Val(e_ValOverhangX) = 0.15;
    r.Val(e_ValOverhangY) = 0.3;
    r.Val(e_ValDriftX) = 0.5;
}

// One output polygon as the comparison reads it: from its lowest corner on, with material and
// the UVs of each map.
struct ClipPol {
    std::vector<V3> pts;
    std::vector<std::vector<V2>> uvs; // per map; empty when the polygon has none there
    int mat = -1;
    double key = 0.0; // the sum of the corners' x, to find the counterpart fast
};

bool ClipLess(V3 const& a, V3 const& b) {
    for (int k = 0; k < 3; ++k)
        if (std::fabs(a[k] - b[k]) > 1e-9) return a[k] < b[k];
    return false;
}

std::vector<ClipPol> ClipPolygons(Polys const& out) {
    std::vector<ClipPol> list;
    for (int i = 0; i < out.m_pols.Length(); ++i) {
        Pol const* q = out.m_pols[i];
        if (q == nullptr) continue;
        int const n = q->Length();
        int first = 0;
        for (int k = 1; k < n; ++k)
            if (ClipLess(q->Pos(k), q->Pos(first))) first = k;
        ClipPol p;
        p.mat = q->m_matI;
        for (int k = 0; k < n; ++k) {
            p.pts.push_back(q->Pos((first + k) % n));
            p.key += p.pts.back().x;
        }
        for (int j = 0; j < out.m_maps.Length(); ++j) {
            auto const& map = *out.m_maps[j];
            DynamicArray<int> const* uvp = map.UVPol(i);
            std::vector<V2> uv;
            if (uvp != nullptr && uvp->Length() == n)
                for (int k = 0; k < n; ++k) {
                    int const v = (*uvp)[(first + k) % n];
                    uv.push_back(v >= 0 ? map.m_uv[v] : V2(-1e300, -1e300));
                }
            p.uvs.push_back(uv);
        }
        list.push_back(p);
    }
    std::sort(list.begin(), list.end(),
              [](ClipPol const& a, ClipPol const& b) { return a.key < b.key; });
    return list;
}

bool ClipSame(ClipPol const& a, ClipPol const& b) {
    if (a.pts.size() != b.pts.size() || a.mat != b.mat || a.uvs.size() != b.uvs.size())
        return false;
    for (size_t k = 0; k < a.pts.size(); ++k)
        if ((a.pts[k] - b.pts[k]).Length() > 1e-12) return false;
    for (size_t j = 0; j < a.uvs.size(); ++j) {
        if (a.uvs[j].size() != b.uvs[j].size()) return false;
        // Edge parameters of UVs are single precision.
        for (size_t k = 0; k < a.uvs[j].size(); ++k)
            if (std::fabs(a.uvs[j][k].x - b.uvs[j][k].x) > 1e-6 ||
                std::fabs(a.uvs[j][k].y - b.uvs[j][k].y) > 1e-6)
                return false;
    }
    return true;
}

double ClipArea(std::vector<ClipPol> const& list) {
    double a = 0.0;
    for (ClipPol const& p : list) {
        V3 n(0, 0, 0);
        for (size_t k = 0; k < p.pts.size(); ++k)
            n = n + p.pts[k].Cross(p.pts[(k + 1) % p.pts.size()]);
        a += 0.5 * n.Length();
    }
    return a;
}

double ClipVolume(Polys const& out) {
    return Volume(out);
}

ClipRoof const c_clipGable = ClipGable;
ClipRoof const c_clipHip = [](ShingleRun& r, std::function<V3(V3)> const& place) {
    ClipHipRoof(r, place, 10, 8, 4, 4);
};
// The ridge off the middle and lower than the half depth: the hips and ends at other slopes.
ClipRoof const c_clipLowHip = [](ShingleRun& r, std::function<V3(V3)> const& place) {
    ClipHipRoof(r, place, 9, 7, 2.5, 2.2);
};
ClipRoof const c_clipPyramid = ClipPyramid;
ClipRoof const c_clipNotched = ClipNotchedShed;

ClipSetup const c_clipSetups[] = {
    {"gable", c_clipGable, false, false, 0.0},
    {"hip", c_clipHip, false, false, 0.0},
    {"hip turned, tapered, with UVs", c_clipHip, true, true, 0.4},
    {"low hip", c_clipLowHip, false, true, 0.0},
    {"low hip turned, tapered", c_clipLowHip, true, false, -1.1},
    {"pyramid", c_clipPyramid, false, false, 0.0},
    {"pyramid turned, with UVs", c_clipPyramid, false, true, std::numbers::pi / 6},
    {"gable turned, tapered, with UVs", c_clipGable, true, true, 2.0},
    {"notched shed", c_clipNotched, false, false, 0.0},
    {"notched shed turned, tapered", c_clipNotched, true, true, 0.7},
};

} // namespace

TEST(ShingleClip, PlanesGiveTheBooleansPolygons) {
    for (ClipSetup const& c : c_clipSetups) {
        SCOPED_TRACE(c.name);
        ShingleRun byPlanes, byBoolean;
        ClipPrepare(byPlanes, c);
        ClipPrepare(byBoolean, c);
        byPlanes.Build(true, e_ShingleClipPlanes);
        byBoolean.Build(true, e_ShingleClipBoolean);

        std::vector<ClipPol> const a = ClipPolygons(byPlanes.out);
        std::vector<ClipPol> const b = ClipPolygons(byBoolean.out);
        ASSERT_GT(b.size(), 100u);
        ASSERT_EQ(a.size(), b.size());
        size_t corners = 0, cornersB = 0;
        for (ClipPol const& p : a) corners += p.pts.size();
        for (ClipPol const& p : b) cornersB += p.pts.size();
        EXPECT_EQ(corners, cornersB);
        // Every polygon has its counterpart, each used once.
        std::vector<bool> taken(b.size(), false);
        int unmatched = 0;
        for (ClipPol const& p : a) {
            auto lo = std::lower_bound(b.begin(), b.end(), p.key - 1e-9,
                                       [](ClipPol const& x, double k) { return x.key < k; });
            bool found = false;
            for (auto it = lo; it != b.end() && it->key <= p.key + 1e-9 && !found; ++it) {
                size_t const i = size_t(it - b.begin());
                if (!taken[i] && ClipSame(p, *it)) found = taken[i] = true;
            }
            unmatched += !found;
        }
        EXPECT_EQ(unmatched, 0);
        double const area = ClipArea(b);
        EXPECT_NEAR(ClipArea(a), area, 1e-12 * area);
        // Both are the same closed solids.
        EXPECT_NEAR(ClipVolume(byPlanes.out), ClipVolume(byBoolean.out), 1e-12 * area);
        ASSERT_EQ(byPlanes.stat.m_counts.Length(), byBoolean.stat.m_counts.Length());
        for (int k = 0; k < byPlanes.stat.m_counts.Length(); ++k) {
            EXPECT_EQ(byPlanes.stat.m_counts[k], byBoolean.stat.m_counts[k]) << k;
            EXPECT_EQ(byPlanes.stat.m_cutCounts[k], byBoolean.stat.m_cutCounts[k]) << k;
        }
    }
}
