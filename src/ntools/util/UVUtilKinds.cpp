/*
 * Implements three UV tools on top of UVUtil: a quad grid, a rectangle projected onto chosen
 * polygons, and a random shift, turn and scaling of existing maps. Their constructors first add
 * the tags, then link them with the persistent options and bind tool buttons to them, and build
 * the panel once the tags are there. UVUtil::Build opens a node and calls ModifyUV, which reads
 * the settings, computes UV coordinates on polygons and writes the result back into the object's
 * elements. The quad and rectangle tools share the steps UVFreshMap, UseMaterial and
 * UVWriteListed.
 */
#include "ntools/util/UVUtilKinds.h"

#include "base/Container2D.h"
#include "base/DynamicGrid.h"
#include "base/Rand.h"
#include "base/RawArray.h"
#include "base/Vec4.h"
#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "mesh/boolean/CVolumes.h"
#include "mesh/boolean/PolNormal.h"
#include "mesh/polys/Elements.h"
#include "mesh/polys/PlanarUVCS.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/QuadPolygon.h"
#include "mesh/polys/UVMap.h"
#include "mesh/polys/WrapPick.h"
#include "mesh/polys/st_UV_OPTIONS.h"
#include "objbase/GObj.h"
#include "options/Opt.h"
#include "options/PopupUvSize.h"
#include "options/QuadUVOpt.h"
#include "options/RandUVOpt.h"
#include "options/RectUVOpt.h"
#include "options/UVUtilOpt.h"
#include "scene/NumPanel.h"
#include "scene/Ucs.h"
#include "scene/UcsBut.h"
#include "tool/construct/QuadTool.h"
#include "tool/construct/QuadUVUtil.h"
#include "tool/construct/RectTool.h"
#include "tool/construct/UVToolKit.h"

#include <cmath>

namespace {

using UVMapD = UVMap<Polys, Pol, double>;

constexpr double c_pi = 3.14159265358979323846;
// A rectangle side at or below this maps nothing.
constexpr double c_minRectSize = 1e-10;
// The colour of the tools' previews.
constexpr e_Col c_uvPreviewCol = static_cast<e_Col>(7);
// The growth step of the material list.
constexpr int c_matGrowth = 4;

// Null when there are no options at all, so each constructor can run without them and simply skips
// the links.
template <class T>
T* OptSet(int i) {
    return g_opt.m_obj != nullptr ? g_opt.m_obj->TagAs<T>(i) : nullptr;
}

// Checks range and sort before the cast, since a set may hold entries that are no Tag; callers
// treat null as "do not connect".
Tag* SetTag(HCell* set, int i) {
    if (set == nullptr || i < 0 || i >= set->TagCount() || !set->TagM(i).IsTag()) return nullptr;
    return &static_cast<Tag&>(set->TagM(i));
}

// A missing set or index reads as 0, which for a switch means off.
int SetInt(HCell const* set, int i) {
    if (set == nullptr || i < 0 || i >= set->TagCount()) return 0;
    // A switch may be stored as a bool, which the tag's integer reading does not see.
    if (auto const* b = dynamic_cast<BoolCell const*>(set->TagC(i).Get())) return b->Val() ? 1 : 0;
    return set->TagC(i).Int();
}

// Any value that is not a DblCell reads as 0.0, so an amount stored in another type has no effect.
double SetDbl(HCell const* set, int i) {
    if (set == nullptr || i < 0 || i >= set->TagCount()) return 0.0;
    auto const* d = dynamic_cast<DblCell const*>(set->TagC(i).Get());
    return d != nullptr ? d->Val() : 0.0;
}

// The material index the mapped polygons get; -1 for none.
int UseMaterial(UVUtil const& u, Elements& e) {
    // The index refers to the material list of e, so it may only be used when writing into those
    // same elements. -1 is passed on to UVWriteListed unchanged.
    CMaterial m;
    if (!u.ApplyMaterial(m)) return -1;
    return e.AddMatUniq(m, c_matGrowth);
}

} // namespace

// ---- QuadUVUtil --------------------------------------------------------------------------------

QuadUVUtil::QuadUVUtil() {
    // Tags first: SetSize needs the "Size" reference and QuadM the tool, and both come from
    // AllocTags.
    QuadUVUtil::AllocTags();
    auto* uv = OptSet<UVUtilOpt>(Opt::e_UtilUV);
    if (Tag* size = SetTag(uv, UVUtilOpt::e_UvSize)) SetSize(*size);
    auto* quad = OptSet<QuadUVOpt>(Opt::e_QuadUV);
    if (QuadTool* t = QuadM()) {
        // The tool's own orientation buttons turn the grid, and the choice persists.
        if (Tag* o = SetTag(quad, QuadUVOpt::e_OrientHV))
            static_cast<Tag&>(t->TagM(CsTool::e_OrientHV)).ConnectOptRecur(*o);
        // The button is bound to the option tag itself, so ModifyUV reads the flip from the
        // options and not from m_flipU.
        if (Tag* f = SetTag(quad, QuadUVOpt::e_FlipU))
            m_flipU = t->AddBToolButton(2, 0, e_ButSize25, e_ButToggle, 0, "Flip U", *f);
        if (Tag* f = SetTag(quad, QuadUVOpt::e_FlipV))
            m_flipV = t->AddBToolButton(2, 1, e_ButSize25, e_ButToggle, 0, "Flip V", *f);
    }
    IniPanel();
}

QuadUVUtil::~QuadUVUtil() = default;

// The base tags must come first, because the tags of this kind are numbered from
// UVUtil::e_TagCount. Each is added only at its own index, so repeated calls change nothing.
void QuadUVUtil::AllocTags() {
    if (TagCount() < UVUtil::e_TagCount) UVUtil::AllocTags();
    if (TagCount() == e_TagQuadT) AddTag("QuadT", new QuadTool());
    if (TagCount() == e_TagSize) AddExTag("Size");
    if (TagCount() == e_TagPan) AddTag("Pan", NumPanel::Create());
}

void QuadUVUtil::DefaultTags() {
    UtilDefaultTag(*this, e_TagPan);
    UtilDefaultTag(*this, e_TagQuadT);
    UVUtil::DefaultTags();
}

// "Size" is a reference to a tag kept elsewhere, here the "UtilUV" options, so ModifyUV sees the
// current tile size without a copy. The sort is checked before the cast.
ExTag* QuadUVUtil::SizeRefM() {
    if (e_TagSize >= TagCount() || !TagM(e_TagSize).IsExTag()) return nullptr;
    return static_cast<ExTag*>(&TagM(e_TagSize));
}

void QuadUVUtil::SetSize(Tag& target) {
    if (ExTag* r = SizeRefM()) r->SetTag(target);
}

void QuadUVUtil::Draw(BaseViewport<double>& vp, CSys<double> const* cs) {
    UVUtil::Draw(vp, cs);
    if (QuadTool* t = QuadM()) t->DrawHelpers(vp);
}

void QuadUVUtil::ModifyUV(SSlave<GObj> ref, Wrap& w, char const* name) {
    GObj* obj = ref.GetObj();
    QuadTool* t = QuadM();
    if (obj == nullptr || t == nullptr) return;
    // Only the node the tool's work plane was picked on is mapped.
    Ucs const* ucs = t->WorkUcsC();
    Wrap* picked = ucs != nullptr && ucs->m_pick.m_obj != nullptr
                       ? ucs->m_pick.m_obj->m_wrap.GetObj()
                       : nullptr;
    if (picked == nullptr || !picked->IsEqual(w) || t->CountU() < 1 || t->CountV() < 1) return;

    // Mapping works on a copy with freshly built topology; the object's own elements change only
    // in UVWriteListed at the end. The early return on a negative map index therefore leaves them
    // as they were.
    Polys copy(obj->m_polys, false, nullptr);
    copy.ResetTopo();
    copy.m_polTopo.AllocPntPolI();
    copy.AllocMissing2D();
    int const map = UVFreshMap(copy, name);
    if (map < 0) return;
    int const mat = UseMaterial(*this, *obj->m_elems);

    // Stretch is read from the options at each build, so a changed switch takes effect at the next
    // one. Without the option set both directions read as off.
    auto const* quad = OptSet<QuadUVOpt>(Opt::e_QuadUV);
    st_UV_OPTIONS opt;
    opt.Active = 1;
    opt.RealWorld = 1;
    opt.StretchMode = QuadUVStretchMode(SetInt(quad, QuadUVOpt::e_StretchU) != 0,
                                        SetInt(quad, QuadUVOpt::e_StretchV) != 0);
    ExTag* size = SizeRefM();
    auto const* tile = size != nullptr ? dynamic_cast<PopupUvSize const*>(size->Get()) : nullptr;
    // Without a tile size, opt keeps the sizes it was constructed with.
    if (tile != nullptr) {
        opt.SizeU = tile->X();
        opt.SizeV = tile->Y();
    }

    QuadUVTurn turn;
    // Orientation comes from the tool's own tag, which the constructor linked with the options,
    // while the flips come straight from the option set.
    turn.vertical = t->TagC(CsTool::e_OrientHV).Int() != 0;
    turn.flipU = SetInt(quad, QuadUVOpt::e_FlipU) != 0;
    turn.flipV = SetInt(quad, QuadUVOpt::e_FlipV) != 0;
    // UVMapQuadGrid gets this list empty, and UVWriteListed then takes it to know which polygons
    // of the copy to write.
    DynamicArray<int> list;
    UVMapQuadGrid(copy, map, t->m_grid, turn, opt, 0, list);
    UVWriteListed(*obj->m_elems, copy, list, mat);
}

// ---- RectUVUtil --------------------------------------------------------------------------------

RectUVUtil::RectUVUtil() {
    RectUVUtil::AllocTags();
    RectUVOpt* d = DataM();
    // "Data" is linked with the options as a whole. The tool below is bound to the tags inside
    // "Data", so it works the same when there are no options.
    BTag& data = TagM(e_TagData);
    if (auto* opt = OptSet<RectUVOpt>(Opt::e_RectUV); opt != nullptr && data.IsTag())
        static_cast<Tag&>(data).ConnectOptRecur(
            static_cast<Tag&>(g_opt.m_obj->TagM(Opt::e_RectUV)));
    RectTool* t = RectM();
    if (t != nullptr && d != nullptr) {
        if (Tag* mode = SetTag(d, RectUVOpt::e_RectMode)) t->IniModeSize(*mode, true);
        if (Tag* size = SetTag(d, RectUVOpt::e_Size)) t->SetSize(*size);
        if (Tag* o = SetTag(d, RectUVOpt::e_OrientHV))
            static_cast<Tag&>(t->TagM(CsTool::e_OrientHV)).ConnectOptRecur(*o);
        if (Tag* fix = SetTag(d, RectUVOpt::e_Fix)) t->IniFix(*fix);
    }
    IniPanel();
    // The two mode buttons join the tool's first button group, so that group must exist. Both are
    // bound to the one "UvMode" tag and differ in the value they stand for, which makes them
    // exclusive choices.
    if (t != nullptr && d != nullptr && t->ButScrM().GroupCount() > 0) {
        BTag& mode = d->TagM(RectUVOpt::e_UvMode);
        ButGroup<double>& first = t->ButScrM().GroupM(0);
        m_plane = first.AddBut(new ChoiceBut<double>("Plane", mode, e_UvPlane, Vec2<int>(0, 3)));
        m_proj = first.AddBut(new ChoiceBut<double>("Proj", mode, e_UvProj, Vec2<int>(0, 2)));
    }
}

RectUVUtil::~RectUVUtil() = default;

// Same scheme as in the quad tool: base tags up to e_TagCount, then "RecT", "Data" and "Pan" at
// their fixed indices.
void RectUVUtil::AllocTags() {
    if (TagCount() < UVUtil::e_TagCount) UVUtil::AllocTags();
    if (TagCount() == e_TagRecT) AddTag("RecT", new RectTool());
    if (TagCount() == e_TagData) AddTag("Data", new RectUVOpt());
    if (TagCount() == e_TagPan) AddTag("Pan", NumPanel::Create());
}

void RectUVUtil::DefaultTags() {
    UtilDefaultTag(*this, e_TagPan);
    UtilDefaultTag(*this, e_TagData);
    UtilDefaultTag(*this, e_TagRecT);
    UVUtil::DefaultTags();
}

RectUVOpt* RectUVUtil::DataM() {
    return UtilTagAs<RectUVOpt>(*this, e_TagData);
}
RectUVOpt const* RectUVUtil::DataC() const {
    return UtilTagAs<RectUVOpt>(*this, e_TagData);
}

void RectUVUtil::Draw(BaseViewport<double>& vp, CSys<double> const* cs) {
    UVUtil::Draw(vp, cs);
    RectTool* t = RectM();
    if (t == nullptr) return;
    t->DrawHelpers(vp, SetInt(DataC(), RectUVOpt::e_ShowDim) != 0);
    t->DrawRect(vp, c_uvPreviewCol, false);
}

void RectUVUtil::ModifyUV(SSlave<GObj> ref, Wrap& w, char const* name) {
    GObj* obj = ref.GetObj();
    RectTool* t = RectM();
    RectUVOpt const* d = DataC();
    if (obj == nullptr || t == nullptr || d == nullptr) return;
    // Written as !(size > limit) so that a NaN side is refused too; size <= limit would let it
    // pass.
    if (!(t->SizeX() > c_minRectSize) || !(t->SizeY() > c_minRectSize) || !t->IsPhased()) return;
    Polys& ps = obj->m_polys;
    if (ps.m_pols.Length() == 0) return;

    // Polygon points are in the object's system while the rectangle and work plane are in world
    // coordinates; frame converts between the two.
    CSys<double> const frame = w.GetPlatfObjRCSys();
    Ucs const* ucs = t->WorkUcsC();
    int pickedPol = -1;
    bool pickHere = false;
    // A pick counts only while the work plane is taken from a polygon and only for the node it was
    // made on. Otherwise pickedPol, even if set, is ignored because pickHere stays false.
    if (IsUcsPol() && ucs != nullptr && ucs->m_pick.m_obj != nullptr) {
        WrapPick const& pick = *ucs->m_pick.m_obj;
        pickHere = pick.m_wrap.GetObj() != nullptr && pick.m_wrap.GetObj()->IsEqual(w);
        pickedPol = pick.m_pick != nullptr ? pick.m_pick->ItemI() : -1;
    }
    double const angle = SetDbl(d, RectUVOpt::e_Angle);
    bool const back = SetInt(d, RectUVOpt::e_Back) != 0;
    int const mode = SetInt(d, RectUVOpt::e_UvMode);

    int const map = UVFreshMap(ps, name);
    if (map < 0) return;
    int const mat = UseMaterial(*this, *obj->m_elems);
    // The tile is the rectangle itself: its two sides are the sizes, in contrast to the quad tool,
    // which uses a real-world tile size.
    st_UV_OPTIONS opt;
    opt.Active = 1;
    opt.RealWorld = 0;
    opt.StretchMode = 1;
    opt.SizeU = t->SizeX();
    opt.SizeV = t->SizeY();
    PlanarUVCS<double> uvcs;
    if (!t->CalcUvCSys(uvcs, opt, &frame)) return;
    CSys<double> const plane = ucs != nullptr ? ucs->m_cs : frame;
    // Made unit length so that the dot products below are true distances and cosines. A zero
    // vector is kept as it is, to avoid dividing by zero.
    Vec3<double> const planeN =
        plane.k.Length() > 0.0 ? plane.k * (1.0 / plane.k.Length()) : plane.k;

    // In this mode only the picked polygon can be mapped, so a node without the pick has nothing
    // to do.
    if (!pickHere && mode == e_UvPicked) return;
    Elements const& e = *obj->m_elems;
    DynamicArray<int> list;
    for (int j = 0; j < ps.m_pols.Length(); ++j) {
        Pol const* p = ps.m_pols[j];
        if (p == nullptr) continue;
        // Once any element is selected, the others are passed over, and this comes before the pick
        // test: a picked polygon in an unselected element is not mapped.
        if (e.IsElemSel() && !e.IsElemSel(p->m_elemI)) continue;
        VectorArray<Vec3<double>, double> outline;
        p->ExportPolPntChain(outline);
        // The outline goes to world coordinates for the plane test and for Draw. The source point
        // is copied because the same element receives the result.
        for (int k = 0; k < outline.Length(); ++k)
            frame.CalcPntCsToWorld(outline[k], Vec3<double>(outline[k]));
        // The picked polygon is taken in every mode; the mode only decides about the others.
        bool take = pickHere && j == pickedPol;
        if (!take && mode == e_UvAll) take = true;
        // All points must lie within the tolerance of the plane, on either side; one point off it
        // rejects the polygon. An empty outline is refused explicitly, as the loop alone would
        // accept it.
        if (!take && mode == e_UvPlane) {
            take = outline.Length() > 0;
            for (int k = 0; k < outline.Length() && take; ++k)
                take = std::fabs((outline[k] - plane.origin).Dot(planeN)) <= c_onPlaneTol;
        }
        // Takes polygons facing the plane's normal within angle, in radians, and with back also
        // those facing the other way. With angle 0.5, a = 0.3 passes; a = 3.0 passes only with
        // back, since 3.0 > 3.1416 - 0.5 = 2.6416. The cosine is clamped because rounding could
        // push it past 1, where acos gives NaN.
        if (!take && mode == e_UvProj) {
            Vec3<double> n;
            if (PolNormal(ps.m_pnts, p->m_polPnt, n)) {
                frame.CalcVectorCsToWorld(n, Vec3<double>(n));
                double const nl = n.Length();
                double const c =
                    nl > 0.0 ? std::fmax(-1.0, std::fmin(1.0, n.Dot(planeN) / nl)) : 1.0;
                double const a = std::acos(c);
                take = a < angle || (back && a > c_pi - angle);
            }
        }
        if (!take) continue;
        // MapPlanar gets the polygon through uvcs, so the index must be set before the call.
        uvcs.m_polI = j;
        ps.m_maps[map]->MapPlanar(uvcs, ps, opt);
        list.Add(j, 16);
        // The container takes over the new outline. Adding may move its array, so the returned
        // pointer has to be stored back.
        m_outlines.m_items = MoveItemToCont<VectorArray<Vec3<double>, double>>(
            m_outlines.m_items, m_outlines.m_count, m_outlines.m_capacity,
            new VectorArray<Vec3<double>, double>(outline), 8);
    }
    // With no polygon taken, the elements are not rewritten.
    if (list.Length() > 0) UVWriteListed(*obj->m_elems, ps, list, mat);
}

// ---- RandUVUtil --------------------------------------------------------------------------------

RandUVUtil::RandUVUtil() {
    RandUVUtil::AllocTags();
    BTag& data = TagM(e_TagData);
    // Linking "Data" links the settings inside it as well, so position, rotation and scale persist
    // without separate connections.
    if (OptSet<RandUVOpt>(Opt::e_RandUV) != nullptr && data.IsTag())
        static_cast<Tag&>(data).ConnectOptRecur(
            static_cast<Tag&>(g_opt.m_obj->TagM(Opt::e_RandUV)));
    IniPanel();
}

void RandUVUtil::AllocTags() {
    if (TagCount() < UVUtil::e_TagCount) UVUtil::AllocTags();
    if (TagCount() == e_TagData) AddTag("Data", new RandUVOpt());
    if (TagCount() == e_TagPan) AddTag("Pan", NumPanel::Create());
}

void RandUVUtil::DefaultTags() {
    UtilDefaultTag(*this, e_TagPan);
    UtilDefaultTag(*this, e_TagData);
    UVUtil::DefaultTags();
}

RandUVOpt* RandUVUtil::DataM() {
    return UtilTagAs<RandUVOpt>(*this, e_TagData);
}
RandUVOpt const* RandUVUtil::DataC() const {
    return UtilTagAs<RandUVOpt>(*this, e_TagData);
}
NumPanel* RandUVUtil::PanelM() {
    return UtilTagAs<NumPanel>(*this, e_TagPan);
}

// Node and map name are ignored: the maps already present on each object are changed, and no new
// one is made.
void RandUVUtil::ModifyUV(SSlave<GObj> ref, Wrap& /*w*/, char const* /*name*/) {
    GObj* obj = ref.GetObj();
    RandUVOpt const* d = DataC();
    if (obj == nullptr || d == nullptr) return;
    double const posU = SetDbl(d, RandUVOpt::e_PosU);
    double const posV = SetDbl(d, RandUVOpt::e_PosV);
    double const rot = SetDbl(d, RandUVOpt::e_Rotate);
    double const scale = SetDbl(d, RandUVOpt::e_Scale);
    Elements& e = *obj->m_elems;
    CVolumes& vols = obj->m_volumes;
    for (int o = 0; o < vols.objects.Length(); ++o) {
        CutEdgLeg* ps = vols.objects[o];
        if (ps == nullptr) continue;
        DynamicArray<int> all;
        // Lists all polygons, so CalcObjUv gathers the coordinates used by the whole object and
        // the map moves as one piece.
        for (int i = 0; i < ps->m_pols.Length(); ++i) all.Add(i, 16);
        for (int m = 0; m < ps->m_maps.Length(); ++m) {
            UVMapD* map = ps->m_maps[m];
            // A map must have one UV polygon per polygon; otherwise it is skipped before the draws
            // and uses up no random numbers.
            if (map == nullptr || map->m_uvPol.Length() != ps->m_pols.Length()) continue;
            DynamicArray<int> used;
            DynamicArray<bool> flags;
            map->CalcObjUv(used, flags, all);
            // Four draws in a fixed order from the module's generator: a seed repeats them.
            double const r1 = Rand::ValT<double>();
            double const r2 = Rand::ValT<double>();
            double const r3 = Rand::ValT<double>();
            double const r4 = Rand::ValT<double>();
            // 2r - 1 turns a draw from 0..1 into -1..1, so each setting is the largest deviation
            // either way: posU 0.5 with a draw of 0.75 moves U by 0.25. A setting of 0 leaves that
            // part unchanged.
            Vec2<double> const move(posU * (2.0 * r1 - 1.0), posV * (2.0 * r2 - 1.0));
            for (int k = 0; k < used.Length(); ++k) map->m_uv[used[k]] = map->m_uv[used[k]] + move;
            map->m_uv.AritmeticRotAcw(rot * (2.0 * r3 - 1.0), used);
            // The factor varies around 1: scale 0.2 with a draw of 0.25 gives 0.9. It is held at 0
            // or above so that a large scale cannot mirror the map; scale 2 with a draw of 0.1
            // would give -0.6. The product is taken from the UV origin, so it also scales the
            // shift applied before.
            double f = 1.0 + scale * (2.0 * r4 - 1.0);
            if (f < 0.0) f = 0.0;
            for (int k = 0; k < used.Length(); ++k) map->m_uv[used[k]] = map->m_uv[used[k]] * f;
        }
        // The element indices are collected before Remove. The old elements go first and the
        // polygons are then written back with their changed maps; without the removal the object
        // would hold both sets.
        DynamicArray<int> elems;
        for (int i = 0; i < ps->m_pols.Length(); ++i)
            if (ps->m_pols[i] != nullptr && ps->m_pols[i]->m_elemI >= 0)
                elems.Add(ps->m_pols[i]->m_elemI, 16);
        e.Remove(elems);
        e.WritePolys(ps->m_pols, ps->m_maps, nullptr);
    }
}
