/*
 * Gathers the points that an event could snap to, keeps track of the best one and records which
 * piece of geometry each belongs to. AddSnapPoint tests a point against the reach and returns its
 * index, which the SetGeomSnap functions then use to attach a pick to it. The predicates read that
 * pick, mostly for the best point. StoreBestSnapAsProjPnt copies the winner into the list of
 * projection points, which Reset leaves alone, so it outlives the candidates.
 */
#include "snap/SnapRes.h"

#include "base/CSys.h"
#include "geom/elem/BaseViewport.h"
#include "geom/surface/FSurPick.h"
#include "geom/surface/SurPick.h"
#include "mesh/polys/BEvent.h"
#include "options/SnapOptions.h"
#include "scene/Ucs.h"
#include "snap/PolObjPick.h"

#include <cmath>
#include <cstring>

namespace {

// Marks a parameter or coordinate that a pick does not carry.
constexpr double c_snapres_unset = c_pick_unset<double>;

// Below this the line from the camera runs parallel to the view plane: the point cannot be
// in view.
constexpr double c_snapres_parallel = 1e-12;

} // namespace

// ---- SnapPnt
// -------------------------------------------------------------------------------------

SnapPnt::SnapPnt(Vec3<double> const& p, double d, DynamicArray<int> const* indexList)
    : pos(p), dist(d) {
    // Without a list idx stays empty.
    if (indexList != nullptr) idx = *indexList;
}

// The point owns its pick, so a copy needs a clone of it. This lets a projection point live on
// after the candidates are cleared.
SnapPnt::SnapPnt(SnapPnt const& src)
    : pos(src.pos), dist(src.dist), flags(src.flags), pick(src.pick ? src.pick->Clone() : nullptr),
      idx(src.idx) {}

// Positions must match exactly, with no tolerance; distance, flags and index list do not count.
// Types are compared only if both points have a pick, so a point without one equals any point at
// the same place, and two points equal to it may still differ from each other.
bool SnapPnt::operator==(SnapPnt const& o) const {
    if (pick && o.pick && !pick->IsEqualType(*o.pick)) return false;
    return pos.x == o.pos.x && pos.y == o.pos.y && pos.z == o.pos.z;
}

// ---- SnapRes
// -------------------------------------------------------------------------------------

SnapRes::SnapRes(SNAP_OPTIONS& opts) : snapOpts(opts) {
    Reset();
}

SnapRes::~SnapRes() = default;

// Clears what belongs to one search. Pointers obtained from Best or CandM are dead after this, and
// best must drop to -1 together with the list it indexes.
void SnapRes::Reset() {
    ucs = nullptr;
    onWorkplane = false;
    constr = nullptr;
    pivot.reset();
    constrRay.reset();
    cands.clear();
    best = -1;
    comment[0] = '\0';
    indexArray.Reset();
}

// Turns the pixel radius into model units: 10 pixels at a pixel size of 0.5 reach 5 units.
double SnapRes::Reach(BEvent const& event) const {
    return double(snapOpts.snap_pixels) * event.PixSize();
}

// Has two ways to measure. In an axis view, dist is the squared distance from the event point
// within the view plane; otherwise it is the squared distance from the camera. The two cannot be
// compared, so one set of candidates should come from one kind of view.
int SnapRes::AddSnapPoint(BEvent const& event, Vec3<double> const& p, e_SnapStore store,
                          DynamicArray<int> const* indexList) {
    double const r = Reach(event);
    double const r2 = r * r;
    int const axis = event.PAxis();
    if (axis >= 0 && axis <= 5) {
        // Axes 0 to 5 are three directions seen from two sides, so axis 4 gives m = 1 just as axis
        // 1 does. m is the depth coordinate, which plays no part in the distance.
        int const m = axis % 3;
        int const x = s_xpaxis[axis];
        int const y = s_ypaxis[axis];
        Vec3<double> const& e = event.EventPnt();
        double const dx = p[x] - e[x];
        double const dy = p[y] - e[y];
        double const d2 = dx * dx + dy * dy;
        // The negated test also turns away coordinates that are not numbers. With a reach of 0
        // nothing passes.
        if (!(d2 < r2)) return c_snap_out_of_reach;
        if (store != e_SnapStoreIt) return c_snap_not_stored;
        Vec3<double> pos = p;
        // Moves the point onto the event's depth; the distance measured above is unaffected.
        if (onWorkplane) pos[m] = e[m];
        cands.push_back(std::make_unique<SnapPnt>(pos, d2, indexList));
        int const i = int(cands.size()) - 1;
        // On a tie the later point wins here, whereas the camera branch below keeps the earlier
        // one.
        if (best < 0 || !(d2 > cands[best]->dist)) best = i;
        return i;
    }

    BaseViewport<double> const* vp = event.VptC();
    // Without a viewport there is no camera to measure from.
    if (vp == nullptr) return c_snap_out_of_reach;
    // Here a point off the work plane is refused, not moved onto it as in an axis view.
    if (onWorkplane && ucs != nullptr) {
        CSys<double> const& cs = ucs->m_cs;
        Vec3<double> const n = cs.k.Unit();
        if (std::fabs((p - cs.origin).Dot(n)) > event.ViewThresh()) return c_snap_out_of_reach;
    }
    Vec3<double> const& cam = vp->CamRay().origin;
    Vec3<double> const k = vp->RCSysC().k.Unit();
    Vec3<double> const& o = event.EventRay().origin;
    double const den = (p - cam).Dot(k);
    double const num = (o - cam).Dot(k);
    // A point on or behind the camera's plane, or a view plane on the camera, is never in view.
    if (!(std::fabs(den) > c_snapres_parallel) || !(num / den > 0.0)) return c_snap_out_of_reach;
    // Slides the point along its line to the camera until it lies at the event's depth, where the
    // reach applies. With the camera at 0 looking along z, a point (4, 0, 20) and an event depth
    // of 10, the factor is 10/20 and q is (2, 0, 10).
    Vec3<double> const q = cam + (p - cam) * (num / den);
    if (!((q - o).LengthSq() < r2)) return c_snap_out_of_reach;
    // For a mere test this result means that the point is within reach, as opposed to
    // c_snap_out_of_reach.
    if (store == e_SnapTest) return c_snap_not_stored;
    // Among points within reach the one nearest the camera wins, not the one nearest the cursor.
    double const dist = (p - cam).LengthSq();
    if (store == e_SnapStoreIt) {
        cands.push_back(std::make_unique<SnapPnt>(p, dist, indexList));
        int const i = int(cands.size()) - 1;
        if (best < 0 || dist < cands[best]->dist) best = i;
        return i;
    }
    // The point acts as a cover here and is not stored itself. With dist 100 and a reach of 2, a
    // candidate at 105 is marked hidden and one at 103 is not. Only candidates already in the list
    // are marked, and best is not changed.
    for (auto& c : cands)
        if (c->dist > dist + r2) c->flags |= f_SnapPntHidden;
    return c_snap_not_stored;
}

// The pointer stays good while more candidates are added, since the list holds pointers to the
// points, but not beyond Reset.
SnapPnt* SnapRes::CandM(int index) {
    if (index < 0 || index >= int(cands.size())) return nullptr;
    return cands[index].get();
}

bool SnapRes::SetPick(int index, GeomPick<double>* pick) {
    // Ownership is taken before the index is checked, so the pick is freed even when there is no
    // such candidate. A pick set earlier is replaced.
    std::unique_ptr<GeomPick<double>> owned(pick);
    SnapPnt* c = CandM(index);
    if (c == nullptr) return false;
    c->pick = std::move(owned);
    return true;
}

bool SnapRes::SetGeomSnapPnt(int index, int pnt) {
    return SetPick(index, new PntPick<double>(pnt));
}

bool SnapRes::SetGeomSnapCur(int index, int cur, int seg, int endPnt, double t) {
    return SetPick(index, new CurPick<double>(cur, seg, endPnt, t));
}

bool SnapRes::SetGeomSnapPol(int index, int pol, int edg, double t) {
    Vec3<double> const none(c_snapres_unset, c_snapres_unset, c_snapres_unset);
    // With t given the fourth argument is -1 and t tells the place on the edge; with t unset it is
    // 0.
    return SetPick(index, new PolPick<double>(pol, 0, edg, t != c_snapres_unset ? -1 : 0, t, none));
}

bool SnapRes::SetGeomSnapPol(int index, int pol, Vec3<double> const& pos) {
    // The position alone describes this pick, so the edge arguments are all -1 and t is unset.
    return SetPick(index, new PolPick<double>(pol, -1, -1, -1, c_snapres_unset, pos));
}

bool SnapRes::SetGeomSnapObj(int index, int pol, int edg, double t, int obj) {
    Vec3<double> const none(c_snapres_unset, c_snapres_unset, c_snapres_unset);
    return SetPick(
        index, new PolObjPick<double>(pol, 0, edg, t != c_snapres_unset ? -1 : 0, t, none, obj));
}

bool SnapRes::SetGeomSnapObj(int index, int pol, Vec3<double> const& pos, int obj) {
    return SetPick(index, new PolObjPick<double>(pol, -1, -1, -1, c_snapres_unset, pos, obj));
}

bool SnapRes::SetGeomSnapSurf(int index, int surf, Vec3<double> const& pos) {
    return SetPick(index, new FSurPick<double>(surf, pos));
}

bool SnapRes::SetGeomSnapSurf(int index, int surf, Vec2<double> const& uv) {
    return SetPick(
        index, new GSurPick<double>(surf, -1, -1, -1, c_snapres_unset, -1, -1, -1, -1, uv.x, uv.y));
}

bool SnapRes::SetGeomSnapSurf(int index, int surf, int ih, int edg, double t) {
    // The place on the edge is given either by t, as here, or by edgPnt, as in the next overload;
    // the one not used is -1 or unset.
    return SetPick(index, new ESurPick<double>(surf, ih, edg, -1, t));
}

bool SnapRes::SetGeomSnapSurf(int index, int surf, int ih, int edg, int edgPnt) {
    return SetPick(index, new ESurPick<double>(surf, ih, edg, edgPnt, c_snapres_unset));
}

bool SnapRes::SetGeomSnapSurfIsoU(int index, int surf, int iso, double u, double v) {
    // The U and V variants differ only in which of the two slots takes iso; the other stays -1.
    return SetPick(index,
                   new GSurPick<double>(surf, -1, -1, -1, c_snapres_unset, -1, -1, iso, -1, u, v));
}

bool SnapRes::SetGeomSnapSurfIsoV(int index, int surf, int iso, double u, double v) {
    return SetPick(index,
                   new GSurPick<double>(surf, -1, -1, -1, c_snapres_unset, -1, -1, -1, iso, u, v));
}

bool SnapRes::SetGeomSnapSurfCP(int index, int surf, int i, int j) {
    return SetPick(index, new GSurPick<double>(surf, -1, -1, -1, c_snapres_unset, i, j, -1, -1,
                                               c_snapres_unset, c_snapres_unset));
}

// ---- Predicates
// ----------------------------------------------------------------------------------

SnapPnt const* SnapRes::Best() const {
    // Null as long as no point has been stored, so callers must check.
    if (best < 0 || best >= int(cands.size())) return nullptr;
    return cands[best].get();
}

namespace {

GeomPick<double> const* SnapResBestPick(SnapRes const& r) {
    // Null both without a best point and for a best point without a pick; the predicates answer
    // false to either.
    SnapPnt const* b = r.Best();
    return b != nullptr ? b->pick.get() : nullptr;
}

GeomPick<double> const* SnapResIndexPick(SnapRes const& r, int index) {
    // Also null when there is no best point, whatever the index.
    if (r.Best() == nullptr || index < 0 || index >= int(r.cands.size())) return nullptr;
    return r.cands[index]->pick.get();
}

} // namespace

bool SnapRes::IsCurSnap() const {
    GeomPick<double> const* p = SnapResBestPick(*this);
    return p != nullptr && p->IsCurPick();
}

bool SnapRes::IsPolSnap() const {
    GeomPick<double> const* p = SnapResBestPick(*this);
    return p != nullptr && p->IsPolPick();
}

bool SnapRes::IsSurfSnap() const {
    GeomPick<double> const* p = SnapResBestPick(*this);
    return p != nullptr && p->IsESurfPick();
}

bool SnapRes::IsCurSegSnap() const {
    GeomPick<double> const* p = SnapResBestPick(*this);
    // The type is checked first, so IsCurSegT is asked only of a curve pick.
    return p != nullptr && p->IsCurPick() && p->IsCurSegT();
}

bool SnapRes::IsPolEdgSnap() const {
    GeomPick<double> const* p = SnapResBestPick(*this);
    return p != nullptr && p->IsPolEdgI();
}

bool SnapRes::IsSurfEdgSnap() const {
    GeomPick<double> const* p = SnapResBestPick(*this);
    return p != nullptr && p->IsSurfEdgI();
}

bool SnapRes::IsGeomRulerSnap() const {
    SnapPnt const* b = Best();
    // The flag alone is not enough: a ruler point that carries no pick gives false.
    return b != nullptr && b->pick && (b->flags & f_SnapPntRuler) != 0;
}

bool SnapRes::IsCurSegSnap(int index) const {
    GeomPick<double> const* p = SnapResIndexPick(*this, index);
    return p != nullptr && p->IsCurPick() && p->IsCurSegT();
}

bool SnapRes::IsPolEdgSnap(int index) const {
    GeomPick<double> const* p = SnapResIndexPick(*this, index);
    return p != nullptr && p->IsPolEdgI();
}

bool SnapRes::IsSurfEdgSnap(int index) const {
    GeomPick<double> const* p = SnapResIndexPick(*this, index);
    return p != nullptr && p->IsSurfEdgI();
}

// ---- Projection points and comment
// ---------------------------------------------------------------

bool SnapRes::AddUniqueProjPnt(SnapPnt const& pnt, bool setOrigin) {
    // A duplicate changes nothing: it keeps its old place in the list and does not move the ruler
    // origin.
    for (auto const& q : projPnts)
        if (*q == pnt) return false;
    projPnts.push_back(std::make_unique<SnapPnt>(pnt));
    // Corrects the shared option record itself. A count of 0 would empty the list at once, and a
    // negative one would turn into a huge limit in the cast below.
    if (snapOpts.snap_proj_count < 1) snapOpts.snap_proj_count = 1;
    size_t const cap = size_t(snapOpts.snap_proj_count);
    // The oldest points sit at the front and go first. If the count was lowered to 2 while 5
    // points were stored, this addition makes 6 and the first 4 are erased.
    if (projPnts.size() > cap)
        projPnts.erase(projPnts.begin(), projPnts.begin() + (projPnts.size() - cap));
    if (setOrigin) rulerOrigin = pnt.pos;
    return true;
}

void SnapRes::StoreBestSnapAsProjPnt() {
    // Switching either option off discards the points collected so far, while a search without a
    // best point leaves them in place.
    if (snapOpts.snap == 0 || snapOpts.snap_proj == 0) {
        projPnts.clear();
        return;
    }
    SnapPnt const* b = Best();
    if (b == nullptr) return;
    // A point without a pick is accepted only if it carries the f_SnapPntInt flag.
    if (!b->pick && (b->flags & f_SnapPntInt) == 0) return;
    // A point flagged as a ruler snap is stored but does not become the new ruler origin, so
    // measuring goes on from the old one.
    AddUniqueProjPnt(*b, snapOpts.snap_ruler != 0 && (b->flags & f_SnapPntRuler) == 0);
}

void SnapRes::SetSnapComment(char const* text) {
    if (text == nullptr) text = "";
    // Leaves one byte for the terminator, so longer text is cut and the comment stays terminated.
    // Null text clears it.
    size_t const n = strnlen(text, sizeof(comment) - 1);
    std::memcpy(comment, text, n);
    comment[n] = '\0';
}
