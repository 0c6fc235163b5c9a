#include "servers/arch/RectStairServer.h"

#include "servers/arch/ArchServerKit.h"
#include "servers/arch/StairServerKit.h"

#include "base/SMaster.h"
#include "cell/Tag.h"
#include "objects/stair/StepsOpt.h"
#include "options/RectToolSize.h"
#include "sys/PopupCellManager.h"

// The panel function table of the rectangle stair's panel and the panel it made.
st_XPanelFuncs* xpanfRectangleStair = nullptr;
void* panelRectangleStair = nullptr;

namespace {

// The size cell whose presets "Size Preset" lists: the shown tool's; empty once that is gone.
SSlave<Cell> rectstair_sizeSL;

std::vector<st_XPanelControl> const& RectStairCtl() {
    static std::vector<st_XPanelControl> const ctl = StairPanelTable(
        {
            StairRow(e_CtlSketchColor),
            StairRow(e_CtlSurface),
            StairRow(e_StairCtlType),
            StairRow(e_StairCtlReduce),
            StairRow(e_StairCtlStepDepth),
            StairRow(e_StairCtlStepSnap),
        },
        {
            {e_RectStairCtlMode, "Rect Mode", "iChoice"},
            {e_CtlSizePreset, "Size Preset", "iPopChoice"},
            {e_RectStairCtlWidth, "Width", "distance"},
            {e_RectStairCtlLength, "Length", "distance"},
            {e_RectStairCtl2D3D, "", "iChoice"},
            {e_RectStairCtlHeight, "Height", "distance"},
            {e_RectStairCtlShowDim, "Show Dimension", "iBoolean"},
        });
    return ctl;
}

char const* const c_rect_stair_mode_names[] = {"Center", "Corner", "Rotate", nullptr};
constexpr int c_rect_stair_dim_count = 2;

std::vector<void*> const& RectStairHints() {
    static std::vector<void*> const hints = [] {
        std::vector<void*> h = StairHintsBegin();
        StairHintNames(h, e_RectStairCtlMode, c_rect_stair_mode_names);
        StairHintNames(h, e_RectStairCtl2D3D, c_stair_dim_names);
        h.push_back(ServerHintWord(VH_XPHINT_POPUP_FUNCS));
        h.push_back(ServerHintWord(e_CtlSizePreset));
        h.push_back(ServerHintFunc(&rectstarsize_popupcount));
        h.push_back(ServerHintFunc(&rectstarsize_popupname));
        StairHintsEnd(h, {e_CtlSurface, e_StairCtlReduce, e_RectStairCtlHeight});
        return h;
    }();
    return hints;
}

PopupCellManager* RectStairPresets() {
    Cell* c = rectstair_sizeSL.GetObj();
    return c != nullptr ? c->PopupManagerM() : nullptr;
}

Tag* RectStairSizeTag(RectTool& t, unsigned long id) {
    RectToolSize* size = t.SizeM();
    if (size == nullptr) return nullptr;
    BTag& tag = size->TagM(id == e_RectStairCtlWidth ? RectToolSize::e_X : RectToolSize::e_Y);
    return tag.IsTag() ? static_cast<Tag*>(&tag) : nullptr;
}

} // namespace

void* PanelRectangleStair(void* inst) {
    if (inst != nullptr) {
        if (RectToolSize* size = static_cast<st_RectangleStairData*>(inst)->tool->SizeM())
            rectstair_sizeSL = SSlave<Cell>(*size);
        else
            rectstair_sizeSL = SSlave<Cell>();
    }
    std::vector<st_XPanelControl> const& ctl = RectStairCtl();
    static std::vector<st_XPanelData> const cdata = ServerPanelData(ctl.data());
    ServerPanelDesc const desc{
        ctl.data(), cdata.data(), &GetRectangleStair, &SetRectangleStair, RectStairHints().data(),
        0};
    panelRectangleStair = ServerPanel(xpanfRectangleStair, desc, inst);
    return panelRectangleStair;
}

int rectstarsize_popupcount(void* /*data*/) {
    return ArchPopupCount(RectStairPresets());
}

char const* rectstarsize_popupname(void* /*data*/, int index) {
    return ArchPopupName(RectStairPresets(), index);
}

void* GetRectangleStair(void* inst, unsigned long id) {
    auto* d = static_cast<st_RectangleStairData*>(inst);
    if (d == nullptr || !StairPanelHas(RectStairCtl().data(), id)) return nullptr;
    RectTool& t = *d->tool;
    static int int_index = -1;
    switch (id) {
    case e_RectStairCtlMode:
        return t.TagM(RectTool::e_Mode).IntM();
    case e_CtlSizePreset:
        int_index = -1;
        return &int_index;
    case e_RectStairCtlWidth:
    case e_RectStairCtlLength:
        return ServerTagDouble(RectStairSizeTag(t, id));
    case e_RectStairCtl2D3D:
        return t.TagM(CsTool::e_DepthType).IntM();
    case e_RectStairCtlHeight:
        return StairIs2d() ? nullptr : StairTagDouble(t.TagM(CsTool::e_Depth));
    case e_RectStairCtlShowDim:
        return ServerTagInt(StairStairsTag(StairsOpt::e_RectShowDim));
    default:
        return StairGetBlock(id);
    }
}

int SetRectangleStair(void* inst, unsigned long id, void* value) {
    auto* d = static_cast<st_RectangleStairData*>(inst);
    if (d == nullptr || value == nullptr || !StairPanelHas(RectStairCtl().data(), id))
        return VH_XPSET_IGNORED;
    RectTool& t = *d->tool;
    int const in = ArchValueInt(value);
    switch (id) {
    case e_RectStairCtlMode:
        t.ChangeMode(ServerWrapChoice(in, RectTool::c_mode_count));
        break;
    case e_CtlSizePreset:
        if (PopupCellManager* m = RectStairPresets()) {
            m->ChangePopupI(in);
            t.TagM(RectTool::e_Size).GetDirt();
            t.Refresh();
        }
        break;
    case e_RectStairCtlWidth:
    case e_RectStairCtlLength:
        t.SizeDirtSynap();
        ArchStoreDistance(RectStairSizeTag(t, id), ArchValueDouble(value));
        break;
    case e_RectStairCtl2D3D:
        StairStoreChoice(t.TagM(CsTool::e_DepthType), in, c_rect_stair_dim_count);
        break;
    case e_RectStairCtlHeight:
        t.SetDepthHndActive();
        StairStoreDouble(t.TagM(CsTool::e_Depth), ArchValueDouble(value));
        break;
    case e_RectStairCtlShowDim:
        ArchStoreFlag(StairStairsTag(StairsOpt::e_RectShowDim), in);
        break;
    default:
        if (!StairSetBlock(id, value)) return VH_XPSET_IGNORED;
        break;
    }
    return StairSetTail(d->tool, d->codes, xpanfRectangleStair, panelRectangleStair, true);
}
