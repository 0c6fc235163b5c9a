#include "servers/arch/ElementServer.h"

#include "servers/arch/ArchServerKit.h"

#include "host/LwShapeLibrary.h"
#include "library/CShapeLibrary.h"
#include "scene/Hnd.h"
#include "tool/construct/VectorTool.h"

// The panel function table of the element tool's panel.
st_XPanelFuncs* xpanfElement = nullptr;

namespace {

// clang-format off
st_XPanelControl const c_element_ctl[] = {
    {c_arch_lib_thumbs, "dThumbnail", "dThumbnail"},
    {c_arch_lib_shape, "Shape", "iPopChoice"},
    {c_arch_lib_folder, "Library", "iPopChoice"},
    {c_arch_lib_rows, "preview rows", "integer"},
    {c_arch_ctl_instances, "Shape Instances", "iChoice"},
    {e_ElementCtlStart, "Start Point", "distance3"},
    {e_ElementCtlEnd, "End Point", "distance3"},
    {0, nullptr, nullptr}};
// clang-format on

// The live position of a handle in work-plane coordinates; null without the handle.
void* ElementHndPos(VectorTool& t, Hnd* h) {
    return h != nullptr ? t.ConvHndPosLWtoUCS(&h->m_pos.x) : nullptr;
}

} // namespace

void* PanelElement(void* inst) {
    auto* d = static_cast<st_ElementData*>(inst);
    static std::vector<st_XPanelData> const cdata = ServerPanelData(c_element_ctl);
    static std::vector<void*> hints;
    hints.clear();
    ArchInstancesLibHints(hints);
    hints.insert(hints.end(), {ServerHintWord(VH_XPHINT_GROUP_END), ServerHintWord(c_arch_lib_rows),
                               ServerHintWord(c_arch_ctl_instances), nullptr, nullptr});
    st_XPanelFuncs* funcs = nullptr;
    ServerPanelDesc const desc{c_element_ctl, cdata.data(), &GetElement,
                               &SetElement,   hints.data(), 0};
    // The thumbnail callbacks act on this server's library.
    void* panel = ServerPanel(funcs, desc, inst);
    xpanfElement = funcs;
    LwLibPanelBind(funcs, d != nullptr ? d->lib : nullptr, nullptr, nullptr, nullptr);
    return panel;
}

void* GetElement(void* inst, unsigned long id) {
    auto* d = static_cast<st_ElementData*>(inst);
    if (d == nullptr) return nullptr;
    switch (id) {
    case c_arch_ctl_instances:
        return ArchGetInstances();
    case e_ElementCtlStart:
        return ElementHndPos(*d->tool, d->tool->m_pivotHnd.m_obj);
    case e_ElementCtlEnd:
        return ElementHndPos(*d->tool, d->tool->m_dirHnd.m_obj);
    default:
        return ArchGetLib(d->lib, id);
    }
}

int SetElement(void* inst, unsigned long id, void* value) {
    auto* d = static_cast<st_ElementData*>(inst);
    if (d == nullptr) return VH_XPSET_IGNORED;
    VectorTool& t = *d->tool;
    switch (id) {
    case c_arch_ctl_instances:
        ArchSetInstances(value);
        break;
    case e_ElementCtlStart:
    case e_ElementCtlEnd:
        if (value != nullptr) {
            double const* w = t.ConvHndPosUCStoLW(static_cast<double const*>(value));
            if (w != nullptr) {
                Vec3<double> const p(w[0], w[1], w[2]);
                if (id == e_ElementCtlStart)
                    t.ChangePivotHnd(p);
                else
                    t.ChangeDirHnd(p);
            }
        }
        break;
    default:
        if (!ArchSetLib(d->lib, id, value)) return VH_XPSET_IGNORED;
        break;
    }
    return ServerSetTaken(d->tool, d->codes);
}
