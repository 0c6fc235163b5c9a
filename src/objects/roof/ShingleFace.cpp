#include "objects/roof/ShingleFace.h"

#include "base/ContainerAlgo.h"
#include "base/Line.h"
#include "base/WrapIndex.h"
#include "geom/elem/Points.h"
#include "library/ParamPreset.h"
#include "library/Shape3D.h"
#include "mesh/boolean/CVolumes.h"
#include "mesh/boolean/CutEdgLeg.h"
#include "mesh/boolean/RTBool.h"
#include "mesh/polys/Elements.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "objects/roof/ShingleClip.h"
#include "objects/roof/ShingleParts.h"

#include <algorithm>
#include <cmath>

namespace {

// Normals are taken at the first corner with this tolerance, as the roof-face test does.
constexpr double kFaceNormalTol = 0.001;
// Two faces meeting at an angle below this (radians, measured where their normals face) form a
// valley; a flatter fold counts as flat.
constexpr double kValleyAngle = 3.1405926535897932; // pi - 0.001
// Neighbouring outline edges whose directions are closer to parallel than this (the sine of
// their angle) have no usable line intersection: the vertex is shifted by each edge's own
// shift instead.
constexpr double kParallelEdges = 9.999999747378752e-6;
// Edge directions of a length up to this count as none.
constexpr double kShortEdge = 1e-10;
// A piece farther than this many tolerances from the roof volume's sides (which lie 10
// tolerances out) cannot touch them: it is not clipped.
constexpr double kClipMargin = 100.0;
// A piece whose middle lies within this of the roof volume still counts as inside it.
constexpr double kInsideTol = 1e-10;

using V2 = Vec2<double>;
using V3 = Vec3<double>;

V2 FaceUnit(V2 const& v) {
    double const len = std::sqrt(v.x * v.x + v.y * v.y);
    return len > kShortEdge ? V2(v.x / len, v.y / len) : V2(0.0, 0.0);
}

double FaceSignedArea(DynamicArray<V2> const& pts) {
    double a = 0.0;
    int const n = pts.Length();
    for (int k = 0; k < n; ++k) a += pts[k].Cross(pts[(k + 1) % n]);
    return 0.5 * a;
}

int FaceCeil(double v) {
    if (!(v > -double(c_maxShingleLine))) return -c_maxShingleLine;
    if (!(v < double(c_maxShingleLine))) return c_maxShingleLine + 1;
    return int(std::ceil(v));
}

// Signed volume of the closed polygon set (divergence theorem over a fan of each polygon).
double FaceSignedVolume(Polys const& p) {
    double v = 0.0;
    for (int i = 0; i < p.m_pols.Length(); ++i) {
        Pol const* q = p.m_pols[i];
        if (q == nullptr || q->Length() < 3) continue;
        V3 const& a = p.m_pnts.m_pnts[q->m_polPnt[0]].m_pos;
        for (int k = 1; k + 1 < q->Length(); ++k) {
            V3 const& b = p.m_pnts.m_pnts[q->m_polPnt[k]].m_pos;
            V3 const& c = p.m_pnts.m_pnts[q->m_polPnt[k + 1]].m_pos;
            v += a.Dot(b.Cross(c));
        }
    }
    return v / 6.0;
}

// Drops every polygon that uses a point tagged 0, then marks every point as new and untagged.
void FaceCleanCut(Polys& result) {
    DynamicArray<int> drop;
    for (int i = 0; i < result.m_pols.Length(); ++i) {
        Pol const* q = result.m_pols[i];
        if (q == nullptr) continue;
        for (int k = 0; k < q->Length(); ++k) {
            int const p = q->m_polPnt[k];
            if (p >= 0 && p < result.m_pnts.Length() && result.m_pnts.m_pnts[p].m_tag == 0) {
                drop.Add(i, 8);
                break;
            }
        }
    }
    if (drop.Length() > 0) {
        result.SetPolNull(drop);
        result.ShrinkPolNull();
    }
    for (int p = 0; p < result.m_pnts.Length(); ++p) {
        result.m_pnts.m_pnts[p].m_tag = -1;
        result.m_pnts.m_pnts[p].m_status = Pnt<double>::c_new;
    }
}

int FaceLivePols(Polys const& p) {
    int n = 0;
    for (int i = 0; i < p.m_pols.Length(); ++i) n += p.m_pols[i] != nullptr;
    return n;
}

// Whether the segment a b comes into the rectangle [lo, hi] (its border included).
bool FaceSegmentMeetsRect(V2 const& a, V2 const& b, V2 const& lo, V2 const& hi) {
    double t0 = 0.0, t1 = 1.0;
    V2 const d = b - a;
    double const p[4] = {-d.x, d.x, -d.y, d.y};
    double const q[4] = {a.x - lo.x, hi.x - a.x, a.y - lo.y, hi.y - a.y};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0.0) {
            if (q[k] < 0.0) return false;
            continue;
        }
        double const r = q[k] / p[k];
        if (p[k] < 0.0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
        if (t0 > t1) return false;
    }
    return true;
}

// Whether p lies inside the ring (crossings of a ray along +x).
bool FaceInsideRing(DynamicArray<V2> const& ring, V2 const& p) {
    bool in = false;
    int const n = ring.Length();
    for (int i = 0, j = n - 1; i < n; j = i++) {
        V2 const& a = ring[i];
        V2 const& b = ring[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y))
            in = !in;
    }
    return in;
}

// Where a piece lies against the roof volume, read in the face frame, where the volume is the
// outline clip raised from -depth to depth along the normal (grown by a little): 1 wholly
// inside, -1 wholly outside, each with margin to spare, so that the boolean would find no cut
// and keep the piece whole or drop it; 0 near the volume's sides, for the boolean to clip.
int FacePieceSide(Polys const& piece, CSys<double> const& frame, DynamicArray<V2> const& clip,
                  double depth, double margin) {
    if (clip.Length() < 3 || piece.m_pnts.Length() == 0) return 0;
    V3 lo;
    frame.CalcPntWorldToCs(lo, piece.m_pnts.m_pnts[0].m_pos);
    V3 hi = lo;
    for (int k = 1; k < piece.m_pnts.Length(); ++k) {
        V3 f;
        frame.CalcPntWorldToCs(f, piece.m_pnts.m_pnts[k].m_pos);
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], f[a]);
            hi[a] = std::max(hi[a], f[a]);
        }
    }
    if (!(lo.z > -depth + margin && hi.z < depth - margin)) return 0;
    V2 const rlo(lo.x - margin, lo.y - margin);
    V2 const rhi(hi.x + margin, hi.y + margin);
    if (!(rlo.x <= rhi.x && rlo.y <= rhi.y)) return 0;
    int const n = clip.Length();
    for (int j = 0; j < n; ++j)
        if (FaceSegmentMeetsRect(clip[j], clip[(j + 1) % n], rlo, rhi)) return 0;
    return FaceInsideRing(clip, V2((lo.x + hi.x) / 2, (lo.y + hi.y) / 2)) ? 1 : -1;
}

} // namespace

// ---- Layouts
// -------------------------------------------------------------------------------------

ShingleColumns ShingleColumnLayout(ShingleColumnInput const& in) {
    ShingleColumns c;
    c.o = in.overlap;
    double const W = in.width, R = in.shingle, L = in.left, Rr = in.right;
    double const D = in.drift;
    auto run = [&](double p, double pitch) {
        // Appends p, p + pitch, ... while below W; false when the pitch cannot end the run.
        if (!(pitch > 0.0) || (W - p) / pitch > c_maxShingleLine) return false;
        for (; p < W; p += pitch) c.x.Add(p, 16);
        return true;
    };
    if (in.hasLeft && in.hasRight && D == 0.0) {
        if (!(R - c.o > 0.0)) return c;
        int n = FaceCeil((W - L - Rr + c.o) / (R - c.o));
        if (n > c_maxShingleLine) return c;
        // A face narrower than its two end pieces holds only them.
        if (n < 0) n = 0;
        double const span = n * R + L + Rr;
        if (in.scaling) {
            if (span > 0.0) c.sx = (W + (n + 1) * c.o) / span;
        } else {
            c.o = (span - W) / (n + 1);
        }
        c.x.Add(0.0, n + 2);
        double p = L * c.sx - c.o;
        for (int k = 0; k < n; ++k, p += R * c.sx - c.o) c.x.Add(p, n + 2);
        c.x.Add(p, n + 2);
    } else if (in.hasLeft && D == 0.0) {
        c.x.Add(0.0, 16);
        if (!run(L - c.o, R - c.o)) c.x.Reset();
    } else if (in.hasRight && D == 0.0) {
        double const pitch = R - c.o;
        if (!(pitch > 0.0) || W / pitch > c_maxShingleLine) return c;
        double p = 0.0;
        for (; p < W; p += pitch) c.x.Add(p, 16);
        c.x.Add(p, 16);
        double const shift = W - (p + Rr);
        for (int k = 0; k < c.x.Length(); ++k) c.x[k] += shift;
    } else if (R > 0.0) {
        if (D != 0.0) c.x.Add(c.o - R, 16);
        if (!run(0.0, R - c.o)) c.x.Reset();
    }
    return c;
}

ShingleRows ShingleRowLayout(double H, double hs, double overlay, bool scaling, bool fix) {
    ShingleRows r;
    r.oy = overlay;
    if (!(hs - overlay > 0.0)) return r;
    int const m = FaceCeil((H - overlay) / (hs - overlay));
    if (m <= 0 || m > c_maxShingleLine) return r;
    if (scaling)
        r.sy = (H + (m - 1) * overlay) / (m * hs);
    else if (!fix && m != 1)
        r.oy = (H - m * hs) / (1 - m);
    double y = 0.0;
    for (int k = 0; k < m; ++k, y += hs * r.sy - r.oy) r.y.Add(y, m);
    return r;
}

// ---- Classification
// ------------------------------------------------------------------------------

RoofPolygon::RoofPolygon(Polys& polys, DynamicArray<int>& roofFaces, int pol,
                         CSys<double> const& frame, double tol)
    : m_polys(&polys), m_pol(pol) {
    Pol* p = pol >= 0 && pol < polys.m_pols.Length() ? polys.m_pols[pol] : nullptr;
    if (p == nullptr || p->Length() < 3) return;
    V3 const up = frame.k.Unit();
    V3 n;
    CalcSurfNormFnc(polys.m_pnts, p->m_polPnt, n, kFaceNormalTol);
    m_frame.AllocK(p->Pos(0), n, up);
    m_slope = m_frame.k.Angle(up);

    if (p->m_pol2d.m_obj == nullptr) p->Alloc2d();
    p->SeparateIh(m_loops, false, true);
    if (m_loops.Length() == 0 || m_loops[0] == nullptr || m_loops[0]->Length() < 2) {
        m_loops.Reset();
        return;
    }
    DynamicArray<int>& outline = *m_loops[0];
    int const nOut = outline.Length();
    DynamicArray<V2> pts(nOut);
    for (int j = 0; j < nOut; ++j) m_frame.CalcPntWorldToCs(pts[j], p->Pos(outline[j]));
    if (FaceSignedArea(pts) < 0.0) {
        m_projClockwise = true;
        outline.Reverse();
        pts.Reverse();
    }
    double minX = pts[0].x, maxX = pts[0].x, minY = pts[0].y;
    for (int j = 1; j < nOut; ++j) {
        minX = std::min(minX, pts[j].x);
        maxX = std::max(maxX, pts[j].x);
        minY = std::min(minY, pts[j].y);
    }

    DynamicArray<SIEP> recs;
    for (int j = 0; j < nOut; ++j) {
        V2 const& P = pts[j];
        V2 const& Q = pts[(j + 1) % nOut];
        int const a = OutlinePnt(j), b = OutlinePnt(j + 1);
        recs.Reset();
        polys.m_polTopo.TwoPntIncidPolys(a, b, recs, true);
        int roofRecs[2] = {-1, -1};
        int count = 0;
        for (int r = 0; r < recs.Length(); ++r) {
            bool isRoof = false;
            for (int f = 0; f < roofFaces.Length() && !isRoof; ++f)
                isRoof = roofFaces[f] == recs[r].m_elem;
            if (!isRoof) continue;
            if (count < 2) roofRecs[count] = r;
            ++count;
        }
        int flags = 0;
        if (count == 1) {
            flags |= e_EdgBorder;
        } else if (count == 2) {
            SIEP const& ra = recs[roofRecs[0]];
            SIEP const& rb = recs[roofRecs[1]];
            double const angle =
                polys.CalculateTwoPolygonsAngle(ra.m_elem, rb.m_elem, ra.m_border, rb.m_border);
            if (angle < kValleyAngle && std::fabs(P.y - Q.y) > tol) flags |= e_EdgValley;
        }
        if (std::fabs(P.y - minY) < tol && std::fabs(Q.y - minY) < tol) flags |= e_EdgEave;
        if (std::fabs(P.x - maxX) < tol && std::fabs(Q.x - maxX) < tol) {
            flags |= e_EdgRight;
            m_rightEdges.Add(j, 4);
        }
        if (std::fabs(P.x - minX) < tol && std::fabs(Q.x - minX) < tol) {
            flags |= e_EdgLeft;
            m_leftEdges.Add(j, 4);
        }
        m_edgeFlags.Add(flags, nOut);
    }
}

int RoofPolygon::OutlinePnt(int j) const {
    int const n = OutlineCount();
    if (n == 0) return -1;
    Pol const* p = m_polys->m_pols[m_pol];
    return p->m_polPnt[(*m_loops[0])[WrapIndex(j, n)]];
}

bool RoofPolygon::IsListedEdge(DynamicArray<int> const& edges, int a, int b) const {
    for (int k = 0; k < edges.Length(); ++k) {
        int const s = OutlinePnt(edges[k]), e = OutlinePnt(edges[k] + 1);
        if ((s == a && e == b) || (s == b && e == a)) return true;
    }
    return false;
}

bool RoofPolygon::HasBorder(DynamicArray<int> const& edges) const {
    for (int k = 0; k < edges.Length(); ++k)
        if (edges[k] >= 0 && edges[k] < m_edgeFlags.Length() &&
            (m_edgeFlags[edges[k]] & e_EdgBorder) != 0)
            return true;
    return false;
}

// ---- Roof volume
// ---------------------------------------------------------------------------------

V2 RoofPolygon::EdgeShift(int e, V2 const& d, ShinglesPreset const& preset) const {
    int const n = m_edgeFlags.Length();
    int const flags = n > 0 ? m_edgeFlags[WrapIndex(e, n)] : 0;
    double const ox = preset.m_values[e_ValOverhangX];
    if ((flags & e_EdgBorder) != 0) {
        if ((flags & e_EdgLeft) != 0) return V2(-ox, 0.0);
        if ((flags & e_EdgRight) != 0) return V2(ox, 0.0);
        if ((flags & e_EdgEave) != 0) return V2(0.0, -preset.m_values[e_ValOverhangY]);
        return V2(0.0, 0.0);
    }
    if ((flags & e_EdgValley) != 0) {
        // The outline runs anticlockwise in the face frame, so the face lies to the left of d
        // and (d.y, -d.x) points away from it: a positive offset widens the volume.
        double const s = preset.m_values[e_ValInnerOffset];
        return V2(d.y * s, -d.x * s);
    }
    return V2(0.0, 0.0);
}

bool RoofPolygon::CreateRoofVolume(CVolumes& vol, ShinglesPreset const& preset,
                                   RoofShapes const& shapes, double tol) {
    int const n = OutlineCount();
    if (n < 2 || m_polys->m_elems == nullptr) return false;
    Pol const* p = m_polys->m_pols[m_pol];
    DynamicArray<V2> pts(n);
    for (int j = 0; j < n; ++j) m_frame.CalcPntWorldToCs(pts[j], p->Pos((*m_loops[0])[j]));

    Polys outline(*m_polys->m_elems);
    DynamicArray<int> idx;
    auto addVertex = [&](V2 const& q) {
        V3 w;
        m_frame.CalcPntCsToWorld(w, q.x, q.y, 0.0);
        idx.Add(outline.m_pnts.AddPoint(w, 2 * n), 2 * n);
    };
    for (int j = 0; j < n; ++j) {
        V2 const& P = pts[j];
        V2 const e = FaceUnit(P - pts[(j + n - 1) % n]);
        V2 const h = FaceUnit(pts[(j + 1) % n] - P);
        V2 const o1 = EdgeShift(j - 1, e, preset);
        V2 const o2 = EdgeShift(j, h, preset);
        V2 const delta = o2 - o1;
        double const w = h.x * e.y - h.y * e.x;
        if (std::fabs(w) >= kParallelEdges) {
            double const t = (h.x * delta.y - h.y * delta.x) / w;
            addVertex(P + o1 + e * t);
        } else {
            // Parallel neighbours: each keeps its own shifted line, joined by a step where the
            // shifts differ (the coincident point is merged away where they agree).
            addVertex(P + o1);
            addVertex(P + o2);
        }
    }
    if (!outline.AddPol(idx, 1)) return false;
    outline.MergePolyPointsUV(0, tol);
    bool unfixable = false;
    if (outline.m_pols[0]->Length() < 3 || outline.FixDegeneratePolyUV(0, unfixable) || unfixable)
        return false;
    V3 const normal = m_frame.k;
    outline.AlignPolygonUV(0, normal);

    Pol const* q = outline.m_pols[0];
    V2 lo(0, 0), hi(0, 0);
    for (int k = 0; k < q->Length(); ++k) {
        V2 l;
        m_frame.CalcPntWorldToCs(l, q->Pos(k));
        if (k == 0) {
            lo = hi = l;
            continue;
        }
        lo = V2(std::min(lo.x, l.x), std::min(lo.y, l.y));
        hi = V2(std::max(hi.x, l.x), std::max(hi.y, l.y));
    }
    m_width = std::fabs(hi.x - lo.x);
    m_height = std::fabs(hi.y - lo.y);
    V3 corner;
    m_frame.CalcPntCsToWorld(corner, lo.x, lo.y, 0.0);
    m_frame.origin = corner;
    m_clip.Reset();
    for (int k = 0; k < q->Length(); ++k) {
        V2 l;
        m_frame.CalcPntWorldToCs(l, q->Pos(k));
        m_clip.Add(l, q->Length());
    }
    m_clipDepth = 0.0;

    Shape3D const* shingle = shapes.Slot(e_PartShingle);
    if (!ShingleHasGeometry(shingle)) return true;
    double d = ShingleSize(*shingle).z;
    if (Shape3D const* left = shapes.Slot(e_PartLeft)) d += ShingleSize(*left).z;
    // A flat piece still needs a prism with an inside.
    d = std::max(d, 100.0 * tol);

    m_clipDepth = 2.0 * d;
    outline.MoveC4d(normal * (-2.0 * d));
    outline.ExtrudePolysUV(nullptr, nullptr, 4.0 * d, nullptr, nullptr, false, nullptr, 0);
    outline.ShrinkPolNull();
    if (FaceSignedVolume(outline) < 0.0) outline.FlipPolysUV();

    Polys const& sp = shingle->polys;
    int const last = sp.m_pols.Length() - 1;
    if (last >= 0 && sp.m_pols[last] != nullptr && sp.m_pols[last]->m_matI != -1) {
        int const m = sp.m_pols[last]->m_matI;
        Container<CMaterial> const& mats = shingle->m_elems.m_materials;
        if (m >= 0 && m < mats.Length() && mats[m] != nullptr)
            outline.SetMaterial(m_polys->m_elems->AddMatUniq(*mats[m], 3));
    }

    outline.ResetTopo();
    outline.m_polTopo.AllocPntPolI();
    VectorArray<V3, double> dirs;
    outline.CalculatePointsNormals(dirs);
    DynamicArray<int> grown;
    outline.OffsetPolysUV(grown, nullptr, 10.0 * tol, dirs);
    Polys prism(*m_polys->m_elems);
    AppendPointRecords(prism.m_pnts, outline.m_pnts);
    prism.AddPolysEqualPntsUV(outline, grown);
    vol.AddObject(prism, true, 1, nullptr);
    return true;
}

// ---- Laying
// --------------------------------------------------------------------------------------

void RoofPolygon::CreateRegLeftRighShingles(Polys& out, ShinglesPreset const& preset,
                                            RoofShapes const& shapes, double tol,
                                            RoofStatistic* stat, e_ShingleClip clip) {
    Shape3D const* shingle = shapes.Slot(e_PartShingle);
    if (shingle == nullptr || out.m_elems == nullptr) return;
    CVolumes vol(*out.m_elems, false, false);
    if (!CreateRoofVolume(vol, preset, shapes, tol) || vol.objects.Length() == 0 ||
        vol.objects[0] == nullptr)
        return;
    ShingleVolumeClip const planes(*vol.objects[0], tol);

    bool const scaling = (preset.m_flags & c_shingleFlagScaling) != 0;
    bool const fixY = (preset.m_flags & c_shingleFlagOverlayYFix) != 0;
    Shape3D const* left = shapes.Slot(e_PartLeft);
    Shape3D const* right = shapes.Slot(e_PartRight);
    ShingleColumnInput in;
    in.width = m_width;
    in.shingle = ShingleSize(*shingle).x;
    in.left = left != nullptr ? ShingleSize(*left).x : 0.0;
    in.right = right != nullptr ? ShingleSize(*right).x : 0.0;
    in.overlap = preset.m_values[e_ValOverlayX];
    in.drift = preset.m_values[e_ValDriftX];
    bool const leftBorder = HasBorder(m_leftEdges);
    bool const rightBorder = HasBorder(m_rightEdges);
    in.hasLeft = leftBorder && left != nullptr;
    in.hasRight = rightBorder && right != nullptr;
    in.scaling = scaling;
    ShingleColumns const cols = ShingleColumnLayout(in);
    ShingleRows const rows = ShingleRowLayout(m_height, ShingleSize(*shingle).y,
                                              preset.m_values[e_ValOverlayY], scaling, fixY);
    if (rows.y.Length() == 0) return;

    int const nCol = cols.x.Length();
    for (int c = 0; c < nCol; ++c) {
        int kind = e_PartShingle;
        if (c == 0 && leftBorder)
            kind = e_PartLeft;
        else if (c == nCol - 1 && rightBorder)
            kind = e_PartRight;
        Shape3D const* shape = shapes.Slot(e_ShinglePart(kind));
        if (shape == nullptr) shape = shingle;
        if (!ShingleHasGeometry(shape)) continue;
        V3 const size = ShingleSize(*shape);
        for (int v = 0; v < rows.y.Length(); ++v) {
            double x = cols.x[c];
            if (in.drift != 0.0) x += std::fmod(in.drift * v, 1.0) * (cols.sx * size.x - cols.o);
            CSys<double> place(m_frame.i * (size.x * cols.sx), m_frame.j * (size.y * rows.sy),
                               m_frame.k * size.z,
                               m_frame.origin + m_frame.i * x + m_frame.j * rows.y[v]);
            Polys piece(*out.m_elems);
            shapes.PlaceCopy(piece, *shape, place);
            // The clip keeps the inside of the piece only when the piece faces outward like
            // the roof volume does; a shape stored the other way round is turned.
            if (FaceSignedVolume(piece) < 0.0) piece.FlipPolysUV();
            Polys result(*out.m_elems);
            // Only the pieces near the volume's sides are clipped; one well inside it is kept
            // whole as the clip would keep it, one well outside has nothing to clip.
            int const side = FacePieceSide(piece, m_frame, m_clip, m_clipDepth, kClipMargin * tol);
            // A piece within the volume but near its sides counts as cut, as the boolean
            // reports the volume it stays inside as touched.
            bool cut = false;
            if (side > 0) {
                result.AddPolysNurbsUV(piece, true, false, false);
            } else if (side == 0) {
                int const how = clip == e_ShingleClipPlanes ? planes.Clip(result, piece)
                                                            : ShingleVolumeClip::e_ClipUnsure;
                if (how == ShingleVolumeClip::e_ClipInside) {
                    result.AddPolysNurbsUV(piece, true, false, false);
                    cut = true;
                } else if (how == ShingleVolumeClip::e_ClipCut) {
                    cut = true;
                } else if (how == ShingleVolumeClip::e_ClipUnsure) {
                    DynamicArray<int> cuts;
                    BooleanRT_UV(vol, result, &cuts, piece, nullptr, e_RTBoolInt, tol);
                    cut = cuts.Length() > 0;
                }
            }
            FaceCleanCut(result);
            if ((side > 0 || cut) && FaceLivePols(result) > 0) {
                out.AddPolysNurbsUV(result, true, false, false);
                if (stat != nullptr) stat->Count(kind, true);
                continue;
            }
            V3 const middle = place.origin + place.i * 0.5 + place.j * 0.5;
            if (vol.CalcPointInside(0, middle, kInsideTol)) {
                out.AddPolysNurbsUV(piece, true, false, false);
                if (stat != nullptr) stat->Count(kind, false);
            }
        }
    }
}
