#include "servers/legacy/CrossWalkServer.h"

#include "servers/legacy/LegacyLeg.h"

#include "base/ClampNumber.h"
#include "options/OptLeg.h"

// The panel function table of the cross walk panel.
st_XPanelFuncs* xpanfCrossWalk = nullptr;

namespace {

constexpr char const* const c_cross_geom_names[] = {"curves", "polygons", nullptr};
constexpr char const* const c_cross_mode_names[] = {"solid", "standard", "continental", "dashed",
                                                    "zebra", "ladder",   nullptr};

int CrossMode() {
    return options.m_obj != nullptr ? options.m_obj->Int32(LegacyLeg::c_cross_mode) : 2;
}
bool CrossNotZebra(void*) {
    return CrossMode() != 4;
}
bool CrossBars(void*) {
    int const m = CrossMode();
    return m == 2 || m == 4 || m == 5;
}
bool CrossZebra(void*) {
    return CrossMode() == 4;
}
bool CrossDashed(void*) {
    return CrossMode() == 3;
}
bool CrossSideLines(void*) {
    int const m = CrossMode();
    return m == 1 || m == 3 || m == 4 || m == 5;
}

constexpr ServerRow CrossLength(unsigned long id, char const* label, std::size_t offset) {
    return RowLength(id, label, AtLeg(offset));
}
// A width of the painted marks: at 0 the bars and strips are outlines of no area (or nothing
// at all as polygons), so it must be more than 0.
constexpr ServerRow CrossWidth(unsigned long id, char const* label, std::size_t offset) {
    return CrossLength(id, label, offset).MoreThan(0.0);
}

// clang-format off
constexpr auto c_cross_rows = ServerRowsOf(
    c_server_row_sketch,
    RowChoice(e_CrossCtlGeom, "Geometry Type", AtLeg(LegacyLeg::c_cross_geom))
        .Names(c_cross_geom_names).EndsGroup(),
    RowChoice(e_CrossCtlMode, "Mode", AtLeg(LegacyLeg::c_cross_mode)).Names(c_cross_mode_names).EndsGroup(),
    RowFlag(e_CrossCtlFit, "Fit to Length", AtLeg(LegacyLeg::c_cross_fit)),
    RowFlag(e_CrossCtlAlign, "Align To Sidewalk", AtLeg(LegacyLeg::c_cross_align))
        .When(&CrossNotZebra),
    // A crossing of no length has no direction: its outlines would have no area.
    RowLength(e_CrossCtlLength, "Length", AtTool(VectorTool::e_Dist)).MoreThan(0.0),
    CrossWidth(e_CrossCtlWidth, "Width", LegacyLeg::c_cross_width).EndsGroup(),
    CrossWidth(e_CrossCtlLineW, "Cross Line Width", LegacyLeg::c_cross_line_w).When(&CrossBars),
    CrossLength(e_CrossCtlLineS, "Cross Line Space", LegacyLeg::c_cross_line_s).When(&CrossBars),
    CrossLength(e_CrossCtlZebra, "Zebra Offset", LegacyLeg::c_cross_zebra).Within(0.0, c_typedLengthMax).When(&CrossZebra).EndsGroup(),
    // A dash of no length is a mark of no area.
    CrossLength(e_CrossCtlSideL, "Side Line Length", LegacyLeg::c_cross_side_l)
        .Sized().When(&CrossDashed),
    CrossWidth(e_CrossCtlSideW, "Side Line Width", LegacyLeg::c_cross_side_w)
        .When(&CrossSideLines),
    CrossLength(e_CrossCtlSideS, "Side Line Space", LegacyLeg::c_cross_side_s)
        .When(&CrossDashed).EndsGroup(),
    RowFlag(e_CrossCtlShowDim, "Show Dimensions", AtLeg(LegacyLeg::c_cross_show_dim)));
// clang-format on

constexpr ServerForm<st_CrossWalkData> c_cross_form{c_cross_rows};

} // namespace

void* PanelCrossWalk(void* inst) {
    static ServerRowTables const tables(c_cross_rows, {});
    return ServerPanel(xpanfCrossWalk, tables.Desc(&GetCrossWalk, &SetCrossWalk, 0), inst);
}

void* GetCrossWalk(void* inst, unsigned long id) {
    return c_cross_form.Get(inst, id);
}

int SetCrossWalk(void* inst, unsigned long id, void* value) {
    return c_cross_form.Set(inst, id, value);
}
