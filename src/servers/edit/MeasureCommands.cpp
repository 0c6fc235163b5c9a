#include "servers/edit/MeasureCommands.h"

#include "base/StaticArray.h"
#include "geom/elem/Points.h"
#include "geom/segment/BaseSegment.h"
#include "host/LwElements.h"
#include "mesh/curs/Cur.h"
#include "mesh/curs/Curs.h"
#include "mesh/polys/Pol.h"
#include "servers/edit/EditCmdKit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using V3 = Vec3<double>;

// The area and the signed prism volume down to z = 0 of the triangle p0, p1, p2.
void MeasureTriangle(MeasureAreaVolume& m, V3 const& p0, V3 const& p1, V3 const& p2) {
    m.area += (p2 - p1).Cross(p0 - p1).Length() / 2;
    m.volume +=
        (p0.x * p1.y - p0.y * p1.x + p1.x * p2.y - p1.y * p2.x + p2.x * p0.y - p2.y * p0.x) *
        (p0.z + p1.z + p2.z) / 6;
}

// What the measure keeps from face to face, so that no face allocates: the scratch store of a
// warped face's split, and every edge of the faces by its lower point.
struct MeasureScratch {
    Points<double> pts;
    std::vector<int> own;
    DynamicArray<Vec3<int>> tri;
    DynamicArray<Vec3<int>> pos;
    struct Edge {
        int lo, hi, face;
    };
    std::vector<Edge> edges;
    std::vector<int> from; // per point: how many edges it is the lower point of, then offsets
};

// A face that is not flat: split into triangles as the mesh model splits it, each measured.
// A face that cannot be split is not measured (it has no triangles).
void MeasureWarpedFace(MeasureAreaVolume& m, MeasureScratch& w, VectorArray<V3, double> const& in,
                       DynamicArray<int> const& idx) {
    int const n = idx.Length();
    w.pts.m_pnts.Reset();
    w.pts.m_topo.Reset();
    w.pts.m_uvs.Reset();
    w.own.resize(std::size_t(n));
    for (int k = 0; k < n; ++k) {
        w.pts.AddPoint(in[idx[k]], n);
        w.own[std::size_t(k)] = k;
    }
    Pol pol(w.pts, w.own.data(), n);
    w.tri.Reset();
    w.pos.Reset();
    if (!pol.CalcTriple(w.tri, &w.pos)) return;
    for (int t = 0; t < w.tri.Length(); ++t)
        MeasureTriangle(m, w.pts.m_pnts[w.tri[t].x].m_pos, w.pts.m_pnts[w.tri[t].y].m_pos,
                        w.pts.m_pnts[w.tri[t].z].m_pos);
}

// One face: a flat face's triangles, whichever split is taken, add up to its Newell area and to
// the integral of its height over its ground projection, which the fan from its first corner
// gives exactly; so a flat face is measured in one pass over its corners, and only a warped one
// is split.
void MeasureFace(MeasureAreaVolume& m, MeasureScratch& w, VectorArray<V3, double> const& in,
                 DynamicArray<int> const& idx) {
    int const n = idx.Length();
    V3 const& p0 = in[idx[0]];
    if (n == 3) {
        MeasureTriangle(m, p0, in[idx[1]], in[idx[2]]);
        return;
    }
    V3 normal(0, 0, 0);
    double volume = 0;
    double size = 0;
    for (int k = 1; k + 1 < n; ++k) {
        V3 const& a = in[idx[k]];
        V3 const& b = in[idx[k + 1]];
        normal = normal + (a - p0).Cross(b - p0);
        volume += (p0.x * a.y - p0.y * a.x + a.x * b.y - a.y * b.x + b.x * p0.y - b.y * p0.x) *
                  (p0.z + a.z + b.z) / 6;
        size = std::max(size, (a - p0).LengthSq());
    }
    size = std::sqrt(size);
    double const twice = normal.Length();
    bool flat = twice > 0;
    if (flat) {
        V3 const u = normal * (1.0 / twice);
        double const tol = 1e-10 * (1 + size);
        for (int k = 1; k < n && flat; ++k) flat = std::fabs(u.Dot(in[idx[k]] - p0)) <= tol;
    }
    if (!flat) {
        MeasureWarpedFace(m, w, in, idx);
        return;
    }
    m.area += twice / 2;
    m.volume += volume;
}

// Every edge of face e, by its lower point (an edge from a point back to itself is none).
void MeasureAddEdges(MeasureScratch& w, DynamicArray<int> const& idx, int e) {
    int const n = idx.Length();
    int a = idx[n - 1];
    for (int k = 0; k < n; ++k) {
        int const b = idx[k];
        if (a != b) {
            int const lo = std::min(a, b);
            w.edges.push_back({lo, std::max(a, b), e});
            ++w.from[std::size_t(lo) + 1];
        }
        a = b;
    }
}

// Whether every edge of the faces is used by a second face: an edge that only one face uses is
// open, and the faces close no volume. The edges, gathered by their lower point (a counting
// sort), are compared within each point's few.
bool MeasureClosed(MeasureScratch& w, int np) {
    std::vector<int>& from = w.from;
    for (int p = 0; p < np; ++p) from[std::size_t(p) + 1] += from[std::size_t(p)];
    struct Other {
        int hi, face;
        bool operator<(Other const& o) const { return hi != o.hi ? hi < o.hi : face < o.face; }
    };
    std::vector<Other> byLo(w.edges.size());
    {
        std::vector<int> at(from.begin(), from.end() - 1);
        for (MeasureScratch::Edge const& e : w.edges)
            byLo[std::size_t(at[std::size_t(e.lo)]++)] = {e.hi, e.face};
    }
    for (int p = 0; p < np; ++p) {
        auto const b = byLo.begin() + from[std::size_t(p)];
        auto const e = byLo.begin() + from[std::size_t(p) + 1];
        // A point is the lower point of a few edges: an insertion sort is the quickest.
        for (auto i = b + 1; i < e; ++i)
            for (auto j = i; j > b && *j < *(j - 1); --j) std::swap(*j, *(j - 1));
        for (auto i = b; i != e;) {
            auto j = i;
            bool second = false;
            for (; j != e && j->hi == i->hi; ++j) second = second || j->face != i->face;
            if (!second) return false;
            i = j;
        }
    }
    return true;
}

// A measurement is read to the last digit the user asks for, which the segments' length cache
// does not reach on curved segments: a straight segment is its chord, a curved one measured by
// quadrature of its speed; one that gives no finite length keeps its cached length.
double MeasureSegLength(BaseSegment<double>& seg) {
    if (seg.Count() == 2) {
        Vec3<double> a, b;
        seg.CalcPnt(a, seg.StartT());
        seg.CalcPnt(b, seg.EndT());
        return a.Dist(b);
    }
    double const length = SegArcLength(seg);
    if (!(length > 0) || !std::isfinite(length)) return seg.CalcLength();
    return length;
}

} // namespace

MeasureAreaVolume MeasureFaces(Elements& mesh) {
    MeasureAreaVolume m;
    MeasureScratch w;
    int const count = mesh.ElemCount();
    int const np = mesh.InPntCount();
    w.from.assign(std::size_t(std::max(np, 0)) + 1, 0);
    // Room for the edges of quads at once (most meshes; a larger face makes it grow).
    w.edges.reserve(4 * std::size_t(std::max(count, 0)));
    // One pass over the faces' corners: each face is checked, measured and its edges gathered.
    for (int e = 0; e < count; ++e) {
        DynamicArray<int> const* idx = mesh.m_elemPnts[e];
        if (idx == nullptr || idx->Length() < 3 || !mesh.IsFace(e)) continue;
        // A face naming a point the mesh does not hold is not measured.
        bool sound = true;
        for (int k = 0; k < idx->Length() && sound; ++k)
            sound = static_cast<unsigned>((*idx)[k]) < static_cast<unsigned>(np);
        if (!sound) continue;
        MeasureFace(m, w, mesh.m_inPnts, *idx);
        MeasureAddEdges(w, *idx, e);
    }
    m.closed = MeasureClosed(w, np);
    return m;
}

double MeasureCurves(Elements& mesh) {
    Curs curs;
    curs.AllocCurs(mesh);
    double length = 0;
    for (int i = 0; i < curs.CurCount(); ++i) {
        Cur* c = curs.m_curs[i];
        if (c == nullptr) continue;
        c->ReAllocLength();
        for (int s = 0; s < c->SegCount(); ++s)
            if (BaseSegment<double>* seg = c->Seg()[s]) length += MeasureSegLength(*seg);
    }
    return length;
}

int Activate_w_AreaVolume(int version, HostGlobalFunc* global, void* local, void* /*data*/) {
    if (!EditCmdBegin(version, global)) return VH_ACTIVATE_WRONG_VERSION;
    EditCmdEdit edit(local);
    LwElements mesh;
    MeasureAreaVolume m;
    if (edit.Read(mesh, VH_TYPE_FACE)) m = MeasureFaces(mesh);
    DynamicString<char> area, volume;
    EditCmdPrintf(area, m.area, 2);
    if (m.closed)
        EditCmdPrintf(volume, m.volume, 3);
    else
        volume.SetString("Volume Error!");
    ServerInfoMessage(area.Str(), volume.Str());
    edit.Done();
    return VH_ACTIVATE_OK;
}

int Activate_w_Length(int version, HostGlobalFunc* global, void* local, void* /*data*/) {
    if (!EditCmdBegin(version, global)) return VH_ACTIVATE_WRONG_VERSION;
    EditCmdEdit edit(local);
    LwElements mesh;
    double const length = edit.Read(mesh, 0) ? MeasureCurves(mesh) : 0.0;
    DynamicString<char> text;
    EditCmdPrintf(text, length, 1);
    ServerInfoMessage(text.Str());
    edit.Done();
    return VH_ACTIVATE_OK;
}
