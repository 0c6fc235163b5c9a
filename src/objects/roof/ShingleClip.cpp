#include "objects/roof/ShingleClip.h"

#include "base/Container.h"
#include "base/VectorArray.h"
#include "geom/elem/Points.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/PolNormal.h"
#include "mesh/polys/Polys.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>

namespace {

using CV3 = Vec3<double>;

// A point this many tolerances or closer to a crossed plane is where the boolean would merge
// or snap: the clip leaves such a piece to it.
constexpr double kClipPlaneGap = 2.0;
// A volume face whose corners leave its plane by more than this many tolerances is not flat,
// and a volume corner this far outside a face's plane makes the volume not convex.
constexpr double kClipFlat = 1e-3;

// Whether every point index of the polygon is in the store.
bool ClipPolOk(Polys const& p, Pol const* q) {
    if (q == nullptr) return false;
    for (int k = 0; k < q->Length(); ++k)
        if (q->m_polPnt[k] < 0 || q->m_polPnt[k] >= p.m_pnts.Length()) return false;
    return true;
}

// Flags of the points used by a polygon of p; false when a polygon uses a point outside the
// store.
bool ClipUsedPoints(Polys const& p, std::vector<char>& used) {
    used.assign(p.m_pnts.Length(), 0);
    for (int i = 0; i < p.m_pols.Length(); ++i) {
        Pol const* q = p.m_pols[i];
        if (q == nullptr) continue;
        if (!ClipPolOk(p, q)) return false;
        for (int k = 0; k < q->Length(); ++k) used[q->m_polPnt[k]] = 1;
    }
    return true;
}

bool ClipHasBridge(Pol const& q) {
    for (int k = 0; k < q.Length(); ++k)
        if (q.IsJumperEdg(k)) return true;
    return false;
}

} // namespace

ShingleVolumeClip::ShingleVolumeClip(Polys const& volume, double tol)
    : m_volume(volume), m_tol(tol) {
    std::vector<char> used;
    if (!ClipUsedPoints(volume, used)) return;
    double const flat = kClipFlat * tol;
    for (int i = 0; i < volume.m_pols.Length(); ++i) {
        Pol const* q = volume.m_pols[i];
        if (q == nullptr) continue;
        if (q->Length() < 3 || ClipHasBridge(*q)) return;
        Plane pl;
        if (!PolNormal(volume.m_pnts, q->m_polPnt, pl.n)) return;
        pl.pol = i;
        for (int k = 0; k < q->Length(); ++k) pl.d += pl.n.Dot(q->Pos(k));
        pl.d /= q->Length();
        for (int k = 0; k < q->Length(); ++k)
            if (std::fabs(pl.n.Dot(q->Pos(k)) - pl.d) > flat) return;
        m_planes.push_back(pl);
    }
    if (m_planes.size() < 4) return;
    // Convex and facing outward: every corner on the inner side of every face.
    for (Plane const& pl : m_planes)
        for (int p = 0; p < volume.m_pnts.Length(); ++p)
            if (used[p] && pl.n.Dot(volume.m_pnts.m_pnts[p].m_pos) - pl.d > flat) return;
    m_usable = true;
}

ShingleVolumeClip::e_Outcome ShingleVolumeClip::Clip(Polys& result, Polys const& piece) const {
    if (!m_usable || result.m_elems == nullptr) return e_ClipUnsure;
    std::vector<char> used;
    if (!ClipUsedPoints(piece, used)) return e_ClipUnsure;
    double const gap = kClipPlaneGap * m_tol;
    std::vector<Plane const*> crossed;
    for (Plane const& pl : m_planes) {
        bool in = false, out = false, near = false;
        for (int p = 0; p < piece.m_pnts.Length(); ++p) {
            if (!used[p]) continue;
            double const s = pl.n.Dot(piece.m_pnts.m_pnts[p].m_pos) - pl.d;
            in = in || s < -gap;
            out = out || s > gap;
            near = near || std::fabs(s) <= gap;
        }
        if (near) return e_ClipUnsure;
        if (!out) continue;
        // Outside one face of a convex volume is outside the volume.
        if (!in) return e_ClipOutside;
        crossed.push_back(&pl);
    }
    if (crossed.empty()) return e_ClipInside;

    Polys const* src = &piece;
    Polys stageA(*result.m_elems), stageB(*result.m_elems);
    for (size_t c = 0; c < crossed.size(); ++c) {
        bool const last = c + 1 == crossed.size();
        Polys& dst = last ? result : (c % 2 == 0 ? stageA : stageB);
        if (!last) dst.Reset();
        if (!CutByPlane(dst, *src, *crossed[c])) {
            if (last) result.Reset();
            return e_ClipUnsure;
        }
        int live = 0;
        for (int i = 0; i < dst.m_pols.Length(); ++i) live += dst.m_pols[i] != nullptr;
        // Cut away whole by an earlier plane: nothing of the piece is inside.
        if (live == 0) {
            result.Reset();
            return e_ClipOutside;
        }
        src = &dst;
    }
    return e_ClipCut;
}

bool ShingleVolumeClip::CutByPlane(Polys& dst, Polys const& src, Plane const& plane) const {
    std::vector<char> used;
    if (!ClipUsedPoints(src, used)) return false;
    int const nPnt = src.m_pnts.Length();
    std::vector<double> s(nPnt, 0.0);
    double const gap = kClipPlaneGap * m_tol;
    for (int p = 0; p < nPnt; ++p) {
        if (!used[p]) continue;
        s[p] = plane.n.Dot(src.m_pnts.m_pnts[p].m_pos) - plane.d;
        // The cut points of an earlier plane may lie next to this one.
        if (std::fabs(s[p]) <= gap) return false;
    }

    AppendPointRecords(dst.m_pnts, src.m_pnts);
    dst.m_maps.Unify(src.m_maps, 0);
    using UVs = VectorArray<Vec2<double>, double>;
    Container<UVs> uv;
    for (int j = 0; j < src.m_maps.Length(); ++j) uv.AddEmpty(src.m_maps.Length());

    // One cut point per crossed edge, shared by the two polygons of the edge and placed from
    // its lower-numbered end so that both compute it alike.
    std::unordered_map<std::uint64_t, int> cutOf;
    auto cutPoint = [&](int a, int b) {
        int const lo = std::min(a, b), hi = std::max(a, b);
        std::uint64_t const key = (std::uint64_t(std::uint32_t(lo)) << 32) | std::uint32_t(hi);
        auto it = cutOf.find(key);
        if (it != cutOf.end()) return it->second;
        CV3 const& pa = src.m_pnts.m_pnts[lo].m_pos;
        CV3 const& pb = src.m_pnts.m_pnts[hi].m_pos;
        double const t = s[lo] / (s[lo] - s[hi]);
        int const k = dst.m_pnts.AddPoint(pa + (pb - pa) * t, 16);
        cutOf.emplace(key, k);
        return k;
    };

    DynamicArray<int> keep;
    DynamicArray<int> chain;
    // The cap's edges, each the reverse of a cut polygon's edge on the plane.
    std::unordered_map<int, int> capNext;
    int capStart = -1;
    for (int f = 0; f < src.m_pols.Length(); ++f) {
        Pol const* q = src.m_pols[f];
        if (q == nullptr) continue;
        int const n = q->Length();
        int inside = 0;
        for (int k = 0; k < n; ++k) inside += s[q->m_polPnt[k]] < 0.0;
        if (inside == n) {
            keep.Add(f, 16);
            continue;
        }
        if (inside == 0) continue;
        if (n < 3 || ClipHasBridge(*q)) return false;
        chain.Reset();
        int exitCut = -1, entryCut = -1, crossings = 0;
        for (int k = 0; k < n; ++k) {
            int const a = q->m_polPnt[k];
            int const b = q->m_polPnt[(k + 1) % n];
            if (s[a] < 0.0) {
                src.m_maps.EvalPnt(uv, a, f, k);
                chain.Add(a, n + 2);
            }
            if ((s[a] < 0.0) == (s[b] < 0.0)) continue;
            ++crossings;
            int const c = cutPoint(a, b);
            src.m_maps.EvalOnPolEdg(uv, c, f, k, s[a] / (s[a] - s[b]));
            chain.Add(c, n + 2);
            (s[a] < 0.0 ? exitCut : entryCut) = c;
        }
        // More crossings split the polygon in several parts, left to the boolean.
        if (crossings != 2 || exitCut == entryCut) return false;
        if (!dst.AddPol(chain, 16)) return false;
        dst.m_pols[dst.m_pols.Length() - 1]->SetElemSketchMat(*q);
        dst.m_maps.AddUVPol_pntUVext(uv, chain, 16, f, src.m_maps);
        if (!capNext.emplace(entryCut, exitCut).second) return false;
        if (capStart < 0) capStart = entryCut;
    }
    if (keep.Length() > 0) dst.AddPolysEqualPntsUV(src, keep);

    // The section closes into one loop facing out of the volume.
    if (capStart < 0) return false;
    chain.Reset();
    int at = capStart;
    do {
        chain.Add(at, int(capNext.size()));
        auto it = capNext.find(at);
        if (it == capNext.end() || chain.Length() > int(capNext.size())) return false;
        at = it->second;
    } while (at != capStart);
    if (chain.Length() != int(capNext.size()) || chain.Length() < 3) return false;
    if (!dst.AddPol(chain, 16)) return false;
    Pol* cap = dst.m_pols[dst.m_pols.Length() - 1];
    CV3 capNormal;
    if (!PolNormal(dst.m_pnts, cap->m_polPnt, capNormal) || capNormal.Dot(plane.n) <= 0.0)
        return false;
    cap->SetElemSketchMat(*m_volume.m_pols[plane.pol]);
    // The volume carries no UVs: the cap has none in the piece's maps.
    dst.m_maps.AddUVPol_pntUVext(uv, chain, 16, -1, src.m_maps);
    return true;
}
