/*
 * Describes and opens three library panels, one each for 1D, 2D and 3D, from constant row tables.
 * Each table feeds both the panel's description, which carries the get and set callbacks, and a
 * form through which those callbacks read and write the instance. A button click arrives with only
 * a panel id, so its handler looks the instance up through that panel's function table and then
 * runs work shared by all three on the instance's library. The three global table pointers link
 * opening a panel to its later clicks.
 */
#include "servers/edit/LibAddServer.h"

#include "host/LwShapeLibrary.h"
#include "options/OptLeg.h"
#include "servers/edit/LibAddServerKit.h"

// The panel function tables of the three panels.
st_XPanelFuncs* xpanfLib1d = nullptr;
st_XPanelFuncs* xpanfLib2d = nullptr;
st_XPanelFuncs* xpanfLib3d = nullptr;

namespace {

// clang-format off
constexpr auto c_lib1d_rows = ServerRowsOf(
    c_libadd_row_add,
    LibAddShapeTypeRow(OptLeg::c_off_lib_1d, c_libadd_1d_type_names).EndsGroup(),
    c_libadd_tail_rows,
    OnRow(e_LibAddCtlAdd).Click(&Btn_addLIB1D),
    OnRow(e_LibAddCtlDelete).Click(&Btn_delLIB1D),
    OnRow(e_LibAddCtlCreateLib).Click(&Btn_newlibLIB1D),
    OnRow(e_LibAddCtlDeleteLib).Click(&Btn_dellibLIB1D));
// Unlike the 1D rows, this table ends in the rename variant of the tail rows. It shares its shape
// type names with the 3D table, but each table keeps the choice at its own option offset.
constexpr auto c_lib2d_rows = ServerRowsOf(
    c_libadd_row_add,
    LibAddShapeTypeRow(OptLeg::c_off_lib_2d, c_libadd_multi_type_names).EndsGroup(),
    c_libadd_tail_rename_rows,
    OnRow(e_LibAddCtlAdd).Click(&Btn_addLIB2D),
    OnRow(e_LibAddCtlDelete).Click(&Btn_delLIB2D),
    OnRow(e_LibAddCtlCreateLib).Click(&Btn_newlibLIB2D),
    OnRow(e_LibAddCtlDeleteLib).Click(&Btn_dellibLIB2D));
// The solids' shape type is a row of buttons.
constexpr auto c_lib3d_rows = ServerRowsOf(
    c_libadd_row_add,
    LibAddShapeTypeRow(OptLeg::c_off_lib_3d, c_libadd_multi_type_names).Buttons().EndsGroup(),
    c_libadd_tail_rename_rows,
    OnRow(e_LibAddCtlAdd).Click(&Btn_addLIB3D),
    OnRow(e_LibAddCtlDelete).Click(&Btn_delLIB3D),
    OnRow(e_LibAddCtlCreateLib).Click(&Btn_newlibLIB3D),
    OnRow(e_LibAddCtlDeleteLib).Click(&Btn_dellibLIB3D));
// clang-format on

// The library block's values (the shape type is a row of the legacy block).
void* LibAddGetOwn(st_LibAddData& d, unsigned long id) {
    return ServerGetLib(d.lib, id);
}
// The result passes on whether ServerSetLib accepted the id.
bool LibAddSetOwn(st_LibAddData& d, unsigned long id, void* value) {
    return ServerSetLib(d.lib, id, value);
}

// Each form is built on the same rows as its panel's tables, so a row added to the constant
// reaches both the description and the value access.
constexpr ServerForm<st_LibAddData> c_lib1d_form{c_lib1d_rows, &LibAddGetOwn, &LibAddSetOwn};
constexpr ServerForm<st_LibAddData> c_lib2d_form{c_lib2d_rows, &LibAddGetOwn, &LibAddSetOwn};
constexpr ServerForm<st_LibAddData> c_lib3d_form{c_lib3d_rows, &LibAddGetOwn, &LibAddSetOwn};

// The table pointer is taken by reference, so a table stored during opening lands in the panel's
// global, where the button handlers read it. A null inst still opens a panel, bound to no library
// and recorded nowhere.
void* LibAddPanel(st_XPanelFuncs*& xpanf, ServerRowTables const& tables, XPanelGetFunc* get,
                  XPanelSetFunc* set, void* inst) {
    auto* d = static_cast<st_LibAddData*>(inst);
    void* panel = ServerPanel(xpanf, tables.Desc(get, set, e_LibAddCtlAdd), inst);
    // The thumbnails and the pop-ups show this server's library.
    LwLibPanelBind(xpanf, d != nullptr ? d->lib : nullptr, nullptr, nullptr, nullptr);
    if (d != nullptr) d->panel = panel;
    return panel;
}

// The cast is unchecked: D must be the type the panel was opened with. The control id must stay
// the one LibAddPanel gives to Desc.
template <class D>
D* LibAddOf(st_XPanelFuncs const* xpanf, XPanelId panel) {
    return static_cast<D*>(ServerPanelInstance(xpanf, panel, e_LibAddCtlAdd));
}

} // namespace

void* Panel1dlib(void* inst) {
    // Built on the first call and kept for the rest of the run, so every later opening reuses the
    // same tables.
    static ServerRowTables const tables(c_lib1d_rows, {});
    return LibAddPanel(xpanfLib1d, tables, &GetLIB1DPanel, &SetLIB1DPanel, inst);
}

void* Panel2dlib(void* inst) {
    static ServerRowTables const tables(c_lib2d_rows, {});
    return LibAddPanel(xpanfLib2d, tables, &GetLIB2DPanel, &SetLIB2DPanel, inst);
}

void* Panel3dlib(void* inst) {
    static ServerRowTables const tables(c_lib3d_rows, {});
    return LibAddPanel(xpanfLib3d, tables, &GetLIB3DPanel, &SetLIB3DPanel, inst);
}

void* GetLIB1DPanel(void* inst, unsigned long id) {
    return c_lib1d_form.Get(inst, id);
}
int SetLIB1DPanel(void* inst, unsigned long id, void* value) {
    return c_lib1d_form.Set(inst, id, value);
}

void* GetLIB2DPanel(void* inst, unsigned long id) {
    return c_lib2d_form.Get(inst, id);
}
int SetLIB2DPanel(void* inst, unsigned long id, void* value) {
    return c_lib2d_form.Set(inst, id, value);
}

void* GetLIB3DPanel(void* inst, unsigned long id) {
    return c_lib3d_form.Get(inst, id);
}
int SetLIB3DPanel(void* inst, unsigned long id, void* value) {
    return c_lib3d_form.Set(inst, id, value);
}

namespace {

// A button of the block other than "add shape", on the library of the panel's instance.
void LibAddButton(void (*work)(st_XPanelFuncs const*, XPanelId, CShapeLibrary*),
                  st_XPanelFuncs const* xpanf, XPanelId panel) {
    // When no instance is found for the panel, the click does nothing.
    if (auto* d = LibAddOf<st_LibAddData>(xpanf, panel)) work(xpanf, panel, d->lib);
}

} // namespace

// The handler must name the table of its own panel, since the id alone does not tell which of the
// three it belongs to. The global is read at the click, after the panel has been opened.
void Btn_delLIB1D(XPanelId panel, int /*controlId*/) {
    LibAddButton(&LibAddDeleteShape, xpanfLib1d, panel);
}
void Btn_newlibLIB1D(XPanelId panel, int /*controlId*/) {
    LibAddButton(&LibAddNewFolder, xpanfLib1d, panel);
}
void Btn_dellibLIB1D(XPanelId panel, int /*controlId*/) {
    LibAddButton(&LibAddDeleteFolder, xpanfLib1d, panel);
}

void Btn_delLIB2D(XPanelId panel, int /*controlId*/) {
    LibAddButton(&LibAddDeleteShape, xpanfLib2d, panel);
}
void Btn_newlibLIB2D(XPanelId panel, int /*controlId*/) {
    LibAddButton(&LibAddNewFolder, xpanfLib2d, panel);
}
void Btn_dellibLIB2D(XPanelId panel, int /*controlId*/) {
    LibAddButton(&LibAddDeleteFolder, xpanfLib2d, panel);
}

void Btn_delLIB3D(XPanelId panel, int /*controlId*/) {
    LibAddButton(&LibAddDeleteShape, xpanfLib3d, panel);
}
void Btn_newlibLIB3D(XPanelId panel, int /*controlId*/) {
    LibAddButton(&LibAddNewFolder, xpanfLib3d, panel);
}
void Btn_dellibLIB3D(XPanelId panel, int /*controlId*/) {
    LibAddButton(&LibAddDeleteFolder, xpanfLib3d, panel);
}
