#include "objects/arch/Wall.h"

#include "base/BRay.h"
#include "base/CwAcw.h"
#include "geom/loop/ChainBends.h"
#include "mesh/curs/CGroups.h"
#include "mesh/curs/Cur.h"
#include "mesh/curs/CurGroup.h"
#include "mesh/curs/Curs.h"
#include "mesh/polys/Elements.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/st_UV_OPTIONS.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int c_wallSideLeft = 0;
constexpr int c_wallSideRight = 1;
Vec3<double> const c_wallLeftColor(1.0, 0.0, 0.0);
Vec3<double> const c_wallRightColor(0.0, 1.0, 0.0);

// The world axis most aligned with the normal; ties go to the later axis.
e_PAxis WallProjectionAxis(Vec3<double> const& n) {
    double const ax = std::fabs(n.x);
    double const ay = std::fabs(n.y);
    double const az = std::fabs(n.z);
    if (ax > ay && ax > az) return e_PAxisPosX;
    if (ay > az) return e_PAxisPosY;
    return e_PAxisPosZ;
}

// The area a closed curve's control polygon encloses, seen along the axis.
double WallLoopArea(Cur const& cur, e_PAxis axis) {
    int const u = axis == e_PAxisPosX ? 1 : 0;
    int const v = axis == e_PAxisPosZ ? 1 : 2;
    double a = 0.0;
    Container<BaseSegment<double>> const& segs = cur.Seg();
    for (int i = 0; i < segs.Length(); ++i) {
        Vec3<double> p;
        Vec3<double> q;
        segs[i]->CalcCp(p, 0);
        segs[i]->CalcCp(q, segs[i]->Count() - 1);
        a += p[u] * q[v] - q[u] * p[v];
    }
    return std::fabs(a) / 2.0;
}

void WallMarkCurve(Cur& cur, int id) {
    Container<BaseSegment<double>>& segs = cur.SegM();
    for (int i = 0; i < segs.Length(); ++i)
        if (segs.m_items[i] != nullptr) segs.m_items[i]->m_id = id;
}

// Copies of every curve of src, marked with id, appended to out.
void WallAddFace(Curs& out, Curs& src, int id) {
    src.SetId(id);
    out.AddCurs(out.m_pnts, src);
}

// The path offset by dist into a set of its own.
void WallOffset(Curs& out, Curs& path, double dist, e_PAxis axis, double tol) {
    path.OffsetCurs(out, dist, 1.0, 0, false, axis, tol);
}

// Corners turning back by more than this are exact reversals.
constexpr double c_wallReversed = 3.141592653589793 - 1e-9;

// The points at which the path turns back so far that the mitre point of a face would lie
// more than this many times its distance from the path away (a turn within about 1.1 degrees
// of a full reversal): the faces there are not mitred.
constexpr double c_wallMitreMax = 100.0;

// The indices of the path points at which the mitre of the faces would be too long; exact
// reversals only when withExact (a one-sided wall's offset folds those itself).
void WallFindSharpTurns(DynamicArray<int>& out, VectorArray<Vec3<double>, double> const& path,
                        bool withExact) {
    for (int i = 1; i + 1 < path.Length(); ++i) {
        Vec3<double> const in = path[i] - path[i - 1];
        Vec3<double> const next = path[i + 1] - path[i];
        double const li = in.Length();
        double const ln = next.Length();
        if (!(li > 0.0) || !(ln > 0.0)) continue;
        // The mitre is 1 / cos(turn / 2) times the offset, and |in + next| = 2 cos(turn / 2)
        // for the unit directions.
        bool const sharp = (in * (1.0 / li) + next * (1.0 / ln)).Length() * c_wallMitreMax < 2.0;
        if (sharp && (withExact || in.Angle(next) <= c_wallReversed)) out.Add(i, 4);
    }
}

// The orientation sign of the path in the work plane: 1 anticlockwise, -1 clockwise. A path
// that turns neither way (straight, or as much each way) has none, and the offset then moves a
// positive distance to the left as the projection axis's own frame sees it: the sign is the one
// that lays the left face on the left of the travel in the work plane, where a turning path
// lays it and where the wall object lays it, whichever hand the work plane has.
double WallOrientSign(VectorArray<Vec3<double>, double> const& path, CSys<double> const& workPlane,
                      e_PAxis axis) {
    e_CwAcw const o = workPlane.CalcAcwWorld(path);
    if (o == e_CwAcw::c_acw) return 1.0;
    if (o == e_CwAcw::c_cw) return -1.0;
    CSys<double> proj;
    proj.AllocRCSysInLeft(axis);
    bool const sameHand = proj.i.Cross(proj.j).Dot(workPlane.i.Cross(workPlane.j)) > 0.0;
    return sameHand ? -1.0 : 1.0;
}

// Whether the normal lies along a world axis, where the faces are offset as they are seen
// along it.
bool WallNormalOnAxis(Vec3<double> const& n) {
    int const zeros = int(n.x == 0.0) + int(n.y == 0.0) + int(n.z == 0.0);
    return zeros >= 2;
}

} // namespace

void Wall::AllocWallUV(VectorArray<Vec3<double>, double>& path,
                       VectorArray<Vec3<double>, double>& endDirections, int side, double width,
                       double height, int sketchColor, char const* leftSurface,
                       char const* rightSurface, CSys<double> const& workPlane, double tol,
                       char const* uvMapName, st_UV_OPTIONS& uvOptions) {
    // The faces are offset and closed as seen along a world axis: on a work plane turned off
    // every axis that would offset them across the projection, not across the plane, and lift
    // them off it. The wall is built turned onto the nearest axis and turned back.
    if (WallNormalOnAxis(workPlane.k) || !(workPlane.k.Length() > 0.0)) {
        AllocWallInPlane(path, endDirections, side, width, height, sketchColor, leftSurface,
                         rightSurface, workPlane, tol, uvMapName, uvOptions);
        return;
    }
    CSys<double> const turn = CSysTurnAxisOnto(workPlane.k, Vec3<double>(0.0, 0.0, 0.0));
    VectorArray<Vec3<double>, double> localPath;
    turn.CalcPntsWorldToCs(localPath, path);
    VectorArray<Vec3<double>, double> localEnds;
    for (int i = 0; i < endDirections.Length(); ++i) {
        Vec3<double> d;
        turn.CalcVectorWorldToCs(d, endDirections[i]);
        localEnds.Add(d, endDirections.Length());
    }
    CSys<double> localPlane;
    turn.CalcCSysWorldToCs(localPlane, workPlane);
    AllocWallInPlane(localPath, localEnds, side, width, height, sketchColor, leftSurface,
                     rightSurface, localPlane, tol, uvMapName, uvOptions);
    m_polys.TransfCStoWORLD(turn);
}

void Wall::AllocWallInPlane(VectorArray<Vec3<double>, double>& path,
                            VectorArray<Vec3<double>, double>& endDirections, int side,
                            double width, double height, int sketchColor, char const* leftSurface,
                            char const* rightSurface, CSys<double> const& workPlane, double tol,
                            char const* uvMapName, st_UV_OPTIONS& uvOptions) {
    Vec3<double> const up = workPlane.k;
    Vec3<double> const extrusion = up * height;
    // A height the extrusion cannot make within the tolerance leaves the flat outline.
    bool const extrude = height != 0.0 && extrusion.Length() >= tol;
    flat = std::fabs(height) < c_primSizeTol || !extrude;
    if (path.Length() < 2) return;

    // A centred wall that turns exactly back on itself has no outline: its two faces cross
    // each other at the turn. Nor has any wall a usable mitre where the path turns back nearly
    // so far: it lands far out, and the offset of the faces goes wrong. Each run between such
    // turns becomes a wall of its own.
    {
        DynamicArray<int> turns;
        WallFindSharpTurns(turns, path, side != c_wallSideLeft && side != c_wallSideRight);
        if (turns.Length() > 0) {
            AllocWallRuns(path, endDirections, turns, side, width, height, sketchColor, leftSurface,
                          rightSurface, workPlane, tol, uvMapName, uvOptions);
            return;
        }
    }

    // The faces lie to the left, to the right or to both sides of the travel as the work
    // plane's own frame sees it.
    {
        bool const oneSide = side == c_wallSideLeft || side == c_wallSideRight;
        ChainSides const sides = !oneSide                 ? ChainSides::Both
                                 : side == c_wallSideLeft ? ChainSides::Left
                                                          : ChainSides::Right;
        int const turned = ChainBendsTurned(path, false, std::fabs(oneSide ? width : width / 2),
                                            sides, workPlane.i.Cross(workPlane.j), tol);
        if (turned > 0) {
            m_turned += turned;
            return;
        }
    }

    e_PAxis const axis = WallProjectionAxis(up);
    double const s = WallOrientSign(path, workPlane, axis);

    // The path as one curve, closed when its last point repeats its first.
    Curs p;
    int const pc = p.AddPolyLine(path, false, sketchColor, 1);
    if (pc < 0) return;
    p.m_curs.m_items[pc]->MergeCurPnts(tol);
    p.m_curs.m_items[pc]->RefreshClosed();

    // The two side faces, left face first.
    Curs r;
    double const w = width;
    if (side == c_wallSideLeft || side == c_wallSideRight) {
        Curs offset;
        WallOffset(offset, p, side == c_wallSideLeft ? -s * w : s * w, axis, tol);
        WallAddFace(r, p, side == c_wallSideLeft ? c_rightFace : c_leftFace);
        WallAddFace(r, offset, side == c_wallSideLeft ? c_leftFace : c_rightFace);
    } else {
        Curs left;
        Curs right;
        WallOffset(left, p, -s * w / 2, axis, tol);
        WallOffset(right, p, s * w / 2, axis, tol);
        WallAddFace(r, left, c_leftFace);
        WallAddFace(r, right, c_rightFace);
    }
    r.ReduceLines(0.001);

    // End cuts along the given directions.
    if (endDirections.Length() == 2 && r.CurCount() >= 2 && !r.m_curs[0]->m_closed &&
        !r.m_curs[1]->m_closed) {
        BRay<double> const startLine(path[0], endDirections[0]);
        BRay<double> const endLine(path[path.Length() - 1], endDirections[1]);
        for (int c = 0; c < 2; ++c) {
            r.m_curs.m_items[c]->ExtendCurve(r.m_pnts, startLine, true, false, axis);
            r.m_curs.m_items[c]->ExtendCurve(r.m_pnts, endLine, false, true, axis);
        }
    }

    // Square ends for an open path, then one outline (open path) or two loops (closed path).
    if (r.CurCount() >= 2) r.Connect2Curs(0, 1, sketchColor, axis);
    r.Join(tol);

    Polys t(*m_elems);
    DynamicArray<int> flags;
    if (r.CurCount() == 1) {
        GObj::CONVERT_PolyLines_Polys(t, r, tol, &flags);
    } else if (r.CurCount() == 2) {
        CGroups groups(r, axis, tol);
        if (leftSurface != nullptr || rightSurface != nullptr) {
            // The loops are told apart by what they enclose: the outer loop encloses the most.
            // The grouping keeps its own copies of the loops, which are the ones converted.
            double const outerArea =
                std::max(WallLoopArea(*r.m_curs[0], axis), WallLoopArea(*r.m_curs[1], axis));
            int const innerId = s > 0 ? c_leftFace : c_rightFace;
            int const outerId = s > 0 ? c_rightFace : c_leftFace;
            for (int g = 0; g < groups.groups.Length(); ++g) {
                CurGroup* group = groups.groups.m_items[g];
                if (group == nullptr) continue;
                for (Curs* loops : {&group->outline, &group->innerLoops})
                    for (int c = 0; c < loops->CurCount(); ++c) {
                        Cur& cur = *loops->m_curs.m_items[c];
                        bool const inner = WallLoopArea(cur, axis) < outerArea * (1.0 - 1e-9);
                        WallMarkCurve(cur, inner ? innerId : outerId);
                    }
            }
        }
        // Nested loops alternate between filled and empty: the ring keeps its hole.
        GObj::CONVERT_Groups_Polys(t, groups, 1.0, true, up, tol, &flags);
    }

    if (extrude) {
        if (uvOptions.Active != 0) {
            int const map = t.m_maps.AddEmptyMap(uvMapName != nullptr ? uvMapName : "1", 0);
            t.m_maps.m_items[map]->AddEmptyUVPolys(t);
        }
        ExtrudeUV(&t, extrusion, 0, tol, &uvOptions);
    } else {
        m_polys.AddPolysNurbsUV(t, true, false, false);
    }

    if (leftSurface == nullptr && rightSurface == nullptr) return;
    int const leftMat =
        leftSurface != nullptr
            ? m_elems->AddMatRGBunique(DynamicString<char>(leftSurface), c_wallLeftColor, 4)
            : -1;
    int const rightMat =
        rightSurface != nullptr
            ? m_elems->AddMatRGBunique(DynamicString<char>(rightSurface), c_wallRightColor, 4)
            : -1;
    for (int i = 0; i < m_polys.m_pols.Length(); ++i) {
        Pol* pol = m_polys.m_pols.m_items[i];
        if (pol == nullptr) continue;
        int mark = 0;
        for (int k = 0; k < pol->m_polPnt.Length(); ++k) {
            int const pnt = pol->m_polPnt[k];
            if (pnt >= 0 && pnt < flags.Length()) mark |= flags[pnt];
        }
        if (mark == c_leftFace && leftSurface != nullptr)
            pol->m_matI = leftMat;
        else if (mark == c_rightFace && rightSurface != nullptr)
            pol->m_matI = rightMat;
    }
}

void Wall::AllocWallRuns(VectorArray<Vec3<double>, double> const& path,
                         VectorArray<Vec3<double>, double> const& endDirections,
                         DynamicArray<int> const& turns, int side, double width, double height,
                         int sketchColor, char const* leftSurface, char const* rightSurface,
                         CSys<double> const& workPlane, double tol, char const* uvMapName,
                         st_UV_OPTIONS& uvOptions) {
    int first = 0;
    for (int r = 0; r <= turns.Length(); ++r) {
        int const last = r < turns.Length() ? turns[r] : path.Length() - 1;
        VectorArray<Vec3<double>, double> run;
        for (int i = first; i <= last; ++i) run.Add(path[i], last - first + 1);
        // Square ends at the turns; the path's own end directions at its ends.
        VectorArray<Vec3<double>, double> ends;
        if (endDirections.Length() == 2) {
            Vec3<double> const startAcross = workPlane.k.Cross(run[1] - run[0]);
            Vec3<double> const endAcross =
                workPlane.k.Cross(run[run.Length() - 1] - run[run.Length() - 2]);
            ends.Add(r == 0 ? endDirections[0] : startAcross, 2);
            ends.Add(r == turns.Length() ? endDirections[1] : endAcross, 2);
        }
        Wall part(*m_elems);
        part.AllocWallInPlane(run, ends, side, width, height, sketchColor, leftSurface,
                              rightSurface, workPlane, tol, uvMapName, uvOptions);
        m_polys.AddPolysNurbsUV(part.m_polys, true, true, false);
        flat = part.flat;
        m_turned += part.m_turned;
        first = last;
    }
}
