#include "servers/draw/UcsFaceServer.h"

#include "scene/Ucs.h"
#include "servers/draw/UcsServerKit.h"

#include <vector>

// The panel function table of the UCS face tool's panel.
st_XPanelFuncs* xpanfUCSface = nullptr;

namespace {

st_XPanelControl const c_ucsface_ctl[] = {{e_UcsFaceCtlOrigin, "Origin Position", "distance3"},
                                          {e_UcsFaceCtlSetOrigin, "Set Origin", "vButton"},
                                          {e_UcsFaceCtlAngle, "Angle", "angle"},
                                          {e_UcsFaceCtlRotate, "Rotate", "vButton"},
                                          {0, nullptr, nullptr}};

void* const c_ucsface_hints[] = {ServerHintWord(VH_XPHINT_BUTTON),
                                 ServerHintWord(e_UcsFaceCtlSetOrigin),
                                 ServerHintFunc(&BtnUCSOriginFunc),
                                 ServerHintWord(VH_XPHINT_BUTTON),
                                 ServerHintWord(e_UcsFaceCtlRotate),
                                 ServerHintFunc(&BtnUCSRotateFunc),
                                 ServerHintWord(VH_XPHINT_GROUP_END),
                                 ServerHintWord(e_UcsFaceCtlSetOrigin),
                                 nullptr,
                                 nullptr};

// What Get hands the host: copies of the shown values.
double s_ucsface_origin[3] = {0, 0, 0};
double s_ucsface_angle = 0;

st_UCSfaceData* UcsFaceFromPanel(XPanelId panel) {
    auto* d = static_cast<st_UCSfaceData*>(
        ServerPanelInstance(xpanfUCSface, panel, e_UcsFaceCtlSetOrigin));
    return d != nullptr && d->tool != nullptr && d->tool->IsPhased() ? d : nullptr;
}

void UcsFaceButtonEnd(st_UCSfaceData& d) {
    ServerSaveOptions();
    d.codes.Set(VH_TEST_REBUILD, 1);
}

} // namespace

void* PanelUCSface(void* inst) {
    static std::vector<st_XPanelData> const cdata = ServerPanelData(c_ucsface_ctl);
    ServerPanelDesc const desc{c_ucsface_ctl, cdata.data(),    &GetUCSface,
                               &SetUCSface,   c_ucsface_hints, e_UcsFaceCtlSetOrigin};
    return ServerPanel(xpanfUCSface, desc, inst);
}

void* GetUCSface(void* inst, unsigned long id) {
    auto* d = static_cast<st_UCSfaceData*>(inst);
    if (d == nullptr) return nullptr;
    switch (id) {
    case e_UcsFaceCtlOrigin: {
        // The origin the control sets: the tool frame's once the tool has one, so that a typed
        // origin shows as typed; before the first click the work plane's.
        CSys<double> cs;
        // Without a tool frame or a work plane the world origin is shown.
        Vec3<double> o(0, 0, 0);
        if (d->tool != nullptr && d->tool->IsPhased() && d->tool->CalcToolRCSys(cs))
            o = cs.origin;
        else if (Ucs const* u = UcsFocusPlane())
            o = u->m_cs.origin;
        s_ucsface_origin[0] = o.x;
        s_ucsface_origin[1] = o.y;
        s_ucsface_origin[2] = o.z;
        return s_ucsface_origin;
    }
    case e_UcsFaceCtlAngle:
        s_ucsface_angle = UcsLegDouble(c_off_ucs_rot_angle);
        return &s_ucsface_angle;
    default:
        return nullptr;
    }
}

int SetUCSface(void* inst, unsigned long id, void* value) {
    auto* d = static_cast<st_UCSfaceData*>(inst);
    if (d == nullptr || value == nullptr) return VH_XPSET_IGNORED;
    switch (id) {
    case e_UcsFaceCtlOrigin: {
        double const* v = static_cast<double const*>(value);
        if (d->tool != nullptr) d->tool->ToolCSysOriginModif(Vec3<double>(v[0], v[1], v[2]));
        break;
    }
    case e_UcsFaceCtlAngle:
        UcsLegSetDouble(c_off_ucs_rot_angle, *static_cast<double const*>(value));
        break;
    default:
        return VH_XPSET_IGNORED;
    }
    return ServerSetTaken(d->tool, d->codes);
}

void BtnUCSOriginFunc(XPanelId panel, int /*controlId*/) {
    st_UCSfaceData* d = UcsFaceFromPanel(panel);
    if (d == nullptr) return;
    CSys<double> cs;
    if (!d->tool->CalcToolRCSys(cs)) return;
    d->tool->Refresh();
    static Vec3<double> const origin(0, 0, 0);
    d->tool->ToolCSysOriginModif(origin);
    // The work plane takes the frame as it is after the move, the one the panel then shows.
    d->tool->CalcToolRCSys(cs);
    UcsFocusFrameSet(cs);
    double shown[3] = {cs.origin.x, cs.origin.y, cs.origin.z};
    if (xpanfUCSface != nullptr && xpanfUCSface->writeValue != nullptr)
        xpanfUCSface->writeValue(panel, e_UcsFaceCtlOrigin, shown);
    UcsFaceButtonEnd(*d);
}

void BtnUCSRotateFunc(XPanelId panel, int /*controlId*/) {
    st_UCSfaceData* d = UcsFaceFromPanel(panel);
    if (d == nullptr) return;
    Ucs* work = d->tool->WorkUcsM();
    if (work == nullptr) return;
    work->m_cs._RotateCSys(UcsLegDouble(c_off_ucs_rot_angle));
    d->tool->ToolRayDirtM();
    UcsFocusFrameSet(work->m_cs);
    UcsFaceButtonEnd(*d);
}
