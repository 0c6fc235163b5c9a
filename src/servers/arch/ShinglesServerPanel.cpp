/*
 * Shows the shingles panel and connects its controls to the preset held by the ShingleRoof and to
 * the current records of the preset and shape libraries. A read goes through c_shingles_form to
 * ShinglesGetOwn, which returns an address inside that state or a flag copy; a write goes to
 * ShinglesSetOwn, which changes the state in place. Distance ids are resolved through
 * c_shingles_values, the other ids by a switch. PanelShingle must have bound the libraries before
 * the pop-up and button callbacks can act on them, since those come from the shared library panel
 * code.
 */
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
#include "tool/construct/AdjustTool.h"

#include <iterator>

// The shingles panel, refreshed after every change it takes.
void* panelShingle = nullptr;

namespace {

// Null until a panel has been made, which is why ShinglesRefreshPanel tests it.
st_XPanelFuncs* s_shingles_xpanf = nullptr;

// Condition of the "Fix Overlay Y" row: true while the scaling bit is clear. It dereferences inst
// and its roof without a test, so it needs a live instance.
bool ShinglesNotScaling(void* inst) {
    return (static_cast<st_ShinglesData*>(inst)->roof->Preset().m_flags & c_shingleFlagScaling) ==
           0;
}

// The preset's distances are stored as typed (an overhang or offset may be negative); the
// drift is a share of the column pitch, at most all of it.
constexpr ServerRow ShinglesDistance(unsigned long id, char const* label) {
    return RowLength(id, label).Fold(ServerFold::Signed);
}

// The library block; its thumbnails keep the host's own area style.
constexpr std::array<ServerRow, 4> ShinglesLibRows() {
    // Works on a copy, so other panels that use the shared block keep their own area style.
    std::array<ServerRow, 4> rows = c_server_lib_block_rows;
    rows[0].areaStyle = 0;
    return rows;
}

// clang-format off
constexpr auto c_shingles_rows = ServerRowsOf(
    RowPop(c_shinglePresetPopupId, "Preset").Popup(&PopCnt_preset_P, &PopFnc_preset_P).Fold(ServerFold::Entry),
    RowButton(c_shingleSaveId, "Save").Click(&Btn_savePreset_P),
    RowButton(c_shingleDeleteId, "Delete").Click(&Btn_delPreset_P),
    RowPop(c_shingleLibraryPopupId, "Library").Popup(&PopCnt_dir_P, &PopFnc_dir_P).Fold(ServerFold::Entry),
    RowButton(c_shingleNewLibId, "New").Click(&Btn_newlib_P),
    RowButton(c_shingleDelLibId, "Delete").Click(&Btn_dellib_P).EndsGroup(),
    RowPop(e_ShinglesCtlShapeList, "Shape List").Popup(&PopCnt_ToolList, &PopFnc_ToolList).Fold(ServerFold::Entry),
    RowButton(e_ShinglesCtlListAdd, "add").Click(&Btn_ToolList_Add),
    RowButton(e_ShinglesCtlListReplace, "Replace").Click(&Btn_ToolList_Replace),
    RowButton(e_ShinglesCtlListRemove, "Remove").Click(&Btn_ToolList_Remove).EndsGroup(),
    ShinglesLibRows(),
    OnRow(c_shinglePreviewRowsId).Least(1),
    RowFlag(e_ShinglesCtlScaling, "Allow Shingle Scaling"),
    RowFlag(e_ShinglesCtlOverlayYFix, "Fix Overlay Y").When(&ShinglesNotScaling),
    ShinglesDistance(e_ShinglesCtlOverlayX, "Overlay X"),
    RowPercent(e_ShinglesCtlDriftX, "Drift X").Clamp(0.0, 1.0),
    ShinglesDistance(e_ShinglesCtlOverhangX, "Overhang X").EndsGroup(),
    ShinglesDistance(e_ShinglesCtlOverlayY, "Overlay Y"),
    ShinglesDistance(e_ShinglesCtlOverhangY, "Overhang Y").EndsGroup(),
    ShinglesDistance(e_ShinglesCtlOverlayTop, "Top Overlay"),
    ShinglesDistance(e_ShinglesCtlOverhangTop, "Top Overhang"),
    ShinglesDistance(e_ShinglesCtlOffsetTop, "Top Offset").EndsGroup(),
    ShinglesDistance(e_ShinglesCtlOverlaySlope, "Slope Overlay"),
    ShinglesDistance(e_ShinglesCtlOffsetSlope, "Slope Offset").EndsGroup(),
    ShinglesDistance(e_ShinglesCtlOverlayBarge, "Barge Overlay"),
    ShinglesDistance(e_ShinglesCtlOverhangBarge, "Barge Overhang"),
    ShinglesDistance(e_ShinglesCtlOffsetBarge, "Barge Offset").EndsGroup(),
    ShinglesDistance(e_ShinglesCtlInnerOffset, "Inner Offset").EndsGroup());
// clang-format on

// The preset value each distance row shows, by its id.
struct ShinglesValue {
    unsigned long id;
    // An index into the preset's m_values, not the distance itself.
    int value;
};
// A distance row needs an entry here as well as in c_shingles_rows. Without one its getter returns
// null and its setter refuses the value.
constexpr ShinglesValue c_shingles_values[] = {
    {e_ShinglesCtlOverlayX, e_ValOverlayX},
    {e_ShinglesCtlDriftX, e_ValDriftX},
    {e_ShinglesCtlOverhangX, e_ValOverhangX},
    {e_ShinglesCtlOverlayY, e_ValOverlayY},
    {e_ShinglesCtlOverhangY, e_ValOverhangY},
    {e_ShinglesCtlOverlayTop, e_ValOverlayTop},
    {e_ShinglesCtlOverhangTop, e_ValOverhangTop},
    {e_ShinglesCtlOffsetTop, e_ValOffsetTop},
    {e_ShinglesCtlOverlaySlope, e_ValOverlaySlope},
    {e_ShinglesCtlOffsetSlope, e_ValOffsetSlope},
    {e_ShinglesCtlOverlayBarge, e_ValOverlayBarge},
    {e_ShinglesCtlOverhangBarge, e_ValOverhangBarge},
    {e_ShinglesCtlOffsetBarge, e_ValOffsetBarge},
    {e_ShinglesCtlInnerOffset, e_ValInnerOffset},
};

// The preset value a distance row shows; -1 for another id.
int ShinglesValueOf(unsigned long id) {
    for (ShinglesValue const& v : c_shingles_values)
        if (v.id == id) return v.value;
    // Index 0 is a valid entry, so a miss has to be negative; callers test the sign, not for zero.
    return -1;
}

// The flags are shown as copies of the preset's flag word.
int s_shingles_flags[2] = {0, 0};

void ShinglesRefreshPanel() {
    // A refresh needs the function table, its refresh entry and a panel, so a value set before the
    // panel exists is stored without one.
    if (s_shingles_xpanf != nullptr && s_shingles_xpanf->refresh != nullptr &&
        panelShingle != nullptr)
        s_shingles_xpanf->refresh(static_cast<XPanelId>(panelShingle));
}

// The current record of a library; null without one.
st_LIB_OPTIONS* ShinglesRecord(CShapeLibrary* lib) {
    return lib != nullptr ? lib->current : nullptr;
}

// The returned addresses belong to the preset, the library records or s_shingles_flags, and the
// caller must not free them. Null means that the control has no value to show, for example when a
// library has no current record.
void* ShinglesGetOwn(st_ShinglesData& d, unsigned long id) {
    ShinglesPreset& preset = d.roof->Preset();
    st_LIB_OPTIONS* pr = ShinglesRecord(d.presets);
    st_LIB_OPTIONS* sr = ShinglesRecord(d.shapes);
    switch (id) {
    case c_shinglePresetPopupId:
        return pr != nullptr ? &pr->fileIndex : nullptr;
    case c_shingleLibraryPopupId:
        return pr != nullptr ? &pr->dirIndex : nullptr;
    case e_ShinglesCtlShapeList: {
        // Brings the selection into line with the list before the index cell is read, so the
        // pop-up is not given a stale entry.
        preset.FixListIndex();
        Cell* c = preset.m_listIndexTag.GetM();
        // The key test guards the static_cast: a missing cell, or one that is not an IdxCell,
        // gives null instead of being read as the wrong type.
        return c != nullptr && c->IsInherited(IdxCell::c_skey)
                   ? &static_cast<IdxCell*>(c)->ValM().m_val
                   : nullptr;
    }
    case c_shingleShapePopupId:
        return sr != nullptr ? &sr->fileIndex : nullptr;
    case c_shingleShapeLibId:
        return sr != nullptr ? &sr->dirIndex : nullptr;
    case c_shinglePreviewRowsId:
        // A record whose libType is -1 counts as having no library, so no row count is offered.
        return sr != nullptr && sr->libType != -1 ? &sr->previewRows : nullptr;
    case e_ShinglesCtlScaling:
    case e_ShinglesCtlOverlayYFix: {
        // Each flag has its own slot, so reading one control does not overwrite the value whose
        // address was returned for the other.
        int const k = id == e_ShinglesCtlScaling ? 0 : 1;
        int const bit = k == 0 ? c_shingleFlagScaling : c_shingleFlagOverlayYFix;
        // Reduces the masked bit to 0 or 1; a mask of 4, say, would otherwise reach the check box
        // as 4.
        s_shingles_flags[k] = (preset.m_flags & bit) != 0 ? 1 : 0;
        return &s_shingles_flags[k];
    }
    default: {
        int const v = ShinglesValueOf(id);
        return v >= 0 ? &preset.m_values[v] : nullptr;
    }
    }
}

bool ShinglesSetOwn(st_ShinglesData& d, unsigned long id, void* value) {
    // Must precede ArchValueInt, which reads the value for every id, even those that turn out to
    // be distances.
    if (value == nullptr) return false;
    ShinglesPreset& preset = d.roof->Preset();
    int const in = ArchValueInt(value);
    switch (id) {
    case c_shinglePresetPopupId:
        // The index is stored before the import because ImportPreset takes no argument and has to
        // find the choice in the library. The build later wraps this index into the folder.
        if (st_LIB_OPTIONS* r = ShinglesRecord(d.presets)) r->fileIndex = in;
        d.roof->ImportPreset();
        return true;
    case c_shingleLibraryPopupId:
        // A new folder means a different current preset, so the import has to follow the change or
        // the panel would keep the old folder's values.
        d.presets->ChangeDirIndex_LOCK(in);
        d.roof->ImportPreset();
        return true;
    case e_ShinglesCtlShapeList:
        d.roof->SetListIndex(in);
        return true;
    case c_shingleThumbId:
        // A thumbnail click is reported as taken although nothing is stored here.
        return true;
    case c_shingleShapePopupId:
        // The record takes only an index inside the folder: with 5 files, 0 to 4 are stored, while
        // -1 and 5 leave the record as it was.
        if (st_LIB_OPTIONS* r = ShinglesRecord(d.shapes);
            r != nullptr && in >= 0 && in < d.shapes->files.Length())
            r->fileIndex = in;
        ArchStoreInt(ArchSetTag(*d.shapes, BShapeLibrary::e_FileIndex), in);
        return true;
    case c_shingleShapeLibId:
        d.shapes->ChangeDirIndex_LOCK(in);
        ArchStoreInt(ArchSetTag(*d.shapes, BShapeLibrary::e_DirIndex), in);
        return true;
    case c_shinglePreviewRowsId:
        // The limits come from the control's own row, so the lower bound set by Least(1) in the
        // table governs what is stored here too.
        if (st_LIB_OPTIONS* r = ShinglesRecord(d.shapes))
            if (ServerRow const* row = ServerFindRow(c_shingles_rows, id))
                r->previewRows = ServerFoldCount(in, row->lo, row->hi);
        return true;
    case e_ShinglesCtlScaling:
    case e_ShinglesCtlOverlayYFix: {
        int const bit =
            id == e_ShinglesCtlScaling ? c_shingleFlagScaling : c_shingleFlagOverlayYFix;
        // Changes this control's bit and no other. With a flag word of 5 and a bit of 4, switching
        // off gives 1 and switching on again gives 5.
        preset.m_flags = in != 0 ? preset.m_flags | bit : preset.m_flags & ~bit;
        return true;
    }
    default: {
        int const v = ShinglesValueOf(id);
        ServerRow const* r = ServerFindRow(c_shingles_rows, id);
        // An id must be known both as a preset value and as a row; false tells the form that it
        // was not taken here.
        if (v < 0 || r == nullptr) return false;
        double x = ArchValueDouble(value);
        // ServerRowFold may adjust x to suit the row before it is stored. If it refuses, the old
        // distance stays, yet the id still counts as taken.
        if (ServerRowFold(*r, x)) preset.m_values[v] = x;
        return true;
    }
    }
}

constexpr ServerForm<st_ShinglesData> c_shingles_form{c_shingles_rows, &ShinglesGetOwn,
                                                      &ShinglesSetOwn};

} // namespace

void* PanelShingle(void* inst) {
    // The host may ask for the panel with no instance; it is still created, and only the library
    // binding is left out.
    auto* d = static_cast<st_ShinglesData*>(inst);
    static ServerRowTables const tables(c_shingles_rows, {});
    // Comes before the binding below, which is given the function table that this call receives.
    panelShingle =
        ServerPanel(s_shingles_xpanf, tables.Desc(&GetShinglePanel, &SetShinglePanel, 0), inst);
    // The library callbacks act on this tool's libraries and preset.
    if (d != nullptr) LwLibPanelBind(s_shingles_xpanf, d->shapes, nullptr, d->presets, d->roof);
    return panelShingle;
}

void* GetShinglePanel(void* inst, unsigned long id) {
    return c_shingles_form.Get(inst, id);
}

// Every value taken refreshes the panel: a preset or a list entry changes the other values.
int SetShinglePanel(void* inst, unsigned long id, void* value) {
    int const r = c_shingles_form.Set(inst, id, value);
    // The refresh follows the store, so the controls are read again with the new values. Other
    // result codes go back to the host without a refresh.
    if (r == VH_XPSET_REFRESH) ShinglesRefreshPanel();
    return r;
}
