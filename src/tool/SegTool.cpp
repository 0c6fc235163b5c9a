/*
 * Turns user picks into zones for four edit tools and, for the offset tool, reads the handle
 * values back for a build. An AddPickToZones call either joins the pick to a zone already in the
 * list or appends a new zone, and answers that zone's index, or -1 for a refused pick. Settings
 * live in tags that follow the base class's own, so AllocTags has to run before they can be used.
 * The helpers at the top read those tags by index, and SurfToolJoinPick holds the grouping that
 * the extrusion and material tools share.
 */
#include "tool/SegTool.h"

#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "geom/elem/Element.h"
#include "geom/elem/Nurbs.h"
#include "geom/segment/BaseSegment.h"
#include "mesh/curs/Curs.h"
#include "objbase/GObj.h"
#include "scene/HVal.h"
#include "tool/QuadZone.h"

#include <initializer_list>
#include <memory>

namespace {

// The cell's key is compared before the cast, so a tag that is out of range, empty or holding
// another cell type gives null. Callers test for null and then leave the value type alone.
ValType* SegToolValType(HCell& tool, int tag) {
    if (tag >= tool.TagCount()) return nullptr;
    Cell* c = tool.TagM(tag).GetM();
    return c != nullptr && c->CellSKey() == ValType::c_skey ? static_cast<ValType*>(c) : nullptr;
}

// The caller's missing value stands in for an absent tag or a cell that is not an IntCell, so a
// part-filled tool behaves as if it had its defaults.
int SegToolInt(HCell const& tool, int tag, int missing) {
    if (tag >= tool.TagCount()) return missing;
    Cell const* c = tool.TagC(tag).Get();
    return c != nullptr && c->CellSKey() == IntCell::c_skey ? static_cast<IntCell const*>(c)->Val()
                                                            : missing;
}

void SegToolSetInt(HCell& tool, int tag, int v) {
    if (tag >= tool.TagCount()) return;
    if (int* p = tool.TagM(tag).IntDirt()) *p = v;
}

void SegToolFixDefault(HCell& tool) {
    SegToolSetInt(tool, EditTool::e_TagFix, 0);
}

// A tool's own tag: its name and a factory of its cell.
struct SegToolOwnTag {
    char const* name;
    Cell* (*make)();
};

// The base tags, then the subclass's own ones, each created only when it is missing (from the
// first one missing): a part-filled tool gets no doubles.
void SegToolAllocOwn(EditTool& tool, std::initializer_list<SegToolOwnTag> own) {
    // The qualified call bypasses virtual dispatch. A plain AllocTags would reach the subclass's
    // override, which calls this helper again and would recurse without end.
    if (tool.TagCount() < EditTool::e_TagCount) tool.EditTool::AllocTags();
    // k is the index the current own tag must have. With B base tags and two own ones, a tool
    // holding B + 1 tags skips the first, since B + 1 differs from k = B, and adds the second at k
    // = B + 1.
    int k = EditTool::e_TagCount;
    for (SegToolOwnTag const& t : own) {
        if (tool.TagCount() == k) tool.AddTag(t.name, t.make());
        ++k;
    }
}

Cell* SegToolNewValType() {
    return new ValType();
}

} // namespace

// ---- SegTool -----------------------------------------------------------------------------------

SegTool::SegTool() {
    // While a constructor runs, a virtual call made in the base constructor cannot reach this
    // class's override, so the own tags have to be added here.
    AllocTags();
}

SegTool::SegTool(Snap& snap) : EditTool(snap) {
    AllocTags();
    if (ValType* t = DistValTypeM()) t->Set(ValType::e_KindDist, ValType::e_AdjAlways, 0);
}

void SegTool::AllocTags() {
    SegToolAllocOwn(*this, {{"DistValType", &SegToolNewValType}});
}

void SegTool::DefaultTags() {
    if (ValType* t = DistValTypeM()) t->DefaultTags();
    SegToolFixDefault(*this);
}

ValType* SegTool::DistValTypeM() {
    return SegToolValType(*this, c_tag_dist_val_type);
}

int SegTool::AddPickToZones(int obj, GeomPick<double> const& pick, e_Bool& /*flag*/, int /*hint*/) {
    // The tag count is checked here because TagM is indexed with this tag below, when the zone is
    // given its value type.
    if (!pick.IsEdgI() || c_tag_dist_val_type >= TagCount()) return -1;
    // The caller's pick is const, so the alignment works on a clone. Without a scene object the
    // clone goes into the zone unaligned.
    std::unique_ptr<GeomPick<double>> copy(pick.Clone());
    if (GObj* g = SceneObjM()) g->AlignToEndSegPntI(*copy);
    auto* z = new SegValZone(*this, obj, *copy, static_cast<Tag&>(TagM(c_tag_dist_val_type)));
    return AddZone(obj, z);
}

bool SegTool::ExportOffsetParam(DynamicArray<int>& segStart, DynamicArray<double>& offsets,
                                Container<HndParam>& edges, double thresh) {
    GObj* g = SceneObjM();
    if (g == nullptr) return false;
    bool any = false;
    g->m_curs.SetUniqueSegID(segStart);
    if (segStart.Length() > 0) {
        offsets.ReAlloc(segStart.Length());
        // A segment without a zone exports offset 0. The result is already true once the object
        // has segments, even when no zone exists.
        for (int n = 0; n < offsets.Length(); ++n) offsets[n] = 0.0;
        any = true;
    }
    if (ZoneListCount() == 0) return any;
    Container<Zone> const& zones = ZonesC(0);
    for (int j = 0; j < zones.Length(); ++j) {
        Zone const* zc = zones[j];
        if (zc == nullptr || zc->CellSKey() != SegValZone::c_skey) continue;
        auto const& z = static_cast<SegValZone const&>(*zc);
        GeomPick<double> const* p = z.PickC();
        if (p == nullptr) continue;
        Hnd const* h = z.m_hnds.Length() > 0 ? z.m_hnds[0]->GetObj() : nullptr;
        // A zone without a handle counts as offset 0 and is still exported.
        double const v = h != nullptr ? h->m_val.Val() : 0.0;
        if (p->IsCurPick()) {
            BaseSegment<double> const* s = g->PickSeg(*p);
            // The segment's id is the index into offsets, so an id outside the array is skipped.
            // When two zones lie on one segment, the later zone's value replaces the earlier one.
            if (s == nullptr || s->m_id < 0 || s->m_id >= offsets.Length()) continue;
            // Both comparisons are strict: with thresh 0.01 an offset of 0.005 becomes 0, while
            // -0.01 is kept. Only curve segments are snapped to 0 this way; surface edges below
            // get the value as it is.
            offsets[s->m_id] = (v > -thresh && v < thresh) ? 0.0 : v;
            any = true;
        } else if (p->IsESurfPick()) {
            ZoneContAdd(edges, new HndParam(p->Clone(), v));
            any = true;
        }
    }
    return any;
}

// ---- Surface tools -----------------------------------------------------------------------------

int SurfToolJoinPick(EditTool& tool, int obj, GeomPick<double> const& pick) {
    if (obj >= tool.ZoneListCount()) return -1;
    Container<Zone>& zones = tool.ZonesM(obj);
    for (int j = 0; j < zones.Length(); ++j) {
        Zone* zj = zones[j];
        if (zj == nullptr || zj->CellSKey() != SurfZone::c_skey) continue;
        // A successful AddPick has already changed the zone, so the search ends with this zone
        // whether or not a merge follows.
        if (zj->AddPick(pick) < 0) continue;
        auto& joined = static_cast<SurfZone&>(*zj);
        for (int k = 0; k < zones.Length(); ++k) {
            if (k == j || zones[k] == nullptr || zones[k]->CellSKey() != SurfZone::c_skey) continue;
            if (!static_cast<SurfZone&>(*zones[k]).AddZone(joined)) continue;
            // The joined zone leaves the list: the absorbing zone moves down by one when it
            // came after it.
            delete zones.m_items[j];
            // Until the gap is closed, slot j still points to the deleted zone. The shift keeps
            // the order of the remaining zones, and the tool is told of the removal only after the
            // count is right again.
            for (int n = j + 1; n < zones.m_count; ++n) zones.m_items[n - 1] = zones.m_items[n];
            --zones.m_count;
            tool.ZonesRemoved();
            tool.ResetEmptyHnds();
            tool.DirtyZonesBox();
            // With j = 1 and k = 3 the absorbing zone ends up at index 2; with j = 3 and k = 0 it
            // stays at 0.
            return k > j ? k - 1 : k;
        }
        return j;
    }
    return -1;
}

ExtrSurfTool::ExtrSurfTool() {
    AllocTags();
}

ExtrSurfTool::ExtrSurfTool(Snap& snap, int type) : EditTool(snap) {
    AllocTags();
    Reset();
    SetValTypeKind(type);
}

ExtrSurfTool::ExtrSurfTool(Nurbs<double>& model, int type) : EditTool(model) {
    AllocTags();
    SetValTypeKind(type);
}

void ExtrSurfTool::SetValTypeKind(int type) {
    if (type == -1) return;
    if (ValType* t = HndValTypeM()) t->Set(type, ValType::e_AdjAlways, 0);
}

void ExtrSurfTool::AllocTags() {
    // The order must match e_OwnTag, because a tag is found by its position and not by its name.
    SegToolAllocOwn(*this, {{"Grouping", +[]() -> Cell* { return new IntCell(1); }},
                            {"HndValType", &SegToolNewValType}});
}

void ExtrSurfTool::DefaultTags() {
    if (ValType* t = HndValTypeM()) t->DefaultTags();
    SegToolSetInt(*this, e_TagGrouping, 1);
    SegToolFixDefault(*this);
}

bool ExtrSurfTool::IsGrouping() const {
    return SegToolInt(*this, e_TagGrouping, 1) != 0;
}

ValType* ExtrSurfTool::HndValTypeM() {
    return SegToolValType(*this, e_TagHndValType);
}

int ExtrSurfTool::AddPickToZones(int obj, GeomPick<double> const& pick, e_Bool& /*flag*/,
                                 int /*hint*/) {
    if (!pick.IsESurfPick() && !pick.IsPolPick()) return -1;
    if (e_TagHndValType >= TagCount()) return -1;
    if (IsGrouping()) {
        // Joining comes first; a new zone is made only when no zone in the list takes the pick.
        int const z = SurfToolJoinPick(*this, obj, pick);
        if (z != -1) return z;
    }
    return AddZone(obj, new SurfZone(*this, obj, pick, static_cast<Tag&>(TagM(e_TagHndValType))));
}

void ExtrSurfTool::RefreshGrouping() {
    Container<GeomPick<double>> picks;
    // The picks are taken out before Reset, which empties the selection they come from. They are
    // then added again from scratch, with no zone assigned to any of them (-1), and all go to list
    // 0.
    ExportPicks(picks);
    Reset();
    int const n = picks.Length();
    if (n == 0) return;
    DynamicArray<int> pickZone(n);
    for (int j = 0; j < n; ++j) pickZone[j] = -1;
    AddPicksToZones(0, pickZone, picks, Interval{0, n});
}

PickSurfTool::PickSurfTool() {
    AllocTags();
}

PickSurfTool::PickSurfTool(Snap& snap) : EditTool(snap) {
    AllocTags();
}

void PickSurfTool::AllocTags() {
    SegToolAllocOwn(*this, {{"PickMode", +[]() -> Cell* { return new IntCell(0); }}});
}

void PickSurfTool::DefaultTags() {
    SegToolSetInt(*this, c_tag_pick_mode, 0);
    SegToolFixDefault(*this);
}

int PickSurfTool::AddPickToZones(int obj, GeomPick<double> const& pick, e_Bool& /*flag*/,
                                 int /*hint*/) {
    if (!pick.IsESurfPick() && !pick.IsPolPick()) return -1;
    if (SegToolInt(*this, c_tag_pick_mode, 0) != 0) {
        // Clearing first leaves the new pick as the only one. A pick of the wrong kind was refused
        // above, so it cannot clear the selection.
        Reset();
    } else {
        int const z = SurfToolJoinPick(*this, obj, pick);
        if (z != -1) return z;
    }
    return AddZone(obj, new SurfZone(*this, obj, pick));
}

// ---- QuadSurfTool ------------------------------------------------------------------------------

QuadSurfTool::QuadSurfTool(Nurbs<double>& model) : EditTool(model) {}

int QuadSurfTool::AddPickToZones(int obj, GeomPick<double> const& pick, e_Bool& /*flag*/,
                                 int /*hint*/) {
    // Once narrowed, the mask no longer equals the combined one, so this block does nothing on
    // later picks. An element of any other type leaves both kinds open.
    if (m_lockKind && m_pickMask == f_SnapMask(f_PickSurf4 | f_PickQuad)) {
        Nurbs<double> const* m = ObjModelC(obj);
        int const e = pick.ItemI();
        if (m != nullptr && e >= 0 && e < m->m_elems.Length() && m->m_elems[e] != nullptr) {
            e_Elem const t = m->m_elems[e]->Type();
            if (t == e_ElemQuad) m_pickMask = f_SnapMask(f_PickQuad);
            if (t == e_ElemBezierSurface || t == e_ElemNurbsSurface)
                m_pickMask = f_SnapMask(f_PickSurf4);
        }
    }
    // A list that has its zone never gets a second one: the pick either extends zone 0 or is
    // refused.
    if (obj < ZoneListCount() && ZonesC(obj).Length() > 0 && ZonesC(obj)[0] != nullptr)
        return ZonesM(obj)[0]->AddPick(pick) == 0 ? 0 : -1;
    auto* z = new QuadZone(*this, obj, pick);
    // The zone's constructor builds the grid from the pick, so whether the pick is usable is known
    // only after construction.
    if (z->m_grid.CountU() == 0) {
        // Not a quad: no zone is made.
        delete z;
        return -1;
    }
    return AddZone(obj, z);
}

void RegisterSegToolCells() {
    RegisterCellClass<SegTool>();
    RegisterCellClass<ExtrSurfTool>();
    RegisterCellClass<PickSurfTool>();
    RegisterCellClass<QuadSurfTool>();
}
