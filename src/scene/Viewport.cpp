/*
 * Turns geometry, dimensions and work-plane grids into the line, point and text primitives that a
 * host supplies. Lengths meant in pixels are multiplied by PixSize() first, and shapes given in a
 * frame are taken to world before they are drawn. Curves pass through span division points,
 * circles through a ring of chords, and both grids through DrawGridNodes with a bounded index
 * range. The helpers read axis, pixel size, frame, camera ray and view box at call time, so these
 * must be current. Labels are formatted into the reused buffers m_scratch and m_text, so a text
 * lasts only until the next one is written.
 */
#include "scene/Viewport.h"

#include "base/BBubble.h"
#include "base/DynamicArray.h"
#include "geom/elem/GeomPick.h"
#include "geom/elem/Points.h"
#include "geom/segment/BaseSegment.h"
#include "mesh/curs/Cur.h"
#include "mesh/curs/Curs.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/ShpInst.h"
#include "mesh/polys/SnapData.h"
#include "mesh/polys/Surf.h"
#include "options/Opt.h"
#include "options/OptDistFormat.h"
#include "options/SnapOpt.h"
#include "scene/Hnd.h"
#include "scene/Ucs.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double c_viewport_pi = 3.14159265358979323846;

// The snap options of the options tree, or null while there is no tree or the set is not
// (yet) of its class.
SnapOpt const* ViewportSnapOpt() {
    Opt const* const opt = g_opt.m_obj;
    return opt != nullptr ? opt->TagAs<SnapOpt>(Opt::e_SnapData) : nullptr;
}

// The points of a polyline joined in order.
void ViewportPolyline(BaseViewport<double>& vp, DynamicArray<Vec3<double>> const& pts, e_Col c) {
    // Starting at the second point makes a list of none or one draw nothing.
    for (int k = 1; k < pts.Length(); ++k) vp.DRAW_LINE(pts[k - 1], pts[k], c);
}

// A grid index from a plane coordinate divided by the step; false when it cannot be one (not
// finite, or beyond what a double counts exactly), so no index conversion can overflow.
bool ViewportGridIndex(double v, long long& out) {
    constexpr double c_limit = 9007199254740992.0; // 2^53
    // The negated comparison also refuses NaN, for which every less-than is false. The cast below
    // truncates toward zero, so callers round first: -1.45 becomes -1 and 2.6 becomes 3.
    if (!(std::fabs(v) < c_limit)) return false;
    out = static_cast<long long>(v);
    return true;
}

} // namespace

Viewport::Viewport() = default;

Viewport::~Viewport() {
    // The destructor body runs before the members are destroyed, so references held elsewhere are
    // cut while m_master still exists.
    m_master.ClearObj();
}

void Viewport::CalcDistString(DynamicString<char>& out, double d) const {
    // Callers here pass the reused m_scratch, so the previous label is wiped before the new one is
    // printed.
    out.SetString("");
    OptPrintGlobalDist(out, d);
}

void Viewport::DRAW_TEXT(Vec3<double> const& p, char const* text, e_Col c) {
    DRAW_TEXT_PIX(CalcPntWorldToPix(p), text, c, e_Cage9Centre);
}

double Viewport::SnapSize() const {
    SnapOpt const* const opt = ViewportSnapOpt();
    // The count is checked before the tag is read, so an option set too short to hold this entry
    // falls back to the current SnapData, as does a missing set. With a pixel size of 0.05 and 8
    // snap pixels the radius is 0.4.
    double const pix = opt != nullptr && opt->TagCount() > SnapOpt::e_SnapPix
                           ? double(opt->IntAt(SnapOpt::e_SnapPix))
                           : SnapData::Cur().snapPix;
    return PixSize() * pix;
}

double Viewport::GridUnit() {
    SnapOpt const* const opt = ViewportSnapOpt();
    // The same guard as in SnapSize, with 0.2 as the fallback step. The value is returned
    // unchecked, and both grid methods refuse a step that is not finite or is too fine for the
    // view.
    return opt != nullptr && opt->TagCount() > SnapOpt::e_GridUnit ? opt->DblAt(SnapOpt::e_GridUnit)
                                                                   : 0.2;
}

e_Alignment Viewport::CalcAlignment(CSys<double> const& cs) const {
    // The first test that holds decides, so a frame that passed both would count as top.
    if (IsUcsTop(cs)) return e_AlignTop;
    if (IsUcsSide(cs)) return e_AlignSide;
    return e_AlignOther;
}

// Works on each coordinate by itself. In a box from 0 to 100 with d = 10, a coordinate of 97
// becomes 90, 3 becomes 10 and 50 stays. The limits are in order only while d is at most half the
// box's extent.
Vec2<double> Viewport::CalcVptLimit(Vec2<double> const& v, double d) const {
    BBox2D<double> const& b = Box();
    Vec2<double> out = v;
    for (int a = 0; a < 2; ++a) {
        double const lo = a == 0 ? b.min.x + d : b.min.y + d;
        double const hi = a == 0 ? b.max.x - d : b.max.y - d;
        double& x = a == 0 ? out.x : out.y;
        if (x > hi)
            x = hi;
        else if (x < lo)
            x = lo;
    }
    return out;
}

// ---- Lines and axes ----------------------------------------------------------------------------

void Viewport::DRAW_RULER(Vec3<double> const& p, Vec3<double> const& d, int px, e_Col c) {
    // This is half of the tick, as it is laid off on both sides of p: a unit d with px = 5 gives a
    // tick 10 pixels long.
    Vec3<double> const h = d * (double(px) * PixSize());
    DRAW_LINE(p + h, p - h, c);
}

void Viewport::DRAW_AXIS(Vec3<double> const& a, Vec3<double> const& b, e_Col c) {
    // The reach goes through the pixel size, so the overhang is counted in pixels at any zoom of
    // the view.
    double const reach = c_axis_reach_pix * PixSize();
    DRAW_LINE(a + (a - b).Unit() * reach, b + (b - a).Unit() * reach, c);
}

void Viewport::DRAW_HAXIS(Vec3<double> const& a, Vec3<double> const& b, e_Col c) {
    DRAW_LINE(a, b + (b - a).Unit() * (c_axis_reach_pix * PixSize()), c);
}

// Flattens the line into the view plane, collects where it meets the box sides as pairs of
// parameter and point, and draws between the two hits. For a box of 100 by 50 with its minimum at
// 0, a line through (20, 10) along x hits at t = -20 and t = 80, so "+" goes to (100, 10) and "-"
// to (0, 10).
void Viewport::DRAW_AXIS_SCRBOX(Vec3<double> const& p, Vec3<double> const& d, char const* label,
                                e_Col line, e_Col text) {
    if (!IsBox()) return;
    BBox2D<double> const& box = Box();
    if (!box.valid) return;
    BRay<double> const in(p, d);
    BRay<double> flat = in;
    ProjectRayWorldToView(flat, in);
    // From here on the work is two-dimensional, in the i and j coordinates of the view frame that
    // the box also uses.
    CSys<double> const& cs = RCSysC();
    Vec2<double> o;
    cs.CalcPntWorldToCs(o, flat.origin);
    Vec2<double> const dir(cs.i.Dot(flat.direction), cs.j.Dot(flat.direction));

    // Crossings of the infinite line with the four sides, each widened by 1e-10 at both ends.
    constexpr double c_side_tol = 1e-10;
    // Each side adds at most one hit, so four places are enough.
    double ts[4];
    Vec2<double> hits[4];
    int n = 0;
    for (int side = 0; side < 4; ++side) {
        int const a = side < 2 ? 0 : 1; // the coordinate fixed on this side
        int const o2 = 1 - a;
        double const fixed =
            side % 2 == 0 ? (a == 0 ? box.min.x : box.min.y) : (a == 0 ? box.max.x : box.max.y);
        double const da = a == 0 ? dir.x : dir.y;
        // The line runs parallel to this side and has no single crossing with it; skipping it also
        // keeps the division below from dividing by zero.
        if (da == 0.0) continue;
        double const t = (fixed - (a == 0 ? o.x : o.y)) / da;
        double const other = (o2 == 0 ? o.x : o.y) + t * (o2 == 0 ? dir.x : dir.y);
        double const lo = o2 == 0 ? box.min.x : box.min.y;
        double const hi = o2 == 0 ? box.max.x : box.max.y;
        if (!(other >= lo - c_side_tol && other <= hi + c_side_tol)) continue;
        ts[n] = t;
        hits[n] = a == 0 ? Vec2<double>(fixed, other) : Vec2<double>(other, fixed);
        ++n;
    }
    // A line that only touches a corner is counted on both of its sides at one point.
    if (n != 2 || hits[0].DistSq(hits[1]) <= c_side_tol * c_side_tol) return;
    DRAW_LINE_VPT(hits[0], hits[1], line);
    if (label == nullptr) return;
    // The sides are visited in a fixed order that says nothing about the direction, so the larger
    // parameter decides which end lies farther along d.
    int const far = ts[1] > ts[0] ? 1 : 0;
    // Labels are pulled 10 pixels inside the box, since the hits lie on its border. The line
    // itself keeps the unshifted ends.
    double const inset = 10.0 * PixSize();
    for (int k = 0; k < 2; ++k) {
        if (m_text.Printf(c_scratch_room, "%c%s", k == far ? '+' : '-', label) < 0)
            m_text.SetString("");
        DRAW_TEXT_PIX(CalcPntVptToPix(CalcVptLimit(hits[k], inset)), m_text.Str(), text,
                      e_Cage9Centre);
    }
}

// ---- Segments, curves, surfaces and polygons ---------------------------------------------------

void Viewport::DRAW_NSEG(BaseSegment<double> const& seg, e_Col c) {
    // Passes the segment's full parameter range to the form below, so both share one way of
    // dividing.
    DRAW_NSEG(seg, seg.StartT(), seg.EndT(), c);
}

void Viewport::DRAW_NSEG(BaseSegment<double> const& seg, double t0, double t1, e_Col c) {
    DynamicArray<Vec3<double>> pts;
    // A host division count below 1 would give no points between the ends.
    seg.CalcSpanDivPoints(pts, t0, t1, NurbsDiv() < 1 ? 1 : NurbsDiv());
    ViewportPolyline(*this, pts, c);
}

void Viewport::DRAW_NSEGEND(Curs const& curs, CurPick<double> const& pick, e_Col c) {
    // The pick holds plain indexes, so the curve, the segment list and the segment are each
    // checked before use, and a pick that matches nothing draws nothing.
    if (pick.m_item < 0 || pick.m_item >= curs.m_curs.Length()) return;
    Cur const* const cur = curs.m_curs[pick.m_item];
    if (cur == nullptr) return;
    Container<BaseSegment<double>> const& segs = cur->Seg();
    if (pick.m_edg < 0 || pick.m_edg >= segs.Length() || segs[pick.m_edg] == nullptr) return;
    BaseSegment<double> const& seg = *segs[pick.m_edg];
    // The segment is split at MidT(): point 0 selects the half from the start to the middle, any
    // other value the half from the middle to the end.
    bool const atEnd = pick.m_edgPnt != 0;
    double const t0 = atEnd ? seg.MidT() : seg.StartT();
    double const t1 = atEnd ? seg.EndT() : seg.MidT();
    Vec3<double> p0;
    Vec3<double> p1;
    seg.CalcPnt(p0, t0);
    seg.CalcPnt(p1, t1);
    DRAW_PNT(p0, e_BrushSmall, c);
    DRAW_PNT(p1, e_BrushSmall, c);
    // When Count() is 2 one line between the two markers stands for the half, without dividing it.
    if (seg.Count() == 2)
        DRAW_LINE(p0, p1, c);
    else
        DRAW_NSEG(seg, t0, t1, c);
}

void Viewport::DRAW_CUR(Container<BaseSegment<double>> const& segs, bool flag, e_Col c) {
    static CSys<double> const world{Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0),
                                    Vec3<double>(0, 0, 1), Vec3<double>(0, 0, 0)};
    DRAW_CUR(segs, flag, world, c);
}

void Viewport::DRAW_CUR(Container<BaseSegment<double>> const& segs, bool /*flag*/,
                        CSys<double> const& cs, e_Col c) {
    DynamicArray<Vec3<double>> pts;
    // The same lower bound of one piece per span as in DRAW_NSEG.
    int const div = NurbsDiv() < 1 ? 1 : NurbsDiv();
    // All segments add to one list, which is then drawn as a single polyline. A null entry adds no
    // points, so its neighbours are joined by a straight line.
    for (int k = 0; k < segs.Length(); ++k)
        if (segs[k] != nullptr) segs[k]->CalcSpanDivPoints(pts, div, false);
    if (pts.Length() < 2) return;
    // The source is a copy of the point, because the result is written to the same element and
    // would otherwise overwrite coordinates still being read.
    for (int k = 0; k < pts.Length(); ++k) cs.CalcPntCsToWorld(pts[k], Vec3<double>(pts[k]));
    ViewportPolyline(*this, pts, c);
}

void Viewport::DRAW_SURF(Surf const& surf, e_Col c) {
    for (int ih = 0; ih < surf.IhCount(); ++ih) {
        Container<BaseSegment<double>> const& edges = surf[ih];
        // The smaller of the two counts bounds the loop, so neither the surface's edge count nor
        // the container's length is exceeded.
        int const n = std::min(surf.EdgCount(ih), edges.Length());
        for (int e = 0; e < n; ++e)
            if (surf.IsEdgAlloc(e) && surf.IsEdgOuterNotSing(ih, e) && edges[e] != nullptr)
                DRAW_NSEG(*edges[e], c);
    }
}

void DrawPolOutline(BaseViewport<double>& vp, Pol const& pol, CSys<double> const& cs, e_Col c) {
    int const n = pol.m_polPnt.Length();
    // Returning here for an empty polygon also keeps the remainder by n below away from zero.
    if (n == 0 || pol.m_points == nullptr) return;
    // The polygon stores indexes into the shared point list, so each corner is looked up there
    // first and then taken from cs to world.
    auto const world = [&](int k) {
        Vec3<double> p;
        cs.CalcPntCsToWorld(p, pol.m_points->m_pnts[pol.m_polPnt[k]].m_pos);
        return p;
    };
    // The remainder brings the last corner back to the first: with n = 4 the last line runs from
    // corner 3 to corner 0.
    for (int k = 0; k < n; ++k) vp.DRAW_LINE(world(k), world((k + 1) % n), c);
}

void Viewport::DRAW_POLYGON(Pol const& pol, e_Col c) {
    static CSys<double> const world{Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0),
                                    Vec3<double>(0, 0, 1), Vec3<double>(0, 0, 0)};
    // Calls the free function and not the framed overload, so a host that replaces the virtual
    // form does not change what this one draws.
    DrawPolOutline(*this, pol, world, c);
}

void Viewport::DRAW_POLYGON(Pol const& pol, CSys<double> const& cs, e_Col c) {
    DrawPolOutline(*this, pol, cs, c);
}

// ---- Boxes, circles, spheres and collision shapes ----------------------------------------------

void Viewport::DRAW_BOX(CSys<double> const& cs, BBox<double> const& b, e_Col c) {
    for (int face = 0; face < 2; ++face) {
        double const z = face == 0 ? b.min.z : b.max.z;
        Vec3<double> p[4];
        // The corners go round the rectangle, so that neighbours in the array share an edge and
        // the loop below draws no diagonals.
        cs.CalcPntCsToWorld(p[0], b.min.x, b.min.y, z);
        cs.CalcPntCsToWorld(p[1], b.max.x, b.min.y, z);
        cs.CalcPntCsToWorld(p[2], b.max.x, b.max.y, z);
        cs.CalcPntCsToWorld(p[3], b.min.x, b.max.y, z);
        for (int k = 0; k < 4; ++k) DRAW_LINE(p[k], p[(k + 1) % 4], c);
    }
}

void Viewport::DRAW_OBJ_NOTE(BBox<double> const& b, char const* note, e_Col c) {
    BBox2D<double> r = CalcBoxVpt(b);
    if (!r.valid || note == nullptr) return;
    int const axis = PAxis();
    // Only in one of the six axis views is the rectangle widened, by 4 pixels on each side. That
    // also lowers the note, which hangs from r.min.y.
    if (axis >= 0 && axis <= 5) {
        double const g = 4.0 * PixSize();
        r.min = r.min - Vec2<double>(g, g);
        r.max = r.max + Vec2<double>(g, g);
    }
    // The offset of 30 is in view-plane units and is not scaled by the pixel size, so its height
    // on screen changes with the zoom.
    Vec2<double> const at((r.min.x + r.max.x) / 2.0, r.min.y - 30.0);
    DRAW_TEXT_PIX(CalcPntVptToPix(at), note, c, e_Cage9MidMinY);
}

namespace {

// A closed ring of 4 * n chords of the angle, its points given by `at` in the frame.
template <class At>
void ViewportRing(BaseViewport<double>& vp, CSys<double> const& cs, int n, e_Col c, At at) {
    // Callers pass a handful of chords; a count from elsewhere is bounded.
    int const quarter = std::clamp(n, 1, 4096);
    // A quarter turn is split into `quarter` steps. With n = 8 the ring has 32 chords of 11.25
    // degrees each.
    double const step = c_viewport_pi / (2.0 * quarter);
    Vec3<double> start;
    cs.CalcPntCsToWorld(start, at(0.0));
    Vec3<double> prev = start;
    for (int k = 1; k < 4 * quarter; ++k) {
        Vec3<double> p;
        cs.CalcPntCsToWorld(p, at(k * step));
        vp.DRAW_LINE(prev, p, c);
        prev = p;
    }
    // The last chord goes back to the stored start point instead of computing the full turn again,
    // so rounding cannot leave a gap.
    vp.DRAW_LINE(prev, start, c);
}

} // namespace

void Viewport::DRAW_CIRC(CSys<double> const& cs, double r, int n, e_Col c) {
    ViewportRing(*this, cs, n, c,
                 [r](double a) { return Vec3<double>(r * std::sin(a), r * std::cos(a), 0.0); });
}

void Viewport::DRAW_SPH(CSys<double> const& cs, double r, int n, e_Col c) {
    ViewportRing(*this, cs, n, c,
                 [r](double a) { return Vec3<double>(r * std::sin(a), r * std::cos(a), 0.0); });
    // The three rings lie in the frame's XY, XZ and YZ planes and share its origin as their
    // centre.
    ViewportRing(*this, cs, n, c,
                 [r](double a) { return Vec3<double>(r * std::sin(a), 0.0, r * std::cos(a)); });
    ViewportRing(*this, cs, n, c,
                 [r](double a) { return Vec3<double>(0.0, r * std::sin(a), r * std::cos(a)); });
}

void Viewport::DRAW_BUB(BBubble<double> const& b, e_Col c) {
    // The bubble has no frame of its own, so world axes moved to its centre are used.
    CSys<double> const cs{Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1),
                          b.centre};
    DRAW_SPH(cs, b.radius, 32, c);
}

void Viewport::DRAW_INST_COL(ShpInst const& inst, e_Col c) {
    Vec3<double> const& s = inst.size;
    double const scale = inst.collScale;
    switch (inst.collType.Int()) {
    // Sphere: the radius is half the diagonal of the size, times the scale, so at scale 1 it
    // reaches the corners of the box. Only the origin of the copied frame is replaced.
    case 1: {
        CSys<double> cs = inst.cs;
        inst.CalcBubCent(cs.origin);
        DRAW_SPH(cs, 0.5 * s.Length() * scale, 8, c);
        break;
    }
    case 2: {
        // The box spans from 0 to s in the instance's frame and is scaled about its middle. At
        // scale 0.8 the factors are 0.1 and 0.9, so a side of 10 runs from 1 to 9.
        double const f = 0.5 - 0.5 * scale;
        double const g = 0.5 + 0.5 * scale;
        BBox<double> b;
        b.min = s * f;
        b.max = s * g;
        b.valid = true;
        DRAW_BOX(inst.cs, b, c);
        break;
    }
    case 3: {
        // The radius reaches the corners of the XY rectangle: sides 3 and 4 at scale 1 give 2.5.
        // The scale acts on the radius only, as the height below is the plain s.z.
        double const r = 0.5 * std::sqrt(s.x * s.x + s.y * s.y) * scale;
        CSys<double> cs = inst.cs;
        inst.CalcCylCentDown(cs.origin);
        DRAW_CIRC(cs, r, 8, c);
        cs.origin = cs.origin + cs.k * s.z;
        DRAW_CIRC(cs, r, 8, c);
        break;
    }
    // Any other collision type has no shape to show.
    default:
        break;
    }
}

// ---- Dimensions and labels ---------------------------------------------------------------------

double CalculateAngleDimPos(Vec3<double>& textPos, Vec3<double>& legA, Vec3<double>& legB,
                            Vec3<double> const& a, Vec3<double> const& apex, Vec3<double> const& b,
                            double /*pixSize*/) {
    Vec3<double> const da = a - apex;
    Vec3<double> const db = b - apex;
    // Using the cross product's length with the dot product gives an angle from 0 to pi and stays
    // accurate near both ends, where an arc cosine loses digits.
    double const angle = std::atan2(da.Cross(db).Length(), da.Dot(db));
    // Both legs get the same length, so one arc around the apex can join their ends. Legs of 5 and
    // 10 give 5 / 2.5 = 2, and the text sits 2 / 1.75, about 1.14, from the apex along the
    // bisector.
    double const len = std::min(da.Length(), db.Length()) / 2.5;
    legA = apex + da.Unit() * len;
    legB = apex + db.Unit() * len;
    textPos = apex + ((legA + legB) * 0.5 - apex).Unit() * (len / 1.75);
    return angle;
}

// Halves the angle three times by adding unit vectors, with no trigonometry. The radius comes from
// a alone, so the last point meets b only if b is equally far from the centre, as the legs from
// CalculateAngleDimPos are.
void CalculateArcPnts(Vec3<double> pts[9], Vec3<double> const& centre, Vec3<double> const& a,
                      Vec3<double> const& b) {
    double const r = (a - centre).Length();
    Vec3<double> u[9];
    u[0] = (a - centre).Unit();
    u[8] = (b - centre).Unit();
    // The order matters: the middle direction comes first, then the quarters built from it, then
    // the eighths built from those.
    u[4] = (u[0] + u[8]).Unit();
    u[2] = (u[0] + u[4]).Unit();
    u[6] = (u[4] + u[8]).Unit();
    u[1] = (u[0] + u[2]).Unit();
    u[3] = (u[2] + u[4]).Unit();
    u[5] = (u[4] + u[6]).Unit();
    u[7] = (u[6] + u[8]).Unit();
    for (int k = 0; k < 9; ++k) pts[k] = centre + u[k] * r;
}

void Viewport::DRAW_ANGLE(Vec3<double> const& a, Vec3<double> const& apex, Vec3<double> const& b,
                          e_Col c) {
    Vec3<double> textPos;
    Vec3<double> legA;
    Vec3<double> legB;
    // The arc must be built from the shortened legs and not from a and b, which may lie at
    // different distances from the apex.
    double const angle = CalculateAngleDimPos(textPos, legA, legB, a, apex, b, PixSize());
    Vec3<double> pts[9];
    CalculateArcPnts(pts, apex, legA, legB);
    for (int k = 0; k < 8; ++k) DRAW_LINE(pts[k], pts[k + 1], c);
    // A failed print leaves an empty label instead of whatever the reused buffer held. A right
    // angle shows as 90.00.
    if (m_scratch.Printf(c_scratch_room, "%.2f", angle * 180.0 / c_viewport_pi) < 0)
        m_scratch.SetString("");
    DRAW_TEXT(textPos, m_scratch.Str(), c);
}

void Viewport::DRAW_UCS(CSys<double> const& cs, e_Col c, int px) {
    double const len = double(px) * PixSize();
    Vec3<double> const x = cs.origin + cs.i.Unit() * len;
    Vec3<double> const y = cs.origin + cs.j.Unit() * len;
    DRAW_TEXT_SCR(x, "x", e_ColTool, e_Cage9MidMinY);
    // DRAW_AXIS runs on past both of its points, so the label sits on the line px pixels from the
    // origin and not at the line's end.
    DRAW_AXIS(cs.origin, x, c);
    DRAW_TEXT_SCR(y, "y", e_ColTool, e_Cage9MidMinY);
    DRAW_AXIS(cs.origin, y, c);
}

void Viewport::DRAW_DISTANCE(Vec3<double> const& p, double d) {
    CalcDistString(m_scratch, d);
    DRAW_TEXT(p, m_scratch.Str(), e_ColTool);
}

void Viewport::DRAW_DISTANCE(Vec3<double> const& a, Vec3<double> const& b,
                             Vec3<double> const* side) {
    constexpr double c_tol = 1e-10;
    int const axis = PAxis();
    Vec3<double> const d = b - a;
    // In an axis view a length that runs along the view direction shrinks to one point on screen,
    // so it gets no label.
    if (axis >= 0 && axis <= 5 && std::fabs(d[s_xpaxis[axis]]) < c_tol &&
        std::fabs(d[s_ypaxis[axis]]) < c_tol)
        return;
    double const len = d.Length();
    // Refuses a zero length and also NaN, and keeps the division by d.Dot(d) below away from zero.
    if (!(len >= c_tol)) return;
    CalcDistString(m_scratch, len);
    Vec3<double> pos = (a + b) * 0.5;
    if (side != nullptr) {
        // The clamp keeps the foot of the perpendicular within the segment. For a = (0, 0, 0), b =
        // (10, 0, 0) and side = (4, 3, 0), t is 0.4 and the foot is (4, 0, 0), so the label leaves
        // the midpoint (5, 0, 0) toward negative y.
        double const t = std::clamp((*side - a).Dot(d) / d.Dot(d), 0.0, 1.0);
        Vec3<double> const f = a + d * t;
        pos = pos + (f - *side).Unit() * (25.0 * PixSize());
    }
    DRAW_TEXT_SCR(pos, m_scratch.Str(), e_ColTool, e_Cage9Centre);
}

void Viewport::DRAW_INT(Vec3<double> const& p, int n, e_Col c) {
    if (m_text.Printf(63, "%d", n) < 0) m_text.SetString("");
    DRAW_TEXT_SCR(p, m_text.Str(), c, e_Cage9MidMinY);
}

void Viewport::DRAW_COMMENT_NORM(Vec3<double> const& p, Vec3<double> const& n, double scale, int px,
                                 char const* text, e_Col c) {
    // With a unit n, 20 pixels at a pixel size of 0.05 and scale 2 put the text 2 units from p.
    DRAW_TEXT_SCR(p + n * (double(px) * PixSize() * scale), text, c, e_Cage9MidMinY);
}

// ---- Work-plane grids --------------------------------------------------------------------------

void Viewport::DrawGridNode(CSys<double> const& cs, double step, long long i, long long j,
                            Vec2<int> const& mark) {
    double const x = double(i) * step;
    double const y = double(j) * step;
    // The mark's column and row are tested separately, so the node where they meet gets both ticks
    // and shows as a cross.
    bool const onCol = i == mark.x;
    bool const onRow = j == mark.y;
    Vec3<double> a;
    Vec3<double> b;
    if (onCol) {
        // A tick covers 0.2 of a step on both sides of the node. With step 2 and j = 1 it runs
        // from y = 1.6 to 2.4.
        cs.CalcPntCsToWorld(a, x, (double(j) - 0.2) * step, 0.0);
        cs.CalcPntCsToWorld(b, x, (double(j) + 0.2) * step, 0.0);
        DRAW_LINE(a, b, e_ColGuide);
    }
    if (onRow) {
        cs.CalcPntCsToWorld(a, (double(i) - 0.2) * step, y, 0.0);
        cs.CalcPntCsToWorld(b, (double(i) + 0.2) * step, y, 0.0);
        DRAW_LINE(a, b, e_ColGuide);
    }
    if (!onCol && !onRow) {
        cs.CalcPntCsToWorld(a, x, y, 0.0);
        DRAW_PNT(a, e_BrushDot, e_ColGuide);
    }
}

void Viewport::DrawGridNodes(CSys<double> const& cs, double step, long long i0, long long i1,
                             long long j0, long long j1, Vec2<int> const& mark) {
    // Both ranges include their ends, so i0 == i1 is one column and only a reversed range is
    // empty.
    if (i0 > i1 || j0 > j1) return;
    // The 3-pixel spacing bounds the nodes by the pixels of the view; a view box far larger than
    // any screen is refused rather than walked.
    constexpr double c_max_nodes = double(1 << 23);
    // The product is formed in double, because two large index ranges could overflow an integer
    // multiplication.
    if (double(i1 - i0 + 1) * double(j1 - j0 + 1) > c_max_nodes) return;
    for (long long i = i0; i <= i1; ++i)
        for (long long j = j0; j <= j1; ++j) DrawGridNode(cs, step, i, j, mark);
}

void Viewport::DRAW_ORTHO_GRID(Ucs& ucs, Vec2<int> const& mark) {
    if (!IsBox()) return;
    double const step = GridUnit();
    // Nodes closer than 3 pixels are not drawn. The negated comparison also refuses a NaN step,
    // and an infinite one is caught by the second test.
    if (!(step >= 3.0 * PixSize()) || !std::isfinite(step)) return;
    BBox2D<double> const& box = Box();
    CSys<double> const& cs = ucs.m_cs;
    Vec3<double> lo;
    Vec3<double> hi;
    // Two opposite corners are enough because the plane is aligned with the view's axes. A plane
    // axis may run against the view, so the smaller and larger values are sorted out below.
    cs.CalcPntWorldToCs(lo, VptToWorld(box.min));
    cs.CalcPntWorldToCs(hi, VptToWorld(box.max));
    long long i0 = 0;
    long long i1 = 0;
    long long j0 = 0;
    long long j1 = 0;
    // Rounded to the nearest node, halves away from zero.
    if (!ViewportGridIndex(std::round(std::min(lo.x, hi.x) / step), i0) ||
        !ViewportGridIndex(std::round(std::max(lo.x, hi.x) / step), i1) ||
        !ViewportGridIndex(std::round(std::min(lo.y, hi.y) / step), j0) ||
        !ViewportGridIndex(std::round(std::max(lo.y, hi.y) / step), j1))
        return;
    DrawGridNodes(cs, step, i0, i1, j0, j1, mark);
}

void Viewport::DRAW_UCS_GRID(Ucs& ucs, Vec2<int> const& mark) {
    if (!IsBox()) return;
    double const step = GridUnit();
    if (!(step >= 3.0 * PixSize()) || !std::isfinite(step)) return;
    BBox2D<double> const& box = Box();
    CSys<double> const& cs = ucs.m_cs;
    Vec3<double> const n = cs.k.Unit();
    // The four corners find how much of the plane is visible. The centre must stay last, as the
    // loop knows it by index 4.
    Vec2<double> const vpts[5] = {box.min, Vec2<double>(box.max.x, box.min.y), box.max,
                                  Vec2<double>(box.min.x, box.max.y), (box.min + box.max) * 0.5};
    int const axis = PAxis();
    bool const ortho = axis >= 0 && axis <= 5;
    BBox2D<double> hits;
    Vec2<double> centre;
    bool haveCentre = false;
    for (int k = 0; k < 5; ++k) {
        Vec3<double> const p = VptToWorld(vpts[k]);
        // In an axis view the rays are parallel and leave from the view point along the frame's k.
        // Otherwise they leave the eye and pass through the view point.
        Vec3<double> const from = ortho ? p : CamRay().origin;
        Vec3<double> const dir = ortho ? RCSysC().k : p - CamRay().origin;
        // A ray along the plane (the eye in the plane) meets it nowhere usable: skipped.
        double const dn = dir.Dot(n);
        double const t = (cs.origin - from).Dot(n) / dn;
        if (!std::isfinite(t)) continue;
        Vec2<double> local;
        cs.CalcPntWorldToCs(local, from + dir * t);
        if (!std::isfinite(local.x) || !std::isfinite(local.y)) continue;
        if (hits.valid)
            hits.AddPnt(local);
        else
            hits.Set2Pnt(local, local);
        if (k == 4) {
            centre = local;
            haveCentre = true;
        }
    }
    // Without the point under the centre there is nothing to place the limited range around.
    if (!haveCentre) return;
    // At most 100 steps on each side of the point under the view's centre.
    double const hx = 0.5 * std::min(200.0 * step, hits.max.x - hits.min.x);
    // With step 0.2 and a visible width of 100, the half width is 0.5 * min(40, 100) = 20. Around
    // a centre coordinate of 5 that is -15 to 25, or indexes -75 to 125.
    double const hy = 0.5 * std::min(200.0 * step, hits.max.y - hits.min.y);
    long long i0 = 0;
    long long i1 = 0;
    long long j0 = 0;
    long long j1 = 0;
    // The box's sides to the nearest multiples of the step, halves away from zero.
    if (!ViewportGridIndex(std::round((centre.x - hx) / step), i0) ||
        !ViewportGridIndex(std::round((centre.x + hx) / step), i1) ||
        !ViewportGridIndex(std::round((centre.y - hy) / step), j0) ||
        !ViewportGridIndex(std::round((centre.y + hy) / step), j1))
        return;
    DrawGridNodes(cs, step, i0, i1, j0, j1, mark);
}
