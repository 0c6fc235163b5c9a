/*
 * Describes the area and volume panels as constexpr row tables and answers the host's reads and
 * writes of their controls. One table serves both sides of a panel: the panel function builds the
 * host's description from it, and the matching form looks up control ids in it when the host calls
 * the Get and Set functions named in that description. A row added or renumbered in a table
 * therefore changes both sides together.
 */
#include "servers/edit/AreaServer.h"

#include "servers/edit/MeasureServerKit.h"

// The panel function tables of the area and volume panels.
st_XPanelFuncs* xpanfArea = nullptr;
st_XPanelFuncs* xpanfVolume = nullptr;

namespace {

inline constexpr char const* c_area_mode_names[] = {"polygon", "object", nullptr};

// The sketch colour shows only while the colour is the user's.
bool AreaUserColour(void* /*inst*/) {
    return ServerPrimLegInt(MeasureLeg::c_area_color, 1) == 0;
}
bool VolumeUserColour(void* /*inst*/) {
    return ServerPrimLegInt(MeasureLeg::c_volume_color, 1) == 0;
}

// clang-format off
constexpr auto c_area_rows = ServerRowsOf(
    RowChoice(e_AreaCtlColorMode, "sketch color mode", AtLeg(MeasureLeg::c_area_color)).Names(c_measure_color_mode_names),
    c_measure_row_sketch.When(&AreaUserColour).EndsGroup(),
    RowChoice(e_AreaCtlMode, "area mode", AtLeg(MeasureLeg::c_area_mode)).Names(c_area_mode_names).EndsGroup(),
    MeasureUnitRow(e_AreaCtlUnit),
    RowFlag(e_AreaCtlPermanent, "permanent dimension", AtLeg(MeasureLeg::c_area_perm)));

// No mode row here, unlike the area table, because the volume tool measures whole objects only.
constexpr auto c_volume_rows = ServerRowsOf(
    RowChoice(e_VolumeCtlColorMode, "sketch color mode", AtLeg(MeasureLeg::c_volume_color)).Names(c_measure_color_mode_names),
    c_measure_row_sketch.When(&VolumeUserColour).EndsGroup(),
    MeasureUnitRow(e_VolumeCtlUnit),
    RowFlag(e_VolumeCtlPermanent, "permanent dimension", AtLeg(MeasureLeg::c_volume_perm)));
// clang-format on

template <class D, auto const& Rows>
void* AreaGetOwn(D& /*d*/, unsigned long id) {
    // The tool's data goes unused: the unit is found through the row table and the id alone.
    return MeasureUnitGet(Rows, id);
}
template <class D, auto const& Rows>
bool AreaSetOwn(D& /*d*/, unsigned long id, void* value) {
    return MeasureUnitSet(Rows, id, value);
}

// The table is named three times and must be the same each time, or the unit would be looked up
// among the other panel's rows.
constexpr ServerForm<st_AreaData> c_area_form{c_area_rows, &AreaGetOwn<st_AreaData, c_area_rows>,
                                              &AreaSetOwn<st_AreaData, c_area_rows>};
constexpr ServerForm<st_VolumeData> c_volume_form{c_volume_rows,
                                                  &AreaGetOwn<st_VolumeData, c_volume_rows>,
                                                  &AreaSetOwn<st_VolumeData, c_volume_rows>};

} // namespace

void* PanelArea(void* inst) {
    // Built on the first call and kept for later ones; the rename sits inside the lambda because
    // the tables are const afterwards.
    static ServerRowTables const tables = [] {
        ServerRowTables t(c_area_rows, {});
        MeasureRenameData(t, e_AreaCtlPermanent, "show area");
        return t;
    }();
    return ServerPanel(xpanfArea, tables.Desc(&GetArea, &SetArea, 0), inst);
}

void* GetArea(void* inst, unsigned long id) {
    return c_area_form.Get(inst, id);
}

int SetArea(void* inst, unsigned long id, void* value) {
    return c_area_form.Set(inst, id, value);
}

void* PanelVolume(void* inst) {
    static ServerRowTables const tables = [] {
        ServerRowTables t(c_volume_rows, {});
        MeasureRenameData(t, e_VolumeCtlPermanent, "show volume");
        return t;
    }();
    return ServerPanel(xpanfVolume, tables.Desc(&GetVolume, &SetVolume, 0), inst);
}

// Ids overlap between the panels: 0x8002 is the unit here but the mode in the area panel, so each
// must keep to its own form.
void* GetVolume(void* inst, unsigned long id) {
    return c_volume_form.Get(inst, id);
}

int SetVolume(void* inst, unsigned long id, void* value) {
    return c_volume_form.Set(inst, id, value);
}
