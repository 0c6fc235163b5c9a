/*
 * Supplies the working parts of the roof skeleton: face planes, slope lines with their directions,
 * meeting points, and the ordered fan of slopes round each point. Faces come first; an outline
 * slope then makes its own start point, while a later slope needs a point whose fan has a gap
 * between two incoming slopes. RefreshParallel can close such a gap by linking coplanar faces,
 * CalcOpenEdges reports one that is left, and the second RoofSlope constructor fills it. All face
 * lookups at a point rely on the fan being anticlockwise, so each insertion has to keep that
 * cyclic order. Cutting a branch deletes container items, then drops the dead references from fans
 * and chains.
 */
#include "objects/roof/AutoRoofModules.h"

#include "geom/segment/BaseSegment.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Directions and normals not longer than this count as zero.
constexpr double kRoofZeroLen = 1e-10;

// A fresh visited mark for one walk; 0 is never handed out, so new items count as unvisited.
unsigned NextRoofWalkMark() {
    // Walks on one thread all draw from this counter, and an item holds just one mark. Two walks
    // over the same kind of item must therefore not overlap, or the inner one wipes the marks the
    // outer one stops on.
    thread_local unsigned counter = 0;
    if (++counter == 0) ++counter;
    return counter;
}

Vec2<double> UnitOrZero2(Vec2<double> const& v) {
    double const len = v.Length();
    // Written as a negated comparison so that a NaN length also gives the zero vector.
    if (!(len > kRoofZeroLen)) return Vec2<double>(0.0, 0.0);
    return v / len;
}

// The origin is left out because v is a direction, not a position. The dot products are not
// divided by the axis lengths, so i and j are taken as unit vectors.
Vec2<double> LocalOfVector(CSys<double> const& cs, Vec3<double> const& v) {
    return Vec2<double>(cs.i.Dot(v), cs.j.Dot(v));
}

// Drops null and dead references, keeping the order of the rest.
void ShrinkSlopeRefs(std::vector<SSlave<RoofSlope>>& refs) {
    refs.erase(std::remove_if(refs.begin(), refs.end(),
                              [](SSlave<RoofSlope> const& r) { return r.GetObj() == nullptr; }),
               refs.end());
}

// A dead entry reads as null, so s must not be null or it would match one; both callers pass the
// address of a reference.
int IndexOfSlope(std::vector<SSlave<RoofSlope>> const& refs, RoofSlope const* s) {
    for (size_t k = 0; k < refs.size(); ++k)
        if (refs[k].GetObj() == s) return static_cast<int>(k);
    return -1;
}

} // namespace

double RoofHeight(CSys<double> const& cs, Vec3<double> const& p) {
    double const zz = cs.k.Dot(cs.k);
    if (zz == 0.0) return 0.0;
    // The division makes the result count in lengths of Z: with Z = (0, 0, 2) and p 6 above the
    // origin, 12 / 4 gives 3.
    return (p - cs.origin).Dot(cs.k) / zz;
}

// ---- RoofConnect -------------------------------------------------------------------------------

RoofConnect::RoofConnect(SSlave<RoofSurf> const& a, SSlave<RoofSurf> const& b)
    : first(a), second(b) {}

// ---- RoofSurf ----------------------------------------------------------------------------------

RoofSurf::RoofSurf(int idx, BaseSegment<double> const& edgeSrc, double angle, e_CwAcw orient,
                   Vec3<double> const& up)
    : index(idx) {
    BaseSegment<double>* copy = edgeSrc.Clone();
    edge.m_obj = copy;
    plane.origin = Vec3<double>(0.0, 0.0, 0.0);
    plane.direction = Vec3<double>(0.0, 0.0, 0.0);
    // Without an edge copy the face keeps a zero plane and a zero n, both already set at this
    // point.
    if (copy == nullptr) return;
    // The reversal must come before the tangent and the first control point are read: both depend
    // on the running direction, and n would otherwise point out of the footprint.
    if (orient.m_value == e_CwAcw::c_cw) copy->Reverse();
    BRay<double> tan;
    tan.origin = copy->PC(0).CalcCp();
    tan.direction = Vec3<double>(0.0, 0.0, 0.0);
    copy->CalcTan(tan, copy->StartT());
    n = tan.direction.Cross(up).Unit();
    // The plane holds the edge and rises towards n: at distance d inward it stands
    // d·tan(angle) above the edge.
    double const f = std::tan(std::numbers::pi / 2.0 - angle);
    // With up and n unit and perpendicular, f is the cotangent of the angle. At 30 degrees f is
    // about 1.732 and v has length 2; a point 3 inward then lies on the plane at height 3 / 1.732,
    // about 1.732.
    Vec3<double> const v = up * f - n;
    double const len = std::sqrt(v.Dot(v));
    plane.direction = len == 0.0 ? Vec3<double>(0.0, 0.0, 0.0) : v / len;
    plane.origin = copy->PC(0).CalcCp();
}

// Defined here because the header only forward-declares BaseSegment, while this file includes its
// full definition, which the edge member may need on destruction.
RoofSurf::~RoofSurf() = default;

// Appending keeps the chain ordered from the edge upwards. The open-slope searches look at the
// last entry alone, so a slope added out of turn would hide the one that really bounds the face.
void RoofSurf::AddLeftSlope(RoofSlope& s) {
    left.emplace_back(s);
}
void RoofSurf::AddRightSlope(RoofSlope& s) {
    right.emplace_back(s);
}

// Has to run after slopes are deleted: a dead last entry would make CalcLeftOpenSlope and
// CalcRightOpenSlope pass over this face even if a live open slope stands just below it.
void RoofSurf::ShrinkSlopes() {
    ShrinkSlopeRefs(left);
    ShrinkSlopeRefs(right);
}

// A link joins two faces only while both hold it: RefreshParallel replaces a face's link when
// the face meets another coplanar face at a later point, and the older connection, still alive
// at its own point, is then one-sided.
RoofSurf* RoofSurf::BackSurf() const {
    RoofConnect const* c = back.GetObj();
    RoofSurf* f = c != nullptr ? c->first.GetObj() : nullptr;
    // Example: c1 links y to x, then y.fwd is replaced by c2. x.back is still c1, but y.fwd is
    // not, so x has no face before it any more.
    return f != nullptr && f->fwd.GetObj() == c ? f : nullptr;
}

RoofSurf* RoofSurf::FwdSurf() const {
    RoofConnect const* c = fwd.GetObj();
    RoofSurf* f = c != nullptr ? c->second.GetObj() : nullptr;
    return f != nullptr && f->back.GetObj() == c ? f : nullptr;
}

bool RoofSurf::RoofSurfIsEqual(RoofSurf const* a, RoofSurf const* b) {
    // Two missing faces do not count as equal either, so CalcOpenEdges treats a wedge without
    // faces as open.
    if (a == nullptr || b == nullptr) return false;
    if (a == b) return true;
    // Each walk ends at a missing link or at a face seen before (a ring, or a chain that
    // runs into a ring that does not hold a).
    for (int dir = 0; dir < 2; ++dir) {
        unsigned const mark = NextRoofWalkMark();
        a->mark = mark;
        for (RoofSurf const* f = dir == 0 ? a->BackSurf() : a->FwdSurf();
             f != nullptr && f->mark != mark; f = dir == 0 ? f->BackSurf() : f->FwdSurf()) {
            if (f == b) return true;
            f->mark = mark;
        }
    }
    return false;
}

// Starts with this face and follows the back links while the last slope of the left chain is
// closed or missing. Slopes below the last one are not looked at.
RoofSlope* RoofSurf::CalcLeftOpenSlope() const {
    unsigned const mark = NextRoofWalkMark();
    for (RoofSurf const* f = this; f != nullptr && f->mark != mark; f = f->BackSurf()) {
        f->mark = mark;
        RoofSlope* last = f->left.empty() ? nullptr : f->left.back().GetObj();
        if (last != nullptr && !last->IsClosed()) return last;
    }
    return nullptr;
}

RoofSlope* RoofSurf::CalcRightOpenSlope() const {
    unsigned const mark = NextRoofWalkMark();
    for (RoofSurf const* f = this; f != nullptr && f->mark != mark; f = f->FwdSurf()) {
        f->mark = mark;
        RoofSlope* last = f->right.empty() ? nullptr : f->right.back().GetObj();
        if (last != nullptr && !last->IsClosed()) return last;
    }
    return nullptr;
}

// ---- RoofSlope: construction --------------------------------------------------------------------

RoofSlope::RoofSlope(int id_, Container<RoofPnt>& pnts, RoofSurf& lf, RoofSurf& rf,
                     CSys<double> const& cs)
    : id(id_), sense(0), leftFace(lf), rightFace(rf) {
    // If lf has no edge points, the vertex falls back to the world origin with no point index.
    Vec3<double> pos(0.0, 0.0, 0.0);
    int pntI = -1;
    if (BaseSegment<double> const* e = lf.edge.m_obj; e != nullptr && e->Count() > 0) {
        pos = e->PC(e->Count() - 1).CalcCp();
        pntI = e->Pnt(e->Count() - 1);
    }
    Vec2<double> local;
    cs.CalcPntWorldToCs(local, pos);
    auto* p = new RoofPnt(pos, local, pntI, this);
    // The slot is read before the append, while m_count is still the index the point is about to
    // get; DestroyPathFwd later finds the point by it.
    p->slot = pnts.m_count;
    pnts.m_items = MoveItemToCont(pnts.m_items, pnts.m_count, pnts.m_capacity, p, 64);
    origin = local;
    // For two faces of equal pitch, the sum of the unit inward normals lies along their common
    // line in plan. Normals (0, 1) and (-1, 0) give (-0.707, 0.707); opposite normals cancel and
    // leave a zero direction.
    direction = UnitOrZero2(LocalOfVector(cs, lf.n + rf.n));
    lf.AddRightSlope(*this);
    rf.AddLeftSlope(*this);
}

RoofSlope::RoofSlope(int id_, RoofPnt& p, RoofSlope const& a, RoofSlope const& b, RoofSurf& lf,
                     RoofSurf& rf, CSys<double> const& cs, double tol)
    : id(id_), sense(-1) {
    // The side of the two faces' common line on which the slope leaves: the bisector of the
    // sweep between the incoming slopes where one of them rises, else their sum.
    Vec2<double> w2(0.0, 0.0);
    bool sweep = true;
    Vec2<double> u(0.0, 0.0);
    Vec2<double> v(0.0, 0.0);
    // u and v are the incoming directions turned to point downhill: a rising slope's direction is
    // negated, a falling one's is kept. Two falling slopes, or any level one, take the plain sum
    // instead.
    if (a.sense == 0 && b.sense == 0) {
        u = -a.direction;
        v = -b.direction;
    } else if (a.sense == 0 && b.sense == 1) {
        u = -a.direction;
        v = b.direction;
    } else if (a.sense == 1 && b.sense == 0) {
        u = a.direction;
        v = -b.direction;
    } else {
        sweep = false;
        w2 = a.direction + b.direction;
    }
    if (sweep) {
        // delta is the anticlockwise sweep from v to u, and w2 is v turned by half of it. With u
        // at 30 and v at 330 degrees, delta is -300, becomes 60, and w2 points at 0 degrees. Equal
        // angles count as a full turn, so w2 then points opposite to v.
        double delta = u.AngleAcw() - v.AngleAcw();
        if (delta <= 0.0) delta += 2.0 * std::numbers::pi;
        double const c = std::cos(delta / 2.0);
        double const s = std::sin(delta / 2.0);
        w2 = Vec2<double>(v.x * c - v.y * s, v.x * s + v.y * c);
    }
    Vec3<double> const w = (cs.i * w2.x + cs.j * w2.y).Unit();
    // Where the three planes have no single common point (parallel faces), the slope gets no
    // direction instead of one read from an unset point: it then meets nothing.
    Vec3<double> q = p.pos;
    // The third plane stands across w, one unit away from p. As p lies on the common line of both
    // faces, q is another point of that line on the side w points to, which fixes the direction
    // and not just the line.
    if (!BRay<double>::Intersect3Plane(q, lf.plane, rf.plane, BRay<double>(p.pos + w, w)))
        q = p.pos;
    Vec3<double> const d = (q - p.pos).Unit();
    direction = UnitOrZero2(LocalOfVector(cs, d));
    origin = p.local;
    double const hp = RoofHeight(cs, p.pos);
    double const hq = RoofHeight(cs, q);
    // Compares the heights of p and q with a band of tol: for tol 0.001 and p at 2, a q at 2.5 is
    // rising, at 1.5 falling and at 2.0005 level. When the intersection failed, q equals p and the
    // slope reads as level.
    sense = hp > hq + tol ? 1 : (hp >= hq - tol ? 2 : 0);
    leftFace = lf;
    rightFace = rf;
    p.ConnectStartPntSlopefAcw(&rf, &lf, *this);
    lf.AddRightSlope(*this);
    rf.AddLeftSlope(*this);
}

// ---- RoofSlope: queries -------------------------------------------------------------------------

double RoofSlope::CalcT(Vec2<double> const& q) const {
    double const dd = direction.Dot(direction);
    if (dd == 0.0) return 0.0;
    return (q - origin).Dot(direction) / dd;
}

// Measures against the unbounded line, so a point behind the origin can still be at distance 0.
// Callers have to check CalcT as well.
double RoofSlope::CalcLineDist(Vec2<double> const& q) const {
    double const dd = direction.Dot(direction);
    if (dd == 0.0) return q.Dist(origin);
    return std::abs((q - origin).Cross(direction)) / std::sqrt(dd);
}

// A slope's sides swap when it is seen from its other end: looking out from the start, the left
// face is anticlockwise, but looking back from the end it is the right face.
RoofSurf* RoofSlope::CalcPntSurfAcw(RoofPnt const* p) const {
    if (p == nullptr) return nullptr;
    if (Start() == p) return LeftFace();
    if (End() == p) return RightFace();
    return nullptr;
}

RoofSurf* RoofSlope::CalcPntSurfCw(RoofPnt const* p) const {
    if (p == nullptr) return nullptr;
    if (Start() == p) return RightFace();
    if (End() == p) return LeftFace();
    return nullptr;
}

// Returns this slope itself while it is open. In a ring it returns the last slope before the walk
// would repeat. Only the first forward slope of each point is followed, so other branches are not
// seen.
RoofSlope* RoofSlope::FindLastSlopeFwd() {
    unsigned const mark = NextRoofWalkMark();
    RoofSlope* s = this;
    s->mark = mark;
    for (;;) {
        RoofPnt const* e = s->End();
        RoofSlope* next = e != nullptr ? e->FindSlopeFwd() : nullptr;
        if (next == nullptr || next->mark == mark) return s;
        next->mark = mark;
        s = next;
    }
}

bool RoofSlope::IsInBranchFwd(RoofSlope const* target) {
    unsigned const mark = NextRoofWalkMark();
    RoofSlope* s = this;
    s->mark = mark;
    for (;;) {
        if (s == target) return true;
        RoofPnt const* e = s->End();
        RoofSlope* next = e != nullptr ? e->FindSlopeFwd() : nullptr;
        if (next == nullptr || next->mark == mark) return false;
        next->mark = mark;
        s = next;
    }
}

// ---- RoofSlope: geometric tests -----------------------------------------------------------------

bool RoofSlope::IsPntTouchingInside(RoofPnt const* p, double tol) const {
    RoofPnt const* e = End();
    if (e == nullptr || p == nullptr || p == Start() || p == e) return false;
    if (!(CalcLineDist(p->local) < tol)) return false;
    double const t = CalcT(p->local);
    // Points within tol of either end do not count as inside: on a slope of length 5 with tol
    // 0.01, t = 2 passes while 0.005 and 4.995 fail.
    return t > tol && t < CalcT(e->local) - tol;
}

// Also works on an open slope, with v standing in for the end. There is no tolerance along the
// slope here, only across it, and a zero direction gives t = 0 and hence false.
bool RoofSlope::IsPntTouchingInside(RoofPnt const* p, Vec2<double> const& v, double tol) const {
    if (p == nullptr || p == Start()) return false;
    double const t = CalcT(p->local);
    return t > 0.0 && CalcT(v) > t && CalcLineDist(p->local) < tol;
}

bool RoofSlope::IsRayIntersectingInside(double length, RoofSlope const& other, double tol) const {
    RoofPnt const* oe = other.End();
    if (oe == nullptr) return false;
    double d = 0.0;
    double c = 0.0;
    BRay2<double> r1{origin, direction};
    BRay2<double> r2{other.origin, other.direction};
    if (!BRay2<double>::IntersectRayRay(d, c, r1, r2)) return false;
    // d runs along this slope and c along other. The margins at both ends keep slopes that merely
    // share a node, or touch at one, from counting as crossing.
    return tol < d && d < length - tol && tol < c && c < other.CalcT(oe->local) - tol;
}

namespace {

// The meeting point is E when E's vertical line meets both planes at E (within tol per
// coordinate): E already lies on the faces' common line.
bool RoofPntOnBothPlanes(RoofPnt const& e, RoofSurf const* f1, RoofSurf const* f2,
                         CSys<double> const& cs, double tol) {
    if (f1 == nullptr || f2 == nullptr) return false;
    BRay<double> const ray(e.pos, cs.k);
    for (RoofSurf const* f : {f1, f2}) {
        Vec3<double> hit;
        if (!ray.IntersectRayPlane(hit, f->plane.origin, f->plane.direction)) return false;
        Vec3<double> const d = hit - e.pos;
        // The offset is measured along the vertical line, which is stricter than the distance to
        // the plane on steep faces: at 60 degrees, a point 0.01 off the plane is 0.02 away
        // vertically.
        if (!(std::abs(d.x) < tol && std::abs(d.y) < tol && std::abs(d.z) < tol)) return false;
    }
    return true;
}

} // namespace

bool RoofSlope::CalcIntersectPnt(Vec3<double>& world, Vec2<double>& local, RoofSlope const& a,
                                 RoofSlope const& b, CSys<double> const& cs, double tol) {
    // Existing end points are tried before any plane intersection, so a meeting at a known node
    // returns that node's exact coordinates and not a slightly different computed point. The
    // outputs are written only on success.
    if (RoofPnt const* e = a.End();
        e != nullptr && RoofPntOnBothPlanes(*e, b.LeftFace(), b.RightFace(), cs, tol)) {
        world = e->pos;
        local = e->local;
        return true;
    }
    if (RoofPnt const* e = b.End();
        e != nullptr && RoofPntOnBothPlanes(*e, a.LeftFace(), a.RightFace(), cs, tol)) {
        world = e->pos;
        local = e->local;
        return true;
    }
    // As a is the left and b the right slope of one face, a's right face and b's left face are
    // that same face. The three distinct planes are therefore a's two and b's right one.
    RoofSurf const* al = a.LeftFace();
    RoofSurf const* ar = a.RightFace();
    RoofSurf const* br = b.RightFace();
    if (al == nullptr || ar == nullptr || br == nullptr) return false;
    Vec3<double> w;
    if (!BRay<double>::Intersect3Plane(w, al->plane, ar->plane, br->plane)) return false;
    if (!std::isfinite(w.x) || !std::isfinite(w.y) || !std::isfinite(w.z)) return false;
    world = w;
    cs.CalcPntWorldToCs(local, w);
    return true;
}

// ---- RoofPnt ------------------------------------------------------------------------------------

RoofPnt::RoofPnt(Vec3<double> const& p, Vec2<double> const& l, int pntIndex, RoofSlope* s)
    : pos(p), local(l), pntI(pntIndex) {
    if (s != nullptr) ConnectStartPntSlope(*s);
}

// Appends at the end of the fan without looking at the order, so the caller must know that this is
// the right cyclic place; for an empty fan it is.
void RoofPnt::ConnectStartPntSlope(RoofSlope& s) {
    s.start = this;
    fan.emplace_back(s);
}

void RoofPnt::ConnectEndPntSlope(RoofSlope& s) {
    s.end = this;
    fan.emplace_back(s);
}

void RoofPnt::ConnectEndPntSlopeAcw(RoofSlope const& ref, RoofSlope& s) {
    int const k = IndexOfSlope(fan, &ref);
    if (k < 0) return;
    s.end = this;
    // The fan [q0, ref, q2] becomes [q0, ref, s, q2]; the clockwise variant gives [q0, s, ref,
    // q2]. The end is set only once ref is found, so otherwise s stays open.
    fan.insert(fan.begin() + k + 1, SSlave<RoofSlope>(s));
}

void RoofPnt::ConnectEndPntSlopeCw(RoofSlope const& ref, RoofSlope& s) {
    int const k = IndexOfSlope(fan, &ref);
    if (k < 0) return;
    s.end = this;
    fan.insert(fan.begin() + k, SSlave<RoofSlope>(s));
}

// Going anticlockwise, the order must be member i, the right face, s, the left face, member j.
// Faces are compared by identity, so being linked to the wanted face is not enough.
void RoofPnt::ConnectStartPntSlopefAcw(RoofSurf const* rf, RoofSurf const* lf, RoofSlope& s) {
    int const n = static_cast<int>(fan.size());
    int i = -1;
    int j = -1;
    for (int k = 0; k < n; ++k) {
        RoofSlope const* q = fan[k].GetObj();
        if (q == nullptr) continue;
        if (q->CalcPntSurfAcw(this) == rf) i = k;
        if (q->CalcPntSurfCw(this) == lf) j = k;
    }
    // The wrap counts as neighbouring: with three members, i = 2 and j = 0 are adjacent and s goes
    // in at the front. The test on i comes first and keeps the modulo from running on an empty
    // fan.
    if (i < 0 || j < 0 || j != (i + 1) % n) return;
    fan.insert(fan.begin() + j, SSlave<RoofSlope>(s));
    s.start = this;
}

void RoofPnt::ShrinkSlopes() {
    ShrinkSlopeRefs(fan);
}

int RoofPnt::CalcFwdSlopeCount() const {
    int count = 0;
    for (auto const& r : fan)
        if (RoofSlope const* s = r.GetObj(); s != nullptr && s->Start() == this) ++count;
    return count;
}

RoofSlope* RoofPnt::FindSlopeFwd() const {
    for (auto const& r : fan)
        if (RoofSlope* s = r.GetObj(); s != nullptr && s->Start() == this) return s;
    return nullptr;
}

// The wedge after q is bounded by q's right face and the next member's left face, since both
// slopes end here. It is closed if these are one merged face. An outgoing slope on either side
// also rules the pair out, as does a dead entry, so the fan should be shrunk first.
bool RoofPnt::CalcOpenEdges(RoofSlope*& a, RoofSlope*& b) const {
    int const n = static_cast<int>(fan.size());
    for (int k = 0; k < n; ++k) {
        RoofSlope* q = fan[k].GetObj();
        RoofSlope* next = fan[(k + 1) % n].GetObj();
        if (q == nullptr || next == nullptr) continue;
        if (q->End() != this || next->End() != this) continue;
        if (!RoofSurf::RoofSurfIsEqual(next->LeftFace(), q->RightFace())) {
            a = next;
            b = q;
            return true;
        }
    }
    return false;
}

void RoofPnt::RefreshParallel(double tol) {
    int const n = static_cast<int>(fan.size());
    if (n < 2) return;
    constexpr double kCoplanarAngle = 0.001; // radians between the two face normals
    for (int k = 0; k < n; ++k) {
        RoofSlope const* q = fan[k].GetObj();
        RoofSlope const* next = fan[(k + 1) % n].GetObj();
        if (q == nullptr || next == nullptr) continue;
        if (q->End() != this || next->End() != this) continue;
        RoofSurf* x = q->RightFace();
        RoofSurf* y = next->LeftFace();
        if (x == nullptr || y == nullptr || x == y) continue;
        // The distance test of the parallel check is one-sided; asked both ways it holds only
        // when each plane passes within tol of the other's origin, so faces that are merely
        // parallel (a step in the outline) are not merged.
        if (!BRay<double>::IsParallel(x->plane, y->plane, tol, kCoplanarAngle) ||
            !BRay<double>::IsParallel(y->plane, x->plane, tol, kCoplanarAngle))
            continue;
        // The link is stored in this point's container, so it goes when the point is deleted and
        // both faces' references to it turn null. While it holds, RoofSurfIsEqual is true for x
        // and y and CalcOpenEdges no longer reports their wedge.
        auto* c = new RoofConnect(SSlave<RoofSurf>(y), SSlave<RoofSurf>(x));
        connections.m_items =
            MoveItemToCont(connections.m_items, connections.m_count, connections.m_capacity, c, 4);
        x->back = c;
        y->fwd = c;
    }
}

void RoofPnt::MergeTwoPntAcw(RoofPnt& a, RoofPnt& b, RoofSurf const* s) {
    // Merging a point with itself would insert the fan a second time and then clear it, losing
    // every slope.
    if (&a == &b) return;
    int const na = static_cast<int>(a.fan.size());
    int i = -1;
    for (int k = 0; k < na && i < 0; ++k)
        if (RoofSlope const* q = a.fan[k].GetObj(); q != nullptr && q->CalcPntSurfCw(&a) == s)
            i = k;
    int k0 = 0;
    for (int k = 0; k < static_cast<int>(b.fan.size()); ++k)
        if (RoofSlope const* q = b.fan[k].GetObj(); q != nullptr && q->CalcPntSurfAcw(&b) == s) {
            k0 = k + 1;
            break;
        }
    std::vector<SSlave<RoofSlope>> moved = a.fan;
    // The start and end references are moved only after both face searches above, because
    // CalcPntSurfCw(&a) answers only while the slope still starts or ends at a.
    for (auto& r : moved) {
        RoofSlope* q = r.GetObj();
        if (q == nullptr) continue;
        if (q->Start() == &a) q->start = &b;
        if (q->End() == &a) q->end = &b;
    }
    if (na > 0) {
        if (i >= 1)
            std::rotate(moved.begin(), moved.begin() + (na - i % na) % na, moved.end());
        else if (i < 0)
            std::rotate(moved.begin(), moved.begin() + 1, moved.end());
    }
    int const nb = static_cast<int>(b.fan.size());
    // If the match is b's last member, k0 equals nb and wraps to 0, which is the same cyclic place
    // as the end: a match at 2 of 3 gives 3 % 3 = 0. An empty fan is handled apart to avoid a
    // modulo by zero.
    int const at = nb == 0 ? 0 : k0 % nb;
    b.fan.insert(b.fan.begin() + at, moved.begin(), moved.end());
    a.fan.clear();
}

// For a chain root, s1, A, s2, B, the walk goes down to B, then deletes B, s2, A and s1 in that
// order; root goes last, and only if removeRoot is set.
void RoofPnt::DestroyPathFwd(RoofPnt& root, bool removeRoot, Container<RoofSlope>& slopes,
                             Container<RoofPnt>& pnts) {
    // Depth-first over the forward slopes, with an explicit stack so that a long branch cannot
    // overflow the call stack. Every point is entered once (visited mark): a chain that leads
    // back to a point already on the stack only loses its slope, and that point is tidied when
    // its own turn ends.
    struct Frame {
        SSlave<RoofPnt> p;
        bool remove;
        size_t k;                 // next fan position to look at
        SSlave<RoofSlope> slope;  // the slope whose end point is being cut
        SSlave<RoofPnt> slopeEnd; // that end point
    };
    unsigned const mark = NextRoofWalkMark();
    std::vector<Frame> stack;
    root.mark = mark;
    stack.push_back(Frame{SSlave<RoofPnt>(root), removeRoot, 0, {}, {}});

    auto finishSlope = [&](RoofSlope* s, RoofPnt* e) {
        // Both faces are fetched before the slot is nulled, because that deletes s and its face
        // references with it.
        RoofSurf* lf = s->LeftFace();
        RoofSurf* rf = s->RightFace();
        if (s->id >= 0 && s->id < slopes.m_count && slopes.m_items[s->id] == s)
            SetNullInCont(slopes.m_items, slopes.m_count, s->id);
        // A point still on the stack is tidied when its own turn ends.
        if (e != nullptr && e->mark != mark) e->ShrinkSlopes();
        if (lf != nullptr) lf->ShrinkSlopes();
        if (rf != nullptr) rf->ShrinkSlopes();
    };

    while (!stack.empty()) {
        Frame& top = stack.back();
        RoofPnt* p = top.p.GetObj();
        // Control is back from the end point's own frame, so the slope that led there can go now.
        // slopeEnd is null by then if that point was deleted.
        if (RoofSlope* s = top.slope.GetObj(); s != nullptr) {
            finishSlope(s, top.slopeEnd.GetObj());
        }
        top.slope = SSlave<RoofSlope>();
        bool pushed = false;
        while (p != nullptr && top.k < p->fan.size()) {
            RoofSlope* s = p->fan[top.k++].GetObj();
            if (s == nullptr || s->Start() != p) continue;
            RoofPnt* e = s->End();
            if (e != nullptr && e->mark != mark) {
                e->mark = mark;
                top.slope = SSlave<RoofSlope>(s);
                top.slopeEnd = SSlave<RoofPnt>(e);
                // push_back may move the stack's storage and leave top dangling, so everything is
                // written to top before it, and the loop is left without touching top again.
                stack.push_back(Frame{SSlave<RoofPnt>(e), true, 0, {}, {}});
                pushed = true;
                break;
            }
            // Reached when the slope is open or its end was entered before; there is nothing
            // further to descend into, so it is deleted at once.
            finishSlope(s, e);
        }
        if (pushed) continue;
        Frame done = stack.back();
        stack.pop_back();
        if (RoofPnt* q = done.p.GetObj(); q != nullptr) {
            q->ShrinkSlopes();
            // Deleting the point nulls the end reference of any surviving slope that ended here,
            // which makes that slope open again. The slot comparison makes sure that the entry
            // being nulled is this very point.
            if (done.remove && q->slot >= 0 && q->slot < pnts.m_count && pnts.m_items[q->slot] == q)
                SetNullInCont(pnts.m_items, pnts.m_count, q->slot);
        }
    }
}
