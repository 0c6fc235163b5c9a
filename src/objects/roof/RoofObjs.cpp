// The line, rectangle and n-gon roof objects.

#include "objects/roof/RoofObjs.h"

#include "base/CSys.h"
#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "mesh/polys/BEvent.h"
#include "mesh/polys/Elements.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/st_UV_OPTIONS.h"
#include "objbase/ObjCells.h"
#include "objects/roof/AutoRoofObj.h"
#include "objects/roof/ExtendRoofObj.h"
#include "objects/roof/Roof.h"
#include "objects/roof/RoofOpt.h"
#include "scene/NumPanel.h"
#include "scene/Scene.h"
#include "scene/Viewport.h"
#include "tool/construct/ArcTool.h"
#include "tool/construct/CircTool.h"
#include "tool/construct/NetTool.h"
#include "tool/construct/RectTool.h"

#include <cstring>
#include <iterator>

namespace {

// The outline colour of a roof's construction tool.
constexpr e_Col c_roofToolColor = static_cast<e_Col>(7);
// The built-in roof material's colour.
Vec3<double> const c_roofMatColor(0.5, 0.51171875, 0.63671875);

template <class C>
Cell* RoofObjMake() {
    return new C();
}

// Every tag of these tables is a cell with its own defaults.
constexpr double c_roofOwnDefaults = 0;

// Row i becomes tag 3 + i, so the rows must keep the order of LineRoofObj::e_Tag: NetT 3, Data 4,
// Roof 5, Pan 6. Roof has to stay third in all three tables, because RoofToolObj looks for it at
// tag 5 whatever the kind.
PrimOptTag const c_lineRoofObjTags[] = {{"NetT", RoofObjMake<NetTool>, c_roofOwnDefaults},
                                        {"Data", RoofObjMake<LineRoofObjOpt>, c_roofOwnDefaults},
                                        {"Roof", RoofObjMake<RoofOpt>, c_roofOwnDefaults},
                                        {"Pan", RoofObjMake<LwNumPanel>, c_roofOwnDefaults}};
PrimOptTag const c_rectRoofObjTags[] = {{"RecT", RoofObjMake<RectTool>, c_roofOwnDefaults},
                                        {"Data", RoofObjMake<RectRoofObjOpt>, c_roofOwnDefaults},
                                        {"Roof", RoofObjMake<RoofOpt>, c_roofOwnDefaults},
                                        {"Pan", RoofObjMake<LwNumPanel>, c_roofOwnDefaults}};
PrimOptTag const c_ngonRoofObjTags[] = {{"CirT", RoofObjMake<CircTool>, c_roofOwnDefaults},
                                        {"Data", RoofObjMake<NGonRoofObjOpt>, c_roofOwnDefaults},
                                        {"Roof", RoofObjMake<RoofOpt>, c_roofOwnDefaults},
                                        {"Pan", RoofObjMake<LwNumPanel>, c_roofOwnDefaults}};

// One count serves the constructors and RoofObjFindTag, which gets a bare pointer and cannot see a
// table's length. The two asserts below stop the build when one table gains or loses a row alone;
// the search could otherwise run past a shorter table's end.
constexpr int c_roofObjTagCount = static_cast<int>(std::size(c_lineRoofObjTags));
static_assert(std::size(c_rectRoofObjTags) == c_roofObjTagCount);
static_assert(std::size(c_ngonRoofObjTags) == c_roofObjTagCount);

// The kind's own table is searched first: "Roof" matches row 2 and gives 3 + 2 = 5. A null name
// skips the loop, since strcmp must not get null, and goes to BoolObj like a name the table lacks.
int RoofObjFindTag(PrimOptTag const* tags, char const* name) {
    if (name != nullptr)
        for (int i = 0; i < c_roofObjTagCount; ++i)
            if (std::strcmp(tags[i].name, name) == 0) return PrimToolObj::c_tagTool + i;
    return BoolObj::FindTagName(name);
}

// Tag i of set as a bindable tag, or null.
Tag* RoofObjBindable(HCell* set, int i) {
    // The order of the tests matters: the set is checked before its count is asked for, and the
    // index before TagM(i). IsTag guards the static_cast below, which checks nothing itself.
    if (set == nullptr || i < 0 || i >= set->TagCount() || !set->TagM(i).IsTag()) return nullptr;
    return &static_cast<Tag&>(set->TagM(i));
}

int RoofOptFlag(RoofOpt const* opt, RoofOpt::e_Tag t) {
    return opt != nullptr ? opt->Int(t) : 0;
}

} // namespace

int RoofAxisIndex(int axis) {
    int const a = ViewAxisMod8(axis);
    // Axis 13 leaves remainder 5 and stays 5, while 14 leaves 6 and falls back to 1.
    return a <= 5 ? a : 1;
}

void RoofAssignMaterial(Elements* sink, Polys& ps, int custMat, CMaterial* mat) {
    if (sink == nullptr) return;
    // The list is emptied even when the material is switched off, so nothing of an earlier build
    // stays in it. The index m below then belongs to the fresh list, and ps must already hold its
    // polygons when SetMaterial runs.
    sink->m_materials.Reset();
    // Switched off, the roof has no material and names none: the option forgets the name, as
    // the stairs' does, so that nothing shows or is saved that the roof does not use.
    if (custMat == 0) {
        // AssignRoofMaterial passes the cell of the option set itself, so a rebuild with CustMat 0
        // changes the stored option: switching CustMat back on gives the built-in "roof" material
        // until a name is set again.
        if (mat != nullptr) mat->Reset();
        return;
    }
    int const m = mat != nullptr && mat->Name().Length() > 0
                      ? sink->AddMatUniq(*mat, 3)
                      : sink->AddMatNameUniq("roof", c_roofMatColor, 3);
    ps.SetMaterial(m);
}

// ---- RoofToolObj --------------------------------------------------------------------------------

RoofOpt* RoofToolObj::RoofM() {
    return ObjTagCell<RoofOpt>(*this, c_tagRoof);
}

RoofOpt const* RoofToolObj::RoofC() const {
    return ObjTagCell<RoofOpt>(*this, c_tagRoof);
}

// Call it after a successful build: it marks the polygons m_polys holds at that moment. It takes
// the writable RoofM because the material cell may be reset.
void RoofToolObj::AssignRoofMaterial() {
    RoofOpt* opt = RoofM();
    if (opt == nullptr) return;
    RoofAssignMaterial(m_elems, m_polys, opt->Int(RoofOpt::e_CustMat),
                       ObjTagCell<CMaterial>(*opt, RoofOpt::e_RoofMat));
}

// ---- LineRoofObj --------------------------------------------------------------------------------

LineRoofObj::LineRoofObj() : RoofToolObj(nullptr, c_lineRoofObjTags, c_roofObjTagCount, e_TagPan) {
    // Runs once the base constructor has the tag table, because BindTool looks up the tool and
    // Data cells by tag number and silently skips what it does not find.
    BindTool();
}

LineRoofObj::LineRoofObj(Elements& elems)
    : RoofToolObj(&elems, c_lineRoofObjTags, c_roofObjTagCount, e_TagPan) {
    BindTool();
}

// Hands the tool the Side and Width tags of Data, so that the build can read both values from the
// tool alone. The two are bound independently: a missing tag leaves out just its own binding.
void LineRoofObj::BindTool() {
    NetTool* t = NetM();
    HCell* data = ObjTagCell<LineRoofObjOpt>(*this, e_TagData);
    if (t == nullptr) return;
    if (Tag* side = RoofObjBindable(data, LineRoofObjOpt::e_Side)) t->SetSide(*side);
    if (Tag* width = RoofObjBindable(data, LineRoofObjOpt::e_Width)) t->SetWidth(*width);
}

NetTool* LineRoofObj::NetM() {
    return ObjTagCell<NetTool>(*this, e_TagNetT);
}

int LineRoofObj::FindTagName(char const* name) {
    return RoofObjFindTag(c_lineRoofObjTags, name);
}

CSys<double> LineRoofObj::LineRoofCSys() {
    return CSys<double>(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1),
                        Vec3<double>(0, 0, 0));
}

bool LineRoofObj::AllocLineRoof() {
    NetTool* t = NetM();
    if (t == nullptr) return false;
    NetTool::Pts3 chain;
    if (!t->ExportChainCS(chain, nullptr, nullptr, nullptr) || chain.Length() < 2) return false;
    // A locked chain is closed by repeating its first point: 4 points become 5, the last equal to
    // the first. The length test comes earlier, so one locked point does not count as two. The
    // point is copied because a reference into the array would not survive Add moving its storage.
    if (t->IsLocked()) chain.Add(Vec3<double>(chain[0]), chain.Length() + 1);
    st_UV_OPTIONS uv;
    ExportUVOptions(uv);
    return AllocLineRoof(chain, t->TagC(NetTool::e_Side).Int(), t->WidthVal(), -1, t->CalcThresh(),
                         nullptr, uv);
}

bool LineRoofObj::AllocLineRoof(VectorArray<Vec3<double>, double> const& chain, int side,
                                double width, int sketch, double /*tol*/, char const* uvName,
                                st_UV_OPTIONS& uv) {
    RoofOpt* opt = RoofM();
    if (opt == nullptr || chain.Length() < 2) return false;
    RoofShape const shape = RoofReadShape(*opt, RoofForm::Object);
    if (!RoofLinePolys(m_polys, shape, chain, side, width, sketch, LineRoofCSys(), uvName, uv))
        return false;
    AssignRoofMaterial();
    return true;
}

void LineRoofObj::Draw(BaseViewport<double>& vp, CSys<double> const* cs) {
    BoolObj::Draw(vp, cs);
    NetTool* t = NetM();
    auto* view = dynamic_cast<Viewport*>(&vp);
    Scene* scene = m_scene.GetObj();
    if (t == nullptr || view == nullptr || scene == nullptr) return;
    // Without a current event the first helper argument is false; otherwise it is bit 0 of the
    // event's flags, so flags 5 give true and flags 4 give false.
    BEvent const* ev = scene->FocusC().EventC();
    RoofOpt const* opt = RoofC();
    t->DrawHelpers(*view, ev != nullptr && (ev->m_flags & 1) != 0,
                   RoofOptFlag(opt, RoofOpt::e_LineShowDist) != 0,
                   RoofOptFlag(opt, RoofOpt::e_LineShowAng) != 0, false, false, true);
}

// ---- RectRoofObj --------------------------------------------------------------------------------

RectRoofObj::RectRoofObj() : RoofToolObj(nullptr, c_rectRoofObjTags, c_roofObjTagCount, e_TagPan) {
    BindTool();
}

RectRoofObj::RectRoofObj(Elements& elems)
    : RoofToolObj(&elems, c_rectRoofObjTags, c_roofObjTagCount, e_TagPan) {
    BindTool();
}

void RectRoofObj::BindTool() {
    RectTool* t = RectM();
    HCell* data = ObjTagCell<RectRoofObjOpt>(*this, e_TagData);
    if (t == nullptr) return;
    if (Tag* size = RoofObjBindable(data, RectRoofObjOpt::e_Size)) t->SetSize(*size);
}

RectTool* RectRoofObj::RectM() {
    return ObjTagCell<RectTool>(*this, e_TagRecT);
}

int RectRoofObj::FindTagName(char const* name) {
    return RoofObjFindTag(c_rectRoofObjTags, name);
}

bool RectRoofObj::AllocRectRoof() {
    RectTool* t = RectM();
    if (t == nullptr || !t->IsPhased()) return false;
    double const tol = t->CalcThresh();
    // Both sides must be strictly larger: with a threshold of 0.01, a 5 by 0.01 rectangle gives no
    // roof. The negated form also turns away NaN, for which a comparison with > is false.
    if (!(t->SizeX() > tol && t->SizeY() > tol)) return false;
    st_UV_OPTIONS uv;
    ExportUVOptions(uv);
    return AllocRectRoof(t->Mode(), t->SizeOrientX(), t->SizeOrientY(), -1, nullptr, uv);
}

// The % operator keeps the sign of its left operand, so the mode is reduced in two steps: -1 gives
// -1, then 2, and turns the ridge as 5 does. Mode 4 gives 1 and leaves the choice to OrientHV.
// Mode 2 and a set orientation do not cancel each other.
bool RectRoofObj::AllocRectRoof(int mode, double sizeX, double sizeY, int sketch,
                                char const* uvName, st_UV_OPTIONS& uv) {
    RoofOpt* opt = RoofM();
    RectTool const* t = RectM();
    if (opt == nullptr) return false;
    RoofShape const shape = RoofReadShape(*opt, RoofForm::Object);
    // A stored mode may be any number: its remainder is taken into 0 to 2.
    int const m = (mode % 3 + 3) % 3;
    // Only a set orientation turns: an unset enumeration (-1) is not one.
    bool const turned = t != nullptr && t->TagC(CsTool::e_OrientHV).Int() == 1;
    if (!RoofRectPolys(m_polys, shape, m == 2 || turned, sizeX, sizeY, sketch, uvName, uv,
                       RoofForm::Object))
        return false;
    AssignRoofMaterial();
    return true;
}

void RectRoofObj::Draw(BaseViewport<double>& vp, CSys<double> const* cs) {
    BoolObj::Draw(vp, cs);
    RectTool* t = RectM();
    if (t == nullptr) return;
    t->DrawHelpers(vp, RoofOptFlag(RoofC(), RoofOpt::e_RectShowDim) != 0);
    t->DrawRect(vp, c_roofToolColor, false);
}

// ---- NGonRoofObj --------------------------------------------------------------------------------

NGonRoofObj::NGonRoofObj() : RoofToolObj(nullptr, c_ngonRoofObjTags, c_roofObjTagCount, e_TagPan) {}

NGonRoofObj::NGonRoofObj(Elements& elems)
    : RoofToolObj(&elems, c_ngonRoofObjTags, c_roofObjTagCount, e_TagPan) {}

CircTool* NGonRoofObj::CircM() {
    return ObjTagCell<CircTool>(*this, e_TagCirT);
}

int NGonRoofObj::FindTagName(char const* name) {
    return RoofObjFindTag(c_ngonRoofObjTags, name);
}

bool NGonRoofObj::AllocNGonRoof() {
    CircTool* t = CircM();
    NGonRoofObjOpt const* data = ObjTagCell<NGonRoofObjOpt>(*this, e_TagData);
    if (t == nullptr || data == nullptr || !t->IsPhased()) return false;
    st_UV_OPTIONS uv;
    ExportUVOptions(uv);
    // Held in a local because the builder takes the second radius by address; the pointer is good
    // for this call only.
    double const radius2 = t->RadiusB();
    return AllocNGonRoof(t->Mode(), OptSetInt(*data, NGonRoofObjOpt::e_TipEdge, 0), t->RadiusA(),
                         &radius2, OptSetInt(*data, NGonRoofObjOpt::e_Sides, 0), -1, nullptr, uv);
}

bool NGonRoofObj::AllocNGonRoof(int mode, int tipEdge, double radius, double const* radius2,
                                int sides, int sketch, char const* uvName, st_UV_OPTIONS& uv) {
    // Of the shared options the shape gets just SideSlope; the type and the front and back slopes
    // are not passed on. Reading through RoofC is enough, as AssignRoofMaterial fetches the
    // writable set itself.
    RoofOpt const* opt = RoofC();
    if (opt == nullptr) return false;
    if (!RoofNGonPolys(m_polys, opt->Dbl(RoofOpt::e_SideSlope), mode, tipEdge, radius, radius2,
                       sides, sketch, uvName, uv))
        return false;
    AssignRoofMaterial();
    return true;
}

void NGonRoofObj::Draw(BaseViewport<double>& vp, CSys<double> const* cs) {
    BoolObj::Draw(vp, cs);
    CircTool* t = CircM();
    if (t == nullptr) return;
    t->DrawHelpers(vp, RoofOptFlag(RoofC(), RoofOpt::e_NGonShowDim) != 0);
    t->DrawCirc(vp, c_roofToolColor, false);
}

// Tools and option sets are registered before the objects that hold them. The extend roof is
// included directly, while the auto roof brings its own function.
void RegisterRoofObjCells() {
    RegisterRectToolCells();
    RegisterArcCircToolCells();
    RegisterNetToolCells();
    RegisterRoofOptCells();
    RegisterCellClass<LineRoofObj>();
    RegisterCellClass<RectRoofObj>();
    RegisterCellClass<NGonRoofObj>();
    RegisterCellClass<ExtendRoofObj>();
    RegisterAutoRoofObjCells();
}
