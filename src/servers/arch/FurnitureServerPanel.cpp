#include "servers/arch/FurnitureServer.h"

#include "servers/arch/ArchServerKit.h"

#include "cell/Tag.h"
#include "host/LwShapeLibrary.h"
#include "library/CShapeLibrary.h"
#include "options/OptLeg.h"
#include "scene/Hnd.h"

#include <cmath>

// The furniture panel, whose view is refreshed after every value it takes.
XPanelId panelFurniture = nullptr;

namespace {

// clang-format off
st_XPanelControl const c_furniture_ctl[] = {
    {c_arch_lib_thumbs, "dThumbnail", "dThumbnail"},
    {c_arch_lib_shape, "Shape", "iPopChoice"},
    {c_arch_lib_folder, "Library", "iPopChoice"},
    {c_arch_lib_rows, "preview rows", "integer"},
    {c_arch_ctl_instances, "Shape Instances", "iChoice"},
    {e_FurnCtlBaseMode, "Base Mode", "iChoice"},
    {e_FurnCtlCenter, "Center", "distance3"},
    {e_FurnCtlWidth, "Width", "distance"},
    {e_FurnCtlHeight, "Height", "distance"},
    {e_FurnCtlShowDim, "Show Dimension", "iBoolean"},
    {0, nullptr, nullptr}};
// clang-format on

char const* const c_furniture_base_names[] = {"Center", "Corner", "Rotate", nullptr};

st_XPanelFuncs* s_furniture_funcs = nullptr;
int s_furniture_show_dim = 0;

} // namespace

void* PanelFurniture(void* inst) {
    auto* d = static_cast<st_FurnitureData*>(inst);
    static std::vector<st_XPanelData> const cdata = ServerPanelData(c_furniture_ctl);
    static std::vector<void*> hints;
    hints.clear();
    ArchInstancesLibHints(hints);
    hints.insert(hints.end(),
                 {ServerHintWord(VH_XPHINT_NAMES), ServerHintWord(e_FurnCtlBaseMode),
                  ServerHintPtr(c_furniture_base_names), nullptr, ServerHintWord(VH_XPHINT_MINIMUM),
                  ServerHintWord(e_FurnCtlWidth), nullptr, ServerHintWord(VH_XPHINT_MINIMUM),
                  ServerHintWord(e_FurnCtlHeight), nullptr});
    hints.insert(hints.end(), {ServerHintWord(VH_XPHINT_GROUP_END), ServerHintWord(c_arch_lib_rows),
                               ServerHintWord(c_arch_ctl_instances),
                               ServerHintWord(e_FurnCtlHeight), nullptr, nullptr});
    ServerPanelDesc const desc{c_furniture_ctl, cdata.data(), &GetFurniture,
                               &SetFurniture,   hints.data(), 0};
    panelFurniture = static_cast<XPanelId>(ServerPanel(s_furniture_funcs, desc, inst));
    // The thumbnail callbacks act on this server's library.
    LwLibPanelBind(s_furniture_funcs, d != nullptr ? d->lib : nullptr, nullptr, nullptr, nullptr);
    return panelFurniture;
}

void* GetFurniture(void* inst, unsigned long id) {
    auto* d = static_cast<st_FurnitureData*>(inst);
    if (d == nullptr) return nullptr;
    RectTool& t = *d->tool;
    switch (id) {
    case c_arch_ctl_instances:
        return ArchGetInstances();
    case e_FurnCtlBaseMode:
        return t.TagM(RectTool::e_Mode).IntM();
    case e_FurnCtlCenter: {
        Hnd const* piv = t.PivotHnd();
        return piv != nullptr ? t.ConvHndPosLWtoUCS(&piv->m_pos.x) : nullptr;
    }
    case e_FurnCtlWidth:
    case e_FurnCtlHeight:
        return ServerRectSize(t, id == e_FurnCtlWidth ? 0 : 1);
    case e_FurnCtlShowDim:
        s_furniture_show_dim = FurnitureShowDim();
        return &s_furniture_show_dim;
    default:
        return ArchGetLib(d->lib, id);
    }
}

int SetFurniture(void* inst, unsigned long id, void* value) {
    auto* d = static_cast<st_FurnitureData*>(inst);
    if (d == nullptr) return VH_XPSET_IGNORED;
    RectTool& t = *d->tool;
    int const in = ArchValueInt(value);
    switch (id) {
    case c_arch_ctl_instances:
        ArchSetInstances(value);
        break;
    case e_FurnCtlBaseMode:
        t.ChangeMode(ServerWrapChoice(in, RectTool::c_mode_count));
        break;
    case e_FurnCtlCenter:
        if (value != nullptr) {
            double const* p = static_cast<double const*>(value);
            // A position that is not finite is not taken.
            if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) break;
            double const* w = t.ConvHndPosUCStoLW(p);
            t.DirtyRecur();
            t.ToolCSysOriginModif(Vec3<double>(w[0], w[1], w[2]));
        }
        break;
    case e_FurnCtlWidth:
    case e_FurnCtlHeight:
        // The typed side moves the rectangle's handles at the tool's next refresh.
        ServerSetRectSize(t, id == e_FurnCtlWidth ? 0 : 1, ArchValueDouble(value));
        break;
    case e_FurnCtlShowDim:
        FurnitureSetShowDim(in != 0 ? 1 : 0);
        break;
    default:
        if (!ArchSetLib(d->lib, id, value)) return VH_XPSET_IGNORED;
        break;
    }
    int const taken = ServerSetTaken(d->tool, d->codes);
    if (s_furniture_funcs != nullptr && s_furniture_funcs->refresh != nullptr &&
        panelFurniture != nullptr)
        s_furniture_funcs->refresh(panelFurniture);
    return taken;
}
