#include "servers/draw/UcsFaceServer.h"

#include "scene/Ucs.h"
#include "servers/draw/UcsServerKit.h"

// The panel function table of the UCS face tool's panel.
st_XPanelFuncs* xpanfUCSface = nullptr;

namespace {

constexpr auto c_ucsface_rows = ServerRowsOf(
    RowPosition(e_UcsFaceCtlOrigin, "Origin Position"),
    RowButton(e_UcsFaceCtlSetOrigin, "Set Origin").Click(&BtnUCSOriginFunc).EndsGroup(),
    RowAngle(e_UcsFaceCtlAngle, "Angle", AtLeg(c_off_ucs_rot_angle)),
    RowButton(e_UcsFaceCtlRotate, "Rotate").Click(&BtnUCSRotateFunc));

// What Get hands the host: a copy of the shown origin.
double s_ucsface_origin[3] = {0, 0, 0};

st_UCSfaceData* UcsFaceFromPanel(XPanelId panel) {
    auto* d = static_cast<st_UCSfaceData*>(
        ServerPanelInstance(xpanfUCSface, panel, e_UcsFaceCtlSetOrigin));
    return d != nullptr && d->tool != nullptr && d->tool->IsPhased() ? d : nullptr;
}

void UcsFaceButtonEnd(st_UCSfaceData& d) {
    ServerSaveOptions();
    d.codes.Set(VH_TEST_REBUILD, 1);
}

// The origin the control sets: the tool frame's once the tool has one, so that a typed origin
// shows as typed; before the first click the work plane's, and without either the world origin.
void* UcsFaceGetOwn(st_UCSfaceData& d, unsigned long id) {
    if (id != e_UcsFaceCtlOrigin) return nullptr;
    CSys<double> cs;
    Vec3<double> o(0, 0, 0);
    if (d.tool != nullptr && d.tool->IsPhased() && d.tool->CalcToolRCSys(cs))
        o = cs.origin;
    else if (Ucs const* u = UcsFocusPlane())
        o = u->m_cs.origin;
    s_ucsface_origin[0] = o.x;
    s_ucsface_origin[1] = o.y;
    s_ucsface_origin[2] = o.z;
    return s_ucsface_origin;
}

bool UcsFaceSetOwn(st_UCSfaceData& d, unsigned long id, void* value) {
    if (id != e_UcsFaceCtlOrigin || value == nullptr) return false;
    double const* v = static_cast<double const*>(value);
    if (d.tool != nullptr) d.tool->ToolCSysOriginModif(Vec3<double>(v[0], v[1], v[2]));
    return true;
}

constexpr ServerForm<st_UCSfaceData> c_ucsface_form{c_ucsface_rows, &UcsFaceGetOwn, &UcsFaceSetOwn};

} // namespace

void* PanelUCSface(void* inst) {
    static ServerRowTables const tables(c_ucsface_rows, {});
    return ServerPanel(xpanfUCSface, tables.Desc(&GetUCSface, &SetUCSface, e_UcsFaceCtlSetOrigin),
                       inst);
}

void* GetUCSface(void* inst, unsigned long id) {
    return c_ucsface_form.Get(inst, id);
}

int SetUCSface(void* inst, unsigned long id, void* value) {
    return c_ucsface_form.Set(inst, id, value);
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
    work->m_cs._RotateCSys(ServerPrimLegDouble(c_off_ucs_rot_angle));
    d->tool->ToolRayDirtM();
    UcsFocusFrameSet(work->m_cs);
    UcsFaceButtonEnd(*d);
}
