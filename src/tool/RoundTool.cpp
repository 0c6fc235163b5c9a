/*
 * Turns picks into rounding zones of three kinds: a corner between two curve segments, a surface
 * edge between two faces, and a pair of free curve ends. AddPickToZones sends each pick to the
 * curve or the surface branch. Corners and surface edges must reach the angle threshold, while a
 * first free end waits in a SegZone until a second arrives. Each zone owns clones of its two
 * picks, a radius handle and, for free ends, two ray handles whose movement recomputes the radius.
 * The zones refer to the tool's mode cell and value type tags, so these must exist before a zone
 * is built.
 */
#include "tool/RoundTool.h"

#include "cell/EnumICell.h"
#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "geom/segment/BaseSegment.h"
#include "mesh/curs/Curs.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/Surf.h"
#include "objbase/GObj.h"
#include "options/RoundObjOpt.h"
#include "scene/HVal.h"
#include "scene/Viewport.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// The angle threshold of fresh options.
constexpr double c_round_default_thresh = 0.0349;
// Two rays meeting at an angle this close to pi run straight on: there is no corner to round.
constexpr double c_round_straight_tol = 1e-9;

// Null when the tag does not exist or its cell is not exactly a ValType, so callers test the
// result. The const_cast lets the tool's const accessors hand out a cell that can be changed.
ValType* RoundValTypeOf(HCell const& tool, int tag) {
    if (tag >= tool.TagCount()) return nullptr;
    Cell* c = const_cast<BTag&>(tool.TagC(tag)).GetM();
    return c != nullptr && c->CellSKey() == ValType::c_skey ? static_cast<ValType*>(c) : nullptr;
}

// The value type's own defaults, then its range back to "not below 0": a negative radius or
// ray distance has no meaning.
void RoundValTypeDefault(ValType* t) {
    if (t == nullptr) return;
    t->DefaultTags();
    // Type and adjustment are read after the defaults were restored and written back as they are,
    // so only the range is overridden here.
    t->Set(t->Type(), t->Adjust(), ValType::e_RngPositive);
}

// The surface of a surface pick on g; null when it names none.
Surf const* RoundSurf(GObj const& g, GeomPick<double> const& p) {
    Container<Surf> const& s = g.m_polys.m_surfs;
    int const i = p.ItemI();
    return i >= 0 && i < s.Length() ? s[i] : nullptr;
}

// The normal of the picked surface at the middle of the picked edge.
bool RoundEdgNorm(Vec3<double>& out, GObj const& g, GeomPick<double> const& p) {
    // The two picks of one edge name different faces, so the same edge gives one normal per face.
    // A failure here becomes angle 0 in CalcThreshAngle.
    Surf const* s = RoundSurf(g, p);
    BaseSegment<double> const* seg = g.PickSeg(p);
    if (s == nullptr || seg == nullptr) return false;
    IhEdgT<double> at;
    at.ih = p.Ih();
    at.edge = p.EdgI();
    at.t = seg->MidT();
    return s->CalcEdgNorm(out, at);
}

// The tangent of the picked curve segment at its start (or end) parameter.
bool RoundSegTan(Vec3<double>& out, GObj const& g, GeomPick<double> const& p, bool atEnd) {
    BaseSegment<double> const* seg = g.PickSeg(p);
    if (seg == nullptr) return false;
    BRay<double> r;
    seg->CalcTan(r, atEnd ? seg->EndT() : seg->StartT());
    out = r.direction;
    // A tangent of zero length has no direction, and an angle taken from it would be meaningless,
    // so it counts as a failure.
    return out.LengthSq() > 0.0;
}

double RoundAngle(Vec3<double> const& a, Vec3<double> const& b) {
    // The result is in radians: 0 for equal directions, pi for opposite ones.
    return std::acos(Vec3<double>::AngleCos(a, b));
}

} // namespace

// ---- RoundTool ---------------------------------------------------------------------------------

RoundTool::RoundTool() {
    AllocTags();
}

RoundTool::RoundTool(Snap& snap) : EditTool(snap) {
    AllocTags();
    // Both value types are distances limited to the positive range; they differ only in how they
    // adjust.
    if (ValType* t = RoundValTypeM())
        t->Set(ValType::e_KindDist, ValType::e_AdjAlways, ValType::e_RngPositive);
    if (ValType* t = RayValTypeM())
        t->Set(ValType::e_KindDist, ValType::e_AdjShift, ValType::e_RngPositive);
}

RoundTool::~RoundTool() = default;

void RoundTool::AllocTags() {
    // The steps follow the order of the tag indexes, because AddTag appends and each test below
    // reads the count left by the step before it.
    if (TagCount() <= 5) EditTool::AllocTags();
    // From the first missing one, so that a part-filled tool gets no doubles.
    if (TagCount() == e_TagData) AddTag("Data", new RoundObjOpt());
    if (TagCount() == e_TagRoundValType) AddTag("RoundValType", new ValType());
    if (TagCount() == e_TagRayValType) AddTag("RayValType", new ValType());
}

void RoundTool::DefaultTags() {
    RoundValTypeDefault(RayValTypeM());
    RoundValTypeDefault(RoundValTypeM());
    if (RoundObjOpt* d = DataM()) d->DefaultTags();
    if (TagCount() > e_TagFix)
        if (int* fix = TagM(e_TagFix).IntDirt()) *fix = 0;
}

// A const method that gives out a changeable cell: DefaultTags writes through it, and the other
// accessors only read.
RoundObjOpt* RoundTool::DataM() const {
    if (e_TagData >= TagCount()) return nullptr;
    Cell* c = const_cast<BTag&>(TagC(e_TagData)).GetM();
    return c != nullptr && c->CellSKey() == RoundObjOpt::c_skey ? static_cast<RoundObjOpt*>(c)
                                                                : nullptr;
}

// Null if the options, the mode tag or a cell of the right type is lacking. Zones keep a reference
// to this cell, so a later change of mode is seen by their ray handles without rebuilding the
// zones.
ec_RoundMode const* RoundTool::ModeCellC() const {
    RoundObjOpt const* d = DataM();
    if (d == nullptr || RoundObjOpt::e_Mode >= d->TagCount()) return nullptr;
    Cell const* c = d->TagC(RoundObjOpt::e_Mode).Get();
    return c != nullptr && c->CellSKey() == ec_RoundMode::c_skey
               ? static_cast<ec_RoundMode const*>(c)
               : nullptr;
}

int RoundTool::Mode() const {
    ec_RoundMode const* m = ModeCellC();
    // Without a mode cell the tool reports fillet, though AddPickToZones takes no picks in that
    // state.
    return m != nullptr ? m->Int() : e_RoundFillet;
}

// In radians, since it is compared with the results of RoundAngle; the fallback of 0.0349 is about
// 2 degrees.
double RoundTool::AngleThresh() const {
    RoundObjOpt const* d = DataM();
    if (d == nullptr || RoundObjOpt::e_AngleThresh >= d->TagCount()) return c_round_default_thresh;
    return ZoneDblVal(*d, RoundObjOpt::e_AngleThresh);
}

ValType* RoundTool::RoundValTypeM() const {
    return RoundValTypeOf(*this, e_TagRoundValType);
}

ValType* RoundTool::RayValTypeM() const {
    return RoundValTypeOf(*this, e_TagRayValType);
}

SegZone* RoundTool::PendingM() const {
    Cell* c = m_pending.GetObj();
    return c != nullptr && c->CellSKey() == SegZone::c_skey ? static_cast<SegZone*>(c) : nullptr;
}

// Takes over z in either case: it goes to AddZone or is deleted, so the caller must not use it
// afterwards. An angle equal to the threshold is kept; a bend of 0.02 against a threshold of
// 0.0349 is counted in m_belowThresh and dropped.
int RoundTool::AddZoneAboveThresh(int obj, RoundZone* z) {
    if (z->CalcThreshAngle() >= AngleThresh()) return AddZone(obj, z);
    ++m_belowThresh;
    delete z;
    return -1;
}

int RoundTool::AddPickToZones(int obj, GeomPick<double> const& pick, e_Bool& /*flag*/,
                              int /*hint*/) {
    // Both branches below dereference the value type tags, the mode cell and the scene object
    // without further tests, so all of them are required here.
    if (e_TagRayValType >= TagCount() || ModeCellC() == nullptr || SceneObjM() == nullptr)
        return -1;
    if (pick.IsCurPick() && pick.IsCurSegI()) return AddCurvePick(obj, pick);
    if (pick.IsSurfEdgI()) return AddSurfEdgPick(obj, pick);
    return -1;
}

int RoundTool::AddCurvePick(int obj, GeomPick<double> const& pick) {
    GObj& g = *SceneObjM();
    Curs const& curs = g.m_curs;
    // Works on a copy, because the end point or the parameter is filled in below and the caller's
    // pick must stay unchanged.
    CurPick<double> c = static_cast<CurPick<double> const&>(pick);
    BaseSegment<double> const* seg = g.PickSeg(c);
    if (seg == nullptr) return -1;
    bool const hasT = c.IsEdgT();
    // A pick somewhere along the segment is moved to the nearer end, so the rest of the method
    // deals with ends only.
    if (hasT) c.m_edgPnt = curs.CalcNearestEndSegPntI(c);
    // The corner queries read the side of the segment from the edge point when the pick has
    // no parameter of its own: give it the parameter of that end.
    if (!hasT && c.m_edgPnt == 0) c.m_edgT = seg->StartT();
    if (!hasT && c.m_edgPnt == seg->Count() - 1) c.m_edgT = seg->EndT();
    Tag& radiusType = static_cast<Tag&>(TagM(e_TagRoundValType));
    Tag& rayType = static_cast<Tag&>(TagM(e_TagRayValType));
    ec_RoundMode const& mode = *ModeCellC();

    // Only a pick that came with its own parameter can start or complete a pair of free ends; a
    // bare point pick goes on to the corner tests.
    if (hasT && curs.IsOpenCurPick(c)) {
        // A free curve end: the first of a pair waits in a segment zone for the second.
        if (SegZone* pending = PendingM(); pending != nullptr && pending->PickC() != nullptr) {
            // The first pick belongs to the waiting zone, which is deleted below, so it has to be
            // cloned before that.
            std::unique_ptr<GeomPick<double>> first(pending->PickC()->Clone());
            // The link is cleared before its zone is deleted, so PendingM cannot find it again.
            m_pending = SSlave<Cell>();
            if (obj < ZoneListCount()) {
                Container<Zone>& zones = ZonesM(obj);
                for (int j = 0; j < zones.Length(); ++j) {
                    if (zones[j] != pending) continue;
                    delete zones.m_items[j];
                    // The slot is emptied rather than closed up, so the other zones keep their
                    // positions in the list.
                    zones.m_items[j] = nullptr;
                    break;
                }
            }
            CleanUpPickHnd();
            // The newer pick goes first: ray 0 belongs to the end picked last and ray 1 to the one
            // that was waiting. No angle test applies to free ends.
            auto* z = new RoundZone(*this, obj, mode, e_FilletEnds, c, *first, radiusType, rayType);
            return AddZone(obj, z);
        }
        auto* sz = new SegZone(*this, obj, c);
        int const k = AddZone(obj, sz);
        // Linked only after AddZone has taken the zone; the next free end finds it through
        // PendingM.
        m_pending = SSlave<Cell>(static_cast<Cell&>(*sz));
        return k;
    }
    // A corner is a segment end: a pick that names neither end of its segment is no corner.
    if (c.m_edgPnt != 0 && c.m_edgPnt != seg->Count() - 1) return -1;
    if (!curs.IsCornPick(c)) return -1;
    CurPick<double> before;
    CurPick<double> after;
    curs.CalcCornPicks(before, after, c);
    // On an open curve the corner lies between two of its segments: never across its ends.
    Cur const* cur = curs.m_curs[c.m_item];
    // A negative edge means that there is no segment on that side of the point, so there is no
    // corner.
    if (before.m_edg < 0 || after.m_edg < 0) return -1;
    // With four segments, a closed curve may join segment 3 to segment 0; on an open curve the
    // same pair would be its two ends and is refused.
    if (!cur->m_closed && after.m_edg != before.m_edg + 1) return -1;
    return AddZoneAboveThresh(
        obj, new RoundZone(*this, obj, mode, e_FilletCorner, before, after, radiusType, rayType));
}

int RoundTool::AddSurfEdgPick(int obj, GeomPick<double> const& pick) {
    GObj& g = *SceneObjM();
    // An open edge has a face on one side only, so there is no second normal and nothing to round
    // against.
    if (g.m_polys.IsSurfEdgOpen(pick.ItemI(), pick.Ih(), pick.EdgI(), false)) return -1;
    Container<GeomPick<double>> incid;
    g.m_polys.CalculateEdgIncidPicks(incid, pick, true);
    // Exactly two faces are required, because a zone holds two picks and one angle; an edge shared
    // by three faces is refused. The zone clones the picks, so incid may go at the end of the
    // method.
    if (incid.Length() != 2 || incid[0] == nullptr || incid[1] == nullptr) return -1;
    return AddZoneAboveThresh(obj,
                              new RoundZone(*this, obj, *ModeCellC(), e_FilletSurfEdg, *incid[0],
                                            *incid[1], static_cast<Tag&>(TagM(e_TagRoundValType)),
                                            static_cast<Tag&>(TagM(e_TagRayValType))));
}

// Applies the current threshold to the zones already in list 0. Deleted zones are not kept, so
// lowering the threshold later does not bring them back. Pairs of free ends report the largest
// double and stay.
void RoundTool::ReduceAngleThresh() {
    if (ZoneListCount() == 0) return;
    Container<Zone>& zones = ZonesM(0);
    double const thresh = AngleThresh();
    bool removed = false;
    for (int j = zones.Length() - 1; j >= 0; --j) {
        Zone* z = zones[j];
        if (z == nullptr || z->CellSKey() != RoundZone::c_skey) continue;
        if (static_cast<RoundZone*>(z)->CalcThreshAngle() >= thresh) continue;
        delete z;
        // The last zone fills the gap, which does not keep the order: A B C D without B becomes A
        // D C. Because the loop runs backwards, the zone moved here has already been checked and
        // none is skipped.
        zones.m_items[j] = zones.m_items[zones.m_count - 1];
        zones.m_items[zones.m_count - 1] = nullptr;
        --zones.m_count;
        ++m_belowThresh;
        removed = true;
    }
    // The follow-up work below is needed only when the list has changed.
    if (!removed) return;
    ZonesRemoved();
    ResetEmptyHnds();
    DirtyZonesBox();
    Dirty();
}

bool RoundTool::ExportFillet(Container<HndParam>& out, double /*unused*/) {
    if (ZoneListCount() == 0) return false;
    Container<Zone> const& zones = ZonesC(0);
    bool any = false;
    for (int j = 0; j < zones.Length(); ++j) {
        Zone const* zc = zones[j];
        if (zc == nullptr || zc->CellSKey() != RoundZone::c_skey) continue;
        auto const& z = static_cast<RoundZone const&>(*zc);
        // Corners and free ends are left out; only surface edges are exported, each by its first
        // pick.
        if (z.Kind() != e_FilletSurfEdg) continue;
        Hnd const* h = z.RadiusHndM();
        double const v = h != nullptr && h->m_val.IsVal() ? h->m_val.Val() : 0.0;
        // Appends to what out already holds. The returned array must be stored back, since adding
        // an item may move it.
        out.m_items = MoveItemToCont(out.m_items, out.m_count, out.m_capacity,
                                     new HndParam(z.FirstPickC().Clone(), v), zones.Length());
        any = true;
    }
    return any;
}

// ---- RoundZone ---------------------------------------------------------------------------------

RoundZone::RoundZone(EditTool& tool, int obj, ec_RoundMode const& mode, e_FilletHndMode kind,
                     GeomPick<double> const& p0, GeomPick<double> const& p1, Tag& radiusType,
                     Tag& rayType)
    : Zone(tool, obj), m_kind(kind), m_p0(p0.Clone()), m_p1(p1.Clone()), m_mode(&mode),
      m_radiusType(radiusType), m_rayType(rayType) {
    // The tags must exist before the handles, because each handle is built on one of them.
    AllocTags();
    m_radiusHnd = new Hnd(static_cast<Tag&>(TagM(e_TagRadius)), radiusType);
    AddOwnHnd(m_radiusHnd);
    GObj const* g = GObjC();
    // Without a scene object the zone still has its radius handle, but no position for it and no
    // ray handles.
    if (g == nullptr) return;
    if (m_kind == e_FilletCorner) {
        BaseSegment<double> const* s = g->PickSeg(*m_p1);
        int const k = m_p1->EdgPntI();
        if (s != nullptr && k >= 0 && k < s->Count()) {
            // The corner: the stored point at the second pick's end of its segment.
            s->CalcCp(m_radiusHnd->m_pos, k);
            // The position at press is set along with the current one, so the handle starts with
            // no offset between them.
            m_radiusHnd->m_down = m_radiusHnd->m_pos;
        }
    } else if (m_kind == e_FilletSurfEdg) {
        if (BaseSegment<double> const* s = g->PickSeg(*m_p0)) {
            // Both picks share the edge, so the first one is enough to place the handle at its
            // middle.
            s->CalcPnt(m_radiusHnd->m_pos, s->MidT());
            m_radiusHnd->m_down = m_radiusHnd->m_pos;
        }
    } else if (m_p0->IsCurPick() && m_p1->IsCurPick()) {
        m_ray0 = new RoundRayHnd(*this, static_cast<CurPick<double> const&>(*m_p0), mode, *g,
                                 static_cast<Tag&>(TagM(e_TagRay0Dist)), rayType);
        AddOwnHnd(m_ray0);
        m_ray1 = new RoundRayHnd(*this, static_cast<CurPick<double> const&>(*m_p1), mode, *g,
                                 static_cast<Tag&>(TagM(e_TagRay1Dist)), rayType);
        AddOwnHnd(m_ray1);
        // Each ray starts with distance 1.0; its position is computed from that value and so has
        // to be refreshed after it is set.
        m_ray0->m_val.SetValLimitDirt(1.0);
        m_ray0->RefreshPosFromVal();
        m_ray1->m_val.SetValLimitDirt(1.0);
        m_ray1->RefreshPosFromVal();
    }
}

RoundZone::~RoundZone() = default;

Zone* RoundZone::Clone() const {
    Tag* radiusType = m_radiusType.GetObj();
    Tag* rayType = m_rayType.GetObj();
    // Null when one of the value type tags is gone, because the constructor needs references to
    // both; the caller has to test for it.
    if (radiusType == nullptr || rayType == nullptr) return nullptr;
    auto* z = new RoundZone(*m_tool, m_listI, *m_mode, m_kind, *m_p0, *m_p1, *radiusType, *rayType);
    z->CopyZoneBase(*this);
    z->m_radiusHnd->CopyPos(*m_radiusHnd);
    // The constructor placed the ray handles at distance 1.0, so their positions are worked out
    // again once CopyZoneBase has run.
    if (z->m_ray0 != nullptr) z->m_ray0->RefreshPosFromVal();
    if (z->m_ray1 != nullptr) z->m_ray1->RefreshPosFromVal();
    return z;
}

void RoundZone::AllocTags() {
    if (TagCount() > 2) return;
    char const* const names[] = {"Radius", "Ray0Dist", "Ray1Dist"};
    // The names stand in tag index order and the loop starts at the first missing one: with one
    // tag present, only "Ray0Dist" and "Ray1Dist" are added.
    for (int k = TagCount(); k < 3; ++k) AddTag(names[k], new DblCell(0.0));
}

void RoundZone::DefaultTags() {
    for (int k : {e_TagRay1Dist, e_TagRay0Dist, e_TagRadius}) {
        if (DblCell* c = ZoneDblTag(*this, k)) {
            // Called only for marking the tag as changed; the value itself is written through c.
            // The distances go to 0 here, not to the 1.0 that a new pair of free ends starts with.
            TagM(k).GetDirt();
            c->Ini(0.0);
        }
    }
}

double RoundZone::Radius() const {
    return ZoneDblVal(*this, e_TagRadius);
}

double RoundZone::Ray0Dist() const {
    return ZoneDblVal(*this, e_TagRay0Dist);
}

double RoundZone::Ray1Dist() const {
    return ZoneDblVal(*this, e_TagRay1Dist);
}

int RoundZone::RemPick(GeomPick<double> const& p) {
    // Either pick is enough to match, since a corner or a pair of ends means nothing with one side
    // gone.
    return m_p0->IsEqualItemEdg(p) || m_p1->IsEqualItemEdg(p) ? 0 : -1;
}

int RoundZone::CalcPickUsability(GeomPick<double> const& p, e_Bool& /*flag*/) const {
    if (p.IsCurPick() && p.IsCurSegI()) {
        bool const a = m_p0->IsEqualItemEdg(p);
        bool const b = m_p1->IsEqualItemEdg(p);
        if (!a && !b) return e_PickUseNone;
        int e = p.EdgPntI();
        // A pick with a parameter is judged by its nearer end, as in AddCurvePick, so both agree
        // on which end is meant.
        if (p.IsEdgT())
            if (GObj const* g = GObjC())
                e = g->m_curs.CalcNearestEndSegPntI(static_cast<CurPick<double> const&>(p));
        if (e == -1) return e_PickUseNone;
        // The segment alone is not enough, the end must match too: if a corner uses the end of
        // segment 2, a pick near the start of segment 2 is not held.
        if ((a && e == m_p0->EdgPntI()) || (b && e == m_p1->EdgPntI())) return e_PickUseHeld;
        return e_PickUseNone;
    }
    if (p.IsESurfPick()) {
        GObj const* g = GObjC();
        // Comparing with the first pick suffices, as the second one names the same edge from the
        // other face.
        if (g != nullptr && g->IsEqualPickEdg(p, *m_p0)) return e_PickUseHeld;
    }
    return e_PickUseNone;
}

bool RoundZone::ExportItemKeys(DynamicArray<int>& out) const {
    // A curve corner is held by the items of its picks, a surface edge also by its points.
    out.Add(m_p0->ItemI(), 4);
    // Both picks of a corner can lie on one curve, in which case its index is added twice.
    out.Add(m_p1->ItemI(), 4);
    if (GObj const* g = GObjC(); g != nullptr && m_p0->IsESurfPick()) {
        int const key = ZoneIndex::EdgeKey(*g, *m_p0);
        // A negative key names no edge and is left out.
        if (key >= 0) out.Add(key, 4);
    }
    return true;
}

bool RoundZone::ExportPicks(Container<GeomPick<double>>& out) const {
    // The container receives clones, so the zone's own picks stay with the zone.
    out.m_items = MoveItemToCont(out.m_items, out.m_count, out.m_capacity, m_p0->Clone(), 64);
    out.m_items = MoveItemToCont(out.m_items, out.m_count, out.m_capacity, m_p1->Clone(), 64);
    return true;
}

void RoundZone::Draw(BaseViewport<double>& vpt, f_DrawZoneFlag, int) const {
    GObj const* g = GObjC();
    if (g == nullptr) return;
    if (m_kind == e_FilletSurfEdg) {
        // Drawn once, because both picks of a surface edge lie on the same edge.
        if (BaseSegment<double> const* s = g->PickSeg(*m_p0)) ZoneDrawSeg(vpt, *s, e_ColTool);
        return;
    }
    for (GeomPick<double> const* p : {m_p0.get(), m_p1.get()}) {
        if (!p->IsCurPick()) continue;
        // A full Viewport can draw the segment with its marked end; other viewports get the plain
        // segment.
        if (auto* v = dynamic_cast<Viewport*>(&vpt)) {
            v->DRAW_NSEGEND(g->m_curs, static_cast<CurPick<double> const&>(*p), e_ColTool);
        } else if (BaseSegment<double> const* s = g->PickSeg(*p)) {
            ZoneDrawSeg(vpt, *s, e_ColTool);
        }
    }
}

// The angle tested against the threshold, in radians. Where no angle can be found it is 0, which
// drops the zone under a positive threshold.
double RoundZone::CalcThreshAngle() const {
    GObj const* g = GObjC();
    if (m_kind == e_FilletSurfEdg) {
        Vec3<double> n0;
        Vec3<double> n1;
        if (g == nullptr || !RoundEdgNorm(n0, *g, *m_p0) || !RoundEdgNorm(n1, *g, *m_p1))
            return 0.0;
        // Faces that continue smoothly have equal normals and give 0; faces at a right angle give
        // pi / 2, about 1.57.
        return RoundAngle(n0, n1);
    }
    if (m_kind == e_FilletCorner) {
        Vec3<double> t0;
        Vec3<double> t1;
        // The first segment is taken at its end and the second at its start, so both tangents
        // point along the curve: a straight run gives 0 and a full reversal gives pi.
        if (g == nullptr || !RoundSegTan(t0, *g, *m_p0, true) || !RoundSegTan(t1, *g, *m_p1, false))
            return 0.0;
        return RoundAngle(t0, t1);
    }
    // Free ends have no corner yet to measure, so they pass any threshold.
    return std::numeric_limits<double>::max();
}

// ---- RoundRayHnd -------------------------------------------------------------------------------

RoundRayHnd::RoundRayHnd(RoundZone& zone, CurPick<double> const& pick, ec_RoundMode const& mode,
                         GObj const& obj, Tag& val, Tag& type)
    : RayHnd(pick, obj, val, type), m_mode(&mode), m_zone(&zone) {
    BaseSegment<double> const* seg = obj.PickSeg(pick);
    if (seg == nullptr) return;
    if (obj.m_curs.IsSegStartPick(pick)) {
        seg->CalcTan(m_ray, seg->StartT());
        // The tangent at the start points into the segment. It is turned round so that the ray
        // leaves the curve, as the tangent at the end already does.
        m_ray.direction = m_ray.direction * -1.0;
        m_rayOk = true;
    } else if (obj.m_curs.IsSegEndPick(pick)) {
        seg->CalcTan(m_ray, seg->EndT());
        m_rayOk = true;
    }
    RefreshPosFromVal();
}

double RoundRayHnd::CalcRadius(int mode, double L, double dist, double theta) {
    // Infinite or undefined input would otherwise spread into the radius handle's value.
    if (!std::isfinite(theta) || !std::isfinite(L) || !std::isfinite(dist)) return 0.0;
    // Rays meeting head-on lie on one straight line: there is no corner and no finite radius.
    if (theta >= std::numbers::pi - c_round_straight_tol) return 0.0;
    // L - dist is the length left on the ray and theta the angle between the rays. With L = 5,
    // dist = 2 and theta = pi / 2, a fillet gives 3 * tan(pi / 4) = 3, and a chamfer gives the
    // cut's width, 3 * 2 * sin(pi / 4), about 4.24.
    double const f = mode == e_RoundChamfer ? 2.0 * std::sin(0.5 * theta) : std::tan(0.5 * theta);
    return (L - dist) * f;
}

void RoundRayHnd::MoveHnd(BEvent const& ev) {
    // The base moves the handle first, so m_val below already holds the new distance.
    RayHnd::MoveHnd(ev);
    int const mode = m_mode->Int();
    // A blend does not derive its radius from the ray distances, so only the handle itself moves.
    if (mode == e_RoundBlend) return;
    RayHnd const* r0 = m_zone->Ray0HndM();
    RayHnd const* r1 = m_zone->Ray1HndM();
    Hnd* radius = m_zone->RadiusHndM();
    if (r0 == nullptr || r1 == nullptr || radius == nullptr) return;
    double const theta =
        std::acos(Vec3<double>::AngleCos(r0->m_ray.direction, r1->m_ray.direction));
    // A straight run has nothing to round: the radius stays as it was.
    if (!(theta < std::numbers::pi - c_round_straight_tol)) return;
    // Measured from this handle's own ray origin, so the radius follows the ray that was moved
    // last; the other ray's distance is not changed.
    double const L = m_ray.origin.Dist(radius->m_pos);
    double const v = m_val.IsVal() ? m_val.Val() : 0.0;
    radius->m_val.SetValLimitDirt(CalcRadius(mode, L, v, theta));
}

// Only the tool and its zone are registered; the ray handles are built by the zone's constructor.
void RegisterRoundToolCells() {
    RegisterCellClass<RoundTool>();
    RegisterCellClass<RoundZone>();
}
