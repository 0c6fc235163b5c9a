/*
 * Describes the rectangle UV tool's panel as a table of rows and moves values between the controls
 * and the options behind them. Rows bound to an option or a tool tag carry their own place, while
 * back projection, preset, tile size and rectangle mode go through RectUVOwnGet and RectUVOwnSet.
 * The host calls GetRectangleUV and SetRectangleUV, which hand over to c_rectuv_form, where the
 * table and the two functions meet.
 */
#include "servers/legacy/RectangleUVServer.h"

#include "servers/legacy/UVLegacyKit.h"

#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "host/LegacyPlatfLw.h"
#include "options/PopupUvSize.h"
#include "options/RectUVOpt.h"
#include "servers/frame/LibServerKit.h"

// The panel function table of the rectangle UV panel.
st_XPanelFuncs* xpanfRectangleUV = nullptr;

namespace {

// The position is the stored mode number, so the order must follow e_RectangleUVMode. Mode 3 has
// no name here.
constexpr char const* const c_rectuv_mode_names[] = {"Polygon", "Plane", "Proj", nullptr};

st_RectangleUVData& RectUVOf(void* inst) {
    return *static_cast<st_RectangleUVData*>(inst);
}

// Returned as stored, without the wrapping Build applies. A missing option gives 1, the plane
// mode, as in Build.
int RectUVMode() {
    int const* v = ServerTagInt(ServerOptSetTag(Opt::e_RectUV, RectUVOpt::e_UvMode));
    return v != nullptr ? *v : 1;
}
bool RectUVPlaneMode(void*) {
    return RectUVMode() == e_RectangleUVPlane;
}
bool RectUVProjMode(void*) {
    return RectUVMode() == e_RectangleUVProj;
}
// The tool keeps the size tag it was bound to, so a change of the link has to bind it anew;
// otherwise it would go on using the former size.
void RectUVRelink(void* inst) {
    RectangleUVBindSize(*RectUVOf(inst).tool);
}

// clang-format off
constexpr auto c_rectuv_rows = ServerRowsOf(
    c_uvlegacy_surface_rows,
    RowChoice(e_RectangleUVCtlMode, "Mapping Mode", AtOptSet(Opt::e_RectUV, RectUVOpt::e_UvMode))
        .Names(c_rectuv_mode_names).Stores(c_rectangle_uv_modes),
    RowPercent(e_RectangleUVCtlThresh, "Plane Thresh", AtOptSet(Opt::e_RectUV, RectUVOpt::e_DistPerc))
        .When(&RectUVPlaneMode),
    RowAngle(e_RectangleUVCtlAngle, "Project Angle", AtOptSet(Opt::e_RectUV, RectUVOpt::e_Angle))
        .When(&RectUVProjMode),
    RowFlag(e_RectangleUVCtlBack, "Back Projection").When(&RectUVProjMode).EndsGroup(),
    RowChoice(e_RectangleUVCtlRectMode, "Rect Mode").Names(c_server_rect_mode_names),
    RowFlag(e_RectangleUVCtlLinked, "Rect UV Linked", AtOptSet(Opt::e_RectUV, RectUVOpt::e_Linked))
        .Then(&RectUVRelink),
    c_uvlegacy_row_preset,
    RowLength(e_RectangleUVCtlSizeU, "Size U").Sized(),
    RowLength(e_RectangleUVCtlSizeV, "Size V").Sized(),
    RowFlag(e_RectangleUVCtlFix, "Fix", AtTool(CsTool::e_Fix)).EndsGroup(),
    RowFlag(e_RectangleUVCtlShowDim, "Show Dimension", AtOptSet(Opt::e_RectUV, RectUVOpt::e_ShowDim)));
// clang-format on

constexpr ServerRectIds c_rectuv_rect{e_RectangleUVCtlRectMode, 0, 0, 0};

// The shown copy of "Back Projection", a stored bool.
int s_rectuv_back = 1;

// Null when the option is missing or its cell holds no bool; the panel then has no value to show.
BoolCell* RectUVBackCell() {
    Tag* t = ServerOptSetTag(Opt::e_RectUV, RectUVOpt::e_Back);
    return t != nullptr ? dynamic_cast<BoolCell*>(t->GetM()) : nullptr;
}

// Any id other than Size U gives the V size, so only the two size controls may be passed.
BTag* RectUVSizeTag(unsigned long id) {
    PopupUvSize* s = UVLegacySize();
    if (s == nullptr) return nullptr;
    return &s->TagM(id == e_RectangleUVCtlSizeU ? RectToolSize::e_X : RectToolSize::e_Y);
}

void* RectUVOwnGet(st_RectangleUVData& d, unsigned long id) {
    switch (id) {
    case e_RectangleUVCtlBack:
        if (BoolCell* b = RectUVBackCell()) {
            // The panel reads an int through a pointer, while the option is a bool. The static
            // copy gives it an address that stays valid after the return, and is refreshed on
            // every read.
            s_rectuv_back = b->Val() ? 1 : 0;
            return &s_rectuv_back;
        }
        return nullptr;
    case c_uvlegacy_ctl_preset:
        return UVLegacyPresetShown();
    case e_RectangleUVCtlSizeU:
    case e_RectangleUVCtlSizeV:
        return ServerRowValue(c_rectuv_rows, id, RectUVSizeTag(id));
    default: {
        void* v = nullptr;
        // Ids not handled above are offered to the shared rectangle code; if it does not know the
        // id, the control gets null.
        return ServerRectGet(*d.tool, c_rectuv_rect, id, v) ? v : nullptr;
    }
    }
}

bool RectUVOwnSet(st_RectangleUVData& d, unsigned long id, void* value) {
    // Tested once here, because the cases below dereference the value without a test of their own.
    if (value == nullptr) return false;
    switch (id) {
    case e_RectangleUVCtlBack: {
        Tag* t = ServerOptSetTag(Opt::e_RectUV, RectUVOpt::e_Back);
        // Fetched through GetDirt and not RectUVBackCell, since this access changes the cell.
        auto* b = t != nullptr ? dynamic_cast<BoolCell*>(t->GetDirt()) : nullptr;
        if (b == nullptr) return false;
        b->ValM() = *static_cast<int*>(value) != 0;
        return true;
    }
    case c_uvlegacy_ctl_preset:
        UVLegacyPresetChoose(*static_cast<int*>(value));
        // The returned cell is not used; the call is made for its effect on the tool's size, which
        // has to count as changed after a new preset.
        d.tool->TagM(RectTool::e_Size).GetDirt();
        return true;
    case e_RectangleUVCtlSizeU:
    case e_RectangleUVCtlSizeV:
        // Linked, the rectangle is drawn with the tile size: it is told through its size.
        if (int const* linked = ServerTagInt(ServerOptSetTag(Opt::e_RectUV, RectUVOpt::e_Linked));
            linked != nullptr && *linked != 0)
            return ServerSetRectLength(*d.tool, id == e_RectangleUVCtlSizeU ? 0 : 1, value);
        // Not linked, only the tile size changes, and the rectangle keeps the global
        // rectangle-tool size.
        return ServerRowStore(c_rectuv_rows, id, RectUVSizeTag(id), value);
    default:
        return ServerRectSet(*d.tool, SSlave<Cell>(), c_rectuv_rect, c_rectuv_rows, id, value);
    }
}

constexpr ServerForm<st_RectangleUVData> c_rectuv_form{c_rectuv_rows, &RectUVOwnGet, &RectUVOwnSet};

} // namespace

void* PanelRectangleUV(void* inst) {
    // Static, so the tables are built on the first call and still exist after the return, when the
    // host uses the panel.
    static ServerRowTables const tables(c_rectuv_rows, {});
    return ServerPanel(xpanfRectangleUV, tables.Desc(&GetRectangleUV, &SetRectangleUV, 0), inst);
}

void* GetRectangleUV(void* inst, unsigned long id) {
    return c_rectuv_form.Get(inst, id);
}

int SetRectangleUV(void* inst, unsigned long id, void* value) {
    return c_rectuv_form.Set(inst, id, value);
}
