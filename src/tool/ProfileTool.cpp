/*
 * Runs the profile edit tool: picked edges become rails, one ProfileZone per rail, with handles
 * that set a size or an angle at the rail points. AddPickToZones offers an edge to the object's
 * zones and opens a new zone when none takes it; the zone looks up the segment, grows its chain
 * and switches its handles by placement. A change of handle mode goes from the tool's tag into the
 * shared value type and then through the zones to the points, in that order. The exports turn the
 * chains back into segments and interpolate sizes and angles between enabled handles.
 */
#include "tool/ProfileTool.h"

#include "cell/EnumICell.h"
#include "cell/Tag.h"
#include "geom/segment/BaseSegment.h"
#include "mesh/curs/Cur.h"
#include "mesh/curs/Curs.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/Surf.h"
#include "objbase/GObj.h"
#include "scene/HVal.h"
#include "scene/Viewport.h"
#include "tool/ViewportPickSeg.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <vector>

namespace {

// A joint whose tangents turn by less than this runs straight on.
constexpr double c_prof_straight = std::numbers::pi / 180.0;

// The item belongs to the container afterwards, so callers pass objects fresh from new or Clone,
// or released by another container.
template <class T>
void ProfAdd(Container<T>& c, T* item, int step = 8) {
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, item, step);
}

ProfileHPick* ProfPick(PosHPick* p) {
    return dynamic_cast<ProfileHPick*>(p);
}

// Null for a plain position pick as well as for a point without a handle, so ProfSetEnabled passes
// over both.
Hnd* ProfHnd(PosHPick* p) {
    ProfileHPick* pp = ProfPick(p);
    return pp != nullptr ? pp->HndM() : nullptr;
}

void ProfSetEnabled(PosHPick* p, bool on) {
    if (Hnd* h = ProfHnd(p)) h->m_enabled = on;
}

// The unit vector of a view axis 0 to 5: +X, +Y, +Z, -X, -Y, -Z.
Vec3<double> ProfAxisVec(int axis) {
    Vec3<double> v(0.0, 0.0, 0.0);
    double const s = axis < 3 ? 1.0 : -1.0;
    // Axis 4, for example, gives s = -1 and k = 1, hence (0, -1, 0).
    int const k = axis % 3;
    if (k == 0) v.x = s;
    if (k == 1) v.y = s;
    if (k == 2) v.z = s;
    return v;
}

Vec3<double> ProfTan(BaseSegment<double> const& s, bool atEnd) {
    BRay<double> r;
    s.CalcTan(r, atEnd ? s.EndT() : s.StartT());
    return r.direction;
}

// Appends a point with its size and angle to the legacy rail.
void ProfRailPnt(VectorArray<Vec3<double>, double>& pnts, DynamicArray<double>& sizes,
                 DynamicArray<double>& angles, DynamicArray<int>& idx, Vec3<double> const& at,
                 double size, double angle) {
    pnts.Add(at, 16);
    // The point's place in the shared list is recorded, so several rails can fill the same arrays
    // one after another. With 4 points already stored, the next is noted as 4.
    idx.Add(pnts.Length() - 1, 16);
    sizes.Add(size, 16);
    angles.Add(angle, 16);
}

} // namespace

// ---- ProfileTool -------------------------------------------------------------------------------

ProfileTool::ProfileTool() {
    // While the base constructor runs, a virtual call does not reach this class's AllocTags, so it
    // is called here. RefreshValType needs the tags it makes.
    AllocTags();
    RefreshValType();
}

ProfileTool::ProfileTool(Snap& snap) : EditTool(snap) {
    AllocTags();
    // The handles of the first rail already need their value type.
    RefreshValType();
}

ProfileTool::ProfileTool(Snap& snap, Tag& placement, Tag& /*endMode*/) : ProfileTool(snap) {
    static_cast<Tag&>(TagM(e_TagPlacement)).ConnectOptRecur(placement);
    Refresh();
}

ProfileTool::~ProfileTool() = default;

void ProfileTool::AllocTags() {
    if (TagCount() <= 5) EditTool::AllocTags();
    if (TagCount() < e_TagCount || TagCount() >= e_TagEnd) return;
    // Each test compares the count with the index of the tag to add, so the tags must follow the
    // order of their enumerators. A cell that has some of them is completed from where it stands.
    if (TagCount() == e_TagHndMode) AddTag("HndMode", new ec_RadAngMode(e_HndSize));
    if (TagCount() == e_TagPlacement) AddTag("Placement", new ec_ProfHndPlace(e_PlaceSegEnds));
    if (TagCount() == e_TagEndMode) AddTag("EndMode", new ec_ProfEndMode(e_EndBoth));
    if (TagCount() == e_TagProfValType) AddTag("ProfValType", new ValType());
}

void ProfileTool::DefaultTags() {
    if (ValType* t = ProfValTypeM()) t->DefaultTags();
    for (auto [tag, v] :
         {std::pair{e_TagEndMode, int(e_EndBoth)}, std::pair{e_TagPlacement, int(e_PlaceSegEnds)},
          std::pair{e_TagHndMode, int(e_HndSize)}})
        if (tag < TagCount())
            if (int* p = TagM(tag).IntDirt()) *p = v;
    if (e_TagFix < TagCount())
        if (int* p = TagM(e_TagFix).IntDirt()) *p = 0;
}

int ProfileTool::TagInt(int tag, int missing) const {
    return tag < TagCount() ? TagC(tag).Int() : missing;
}

ValType* ProfileTool::ProfValTypeM() const {
    if (e_TagProfValType >= TagCount()) return nullptr;
    Cell* c = const_cast<BTag&>(TagC(e_TagProfValType)).GetM();
    // Comparing the class key, with no dynamic_cast, accepts a cell whose own key is ValType's,
    // which is what the static_cast relies on.
    return c != nullptr && c->CellSKey() == ValType::c_skey ? static_cast<ValType*>(c) : nullptr;
}

// Sizes are held to the positive range, while angles get no range. The tag is marked dirty
// explicitly because Set works on the cell and not through the tag.
void ProfileTool::RefreshValType() {
    ValType* t = ProfValTypeM();
    if (t == nullptr) return;
    if (HndMode() == e_HndAngle)
        t->Set(ValType::e_KindAngle, ValType::e_AdjAlways, ValType::e_RngNone);
    else
        t->Set(ValType::e_KindDist, ValType::e_AdjAlways, ValType::e_RngPositive);
    TagM(e_TagProfValType).Dirty();
}

void ProfileTool::Refresh() {
    // ProfValType is the last tag that AllocTags adds, so its presence implies HndMode and
    // Placement.
    if (e_TagProfValType < TagCount()) {
        BTag& mode = TagM(e_TagHndMode);
        if (mode.IsDirty()) {
            // The value type must take the new kind before the zones refresh, because
            // ProfileHPick::Refresh chooses the radius or the angle tag by that kind.
            mode.Refresh();
            RefreshValType();
            // Every rail point rebinds its handle to the size or the angle.
            for (int i = 0; i < ZoneListCount(); ++i)
                for (int j = 0; j < ZonesC(i).Length(); ++j)
                    if (Zone* z = ZonesM(i)[j]) z->Refresh();
        }
        BTag& place = TagM(e_TagPlacement);
        if (place.IsDirty()) {
            place.Refresh();
            for (int i = 0; i < ZoneListCount(); ++i)
                for (int j = 0; j < ZonesC(i).Length(); ++j)
                    if (auto* z = dynamic_cast<ProfileZone*>(ZonesM(i)[j])) z->RefreshPlacement();
        }
    }
    EditTool::Refresh();
}

void ProfileTool::Reset() {
    if (e_TagHndMode < TagCount())
        if (int* p = TagM(e_TagHndMode).IntDirt()) *p = e_HndSize;
    EditTool::Reset();
}

int ProfileTool::AddPickToZones(int obj, GeomPick<double> const& pick, e_Bool& /*flag*/,
                                int /*step*/) {
    // Just a segment of a curve or an edge of a surface can extend a rail; other picks are refused
    // before a zone is made.
    if (!(pick.IsCurPick() && pick.IsCurSegI()) && !pick.IsSurfEdgI()) return -1;
    if (e_TagProfValType >= TagCount() || SceneObjM() == nullptr) return -1;
    if (obj < ZoneListCount()) {
        Container<Zone>& zones = ZonesM(obj);
        for (int j = 0; j < zones.Length(); ++j) {
            auto* z = dynamic_cast<ProfileZone*>(zones[j]);
            // The first zone that takes the edge keeps it. An edge that would link two rails
            // extends that one, and the rails are not merged.
            if (z == nullptr || z->AddPick(pick) == -1) continue;
            ResetEmptyHnds();
            DirtyZonesBox();
            return j;
        }
    }
    auto* z = new ProfileZone(*this, obj, static_cast<Tag&>(TagM(e_TagProfValType)));
    int const k = AddZone(obj, z);
    if (z->AddPick(pick) == -1) {
        // The edge names nothing: no rail.
        Container<Zone>& zones = ZonesM(obj);
        delete zones.m_items[k];
        // The slot must not keep the deleted pointer while CleanUpPickHnd runs.
        zones.m_items[k] = nullptr;
        CleanUpPickHnd();
        return -1;
    }
    ResetEmptyHnds();
    return k;
}

void ProfileTool::ExportCurI(DynamicArray<int>& curs) const {
    std::vector<int> items;
    for (int i = 0; i < ZoneListCount(); ++i)
        for (int j = 0; j < ZonesC(i).Length(); ++j) {
            auto const* z = dynamic_cast<ProfileZone const*>(ZonesC(i)[j]);
            if (z == nullptr) continue;
            for (int k = 0; k < z->ChainC().Length(); ++k)
                if (z->ChainC()[k]->PickC().IsCurPick())
                    items.push_back(z->ChainC()[k]->PickC().ItemI());
        }
    std::sort(items.begin(), items.end());
    // std::unique drops neighbouring duplicates, hence the sort before it: picks on curves 4, 2, 4
    // give 2, 4.
    items.erase(std::unique(items.begin(), items.end()), items.end());
    for (int i : items) curs.Add(i, 16);
}

ProfileHPick* ProfileTool::ProfileHPickP() const {
    if (ZoneListCount() == 0) return nullptr;
    // The search covers the first object's zones. A zone is skipped when it has no points or when
    // its handle entries have all turned empty.
    Container<Zone> const& zones = ZonesC(0);
    for (int j = 0; j < zones.Length(); ++j) {
        auto const* z = dynamic_cast<ProfileZone const*>(zones[j]);
        if (z == nullptr || z->PntsC().Length() == 0) continue;
        bool hnd = false;
        for (int k = 0; k < z->m_hnds.Length() && !hnd; ++k)
            hnd = z->m_hnds[k]->GetObj() != nullptr;
        if (!hnd) continue;
        bool const last = Placement() == e_PlaceRailEnds && EndMode() == e_EndEnd;
        return ProfPick(z->PntsC()[last ? z->PntsC().Length() - 1 : 0]);
    }
    return nullptr;
}

bool ProfileTool::ExportRailsLegacy(Curs& curs, VectorArray<Vec3<double>, double>& pnts,
                                    DynamicArray<double>& sizes, DynamicArray<double>& angles,
                                    Container<DynamicArray<int>>& rails) {
    if (ZoneListCount() == 0) return false;
    Container<Zone> const& zones = ZonesC(0);
    bool any = false;
    for (int j = 0; j < zones.Length(); ++j) {
        auto const* z = dynamic_cast<ProfileZone const*>(zones[j]);
        if (z == nullptr) continue;
        any = true;
        auto* idx = new DynamicArray<int>();
        // The index list is added before it is filled, so a zone with an empty chain still gives a
        // rail, and the rails stay in step with the curves added below.
        ProfAdd(rails, idx);
        // The rail as a curve of its own over the curve set's store: its segments are detached
        // from whatever store they came from and get points of curs's store, one per joint.
        Container<BaseSegment<double>> segs;
        // Axis -1 leaves out the orientation by a view axis, so the segments keep the chain order
        // in which the points are read below.
        z->ExportRailNSeg(segs, -1);
        bool const closed = ChainHPick::IsClosed(z->ChainC());
        auto* cur = new Cur(curs.m_pnts, -1, -1);
        for (int k = 0; k < segs.Length(); ++k) {
            BaseSegment<double>* s = segs.m_items[k];
            // Ownership moves from segs to the curve. The slot is emptied, and the count set to 0
            // after the loop, so that segs does not delete what the curve now holds.
            segs.m_items[k] = nullptr;
            // Surface segments still carry indices into the object's point store, which mean
            // nothing in the store of curs; curve segments were already detached by the export.
            s->ClearPnt();
            ProfAdd(cur->SegM(), s);
        }
        segs.m_count = 0;
        BaseSegment<double>::RefreshNoPntCur(curs.m_pnts, cur->SegM(), closed);
        cur->m_closed = closed;
        cur->RefreshBox();
        cur->RefreshClosed();
        ProfAdd(curs.m_curs, cur);

        VectorArray<Vec2<double>, double> ra;
        // On failure ra stays empty, and each point below gives its own radius and angle. On
        // success ra holds one value more than the chain has entries, and ra[k] belongs to the
        // start of entry k.
        z->ExportRadAng(ra);
        Container<ChainHPick> const& chain = z->ChainC();
        for (int k = 0; k < chain.Length(); ++k) {
            ProfileHPick* p = ProfPick(chain[k]->Start());
            // The position comes from the handle, so the walk stops at the first point without
            // one.
            if (p == nullptr || p->HndM() == nullptr) break;
            bool const has = k < ra.Length();
            ProfRailPnt(pnts, sizes, angles, *idx, p->HndM()->m_pos, has ? ra[k].x : p->Radius(),
                        has ? ra[k].y : p->Angle());
        }
        // The end of an open rail's last entry is no other entry's start and must be added: 3
        // entries give 4 points when open and 3 when closed.
        if (!closed && chain.Length() > 0) {
            ProfileHPick* p = ProfPick(chain[chain.Length() - 1]->End());
            if (p != nullptr && p->HndM() != nullptr) {
                bool const has = ra.Length() > 0;
                int const last = ra.Length() - 1;
                ProfRailPnt(pnts, sizes, angles, *idx, p->HndM()->m_pos,
                            has ? ra[last].x : p->Radius(), has ? ra[last].y : p->Angle());
            }
        }
    }
    return any;
}

// ---- ProfileZone -------------------------------------------------------------------------------

ProfileZone::ProfileZone(EditTool& tool, int obj, Tag& valType)
    : Zone(tool, obj), m_valType(valType) {}

ProfileZone::~ProfileZone() {
    // The points own the handles: the handle lists first.
    m_hnds.Reset();
    // The entries refer to the points, so they go before them.
    m_chain.Reset();
    m_pnts.Reset();
}

int ProfileZone::ToolInt(int tag, int missing) const {
    auto const* t = dynamic_cast<ProfileTool const*>(m_tool);
    return t != nullptr && tag < t->TagCount() ? t->TagC(tag).Int() : missing;
}

Zone* ProfileZone::Clone() const {
    Tag* type = m_valType.GetObj();
    if (type == nullptr) return nullptr;
    auto* z = new ProfileZone(*m_tool, m_listI, *type);
    z->CopyZoneBase(*this);
    // The maps lead from each original point and handle to its copy. A pick shared by two entries
    // thus stays shared in the clone, and a closed surface rail stays closed.
    std::map<PosHPick const*, PosHPick*> pnt;
    std::map<Hnd const*, Hnd*> hnd;
    for (int k = 0; k < m_pnts.Length(); ++k) {
        PosHPick const* p = m_pnts[k];
        PosHPick* q = nullptr;
        if (auto const* pp = dynamic_cast<ProfileHPick const*>(p)) {
            // The constructor lists the new handle in the cloned zone, in point order; that list
            // is rebuilt below.
            auto* qq = new ProfileHPick(*z, pp->PickC(), pp->m_pos, *type, false);
            qq->CopyTagValues(*pp);
            if (pp->HndM() != nullptr && qq->HndM() != nullptr) {
                qq->HndM()->m_enabled = pp->HndM()->m_enabled;
                hnd[pp->HndM()] = qq->HndM();
            }
            q = qq;
        } else {
            q = new PosHPick(p->PickC(), p->m_pos);
        }
        pnt[p] = q;
        ProfAdd(z->m_pnts, q);
    }
    // The handle list keeps the order of the original's.
    z->m_hnds.Reset();
    for (int k = 0; k < m_hnds.Length(); ++k) {
        // An entry that has turned empty gives null, which is not a key of the map, so it is left
        // out of the copy.
        auto it = hnd.find(m_hnds[k]->GetObj());
        if (it != hnd.end()) ProfAdd(z->m_hnds, new SSlave<Hnd>(*it->second));
    }
    for (int k = 0; k < m_chain.Length(); ++k) {
        ChainHPick const* e = m_chain[k];
        if (e->SegC() == nullptr) continue;
        auto* c = new ChainHPick(e->PickC(), *e->SegC());
        auto at = [&](PosHPick* p) { return p != nullptr && pnt.count(p) ? pnt[p] : nullptr; };
        c->SetPrevNext(at(e->Start()), at(e->End()));
        ProfAdd(z->m_chain, c);
    }
    return z;
}

int ProfileZone::AddPick(GeomPick<double> const& pick) {
    Tag* type = m_valType.GetObj();
    GObj const* g = GObjC();
    if (type == nullptr || g == nullptr) return -1;
    BaseSegment<double> const* seg = g->PickSeg(pick);
    if (seg == nullptr) return -1;
    // The prototype lives for this call alone; the stored points are objects of their own and do
    // not refer to it.
    std::unique_ptr<ProfileHPick> proto = ProfileHPick::Proto(*this, *type);
    int const r = ChainHPick::AddEdgPickToChain(m_chain, m_pnts, *proto, *seg, pick);
    // Points made but not stored took their handles with them.
    ZoneDropDeadHnds(m_hnds);
    // This follows the growth because new points need handles that suit the placement, and a
    // former end of the rail may now be an inner joint.
    RefreshPlacement();
    if (r != -1) Dirty();
    return r;
}

int ProfileZone::RemPick(GeomPick<double> const& pick) {
    e_Bool flag = -1;
    return CalcPickUsability(pick, flag) == e_PickUseHeld ? 0 : -1;
}

int ProfileZone::CalcPickUsability(GeomPick<double> const& pick, e_Bool& /*flag*/) const {
    GObj const* g = GObjC();
    for (int k = 0; k < m_chain.Length(); ++k) {
        GeomPick<double> const& e = m_chain[k]->PickC();
        // The object, when there is one, decides whether both picks name the same edge; otherwise
        // the picks compare themselves.
        bool const same = g != nullptr ? g->IsEqualPickEdg(pick, e) : e.IsEqualItemEdg(pick);
        if (same) return e_PickUseHeld;
    }
    return e_PickUseNone;
}

void ProfileZone::SetValues(double v) {
    // Under any other placement the value goes through the base class; the end mode matters for
    // rail ends alone.
    if (ToolInt(ProfileTool::e_TagPlacement, 0) != ProfileTool::e_PlaceRailEnds) {
        Zone::SetValues(v);
        return;
    }
    int const n = m_hnds.Length();
    if (n == 0) return;
    int const end = ToolInt(ProfileTool::e_TagEndMode, ProfileTool::e_EndBoth);
    Hnd* first = m_hnds[0]->GetObj();
    Hnd* last = m_hnds[n - 1]->GetObj();
    if (first != nullptr && (end == ProfileTool::e_EndStart || end == ProfileTool::e_EndBoth))
        first->m_val.SetValLimitDirt(v);
    if (last != nullptr && (end == ProfileTool::e_EndEnd || end == ProfileTool::e_EndBoth) &&
        !(last == first && end == ProfileTool::e_EndBoth))
        last->m_val.SetValLimitDirt(v);
}

bool ProfileZone::ExportPicks(Container<GeomPick<double>>& out) const {
    for (int k = 0; k < m_chain.Length(); ++k) ProfAdd(out, m_chain[k]->PickC().Clone());
    return true;
}

bool ProfileZone::ExportCP(VectorArray<Vec3<double>, double>& out) const {
    Container<BaseSegment<double>> segs;
    ChainHPick::ExportRailNSeg(segs, m_chain);
    for (int k = 0; k < segs.Length(); ++k) segs[k]->ExportChainCp(out, false);
    return out.Length() > 0;
}

void ProfileZone::Draw(BaseViewport<double>& vpt, f_DrawZoneFlag, int) const {
    GObj const* g = GObjC();
    auto* v = dynamic_cast<Viewport*>(&vpt);
    if (g == nullptr || v == nullptr) return;
    // The edges are drawn from the object by their picks, not from the copied segments, so nothing
    // is drawn without an object.
    for (int k = 0; k < m_chain.Length(); ++k) DRAW_PICKSEG(*v, *g, m_chain[k]->PickC(), e_ColTool);
}

void ProfileZone::Refresh() {
    // The points come first, so that their handles are bound to the right tag before the zone's
    // own refresh.
    for (int k = 0; k < m_pnts.Length(); ++k)
        if (m_pnts[k] != nullptr) m_pnts[k]->Refresh();
    Zone::Refresh();
}

void ProfileZone::RefreshPlacement() {
    int const n = m_chain.Length();
    if (n == 0) return;
    int const place = ToolInt(ProfileTool::e_TagPlacement, ProfileTool::e_PlaceSegEnds);
    if (place == ProfileTool::e_PlaceSegEnds) {
        for (int k = 0; k < m_pnts.Length(); ++k) ProfSetEnabled(m_pnts[k], true);
    } else if (place == ProfileTool::e_PlaceCornEnds) {
        Container<BaseSegment<double>> segs;
        ChainHPick::ExportRailNSeg(segs, m_chain);
        // Below, segs[j] is paired with m_chain[j], which holds when every entry gave a segment.
        // Otherwise, and for a single edge without an inner joint, the flags stay as they were.
        if (segs.Length() != n || n < 2) return;
        for (int j = 0; j + 1 < n; ++j) {
            Vec3<double> const a = ProfTan(*segs[j], true);
            Vec3<double> const b = ProfTan(*segs[j + 1], false);
            double const angle = std::acos(Vec3<double>::AngleCos(a, b));
            // Tangents (1, 0, 0) and (0, 1, 0) have cosine 0 and an angle of about 1.571, above
            // the limit of about 0.01745, so the handle is enabled; an angle of 0 disables it.
            // Because the comparison is negated, an angle that is not a number enables it too.
            ProfSetEnabled(m_chain[j]->End(), !(angle < c_prof_straight));
        }
    } else if (place == ProfileTool::e_PlaceRailEnds) {
        // All handles go off first, so no flag from an earlier placement survives. On a closed
        // rail the end coincides with the start, so the start alone is switched on.
        for (int k = 0; k < m_pnts.Length(); ++k) ProfSetEnabled(m_pnts[k], false);
        ProfSetEnabled(m_chain[0]->Start(), true);
        if (!ChainHPick::IsClosed(m_chain)) ProfSetEnabled(m_chain[n - 1]->End(), true);
    }
}

bool ProfileZone::ExportRailNSeg(Container<BaseSegment<double>>& segs, int axis) const {
    if (!ChainHPick::ExportRailNSeg(segs, m_chain)) return false;
    GObj const* g = GObjC();
    // From here on true means that segs is filled. Wherever the orientation cannot be worked out,
    // the segments keep their chain order.
    if (axis < 0 || axis > 5 || g == nullptr || !m_chain[0]->PickC().IsESurfPick()) return true;
    BaseSegment<double> const& first = *segs[0];
    if (first.Count() < 2) return true;
    Vec3<double> const a = ProfAxisVec(axis);
    Polys const& polys = g->m_polys;
    DynamicArray<SIEO> cand;
    polys.m_surfTopo.TwoPntIncidNurbs(first.Pnt(0), first.Pnt(first.Count() - 1), cand);
    // Several surfaces can meet at the edge; the one most aligned with the axis decides which way
    // the rail should run.
    SIEO const best = Surf::FindMostAlignedSurfI(a, polys.m_surfs, cand);
    if (best.m_surf < 0 || best.m_surf >= polys.m_surfs.Length()) return true;
    Surf const* surf = polys.m_surfs[best.m_surf];
    if (surf == nullptr || best.m_ih < 0 || best.m_ih >= surf->IhCount() || best.m_edg < 0 ||
        best.m_edg >= surf->EdgCount(best.m_ih))
        return true;
    BaseSegment<double> const& edge = *(*surf)[best.m_ih][best.m_edg];
    IhEdgT<double> at;
    at.ih = best.m_ih;
    at.edge = best.m_edg;
    // Where the rail starts on the surface's own edge.
    at.t = best.m_dir == 0 ? edge.StartT() : edge.EndT();
    BRay<double> perp;
    if (!surf->CalcEdgPerpOut(perp, surf->CalcOrient(best.m_ih), at)) return true;
    // With axis +Z and a rail that starts along +X, n is +Y. A perpendicular of +Y gives angle 0
    // and keeps the rail, while -Y gives pi, more than half of pi, and turns it round.
    Vec3<double> n = a.Cross(ProfTan(first, false));
    n.Normalize();
    if (std::acos(Vec3<double>::AngleCos(n, perp.direction)) > 0.5 * std::numbers::pi) {
        segs.Reverse();
        // Each segment is reversed as well as their order; otherwise the end of one would no
        // longer meet the start of the next.
        for (int k = 0; k < segs.Length(); ++k) segs.m_items[k]->Reverse();
    }
    return true;
}

bool ProfileZone::ExportRadAng(VectorArray<Vec2<double>, double>& ra) const {
    ra.Reset();
    int const n = m_chain.Length();
    if (n == 0) return false;
    // Value 0 belongs to the start of the rail and value i to the end of entry i - 1, so n entries
    // have n + 1 values.
    std::vector<Vec2<double>> v(n + 1, Vec2<double>(0.0, 0.0));
    for (int i = 0; i <= n; ++i) {
        PosHPick* p = i == 0 ? m_chain[0]->Start() : m_chain[i - 1]->End();
        ProfileHPick const* pp = ProfPick(p);
        if (pp == nullptr) continue;
        Hnd const* h = pp->HndM();
        // Size 0 marks a joint to be interpolated. A disabled handle gets it here, and an enabled
        // one whose radius is 0 is treated the same way.
        v[i] = Vec2<double>(h != nullptr && h->m_enabled ? pp->Radius() : 0.0, pp->Angle());
    }
    for (int a = 0; a < n;) {
        // k finds the next joint with a size, and the joints between a and k are filled linearly
        // in size and angle. Sizes 2, 0, 0, 5 give a = 0 and k = 3, so f is 1/3 and 2/3 and the
        // gaps become 3 and 4.
        int k = a + 1;
        while (k <= n && v[k].x == 0.0) ++k;
        if (k > n) break;
        for (int i = a + 1; i < k; ++i) {
            double const f = double(i - a) / double(k - a);
            v[i] = Vec2<double>(v[a].x + f * (v[k].x - v[a].x), v[a].y + f * (v[k].y - v[a].y));
        }
        a = k;
    }
    // Both ends need a size of their own, since there is nothing beyond them to interpolate from.
    // ra was emptied at the top, so a caller can tell failure by its length.
    if (v[0].x == 0.0 || v[n].x == 0.0) return false;
    for (Vec2<double> const& e : v) ra.Add(e, n + 1);
    return true;
}

// HPick is registered ahead of the pick classes derived from it, and PosHPick ahead of
// ProfileHPick.
void RegisterProfileToolCells() {
    RegisterCellClass<ProfileTool>();
    RegisterCellClass<ProfileZone>();
    RegisterCellClass<HPick>();
    RegisterCellClass<PosHPick>();
    RegisterCellClass<ChainHPick>();
    RegisterCellClass<ProfileHPick>();
}
