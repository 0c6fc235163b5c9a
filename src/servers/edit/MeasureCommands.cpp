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
#include <cstddef>
#include <cstdint>
#include <utility>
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

// A warped face's split, kept from face to face so that no face allocates.
struct MeasureScratch {
    Points<double> pts;
    std::vector<int> own;
    DynamicArray<Vec3<int>> tri;
    DynamicArray<Vec3<int>> pos;
};

// A face that is not flat: split into triangles as the mesh model splits it, each measured.
// A face that cannot be split is not measured (it has no triangles). Out of line: it is rare,
// and the flat faces' sums keep their registers.
[[gnu::noinline]] void MeasureWarpedFace(MeasureAreaVolume& m, MeasureScratch& w,
                                         VectorArray<V3, double> const& in,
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

// The sums of a face's fan from its first corner over its corners c[0..n): the normal (twice
// the Newell area's vector) and six times the prism volume down to z = 0.
struct MeasureFan {
    double nx = 0, ny = 0, nz = 0;
    double volume = 0;
};

inline MeasureFan MeasureFanSums(VectorArray<V3, double> const& in, int const* c, int n) {
    MeasureFan f;
    V3 const p0 = in[c[0]];
    V3 a = in[c[1]];
    for (int k = 1; k + 1 < n; ++k) {
        V3 const b = in[c[k + 1]];
        double const ax = a.x - p0.x, ay = a.y - p0.y, az = a.z - p0.z;
        double const bx = b.x - p0.x, by = b.y - p0.y, bz = b.z - p0.z;
        f.nx += ay * bz - az * by;
        f.ny += az * bx - ax * bz;
        f.nz += ax * by - ay * bx;
        f.volume += (p0.x * a.y - p0.y * a.x + a.x * b.y - a.y * b.x + b.x * p0.y - b.y * p0.x) *
                    (p0.z + a.z + b.z);
        a = b;
    }
    return f;
}

// The size the flat tolerance grows with: the longest squared span from the first corner to the
// corners but the last. Asked only of a face that is not well within the least tolerance.
[[gnu::noinline]] double MeasureFanSize(VectorArray<V3, double> const& in, int const* c, int n) {
    V3 const p0 = in[c[0]];
    double size = 0;
    for (int k = 1; k + 1 < n; ++k) {
        V3 const& a = in[c[k]];
        double const ax = a.x - p0.x, ay = a.y - p0.y, az = a.z - p0.z;
        size = std::max(size, ax * ax + ay * ay + az * az);
    }
    return size;
}

// Whether every corner lies within the tolerance of the plane through the first corner across
// the normal: compared as |normal . d| <= tol |normal|, without dividing, and the tolerance's
// size only taken when the face is not well within its least.
inline bool MeasureFanFlat(VectorArray<V3, double> const& in, int const* c, int n,
                           MeasureFan const& f, double twice) {
    if (!(twice > 0)) return false;
    V3 const p0 = in[c[0]];
    double off = 0;
    for (int k = 1; k < n; ++k) {
        V3 const& p = in[c[k]];
        off = std::max(off,
                       std::fabs(f.nx * (p.x - p0.x) + f.ny * (p.y - p0.y) + f.nz * (p.z - p0.z)));
    }
    return off <= 1e-10 * twice || off <= 1e-10 * (1 + std::sqrt(MeasureFanSize(in, c, n))) * twice;
}

// One face: a flat face's triangles, whichever split is taken, add up to its Newell area and to
// the integral of its height over its ground projection, which the fan from its first corner
// gives exactly; so a flat face is measured in one pass over its corners, and only a warped one
// is split. Quads, most faces of most meshes, take the same steps with their count known.
[[gnu::noinline]] void MeasureFace(MeasureAreaVolume& m, MeasureScratch& w,
                                   VectorArray<V3, double> const& in,
                                   DynamicArray<int> const& idx) {
    int const n = idx.Length();
    int const* c = idx.m_buffer;
    if (n == 3) {
        MeasureTriangle(m, in[c[0]], in[c[1]], in[c[2]]);
        return;
    }
    MeasureFan const f = n == 4 ? MeasureFanSums(in, c, 4) : MeasureFanSums(in, c, n);
    double const twice = std::sqrt(f.nx * f.nx + f.ny * f.ny + f.nz * f.nz);
    bool const flat =
        n == 4 ? MeasureFanFlat(in, c, 4, f, twice) : MeasureFanFlat(in, c, n, f, twice);
    if (!flat) {
        MeasureWarpedFace(m, w, in, idx);
        return;
    }
    m.area += twice / 2;
    m.volume += f.volume / 6;
}

// The point list of element e when it is a face the measure takes: at least three points, all
// held by the mesh (a face naming a point the mesh does not hold is not measured); else null.
template <class Mesh>
DynamicArray<int> const* MeasuredFace(Mesh& mesh, int e, int np) {
    DynamicArray<int> const* idx = mesh.m_elemPnts[e];
    if (idx == nullptr || idx->Length() < 3 || !mesh.IsFace(e)) return nullptr;
    for (int k = 0; k < idx->Length(); ++k)
        if (static_cast<unsigned>((*idx)[k]) >= static_cast<unsigned>(np)) return nullptr;
    return idx;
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

template <class Mesh>
MeasureAreaVolume MeasureFacesOf(Mesh& mesh, int seamLimit) {
    MeasureAreaVolume m;
    MeasureScratch w;
    int const np = mesh.InPntCount();
    // One pass over the faces' corners: each face is measured as its edges are paired off.
    m.closed =
        MeasureClosedFaces(mesh.ElemCount(), np, seamLimit, [&](int e, bool first, auto&& edge) {
            DynamicArray<int> const* idx = MeasuredFace(mesh, e, np);
            if (idx == nullptr) return;
            if (first) MeasureFace(m, w, mesh.m_inPnts, *idx);
            MeasureEachEdge(idx->m_buffer, idx->Length(), edge);
        });
    return m;
}

} // namespace

MeasureAreaVolume MeasureFaces(Elements& mesh, int seamLimit) {
    // The host's read, the command's own, asks whether an element is a face without a call
    // through the mesh's table once per face.
    if (auto* read = dynamic_cast<LwElements*>(&mesh)) return MeasureFacesOf(*read, seamLimit);
    return MeasureFacesOf(mesh, seamLimit);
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
