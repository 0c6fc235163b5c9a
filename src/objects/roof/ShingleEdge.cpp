/*
 * Classifies one roof outline edge from the roof faces that share it, then lays ridge, hip, barge,
 * end and connector pieces along it or at its points. The constructor fixes the kind, the
 * direction and the reference normal, and the other methods branch on these. End treatments place
 * a closing piece and shift m_start or m_end, and the run of pieces is later measured between
 * those shifted ends. Connectors read the point store and the edge directions instead, and pick
 * the stored shape whose arms best match the edges meeting at a point. Pieces are added to the
 * caller's polygon store and counted when a statistic is given.
 */
#include "objects/roof/ShingleEdge.h"

#include "base/Line.h"
#include "geom/elem/Points.h"
#include "library/ParamPreset.h"
#include "library/Shape3D.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "objects/roof/ShingleFace.h"
#include "objects/roof/ShingleParts.h"

#include <cmath>
#include <numbers>

namespace {

using V3 = Vec3<double>;

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kHalfPi = 0.5 * std::numbers::pi;
// Edges within this of horizontal (radians) are ridges; steeper ones hips or barges.
constexpr double kLevelTol = 0.001;
// Two faces meeting below this angle (radians, where their normals face) form a valley.
constexpr double kEdgeValleyAngle = 3.1405926535897932; // pi - 0.001
// The face normal of the fall line, as the roof-face test takes it.
constexpr double kEdgeNormalTol = 0.001;
// A hip lying this close to across its face's fall line (cosine) is extended by the plain
// overhang: the eave line it would reach lies at infinity.
constexpr double kAcrossFall = 1e-6;

// Folds the absolute difference of two angles into 0 to pi, so directions either side of zero
// count as close: 350 and 10 degrees differ by 340, which becomes 20.
double EdgeWrap(double x) {
    return x > std::numbers::pi ? kTwoPi - x : x;
}

// Places an end piece or an edge piece: j against the edge direction, i across it, k away from
// the roof; origin moved by across along i and lift along k; axes scaled by the piece's size.
CSys<double> EdgePieceFrame(V3 const& origin, V3 const& dir, V3 const& ref, double across,
                            double lift, V3 const& size) {
    CSys<double> f;
    f.AllocJ(origin, dir * -1.0, ref);
    // The shift comes before the scaling because the axes still have unit length here; afterwards
    // across and lift would be multiplied by the piece's size.
    f.origin += f.i * across + f.k * lift;
    f.i *= size.x;
    f.j *= size.y;
    f.k *= size.z;
    return f;
}

} // namespace

RoofEdge::RoofEdge(Polys* polys, DynamicArray<bool>& isRoofFace, Container<RoofPolygon>& faces,
                   DynamicArray<int>& polToFace, int a, int b, CSys<double> const& frame)
    : m_polys(polys), m_up(frame.k.Unit()), m_startId(a), m_endId(b) {
    DynamicArray<SIEP> recs;
    polys->m_polTopo.TwoPntIncidPolys(a, b, recs, true);
    for (int r = 0; r < recs.Length(); ++r) {
        int const p = recs[r].m_elem;
        // Other polygons on the edge are dropped, so the count of m_faces alone decides between
        // shared edge, border edge and plain edge.
        if (p >= 0 && p < isRoofFace.Length() && isRoofFace[p]) m_faces.Add(recs[r], 4);
    }
    m_start = PntPos(a);
    m_end = PntPos(b);
    m_dir = (m_end - m_start).Unit();
    m_refNormal = m_up;
    // The angle is taken from up, so below a right angle the edge climbs from a to b, and above it
    // the edge falls.
    double const angle = m_up.Angle(m_dir);
    bool const rising = angle < kHalfPi - kLevelTol;
    bool const falling = angle > kHalfPi + kLevelTol;
    if (m_faces.Length() == 2) {
        m_kind = rising || falling ? e_EdgHip : e_EdgRidge;
        if (rising) Flip();
        SIEP const& fa = m_faces[0];
        SIEP const& fb = m_faces[1];
        // This test comes last and replaces ridge or hip, whatever the slope. Two faces in one
        // plane meet at pi, which is not below the limit, so they stay ridge or hip.
        if (polys->CalculateTwoPolygonsAngle(fa.m_elem, fb.m_elem, fa.m_border, fb.m_border) <
            kEdgeValleyAngle)
            m_kind = e_EdgValleyKind;
    } else if (m_faces.Length() == 1) {
        int const p = m_faces[0].m_elem;
        int const f = p < polToFace.Length() ? polToFace[p] : -1;
        RoofPolygon const* face = f >= 0 && f < faces.Length() ? faces[f] : nullptr;
        if (face != nullptr) {
            // The side is asked with a and b as passed in, before any Flip. An edge on neither
            // side stays plain but still takes the face normal and the falling direction.
            if (face->isEdgLeft(a, b))
                m_kind = e_EdgBargeLeft;
            else if (face->isEdgRight(a, b))
                m_kind = e_EdgBargeRight;
            m_refNormal = face->Normal();
        }
        if (rising) Flip();
    }
}

V3 RoofEdge::PntPos(int pnt) const {
    return m_polys->m_pnts.m_pnts[pnt].m_pos;
}

// Ids, positions and direction change together, because the end treatments compare point ids while
// the pieces are measured from the positions. m_faces keeps the edge positions found at
// construction.
void RoofEdge::Flip() {
    std::swap(m_startId, m_endId);
    std::swap(m_start, m_end);
    m_dir = m_dir * -1.0;
}

// The order of a's list decides when the points share several edges. A point out of range or
// without a list gives -1.
int RoofEdge::FindEdg_Points(Container<DynamicArray<int>>& pointEdges, int a, int b) {
    if (a < 0 || b < 0 || a >= pointEdges.Length() || b >= pointEdges.Length()) return -1;
    DynamicArray<int> const* la = pointEdges[a];
    DynamicArray<int> const* lb = pointEdges[b];
    if (la == nullptr || lb == nullptr) return -1;
    for (int i = 0; i < la->Length(); ++i)
        for (int j = 0; j < lb->Length(); ++j)
            if ((*la)[i] == (*lb)[j]) return (*la)[i];
    return -1;
}

// ---- End treatments
// ------------------------------------------------------------------------------

void RoofEdge::CreateRidgeStartEndShingle(Polys& out, ShinglesPreset const& preset,
                                          RoofShapes const& shapes,
                                          Container<DynamicArray<int>>& pointEdges, int pnt,
                                          RoofStatistic* stat) {
    V3 const pos = PntPos(pnt);
    double const* val = preset.m_values;
    // The frame's j runs against m_dir, so a piece reaches from its origin back towards the edge's
    // start. Moving it by half its width centres it on the edge.
    auto placeEnd = [&](Shape3D const& shape, V3 const& origin, double lift, int kind) {
        V3 const size = ShingleSize(shape);
        shapes.Place(out, shape,
                     EdgePieceFrame(origin, m_dir, m_refNormal, -0.5 * size.x, lift, size));
        if (stat != nullptr) stat->Count(kind, false);
    };
    if (m_kind == e_EdgRidge) {
        double const e = val[e_ValOverhangTop], o = val[e_ValOverlayTop], q = val[e_ValOffsetTop];
        if (pnt == m_endId) {
            if (Shape3D const* s = shapes.Slot(e_PartTopEnd)) {
                double const hs = ShingleSize(*s).y;
                placeEnd(*s, pos + m_dir * e, q, e_PartTopEnd);
                // The run has to begin one overlap inside the end piece. With overhang 5, piece
                // length 40 and overlap 10, the end piece covers +5 to -35 along m_dir from the
                // point and m_end lands at -25, leaving 10 shared.
                m_end = pos + m_dir * (e + o - hs);
            } else if (e != 0.0) {
                m_end = pos + m_dir * e;
            }
        } else if (pnt == m_startId) {
            if (Shape3D const* s = shapes.Slot(e_PartTopStart)) {
                double const hs = ShingleSize(*s).y;
                // Since j points backwards, the origin is the piece's inner end: with the same
                // numbers it covers +35 to -5, and m_start moves to +25.
                placeEnd(*s, pos + m_dir * (hs - e), q, e_PartTopStart);
                m_start = pos + m_dir * (hs - e - o);
            } else if (e != 0.0) {
                m_start = pos - m_dir * e;
            }
        }
        return;
    }
    // Hips and barge edges were turned to fall from start to end, so their upper point needs no
    // treatment.
    if (pnt != m_endId) return;
    if (m_kind == e_EdgHip) {
        double const o = val[e_ValOverlaySlope], q = val[e_ValOffsetSlope];
        double e = val[e_ValOverhangY];
        if (m_faces.Length() > 0) {
            Pol const* p = m_polys->m_pols[m_faces[0].m_elem];
            V3 n;
            if (p != nullptr && CalcSurfNormFnc(m_polys->m_pnts, p->m_polPnt, n, kEdgeNormalTol)) {
                // Two cross products give the downhill direction in the face. Reversing n flips
                // both factors, so the result does not depend on which way the normal points.
                V3 const fall = m_up.Cross(n).Unit().Cross(n).Unit();
                double const c = std::cos(m_dir.Angle(fall));
                // The overhang is meant along the fall line, and a hip runs at an angle to it, so
                // it must go further to reach the same eave line: at 60 degrees c is 0.5 and an
                // overhang of 10 becomes 20.
                if (std::fabs(c) > kAcrossFall) e /= c;
            }
        }
        DynamicArray<int> const* listed = pnt < pointEdges.Length() ? pointEdges[pnt] : nullptr;
        Shape3D const* s = shapes.Slot(e_PartSlopeEnd);
        // An end piece is laid just where this point lists a single edge; otherwise the hip is
        // still lengthened by the overhang.
        if (s != nullptr && listed != nullptr && listed->Length() == 1) {
            double const hs = ShingleSize(*s).y;
            placeEnd(*s, pos + m_dir * e, q, e_PartSlopeEnd);
            m_end = pos + m_dir * (e + o - hs);
        } else if (e != 0.0) {
            m_end = pos + m_dir * e;
        }
        return;
    }
    if (m_kind == e_EdgBargeLeft || m_kind == e_EdgBargeRight) {
        double const e = val[e_ValOverhangY];
        if (e != 0.0) m_end = pos + m_dir * e;
    }
}

// ---- Pieces along the edge
// -----------------------------------------------------------------------

void RoofEdge::CreateRidgeShingle(Polys& out, ShinglesPreset const& preset,
                                  RoofShapes const& shapes, RoofStatistic* stat) {
    double const* val = preset.m_values;
    Shape3D const* shape = nullptr;
    double o = 0.0, q = 0.0;
    int kind = -1;
    switch (m_kind) {
    case e_EdgRidge:
        shape = shapes.Slot(e_PartTop);
        o = val[e_ValOverlayTop];
        q = val[e_ValOffsetTop];
        kind = e_PartTop;
        break;
    case e_EdgHip:
        shape = shapes.Slot(e_PartSlope);
        o = val[e_ValOverlaySlope];
        q = val[e_ValOffsetSlope];
        kind = e_PartSlope;
        break;
    case e_EdgBargeLeft:
    case e_EdgBargeRight:
        shape = shapes.Slot(m_kind == e_EdgBargeLeft ? e_PartBargeLeft : e_PartBargeRight);
        o = val[e_ValOverlayBarge];
        q = val[e_ValOffsetBarge];
        kind = m_kind == e_EdgBargeLeft ? e_PartBargeLeft : e_PartBargeRight;
        break;
    default:
        return;
    }
    if (shape == nullptr) return;
    V3 const size = ShingleSize(*shape);
    double const hs = size.y;
    double l = (m_end - m_start).Length();
    // The lift moves the pieces square to the edge, which on a sloping edge needs extra length: a
    // 30 degree fall with lift 3 adds about 1.73. A level ridge adds nothing.
    if (q != 0.0) l += std::tan(m_up.Angle(m_dir) - kHalfPi) * q;
    if (!(hs - o > 0.0)) return;
    // u pieces cover hs * u - (u - 1) * o, solved here for the smallest u reaching l. With l 95,
    // hs 40 and o 10 this is 85 / 30, rounded up to 3.
    double const count = std::ceil((l - o) / (hs - o));
    // Written as a negation so that a NaN count is refused too, and checked before the conversion
    // to int.
    if (!(count >= 1.0) || count > c_maxShingleLine) return;
    int const u = int(count);
    double s = 1.0;
    // Both ways make the pieces end exactly at l. For the 95 above, scaling shortens each piece to
    // 38.33 and keeps the overlap of 10; otherwise the length stays 40 and the overlap grows to
    // 12.5. A single unscaled piece keeps its full length, as the division would be by zero.
    if ((preset.m_flags & c_shingleFlagScaling) != 0)
        s = (l + (u - 1) * o) / (hs * u);
    else if (u != 1)
        o = (l - hs * u) / (1 - u);
    // Ridge and hip pieces are centred. Barge pieces overhang on opposite sides: with width 20 and
    // overhang 3, the left one spans -3 to 17 and the right one -17 to 3.
    double across = -0.5 * size.x;
    if (m_kind == e_EdgBargeLeft)
        across = -val[e_ValOverhangBarge];
    else if (m_kind == e_EdgBargeRight)
        across = val[e_ValOverhangBarge] - size.x;
    V3 const scaled(size.x, hs * s, size.z);
    double w = 0.0;
    // Laying starts at m_end, the lower end of a hip or barge edge, and steps back by the piece
    // length less the overlap.
    for (int k = 0; k < u; ++k, w += hs * s - o) {
        shapes.Place(out, *shape,
                     EdgePieceFrame(m_end - m_dir * w, m_dir, m_refNormal, across, q, scaled));
        if (stat != nullptr) stat->Count(kind, false);
    }
}

// ---- Connectors
// ----------------------------------------------------------------------------------

void RoofEdge::CreateConnectShingle(Polys& out, ShinglesPreset const& preset,
                                    RoofShapes const& shapes,
                                    Container<DynamicArray<int>>& pointEdges,
                                    Container<RoofEdge>& edges, int pnt, RoofStatistic* stat) {
    DynamicArray<int> const* listed =
        pnt >= 0 && pnt < pointEdges.Length() ? pointEdges[pnt] : nullptr;
    if (listed == nullptr) return;
    DynamicArray<V3> away;
    int lastRidge = -1;
    for (int k = 0; k < listed->Length(); ++k) {
        int const ei = (*listed)[k];
        RoofEdge const* e = ei >= 0 && ei < edges.Length() ? edges[ei] : nullptr;
        if (e == nullptr || (e->m_kind != e_EdgRidge && e->m_kind != e_EdgHip)) continue;
        // Directions are turned to point away from pnt, whichever end of the edge lies there, so
        // they compare directly with the arms of a connector shape.
        away.Add(pnt == e->m_endId ? e->m_dir * -1.0 : e->m_dir, 4);
        if (e->m_kind == e_EdgRidge) lastRidge = away.Length() - 1;
    }
    int const nEdg = away.Length();
    if (nEdg < 2) return;

    V3 const r = m_refNormal;
    // The last ridge found, or else the first hip, becomes the zero direction for plan angles,
    // after its part along the reference normal is removed.
    V3 d = away[lastRidge >= 0 ? lastRidge : 0];
    double const rr = r.Dot(r);
    if (rr > 0.0) d = d - r * (d.Dot(r) / rr);
    CSys<double> F;
    F.AllocI(PntPos(pnt), d, r);
    DynamicArray<double> plan(nEdg), tilt(nEdg);
    for (int k = 0; k < nEdg; ++k) {
        plan[k] = F.AngleAcwVectorWorld(away[k]);
        tilt[k] = away[k].Angle(r);
    }

    Shape3D const* best = nullptr;
    double bestCost = 0.0, bestPlan = 0.0;
    DynamicArray<double> armPlan, armTilt;
    DynamicArray<bool> taken(nEdg);
    for (int c = 0; c < shapes.m_connectors.Length(); ++c) {
        Shape3D const* s = shapes.m_connectors[c];
        if (s == nullptr) continue;
        int const nPiv = s->pivots.Length();
        // Pivot 0 is the centre and the others are the arm ends, so a joint of three edges needs a
        // shape with four pivots.
        if (nPiv != nEdg + 1 || nPiv < 3) continue;
        V3 const size = ShingleSize(*s);
        armPlan.Reset();
        armTilt.Reset();
        for (int m = 1; m < nPiv; ++m) {
            // Arms are scaled as the placed piece will be, because unequal sizes along the axes
            // change their angles.
            V3 const diff = s->pivots[m] - s->pivots[0];
            V3 const arm(diff.x * size.x, diff.y * size.y, diff.z * size.z);
            double a = Vec2<double>(1.0, 0.0).Angle(Vec2<double>(arm.x, arm.y));
            if (a < 0.0) a = 0.0;
            // The sign of the cross product extends the angle to a full turn: an arm along (0, -1)
            // measures a quarter turn and is stored as three quarters.
            if (Vec2<double>(1.0, 0.0).Cross(Vec2<double>(arm.x, arm.y)) < 0.0) a = kTwoPi - a;
            armPlan.Add(a, nPiv);
            armTilt.Add(arm.Angle(V3(0.0, 0.0, 1.0)), nPiv);
        }
        // Tries the shape turned so that arm R lies on the zero direction. Arms then take, in
        // pivot order, the cheapest edge still free, so the total depends on that order and need
        // not be the least possible. On equal totals the earlier candidate stays.
        for (int R = 0; R < armPlan.Length(); ++R) {
            for (int k = 0; k < nEdg; ++k) taken[k] = false;
            double total = 0.0;
            for (int m = 0; m < armPlan.Length(); ++m) {
                // Adding a full turn first keeps the result from going negative: 30 less 90
                // degrees becomes 300.
                double const ra = std::fmod(armPlan[m] - armPlan[R] + kTwoPi, kTwoPi);
                int pick = -1;
                double pickCost = 0.0;
                for (int k = 0; k < nEdg; ++k) {
                    if (taken[k]) continue;
                    double const cost = EdgeWrap(std::fabs(plan[k] - ra)) +
                                        EdgeWrap(std::fabs(tilt[k] - armTilt[m]));
                    if (pick < 0 || cost < pickCost) {
                        pick = k;
                        pickCost = cost;
                    }
                }
                taken[pick] = true;
                total += pickCost;
            }
            if (best == nullptr || total < bestCost) {
                best = s;
                bestCost = total;
                bestPlan = armPlan[R];
            }
        }
    }
    if (best == nullptr || out.m_elems == nullptr) return;

    Polys piece(*out.m_elems);
    // Works on a copy, since the materials and points are changed below and the stored shape
    // serves other joints.
    piece.Copy(best->polys, true);
    shapes.RemapMaterials(*best, piece);
    V3 const p0 = best->pivots[0];
    // Brings the centre pivot onto the frame's vertical axis while keeping its height. This uses
    // unscaled coordinates, so it must come before the transform by F.
    piece.MoveC4d(V3(-p0.x, -p0.y, 0.0));
    // Turns the chosen arm onto the zero direction. Rotation and lift precede the scaling of the
    // axes, so the lift stays in roof units.
    F._RotateCSys(-bestPlan);
    F.origin += F.k * preset.m_values[e_ValOffsetTop];
    V3 const size = ShingleSize(*best);
    F.i *= size.x;
    F.j *= size.y;
    F.k *= size.z;
    piece.TransfRightCStoPlatfCS(F);
    out.AddPolysNurbsUV(piece, true, false, false);
    if (stat != nullptr) stat->Count(e_PartConnect, false);
}
