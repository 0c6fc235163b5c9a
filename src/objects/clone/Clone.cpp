/*
 * Each layout turns its arguments into one offset or frame per copy and hands it to a writer:
 * _CloneLibObj when LibShape finds a current library shape, else CloneSceneObj. Scene copies and
 * the polygon part of Mirror meet in WriteCopy, which needs one position per input point, in input
 * order. The gap functions use the same spacing arithmetic as the layouts, so a dialog value and
 * the written result agree. Spray also keeps triangles and running area sums between calls, which
 * UpdateCloneSurf must bring up to date before a point is drawn.
 */
#include "objects/clone/Clone.h"

#include "geom/elem/AlignPolNorm.h"
#include "library/BShapeLibrary.h"
#include "library/OldLibFile.h"
#include "mesh/curs/Cur.h"
#include "mesh/polys/Elements.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Surf.h"
#include "objects/clone/BRand.h"
#include "objects/clone/CloneRail.h"
#include "scene/Ucs.h"

#include <cmath>
#include <vector>

namespace {

// The mirror about the plane through a with normal n (n . n = l > 0) as a frame: p' = R p + t
// with R = I - 2 n n^T / l and t = 2 (a . n / l) n.
CSys<double> CloneMirrorFrame(Vec3<double> const& a, Vec3<double> const& n, double l) {
    // Gives the image of one world axis. Dividing by l lets n have any length: with n = (0, 2, 0)
    // and l = 4, the y axis becomes (0, 1, 0) - n * 1 = (0, -1, 0), and x and z stay as they are.
    auto const reflect = [&](Vec3<double> const& e) { return e - n * (2.0 * e.Dot(n) / l); };
    // The last argument is the image of the world origin. For a = (0, 3, 0) with the same n it is
    // n * (2 * 6 / 4) = (0, 6, 0), twice the distance to the plane.
    return CSys<double>(reflect(Vec3<double>(1, 0, 0)), reflect(Vec3<double>(0, 1, 0)),
                        reflect(Vec3<double>(0, 0, 1)), n * (2.0 * a.Dot(n) / l));
}

} // namespace

Clone::Clone(Elements& elems) : GObj(elems) {}

// m_lib and m_areaObj are only pointed at, so neither object is deleted here.
Clone::~Clone() = default;

// Mode -1 equals no e_CloneArea value, so the next UpdateCloneSurf with a pick rebuilds its
// triangles. m_lib is kept: the library choice outlives the geometry.
void Clone::ResetGeom() {
    GObj::ResetGeom();
    m_areaMode = -1;
    m_areaObj = nullptr;
    m_areaPol = -1;
    m_areaPnts = 0;
    m_areaTris.Reset();
    m_areaSums.Reset();
}

// The layouts use this result to choose their source: non-null means library copies, even when
// scene points are selected too. An entry that is not a Shape fails the cast and gives null, as
// does an invalid preset, and the caller then falls back to the scene.
Shape* Clone::LibShape() const {
    if (m_lib == nullptr || m_lib->CurLibType() < 0) return nullptr;
    int index = 0;
    OldLibFile* f = m_lib->ShapeM(index);
    if (f == nullptr || !m_lib->IsPresetValid(index)) return nullptr;
    auto* shape = dynamic_cast<Shape*>(f);
    return shape != nullptr && shape->IsPresetValid() ? shape : nullptr;
}

// ---- Mirror -------------------------------------------------------------------------------------

bool Clone::Mirror(Vec3<double> const& a, Vec3<double> const& b, Ucs const& ucs) {
    return Mirror(a, b, ucs.m_cs.k);
}

// Example: a = (0, 0, 0), b = (1, 0, 0) and k = (0, 0, 1) give n = (0, -1, 0) and l = 1, and the
// point (2, 3, 0) goes to (2, -3, 0). An empty selection with a valid plane still returns true.
bool Clone::Mirror(Vec3<double> const& a, Vec3<double> const& b, Vec3<double> const& k) {
    Vec3<double> const n = (b - a).Cross(k);
    // l is the squared length of n, which is never normalized; the later formulas divide by l
    // instead. The test below is written as a negation so that a NaN is refused too, and isfinite
    // refuses an overflowed product.
    double const l = n.Dot(n);
    // Without a plane there is no mirror image: nothing is written rather than points at
    // infinity.
    if (!(l > 0.0) || !std::isfinite(l) || m_elems == nullptr) return false;
    int const np = m_elems->InPntCount();
    VectorArray<Vec3<double>, double> pos;
    for (int i = 0; i < np; ++i) {
        pos.Add(MirroredPnt(m_elems->m_inPnts[i], a, n, l), np);
    }
    // A reflection reverses the winding, hence flip. The NURBS surfaces are left out by WriteCopy
    // and follow below from m_polys.
    WriteCopy(pos, true);
    if (m_polys.m_surfs.Length() > 0) {
        // The surfaces are transformed in a temporary model, so m_polys keeps the source geometry
        // and a second Mirror starts from the same surfaces.
        Polys tmp(*m_elems);
        tmp.AddPolysNurbsUV(m_polys, false, true, false);
        tmp.ClearElem();
        tmp.TransfCStoWORLD(CloneMirrorFrame(a, n, l));
        tmp.FlipSurfs();
        m_elems->WriteSurfaces(tmp.m_surfs, tmp.m_pnts);
    }
    return true;
}

// pos[i] is the new place of input point i. The element lists are index lists into the input
// points, so pos must keep their order and count. flip is for copies whose transform reverses
// orientation.
void Clone::WriteCopy(VectorArray<Vec3<double>, double> const& pos, bool flip) {
    int const np = pos.Length();
    int const ne = m_elems->ElemCount();
    // NURBS surfaces are written from the model, over points of their own; a polygon of fewer
    // than two points is not an element.
    auto const written = [this](int e) {
        DynamicArray<int> const* list = m_elems->m_elemPnts[e];
        return list != nullptr && !m_elems->IsNurbsSurface(e) && list->Length() >= 2;
    };
    // A point that only NURBS surfaces use would be left without a polygon: it is not copied.
    // Points of no element at all (a selected lone point) are.
    std::vector<char> bySurface(std::size_t(np), 0), byWritten(std::size_t(np), 0);
    // Example: a surface uses points 0 to 3 and a polygon uses 2 to 4. Points 0 and 1 are then
    // marked by the surface alone and get no copy, while 2, 3 and 4 do. Point 5, used by nothing,
    // has neither mark and is copied.
    for (int e = 0; e < ne; ++e) {
        DynamicArray<int> const* list = m_elems->m_elemPnts[e];
        // An element of fewer than two points that is no surface marks nothing, so its point
        // counts as a lone one and is copied unless a surface uses it as well.
        if (list == nullptr || (!written(e) && !m_elems->IsNurbsSurface(e))) continue;
        std::vector<char>& users = written(e) ? byWritten : bySurface;
        for (int k = 0; k < list->Length(); ++k)
            if (int const i = (*list)[k]; i >= 0 && i < np) users[std::size_t(i)] = 1;
    }
    // Skipped points keep a null entry. Closing the gaps would shift the later entries, and the
    // element lists below would pick the wrong vertices.
    DynamicArray<st_GCoreVertex*> vertices;
    for (int i = 0; i < np; ++i)
        vertices.Add(bySurface[std::size_t(i)] != 0 && byWritten[std::size_t(i)] == 0
                         ? nullptr
                         : m_elems->WritePnt(pos[i]),
                     np);
    // One entry per element, null for those not written, so that the maps find each copy at
    // its source's index.
    DynamicArray<st_GCorePolygon*> polygons;
    for (int e = 0; e < ne; ++e) {
        DynamicArray<int> const* list = m_elems->m_elemPnts[e];
        if (!written(e)) {
            polygons.Add(nullptr, ne);
            continue;
        }
        DynamicArray<st_GCoreVertex*> verts;
        for (int k = 0; k < list->Length(); ++k) {
            int const i = (*list)[k];
            // An index out of range leaves a null in its slot, so the other vertices keep their
            // positions in the element.
            verts.Add(i >= 0 && i < np ? vertices[i] : nullptr, list->Length());
        }
        // For example, corners 0, 1, 2, 3 become 0, 3, 2, 1. Taking the address of verts[0] needs
        // a list that is not empty, which written() ensures by asking for two points.
        if (flip && (m_elems->IsFace(e) || m_elems->IsPatch(e)))
            FlipNormArray(&verts[0], verts.Length());
        polygons.Add(m_elems->WriteElem(e, verts), ne);
    }
    // This comes last because the map values are copied by pairing old and new indices, so both
    // arrays must be complete.
    m_elems->WriteOldPntMaps(vertices, polygons);
}

// ---- Writers ------------------------------------------------------------------------------------

void Clone::CloneSceneObj(double const* offset) {
    // offset must point to three doubles; null writes nothing.
    if (m_elems == nullptr || offset == nullptr) return;
    Vec3<double> const d(offset[0], offset[1], offset[2]);
    VectorArray<Vec3<double>, double> pos;
    int const np = m_elems->InPntCount();
    for (int i = 0; i < np; ++i) pos.Add(m_elems->m_inPnts[i] + d, np);
    WriteCopy(pos, false);
}

// The point keeps its coordinates while the frame under them changes, so longer axes in to enlarge
// the copy. With from at (5, 0, 0) with unit axes, and to at the origin with axes of length 2, the
// point (6, 0, 0) has local x = 1 and lands on (2, 0, 0). The spiral and the random size of Spray
// work this way.
void Clone::CloneSceneObj(CSys<double> const& to, CSys<double> const& from) {
    if (m_elems == nullptr) return;
    VectorArray<Vec3<double>, double> pos;
    int const np = m_elems->InPntCount();
    for (int i = 0; i < np; ++i) {
        Vec3<double> local;
        from.CalcPntWorldToCs(local, m_elems->m_inPnts[i]);
        Vec3<double> w;
        to.CalcPntCsToWorld(w, local);
        pos.Add(w, np);
    }
    WriteCopy(pos, false);
}

bool Clone::_CloneLibObj(CSys<double> const& frame, int turn, Vec2<double> const& pivot) {
    Shape* shape = LibShape();
    if (shape == nullptr || m_elems == nullptr) return false;
    Vec3<double> const size = shape->m_dim;
    CSys<double> place = frame;
    if (turn != 0) {
        Vec3<double> const i = frame.i;
        Vec3<double> const j = frame.j;
        place.origin = frame.origin + i.Unit() * size.y;
        place.i = j;
        place.j = j.Cross(frame.k).Unit();
    }
    place.i = place.i * size.x;
    place.j = place.j * size.y;
    place.k = place.k * size.z;
    // The axes already carry the size here, so the pivot is a fraction of the shape: with size.x =
    // 10 and pivot.x = 0.5 the origin moves back by 5 along i. Done before the scaling, it would
    // move by 0.5 only.
    place.origin = place.origin - place.i * pivot.x - place.j * pivot.y;
    int const kind = LibTypeKind(shape->m_id.type);
    Curs* curs = shape->CursMP();
    // A shape is written either as curves or as polygons, never both. Kind 2, or a shape without
    // curves, goes on to the polygon branch.
    if (kind != 2 && curs != nullptr && curs->CurCount() > 0) {
        // The library's own curves stay untouched, so the same shape can be placed again in
        // another frame.
        Curs copy(*curs);
        for (int k = 0; k < copy.m_pnts.Length(); ++k) {
            Vec3<double>& p = copy.m_pnts.m_pnts[k].m_pos;
            // The input is a temporary copy of p because p is also the output; otherwise a
            // coordinate could be overwritten while it is still being read.
            place.CalcPntCsToWorld(p, Vec3<double>(p));
            copy.m_pnts.m_pnts[k].m_status = Pnt<double>::c_new;
            copy.m_pnts.m_pnts[k].m_tag = -1;
        }
        // Moving and scaling the points changes the curve lengths, so they are recomputed after
        // the whole point loop.
        for (int c = 0; c < copy.CurCount(); ++c)
            if (Cur* cur = copy.m_curs[c]) cur->ReAllocLength();
        m_elems->WriteCurs(copy.m_curs, copy.m_pnts, nullptr);
        return true;
    }
    Polys* polys = shape->PolysMP();
    if (polys == nullptr) return false;
    Polys tmp(*m_elems);
    tmp.AddPolysNurbsUV(*polys, true, true, false);
    tmp.ShrinkNull();
    tmp.ClearElem();
    tmp.TransfCStoWORLD(place);
    m_elems->WritePolys(tmp.m_pols, tmp.m_maps, nullptr);
    if (tmp.m_surfs.Length() > 0) m_elems->WriteSurfaces(tmp.m_surfs, tmp.m_pnts);
    return true;
}

// ---- Layouts ------------------------------------------------------------------------------------

Vec3<double> Clone::GetObjDimensions(CSys<double> const& frame) const {
    // The library shape comes first here, as in the layouts, so that the spacing is computed from
    // the same source that is written. Its size does not depend on frame; a scene box does, so
    // pass the frame the layout uses.
    if (Shape const* shape = LibShape()) return shape->m_dim;
    if (m_elems != nullptr && m_elems->InPntCount() > 0) {
        BBox<double> const box = m_elems->CalcPntsBoxCS(frame);
        return box.max - box.min;
    }
    return Vec3<double>(0, 0, 0);
}

void Clone::CloneVector(Vec3<double> const& from, Vec3<double> const& to, int useY, int count,
                        int mode, Vec2<double> const& pivot, CSys<double> const& frame) {
    if (count <= 0) return;
    Vec3<double> step;
    if (mode == 0) {
        step = to - from;
    } else if (mode == 1) {
        // Example for mode 1: handles 10 apart, extent 1 and count 4 give a step of (10 - 1) / 3 =
        // 3. The copies start at 0, 3, 6 and 9, and the last one ends at 10. A span shorter than
        // the extent gives a negative step.
        Vec3<double> const ext = GetObjDimensions(frame);
        double const e = useY != 0 ? ext.y : ext.x;
        // One copy has no interval to divide: it stays at the start.
        double const len = count > 1 ? ((to - from).Length() - e) / (count - 1) : 0.0;
        step = (to - from).Unit() * len;
    } else {
        return;
    }
    bool const lib = LibShape() != nullptr;
    for (int j = 0; j < count; ++j) {
        // The offset is taken from the start each time rather than summed, so rounding errors do
        // not build up. A library copy needs a place, from + d; a scene copy needs only the shift
        // d from where the source lies.
        Vec3<double> const d = step * static_cast<double>(j);
        if (lib) {
            CSys<double> f = frame;
            f.origin = from + d;
            _CloneLibObj(f, useY, pivot);
        } else {
            double const o[3] = {d.x, d.y, d.z};
            CloneSceneObj(o);
        }
    }
}

// With the same numbers as above, mode 1 gives (10 - 4 * 1) / 3 = 2, the step of 3 less the
// extent. A negative result means that neighbours overlap.
double Clone::GetVectorGap(Vec3<double> const& from, Vec3<double> const& to, int useY, int count,
                           int mode, CSys<double> const& frame) const {
    Vec3<double> const ext = GetObjDimensions(frame);
    double const e = useY != 0 ? ext.y : ext.x;
    double const d = (to - from).Length();
    if (mode == 1) return count > 1 ? (d - count * e) / (count - 1) : d - e;
    return d - e;
}

// Only the direction from one handle to the other is used, not their distance. In mode 1 a gap of
// 2 with four copies of extent 1 gives back 3 * 2 + 4 * 1 = 10. With a single copy the gap drops
// out and the vector is as long as the extent.
Vec3<double> Clone::SetVectorGap(Vec3<double> const& from, Vec3<double> const& to, int useY,
                                 int count, int mode, double gap, CSys<double> const& frame) const {
    Vec3<double> const ext = GetObjDimensions(frame);
    double const e = useY != 0 ? ext.y : ext.x;
    Vec3<double> const u = (to - from).Unit();
    if (mode == 1) return u * ((count - 1) * gap + count * e);
    return u * (e + gap);
}

void Clone::Array(Vec3<double> const& extent, Vec2<double> const& shift, int nx, int ny, int nz,
                  int mode, CSys<double> const& frame) {
    if (nx < 1 || ny < 1 || nz < 1) return;
    int const n[3] = {nx, ny, nz};
    Vec3<double> step;
    if (mode == 0) {
        step = extent;
    } else if (mode == 1) {
        // An axis with one copy still needs a step, because the row shift multiplies it: with nx =
        // 1 and a nonzero shift.x, step.x moves each further row along x.
        Vec3<double> const e = GetObjDimensions(frame);
        for (int a = 0; a < 3; ++a)
            step[a] = n[a] > 1 ? (extent[a] - e[a]) / (n[a] - 1) : extent[a] - e[a];
    } else {
        return;
    }
    bool const lib = LibShape() != nullptr;
    for (int j = 0; j < nx; ++j)
        for (int k = 0; k < ny; ++k)
            for (int l = 0; l < nz; ++l) {
                // Example: step.x = 4 and shift.x = 0.5 put copy j = 1 of row k = 1 at x = 4 + 4 *
                // 1 * 0.5 = 6. The shift is a fraction of the step and grows with the row number.
                double x = step.x * j;
                if (shift.x != 0.0) x += step.x * k * shift.x;
                double y = step.y * k;
                if (shift.y != 0.0) y += step.y * j * shift.y;
                double const z = step.z * l;
                Vec3<double> const d = frame.i * x + frame.j * y + frame.k * z;
                if (lib) {
                    CSys<double> f = frame;
                    f.origin = frame.origin + d;
                    _CloneLibObj(f, 0, Vec2<double>(0, 0));
                } else if (j != 0 || k != 0 || l != 0) {
                    double const o[3] = {d.x, d.y, d.z};
                    CloneSceneObj(o);
                }
            }
}

// Each axis is worked out alone, so a count of 1 on one axis does not affect the others. Extent
// 10, size 1 and count 4 give a gap of 2 in mode 1; with count 1 the gap is 10 - 1 = 9.
Vec3<double> Clone::GetArrayGap(Vec3<double> const& extent, Vec3<int> const& counts, int mode,
                                CSys<double> const& frame) const {
    Vec3<double> const e = GetObjDimensions(frame);
    Vec3<double> gap;
    for (int a = 0; a < 3; ++a) {
        int const c = counts[a];
        if (mode == 1 && c > 1)
            gap[a] = (extent[a] - c * e[a]) / (c - 1);
        else
            gap[a] = extent[a] - e[a];
    }
    return gap;
}

// The inverse of GetArrayGap for the same counts, mode and frame: 3 * 2 + 4 * 1 = 10 for four
// copies, and 1 + 9 = 10 for one. Both branches must stay matched with those above.
Vec3<double> Clone::SetArrayGap(Vec3<double> const& gap, Vec3<int> const& counts, int mode,
                                CSys<double> const& frame) const {
    Vec3<double> const e = GetObjDimensions(frame);
    Vec3<double> extent;
    for (int a = 0; a < 3; ++a) {
        int const c = counts[a];
        if (mode == 1 && c > 1)
            extent[a] = (c - 1) * gap[a] + c * e[a];
        else
            extent[a] = e[a] + gap[a];
    }
    return extent;
}

// Angles are in radians. In mode 1 a half turn with count 4 has steps of a quarter of pi, and copy
// 4 stands at the full half turn. A zero angle, a count below 1 or another mode writes nothing.
void Clone::RadialClone(double radius, double angle, double height, bool spiral, double endRadius,
                        double endScale, int count, int mode, Vec2<double> const& pivot,
                        CSys<double> const& frame) {
    if (angle == 0.0 || count < 1) return;
    double step = 0.0;
    if (mode == 0)
        step = angle;
    else if (mode == 1)
        step = angle / count;
    else
        return;
    bool const lib = LibShape() != nullptr;
    if (!lib && (m_elems == nullptr || m_elems->InPntCount() == 0)) return;
    // The scene source is read in the frame where copy 0 would stand, radius along i from the
    // centre, so that the copies keep the source's position relative to the circle.
    CSys<double> source = frame;
    frame.CalcPntCsToWorld(source.origin, Vec3<double>(radius, 0, 0));
    for (int j = lib ? 0 : 1; j <= count; ++j) {
        // t reaches 1 at copy count, where the end values hold exactly. Halfway, a radius going
        // from 10 to 20 is 15 and an endScale of 3 gives the size 2.
        double const t = static_cast<double>(j) / count;
        // Starting again from frame for each copy keeps the turns and sizes from compounding.
        CSys<double> f = frame;
        f._RotateCSys(j * step);
        double r = radius;
        if (spiral) {
            double const s = 1.0 + (endScale - 1.0) * t;
            f.i = f.i * s;
            f.j = f.j * s;
            f.k = f.k * s;
            r = radius + (endRadius - radius) * t;
        }
        // Unit is needed because the spiral has scaled f.i; without it the size factor would
        // multiply the radius as well.
        f.origin = frame.origin + f.i.Unit() * r;
        if (height != 0.0) f.origin = f.origin + frame.k.Unit() * (height * t);
        if (lib)
            _CloneLibObj(f, 0, pivot);
        else
            CloneSceneObj(f, source);
    }
}

// ---- Rail ---------------------------------------------------------------------------------------

void Clone::Rail(Cur* rail, Vec3<double> const& src, Vec2<double> const& pivot,
                 Vec3<double> const& start, bool alignToView, int count,
                 BaseViewport<double> const* vpt) {
    if (rail == nullptr || rail->SegCount() <= 0 || m_elems == nullptr) return;
    bool const lib = LibShape() != nullptr;
    if (!lib && m_elems->InPntCount() == 0) return;
    if (count < 1) count = 1;
    e_PAxis const axis = vpt != nullptr ? vpt->PAxis() : e_PAxisPersp;
    // This range test relies on the six orthographic axis values being consecutive, from
    // e_PAxisPosX to e_PAxisNegZ.
    bool const ortho = axis >= e_PAxisPosX && axis <= e_PAxisNegZ;
    // Without an orthographic view the copies stand on the ground plane, k up: the default
    // frame, made like the view frames (j = i x k), so that aligned copies are turned, never
    // mirrored, against the source.
    CSys<double> const view = ortho ? vpt->RCSysC()
                                    : CSys<double>(Vec3<double>(1, 0, 0), Vec3<double>(0, 0, 1),
                                                   Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 0));
    // The source has the view's own axes, so a copy that is not aligned is a plain translation of
    // the selection.
    CSys<double> source = view;
    source.origin = src;

    rail->ReAllocLength();
    double const length = CloneRailLength(*rail);
    // Example: a rail of length 12 with four copies. Closed, the step is 3 and the copies stand at
    // 0, 3, 6 and 9, since 12 would be the start again. Open, the step is 4 and they stand at 0,
    // 4, 8 and 12.
    int const steps = rail->m_closed ? count : count - 1;
    // One copy on an open rail has no interval to divide: it stands at the rail's start.
    double const h = steps > 0 ? length / steps : 0.0;
    Vec3<double> first;
    rail->CalcPnt(first, 0, rail->Seg()[0]->StartT());
    // The rail itself is not moved; the shift is added to each point taken from it.
    Vec3<double> const shift = start - first;
    Vec3<double> const k = view.k.Unit();
    for (int j = 0; j < count; ++j) {
        int seg = -1;
        double t = 0.0;
        CloneRailLocate(*rail, length, j * h, seg, t);
        if (seg < 0 || rail->Seg()[seg] == nullptr) continue;
        Vec3<double> p;
        Vec3<double> d;
        rail->CalcPnt(p, seg, t);
        rail->Seg()[seg]->CalcTan(d, t);
        CSys<double> f = view;
        f.origin = p + shift;
        f.k = k;
        if (alignToView) {
            // In an orthographic view the copies turn in the view's plane only.
            if (ortho) {
                // The remainder must name the view axis, 0 for x, 1 for y and 2 for z, for both
                // directions of looking. This rests on the enumerator values, and reordering them
                // would drop the wrong component.
                int const along = axis % 3;
                if (along == 0) d.x = 0.0;
                if (along == 1) d.y = 0.0;
                if (along == 2) d.z = 0.0;
            }
            f.i = d.Unit();
            f.j = f.i.Cross(k);
            // i and k need not be at right angles: where the tangent is 30 degrees off k, the
            // product has length 0.5 and is brought to 1. A tangent along k gives no direction at
            // all, and the negated test also skips a NaN.
            double const lj = f.j.Length();
            if (!(lj > 1e-12) || !std::isfinite(lj)) continue;
            f.j = f.j * (1.0 / lj);
        }
        if (lib) {
            _CloneLibObj(f, 0, pivot);
        } else {
            // CloneSceneObj reads the input points and element lists after this call, so RemoveAll
            // has to leave those arrays in place.
            m_elems->RemoveAll();
            CloneSceneObj(f, source);
        }
    }
}

// out is not cleared, so a caller that reuses it finds its earlier points in front.
void Clone::RailObjPnts(VectorArray<Vec3<double>, double>& out, Vec3<double> const& from,
                        Vec3<double> const& to, bool follow) const {
    if (m_elems == nullptr) return;
    int const np = m_elems->InPntCount();
    Vec3<double> const d = follow ? Vec3<double>(0, 0, 0) : to - from;
    for (int i = 0; i < np; ++i) out.Add(m_elems->m_inPnts[i] + d, np);
}

// ---- Spray --------------------------------------------------------------------------------------

void Clone::UpdateCloneSurf(int area, GObj const* picked, Ucs const& ucs) {
    Pol const* pol = ucs.PickPolC();
    if (pol == nullptr || picked == nullptr) return;
    Polys const& ps = picked->m_polys;
    int index = -1;
    // The pick is found by pointer. A polygon that is not in picked's model leaves index at -1.
    for (int k = 0; k < ps.m_pols.Length() && index < 0; ++k)
        if (ps.m_pols[k] == pol) index = k;
    if (m_areaMode == area && m_areaObj == picked && m_areaPol == index &&
        m_areaPnts == ps.m_pnts.Length())
        return;
    m_areaTris.Reset();
    m_areaSums.Reset();
    // The key is stored before the test of index, so a pick that was not found is remembered too,
    // with empty arrays, and is not searched into triangles again.
    m_areaMode = area;
    m_areaObj = picked;
    m_areaPol = index;
    m_areaPnts = ps.m_pnts.Length();
    if (index < 0) return;
    DynamicArray<int> pols;
    if (area == e_CloneAreaConnected)
        ps.CalculateConnected_slow(pols, nullptr, index);
    else if (area == e_CloneAreaPol)
        pols.Add(index, 1);
    // The sum runs on across polygons: areas 2, 3 and 5 are stored as 2, 5 and 10. m_areaTris and
    // m_areaSums must grow together, because an index found in the sums is used on the triangles.
    double sum = 0.0;
    for (int k = 0; k < pols.Length(); ++k) {
        int const i = pols[k];
        if (i < 0 || i >= ps.m_pols.Length() || ps.m_pols[i] == nullptr) continue;
        DynamicArray<Vec3<int>> tris;
        ps.m_pols[i]->CalcTriple(tris, nullptr);
        for (int t = 0; t < tris.Length(); ++t) {
            m_areaTris.Add(tris[t], 16);
            sum += AreaTriangle(ps.m_pnts, tris[t]);
            m_areaSums.Add(sum, 16);
        }
    }
}

void Clone::Spray(Vec3<double> const& centre, double radius, int perArea, int count, int rotate,
                  int scale, double minScale, double maxScale, int area, GObj const* picked,
                  Ucs const& ucs) {
    UpdateCloneSurf(area, picked, ucs);
    if (perArea != 0) {
        double a = 0.0;
        if (area == e_CloneAreaDisc)
            a = 3.141592653589793 * radius * radius;
        else if (m_areaSums.Length() > 0)
            a = m_areaSums[m_areaSums.Length() - 1];
        // Here count is a density: radius 2 has an area of about 12.57, so a count of 3 gives 37
        // copies. Without triangles the area is 0 and nothing is placed. A negative or NaN product
        // becomes 0 before the conversion to int.
        double const n = std::trunc(count * a);
        // A huge area cannot make the spray run away.
        count = !(n >= 0.0) ? 0 : n > 1e6 ? 1000000 : static_cast<int>(n);
    }
    if (count <= 0 || m_elems == nullptr) return;
    bool const lib = LibShape() != nullptr;
    if (!lib && m_elems->InPntCount() == 0) return;
    // A scene source stands on the bottom centre of its box in the work plane.
    CSys<double> source = ucs.m_cs;
    if (!lib) {
        // A box from (0, 0, 1) to (4, 2, 5) in the work plane gives the origin (2, 1, 1). That
        // point of the source lands on each drawn point, so the copy stands on the area instead of
        // being centred in it.
        BBox<double> const box = m_elems->CalcPntsBoxCS(ucs.m_cs);
        ucs.m_cs.CalcPntCsToWorld(
            source.origin,
            Vec3<double>((box.min.x + box.max.x) * 0.5, (box.min.y + box.max.y) * 0.5, box.min.z));
    }
    for (int c = 0; c < count; ++c) {
        CSys<double> f = ucs.m_cs;
        if (area == e_CloneAreaDisc) {
            Vec3<double> p;
            BRand<double>::RandCirclePnt(p, radius);
            f.origin = centre + ucs.m_cs.i * p.x + ucs.m_cs.j * p.y;
        } else if ((area == e_CloneAreaPol || area == e_CloneAreaConnected) &&
                   m_areaObj != nullptr) {
            int const t = BRand<double>::RandTriIndex(m_areaSums);
            if (t < 0) continue;
            // RandTrianglePnt takes a non-const reference but only reads the points, so the picked
            // object is not changed.
            Points<double>& pts = const_cast<Points<double>&>(m_areaObj->m_polys.m_pnts);
            Vec3<double> p;
            BRand<double>::RandTrianglePnt(p, pts, m_areaTris[t]);
            Vec3<int> const& tri = m_areaTris[t];
            // The frame follows the triangle's corners, so the copy leans with the surface. The
            // origin is assigned afterwards, which puts the copy at the drawn point whatever
            // origin AllocPol sets.
            f.AllocPol(pts.m_pnts[tri.x].m_pos, pts.m_pnts[tri.y].m_pos, pts.m_pnts[tri.z].m_pos);
            f.origin = p;
        } else {
            continue;
        }
        // No draw is taken when rotate is off, and the same holds for scale, so switching either
        // changes where the later copies land for the same seed. A draw of 2^30 turns by minus pi.
        if (rotate != 0)
            f._RotateCSys(-2.0 * 3.141592653589793 * BRand<double>::Draw() / 2147483648.0);
        if (scale != 0) {
            // Example: sizes 0.5 to 2 and a draw of 0.5 give 0.5 + 0.5 * 1.5 = 1.25. The three
            // axes share one factor, so proportions are kept.
            double const s = minScale + BRand<double>::Unit() * (maxScale - minScale);
            f.i = f.i * s;
            f.j = f.j * s;
            f.k = f.k * s;
        }
        // The pivot (0.5, 0.5) centres the library shape on the point, as the box centre does for
        // a scene source.
        if (lib)
            _CloneLibObj(f, 0, Vec2<double>(0.5, 0.5));
        else
            CloneSceneObj(f, source);
    }
}
