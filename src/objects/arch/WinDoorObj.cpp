/*
 * Holds the options of the window-and-door object and turns its drawn rectangle into geometry.
 * Refresh calls AllocWindoor, which collects the layers' shapes and the parent's volumes, runs a
 * WinDoor builder and keeps two results: the polygons, moved into the tool's frame, and the drill
 * solid, left in the coordinates it was built in. Draw shows the drill and WriteModifier cuts the
 * parent with it, so both depend on the last refresh. Option tags are addressed by position, so
 * their order is part of the contract.
 */
#include "objects/arch/WinDoorObj.h"

#include "base/MemBlock.h"
#include "base/WrapIndex.h"
#include "cell/ParamCells.h"
#include "cell/ValueCells.h"
#include "library/Shape3D.h"
#include "mesh/polys/Elements.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/SinkElements.h"
#include "objbase/ObjCells.h"
#include "objects/arch/WinDoor.h"
#include "objects/arch/WindowObj.h"
#include "objects/arch/WindowOpt.h"
#include "options/Opt.h"
#include "options/OptSetTags.h"
#include "options/PopupRectToolSize.h"
#include "scene/NumPanel.h"
#include "scene/Viewport.h"
#include "tool/construct/RectCorn.h"
#include "tool/construct/RectTool.h"

#include <cmath>
#include <cstring>

namespace {

constexpr e_Col c_winDoorToolColor = static_cast<e_Col>(7);

// clang-format off
OptTagDesc const c_winDoorOptTags[] = {
    {"Mode", OptTagKind::Enum, 1, 0, &CreateCellOf<ec_TRectMode>, ec_TRectMode::c_skey, 0},
    {"OrientHV", OptTagKind::Enum, 0, 0, &CreateCellOf<ec_HV>, ec_HV::c_skey, 0},
    {"DrillMode", OptTagKind::Enum, 1, 0, &CreateCellOf<ec_DrillMode>, ec_DrillMode::c_skey, 0},
    {"DrillDepth", OptTagKind::Dist, 0.0, 0, nullptr, 0, 0},
    {"Size", OptTagKind::Nested, 0, 0, &CreateCellOf<PopupRectToolSize>, PopupRectToolSize::c_skey, 0},
    {"ShowDim", OptTagKind::Int, 0, 0, nullptr, 0, 0},
    {"Enabled0", OptTagKind::Bool, 1, 0, nullptr, 0, 0},
    {"View0", OptTagKind::Nested, 0, 0, &OptTagNew<WinDoorView>, WinDoorView::c_skey, 0},
    {"Offset0", OptTagKind::Dist, 0.0, 0, nullptr, 0, 0},
    {"Rot0", OptTagKind::Int, 0, 0, nullptr, 0, 0},
    {"Enabled1", OptTagKind::Bool, 0, 0, nullptr, 0, 0},
    {"View1", OptTagKind::Nested, 0, 0, &OptTagNew<WinDoorView>, WinDoorView::c_skey, 0},
    {"Offset1", OptTagKind::Dist, 0.0, 0, nullptr, 0, 0},
    {"Rot1", OptTagKind::Int, 0, 0, nullptr, 0, 0},
    {"Enabled2", OptTagKind::Bool, 0, 0, nullptr, 0, 0},
    {"View2", OptTagKind::Nested, 0, 0, &OptTagNew<WinDoorView>, WinDoorView::c_skey, 0},
    {"Offset2", OptTagKind::Dist, 0.0, 0, nullptr, 0, 0},
    {"Rot2", OptTagKind::Int, 0, 0, nullptr, 0, 0},
};
// clang-format on

static_assert(sizeof(c_winDoorOptTags) / sizeof(c_winDoorOptTags[0]) == WinDoorObjOpt::c_tagCount);
// The rows must stand in the order of the tag enumeration, because the accessors go by position;
// the assertion above checks the count, not the order. From "Enabled0" on, the rows repeat in
// groups of four, one group per layer.
OptTagTable const c_winDoorOptTable{c_winDoorOptTags, WinDoorObjOpt::c_tagCount};

// The argument first is the tag of layer 0. "Rot0" stands at position 9, so layer 2 gives 9 + 4 *
// 2 = 17, which is "Rot2".
int WinDoorLayerTag(int layer, int first) {
    return first + WinDoorObjOpt::c_layerTags * layer;
}

} // namespace

// ---- WinDoorView -------------------------------------------------------------------------------

WinDoorView::WinDoorView() {
    // The new view points at its window options, in agreement with the initial kind 0. The call is
    // qualified because a constructor does not dispatch to a derived override.
    WinDoorView::AllocTags();
    if (TagCount() > e_WinOpt && TagM(e_WinOpt).IsTag())
        SetPointer(static_cast<Tag&>(TagM(e_WinOpt)));
}

WinDoorView::~WinDoorView() = default;

void WinDoorView::AllocTags() {
    if (TagCount() < e_ViewTagCount) LibView::AllocTags();
    // The three tags are appended only when the set ends exactly where they belong. A repeated
    // call, or a set that already has them, therefore adds nothing, and the positions e_Kind,
    // e_WinOpt and e_DoorOpt hold.
    if (TagCount() != e_Kind) return;
    AddTag("OptI", new IntCell(0));
    AddTag("WinOpt", new LibOpt(c_windowType, "", ""));
    AddTag("DoorOpt", new LibOpt(c_doorType, "", ""));
}

void WinDoorView::DefaultTags() {
    // Each option set is given its library type before its defaults are taken. The kind goes back
    // to 0 further down, and Refresh moves the pointer to match once that tag is dirty.
    if (LibOpt* d = DoorOpt()) {
        d->SetLType(c_doorType);
        d->DefaultTags();
    }
    if (LibOpt* w = WinOpt()) {
        w->SetLType(c_windowType);
        w->DefaultTags();
    }
    if (TagCount() > e_Kind)
        if (int* v = TagM(e_Kind).IntDirt()) *v = 0;
    LibView::DefaultTags();
}

void WinDoorView::Refresh() {
    if (!IsDirty()) return;
    // The switch is read by its position: the library view's own "OptI" comes first.
    if (TagCount() > e_DoorOpt && TagC(e_Kind).IsDirty()) {
        // The pointer is switched before the base refresh, so that the base works on the newly
        // chosen options. A kind other than 0 or 1 leaves the pointer where it was. The chosen
        // options are marked dirty in either case.
        TagM(e_Kind).Refresh();
        int const kind = TagC(e_Kind).Int();
        if (kind == 0 || kind == 1) {
            int const target = kind == 0 ? e_WinOpt : e_DoorOpt;
            if (TagM(target).IsTag()) SetPointer(static_cast<Tag&>(TagM(target)));
        }
        if (LibOpt* o = Option()) o->Dirty();
    }
    LibView::Refresh();
}

int WinDoorView::Kind() const {
    return TagCount() > e_Kind ? TagC(e_Kind).Int() : 0;
}
LibOpt* WinDoorView::WinOpt() const {
    return ObjTagCell<LibOpt>(const_cast<WinDoorView&>(*this), e_WinOpt);
}
LibOpt* WinDoorView::DoorOpt() const {
    return ObjTagCell<LibOpt>(const_cast<WinDoorView&>(*this), e_DoorOpt);
}

void WinDoorView::FileName(DynamicString<char>& out) const {
    out.SetString("");
    LibOpt const* o = Option();
    char const* f = o != nullptr ? o->File() : nullptr;
    if (f == nullptr) return;
    // Only the last extension is cut: "frame.v2.obj" becomes "frame.v2". A name whose only dot
    // comes first, such as ".obj", stays whole, so the result is not emptied. Without a file the
    // result is the empty string set above.
    std::string name(f);
    size_t const dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    out.SetString(name.c_str());
}

// ---- WinDoorObjOpt -----------------------------------------------------------------------------

WinDoorObjOpt::WinDoorObjOpt() {
    WinDoorObjOpt::AllocTags();
}

WinDoorObjOpt::~WinDoorObjOpt() = default;

void WinDoorObjOpt::AllocTags() {
    if (TagCount() >= c_tagCount) return;
    OptSetAllocTags(*this, c_winDoorOptTable);
}

void WinDoorObjOpt::DefaultTags() {
    OptSetDefaultTags(*this, c_winDoorOptTable);
}

int WinDoorObjOpt::FindTagName(char const* name) {
    return OptSetFindTagName(c_winDoorOptTable, name);
}

bool WinDoorObjOpt::Enabled(int layer) const {
    // The range is checked before the position is computed, because a wrong layer could land on
    // another valid tag: layer -1 would give 6 - 4 = 2, the drill mode. The other layer accessors
    // check for the same reason.
    if (layer < 0 || layer >= c_layerCount) return false;
    BoolCell const* on = ObjTagCell<BoolCell>(*this, WinDoorLayerTag(layer, e_Enabled0));
    return on != nullptr && on->Val();
}
WinDoorView* WinDoorObjOpt::View(int layer) const {
    if (layer < 0 || layer >= c_layerCount) return nullptr;
    return ObjTagCell<WinDoorView>(const_cast<WinDoorObjOpt&>(*this),
                                   WinDoorLayerTag(layer, e_View0));
}
double WinDoorObjOpt::Offset(int layer) const {
    if (layer < 0 || layer >= c_layerCount) return 0.0;
    return OptSetDbl(*this, WinDoorLayerTag(layer, e_Offset0), 0.0);
}
int WinDoorObjOpt::Rot(int layer) const {
    if (layer < 0 || layer >= c_layerCount) return 0;
    return OptSetInt(*this, WinDoorLayerTag(layer, e_Rot0), 0);
}

// ---- WinDoorObj_Rot90 --------------------------------------------------------------------------

bool WinDoorObj_Rot90::Import(MemBlockR& in, double /*version*/) {
    // Read into a local first, so that a failed read leaves the index as it was. Export writes the
    // same single int, and the two must be changed together.
    int v = 0;
    if (!in.ReadNext(v)) return false;
    m_index.m_val = v;
    return true;
}

bool WinDoorObj_Rot90::Export(MemBlockW& out) const {
    int const v = m_index.m_val;
    out.WriteNextRaw(&v, sizeof(v));
    return true;
}

// ---- WinDoorObj --------------------------------------------------------------------------------

WinDoorObj::WinDoorObj() : ArchRectObj(nullptr, &CreateCellOf<WinDoorObjOpt>) {}

WinDoorObj::WinDoorObj(Elements& elems) : ArchRectObj(&elems, &CreateCellOf<WinDoorObjOpt>) {}

WinDoorObj::~WinDoorObj() = default;

WinDoorObjOpt* WinDoorObj::DataM() {
    return ObjTagCell<WinDoorObjOpt>(*this, e_TagData);
}
WinDoorObjOpt const* WinDoorObj::DataC() const {
    return ObjTagCell<WinDoorObjOpt>(*this, e_TagData);
}

SSlave<Cell> WinDoorObj::Processing(Cell const& cell) {
    // The class key is compared before the static cast, which has no check of its own. Any other
    // message goes on to the base handling.
    if (cell.CellSKey() == WinDoorObj_Rot90::c_skey) {
        Rotate90(static_cast<WinDoorObj_Rot90 const&>(cell).m_index);
        return SSlave<Cell>();
    }
    return Choice::Processing(cell);
}

// Adds a quarter turn to one layer. The count wraps, so 3 goes to 0 and the stored value is from 0
// to 3 afterwards. A layer out of range is ignored.
void WinDoorObj::Rotate90(Index const& index) {
    int const layer = index.m_val;
    WinDoorObjOpt* d = DataM();
    if (d == nullptr || layer < 0 || layer >= WinDoorObjOpt::c_layerCount) return;
    int const tag = WinDoorLayerTag(layer, WinDoorObjOpt::e_Rot0);
    OptSetSetInt(*d, tag, WrapIndex(d->Rot(layer) + 1, 4));
}

void WinDoorObj::Refresh() {
    if (!IsDirty()) return;
    Wrap* node = NodeM();
    if (node == nullptr) {
        // Outside a node nothing is built, and no opening of an earlier build may stay.
        ResetGeom();
        m_drill.ResetObj();
        return;
    }
    // The base refresh comes before the build, which reads the tool and the options. The old
    // geometry is dropped before AllocWindoor, which may return without building any.
    GObj::Refresh();
    ResetGeom();
    AllocWindoor(*node);
}

bool WinDoorObj::AllocWindoor(Wrap& node) {
    RectTool* tool = RectM();
    WinDoorObjOpt* data = DataM();
    if (tool == nullptr || data == nullptr) {
        m_drill.ResetObj();
        return false;
    }
    double const tol = tool->CalcThresh();
    double const w = tool->SizeX();
    double const h = tool->SizeY();
    // An unfinished or vanishing rectangle builds nothing, and no opening of an earlier build
    // may stay behind to be drawn or cut.
    CSys<double> f;
    // The comparisons are negated so that a size that is not a number is refused as well.
    // CalcToolRCSys comes last, so the frame is computed only for a finished rectangle of usable
    // size.
    if (!(w > tol) || !(h > tol) || !tool->IsPhased() || !tool->CalcToolRCSys(f)) {
        m_drill.ResetObj();
        return false;
    }
    // The node takes its name from layer 0 alone; the other layers never rename it.
    if (data->Enabled(0))
        if (WinDoorView const* v = data->View(0)) {
            DynamicString<char> name;
            v->FileName(name);
            node.SetNodeName(name);
        }

    DynamicArray<Shape3D*> shapes;
    double offsets[WinDoorObjOpt::c_layerCount];
    int turns[WinDoorObjOpt::c_layerCount];
    // A slot is added even when the layer is disabled or has no Shape3D, holding null. That keeps
    // the index of a shape equal to the index of its offset and turn, which the builder relies on.
    for (int l = 0; l < WinDoorObjOpt::c_layerCount; ++l) {
        offsets[l] = data->Offset(l);
        turns[l] = data->Rot(l);
        Shape3D* s = nullptr;
        if (data->Enabled(l))
            if (WinDoorView* v = data->View(l)) s = dynamic_cast<Shape3D*>(v->ShapeDeferMP());
        shapes.Add(s, WinDoorObjOpt::c_layerCount);
    }

    // A temporary object receives the parent's volumes for measuring. The builder keeps only a
    // pointer to it, so it has to be declared first and live as long as the builder.
    GObj wall(*m_elems);
    WindowObjParentVolumes(node, wall);
    RectCorn* corn = tool->CornM();
    // The builder holds a reference to corner options and writes its found flags there, so a tool
    // without any needs this stand-by object.
    RectCorn spare;
    WinDoor builder(*m_elems, &wall, corn != nullptr ? *corn : spare, shapes, offsets, turns);
    builder.m_instMode.IntM() = 0;
    builder.m_drillMode = data->TagC(WinDoorObjOpt::e_DrillMode).Int();
    builder.m_userDepth = OptSetDbl(*data, WinDoorObjOpt::e_DrillDepth, 0.0);

    // The opening frame in world: from the rectangle's corner, i across the width, j up the
    // height, k out of the wall (the tool's normal).
    Vec3<double> const i = f.i.Unit();
    Vec3<double> const j = f.j.Unit();
    // The rectangle's frame has its origin in the centre, so the corner lies half a width and half
    // a height back: 1 and 0.5 for a rectangle of 2 by 1.
    CSys<double> const frame(i * w, j * h, f.k.Unit(), f.origin - i * (w / 2) - j * (h / 2));

    m_polys.Reset();
    m_drill.ResetObj();
    if (builder.CreateWinDoor(m_drill, frame, tol)) {
        // The placed shapes go into the object's (the tool's) frame.
        CSys<double> const own(i, j, f.k.Unit(), f.origin);
        builder.m_polys.TransfWORLDtoCS(own);
        // A negative triple product means the frame is left-handed. The move into it then mirrors
        // the polygons, and the flip turns their faces outward again.
        if (own.i.Cross(own.j).Dot(own.k) < 0.0) builder.m_polys.Flip();
        m_polys.AddPolysNurbsUV(builder.m_polys, true, true, false);
    }
    // An empty solid is dropped, so that a drill which is present has polygons. The result below
    // is true whenever the rectangle was usable, even if no layer gave a shape.
    if (m_drill.m_obj != nullptr && m_drill.m_obj->m_pols.Length() == 0) m_drill.ResetObj();
    return true;
}

void WinDoorObj::Draw(BaseViewport<double>& vp, CSys<double> const* cs) {
    GObj::Draw(vp, cs);
    WinDoorObjOpt const* d = DataC();
    auto* view = dynamic_cast<Viewport*>(&vp);
    Polys const* drill = m_drill.m_obj;
    // The drill is shown only in a drilling mode and only on a Viewport, as the cast gives null
    // for other kinds; the object and the tool are drawn regardless.
    if (view != nullptr && d != nullptr && d->TagC(WinDoorObjOpt::e_DrillMode).Int() != 0 &&
        drill != nullptr && drill->m_pols.Length() > 0)
        for (int p = 0; p < drill->m_pols.Length(); ++p)
            if (Pol const* pol = drill->m_pols[p]) view->DRAW_POLYGON(*pol, c_winDoorToolColor);
    DrawTool(vp);
}

void WinDoorObj::WriteModifier(Wrap& parent, double tol) {
    WinDoorObjOpt const* d = DataC();
    // Drill mode 0 leaves the parent uncut, but the base step still runs. The solid is the one
    // left by the last AllocWindoor and is not rebuilt here, so the object must be refreshed
    // beforehand.
    if (RectTool* t = RectM();
        t != nullptr && d != nullptr && d->TagC(WinDoorObjOpt::e_DrillMode).Int() != 0)
        ArchCutParent(parent, m_drill.m_obj, *t, tol);
    GObj::WriteModifier(parent, tol);
}

void RegisterWinDoorObjCells() {
    RegisterCellClass<WinDoorView>();
    RegisterCellClass<WinDoorObjOpt>();
    RegisterCellClass<WinDoorObj_Rot90>();
    RegisterCellClass<WinDoorObj>();
}
