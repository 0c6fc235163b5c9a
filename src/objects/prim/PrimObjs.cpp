// The box, cylinder and sphere objects.

#include "objects/prim/PrimObjs.h"

#include "cell/ParamCells.h"
#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "library/BShapeLibrary.h"
#include "mesh/polys/BEvent.h"
#include "mesh/polys/st_UV_OPTIONS.h"
#include "objects/prim/PrimArc.h"
#include "objects/prim/PrimBox.h"
#include "objects/prim/PrimObjForms.h"
#include "objects/prim/PrimPipe.h"
#include "objects/prim/_PrimObj.h"
#include "options/PopupRectToolSize.h"
#include "scene/HVal.h"
#include "scene/NumPanel.h"
#include "scene/Scene.h"
#include "scene/Viewport.h"
#include "tool/construct/ArcTool.h"
#include "tool/construct/CircTool.h"
#include "tool/construct/NetTool.h"
#include "tool/construct/RectTool.h"

#include <cmath>
#include <cstring>
#include <iterator>

namespace {

// The outline colour of a primitive's construction tool.
constexpr e_Col c_primToolColor = static_cast<e_Col>(7);

// Gives each cell class a factory with one common signature, so a table row can hold it as a plain
// function pointer. PrimTagsAlloc calls it and hands the new cell straight to AddTag.
template <class C>
Cell* PrimObjMake() {
    return new C();
}

// A tagged cell's default is its own DefaultTags: no value here.
constexpr double c_ownDefaults = 0;

// Row order is a contract with BoxObj::e_Tag: row 0 becomes tag 3, so "Data" in row 2 is e_TagData
// = 5. Inserting or moving a row means changing the enum in the same way. The last column is the
// value set at allocation and again by DefaultTags.
PrimOptTag const c_boxObjTags[] = {{"RecT", PrimObjMake<RectTool>, c_ownDefaults},
                                   {"Size", PrimObjMake<PopupRectToolSize>, c_ownDefaults},
                                   {"Data", PrimObjMake<BoxObjOpt>, c_ownDefaults},
                                   {"Pan", PrimObjMake<LwNumPanel>, c_ownDefaults}};
// The cylinder keeps its options as direct tags, not in a nested set as the box does. The rows
// follow CylObj::e_Tag, from "CirT" at 3 to "Pan" at 8.
PrimOptTag const c_cylObjTags[] = {{"CirT", PrimObjMake<CircTool>, c_ownDefaults},
                                   {"Prim", PrimObjMake<ec_CylPrim>, 0},
                                   {"Sides", PrimObjMake<IntCell>, 4},
                                   {"Offset", PrimObjMake<DistCell>, 0.1},
                                   {"ShowDim", PrimObjMake<IntCell>, 0},
                                   {"Pan", PrimObjMake<LwNumPanel>, c_ownDefaults}};
PrimOptTag const c_sphObjTags[] = {{"CirT", PrimObjMake<CircTool>, c_ownDefaults},
                                   {"Sides", PrimObjMake<IntCell>, 4},
                                   {"ShowRad", PrimObjMake<IntCell>, 0},
                                   {"Pan", PrimObjMake<LwNumPanel>, c_ownDefaults}};

// The arc section and the pipe have only three tags each. Their options sit one level down, in the
// set at tag 4, and are read through DataC or PipeC.
PrimOptTag const c_arcsecObjTags[] = {{"ArcT", PrimObjMake<ArcTool>, c_ownDefaults},
                                      {"Data", PrimObjMake<ArcsecObjOpt>, c_ownDefaults},
                                      {"Pan", PrimObjMake<LwNumPanel>, c_ownDefaults}};
PrimOptTag const c_pipeObjTags[] = {{"NetT", PrimObjMake<NetTool>, c_ownDefaults},
                                    {"Pipe", PrimObjMake<PipeObjOpt>, c_ownDefaults},
                                    {"Pan", PrimObjMake<LwNumPanel>, c_ownDefaults}};

// The counts come from the tables themselves, so a new row is allocated, reset and found by name
// without another edit here. The enums in the header do not follow by themselves.
constexpr int c_arcsecObjTagCount = static_cast<int>(std::size(c_arcsecObjTags));
constexpr int c_pipeObjTagCount = static_cast<int>(std::size(c_pipeObjTags));
constexpr int c_boxObjTagCount = static_cast<int>(std::size(c_boxObjTags));
constexpr int c_cylObjTagCount = static_cast<int>(std::size(c_cylObjTags));
constexpr int c_sphObjTagCount = static_cast<int>(std::size(c_sphObjTags));

// The position of name among an object's own tags (from tag 3), else the base's answer.
int PrimObjFindTag(PrimOptTag const* tags, int count, char const* name) {
    // A null name skips the table, because strcmp must not receive one, and goes to the base
    // lookup like an unknown name. For the box, "Pan" is row 3 and gives 3 + 3 = 6.
    if (name != nullptr)
        for (int i = 0; i < count; ++i)
            if (std::strcmp(tags[i].name, name) == 0) return PrimToolObj::c_tagTool + i;
    return BoolObj::FindTagName(name);
}

// The cell of tag i when it is a C; null otherwise.
template <class C>
C* PrimObjTagAs(HCell& o, int i) {
    // The range test lets callers ask for a tag that has not been allocated yet. An empty tag also
    // ends as null, since dynamic_cast of a null pointer is null, so callers need one null test
    // for all these cases.
    if (i < 0 || i >= o.TagCount()) return nullptr;
    return dynamic_cast<C*>(o.TagM(i).GetM());
}
template <class C>
C const* PrimObjTagAs(HCell const& o, int i) {
    // Chosen when the object is const, as in ToolC and the other const accessors. It keeps the
    // same bounds and kind tests but reads through TagC, so nothing is reached for writing.
    if (i < 0 || i >= o.TagCount()) return nullptr;
    return dynamic_cast<C const*>(o.TagC(i).Get());
}

// The tool's depth when it builds in 3D, else 0.
double PrimObjDepth(CsTool const& t) {
    // The depth type decides, not the stored depth: a tool with depth 2 whose type is not 1 still
    // yields 0, and the builders then get a flat shape's height.
    return t.DepthType() == 1 ? t.Depth() : 0.0;
}

} // namespace

// ---- PrimToolObj -------------------------------------------------------------------------------

PrimToolObj::PrimToolObj(Elements* elems, PrimOptTag const* tags, int count, int panelTag)
    : ObjOwnElems(elems), BoolObj(Sink(elems)), m_table(tags), m_count(count),
      m_panelTag(panelTag) {
    // Runs after m_table, m_count and m_panelTag are set, because the allocation reads the first
    // two. The tags therefore exist before a derived constructor's body starts, which BindTool
    // relies on. The qualified name makes plain that no further override takes part during
    // construction.
    PrimToolObj::AllocTags();
}

PrimToolObj::~PrimToolObj() = default;

// Can be called again on an object that already has its tags. The base part is skipped once its
// last tag is present, and PrimTagsAlloc goes on from the current count, so a full box with 7 tags
// gains none.
void PrimToolObj::AllocTags() {
    if (TagCount() <= c_tagBoolOpt) BoolObj::AllocTags();
    // Must follow the base allocation: tags are appended, so the boolean tags have to fill 0 to 2
    // before the tool can land on tag 3.
    PrimTagsAlloc(*this, c_tagTool, m_table, m_count);
}

void PrimToolObj::DefaultTags() {
    PrimTagsDefault(*this, c_tagTool, m_table, m_count);
    BoolObj::DefaultTags();
}

BTool const* PrimToolObj::ToolC() const {
    return PrimObjTagAs<BTool>(*this, c_tagTool);
}

BTool* PrimToolObj::ToolM() {
    return PrimObjTagAs<BTool>(*this, c_tagTool);
}

// The panel's position differs between objects (6 for the box, 8 for the cylinder, 5 for the
// pipe), so each constructor passes its own and this one lookup serves them all.
NumPanel* PrimToolObj::PanelM() {
    return PrimObjTagAs<NumPanel>(*this, m_panelTag);
}

void PrimToolObj::Write() {
    if (m_elems != nullptr) {
        m_elems->WritePolys(m_polys.m_pols, m_polys.m_maps, nullptr);
        m_elems->WriteSurfaces(m_polys.m_surfs, m_polys.m_pnts);
    }
    // Runs with or without a sink; only the geometry output above depends on m_elems.
    GObj::Write();
}

void PrimToolObj::Refresh() {
    // A clean object keeps the geometry of its last build, so repeated calls cost nothing.
    if (!IsDirty()) return;
    // The order matters. The base refresh brings the tool and tags up to date before BuildObj
    // reads them, and the geometry is emptied before the build adds to it. BuildObj's result is
    // not used here: after a false return the object simply stays empty.
    GObj::Refresh();
    ResetGeom();
    BuildObj();
}

// A missing tag reads as 0, so a show flag that is not there counts as off.
int PrimToolObj::IntTag(int i) const {
    return i >= 0 && i < TagCount() ? TagC(i).Int() : 0;
}

// Gives 0.0 for a missing tag and also for one whose cell is not a DblCell.
double PrimToolObj::DblTag(int i) const {
    DblCell const* d = PrimObjTagAs<DblCell>(*this, i);
    return d != nullptr ? d->Val() : 0.0;
}

// ---- BoxObj ------------------------------------------------------------------------------------

BoxObj::BoxObj() : PrimToolObj(nullptr, c_boxObjTags, c_boxObjTagCount, e_TagPan) {
    // Has to come after the base constructor, which creates the tool, "Size" and "Data" cells that
    // are connected here.
    BindTool();
}

BoxObj::BoxObj(Elements& elems) : PrimToolObj(&elems, c_boxObjTags, c_boxObjTagCount, e_TagPan) {
    BindTool();
}

void BoxObj::BindTool() {
    RectTool* t = RectM();
    if (t == nullptr) return;
    // The tool is handed the tag itself, not a number read from it, so the two share one size.
    // TagM returns the more general BTag, and IsTag guards the downcast.
    if (TagM(e_TagSize).IsTag()) t->SetSize(static_cast<Tag&>(TagM(e_TagSize)));
    // The mode lives one level down, in the "Data" set. Testing d first keeps a missing set from
    // being dereferenced.
    if (BoxObjOpt* d = DataM(); d != nullptr && d->TagM(BoxObjOpt::e_Mode).IsTag())
        t->IniModeSize(static_cast<Tag&>(d->TagM(BoxObjOpt::e_Mode)), false);
}

RectTool* BoxObj::RectM() {
    return PrimObjTagAs<RectTool>(*this, e_TagRecT);
}
RectTool const* BoxObj::RectC() const {
    return PrimObjTagAs<RectTool>(*this, e_TagRecT);
}
RectToolSize* BoxObj::SizeM() {
    return PrimObjTagAs<RectToolSize>(*this, e_TagSize);
}
BoxObjOpt* BoxObj::DataM() {
    return PrimObjTagAs<BoxObjOpt>(*this, e_TagData);
}
BoxObjOpt const* BoxObj::DataC() const {
    return PrimObjTagAs<BoxObjOpt>(*this, e_TagData);
}

int BoxObj::FindTagName(char const* name) {
    return PrimObjFindTag(c_boxObjTags, c_boxObjTagCount, name);
}

// Takes the sides from the "Size" tag and only the height from the tool. True means that the build
// ran, not that polygons exist: a side of 0 is refused inside PrimBoxObjAlloc and still returns
// true.
bool BoxObj::AllocBox() {
    st_UV_OPTIONS uv;
    ExportUVOptions(uv);
    BoxObjOpt const* data = DataC();
    RectTool const* tool = RectC();
    RectToolSize const* size = PrimObjTagAs<RectToolSize>(*this, e_TagSize);
    // Without a "Data" set the kind falls back to 0, so the build can still run.
    int const prim = data != nullptr ? data->IntOf(BoxObjOpt::e_Prim) : 0;
    // Kinds above e_BoxPrimPyr are the library shapes, which this builder does not make. They are
    // turned away before m_polys is touched.
    if (prim > e_BoxPrimPyr || tool == nullptr || size == nullptr) return false;
    PrimBoxObjAlloc(m_polys, e_PolysTypePolygons, prim, size->X(), size->Y(), PrimObjDepth(*tool),
                    -1, nullptr, uv);
    return true;
}

void BoxObj::Draw(BaseViewport<double>& vp, CSys<double> const* cs) {
    BoolObj::Draw(vp, cs);
    RectTool* t = RectM();
    if (t == nullptr) return;
    BoxObjOpt const* data = DataC();
    // The dimensions stay hidden when the "Data" set is missing, while the outline below is drawn
    // either way.
    t->DrawHelpers(vp, data != nullptr && data->IntOf(BoxObjOpt::e_ShowDim) != 0);
    t->DrawRect(vp, c_primToolColor, false);
}

// ---- PrimCircObj -------------------------------------------------------------------------------

PrimCircObj::PrimCircObj(Elements* elems, PrimOptTag const* tags, int count, int panelTag,
                         int showTag)
    : PrimToolObj(elems, tags, count, panelTag), m_showTag(showTag) {}

CircTool* PrimCircObj::CircM() {
    return PrimObjTagAs<CircTool>(*this, c_tagCirT);
}
CircTool const* PrimCircObj::CircC() const {
    return PrimObjTagAs<CircTool>(*this, c_tagCirT);
}

void PrimCircObj::Draw(BaseViewport<double>& vp, CSys<double> const* cs) {
    BoolObj::Draw(vp, cs);
    CircTool* t = CircM();
    if (t == nullptr) return;
    // The flag's position comes from the derived constructor, tag 7 "ShowDim" for the cylinder and
    // tag 5 "ShowRad" for the sphere, so both share this Draw.
    t->DrawHelpers(vp, IntTag(m_showTag) != 0);
    t->DrawCirc(vp, c_primToolColor, false);
}

// ---- CylObj ------------------------------------------------------------------------------------

CylObj::CylObj() : PrimCircObj(nullptr, c_cylObjTags, c_cylObjTagCount, e_TagPan, e_TagShowDim) {}

CylObj::CylObj(Elements& elems)
    : PrimCircObj(&elems, c_cylObjTags, c_cylObjTagCount, e_TagPan, e_TagShowDim) {}

int CylObj::FindTagName(char const* name) {
    return PrimObjFindTag(c_cylObjTags, c_cylObjTagCount, name);
}

bool CylObj::AllocCylinder() {
    CircTool const* t = CircC();
    if (t == nullptr) return false;
    st_UV_OPTIONS uv;
    ExportUVOptions(uv);
    // The builder takes its further radii as an array, so the tool's second radius is wrapped in
    // one of length 1. It lives on the stack and is valid only for the call below.
    double const radii[1] = {t->RadiusB()};
    // PrimCylObjAlloc returns nothing, so success is read from growth in the geometry. Both
    // polygons and surfaces are counted. With a radius of 0 the builder adds nothing, the sums
    // match and the result is false.
    int const before = m_polys.m_pols.Length() + m_polys.m_surfs.Length();
    // The builder receives the whole object here, not just m_polys as for the box and sphere. The
    // depth is passed positive and the builder itself turns it downward: a depth of 2 puts the top
    // at Z = -2.
    PrimCylObjAlloc(*this, e_PolysTypePolygons, IntTag(e_TagPrim), t->Mode(), t->RadiusA(), radii,
                    PrimObjDepth(*t), DblTag(e_TagOffset), IntTag(e_TagSides), -1, nullptr, uv);
    return m_polys.m_pols.Length() + m_polys.m_surfs.Length() > before;
}

// ---- SphObj ------------------------------------------------------------------------------------

SphObj::SphObj() : PrimCircObj(nullptr, c_sphObjTags, c_sphObjTagCount, e_TagPan, e_TagShowRad) {}

SphObj::SphObj(Elements& elems)
    : PrimCircObj(&elems, c_sphObjTags, c_sphObjTagCount, e_TagPan, e_TagShowRad) {}

int SphObj::FindTagName(char const* name) {
    return PrimObjFindTag(c_sphObjTags, c_sphObjTagCount, name);
}

bool SphObj::AllocSph() {
    CircTool const* t = CircC();
    // Until the tool is phased there is no circle to build from. This test comes before the UV
    // options are gathered, so an early call does no work.
    if (t == nullptr || !t->IsPhased()) return false;
    st_UV_OPTIONS uv;
    ExportUVOptions(uv);
    double const radii[1] = {t->RadiusB()};
    // The tool's depth serves as the Z radius, and is 0 unless the tool builds in 3D. A radius
    // under 1e-5 is refused inside the builder, yet the method still returns true.
    PrimSphObjAlloc(m_polys, e_PolysTypePolygons, t->Mode(), t->RadiusA(), radii, PrimObjDepth(*t),
                    IntTag(e_TagSides), -1, nullptr, uv);
    return true;
}

// ---- ArcsecObj ---------------------------------------------------------------------------------

ArcsecObj::ArcsecObj() : PrimToolObj(nullptr, c_arcsecObjTags, c_arcsecObjTagCount, e_TagPan) {
    BindTool();
}

ArcsecObj::ArcsecObj(Elements& elems)
    : PrimToolObj(&elems, c_arcsecObjTags, c_arcsecObjTagCount, e_TagPan) {
    BindTool();
}

void ArcsecObj::BindTool() {
    ArcTool* t = ArcM();
    ArcsecObjOpt* d = DataM();
    // Both cells must exist before they can be joined: the tool takes over the "Mode" tag of the
    // "Data" set as its own mode.
    if (t != nullptr && d != nullptr && d->TagM(ArcsecObjOpt::e_Mode).IsTag())
        t->IniMode(static_cast<Tag&>(d->TagM(ArcsecObjOpt::e_Mode)), false, false);
}

ArcTool* ArcsecObj::ArcM() {
    return PrimObjTagAs<ArcTool>(*this, e_TagArcT);
}
ArcTool const* ArcsecObj::ArcC() const {
    return PrimObjTagAs<ArcTool>(*this, e_TagArcT);
}
ArcsecObjOpt* ArcsecObj::DataM() {
    return PrimObjTagAs<ArcsecObjOpt>(*this, e_TagData);
}
ArcsecObjOpt const* ArcsecObj::DataC() const {
    return PrimObjTagAs<ArcsecObjOpt>(*this, e_TagData);
}

int ArcsecObj::FindTagName(char const* name) {
    return PrimObjFindTag(c_arcsecObjTags, c_arcsecObjTagCount, name);
}

bool ArcsecObj::AllocArcsec() {
    ArcTool const* t = ArcC();
    ArcsecObjOpt const* data = DataC();
    // The tool's own test: a phased tool whose radius and angle magnitude exceed the size
    // threshold, so that clockwise arcs (negative angles) build as well.
    if (t == nullptr || data == nullptr || !t->IsValidArc()) return false;
    st_UV_OPTIONS uv;
    ExportUVOptions(uv);
    // A band of 0 asks for the full pie. "InvRad" counts only while "Invert" is on: with "InvRad"
    // at 1.0 the band is 1.0 when inverted and 0 otherwise.
    double const band =
        data->IntOf(ArcsecObjOpt::e_Invert) != 0 ? data->DblOf(ArcsecObjOpt::e_InvRad) : 0.0;
    // Built below the base plane for a positive depth, as the box and the cylinder.
    PrimArcPolys(m_polys, t->Radius(), t->Angle(), band, -PrimObjDepth(*t),
                 data->IntOf(ArcsecObjOpt::e_Sides), nullptr, uv);
    // The arc builder has no sketch colour parameter, unlike the box, cylinder and sphere
    // builders, so the same -1 is applied once the polygons exist.
    m_polys.SetSketchColor(-1);
    return true;
}

void ArcsecObj::Write() {
    ArcTool const* t = ArcC();
    // Stricter than the other objects: without a valid arc even the base's write is skipped, so
    // nothing at all is written.
    if (t != nullptr && t->IsValidArc()) PrimToolObj::Write();
}

void ArcsecObj::Draw(BaseViewport<double>& vp, CSys<double> const* cs) {
    BoolObj::Draw(vp, cs);
    ArcTool* t = ArcM();
    ArcsecObjOpt const* data = DataC();
    if (t == nullptr || data == nullptr) return;
    t->DrawHelpers(vp, data->IntOf(ArcsecObjOpt::e_ShowDim) != 0,
                   data->IntOf(ArcsecObjOpt::e_ShowAng) != 0);
    t->DrawArc(vp, c_primToolColor, false);
}

// ---- PipeObj -----------------------------------------------------------------------------------

PipeObj::PipeObj() : PrimToolObj(nullptr, c_pipeObjTags, c_pipeObjTagCount, e_TagPan) {}

PipeObj::PipeObj(Elements& elems)
    : PrimToolObj(&elems, c_pipeObjTags, c_pipeObjTagCount, e_TagPan) {}

NetTool* PipeObj::NetM() {
    return PrimObjTagAs<NetTool>(*this, e_TagNetT);
}
NetTool const* PipeObj::NetC() const {
    return PrimObjTagAs<NetTool>(*this, e_TagNetT);
}
PipeObjOpt* PipeObj::PipeM() {
    return PrimObjTagAs<PipeObjOpt>(*this, e_TagPipe);
}
PipeObjOpt const* PipeObj::PipeC() const {
    return PrimObjTagAs<PipeObjOpt>(*this, e_TagPipe);
}

int PipeObj::FindTagName(char const* name) {
    return PrimObjFindTag(c_pipeObjTags, c_pipeObjTagCount, name);
}

// Tells the two actions apart by class key; the cells carry no data. Only the chain is edited
// here, and the geometry follows in Refresh.
SSlave<Cell> PipeObj::Processing(Cell const& cell) {
    NetTool* t = NetM();
    if (t == nullptr) return SSlave<Cell>();
    if (cell.CellSKey() == PipeObj_DeleteLast::c_skey)
        t->DeletePnt();
    else if (cell.CellSKey() == PipeObj_Close::c_skey)
        t->Close();
    return SSlave<Cell>();
}

void PipeObj::Refresh() {
    if (!IsDirty()) return;
    PipeObjOpt* opt = PipeM();
    NetTool* t = NetM();
    // The rail mode, not the chain tool's line type, says what the points' values are.
    if (t != nullptr) t->m_ownerValType = true;
    // Has to happen before the base refresh at the end, so that the rebuild already sees point
    // values of the kind the new mode needs. It is skipped while the mode is unchanged.
    if (opt != nullptr && t != nullptr && opt->TagC(PipeObjOpt::e_Mode).IsDirty()) {
        opt->TagM(PipeObjOpt::e_Mode).Refresh();
        // What a point's value means for the rail mode: nothing on straight lines, a weight on
        // a curve, a corner radius on rounded lines; both adjusted by a drag, kept positive.
        static constexpr int c_valType[3][3] = {{-1, -1, -1}, {0, 1, 1}, {1, 1, 1}};
        // The mode picks the row: 1 (curve) writes 0, 1, 1 into the tool's three value type cells
        // and 2 (rounded lines) writes 1, 1, 1. A mode outside 0 to 2 would index past the table,
        // so it leaves the cells as they are.
        int const mode = opt->IntOf(PipeObjOpt::e_Mode);
        if (mode >= 0 && mode < 3)
            if (ValType* v = dynamic_cast<ValType*>(t->ToolValTypeTag().GetM()))
                for (int k = 0; k < 3; ++k)
                    if (int* p = v->TagM(k).IntDirt()) *p = c_valType[mode][k];
    }
    PrimToolObj::Refresh();
}

bool PipeObj::AllocPipe() {
    NetTool* t = NetM();
    PipeObjOpt const* opt = PipeC();
    if (t == nullptr || opt == nullptr) return false;
    int const ofsMode = opt->IntOf(PipeObjOpt::e_OfsMode);
    NetTool::Pts3 pts;
    DynamicArray<double> values;
    NetTool::Pts3 dirs;
    // The stored offset is ignored while "OfsMode" is 0. With the defaults, mode 0 and "Offset"
    // 0.5, the chain is exported with 0.0.
    double const offset = ofsMode != 0 ? opt->DblOf(PipeObjOpt::e_Offset) : 0.0;
    // The export fills pts and values, which the builder reads together. A rail needs two points,
    // so a single exported point is refused even when the export succeeds.
    if (!t->ExportChainOffsetCS(pts, &values, &dirs, offset, ofsMode == 2) || pts.Length() < 2)
        return false;
    st_UV_OPTIONS uv;
    ExportUVOptions(uv);
    // The builder bounds the rail divisions and the sides itself.
    PrimPipePolys(m_polys, opt->IntOf(PipeObjOpt::e_ShapeType), opt->DblOf(PipeObjOpt::e_Width),
                  opt->IntOf(PipeObjOpt::e_Sides), opt->IntOf(PipeObjOpt::e_Mode),
                  opt->IntOf(PipeObjOpt::e_RailDiv), pts, values, t->IsLocked(), nullptr, uv,
                  t->CalcThresh());
    m_polys.SetSketchColor(-1);
    return true;
}

void PipeObj::Draw(BaseViewport<double>& vp, CSys<double> const* cs) {
    BoolObj::Draw(vp, cs);
    NetTool* t = NetM();
    PipeObjOpt const* opt = PipeC();
    Viewport* v = dynamic_cast<Viewport*>(&vp);
    Scene* scene = m_scene.GetObj();
    // The base drawing is already done here; only the chain helpers need a full Viewport and a
    // scene, and they are left out without them.
    if (t == nullptr || opt == nullptr || v == nullptr || scene == nullptr) return;
    BEvent const* ev = scene->FocusM().EventM();
    int const mode = opt->IntOf(PipeObjOpt::e_Mode);
    // Point values are shown only where the rail mode gives them a meaning: mode 1 follows
    // "ShowWght", mode 2 follows "ShowRad", and straight lines never show them, whatever the two
    // flags say.
    bool const values = mode == 1   ? opt->IntOf(PipeObjOpt::e_ShowWght) != 0
                        : mode == 2 ? opt->IntOf(PipeObjOpt::e_ShowRad) != 0
                                    : false;
    // The current event can be null, which counts the same as bit 0 of its flags being clear.
    t->DrawHelpers(*v, ev != nullptr && (ev->m_flags & 1) != 0,
                   opt->IntOf(PipeObjOpt::e_ShowDist) != 0, opt->IntOf(PipeObjOpt::e_ShowAng) != 0,
                   values, opt->IntOf(PipeObjOpt::e_ShowId) != 0, true);
}

void RegisterPrimObjCells() {
    // The tools the objects hold; registering again changes nothing.
    RegisterRectToolCells();
    RegisterArcCircToolCells();
    RegisterNetToolCells();
    // Only the concrete objects are registered. PrimToolObj and PrimCircObj leave BuildObj
    // abstract, and their Create returns null.
    RegisterCellClass<BoxObj>();
    RegisterCellClass<CylObj>();
    RegisterCellClass<SphObj>();
    RegisterCellClass<ArcsecObj>();
    RegisterCellClass<PipeObj>();
    RegisterCellClass<PipeObj_Close>();
    RegisterCellClass<PipeObj_DeleteLast>();
    // The shape library's built-in boxes are this builder's.
    SetLibBoxPrimBuilder(&PrimLibBox);
}
