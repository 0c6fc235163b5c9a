#include "servers/edit/ScaleServer.h"

#include "options/ModifyOpt.h"
#include "options/Opt.h"
#include "servers/frame/ServerRows.h"
#include "tool/construct/VectorTool.h"

// The panel function table of the scale tool's panel.
st_XPanelFuncs* xpanfScale = nullptr;

namespace {

char const* const c_scale_type_names[] = {"1D", "2D", "3D", nullptr};

// The length the reference vector is to get means something once the scale handle is there.
bool ScaleHasHandle(void* inst) {
    return static_cast<st_ScaleData*>(inst)->tool->m_scaleHnd.m_obj != nullptr;
}

// "Factor" is stored as typed: a negative factor mirrors. "Distance" is the vector tool's
// "ScaleDist" ("Scale" x "Dist"), from which the tool takes the factor when it refreshes; without a
// reference length it keeps the factor.
// clang-format off
constexpr auto c_scale_rows = ServerRowsOf(
    RowChoice(e_ScaleCtlMode, "Mode", AtOptSet(Opt::e_Modify, ModifyOpt::e_ScaleType)).Names(c_scale_type_names),
    RowPercent(e_ScaleCtlFactor, "Factor", AtTool(VectorTool::e_Scale)).Fold(ServerFold::Signed).SizedEitherWay(),
    RowLength(e_ScaleCtlDist, "Distance", AtTool(VectorTool::e_ScaleDist)).Sized().When(&ScaleHasHandle).EndsGroup(),
    RowFlag(e_ScaleCtlShowDist, "Show Distance", AtOptSet(Opt::e_Modify, ModifyOpt::e_ScaleShowDist)));
// clang-format on

constexpr ServerForm<st_ScaleData> c_scale_form{c_scale_rows};

} // namespace

void* PanelScale(void* inst) {
    static ServerRowTables const tables(c_scale_rows, {});
    return ServerPanel(xpanfScale, tables.Desc(&GetScale, &SetScale, 0), inst);
}

void* GetScale(void* inst, unsigned long id) {
    return c_scale_form.Get(inst, id);
}

int SetScale(void* inst, unsigned long id, void* value) {
    return c_scale_form.Set(inst, id, value);
}

std::string ScaleFactorRefusal(double factor) {
    ServerRowsServed const served(c_scale_rows);
    for (ServerRow const& r : c_scale_rows)
        if (r.id == e_ScaleCtlFactor && ServerRowRefuses(r, factor))
            return ServerRowRefusal(r, factor);
    return {};
}
