/*
 * The panel of the legacy quad UV tool: a row table ties the stretch, flip and orientation
 * controls straight to option or tool tags. What remains, the size preset and the two tile sizes,
 * goes through QuadUVOwnGet and QuadUVOwnSet, which reach the size record shared by the legacy UV
 * tools. GetQuadUV and SetQuadUV pass control ids to the form that joins the two.
 */
#include "servers/legacy/QuadUVServer.h"

#include "servers/legacy/UVLegacyKit.h"

#include "cell/Tag.h"
#include "host/LegacyPlatfLw.h"
#include "options/PopupUvSize.h"
#include "options/QuadUVOpt.h"

// The panel function table of the legacy quad UV panel.
st_XPanelFuncs* xpanfQuadUV = nullptr;

namespace {

// The order matters: position 1, "Vertical", is the value BuildQuadUV tests for its quarter turn.
constexpr char const* const c_quaduv_align_names[] = {"Horizontal", "Vertical", nullptr};

// A missing option counts as not stretched, so the size field stays visible.
bool QuadUVStretchOff(int tag) {
    int const* v = ServerTagInt(ServerOptSetTag(Opt::e_QuadUV, tag));
    return v == nullptr || *v == 0;
}
bool QuadUVSizeUShown(void*) {
    return QuadUVStretchOff(QuadUVOpt::e_StretchU);
}
bool QuadUVSizeVShown(void*) {
    return QuadUVStretchOff(QuadUVOpt::e_StretchV);
}

// clang-format off
constexpr auto c_quaduv_rows = ServerRowsOf(
    c_uvlegacy_surface_rows,
    c_uvlegacy_row_preset,
    RowLength(e_QuadUVCtlUSize, "U Size").Sized().When(&QuadUVSizeUShown),
    RowLength(e_QuadUVCtlVSize, "V Size").Sized().When(&QuadUVSizeVShown),
    RowFlag(e_QuadUVCtlStretchU, "Stretch U", AtOptSet(Opt::e_QuadUV, QuadUVOpt::e_StretchU)),
    RowFlag(e_QuadUVCtlStretchV, "Stretch V", AtOptSet(Opt::e_QuadUV, QuadUVOpt::e_StretchV)).EndsGroup(),
    RowChoice(e_QuadUVCtlAlign, "Align UV", AtTool(CsTool::e_OrientHV)).Names(c_quaduv_align_names),
    RowFlag(e_QuadUVCtlFlipU, "Flip U", AtOptSet(Opt::e_QuadUV, QuadUVOpt::e_FlipU)),
    RowFlag(e_QuadUVCtlFlipV, "Flip V", AtOptSet(Opt::e_QuadUV, QuadUVOpt::e_FlipV)));
// clang-format on

BTag* QuadUVSizeTag(unsigned long id) {
    // Any id other than "U Size" gives the Y size, so callers must pass one of the two size
    // controls. Null without a size record.
    PopupUvSize* s = UVLegacySize();
    if (s == nullptr) return nullptr;
    return &s->TagM(id == e_QuadUVCtlUSize ? RectToolSize::e_X : RectToolSize::e_Y);
}

// Null for ids not handled here; the bound rows carry their own storage.
void* QuadUVOwnGet(st_QuadUVData&, unsigned long id) {
    switch (id) {
    case c_uvlegacy_ctl_preset:
        return UVLegacyPresetShown();
    case e_QuadUVCtlUSize:
    case e_QuadUVCtlVSize:
        return ServerRowValue(c_quaduv_rows, id, QuadUVSizeTag(id));
    default:
        return nullptr;
    }
}

bool QuadUVOwnSet(st_QuadUVData&, unsigned long id, void* value) {
    // Tested first because the preset case reads through the pointer.
    if (value == nullptr) return false;
    switch (id) {
    case c_uvlegacy_ctl_preset:
        // Choosing a preset reports success whatever the index; the size cases report whether the
        // row stored the value.
        UVLegacyPresetChoose(*static_cast<int*>(value));
        return true;
    case e_QuadUVCtlUSize:
    case e_QuadUVCtlVSize:
        return ServerRowStore(c_quaduv_rows, id, QuadUVSizeTag(id), value);
    default:
        return false;
    }
}

constexpr ServerForm<st_QuadUVData> c_quaduv_form{c_quaduv_rows, &QuadUVOwnGet, &QuadUVOwnSet};

} // namespace

void* PanelQuadUV(void* inst) {
    // Built once and kept, so the descriptions given to the panel stay valid after the return.
    static ServerRowTables const tables(c_quaduv_rows, {});
    // The 0 stands where the profile panel names a button: these rows have no button that must
    // look up its instance.
    return ServerPanel(xpanfQuadUV, tables.Desc(&GetQuadUV, &SetQuadUV, 0), inst);
}

void* GetQuadUV(void* inst, unsigned long id) {
    return c_quaduv_form.Get(inst, id);
}

int SetQuadUV(void* inst, unsigned long id, void* value) {
    return c_quaduv_form.Set(inst, id, value);
}
