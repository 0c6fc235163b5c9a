/*
 * Ties the four amounts of the UV random panel to their tags in the RandUV option set. One row
 * table serves both the form behind the get and set calls and the panel's description.
 */
#include "servers/legacy/UvRandomServer.h"

#include "options/Opt.h"
#include "options/RandUVOpt.h"

// The panel function table of the UV random panel.
st_XPanelFuncs* xpanfUvRand = nullptr;

namespace {

constexpr ServerAt UvRandAt(int tag) {
    return AtOptSet(Opt::e_RandUV, tag);
}

// clang-format off
constexpr auto c_uv_rand_rows = ServerRowsOf(
    RowPercent(e_UvRandCtlPosU, "Pos U", UvRandAt(RandUVOpt::e_PosU)),
    RowPercent(e_UvRandCtlPosV, "Pos V", UvRandAt(RandUVOpt::e_PosV)),
    RowAngle(e_UvRandCtlRotate, "Rotate", UvRandAt(RandUVOpt::e_Rotate)),
    RowPercent(e_UvRandCtlScale, "Scale", UvRandAt(RandUVOpt::e_Scale)));
// clang-format on

constexpr ServerForm<st_UvRandData> c_uv_rand_form{c_uv_rand_rows};

} // namespace

void* PanelUvRand(void* inst) {
    // Static, so the tables are built on the first call and reused later.
    static ServerRowTables const tables(c_uv_rand_rows, {});
    return ServerPanel(xpanfUvRand, tables.Desc(&GetSpray, &SetSpray, 0), inst);
}

SERVER_FORM_GET_SET(GetSpray, SetSpray, c_uv_rand_form);
