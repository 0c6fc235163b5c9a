/*
 * Fits library shapes into one wall opening in three steps that CreateWinDoor runs in a fixed
 * order. The first casts rays into the wall, leaving the outlines, the depth and the front and
 * back face ids in members. The second reads those to find corner angles at the left and right
 * sides and to build the drill prism. The third reads the depth, the angles and the found flags to
 * place the shapes. The found flags live in the caller's RectCorn, so they outlast the builder.
 */
#include "objects/arch/WinDoor.h"

#include "base/ArrayCompare.h"
#include "base/Sort.h"
#include "base/Vec4.h"
#include "library/Shape3D.h"
#include "mesh/boolean/CRay.h"
#include "mesh/boolean/CVolumes.h"
#include "mesh/boolean/CutEdgLeg.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "objects/arch/WindowObj.h"
#include "tool/construct/RectCorn.h"

#include <cfloat>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

// The plane normal of a polygon (Newell's method), unit; zero for a degenerate one.
Vec3<double> WinDoorPolNormal(Polys const& ps, Pol const& p) {
    // The sum over the edges is twice the area vector, so concave outlines work too. The unit
    // square (0,0), (1,0), (1,1), (0,1) at z = 0 gets 2 in z from its third edge and 0 from the
    // others, which gives +Z for an anticlockwise ring.
    Vec3<double> n(0, 0, 0);
    int const m = p.m_polPnt.Length();
    for (int k = 0; k < m; ++k) {
        Vec3<double> const& a = ps.m_pnts.m_pnts[p.m_polPnt[k]].m_pos;
        Vec3<double> const& b = ps.m_pnts.m_pnts[p.m_polPnt[(k + 1) % m]].m_pos;
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    double const l = n.Length();
    return l > 0.0 ? n * (1.0 / l) : Vec3<double>(0, 0, 0);
}

// The position of the edge of p that joins stored points a and b (either way); -1 when none.
int WinDoorFindEdge(Pol const& p, int a, int b) {
    // Both directions are accepted because two neighbouring faces with matching orientation run
    // along their shared edge in opposite directions.
    int const m = p.m_polPnt.Length();
    for (int k = 0; k < m; ++k) {
        int const s = p.m_polPnt[k];
        int const t = p.m_polPnt[(k + 1) % m];
        if ((s == a && t == b) || (s == b && t == a)) return k;
    }
    return -1;
}

// The shape's outline point turned a quarter turn anticlockwise about the opening centre.
Vec3<double> WinDoorTurn(Vec3<double> const& p, int turns) {
    // One turn maps (u, v) to (1 - v, u), so the corner (0,0) goes to (1,0), then (1,1), then
    // (0,1). CalculateWindDoors turns its frame by the same rule, and the two must stay in step or
    // the drill would no longer match the shape.
    Vec3<double> q = p;
    for (int t = 0; t < turns; ++t) q = Vec3<double>(1.0 - q.y, q.x, q.z);
    return q;
}

} // namespace

WinDoor::WinDoor(Elements& elems, GObj* wall, RectCorn& corn, DynamicArray<Shape3D*>& shapes,
                 double const* offsets, int const* turns)
    : _PrimObj(elems), m_wall(wall), m_corn(corn), m_shapes(shapes), m_offsets(offsets),
      m_turns(turns) {
    m_instMode.IntM() = 0;
}

WinDoor::~WinDoor() = default;

Polys* WinDoor::FrontObject() const {
    // The index stays -1 until CalculateWallDepth has located a front face, so null also means
    // that none was hit.
    if (m_wall == nullptr || m_frontObj < 0 || m_frontObj >= m_wall->m_volumes.objects.Length())
        return nullptr;
    return m_wall->m_volumes.objects[m_frontObj];
}

bool WinDoor::CreateWinDoor(SObject<Polys>& drill, CSys<double> const& frame, double tol) {
    // The lengths of i and j are the opening's size, but k is used as a plain direction for
    // distances, so it is brought to unit length here.
    CSys<double> f = frame;
    double const kl = f.k.Length();
    f.k = kl > 0.0 ? f.k * (1.0 / kl) : Vec3<double>(0, 0, 0);
    // The first filled slot alone decides the outline, the turn and the offset of the drill. With
    // slot 0 null and slot 1 set, the drill uses m_turns[1] and m_offsets[1]; the remaining slots
    // are merely placed.
    int first = -1;
    for (int s = 0; s < m_shapes.Length() && first < 0; ++s)
        if (m_shapes[s] != nullptr) first = s;
    if (first < 0) return false;
    CalculateWallDepth(f, *m_shapes[first], m_turns != nullptr ? m_turns[first] : 0, tol);
    CalculateWallDrillCorners(drill, f, m_offsets != nullptr ? m_offsets[first] : 0.0, tol);
    CalculateWindDoors(f, tol);
    return true;
}

void WinDoor::CalculateWallDepth(CSys<double> const& frame, Shape3D& shape, int turns, double tol) {
    if (m_wall == nullptr) return;
    Vec3<double> size(frame.i.Length(), frame.j.Length(), frame.k.Length());
    // The loop below leaves out the outline's last point, and the later steps close the ring by
    // wrapping from the last index to 0. The two member outlines are appended to in parallel, so
    // index q means the same point in both.
    Pts3 outline;
    shape.CalculatePolyLineInt(outline, size);
    int const nt = Turns(turns);
    std::vector<std::unique_ptr<CRay>> rays;
    Vec3<double> const into = frame.k * -1.0;
    for (int q = 0; q + 1 < outline.Length(); ++q) {
        Vec3<double> const u = WinDoorTurn(outline[q], nt);
        Vec3<double> const w = frame.origin + frame.i * u.x + frame.j * u.y + frame.k * u.z;
        m_worldOutline.Add(w, outline.Length());
        m_unitOutline.Add(u, outline.Length());
        rays.push_back(std::make_unique<CRay>(w, into));
    }
    // One more ray through the middle of the opening measures the wall where the outline points
    // may miss it or graze its edge.
    rays.push_back(std::make_unique<CRay>(frame.origin + frame.i * 0.5 + frame.j * 0.5, into));

    DynamicArray<int> fronts;
    DynamicArray<int> backs;
    DynamicArray<double> dists;
    for (auto& ray : rays) {
        ray->CutRay(m_wall->m_volumes, tol);
        if (ray->cuts.Length() > 1) SortArray(ray->cuts.m_buffer, 0, ray->cuts.Length() - 1);
        // Each ray is walked through its sorted cuts up to the first back face, so it gives at
        // most one depth. Faces whose normal is neither within c_faceAngle of k nor of -k are
        // passed over, as are cuts with a negative angle.
        for (int h = 0; h < ray->cuts.Length(); ++h) {
            RayObjCut const& hit = ray->cuts[h];
            double const a = hit.normal.Angle(frame.k);
            if (a < 0.0) continue;
            if (a < c_faceAngle) {
                fronts.Add(hit.elemId, 8);
            } else if (std::fabs(a - std::numbers::pi) <= c_faceAngle) {
                backs.Add(hit.elemId, 8);
                dists.Add(hit.t, 8);
                break;
            }
        }
    }

    // Zero stands for "no depth yet", so the smallest positive distance wins: 0.3, 0 and 0.25 give
    // 0.25. The wall is measured in drill mode 0 as well, because shapes of subType 1 take their
    // depth from it.
    m_depth = 0.0;
    if (m_drillMode == 0 || m_drillMode == 1) {
        for (int i = 0; i < dists.Length(); ++i)
            if (dists[i] > 0.0 && (m_depth == 0.0 || dists[i] < m_depth)) m_depth = dists[i];
    } else if (m_drillMode == 2) {
        m_depth = m_userDepth;
    }
    // The hits of all the rays are reduced to one face id per side, which is then located as an
    // object and a polygon. The corner search needs the front pair; if it stays at -1, no corners
    // are looked for.
    if (ArrayFindCommonItemSorted(fronts, m_frontElem) && m_frontElem >= 0)
        m_wall->m_volumes.LocateElemPol(m_frontObj, m_frontPol, m_frontElem);
    if (ArrayFindCommonItemSorted(backs, m_backElem) && m_backElem >= 0)
        m_wall->m_volumes.LocateElemPol(m_backObj, m_backPol, m_backElem);
}

double WinDoor::FindCornerAngle(int& cornerPol, Vec3<double> const& a, Vec3<double> const& b,
                                double tol) {
    cornerPol = -1;
    Polys* fo = FrontObject();
    if (m_corn.TagC(RectCorn::e_Enabled).Int() == 0 || fo == nullptr || m_frontPol < 0 ||
        m_frontPol >= fo->m_pols.Length() || fo->m_pols[m_frontPol] == nullptr)
        return 0.0;
    Pol const& front = *fo->m_pols[m_frontPol];
    double best = 0.0;
    int const m = front.m_polPnt.Length();
    for (int k = 0; k < m; ++k) {
        // Neighbours are recognised by the stored point indices of the edge, not by position, so
        // faces that merely touch without sharing points do not count as a corner.
        if (!front.IsPolEdgOnLine(k, a, b, tol)) continue;
        int const p0 = front.m_polPnt[k];
        int const p1 = front.m_polPnt[(k + 1) % m];
        for (int q = 0; q < fo->m_pols.Length(); ++q) {
            Pol const* other = fo->m_pols[q];
            if (q == m_frontPol || other == nullptr) continue;
            int const e = WinDoorFindEdge(*other, p0, p1);
            if (e < 0) continue;
            double const angle = fo->CalculateTwoPolygonsAngle(m_frontPol, q, k, e);
            // The test on cornerPol lets the first angle in, since best starts at 0 and no
            // positive angle would be smaller.
            if (cornerPol < 0 || angle < best) {
                best = angle;
                cornerPol = q;
            }
        }
    }
    return cornerPol >= 0 ? best : 0.0;
}

bool WinDoor::FindCornerEdgNorm(Vec3<double>& out, int cornerPol) {
    Polys* fo = FrontObject();
    if (fo == nullptr || cornerPol < 0 || m_frontPol < 0 || cornerPol >= fo->m_pols.Length() ||
        m_frontPol >= fo->m_pols.Length() || fo->m_pols[cornerPol] == nullptr ||
        fo->m_pols[m_frontPol] == nullptr)
        return false;
    // The direction is derived from the two face normals alone; on failure out is left as the
    // caller had it.
    Vec3<double> const a = WinDoorPolNormal(*fo, *fo->m_pols[m_frontPol]);
    Vec3<double> const b = WinDoorPolNormal(*fo, *fo->m_pols[cornerPol]);
    Polys::EdgeNormal(out, a, b, nullptr);
    return true;
}

double WinDoor::FindCornerOffset(int cornerPol, double offset, double angle) const {
    if (cornerPol == -1 || m_frontPol == -1) return 0.0;
    return offset * std::tan(std::numbers::pi / 2 - angle / 2);
}

void WinDoor::CalculateWallDrillCorners(SObject<Polys>& drill, CSys<double> const& frame,
                                        double offset, double tol) {
    // Cleared before the early returns, so that a wall without volumes cannot leave the flags of a
    // previous build in the shared options.
    m_corn.m_leftCornFound = false;
    m_corn.m_rightCornFound = false;
    if (m_wall == nullptr || m_wall->m_volumes.objects.Length() == 0) return;
    bool any = false;
    for (int v = 0; v < m_wall->m_volumes.objects.Length() && !any; ++v)
        any = m_wall->m_volumes.objects[v] != nullptr &&
              m_wall->m_volumes.objects[v]->m_pols.Length() > 0;
    if (!any) return;

    int const n = m_unitOutline.Length();
    // Every outline point starts with the straight direction k. Points on a side with a corner are
    // then given the corner's direction, which slants that side of the prism.
    Pts3 dirs;
    for (int q = 0; q < n; ++q) dirs.Add(frame.k, n);
    bool const enabled = m_corn.TagC(RectCorn::e_Enabled).Int() != 0;
    if (enabled && m_frontObj >= 0 && m_frontPol >= 0) {
        struct Side {
            Vec3<double> a, b;
            double* angle;
            bool* found;
            bool on;
            double u;
        } const sides[2] = {
            {frame.origin, frame.origin + frame.j, &m_leftAngle, &m_corn.m_leftCornFound,
             m_corn.TagC(RectCorn::e_LeftCorn).Int() != 0, 0.0},
            {frame.origin + frame.i, frame.origin + frame.i + frame.j, &m_rightAngle,
             &m_corn.m_rightCornFound, m_corn.TagC(RectCorn::e_RightCorn).Int() != 0, 1.0}};
        for (Side const& s : sides) {
            int corner = -1;
            *s.angle = FindCornerAngle(corner, s.a, s.b, tol);
            // The angle and the found flag are recorded even when the side's option is off; the
            // option decides only whether the drill is slanted.
            if (corner < 0) continue;
            *s.found = true;
            Vec3<double> d;
            if (!s.on || !FindCornerEdgNorm(d, corner)) continue;
            // The side is recognised in unit coordinates: a point at (0, 0.5) follows the left
            // corner, one at (1, 0.5) the right, and one at (0.5, 1) keeps k.
            for (int q = 0; q < n; ++q)
                if (std::fabs(m_unitOutline[q].x - s.u) < tol) dirs[q] = d;
        }
    }

    // Leaving here skips the solid but keeps the angles and flags found above, which
    // CalculateWindDoors still needs.
    if (m_drillMode == 0 || m_depth == 0.0 || m_depth == DBL_MAX || n < 3) return;
    if (drill.m_obj == nullptr) drill.m_obj = new Polys(*m_elems);
    Polys& ps = *drill.m_obj;
    ps.Reset();
    // The rings of the prism along the drill directions: the outline on the front face, with
    // a negative offset a ring at the offset's depth, and the ring at the wall depth. The side
    // walls in front of the split and the front cap carry the front face's id, those behind it
    // and the back cap the back face's.
    std::vector<double> at{0.0};
    // With a depth of 0.3, an offset of -0.1 gives rings at 0, -0.1 and -0.3. An offset of 0.1 or
    // -0.4 gives only 0 and -0.3, and then all faces carry the front id.
    if (offset < 0.0 && -offset < m_depth) at.push_back(offset);
    at.push_back(-m_depth);
    std::vector<std::vector<int>> rings;
    for (double t : at) {
        rings.emplace_back();
        for (int q = 0; q < n; ++q)
            rings.back().push_back(ps.m_pnts.AddPoint(m_worldOutline[q] + dirs[q] * t, 4 * n));
    }
    auto add = [&](std::vector<int> const& idx, int elem) {
        DynamicArray<int> list;
        for (int i : idx) list.Add(i, 4);
        // A refused polygon must return before the id is written, or the id would land on the
        // polygon added before it.
        if (!ps.AddPol(list, 4 * n)) return;
        ps.m_pols.m_items[ps.m_pols.Length() - 1]->m_elemI = elem;
    };
    int const frontId = m_frontElem;
    int const backId = m_backElem >= 0 ? m_backElem : m_frontElem;
    bool const split = at.size() == 3;
    add(rings.front(), frontId);
    for (size_t r = 0; r + 1 < rings.size(); ++r)
        for (int q = 0; q < n; ++q) {
            int const k = (q + 1) % n;
            add({rings[r][q], rings[r + 1][q], rings[r + 1][k], rings[r][k]},
                split && r == 1 ? backId : frontId);
        }
    // The ring is reversed so that the back cap winds opposite to the front cap.
    std::vector<int> backCap(rings.back().rbegin(), rings.back().rend());
    add(backCap, split ? backId : frontId);
    // Faces out whatever the outline's turn, as the boolean expects.
    WindowObjOrientOut(ps);
    ps.m_polTopo.AllocPntPolI();
}

void WinDoor::CalculateWindDoors(CSys<double> const& frame, double tol) {
    for (int s = 0; s < m_shapes.Length(); ++s) {
        Shape3D* shape = m_shapes[s];
        if (shape == nullptr) continue;
        double const offset = m_offsets != nullptr ? m_offsets[s] : 0.0;
        int const turns = Turns(m_turns != nullptr ? m_turns[s] : 0);
        bool const leftOn = m_corn.m_leftCornFound && m_corn.IsLeftCorn();
        bool const rightOn = m_corn.m_rightCornFound && m_corn.IsRightCorn();
        // For a 90 degree corner the factor is tan(45 degrees) = 1, so an offset of 0.1 shifts the
        // side by 0.1; at a flat 180 degrees it is 0. An angle of 0 means no corner and is kept
        // out, as the tangent would be enormous.
        double const leftShift = leftOn && m_leftAngle != 0.0
                                     ? std::tan(std::numbers::pi / 2 - m_leftAngle / 2) * offset
                                     : 0.0;
        double const rightShift = rightOn && m_rightAngle != 0.0
                                      ? std::tan(std::numbers::pi / 2 - m_rightAngle / 2) * offset
                                      : 0.0;
        CSys<double> p = frame;
        bool const front = shape->subType == 0 || shape->subType == -1;
        if (front && offset != 0.0) {
            p.origin = p.origin + frame.k * offset;
            double const il = p.i.Length();
            Vec3<double> const iu = il > 0.0 ? p.i * (1.0 / il) : Vec3<double>(0, 0, 0);
            // A width of 1 with both shifts at 0.1 starts 0.1 further along and becomes 0.8 wide.
            // With an offset of -0.1 the shifts are negative and the width grows to 1.2.
            if (leftShift != 0.0) {
                p.origin = p.origin + iu * leftShift;
                if (il > 0.0) p.i = p.i * ((il - rightShift - leftShift) / il);
            } else if (rightShift != 0.0 && il > 0.0) {
                p.i = p.i * ((il - rightShift) / il);
            }
        }
        // A quarter turn moves the origin to the end of i and swaps the axes. An opening 2 wide
        // and 1 high becomes a frame 1 wide and 2 high.
        for (int t = 0; t < turns; ++t) {
            Vec3<double> const i = p.i;
            p.origin = p.origin + i;
            p.i = p.j;
            p.j = i * -1.0;
        }
        // The size is read after the turns, which may swap width and height, and before the axes
        // are made unit, which loses the lengths.
        Vec3<double> size(p.i.Length(), p.j.Length(), p.k.Length());
        if (front && shape->m_dim.z != 0.0) size.z = shape->m_dim.z;
        if (shape->subType == 1) size.z = m_depth;
        p = LibUnitAxes(p);
        Vec4<double> angles(0, 0, 0, 0);
        double* slot[4] = {&angles.x, &angles.y, &angles.z, &angles.w};
        // The wall sides are renumbered for the turned frame. Unturned, right is slot 1 and left
        // is slot 3; after one turn they are 0 and 2, after two turns 3 and 1. The 5 and 7 are 1
        // and 3 plus 4, which keeps the dividend positive.
        if (m_corn.IsRightCorn()) *slot[(5 - turns) % 4] = m_rightAngle;
        if (m_corn.IsLeftCorn()) *slot[(7 - turns) % 4] = m_leftAngle;
        std::pair<int, int> const added =
            shape->_TransfWinDoor(m_polys, p, &angles, size, m_instMode.Int(), tol);
        // Remapping is limited to the interval returned for this shape, as polygons of earlier
        // slots refer to another shape's materials.
        m_polys.RemapMat(Interval{added.first, added.second}, shape->m_elems.m_materials);
    }
}

void RegisterWinDoorCells() {
    RegisterCellClass<ec_WinDoorType>();
    RegisterCellClass<ec_WinDrill>();
}
