/*
 * Describes the curve divide panel by a single table of one count row, which the panel's
 * construction, its reads and its writes all share.
 */
#include "servers/legacy/CurDivideServer.h"

#include "servers/legacy/LegacyLeg.h"

// The panel function table of the curve divide panel.
st_XPanelFuncs* xpanfCurDivide = nullptr;

namespace {

constexpr auto c_cur_divide_rows =
    ServerRowsOf(RowCount(e_CurDivideCtlCount, "Count", AtLeg(LegacyLeg::c_divide_count))
                     .Range(c_cur_divide_least, c_cur_divide_most));

// No getter or setter of its own is passed: the row's AtLeg place is the only storage named for
// the count.
constexpr ServerForm<st_CurDivideData> c_cur_divide_form{c_cur_divide_rows};

} // namespace

void* PanelCurDivide(void* inst) {
    // Static, so the tables are built on the first call and reused by later ones.
    static ServerRowTables const tables(c_cur_divide_rows, {});
    return ServerPanel(xpanfCurDivide, tables.Desc(&GetCurDivide, &SetCurDivide, 0), inst);
}

void* GetCurDivide(void* inst, unsigned long id) {
    return c_cur_divide_form.Get(inst, id);
}

int SetCurDivide(void* inst, unsigned long id, void* value) {
    return c_cur_divide_form.Set(inst, id, value);
}
