#include "servers/draw/ArcSectionServer.h"
#include "servers/frame/PrimServerKit.h"

#include "cell/Tag.h"
#include "host/LegacyPlatfLw.h"
#include "objbase/BoolObj.h"
#include "objects/prim/PrimArc.h"
#include "objects/prim/PrimCyl.h"
#include "objects/prim/PrimOpt.h"
#include "options/ArcToolSize.h"
#include "options/Opt.h"
#include "options/PrimOpt.h"
#include "scene/Hnd.h"
#include "tool/construct/ArcTool.h"

#include <cmath>

// The panel function table of the arc section tool's panel.
st_XPanelFuncs* xpanfArcSection = nullptr;

namespace {

bool ArcSecInverted(void* /*inst*/) {
    return ServerPrimOptInt(Opt::e_Arcsec, ArcsecObjOpt::e_Invert) != 0;
}
bool ArcSecIs3D(void* inst) {
    return static_cast<st_ArcSectionData*>(inst)->tool->DepthType() == 1;
}

constexpr ServerAt ArcSecAt(int tag) {
    return AtOptSet(Opt::e_Arcsec, tag);
}

// clang-format off
constexpr auto c_arcsec_rows = ServerRowsOf(
    c_server_row_sketch,
    c_server_row_surface.EndsGroup(),
    c_server_prim_row_bool,
    c_server_prim_row_reduce.EndsGroup(),
    c_server_prim_row_geometry,
    RowCount(e_ArcSecCtlSides, "Sides per Seg", ArcSecAt(ArcsecObjOpt::e_Sides)).Range(1, c_primMaxSides).When(&ServerPrimShowsBool),
    RowFlag(e_ArcSecCtlInvert, "Inverted Mode", ArcSecAt(ArcsecObjOpt::e_Invert)),
    RowLength(e_ArcSecCtlInvRad, "Inverted Radius", ArcSecAt(ArcsecObjOpt::e_InvRad)).Sized().When(&ArcSecInverted).EndsGroup(),
    RowChoice(e_ArcSecCtlMode, "Mode").Names(c_server_arc_mode_names),
    RowPosition(e_ArcSecCtlCenter, "Center"),
    ServerPrimRowSize(e_ArcSecCtlRadius, "Radius", AtToolSize(ArcToolSize::e_Radius)),
    RowAngle(e_ArcSecCtlAngle, "Angle", AtToolSize(ArcToolSize::e_Angle)).Within(-c_primArcMaxSweep, c_primArcMaxSweep),
    RowChoice(e_ArcSecCtl2D3D, "", AtTool(CsTool::e_DepthType)).Names(c_server_dim_names),
    RowLength(e_ArcSecCtlDepth, "Depth", AtTool(CsTool::e_Depth)).Fold(ServerFold::Signed).When(&ArcSecIs3D).EndsGroup(),
    c_server_uv_rows,
    RowFlag(e_ArcSecCtlShowDim, "Show Dimension", ArcSecAt(ArcsecObjOpt::e_ShowDim)),
    RowFlag(e_ArcSecCtlShowAng, "Show Angle", ArcSecAt(ArcsecObjOpt::e_ShowAng)));
// clang-format on

// Moves the whole arc so that its centre lies at w (world): every handle by the same step, and
// the tool frame's origin with them, so that later drags start from the moved arc.
void ArcSecMoveCentre(ArcTool& t, Vec3<double> const& w) {
    Hnd* pivot = t.PivotHnd();
    if (pivot == nullptr) return;
    Vec3<double> const step = w - pivot->m_pos;
    for (SObject<Hnd>& slot : t.m_slot)
        if (Hnd* h = slot.m_obj) {
            h->m_pos = h->m_pos + step;
            h->m_down = h->m_down + step;
        }
    t.ToolCSysOriginModif(w);
}

// The mode (changed through the tool), the centre (the whole arc moved) and the UV controls.
void* ArcSecGetOwn(st_ArcSectionData& d, unsigned long id) {
    ArcTool& t = *d.tool;
    switch (id) {
    case e_ArcSecCtlMode:
        return t.TagM(ArcTool::e_TagMode).IntM();
    case e_ArcSecCtlCenter: {
        Hnd* h = t.PivotHnd();
        return h != nullptr ? t.ConvHndPosLWtoUCS(&h->m_pos.x) : nullptr;
    }
    default:
        return ServerPrimGetUV(id);
    }
}

bool ArcSecSetOwn(st_ArcSectionData& d, unsigned long id, void* value) {
    ArcTool& t = *d.tool;
    switch (id) {
    case e_ArcSecCtlMode:
        // Wrapped into the tool's modes by the row.
        if (value != nullptr) t.ChangeMode(*static_cast<int*>(value));
        return true;
    case e_ArcSecCtlCenter:
        if (value != nullptr && t.PivotHnd() != nullptr) {
            double const* p = static_cast<double const*>(value);
            if (std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2])) {
                double const* w = t.ConvHndPosUCStoLW(p);
                ArcSecMoveCentre(t, Vec3<double>(w[0], w[1], w[2]));
            }
        }
        return true;
    default:
        return ServerPrimSetUV(id, value);
    }
}

constexpr ServerForm<st_ArcSectionData> c_arcsec_form{c_arcsec_rows, &ArcSecGetOwn, &ArcSecSetOwn};

} // namespace

void* PanelArcSection(void* inst) {
    static ServerRowTables const tables(c_arcsec_rows, {});
    return ServerPanel(xpanfArcSection, tables.Desc(&GetArcSection, &SetArcSection, 0), inst);
}

void* GetArcSection(void* inst, unsigned long id) {
    return c_arcsec_form.Get(inst, id);
}

int SetArcSection(void* inst, unsigned long id, void* value) {
    return c_arcsec_form.Set(inst, id, value);
}
