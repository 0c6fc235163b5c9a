/*
 * Builds copies of a source, either the scene elements held in m_elems or a library shape, and
 * hands them to the element store. AllocClone opens a build by clearing the refusal state and
 * reading the picked area; a layout then measures the source with CalcSrcCloneDat and calls
 * AddClone per copy, which makes library geometry, an instance or references to scene elements.
 * The results gather in m_curs, m_polys and m_refs until WriteCopies writes them or ResetGeom
 * empties them. Settings live in tags found by fixed index, so the order in which tags are added
 * has to match the e_Tag values.
 */
#include "objects/clone/CloneObj.h"

#include "base/BuildBudget.h"
#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "geom/elem/Remap.h"
#include "library/BShapeLibrary.h"
#include "library/OldLibFile.h"
#include "mesh/curs/Cur.h"
#include "mesh/polys/Elements.h"
#include "mesh/polys/ShpInst.h"
#include "objects/clone/CloneJitter.h"
#include "objects/clone/CloneOpt.h"
#include "objects/clone/CloneRail.h"
#include "objects/clone/CloneSource.h"
#include "options/Opt.h"
#include "scene/Buttons.h"
#include "scene/NumPanel.h"
#include "scene/UcsBut.h"
#include "scene/Viewport.h"
#include "tool/EditTool.h"
#include "tool/construct/CsArea.h"
#include "tool/construct/CsTool.h"

#include <algorithm>
#include <cstring>

namespace {

// The tag names of the base, after the object's "Materials" and "UV".
constexpr char const* c_cloneObjTagNames[] = {"Src", "Rail", "Rand", "Coll", "Boolean"};

// The value of tag i of owner as class C; null when missing or of another class.
template <class C>
C* CloneObjTagCell(HCell const& owner, int i) {
    // The index, the data kind and the class are tested in turn, so a caller needs just one null
    // test. The const_cast lets const getters such as SrcM hand out a writable cell; changing a
    // cell this way does not touch its tag here, which is why CloneObjResetSet calls Dirty itself.
    if (i < 0 || owner.TagCount() <= i || !owner.TagC(i).IsData()) return nullptr;
    Cell const* c = owner.TagC(i).Get();
    return const_cast<C*>(dynamic_cast<C const*>(c));
}

// Puts one option set back to its defaults and marks its tag as changed. A missing tag, or one
// that holds no set, is passed over without an error.
void CloneObjResetSet(HCell& owner, int i) {
    if (HCell* set = CloneObjTagCell<HCell>(owner, i)) {
        set->DefaultTags();
        owner.TagM(i).Dirty();
    }
}

// The map p -> f(s * (p - pivot)) (f the identity when null) as a frame whose axes carry the
// scale.
CSys<double> CloneObjPlaceFrame(CSys<double> const* f, Vec3<double> const& pivot,
                                Vec3<double> const& s) {
    // With f null, pivot (0.5, 0, 0) and s (4, 1, 1) the i axis becomes (4, 0, 0) and the origin
    // (-2, 0, 0): the point at x = 0.5 lands on 0 and the one at x = 1 on 2.
    CSys<double> out(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1),
                     Vec3<double>(0, 0, 0));
    if (f != nullptr) out = *f;
    out.i = out.i * s.x;
    out.j = out.j * s.y;
    out.k = out.k * s.z;
    // This has to follow the scaling of the axes: the pivot is given in unscaled shape
    // coordinates, so the step back to it must run along the scaled axes.
    out.origin = out.origin - out.i * pivot.x - out.j * pivot.y - out.k * pivot.z;
    return out;
}

// Empties a curve set and its own point store.
void CloneObjResetCurs(Curs& curs) {
    curs.m_curs.Reset();
    curs.m_ownPnts.m_pnts.Reset();
    curs.m_ownPnts.m_topo.Reset();
    curs.m_ownPnts.m_uvs.Reset();
}

// A string without a buffer becomes an empty C string, so that AddInstance never hands a null name
// to ShpInst.
char const* CloneObjName(DynamicString<char> const& s) {
    return s.Str() != nullptr ? s.Str() : "";
}

} // namespace

CloneObj::CloneObj(Elements& elems)
    : GObj(elems),
      m_refs(elems, VectorArray<Vec3<double>, double>(), Container<DynamicArray<int>>()) {
    // A call made in a constructor cannot reach an override in a derived kind, so this adds the
    // base's tags alone; a kind adds its own three afterwards through AllocKindTags.
    CloneObj::AllocTags();
}

CloneObj::~CloneObj() {
    m_lib.ResetObj();
    m_railTicks.clear();
    m_copyEnds.Reset();
    m_but = SSlave<UcsBut>();
    m_sceneObj = SSlave<GObj>();
    m_area.ResetObj();
    CloneObjResetCurs(m_railCurs);
}

// ---- Tags ---------------------------------------------------------------------------------------

void CloneObj::AllocTags() {
    // The sets are appended just when the list ends exactly where Src belongs. A repeated call
    // therefore adds nothing, and a list of another length is left as it is, since appending to it
    // would put the sets at indices where the getters do not look.
    if (TagCount() < 2) GObj::AllocTags();
    if (TagCount() != e_TagSrc) return;
    AddTag("Src", CloneSrcOpt::Create());
    AddTag("Rail", CloneRailOpt::Create());
    AddTag("Rand", CloneRandOpt::Create());
    AddTag("Coll", CloneCollOpt::Create());
    AddTag("Boolean", new IntCell(1));
}

// Sets Boolean back to 1, the value AllocTags gives it, and then resets the four option sets
// before the base's tags. The two starting values have to be kept alike.
void CloneObj::DefaultTags() {
    if (TagCount() > e_TagBoolean)
        if (int* b = TagM(e_TagBoolean).IntDirt()) *b = 1;
    CloneObjResetSet(*this, e_TagColl);
    CloneObjResetSet(*this, e_TagRand);
    CloneObjResetSet(*this, e_TagRail);
    CloneObjResetSet(*this, e_TagSrc);
    GObj::DefaultTags();
}

// Name k stands for index e_TagSrc + k, so the name array must follow the order in which AllocTags
// adds the tags. Names not found there are left to GObj, and a null name gives -1.
int CloneObj::FindTagName(char const* name) {
    if (name == nullptr) return -1;
    for (int k = 0; k < e_TagCount - e_TagSrc; ++k)
        if (std::strcmp(name, c_cloneObjTagNames[k]) == 0) return e_TagSrc + k;
    return GObj::FindTagName(name);
}

// This getter and the three after it return null when the tag is missing or holds another class,
// as it can before AllocTags has run, so their results are tested before use.
CloneSrcOpt* CloneObj::SrcM() const {
    return CloneObjTagCell<CloneSrcOpt>(*this, e_TagSrc);
}
CloneRailOpt* CloneObj::RailM() const {
    return CloneObjTagCell<CloneRailOpt>(*this, e_TagRail);
}
CloneRandOpt* CloneObj::RandM() const {
    return CloneObjTagCell<CloneRandOpt>(*this, e_TagRand);
}
CloneCollOpt* CloneObj::CollM() const {
    return CloneObjTagCell<CloneCollOpt>(*this, e_TagColl);
}
// A missing tag reads as 0, which means no cut: the copies then go in whole.
int CloneObj::Boolean() const {
    return TagCount() > e_TagBoolean ? TagC(e_TagBoolean).Int() : 0;
}

// Joins the object to the options tree and to its tool's controls. Src, Rand, Coll and Boolean are
// linked here, while Rail is not among them. A tool of another class, or no tool at all, merely
// leaves its controls unconnected.
void CloneObj::IniObj() {
    GObj::IniObj();
    LinkOpt(e_TagSrc, Opt::e_CloneSrc);
    LinkOpt(e_TagRand, Opt::e_CloneRand);
    LinkOpt(e_TagColl, Opt::e_CloneColl);
    LinkOpt(e_TagBoolean, Opt::e_CloneBoolean);
    BTool* tool = ToolM();
    if (auto* cs = dynamic_cast<CsTool*>(tool); cs != nullptr && TagCount() > e_TagBoolean)
        if (CsArea* area = cs->AreaM()) area->SetPol(static_cast<Tag&>(TagM(e_TagBoolean)));
    CloneSrcOpt* src = SrcM();
    if (tool != nullptr && src != nullptr && src->TagCount() > CloneSrcOpt::e_Axis) {
        ButGroup<double>& grp =
            tool->ButScrM().AddGrpM(e_ButGrpOwner, e_Cage9MidMinY, e_Cage9MidMaxY, {0, -30});
        grp.AddBut(new PAxisBut<double>(static_cast<Tag&>(src->TagM(CloneSrcOpt::e_Axis)),
                                        Vec2<int>(0, 0)));
    }
}

// Links one of the object's tags with one of the options tree, sub-tags included. False means that
// no link was made and that the object goes on with its own values; IniObj ignores the answer for
// that reason.
bool CloneObj::LinkOpt(int mine, int theirs) {
    Opt* const tree = g_opt.m_obj;
    if (tree == nullptr || TagCount() <= mine || tree->TagCount() <= theirs) return false;
    BTag& a = TagM(mine);
    BTag& b = tree->TagM(theirs);
    // A tree made before the clone sets were registered holds placeholders: the object then
    // keeps its own settings.
    if (!a.IsTag() || !b.IsTag() || a.Get() == nullptr || b.Get() == nullptr ||
        a.Get()->CellSKey() != b.Get()->CellSKey())
        return false;
    // Both casts rest on the IsTag tests above, and the equal class keys make sure that sets of
    // the same layout are joined.
    static_cast<Tag&>(a).ConnectOptRecur(static_cast<Tag&>(b));
    return true;
}

// Appends a kind's tool, data and panel in the order of e_TagTool, e_TagData and e_TagPan. The
// base's tags are completed first, and the two makers are not called when the list does not end at
// e_TagTool, so a second call creates no cells. The toolName given here must be the one later
// passed to KindFindTagName.
void CloneObj::AllocKindTags(char const* toolName, Cell* (*makeTool)(), Cell* (*makeData)()) {
    if (TagCount() < e_TagCount) CloneObj::AllocTags();
    if (TagCount() != e_TagTool) return;
    AddTag(toolName, makeTool());
    AddTag("Data", makeData());
    AddTag("Pan", NumPanel::Create());
}

void CloneObj::DefaultKindTags() {
    CloneObjResetSet(*this, e_TagPan);
    CloneObjResetSet(*this, e_TagData);
    CloneObjResetSet(*this, e_TagTool);
    CloneObj::DefaultTags();
}

BTool* CloneObj::KindToolM() const {
    return CloneObjTagCell<BTool>(*this, e_TagTool);
}
HCell* CloneObj::KindDataM() const {
    return CloneObjTagCell<HCell>(*this, e_TagData);
}
NumPanel* CloneObj::KindPanelM() const {
    return CloneObjTagCell<NumPanel>(*this, e_TagPan);
}
// The kind's three names are tried before those of the base. A null name falls through all three
// tests and comes back from the base as -1.
int CloneObj::KindFindTagName(char const* name, char const* toolName) {
    if (name != nullptr && std::strcmp(name, toolName) == 0) return e_TagTool;
    if (name != nullptr && std::strcmp(name, "Data") == 0) return e_TagData;
    if (name != nullptr && std::strcmp(name, "Pan") == 0) return e_TagPan;
    return CloneObj::FindTagName(name);
}

bool CloneObj::IsRailBound() const {
    CloneRailOpt const* rail = RailM();
    return rail != nullptr && rail->Spacing() == 1;
}
bool CloneObj::IsRailGap() const {
    CloneRailOpt const* rail = RailM();
    return rail != nullptr && rail->Spacing() == 1 && rail->Priority() == 1;
}
// With Spacing and Priority each 0 or 1 this is the reverse of IsRailGap: the gap decides the
// number of copies when both are 1, and the typed count does in the other three cases. Without a
// rail set both answer false.
bool CloneObj::IsRailCounts() const {
    CloneRailOpt const* rail = RailM();
    return rail != nullptr && (rail->Priority() == 0 || rail->Spacing() == 0);
}

// Raises a typed count below 1, such as 0 or -3, to 1. The value is refreshed before the test so
// that the new entry is clamped and not the old one; an unchanged tag is skipped. The upper end is
// not handled here but in AllocRailClone.
void CloneObj::ClampRailCount() {
    CloneRailOpt* rail = RailM();
    if (rail == nullptr) return;
    BTag& count = rail->TagM(CloneRailOpt::e_Count);
    if (!count.IsDirty()) return;
    count.Refresh();
    if (int* n = count.IntM(); n != nullptr && *n < 1) *n = 1;
}

// This and DataDbl read a value of the kind's Data set by index and fall back to zero when there
// is no such set.
int CloneObj::DataInt(int i) const {
    HCell const* d = KindDataM();
    return d != nullptr ? OptSetInt(*d, i, 0) : 0;
}
double CloneObj::DataDbl(int i) const {
    HCell const* d = KindDataM();
    return d != nullptr ? OptSetDbl(*d, i, 0.0) : 0.0;
}

void CloneObj::Refresh() {
    if (IsDirty()) {
        // The area control is on just for sources that give real geometry. Instances are placed
        // whole by AddLibClone before it reaches the cut, so the control would do nothing for
        // them.
        if (auto* cs = dynamic_cast<CsTool*>(ToolM()))
            if (CsArea* area = cs->AreaM())
                if (int* on = area->TagM(CsArea::e_Enabled).IntM()) *on = IsPolys() ? 1 : 0;
        CloneSrcOpt* src = SrcM();
        CloneRandOpt* rand = RandM();
        // Clamping comes before GObj::Refresh so that the base's refresh already meets options
        // within their ranges.
        if (src != nullptr && rand != nullptr) CloneClampOpts(*src, *rand);
    }
    GObj::Refresh();
}

// ---- Source tests -------------------------------------------------------------------------------

Shape* CloneObj::LibShapeM() const {
    BShapeLibrary* lib = m_lib.m_obj;
    if (lib == nullptr) return nullptr;
    int index = 0;
    OldLibFile* f = lib->ShapeM(index);
    if (f == nullptr || !lib->IsPresetValid(index)) return nullptr;
    // A file that did not load holds no geometry: nothing can be cloned from it.
    auto* shape = dynamic_cast<Shape*>(f);
    return shape != nullptr && shape->IsPresetValid() ? shape : nullptr;
}

// IsInst, IsColl, IsPolys and IsAreaPick build on this answer, so a library file that failed to
// load switches off instances, collision tests and the area cut of a library source together.
bool CloneObj::IsLib3D() const {
    CloneSrcOpt const* src = SrcM();
    if (m_lib.m_obj == nullptr || src == nullptr || src->Type() != 1) return false;
    if (LibTypeKind(e_LibType(m_lib.m_obj->CurLibType())) != 2) return false;
    return LibShapeM() != nullptr;
}

bool CloneObj::IsInst() const {
    CloneSrcOpt const* src = SrcM();
    return IsLib3D() && src != nullptr && src->Instance() != 0;
}

bool CloneObj::IsColl() const {
    CloneCollOpt const* coll = CollM();
    return IsInst() && coll != nullptr && coll->Type() != 0;
}

bool CloneObj::IsSceneColl() const {
    CloneCollOpt const* coll = CollM();
    // The coll pointer needs no null test of its own, because IsColl has already answered false
    // for a missing set. Without a linked scene there is nothing to collide with.
    return IsColl() && coll->Scene() == 1 && m_sceneObj.GetObj() != nullptr;
}

bool CloneObj::IsPolys() const {
    CloneSrcOpt const* src = SrcM();
    if (src == nullptr) return false;
    return src->Type() == 0 || (IsLib3D() && src->Instance() == 0);
}

// The tests up to the tool amount to IsPolys: area picks matter for scene sources and for library
// solids that are not instanced. A construction tool then has to hold a picked polygon, an edit
// tool at least one pick.
bool CloneObj::IsAreaPick() const {
    CloneSrcOpt const* src = SrcM();
    if (src == nullptr) return false;
    if (src->Type() != 0 && (!IsLib3D() || src->Instance() != 0)) return false;
    BTool const* tool = ToolC();
    if (auto const* cs = dynamic_cast<CsTool const*>(tool)) {
        Ucs const* w = cs->WorkUcsC();
        return w != nullptr && w->IsPickPol();
    }
    if (auto const* et = dynamic_cast<EditTool const*>(tool)) {
        Container<GeomPick<double>> picks;
        et->ExportPicks(picks);
        // Any pick counts here, even one from which AllocArea can build no volume. The answer can
        // thus be true while the area stays empty, and AddAreaCut then adds nothing for a copy.
        return picks.Length() > 0;
    }
    return false;
}

bool CloneObj::IsToolPhased() const {
    BTool const* tool = ToolC();
    return tool != nullptr && tool->IsPhased();
}

// ---- Measuring the source -----------------------------------------------------------------------

void CloneObj::CalcSrcSceneCSys(CSys<double>& out) const {
    out = CSys<double>(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1),
                       Vec3<double>(0, 0, 0));
    if (CloneSrcOpt const* src = SrcM()) src->CalcSrcCSys(out);
    // Just the directions of the source frame are used. With the origin at zero, box coordinates
    // measured in this frame are distances from the world origin along its axes, which the scene
    // map and the drawing both rely on.
    out.origin = Vec3<double>(0, 0, 0);
}

// Type 0 measures the scene elements and type 1 the library shape; any other type gives false and
// no copies. The layout must not use out after a false answer.
bool CloneObj::CalcSrcCloneDat(SrcCloneDat& out) const {
    CloneSrcOpt const* src = SrcM();
    if (src == nullptr) return false;
    if (src->Type() == 0) return CalcSceneSrcCloneDat(out);
    if (src->Type() == 1) return CalcLibSrcCloneDat(out);
    return false;
}

bool CloneObj::CalcSceneSrcCloneDat(SrcCloneDat& out) const {
    if (m_elems == nullptr || m_elems->InPntCount() == 0) return false;
    CalcSrcSceneCSys(out.frame);
    out.box = m_elems->CalcPntsBoxCS(out.frame);
    out.size = out.box.max - out.box.min;
    // The scale goes into size but not into box. With a box from 0 to 10 and a scale of 2 the size
    // is 20 while the box stays 0 to 10, because AddSceneClone multiplies the scale into its map;
    // a scaled box would apply it twice.
    double const scale = SrcM()->Scale();
    if (scale != 1.0) out.size = out.size * scale;
    return true;
}

// Fills in the size alone and leaves frame and box as they were. That is enough, since AddClone
// sends library sources down a path that reads nothing but the size.
bool CloneObj::CalcLibSrcCloneDat(SrcCloneDat& out) const {
    Shape const* shape = LibShapeM();
    if (shape == nullptr) return false;
    out.size = shape->m_dim;
    double const scale = SrcM()->Scale();
    if (scale != 1.0) out.size = out.size * scale;
    return true;
}

// Sets up the same kind of map as AddSceneClone, but with a scale of 1 and no target frame, so
// that the pivot comes out where it lies on the source itself.
bool CloneObj::CalcSrcPivot(Vec3<double>& out) const {
    SrcCloneDat dat;
    if (!CalcSceneSrcCloneDat(dat)) return false;
    CloneSceneMap const map(dat.frame, dat.box.min, dat.box.max, SrcM()->Pivot(),
                            Vec3<double>(1, 1, 1), nullptr);
    out = map.PivotWorld();
    return true;
}

// ---- Copies -------------------------------------------------------------------------------------

long double CloneObj::CalcCopySize() const {
    // Gives the cost of one copy in points and elements. A library shape with 8 points and 6
    // polygons costs 14, so 100 copies of it come to 1400, whereas an instance costs 1 however
    // detailed its shape is. 0 means that there is nothing to copy, and callers must not divide by
    // it.
    CloneSrcOpt const* opt = SrcM();
    if (opt == nullptr) return 0;
    if (opt->Type() == 0)
        return m_elems != nullptr ? BuildSum(m_elems->InPntCount(), m_elems->ElemCount()) : 0;
    if (IsInst()) return 1;
    Shape* shape = LibShapeM();
    if (shape == nullptr) return 0;
    long double size = 0;
    if (Curs* curs = shape->CursMP()) size = BuildSum(size, curs->m_pnts.Length());
    if (Polys* polys = shape->PolysMP())
        size = BuildSum(BuildSum(size, polys->m_pnts.Length()),
                        BuildSum(polys->m_pols.Length(), polys->m_surfs.Length()));
    return size;
}

bool CloneObj::CopiesOverBudget(long double copies) const {
    return BuildOverBudget(BuildProduct({copies, CalcCopySize()}));
}

// Has to run before the copies of a build are added. The refusal state is cleared first because
// AllocArea may set m_overBudget again. A null scene keeps the link to the one given earlier, and
// the area is then built from that.
void CloneObj::AllocClone(GObj const* scene, double /*tol*/) {
    m_tooMany = false;
    m_overBudget.clear();
    m_unfit = CloneUnfit();
    if (scene != nullptr) m_sceneObj = SSlave<GObj>(const_cast<GObj&>(*scene));
    // The scene may have changed since the last build.
    m_sceneCollRead = false;
    if (IsAreaPick()) {
        m_area.ResetObj();
        // Only a cut uses the area: without one, building its slab over the picked surfaces
        // would take longer than sampling them.
        if (Boolean() != 0) AllocArea(scene != nullptr ? scene : m_sceneObj.GetObj());
    }
}

// Adds one copy. A null frame leaves it unplaced and a null scale leaves its size alone; hint is
// the number of copies expected. The budget is not tested here, so a layout must call
// CopiesOverBudget before its loop.
void CloneObj::AddClone(CSys<double> const* frame, Vec3<double> const* scale,
                        SrcCloneDat const& src, CloneRandOpt const* rand, double tol, int hint) {
    CloneSrcOpt const* opt = SrcM();
    if (opt == nullptr) return;
    Vec3<double> const pivot = CloneBoundPivot(opt->Pivot(), IsBoundX(), IsBoundY(), IsBoundZ());
    CSys<double> object;
    if (!CalcObjRCSys(object)) return;

    bool const jitter = CloneJitterOn(rand);
    bool hasF = frame != nullptr;
    CSys<double> f;
    if (hasF) f = *frame;
    // The jitter needs a frame to move, so a copy without one gets the identity. It works on the
    // local f, which leaves the caller's frame unchanged. The frame's draws must come before the
    // size draw further down to keep the sequence the same for both source types.
    if (jitter) {
        if (!hasF)
            f = CSys<double>(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1),
                             Vec3<double>(0, 0, 0));
        hasF = true;
        CloneJitterFrame(*rand, f);
    }
    CSys<double> const* fp = hasF ? &f : nullptr;

    if (opt->Type() != 0) {
        Shape* shape = LibShapeM();
        if (shape == nullptr) return;
        // src.size already contains the source scale, so it is not multiplied in again. A shape of
        // (2, 2, 2) with a source scale of 3 arrives as (6, 6, 6), and a copy scale of (1, 1, 0.5)
        // makes it (6, 6, 3).
        Vec3<double> s = src.size;
        if (scale != nullptr) s = Vec3<double>(s.x * scale->x, s.y * scale->y, s.z * scale->z);
        if (jitter) s = s * CloneJitterScale(*rand);
        AddLibClone(*shape, fp, pivot, s, rand, tol, hint);
        return;
    }
    // rand is passed on just when jitter is enabled, so AddSceneClone can take a non-null pointer
    // as the order to draw a size factor.
    AddSceneClone(fp, pivot, scale, src, jitter ? rand : nullptr, tol);
}

void CloneObj::AddLibClone(Shape& shape, CSys<double> const* f, Vec3<double> const& pivot,
                           Vec3<double> s, CloneRandOpt const* /*rand*/, double tol, int hint) {
    if (IsInst()) {
        AddInstance(shape, f, pivot, s, hint);
        return;
    }
    CSys<double> const place = CloneObjPlaceFrame(f, pivot, s);
    // The curves go in whole even when an area is picked; the cut further down applies to polygons
    // and surfaces.
    if (Curs* curs = shape.CursMP(); curs != nullptr && curs->CurCount() > 0) {
        int const first = m_curs.m_pnts.Length();
        int const firstCur = m_curs.CurCount();
        // The curves grow by as many as they hold, and only the new ones are measured: a copy
        // costs its own curves, not all those of the copies before it.
        int const growth = std::max(curs->CurCount(), firstCur);
        Remap<double> remap(m_curs.m_pnts, curs->m_pnts, e_RemapCopyAll);
        for (int c = 0; c < curs->CurCount(); ++c)
            if (Cur const* cur = curs->m_curs[c]) m_curs.AddCurEx(remap, *cur, growth);
        // The remap has appended the shape's points to the store, so the new ones start at first.
        // Starting at 0 would place the points of earlier copies a second time.
        for (int k = first; k < m_curs.m_pnts.Length(); ++k) {
            // p is both the source and the target of the mapping, so a temporary copy is passed as
            // the source; otherwise a coordinate already overwritten could enter the sums for the
            // next one.
            Vec3<double>& p = m_curs.m_pnts.m_pnts[k].m_pos;
            place.CalcPntCsToWorld(p, Vec3<double>(p));
        }
        for (int c = firstCur; c < m_curs.CurCount(); ++c)
            if (Cur* cur = m_curs.m_curs[c]) cur->ReAllocLength();
    }
    Polys* polys = shape.PolysMP();
    if (polys == nullptr || (polys->m_pols.Length() == 0 && polys->m_surfs.Length() == 0)) return;
    // The shape belongs to the library and serves every copy, so the transform is applied to a set
    // of its own; moving the shape's polygons in place would shift the source of the next copy.
    Polys copy(*m_elems);
    copy.AddPolysNurbsUV(*polys, true, true, false);
    copy.ShrinkNull();
    copy.ClearElem();
    copy.TransfCStoWORLD(place);
    if (IsAreaPick() && Boolean() != 0) {
        // AddAreaCut puts the cut result into m_polys itself. Going on to the last line would add
        // the uncut copy as well.
        AddAreaCut(copy, tol);
        return;
    }
    m_polys.AddPolysNurbsUV(copy, true, true, false);
}

void CloneObj::AddInstance(Shape& shape, CSys<double> const* f, Vec3<double> const& pivot,
                           Vec3<double> const& s, int hint) {
    // Unlike in CloneObjPlaceFrame, the axes keep unit length and the size travels separately in
    // s, so the pivot offset is scaled by hand. Pivot (0.5, 0.5, 0) with size (4, 2, 1) puts the
    // origin at (-2, -1, 0), before f carries the frame to its place.
    CSys<double> frame(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1),
                       Vec3<double>(-pivot.x * s.x, -pivot.y * s.y, -pivot.z * s.z));
    if (f != nullptr) f->CalcCSysCsToWorld(frame);
    // The instance belongs to this method until MoveItemToCont puts it into the list. Each return
    // before that has to delete it.
    auto* inst = new ShpInst(frame, s, nullptr, nullptr, shape.m_id.type,
                             CloneObjName(shape.m_id.folder), CloneObjName(shape.m_id.file));
    CloneCollOpt const* coll = CollM();
    if (coll != nullptr && coll->Type() != 0) {
        // Type and ratio must be set before either test, since the index derives the bounding
        // sphere from them.
        inst->collType.IntM() = coll->Type();
        inst->collScale = coll->Ratio();
        Container<ShpInst>& held = m_polys.m_shpInsts;
        if (coll->Self() == 1) {
            // The index names instances by their place in the list, and equal counts are the sign
            // that the two are in step. They differ after TransfCopiesToWorld, for example, which
            // empties the index but keeps the instances; it is then rebuilt from the list.
            if (m_collIndex.Count() != held.Length()) {
                m_collIndex.Reset();
                for (int k = 0; k < held.Length(); ++k)
                    if (held[k] != nullptr) m_collIndex.Add(*held[k]);
            }
            if (m_collIndex.Count() == held.Length() && m_collIndex.Collides(*inst, held)) {
                delete inst;
                return;
            }
        }
        GObj const* scene = m_sceneObj.GetObj();
        if (coll->Scene() == 1 && scene != nullptr) {
            // The test against the scene uses a duplicate. That one may be taken through the
            // object's frame, while inst itself stays in the frame of the other copies.
            ShpInst world(*inst);
            CSys<double> object;
            if (CSysOwner() == 0 && CalcObjRCSys(object)) world.TransfCStoWorld(object);
            Container<ShpInst> const& others = scene->m_polys.m_shpInsts;
            // The scene's instances are indexed once a build: testing every copy against every
            // one of them costs copies times instances.
            if (!m_sceneCollRead) {
                m_sceneCollRead = true;
                m_sceneCollIndex.Reset();
                // Stops at the first gap instead of skipping it, because a skipped entry would
                // shift the index numbers of all that follow. The count then falls short of the
                // list's length, and that sends each copy to the plain loop below.
                for (int k = 0; k < others.Length() && others[k] != nullptr; ++k)
                    m_sceneCollIndex.Add(*others[k]);
            }
            bool hit = false;
            if (m_sceneCollIndex.Count() == others.Length()) {
                hit = m_sceneCollIndex.Collides(world, others);
            } else {
                // A list with gaps is not indexed.
                for (int k = 0; k < others.Length() && !hit; ++k)
                    hit = others[k] != nullptr && world.CalcCollision(*others[k]);
            }
            if (hit) {
                delete inst;
                return;
            }
        }
    }
    Container<ShpInst>& held = m_polys.m_shpInsts;
    // Read before the append, which makes the list one longer than the index. An index that was
    // already out of step gets no entry, since its number would not match the instance's place in
    // the list.
    bool const indexed = m_collIndex.Count() == held.Length();
    held.m_items =
        MoveItemToCont(held.m_items, held.m_count, held.m_capacity, inst, hint > 1 ? hint : 1);
    if (indexed) m_collIndex.Add(*inst);
}

// An uncut scene copy is held as references: its mapped points plus the source's element lists. A
// cut copy has to become real polygons first, because the cut gives it a new shape.
void CloneObj::AddSceneClone(CSys<double> const* f, Vec3<double> const& pivot,
                             Vec3<double> const* scale, SrcCloneDat const& src,
                             CloneRandOpt const* rand, double tol) {
    if (m_elems == nullptr || m_elems->InPntCount() == 0) return;
    CSys<double> frame;
    CalcSrcSceneCSys(frame);
    // The factors multiply: a copy scale of (1, 1, 2) with a source scale of 0.5 gives (0.5, 0.5,
    // 1), and the size jitter comes on top. The map takes the unscaled box, so s must hold the
    // whole scaling.
    Vec3<double> s = scale != nullptr ? *scale : Vec3<double>(1, 1, 1);
    double const srcScale = SrcM()->Scale();
    if (srcScale != 1.0) s = s * srcScale;
    if (rand != nullptr) s = s * CloneJitterScale(*rand);
    CloneSceneMap const map(frame, src.box.min, src.box.max, pivot, s, f);

    if (IsAreaPick() && Boolean() != 0) {
        Polys copy(*m_elems);
        copy.AddFromElem(true, true, false, false, false);
        copy.ShrinkNull();
        copy.ClearElem();
        for (int k = 0; k < copy.m_pnts.Length(); ++k) {
            Vec3<double>& p = copy.m_pnts.m_pnts[k].m_pos;
            p = map.Map(p);
        }
        copy.RefreshBB();
        AddAreaCut(copy, tol);
        return;
    }
    VectorArray<Vec3<double>, double> pos;
    int const n = m_elems->InPntCount();
    // Every input point is mapped in its original order, so that the element lists handed over
    // with the points still name the right ones.
    for (int k = 0; k < n; ++k) pos.Add(map.Map(m_elems->m_inPnts[k]), n);
    m_refs.AddRefs(pos, m_elems->m_elemPnts);
}

void CloneObj::AllocRailClone(Cur& rail, Cur& rail2, CSys<double> const& frame,
                              CloneRailOpt const& opt, double endScale, double tol) {
    m_railTicks.clear();
    SrcCloneDat src;
    if (!CalcSrcCloneDat(src)) return;
    // The alignment comes from the object's own rail set when there is one; the remaining settings
    // are read from opt.
    CloneRailOpt const* own = RailM();
    int const align = own != nullptr ? own->Align() : opt.Align();
    // A typed count is refused before the layout; a count that a gap small against the rail
    // gives, after it (the layout holds only the copies' frames, at most a million).
    static std::string const counted = BuildBudgetRefusal({"Count"}, {"the size of the source"});
    static std::string const gapped =
        BuildBudgetRefusal({"Gap"}, {"the rail's length", "the size of the source"});
    bool const byGap = opt.Spacing() == 1 && opt.Priority() == 1;
    // A typed count above c_cloneRailMaxCopies is not refused here. It goes on to the layout, and
    // the plan's tooMany flag is taken over below.
    if (!byGap && opt.Count() <= c_cloneRailMaxCopies && CopiesOverBudget(opt.Count())) {
        m_overBudget = counted;
        return;
    }
    // The copies the budget takes of this source: a gap asking for more is refused from the
    // count of its steps, without laying out the frames of a million tiny copies first.
    long double const size = CalcCopySize();
    // With a budget of 1000 and a cost of 14 a copy, for example, the limit would be 71, the
    // fraction being cut off. A source of size 0 takes the general maximum, which also avoids a
    // division by zero.
    long long const limit =
        size > 0 ? static_cast<long long>(std::min<long double>(
                       c_cloneRailMaxCopies, static_cast<long double>(c_build_budget) / size))
                 : c_cloneRailMaxCopies;
    CloneRailPlan plan;
    CloneRailLayout(rail, rail2, frame, opt, align, endScale, src.size.x, plan, limit);
    // Ticks, flag and misfit are taken over before the budget test, so they are there for the tool
    // even when the copies are refused.
    m_railTicks = plan.ticks;
    m_tooMany = plan.tooMany;
    m_unfit = plan.unfit;
    // The plan may ask for more copies than it laid out, so the larger of the two numbers is
    // tested. The laid out frames alone could pass although the gap calls for too many.
    long double const copies = std::max(static_cast<long double>(plan.copies.size()),
                                        static_cast<long double>(plan.planned));
    if (CopiesOverBudget(copies)) {
        m_overBudget = byGap ? gapped : counted;
        return;
    }
    m_copyEnds.AddArray(plan.ends);
    int const n = static_cast<int>(plan.copies.size());
    CloneRandOpt const* rand = RandM();
    for (CloneRailCopy const& c : plan.copies) AddClone(&c.frame, &c.scale, src, rand, tol, n);
}

void CloneObj::ResetRailCurs() {
    CloneObjResetCurs(m_railCurs);
}

// Adds a flattened twin of the rail as the second curve, over the same points. It acts just when
// exactly one curve is held, so calling it again adds no third. The closed flag is set before
// Flatten2D runs.
void CloneObj::AddFlatRail() {
    if (m_railCurs.CurCount() != 1 || m_railCurs.m_curs[0] == nullptr) return;
    Cur const& rail = *m_railCurs.m_curs[0];
    auto* flat = static_cast<Cur*>(rail.CloneNoPnt(m_railCurs.m_pnts));
    if (flat == nullptr) return;
    flat->m_closed = rail.m_closed;
    flat->Flatten2D();
    Container<Cur>& curs = m_railCurs.m_curs;
    curs.m_items = MoveItemToCont(curs.m_items, curs.m_count, curs.m_capacity, flat, 2);
}

// Takes the held curves, polygons and references out of cs into the world. It must run once per
// build, after the last copy is added: a second call would apply cs again. Curve lengths are
// measured anew because a frame with scaled axes changes them.
void CloneObj::TransfCopiesToWorld(CSys<double> const& cs) {
    for (int k = 0; k < m_curs.m_pnts.Length(); ++k) {
        Vec3<double>& p = m_curs.m_pnts.m_pnts[k].m_pos;
        cs.CalcPntCsToWorld(p, Vec3<double>(p));
    }
    for (int c = 0; c < m_curs.CurCount(); ++c)
        if (Cur* cur = m_curs.m_curs[c]) cur->ReAllocLength();
    m_polys.ShrinkNull();
    m_polys.TransfAuto(cs);
    m_refs.TransfCStoWORLD(cs);
    // The instances' index holds bounds in the old frame.
    m_collIndex.Reset();
}

// ---- Reset, write -------------------------------------------------------------------------------

void CloneObj::ResetGeom() {
    // The collision indices have to go together with the geometry, since they refer to instances
    // by list position. The refusal state stays as it is; AllocClone clears it at the next build.
    CloneObjResetCurs(m_railCurs);
    m_refs.m_refPnts.Reset();
    m_refs.m_refs.Reset();
    m_railTicks.clear();
    m_copyEnds.Reset();
    m_collIndex.Reset();
    m_sceneCollRead = false;
    GObj::ResetGeom();
}

// False means that the tool is not in a phase, or that there is no element store, and nothing was
// written. True says that the write was carried out, even if there were no copies. The base's own
// write comes last.
bool CloneObj::WriteCopies() {
    if (!IsToolPhased() || m_elems == nullptr) return false;
    if (m_curs.CurCount() > 0) m_elems->WriteCurs(m_curs.m_curs, m_curs.m_pnts, nullptr);
    if (m_polys.m_pols.Length() > 0) m_elems->WritePolys(m_polys.m_pols, m_polys.m_maps, nullptr);
    if (m_polys.m_surfs.Length() > 0) m_elems->WriteSurfaces(m_polys.m_surfs, m_polys.m_pnts);
    for (int k = 0; k < m_polys.m_shpInsts.Length(); ++k)
        if (ShpInst* inst = m_polys.m_shpInsts[k]) m_elems->WriteShpInst(*inst);
    m_refs.Write();
    GObj::Write();
    return true;
}

// ---- Drawing ------------------------------------------------------------------------------------

void CloneObj::Draw(BaseViewport<double>& vp, CSys<double> const* cs) {
    GObj::Draw(vp, cs);
    // Rulers, collision shapes and area polygons are drawn through the scene viewport.
    auto* view = dynamic_cast<Viewport*>(&vp);
    if (IsToolPhased()) {
        SrcCloneDat dat;
        CloneSrcOpt const* src = SrcM();
        if (src != nullptr && src->Type() == 0 && CalcSceneSrcCloneDat(dat)) {
            CSys<double> s = dat.frame;
            vp.DRAW_CSYS_BOXCS(s, dat.box, e_ColHelper);
            Vec3<double> const pv =
                CloneBoundPivot(src->Pivot(), IsBoundX(), IsBoundY(), IsBoundZ());
            Vec3<double> const mn = dat.box.min;
            Vec3<double> const mx = dat.box.max;
            // The pivot is a share of the box on each axis: from 2 to 10 a share of 0.25 gives 2 +
            // 8 * 0.25 = 4.
            Vec3<double> const q(mn.x + (mx.x - mn.x) * pv.x, mn.y + (mx.y - mn.y) * pv.y,
                                 mn.z + (mx.z - mn.z) * pv.z);
            // When x is bound, a line across the whole box stands in for the cross, and the axes
            // are drawn at its middle. The origin of s is moved after both ends are mapped, as the
            // mapping still needs the old one.
            if (IsBoundX()) {
                Vec3<double> a;
                Vec3<double> b;
                s.CalcPntCsToWorld(a, Vec3<double>(mn.x, q.y, q.z));
                s.CalcPntCsToWorld(b, Vec3<double>(mx.x, q.y, q.z));
                vp.DRAW_LINE(a, b, e_ColTool);
                s.origin = (a + b) * 0.5;
            } else {
                Vec3<double> p;
                s.CalcPntCsToWorld(p, q);
                vp.DRAW_CROSS(p, 6, s, e_ColTool);
                s.origin = p;
            }
            vp.DRAW_CSYS_XY(s, e_ColTool, 100);
        }
        auto const* cst = dynamic_cast<CsTool const*>(ToolC());
        if (cst != nullptr && view != nullptr) {
            for (BRay<double> const& t : m_railTicks)
                view->DRAW_RULER(t.origin, t.direction, 5, e_ColTool);
            Vec3<double> k(0, 0, 1);
            if (Ucs const* w = cst->WorkUcsC()) k = w->m_cs.k;
            // m_copyEnds holds two points per copy, its start and its end, hence the step of 2.
            // The bound e + 1 leaves out a last point without a partner.
            for (int e = 0; e + 1 < m_copyEnds.Length(); e += 2) {
                Vec3<double> const a = m_copyEnds[e];
                Vec3<double> const b = m_copyEnds[e + 1];
                Vec3<double> d = b - a;
                double const len = d.Length();
                // Start and end can coincide; the direction is then zero instead of the result of
                // a division by zero. For a copy along (1, 0, 0) with k = (0, 0, 1) the rulers run
                // along (0, -1, 0), across the copy.
                d = len > 0.0 ? d * (1.0 / len) : Vec3<double>(0, 0, 0);
                Vec3<double> const n = d.Cross(k);
                view->DRAW_RULER(a, n, 5, e_ColTool);
                view->DRAW_RULER(b, n, 5, e_ColTool);
            }
        }
    }
    // The source box and pivot above are drawn through vp and show in any viewport; the rest needs
    // the scene viewport's own drawing calls.
    if (view == nullptr) return;
    for (int k = 0; k < m_polys.m_shpInsts.Length(); ++k)
        if (ShpInst const* inst = m_polys.m_shpInsts[k]) view->DRAW_INST_COL(*inst, e_ColTool);
    if (IsSceneColl())
        if (GObj const* scene = m_sceneObj.GetObj())
            for (int k = 0; k < scene->m_polys.m_shpInsts.Length(); ++k)
                if (ShpInst const* inst = scene->m_polys.m_shpInsts[k])
                    view->DRAW_INST_COL(*inst, e_ColHelper);
    if (IsAreaPick() && Boolean() != 0 && m_area.m_obj != nullptr) {
        CVolumes const& vols = m_area.m_obj->m_volumes;
        for (int o = 0; o < vols.objects.Length(); ++o)
            if (CutEdgLeg const* obj = vols.objects[o])
                for (int p = 0; p < obj->m_pols.Length(); ++p)
                    if (Pol const* pol = obj->m_pols[p]) view->DRAW_POLYGON(*pol, e_ColTool);
    }
}

// Gives the scene source's box in the coordinates of a view. On false, for a library source, an
// empty source or a view that is not accepted, out has not been touched.
bool CloneObj::CalcVptBox(BBox2D<double>& out, BaseViewport<double> const& vp) const {
    if (static_cast<int>(vp.PAxis()) > 5) return false;
    CloneSrcOpt const* src = SrcM();
    if (src == nullptr || src->Type() != 0) return false;
    SrcCloneDat dat;
    if (!CalcSceneSrcCloneDat(dat)) return false;
    CSys<double> const& view = vp.RCSysC();
    Vec2<double> corner[2];
    Vec3<double> const ends[2] = {dat.box.min, dat.box.max};
    for (int c = 0; c < 2; ++c) {
        Vec3<double> w;
        dat.frame.CalcPntCsToWorld(w, ends[c]);
        // Taking off the view's origin and projecting on its axes gives the view coordinates: a
        // corner at (5, 3, 9) seen from origin (1, 1, 0) along x and y becomes (4, 2), and the
        // depth drops out.
        Vec3<double> const rel = w - view.origin;
        corner[c] = Vec2<double>(rel.Dot(view.i), rel.Dot(view.j));
    }
    out.Set2Pnt(corner[0], corner[1]);
    return true;
}
