/*
 * Replaces selected quads by a profile swept over them. AllocRows makes an EngrQuad record of each
 * selected quad with two opposite selected sides, AllocGrpSEtp grows the records into rectangular
 * groups, and an EngrQrid per group runs loft curves over its quads, displaces the profile points
 * from them and joins neighbouring curves with quads and end caps. Records refer to each other by
 * index into one shared container, with -1 for none. The order matters: links before the grid, the
 * grid before the choice of sides, and the lengths of all curves before the first polyline.
 */
#include "ntools/edit/EngraverNurbs.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/CSys.h"
#include "base/Line.h"
#include "geom/elem/BaseViewport.h"
#include "geom/elem/PolygonIsland.h"
#include "geom/elem/Quad.h"
#include "geom/knot/NewPntCnt.h"
#include "geom/segment/SegSample.h"
#include "geom/surface/Surface.h"
#include "ntools/edit/ProfileNurbs.h"
#include "ntools/edit/ShapeNurbs.h"

// ---- Options ---------------------------------------------------------------------------------

namespace {

// clang-format off
OptTagDesc const c_engraverOptTags[] = {
    {"SelRot90", OptTagKind::Int, 0.0, 0.0, nullptr, 0, 0},
    {"SelAlign", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"GroundPAxis", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"CapEnds", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"Shape", OptTagKind::Nested, 0.0, 0.0, &OptTagNew<Shape1dOpt>, Shape1dOpt::c_skey, 0},
};
// clang-format on

OptTagTable const c_engraverOptTable{c_engraverOptTags, EngraverOpt::c_tagCount};
// A row added without raising c_tagCount stops the build here. The check covers the number of
// rows, not their order.
static_assert(sizeof(c_engraverOptTags) / sizeof(c_engraverOptTags[0]) == EngraverOpt::c_tagCount);

constexpr int c_engr_col = 9;
// Below this cosine of half the angle between two normals (about 179.9 degrees apart) their
// mean gives no direction to lengthen: the first normal serves alone.
constexpr double c_min_half_cos = 1e-3;

// Axes 0 to 2 are the positive unit vectors and 3 to 5 the negative ones: axis 4 gives (0, -1, 0).
// Any other number, such as the -1 that stands for no axis, gives the zero vector, which
// CalcEdgUvOrient tests for.
template <class T>
Vec3<T> AxisVec(int axis) {
    Vec3<T> v(T(0), T(0), T(0));
    if (axis >= 0 && axis < 6) v[axis % 3] = axis < 3 ? T(1) : T(-1);
    return v;
}

// The unit mean of two unit directions, lengthened so that it projects to 1 on either; false
// when they point (almost) against each other.
template <class T>
bool MeanNormal(Vec3<T>& out, Vec3<T> const& a, Vec3<T> const& b) {
    // For a = (1, 0, 0) and b = (0, 1, 0) the unit mean is about (0.707, 0.707, 0) and the half
    // angle 45 degrees, so out becomes (1, 1, 0), which projects to 1 on both. Exactly opposite
    // directions sum to zero and leave at the failed Normalize.
    Vec3<T> u = a + b;
    if (!u.Normalize()) return false;
    T const h = std::cos(std::acos(Vec3<T>::AngleCos(a, b)) / 2);
    // Written as a negated comparison so that a NaN from acos is refused too. On a false return
    // out is untouched.
    if (!(h > T(c_min_half_cos))) return false;
    out = u * (T(1) / h);
    return true;
}

template <class T>
void AddElem(Container<Element<T>>& out, Element<T>* e, int step) {
    out.m_items = MoveItemToCont(out.m_items, out.m_count, out.m_capacity, e, step > 0 ? step : 8);
}

} // namespace

// The qualified name makes plain that this class's own AllocTags runs: inside a constructor a
// virtual call would not reach a derived class either.
EngraverOpt::EngraverOpt() {
    EngraverOpt::AllocTags();
}

EngraverOpt::~EngraverOpt() = default;

OptTagTable const& EngraverOpt::Table() {
    return c_engraverOptTable;
}

// Works from the same table as Table and DefaultTags, so one new row reaches all three.
void EngraverOpt::AllocTags() {
    OptSetAllocTags(*this, c_engraverOptTable);
}

void EngraverOpt::DefaultTags() {
    OptSetDefaultTags(*this, c_engraverOptTable);
}

// ---- Quads -----------------------------------------------------------------------------------

template <class T>
EngrQuad<T>::EngrQuad(Element<T> const& elem, DynamicArray<ShaEtpI> const& etps)
    : m_elem(&elem), m_etps(etps) {
    // The sides stay unset, with element -1, until the record joins a group, because their
    // numbering depends on the group's orientation and not on the quad's own edge order.
    for (EdgTopo& e : m_side) {
        e.m_elem = -1;
        e.m_ih = 0;
        e.m_edg = 0;
    }
}

// Any integer is accepted as a side and wrapped into 0 to 3, so callers may pass side + 2 for the
// opposite side: 3 + 2 gives side 1, and -1 gives side 3.
template <class T>
SurfEtp EngrQuad<T>::SideEtp(int s, e_CwAcw orient) const {
    SurfEtp e;
    static_cast<EdgTopo&>(e) = m_side[((s % 4) + 4) % 4];
    e.m_orient = orient;
    return e;
}

// Gives the record its group and numbers its sides from one known edge: with side 2, the passed
// edge becomes side 2 and the edges that follow become sides 3, 0 and 1. This is how all quads of
// a group come to agree on which way each side faces.
template <class T>
void EngrQuad<T>::AllocGrpSEtp(unsigned grp, EdgTopo const& edge, e_AcwEdg4 side) {
    m_grp = static_cast<int>(grp);
    EdgTopo e = edge;
    for (int k = 0; k < 4; ++k) {
        m_side[(side + k) % 4] = e;
        // The step is wanted for the edge alone, so the element and m_ih are put back from the
        // original edge afterwards.
        m_elem->IterElemEdgAcw(e);
        e.m_elem = edge.m_elem;
        e.m_ih = edge.m_ih;
    }
}

// Grows one group from a single quad by adding whole rows in turn on sides rot, rot + 1 and so on.
// Returns the records at the four corners: side a runs from corner a to corner a + 1, and one
// walks along it through the links m_nb[a + 1]. map must hold a record for start. From one quad
// with rot 0, the first row is a single quad, corners 0 and 1 move to it, and the row then tried
// on side 1 is two quads long.
template <class T>
EngrCorn4 EngrQuad<T>::AllocGrpSEtp(Container<EngrQuad>& quads, Container<Element<T>> const& elems,
                                    DynamicArray<int> const& map, unsigned grp, unsigned start,
                                    e_AcwEdg4 rot) {
    int const s = map[start];
    EngrCorn4 corn;
    for (unsigned& c : corn.c) c = static_cast<unsigned>(s);
    EdgTopo first;
    first.m_elem = static_cast<int>(start);
    first.m_ih = 0;
    first.m_edg = 0;
    // The first quad takes its group before the walk begins, so a row that comes round to it finds
    // it occupied.
    quads[s]->AllocGrpSEtp(grp, first, rot);

    // The quad across side a of record q, or -1 (with its edge facing back in `found`).
    auto across = [&](int q, int a, SurfEtp& found) -> int {
        // No neighbour is reported for an element that is not a Surface, for an edge without an
        // incident edge, or for an element that has no record. Unselected quads therefore bound a
        // group just as the border of the surface does.
        EngrQuad const& rec = *quads[q];
        auto const* surf = dynamic_cast<Surface<T> const*>(rec.m_elem);
        if (!surf || !surf->CalcIncidSEtp(found, elems, rec.SideEtp(a, e_CwAcw(1)))) return -1;
        if (found.m_elem < 0 || found.m_elem >= map.Length()) return -1;
        return map[found.m_elem];
    };
    struct RowItem {
        int old;
        SurfEtp edge;
        int rec;
    };
    // A finished side is never tried again. Growth on the adjacent sides only lengthens the row it
    // would need, which still contains the place that failed.
    bool finished[4] = {false, false, false, false};
    int done = 0;
    int a = rot;
    std::vector<RowItem> row;
    // Every step grows a side by a row or finishes it; a row takes records without a group, so
    // the walk ends.
    for (int guard = 0; done < 4 && guard < 4 * (quads.Length() + 2); ++guard) {
        if (finished[a]) {
            a = (a + 1) % 4;
            continue;
        }
        // The row is collected completely before any record changes, so a row that breaks off
        // halfway can be dropped without undoing anything.
        row.clear();
        int q = static_cast<int>(corn.c[a]);
        bool grown = false;
        for (int walk = 0; walk <= quads.Length(); ++walk) {
            SurfEtp found;
            int const r = across(q, a, found);
            bool ok = r >= 0 && quads[r]->m_grp == -1;
            // Records in the pending row have no group yet, so the group test alone would let the
            // same quad enter the row twice.
            for (RowItem const& it : row) ok = ok && it.rec != r;
            if (!ok) break;
            row.push_back({q, found, r});
            int const next = quads[q]->m_nb[(a + 1) % 4];
            // The corner test is needed as well as the -1 test: in a strip closed along this side
            // the links run in a ring and never reach -1.
            if (next == -1 || q == static_cast<int>(corn.c[(a + 1) % 4])) {
                grown = true;
                break;
            }
            q = next;
        }
        // A partial row would spoil the rectangle, so one missing quad ends growth on this side.
        if (!grown) {
            finished[a] = true;
            ++done;
            a = (a + 1) % 4;
            continue;
        }
        // The edge facing back to the old row becomes side a + 2 of the new quad, which leaves its
        // side a pointing outwards like that of its neighbour.
        int const n = static_cast<int>(row.size());
        for (int i = 0; i < n; ++i)
            quads[row[i].rec]->AllocGrpSEtp(grp, row[i].edge, e_AcwEdg4((a + 2) % 4));
        // Links the new quads to each other along the row, in both directions. The next loop links
        // them to the old row; later walks rely on both kinds of link.
        for (int i = 0; i + 1 < n; ++i) {
            quads[row[i].rec]->m_nb[(a + 1) % 4] = row[i + 1].rec;
            quads[row[i + 1].rec]->m_nb[(a + 3) % 4] = row[i].rec;
        }
        for (int i = 0; i < n; ++i) {
            quads[row[i].old]->m_nb[a] = row[i].rec;
            quads[row[i].rec]->m_nb[(a + 2) % 4] = row[i].old;
        }
        // A strip that closes on itself: the new row meets records of this group again.
        for (int i = 0; i < n; ++i) {
            SurfEtp found;
            int const r = across(row[i].rec, a, found);
            // The old neighbour is left out because its links were set just above; any other
            // record of this group means the strip has come round. The link made here also lets
            // NewLoftSeg find the second quad at the seam.
            if (r >= 0 && quads[r]->m_grp == static_cast<int>(grp) && r != row[i].old) {
                quads[row[i].rec]->m_nb[a] = r;
                quads[r]->m_nb[(a + 2) % 4] = row[i].rec;
            }
        }
        // The row was walked from corner a to corner a + 1, so its two ends are the new corners.
        // The other two corners stay where they were.
        corn.c[a] = static_cast<unsigned>(row.front().rec);
        corn.c[(a + 1) % 4] = static_cast<unsigned>(row.back().rec);
        a = (a + 1) % 4;
    }
    return corn;
}

// Returns 0 for the side pair 0 and 2, 1 for the pair 1 and 3, and -1 for no preference. One
// selected side names its own pair, and three sides always contain exactly one full pair. Two
// adjacent sides, none, or all four give -1, so such a quad casts no vote in AllocLoftSides.
template <class T>
int EngrQuad<T>::CalcSelEdgUv() const {
    bool const e0 = IsSel(0), e1 = IsSel(1), e2 = IsSel(2), e3 = IsSel(3);
    int const c = e0 + e1 + e2 + e3;
    if (c == 1) return e0 || e2 ? 0 : 1;
    if (c == 2 || c == 3) return e0 && e2 ? 0 : (e1 && e3 ? 1 : -1);
    return -1;
}

// Finds the side whose chord is nearest to parallel with the axis and returns its pair, 0 or 1. On
// a tie the lower side number wins.
template <class T>
int EngrQuad<T>::CalcPAxisEdgUv(Vec3<T> const& axis) const {
    int best = -1;
    // Larger than any folded angle, which is at most half of pi, so the first side with a valid
    // angle is taken.
    T bestAngle = T(10);
    for (int s = 0; s < 4; ++s) {
        SurfEtp const e = SideEtp(s, e_CwAcw(1));
        Vec3<T> d = m_elem->SEtpStartP(e).CalcCp() - m_elem->SEtpEndP(e).CalcCp();
        if (!d.Normalize()) d = Vec3<T>(T(0), T(0), T(0));
        T const c = Vec3<T>::AngleCos(d, axis);
        // Rounding can push the cosine slightly past 1, where acos would give NaN.
        T angle = std::acos(std::clamp(c, T(-1), T(1)));
        // The direction along the edge does not matter: 170 degrees counts as 10.
        if (angle > T(M_PI / 2)) angle = T(M_PI) - angle;
        if (angle < bestAngle) {
            bestAngle = angle;
            best = s;
        }
    }
    return best < 0 ? -1 : best % 2;
}

// Of the two sides not in pair uv, picks the one whose middle lies lower along the axis: side 1 or
// 3 for uv 0, side 0 or 2 for uv 1. With middles at 2 on side 1 and 5 on side 3 the result is 1.
// Equal heights, and a zero axis, for which each projection is 0, give side 1 or 2.
template <class T>
int EngrQuad<T>::CalcEdgUvOrient(int uv, Vec3<T> const& axis) const {
    T const len2 = axis.Dot(axis);
    auto proj = [&](int s) {
        BRay<T> r;
        if (!m_elem->CalcEdgMidPerpIn(r, m_side[s]) || !(len2 > T(0))) return T(0);
        return r.origin.Dot(axis) / len2;
    };
    if (uv == 0) return proj(1) > proj(3) ? 3 : 1;
    return proj(2) > proj(0) ? 0 : 2;
}

// ---- Loft segments and curves ----------------------------------------------------------------

namespace {

// The loft segment of group side `side` of quad record q, in the given orientation.
template <class T>
EngrLoftSeg<T>* NewLoftSeg(Container<EngrQuad<T>> const& quads, int q, int side, int orient) {
    auto* s = new EngrLoftSeg<T>();
    EngrQuad<T> const& rec = *quads[q];
    s->m_elemA = rec.m_elem;
    s->m_etpA = rec.SideEtp(side, e_CwAcw(orient));
    // Stays -1 when there is no neighbour, together with a null m_elemB; CalcNorm then uses the
    // normal of A alone.
    s->m_etpB.m_elem = -1;
    int const nb = rec.m_nb[side];
    if (nb >= 0 && nb < quads.Length()) {
        s->m_elemB = quads[nb]->m_elem;
        // The neighbour sees the shared edge as its opposite side and runs along it the other way,
        // hence side + 2 and the flipped orientation.
        s->m_etpB = quads[nb]->SideEtp(side + 2, e_CwAcw(orient == 0 ? 1 : 0));
    }
    s->m_seg.m_obj = rec.m_elem->CalcSEtpSeg(s->m_etpA);
    if (BaseSegment<T>* seg = s->m_seg.m_obj) {
        // The length is measured once and kept in m_len, from which the chain lengths and scales
        // are later worked out. The tolerance follows the precision of T.
        seg->AllocLength(std::is_same_v<T, float> ? T(1e-5) : T(1e-10));
        s->m_len = seg->CalcLength();
    }
    return s;
}

// The displacement ray at parameter t of a loft segment's edge.
template <class T>
void CalcNorm(BRay<T>& out, EngrLoftSeg<T> const& s, T t) {
    auto const* a = dynamic_cast<Surface<T> const*>(s.m_elemA);
    // The default ray is what the caller gets if A is not a Surface or yields no normal there.
    out = BRay<T>();
    if (!a || !a->CalcSEtpTNorm(out, s.m_etpA, t)) return;
    out.direction.Normalize();
    auto const* b = dynamic_cast<Surface<T> const*>(s.m_elemB);
    BRay<T> rb;
    if (!b || !b->CalcSEtpTNorm(rb, s.m_etpB, t)) return;
    rb.direction.Normalize();
    Vec3<T> mean;
    if (MeanNormal(mean, out.direction, rb.direction)) out.direction = mean;
}

// The displacement ray at parameter t, blended from the end rays.
template <class T>
void CalcScaledNorm(BRay<T>& out, EngrLoftSeg<T> const& s, T t) {
    // Blends the displaced tips, not the directions: at half the parameter span, the point at
    // depth 1 lies midway between the tips of the two end rays. On a curved edge the direction
    // therefore need not have unit length. A segment of zero span uses the start tip.
    BaseSegment<T> const* seg = s.m_seg.m_obj;
    out = BRay<T>();
    if (!seg) return;
    Vec3<T> const p0 = s.m_start.origin + s.m_start.direction;
    Vec3<T> const p1 = s.m_end.origin + s.m_end.direction;
    T const span = seg->EndT() - seg->StartT();
    T const f = span != T(0) ? (t - seg->StartT()) / span : T(0);
    seg->CalcPnt(out.origin, t);
    out.direction = p0 + (p1 - p0) * f - out.origin;
}

} // namespace

// Where one segment ends and the next starts, both rays get the same direction, so the displaced
// profile does not jump at the joint. The work is done on unit copies, so a joint that is skipped
// keeps both rays unchanged. The outer ends of the curve are not touched.
template <class T>
void EngrLoftCur<T>::UnifySegCornNormals() {
    for (int j = 1; j < m_segs.Length(); ++j) {
        Vec3<T>& d1 = m_segs[j]->m_start.direction;
        Vec3<T>& d0 = m_segs[j - 1]->m_end.direction;
        Vec3<T> a = d1, b = d0;
        if (!a.Normalize() || !b.Normalize()) continue;
        Vec3<T> mean;
        if (!MeanNormal(mean, a, b)) continue;
        d1 = mean;
        d0 = mean;
    }
}

// Places one point per profile point, x being the fraction of the curve's length and y the depth.
// Since each curve gets the same number of points, CalcLoftSur can join neighbours index by index.
// The segment scales must be set beforehand. False means an invalid profile or no segments; a
// profile without points succeeds with an empty polyline.
template <class T>
bool EngrLoftCur<T>::AllocPolyLine(NewPntCnt& cnt, Shape1dNurbs<T> const& prof) {
    if (!prof.IsValid() || m_segs.Length() == 0) return false;
    Shape1dOpt const fallback;
    Shape1dOpt const& opt = prof.m_opt.GetObj() ? *prof.m_opt.GetObj() : fallback;
    T len = T(0);
    for (int k = 0; k < m_segs.Length(); ++k) len += m_segs[k]->m_len * m_segs[k]->m_scale;
    int const n = prof.m_prof_pnts.Length();
    m_poly.Reset();
    if (n == 0) return true;
    T const m = std::max(std::abs(prof.m_prof_box.min.y), std::abs(prof.m_prof_box.max.y));
    bool const absolute = (OptSetInt(opt, Shape1dOpt::e_AbsRel, 1) & 1) != 0;
    T const scale = T(OptSetDbl(opt, Shape1dOpt::e_Scale, 1.0));
    T const offset = T(OptSetDbl(opt, Shape1dOpt::e_Offset, 0.0));
    BaseSegment<T> const* first = m_segs[0]->m_seg.m_obj;
    BaseSegment<T> const* last = m_segs[m_segs.Length() - 1]->m_seg.m_obj;
    for (int i = 0; i < n; ++i) {
        Vec3<T> const& q = prof.m_prof_pnts[i];
        // With length 10 and y = 0.2, absolute depth at scale 1 is 2. Relative depth ignores the
        // length: y = 0.1 with a largest |y| of 0.2 and an offset of 5 gives 2.5.
        T const s = q.x * len;
        // A flat profile (every depth 0) has no depth to relate to: it lies on the quads.
        T const depth = absolute ? q.y * len * scale : (m > T(0) ? q.y / m * offset : T(0));
        int k = 0;
        T t = T(0);
        BaseSegment<T>::CalcLengthSegISegT(m_segs, k, t, s, nullptr);
        BRay<T> ray;
        if (k >= 0 && k < m_segs.Length()) CalcScaledNorm(ray, *m_segs[k], t);
        // A profile may reach past the ends of the curve: x = -0.1 on length 10 gives s = -1, and
        // the point continues back along the start tangent. Only the origin is replaced, so the
        // displacement direction stays the one found on the curve.
        if (s < T(0) && first) {
            BRay<T> t0;
            first->CalcTan(t0, first->StartT());
            ray.origin = t0.origin + t0.direction * s;
        } else if (s > len && last) {
            BRay<T> t1;
            last->CalcTan(t1, last->EndT());
            ray.origin = t1.origin + t1.direction * (s - len);
        }
        PntPos<T>& e = m_poly.AddEmptyM(n);
        // The number belongs to the point, not to a quad: the quads on both sides of this curve
        // copy the same entry and so share the point.
        int const id = cnt.Next();
        e.AllocCpPnt(ray.origin + ray.direction * depth, id);
        if (id >= 0) e.m_refresh = 3;
    }
    return true;
}

// Builds the outline of an end cap and returns false if none can be made. The outline may be
// partly filled by then, so callers must drop it on false.
template <class T>
bool EngrLoftCur<T>::CalcCapPolyLine(ObjectArray<PntPos<T>>& out, bool closedProfile) const {
    int const n = m_poly.Length();
    int const segs = m_segs.Length();
    if (segs == 0) return false;
    auto seg = [this](int k) { return m_segs[k]->m_seg.m_obj; };
    // For a closed profile the curve itself has to return to its starting point. The last polyline
    // point then repeats the first and is left out.
    if (closedProfile) {
        if (!seg(0) || !seg(segs - 1) || seg(0)->Count() == 0 || seg(segs - 1)->Count() == 0)
            return false;
        Vec3<T> const p = seg(0)->PC(0).CalcCp();
        Vec3<T> const q = seg(segs - 1)->PC(seg(segs - 1)->Count() - 1).CalcCp();
        if (!(p == q)) return false;
        for (int i = 0; i + 1 < n; ++i) out.AddEmptyM(n).Copy(m_poly[i]);
        return out.Length() > 2;
    }
    // The open outline uses the quads' own corner points as its base, which fits a flat cap only
    // if the edges form a straight line.
    if (!IsMultiSegmentLinearFnc(m_segs, T(1e-5))) return false;
    auto add = [&out, n](PRef<T> const& r) {
        PntPos<T>& e = out.AddEmptyM(n + 4);
        e.Copy(r);
        if (r.m_pnt >= 0) e.m_refresh = 0;
    };
    // Goes back along the base from the end to the start, then forward over the profile. The first
    // and last profile points are skipped because the base corners take their place: one segment
    // and four profile points give end, start, p1, p2. Two profile points would leave just two
    // corners, hence no cap.
    for (int k = segs - 1; k >= 0; --k)
        if (seg(k) && seg(k)->Count() > 0) add(seg(k)->PC(seg(k)->Count() - 1));
    if (seg(0) && seg(0)->Count() > 0) add(seg(0)->PC(0));
    if (n > 2)
        for (int i = 1; i + 1 < n; ++i) out.AddEmptyM(n + 4).Copy(m_poly[i]);
    return out.Length() > 2;
}

// ---- Groups ----------------------------------------------------------------------------------

template <class T>
EngrQrid<T>::EngrQrid(NewPntCnt& cnt, Shape1dNurbs<T> const& prof, Container<EngrQuad<T>>& quads,
                      EngrCorn4 const& corners, int axis)
    : m_quads(quads), m_prof(prof), m_axis(axis >= 0 && axis < 6 ? axis : -1) {
    // Without a grid the group has no curves, CalcLoftSur returns 0, and AllocRows keeps the quads
    // unchanged.
    if (!AllocGrid(corners)) return;
    AllocLoftSides();
    AllocLoftCur(cnt);
}

// Turns the links into an array: index i advances across side 1 and index j across side 2,
// starting at corner 0.
template <class T>
bool EngrQrid<T>::AllocGrid(EngrCorn4 const& corners) {
    int const limit = m_quads.Length();
    auto count = [&](unsigned from, unsigned to, int side) {
        int n = 1;
        for (int q = static_cast<int>(from); q != static_cast<int>(to); ++n) {
            q = m_quads[q]->m_nb[side];
            // The limit stops a walk round a closed strip that never meets the target. The count
            // includes both ends, so equal corners give 1.
            if (q < 0 || n > limit) return -1;
        }
        return n;
    };
    int const u = count(corners.c[0], corners.c[1], 1);
    int const v = count(corners.c[1], corners.c[2], 2);
    if (u < 1 || v < 1) return false;
    AllocGridFnc(m_grid.m_rows, m_grid.m_count_u, m_grid.m_count_v, m_grid.m_capacity_u,
                 m_grid.m_capacity_v, u, v);
    for (int i = 0; i < u; ++i)
        for (int j = 0; j < v; ++j) {
            int q;
            if (j > 0)
                q = m_quads[m_grid[i][j - 1]]->m_nb[2];
            else if (i > 0)
                q = m_quads[m_grid[i - 1][0]]->m_nb[1];
            else
                q = static_cast<int>(corners.c[0]);
            if (q < 0) {
                // An incomplete grid is emptied, so its size cannot suggest cells that were never
                // filled.
                m_grid = DynamicGrid<unsigned>();
                return false;
            }
            m_grid[i][j] = static_cast<unsigned>(q);
        }
    return true;
}

// Settles which way the curves run and at which side they start. The quads vote by their selected
// sides: votes of 2 against 1 choose pair 0. On a tie, as when every side is selected, the pair
// more often parallel to the axis wins, and pair 1 is taken if that is even or there is no axis.
template <class T>
void EngrQrid<T>::AllocLoftSides() {
    int votes[2] = {0, 0};
    for (int i = 0; i < m_grid.CountU(); ++i)
        for (int j = 0; j < m_grid.CountV(); ++j) {
            int const v = m_quads[m_grid[i][j]]->CalcSelEdgUv();
            if (v >= 0) ++votes[v];
        }
    Vec3<T> const axis = AxisVec<T>(m_axis);
    if (votes[0] != votes[1]) {
        m_dir = votes[0] > votes[1] ? 0 : 1;
    } else if (m_axis < 0) {
        m_dir = 1;
    } else {
        int ax[2] = {0, 0};
        for (int i = 0; i < m_grid.CountU(); ++i)
            for (int j = 0; j < m_grid.CountV(); ++j) {
                int const v = m_quads[m_grid[i][j]]->CalcPAxisEdgUv(axis);
                if (v >= 0) ++ax[v];
            }
        m_dir = ax[0] > ax[1] ? 0 : 1;
    }
    // The ground side always belongs to the pair other than m_dir. With an axis it is the side
    // that most quads find lowest, the smaller number winning a tie.
    if (m_axis < 0) {
        m_ground = (m_dir + 1) % 2;
    } else {
        int sides[4] = {0, 0, 0, 0};
        for (int i = 0; i < m_grid.CountU(); ++i)
            for (int j = 0; j < m_grid.CountV(); ++j)
                ++sides[m_quads[m_grid[i][j]]->CalcEdgUvOrient(m_dir, axis) & 3];
        m_ground = 0;
        for (int s = 1; s < 4; ++s)
            if (sides[s] > sides[m_ground]) m_ground = s;
    }
    // The two sides next to the ground belong to pair m_dir again: ground 1 gives 0 and 2. The
    // loft curves are built on their edges.
    m_before = (m_ground + 3) % 4;
    m_after = (m_ground + 1) % 4;
}

template <class T>
void EngrQrid<T>::AllocLoftCur(NewPntCnt& cnt) {
    int const g = m_ground;
    int const nU = m_grid.CountU(), nV = m_grid.CountV();
    // Sides 0 and 2 are CountU quads long, sides 1 and 3 CountV.
    int const nAlong = g % 2 ? nV : nU;
    int const nAcross = m_before % 2 ? nV : nU;
    auto cell = [&](int side, int i, int j) -> int {
        return static_cast<int>(*m_grid.EdgUVPnt(e_AcwEdg4(side), i, j));
    };
    EngrQuad<T> const& firstQ = *m_quads[cell(g, 0, 0)];
    EngrQuad<T> const& lastQ = *m_quads[cell(g, nAlong - 1, 0)];
    PRef<T> const& a = firstQ.m_elem->SEtpStartP(firstQ.SideEtp(g, e_CwAcw(1)));
    PRef<T> const& b = lastQ.m_elem->SEtpEndP(lastQ.SideEtp(g, e_CwAcw(1)));
    // If the ground line ends at the point where it began, the last curve would repeat the first
    // and is not made: six quads round a ring give six curves, six in an open row give seven.
    m_closed = a.m_pnt != -1 && a.m_pnt == b.m_pnt && a.m_refresh == b.m_refresh;
    int const curves = nAlong + (m_closed ? 0 : 1);
    for (int k = 0; k < curves; ++k) {
        auto* cur = new EngrLoftCur<T>();
        for (int j = 0; j < nAcross; ++j) {
            // The extra curve of an open group uses the far side of the last quads. Its
            // orientation is reversed so that it runs from the ground like the others.
            EngrLoftSeg<T>* s = k < nAlong ? NewLoftSeg(m_quads, cell(g, k, j), m_before, 0)
                                           : NewLoftSeg(m_quads, cell(g, k - 1, j), m_after, 1);
            if (BaseSegment<T> const* seg = s->m_seg.m_obj) {
                CalcNorm(s->m_start, *s, seg->StartT());
                CalcNorm(s->m_end, *s, seg->EndT());
            }
            cur->m_segs.m_items = MoveItemToCont(cur->m_segs.m_items, cur->m_segs.m_count,
                                                 cur->m_segs.m_capacity, s, nAcross);
        }
        cur->UnifySegCornNormals();
        m_curs.m_items =
            MoveItemToCont(m_curs.m_items, m_curs.m_count, m_curs.m_capacity, cur, curves);
    }
    // Every cross-section measures the same: segment j gets the mean length of the j-th
    // segments of all curves (a segment of no length keeps scale 1).
    for (int j = 0; j < nAcross; ++j) {
        // Edges of length 2 and 4 have mean 3 and get scales 1.5 and 0.75, so both count as 3 and
        // one profile x falls at matching places on both curves.
        T sum = T(0);
        for (int k = 0; k < curves; ++k) sum += m_curs[k]->m_segs[j]->m_len;
        T const mean = sum / T(curves);
        for (int k = 0; k < curves; ++k) {
            EngrLoftSeg<T>& s = *m_curs[k]->m_segs[j];
            s.m_scale = s.m_len > T(0) ? mean / s.m_len : T(1);
        }
    }
    // Has to wait until the loop above has scaled all the curves, because a scale depends on the
    // mean over them all.
    for (int k = 0; k < curves; ++k) m_curs[k]->AllocPolyLine(cnt, m_prof);
}

// Touching zero still counts as one-sided. Caps depend on this: a profile that crosses the base
// line gets none.
template <class T>
bool EngrQrid<T>::IsOneSided() const {
    BBox<T> const& box = m_prof.m_prof_box;
    return (box.min.y >= T(0) && box.max.y >= T(0)) || (box.min.y <= T(0) && box.max.y <= T(0));
}

// An estimate used for reserving room: five open curves of four points give 4 * 3 + 2 = 14. The
// two caps are counted even if they are switched off or turn out impossible.
template <class T>
int EngrQrid<T>::CalcLoftSurCnt() const {
    if (m_curs.Length() == 0 || m_prof.m_prof_pnts.Length() == 0) return 0;
    int const n = m_curs[0]->m_poly.Length();
    int c = (m_curs.Length() - 1 + (m_closed ? 1 : 0)) * std::max(0, n - 1);
    if (!m_closed && IsOneSided()) c += 2;
    return c;
}

// Appends the group's quads and caps to out and returns how many were added. AllocRows takes 0 as
// the sign to keep the original quads.
template <class T>
int EngrQrid<T>::CalcLoftSur(Points<T> const& points, Container<Element<T>>& out, bool caps,
                             unsigned reserve) const {
    int const curves = m_curs.Length();
    int const step = static_cast<int>(std::max(8u, reserve));
    int made = 0;
    int const last = m_closed ? curves - 1 : curves - 2;
    for (int idx = 0; idx <= last && curves > 1; ++idx) {
        EngrLoftCur<T> const& cur = *m_curs[idx];
        // The modulo matters for a closed group, where the last curve is joined to the first.
        EngrLoftCur<T> const& next = *m_curs[(idx + 1) % curves];
        int const n = std::min(cur.m_poly.Length(), next.m_poly.Length());
        for (int j = 1; j < n; ++j, ++made)
            AddElem(out,
                    static_cast<Element<T>*>(new Quad<T>(points, cur.m_poly[j - 1], cur.m_poly[j],
                                                         next.m_poly[j], next.m_poly[j - 1])),
                    step);
    }
    // A closed group has no ends to cap, and the calls below need a second curve as the inner
    // neighbour.
    if (!caps || m_closed || curves < 2 || !IsOneSided() || m_prof.m_prof_pnts.Length() == 0)
        return made;
    Shape1dOpt const fallback;
    Shape1dOpt const& opt = m_prof.m_opt.GetObj() ? *m_prof.m_opt.GetObj() : fallback;
    bool const closedProfile = OptSetInt(opt, Shape1dOpt::e_Multiply, 1) > 1;
    auto cap = [&](EngrLoftCur<T> const& at, EngrLoftCur<T> const& inner) {
        ObjectArray<PntPos<T>> outline;
        if (!at.CalcCapPolyLine(outline, closedProfile)) return;
        if (at.m_poly.Length() == 0 || inner.m_poly.Length() == 0) return;
        // Points from the neighbouring curve towards the end curve, thus out of the group, and is
        // used to orient the cap.
        Vec3<T> dir = at.m_poly[0].CalcCp() - inner.m_poly[0].CalcCp();
        if (!dir.Normalize()) dir = Vec3<T>(T(0), T(0), T(0));
        auto* pol = new PolygonIsland<T>(points, outline);
        pol->AlignNorm(dir);
        AddElem(out, static_cast<Element<T>*>(pol), step);
        ++made;
    };
    cap(*m_curs[0], *m_curs[1]);
    cap(*m_curs[curves - 1], *m_curs[curves - 2]);
    return made;
}

// Shows the profile on the first curve alone; the arrow over its last stretch tells which way the
// profile runs. A null cs leaves the points as they are.
template <class T>
void EngrQrid<T>::Draw(BaseViewport<T>& vpt, CSys<T> const* cs) const {
    if (m_curs.Length() == 0) return;
    ObjectArray<PntPos<T>> const& p = m_curs[0]->m_poly;
    int const n = p.Length();
    if (n < 2) return;
    auto world = [cs](Vec3<T> const& q) {
        Vec3<T> w = q;
        if (cs) cs->CalcPntCsToWorld(w, q);
        return w;
    };
    for (int k = 0; k + 1 < n; ++k)
        vpt.DRAW_LINE(world(p[k].CalcCp()), world(p[k + 1].CalcCp()),
                      static_cast<e_Col>(c_engr_col));
    Vec3<T> const a = world(p[n - 2].CalcCp());
    Vec3<T> const b = world(p[n - 1].CalcCp());
    vpt.DRAW_ARROW3D(BRay<T>(a, b - a), 4, 10, static_cast<e_Col>(c_engr_col));
}

// ---- The operation ---------------------------------------------------------------------------

template <class T>
EngraverNurbs<T>::~EngraverNurbs() = default;

// Keeps the profile and the options for Alloc and leaves other messages to the base class. The key
// is compared first, and the cast then confirms the scalar type, so a message of another type is
// ignored.
template <class T>
SSlave<Cell> EngraverNurbs<T>::Processing(Cell const& message) {
    if (message.CellSKey() == Shape1dNurbs<T>::c_skey) {
        if (auto const* p = dynamic_cast<Shape1dNurbs<T> const*>(&message)) m_prof = *p;
    } else if (message.CellSKey() == EngraverOpt::c_skey) {
        if (auto const* o = dynamic_cast<EngraverOpt const*>(&message)) m_opt = *o;
    } else {
        (void)EtpNurbs<T>::Processing(message);
    }
    return SSlave<Cell>();
}

// Does nothing until both a profile and an input surface are present. Options may be missing, as
// AllocRows falls back on defaults.
template <class T>
void EngraverNurbs<T>::Alloc() {
    if (m_prof.GetObj() && this->InNurbs()) AllocRows();
}

template <class T>
void EngraverNurbs<T>::AllocRows() {
    Nurbs<T> const& in = *this->InNurbs();
    Shape1dNurbs<T> const& prof = *m_prof.GetObj();
    EngraverOpt const fallback;
    EngraverOpt const& opt = m_opt.GetObj() ? *m_opt.GetObj() : fallback;
    // Either the axis decides the orientation or the rotation does, never both: with alignment on,
    // rot stays 0, otherwise axis stays -1. The double modulo brings negative turns into 0 to 3,
    // so -1 becomes 3.
    int axis = -1;
    int rot = 0;
    if (OptSetInt(opt, EngraverOpt::e_SelAlign, 1) != 0)
        axis = ViewAxisMod8(OptSetInt(opt, EngraverOpt::e_GroundPAxis, 1));
    else
        rot = ((OptSetInt(opt, EngraverOpt::e_SelRot90, 0) % 4) + 4) % 4;
    // One counter serves all groups, so that points of different groups draw their numbers from
    // the same sequence.
    NewPntCnt cnt;
    if (this->m_sel.Length() == 0) return;

    this->AllocEtpTopo(f_ElemQuad);
    int const n = in.m_elems.Length();
    // Leads from an element index to its record, or -1. It also filters repeats, since a quad
    // appears in the selection once for each of its selected parts.
    DynamicArray<int> map(n);
    for (int k = 0; k < n; ++k) map[k] = -1;
    for (int i = 0; i < this->m_sel.Length(); ++i) {
        int const e = this->m_sel[i].m_elem;
        if (e < 0 || e >= n || map[e] >= 0 || !in.m_elems[e] ||
            in.m_elems[e]->Type() != e_ElemQuad || e >= this->m_etps.Length() || !this->m_etps[e] ||
            this->m_etps[e]->Length() != 4)
            continue;
        auto* rec = new EngrQuad<T>(*in.m_elems[e], *this->m_etps[e]);
        // Without two opposite selected sides there is no direction to run the profile in. The
        // record has not reached the container yet, so it is deleted here.
        if (!((rec->IsSel(0) && rec->IsSel(2)) || (rec->IsSel(1) && rec->IsSel(3)))) {
            delete rec;
            continue;
        }
        map[e] = m_quads.Length();
        m_quads.m_items =
            MoveItemToCont(m_quads.m_items, m_quads.m_count, m_quads.m_capacity, rec, 16);
    }
    // A selected element that takes no part stays in the host.
    for (int e = 0; e < n; ++e)
        if (map[e] < 0 && e < this->m_etps.Length() && this->m_etps[e]) this->KeepEditElem(e);

    // Each record still without a group seeds a new one. Growth takes free records greedily, so
    // the order of the selection can affect how an irregular area is divided.
    for (int r = 0; r < m_quads.Length(); ++r) {
        if (m_quads[r]->m_grp != -1) continue;
        int const start = m_quads[r]->m_elem->m_elem_i;
        // The element's own index is used if it leads back to this record; otherwise the map is
        // searched for it.
        int const startI = start >= 0 && start < n && map[start] == r ? start : -1;
        int elemI = startI;
        for (int e = 0; elemI < 0 && e < n; ++e)
            if (map[e] == r) elemI = e;
        EngrCorn4 const corn = EngrQuad<T>::AllocGrpSEtp(
            m_quads, in.m_elems, map, static_cast<unsigned>(m_grps.Length()),
            static_cast<unsigned>(elemI), e_AcwEdg4(rot));
        m_grps.m_items = MoveItemToCont(m_grps.m_items, m_grps.m_count, m_grps.m_capacity,
                                        new EngrQrid<T>(cnt, prof, m_quads, corn, axis), 8);
    }

    int reserve = 0;
    for (int g = 0; g < m_grps.Length(); ++g) reserve += m_grps[g]->CalcLoftSurCnt();
    bool const caps = OptSetInt(opt, EngraverOpt::e_CapEnds, 1) != 0;
    for (int g = 0; g < m_grps.Length(); ++g) {
        if (m_grps[g]->CalcLoftSur(this->m_points, this->m_elems, caps,
                                   static_cast<unsigned>(std::max(reserve, 8))) > 0)
            continue;
        // A group that makes nothing leaves its quads as they were.
        for (int e = 0; e < n; ++e)
            if (map[e] >= 0 && m_quads[map[e]]->m_grp == g) this->KeepEditElem(e);
    }
    // Comes last, when all groups have added their elements and the kept ones are known.
    this->RemapPntUv(f_RemapUvMaps);
}

template <class T>
void EngraverNurbs<T>::Draw(BaseViewport<T>& vpt, CSys<T> const* cs) const {
    for (int g = 0; g < m_grps.Length(); ++g) m_grps[g]->Draw(vpt, cs);
}

// The options do not depend on the scalar type and are registered once.
void RegisterEngraverNurbsCells() {
    RegisterCellClass<EngraverOpt>();
    RegisterCellClass<EngraverNurbs<double>>();
    RegisterCellClass<EngraverNurbs<float>>();
}

// The member functions are defined in this source, so other sources can link only against the
// types instantiated here. Another scalar type would need its own four lines.
template class EngrQuad<double>;
template class EngrQuad<float>;
template class EngrLoftCur<double>;
template class EngrLoftCur<float>;
template class EngrQrid<double>;
template class EngrQrid<float>;
template class EngraverNurbs<double>;
template class EngraverNurbs<float>;
