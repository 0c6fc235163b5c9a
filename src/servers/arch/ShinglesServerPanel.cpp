#include "servers/arch/ShinglesServer.h"

#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "host/LegacyPlatfLw.h"
#include "host/LwShapeLibrary.h"
#include "library/CShapeLibrary.h"
#include "library/ParamPreset.h"
#include "objects/roof/ShingleParts.h"
#include "objects/roof/ShingleRoof.h"
#include "servers/arch/ArchServerKit.h"

#include <algorithm>
#include <cmath>
#include <iterator>

// The shingles panel, refreshed after every change it takes.
void* panelShingle = nullptr;

namespace {

st_XPanelFuncs* s_shingles_xpanf = nullptr;

// The preset distances in panel order, with the preset value each shows.
struct ShinglesValueCtl {
    unsigned long id;
    char const* label;
    char const* cls;
    int value;
};
ShinglesValueCtl const c_shingles_values[] = {
    {e_ShinglesCtlOverlayX, "Overlay X", "distance", e_ValOverlayX},
    {e_ShinglesCtlDriftX, "Drift X", "percent", e_ValDriftX},
    {e_ShinglesCtlOverhangX, "Overhang X", "distance", e_ValOverhangX},
    {e_ShinglesCtlOverlayY, "Overlay Y", "distance", e_ValOverlayY},
    {e_ShinglesCtlOverhangY, "Overhang Y", "distance", e_ValOverhangY},
    {e_ShinglesCtlOverlayTop, "Top Overlay", "distance", e_ValOverlayTop},
    {e_ShinglesCtlOverhangTop, "Top Overhang", "distance", e_ValOverhangTop},
    {e_ShinglesCtlOffsetTop, "Top Offset", "distance", e_ValOffsetTop},
    {e_ShinglesCtlOverlaySlope, "Slope Overlay", "distance", e_ValOverlaySlope},
    {e_ShinglesCtlOffsetSlope, "Slope Offset", "distance", e_ValOffsetSlope},
    {e_ShinglesCtlOverlayBarge, "Barge Overlay", "distance", e_ValOverlayBarge},
    {e_ShinglesCtlOverhangBarge, "Barge Overhang", "distance", e_ValOverhangBarge},
    {e_ShinglesCtlOffsetBarge, "Barge Offset", "distance", e_ValOffsetBarge},
    {e_ShinglesCtlInnerOffset, "Inner Offset", "distance", e_ValInnerOffset},
};

// The control table: the preset block, the tool list, the shape block, the flags and the
// distances.
std::vector<st_XPanelControl> const& ShinglesControls() {
    static std::vector<st_XPanelControl> const ctl = [] {
        std::vector<st_XPanelControl> c(std::begin(c_shingleLibControls),
                                        std::begin(c_shingleLibControls) + 6);
        c.push_back({e_ShinglesCtlShapeList, "Shape List", "iPopChoice"});
        c.push_back({e_ShinglesCtlListAdd, "add", "vButton"});
        c.push_back({e_ShinglesCtlListReplace, "Replace", "vButton"});
        c.push_back({e_ShinglesCtlListRemove, "Remove", "vButton"});
        c.insert(c.end(), std::begin(c_shingleLibControls) + 6, std::end(c_shingleLibControls));
        c.push_back({e_ShinglesCtlScaling, "Allow Shingle Scaling", "iBoolean"});
        c.push_back({e_ShinglesCtlOverlayYFix, "Fix Overlay Y", "iBoolean"});
        for (ShinglesValueCtl const& v : c_shingles_values) c.push_back({v.id, v.label, v.cls});
        c.push_back({0, nullptr, nullptr});
        return c;
    }();
    return ctl;
}

std::vector<void*> const& ShinglesHints() {
    static std::vector<void*> const hints = [] {
        std::vector<void*> h;
        LwShingleLibHints(h);
        XPanelButtonFunc* const add = &Btn_ToolList_Add;
        XPanelButtonFunc* const replace = &Btn_ToolList_Replace;
        XPanelButtonFunc* const remove = &Btn_ToolList_Remove;
        void* const words[] = {ServerHintWord(VH_XPHINT_POPUP_FUNCS),
                               ServerHintWord(e_ShinglesCtlShapeList),
                               ServerHintFunc(&PopCnt_ToolList),
                               ServerHintFunc(&PopFnc_ToolList),
                               ServerHintWord(VH_XPHINT_BUTTON),
                               ServerHintWord(e_ShinglesCtlListAdd),
                               ServerHintFunc(add),
                               ServerHintWord(VH_XPHINT_BUTTON),
                               ServerHintWord(e_ShinglesCtlListRemove),
                               ServerHintFunc(remove),
                               ServerHintWord(VH_XPHINT_BUTTON),
                               ServerHintWord(e_ShinglesCtlListReplace),
                               ServerHintFunc(replace),
                               ServerHintWord(VH_XPHINT_GROUP_END),
                               ServerHintWord(c_shingleDelLibId),
                               ServerHintWord(e_ShinglesCtlListRemove),
                               ServerHintWord(c_shinglePreviewRowsId),
                               ServerHintWord(e_ShinglesCtlOverhangX),
                               ServerHintWord(e_ShinglesCtlOverhangY),
                               ServerHintWord(e_ShinglesCtlOffsetTop),
                               ServerHintWord(e_ShinglesCtlOffsetSlope),
                               ServerHintWord(e_ShinglesCtlOffsetBarge),
                               ServerHintWord(e_ShinglesCtlInnerOffset),
                               nullptr,
                               nullptr};
        h.insert(h.end(), std::begin(words), std::end(words));
        return h;
    }();
    return hints;
}

// The preset value a distance control shows; -1 for another id.
int ShinglesValueOf(unsigned long id) {
    for (ShinglesValueCtl const& v : c_shingles_values)
        if (v.id == id) return v.value;
    return -1;
}

// The flags are shown as copies of the preset's flag word.
int s_shingles_flags[2] = {0, 0};

void ShinglesRefreshPanel() {
    if (s_shingles_xpanf != nullptr && s_shingles_xpanf->refresh != nullptr &&
        panelShingle != nullptr)
        s_shingles_xpanf->refresh(static_cast<XPanelId>(panelShingle));
}

// The current record of a library; null without one.
st_LIB_OPTIONS* ShinglesRecord(CShapeLibrary* lib) {
    return lib != nullptr ? lib->current : nullptr;
}

} // namespace

void* PanelShingle(void* inst) {
    auto* d = static_cast<st_ShinglesData*>(inst);
    static std::vector<st_XPanelData> const cdata = ServerPanelData(ShinglesControls().data());
    ServerPanelDesc const desc{ShinglesControls().data(), cdata.data(),           &GetShinglePanel,
                               &SetShinglePanel,          ShinglesHints().data(), 0};
    panelShingle = ServerPanel(s_shingles_xpanf, desc, inst);
    // The library callbacks act on this tool's libraries and preset.
    if (d != nullptr) LwLibPanelBind(s_shingles_xpanf, d->shapes, nullptr, d->presets, d->roof);
    return panelShingle;
}

void* GetShinglePanel(void* inst, unsigned long id) {
    auto* d = static_cast<st_ShinglesData*>(inst);
    if (d == nullptr) return nullptr;
    ShinglesPreset& preset = d->roof->Preset();
    st_LIB_OPTIONS* pr = ShinglesRecord(d->presets);
    st_LIB_OPTIONS* sr = ShinglesRecord(d->shapes);
    switch (id) {
    case c_shinglePresetPopupId:
        return pr != nullptr ? &pr->fileIndex : nullptr;
    case c_shingleLibraryPopupId:
        return pr != nullptr ? &pr->dirIndex : nullptr;
    case e_ShinglesCtlShapeList: {
        preset.FixListIndex();
        Cell* c = preset.m_listIndexTag.GetM();
        return c != nullptr && c->IsInherited(IdxCell::c_skey)
                   ? &static_cast<IdxCell*>(c)->ValM().m_val
                   : nullptr;
    }
    case c_shingleShapePopupId:
        return sr != nullptr ? &sr->fileIndex : nullptr;
    case c_shingleShapeLibId:
        return sr != nullptr ? &sr->dirIndex : nullptr;
    case c_shinglePreviewRowsId:
        return sr != nullptr && sr->libType != -1 ? &sr->previewRows : nullptr;
    case e_ShinglesCtlScaling:
        s_shingles_flags[0] = (preset.m_flags & c_shingleFlagScaling) != 0 ? 1 : 0;
        return &s_shingles_flags[0];
    case e_ShinglesCtlOverlayYFix:
        if ((preset.m_flags & c_shingleFlagScaling) != 0) return nullptr;
        s_shingles_flags[1] = (preset.m_flags & c_shingleFlagOverlayYFix) != 0 ? 1 : 0;
        return &s_shingles_flags[1];
    default: {
        int const v = ShinglesValueOf(id);
        return v >= 0 ? &preset.m_values[v] : nullptr;
    }
    }
}

int SetShinglePanel(void* inst, unsigned long id, void* value) {
    auto* d = static_cast<st_ShinglesData*>(inst);
    if (d == nullptr || value == nullptr) return VH_XPSET_IGNORED;
    ShinglesPreset& preset = d->roof->Preset();
    int const in = ArchValueInt(value);
    switch (id) {
    case c_shinglePresetPopupId:
        if (st_LIB_OPTIONS* r = ShinglesRecord(d->presets)) r->fileIndex = in;
        d->roof->ImportPreset();
        break;
    case c_shingleLibraryPopupId:
        d->presets->ChangeDirIndex_LOCK(in);
        d->roof->ImportPreset();
        break;
    case e_ShinglesCtlShapeList:
        d->roof->SetListIndex(in);
        break;
    case c_shingleThumbId:
        break;
    case c_shingleShapePopupId:
        if (st_LIB_OPTIONS* r = ShinglesRecord(d->shapes);
            r != nullptr && in >= 0 && in < d->shapes->files.Length())
            r->fileIndex = in;
        ArchStoreInt(ArchSetTag(*d->shapes, BShapeLibrary::e_FileIndex), in);
        break;
    case c_shingleShapeLibId:
        d->shapes->ChangeDirIndex_LOCK(in);
        ArchStoreInt(ArchSetTag(*d->shapes, BShapeLibrary::e_DirIndex), in);
        break;
    case c_shinglePreviewRowsId:
        if (st_LIB_OPTIONS* r = ShinglesRecord(d->shapes)) r->previewRows = std::max(in, 1);
        break;
    case e_ShinglesCtlScaling:
    case e_ShinglesCtlOverlayYFix: {
        int const bit =
            id == e_ShinglesCtlScaling ? c_shingleFlagScaling : c_shingleFlagOverlayYFix;
        preset.m_flags = in != 0 ? preset.m_flags | bit : preset.m_flags & ~bit;
        break;
    }
    default: {
        int const v = ShinglesValueOf(id);
        if (v < 0) return VH_XPSET_IGNORED;
        double const x = ArchValueDouble(value);
        if (!std::isfinite(x)) break;
        // The drift is a fraction of the column pitch.
        preset.m_values[v] = v == e_ValDriftX ? std::clamp(x, 0.0, 1.0) : x;
        break;
    }
    }
    ServerSetTaken(nullptr, d->codes);
    ShinglesRefreshPanel();
    return VH_XPSET_REFRESH;
}
