/*
 * Describes the library panel and answers its controls. One row table drives both the layout and
 * the get and set calls: the tool's subtype is handled here, and other ids that reach the tool's
 * own handlers go on to the library. The subtype pop-up is filled from the library the panel
 * currently shows, while the buttons first find the tool instance behind their panel and do
 * nothing without one.
 */
#include "servers/edit/ArchLibServer.h"

#include "host/LwShapeLibrary.h"
#include "library/CShapeLibrary.h"
#include "servers/edit/LibAddServerKit.h"
#include "tool/construct/AddLibTool.h"

// The panel function table of the ArchViz library panel.
st_XPanelFuncs* xpanfArchLib = nullptr;

namespace {

// The subtypes of a library type: their count and names (none for the elements' two).
struct ArchLibSubtypes {
    // Compared with CurLibType(), which is not the "Lib Type" index: shingles are 7 here but 4 in
    // that list.
    int type;
    int count;
    char const* const* names;
};
constexpr char const* c_archlib_wall_names[] = {"Front Wall", "Front-Back Wall"};
constexpr char const* c_archlib_shingle_names[] = {
    "Shingle", "Left",      "Right",      "Top",         "Top Start", "Top End",
    "Slope",   "Slope End", "Barge Left", "Barge Right", "Connect"};
constexpr char const* c_archlib_furniture_names[] = {"floor-base", "wall-base"};
// Each count is written by hand and must equal the length of its name array, as get_subtype_name
// relies on it as the bound. Types without a row, such as 5 and 6, have no subtypes.
constexpr ArchLibSubtypes c_archlib_subtypes[] = {{3, 2, c_archlib_wall_names},
                                                  {4, 2, c_archlib_wall_names},
                                                  {7, 11, c_archlib_shingle_names},
                                                  {8, 2, nullptr},
                                                  {9, 2, c_archlib_furniture_names}};

ArchLibSubtypes const* ArchLibSubtypesOf(int type) {
    for (ArchLibSubtypes const& s : c_archlib_subtypes)
        if (s.type == type) return &s;
    return nullptr;
}

// The subtypes of the library the panel shows.
ArchLibSubtypes const* ArchLibShownSubtypes() {
    // The pop-up callbacks make no use of their data argument, so the library comes from the
    // global panel state and may be null.
    return glv.thumbLib != nullptr ? ArchLibSubtypesOf(glv.thumbLib->CurLibType()) : nullptr;
}

// Takes no value itself: it reads the type back from the settings, so the row must have stored the
// choice before this runs.
void ArchLibTypeTaken(void* inst) {
    auto& d = *static_cast<st_ARCHLIB*>(inst);
    d.tool->ChangeMode(ArchLibType());
}

// clang-format off
constexpr auto c_archlib_rows = ServerRowsOf(
    RowChoice(e_ArchLibCtlType, "Lib Type", AtLeg(c_archlib_type_offset)).Names(c_archlib_type_names).Then(&ArchLibTypeTaken).Buttons(),
    RowPop(e_ArchLibCtlSubtype, "Shape Type").Popup(&get_subtype_count, &get_subtype_name).EndsGroup(),
    c_libadd_row_add.EndsGroup(),
    c_libadd_tail_rows,
    OnRow(e_LibAddCtlAdd).Click(&Btn_addARCHLIB),
    OnRow(e_LibAddCtlDelete).Click(&Btn_delARCHLIB),
    OnRow(e_LibAddCtlCreateLib).Click(&Btn_newlibARCHLIB),
    OnRow(e_LibAddCtlDeleteLib).Click(&Btn_dellibARCHLIB));
// clang-format on

void* ArchLibGetOwn(st_ARCHLIB& d, unsigned long id) {
    // Hands out the address of the tool's own field, so the pointer is good only as long as the
    // tool lives.
    if (id == e_ArchLibCtlSubtype) return &d.tool->m_subtype;
    return ServerGetLib(d.lib, id);
}

bool ArchLibSetOwn(st_ARCHLIB& d, unsigned long id, void* value) {
    if (id == e_ArchLibCtlSubtype) {
        // Wrapped by the row into the current type's subtypes (0 when it has none).
        if (value != nullptr) d.tool->m_subtype = *static_cast<int*>(value);
        // A null value leaves the subtype alone, yet the id still counts as taken and is not
        // passed to the library.
        return true;
    }
    return ServerSetLib(d.lib, id, value);
}

constexpr ServerForm<st_ARCHLIB> c_archlib_form{c_archlib_rows, &ArchLibGetOwn, &ArchLibSetOwn};

st_ARCHLIB* ArchLibOf(XPanelId panel) {
    // The add control's id must be the one PanelArchLib gives to the descriptor, as both use it to
    // tie a panel to its instance.
    return static_cast<st_ARCHLIB*>(ServerPanelInstance(xpanfArchLib, panel, e_LibAddCtlAdd));
}

} // namespace

void* PanelArchLib(void* inst) {
    // Built on the first call and reused for each later panel, since the rows are constant.
    static ServerRowTables const tables(c_archlib_rows, {});
    auto* d = static_cast<st_ARCHLIB*>(inst);
    void* panel = ServerPanel(
        xpanfArchLib, tables.Desc(&GetARCHLIBPanel, &SetARCHLIBPanel, e_LibAddCtlAdd), inst);
    LwLibPanelBind(xpanfArchLib, d != nullptr ? d->lib : nullptr, nullptr, nullptr, nullptr);
    if (d != nullptr) d->panel = panel;
    return panel;
}

void* GetARCHLIBPanel(void* inst, unsigned long id) {
    return c_archlib_form.Get(inst, id);
}

int SetARCHLIBPanel(void* inst, unsigned long id, void* value) {
    return c_archlib_form.Set(inst, id, value);
}

int get_subtype_count(void* /*data*/) {
    ArchLibSubtypes const* s = ArchLibShownSubtypes();
    return s != nullptr ? s->count : 0;
}

char const* get_subtype_name(void* /*data*/, int index) {
    ArchLibSubtypes const* s = ArchLibShownSubtypes();
    // Elements (type 8) have a count of 2 but no names, so both indices give null. For furniture,
    // index 1 gives "wall-base" and index 2 is out of range.
    if (s == nullptr || s->names == nullptr || index < 0 || index >= s->count) return nullptr;
    return s->names[index];
}

void Btn_delARCHLIB(XPanelId panel, int /*controlId*/) {
    if (st_ARCHLIB* d = ArchLibOf(panel)) LibAddDeleteShape(xpanfArchLib, panel, d->lib);
}

void Btn_newlibARCHLIB(XPanelId panel, int /*controlId*/) {
    if (st_ARCHLIB* d = ArchLibOf(panel)) LibAddNewFolder(xpanfArchLib, panel, d->lib);
}

void Btn_dellibARCHLIB(XPanelId panel, int /*controlId*/) {
    if (st_ARCHLIB* d = ArchLibOf(panel)) LibAddDeleteFolder(xpanfArchLib, panel, d->lib);
}
