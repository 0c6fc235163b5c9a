/*
 * Gives the primitive tool servers their common access to options and panel values. Readers fall
 * back to a fixed default when an option is missing, stores bring a number into range before it is
 * written, and the get and set functions sort panel ids to the right option or tool value. Getters
 * hand out pointers, while setters report whether they knew the id, so that a server can try its
 * own controls as well.
 */
#include "servers/draw/PrimServerKit.h"

#include "cell/Tag.h"
#include "host/LwEvent.h"
#include "objects/BoolObj.h"
#include "options/CircToolSize.h"
#include "options/Opt.h"
#include "servers/draw/BoxServer.h"
#include "tool/construct/CircTool.h"

#include <cmath>

// The lists end with nullptr, and entry 0 agrees with the tests below: 0 is polygons for
// ServerPrimPolygons and off for ServerPrimShowsReduce.
char const* const c_server_prim_geometry_names[3] = {"polygons", "nurbs", nullptr};
char const* const c_server_prim_bool_names[5] = {"off", "add", "sub", "int", nullptr};

int ServerPrimOptInt(int set, int tag) {
    int const* v = ServerTagInt(ServerOptSetTag(set, tag));
    return v != nullptr ? *v : 0;
}

double ServerPrimOptDouble(int set, int tag) {
    double const* v = ServerTagDouble(ServerOptSetTag(set, tag));
    return v != nullptr ? *v : 0.0;
}

// A missing option counts as polygons; a stored value other than 0 means NURBS.
bool ServerPrimPolygons() {
    int const* v = ServerTagInt(ServerOptTag(Opt::e_PolygonsNurbs));
    return v == nullptr || *v == 0;
}

// -1 stands for "no options loaded", since 0 could be a stored colour number.
int ServerPrimSketch() {
    Opt const* opt = g_opt.m_obj;
    return opt != nullptr ? int(opt->Number(Opt::e_SketchColor)) : -1;
}

double ServerPrimFreezeErr() {
    Opt const* opt = g_opt.m_obj;
    return opt != nullptr ? opt->Number(Opt::e_FreezeErr) : 0.0;
}

bool ServerPrimShowsBool(void* /*inst*/) {
    return ServerPrimPolygons();
}

bool ServerPrimShowsReduce(void* /*inst*/) {
    return ServerPrimOptInt(Opt::e_BoolOpt, BoolObjOpt::e_BoolMode) != 0;
}

// A missing tag, or an n of 0 or less, leaves the option as it was.
void ServerPrimStoreWrapped(Tag* tag, int value, int n) {
    if (tag != nullptr && n > 0)
        if (int* v = tag->IntDirt()) *v = ServerWrapChoice(value, n);
}

// Only 0 and 1 are stored: an incoming 7 or -1 becomes 1.
void ServerPrimStoreFlag(Tag* tag, int value) {
    if (tag != nullptr)
        if (int* v = tag->IntDirt()) *v = value != 0 ? 1 : 0;
}

void ServerPrimStoreLength(Tag* tag, double* value) {
    // This test must come before the clamp: NaN is not less than 0 and would pass it, and minus
    // infinity would turn into a plausible 0.
    if (tag == nullptr || value == nullptr || !std::isfinite(*value)) return;
    // The clamp works in the caller's own variable: for -2.5 both that variable and the option end
    // up as 0.
    if (*value < 0.0) *value = 0.0;
    if (tag->GetDirt() == nullptr) return;
    if (double* v = ServerTagDouble(tag)) *v = *value;
}

void* ServerPrimGetCommon(unsigned long id) {
    switch (id) {
    case e_CtlSketchColor:
    case e_CtlSurface:
        return ServerGetCommon(id);
    case e_CtlBoolMode:
        // The boolean mode has a value only with polygon geometry; with NURBS the getter answers
        // null, in step with ServerPrimShowsBool.
        return ServerPrimPolygons()
                   ? ServerTagInt(ServerOptSetTag(Opt::e_BoolOpt, BoolObjOpt::e_BoolMode))
                   : nullptr;
    case e_CtlReduce:
        if (ServerPrimOptInt(Opt::e_BoolOpt, BoolObjOpt::e_BoolMode) == 0) return nullptr;
        return ServerTagInt(ServerOptSetTag(Opt::e_BoolOpt, BoolObjOpt::e_Reduce));
    case e_CtlGeometryType:
        return ServerTagInt(ServerOptTag(Opt::e_PolygonsNurbs));
    case e_CtlMakeUV:
    case e_CtlRealWorld:
    case e_CtlUSize:
    case e_CtlVSize:
        return ServerPrimGetUV(id);
    default:
        return nullptr;
    }
}

bool ServerPrimSetCommon(unsigned long id, void const* value) {
    // A null value reads as 0 here. The sketch, surface and UV cases do not use this number; they
    // pass the pointer on and leave its meaning to the called function.
    int const in = value != nullptr ? *static_cast<int const*>(value) : 0;
    switch (id) {
    case e_CtlSketchColor:
    case e_CtlSurface:
        ServerSetCommon(id, value);
        return true;
    case e_CtlBoolMode:
        ServerPrimStoreWrapped(ServerOptSetTag(Opt::e_BoolOpt, BoolObjOpt::e_BoolMode), in,
                               c_server_prim_bool_modes);
        return true;
    case e_CtlReduce:
        ServerPrimStoreFlag(ServerOptSetTag(Opt::e_BoolOpt, BoolObjOpt::e_Reduce), in);
        return true;
    case e_CtlGeometryType:
        ServerPrimStoreWrapped(ServerOptTag(Opt::e_PolygonsNurbs), in, 2);
        return true;
    case e_CtlMakeUV:
    case e_CtlRealWorld:
    case e_CtlUSize:
    case e_CtlVSize:
        return ServerPrimSetUV(id, value);
    default:
        return false;
    }
}

// The ids differ from server to server and are known only at run time, hence comparisons instead
// of a switch. When no id matches, out is left untouched and false is returned.
bool ServerPrimCircGet(CircTool& t, ServerPrimCircIds const& ids, unsigned long id, void*& out) {
    if (id == ids.mode)
        out = t.TagM(CircTool::e_TagMode).IntM();
    else if (id == ids.centre)
        out = ServerGetToolCentre(t);
    else if (id == ids.radiusA)
        out = t.RadiusA_MP();
    else if (id == ids.radiusB)
        out = t.RadiusB_MP();
    else if (id == ids.depth)
        out = t.RadiusC_MP();
    else
        return false;
    return true;
}

// True means that the id matched, not that something changed: a null mode or a tool without a
// pivot also gives true.
bool ServerPrimCircSet(CircTool& t, ServerPrimCircIds const& ids, unsigned long id, void* value) {
    int const in = value != nullptr ? *static_cast<int const*>(value) : 0;
    if (id == ids.mode) {
        if (value == nullptr) return true;
        // Wrapped once, before both uses, so that the option and the tool get the same mode.
        int const m = ServerWrapChoice(in, CircTool::c_modeCount);
        // A negative set means that the server keeps no mode option; then only the tool changes.
        if (ids.set >= 0)
            ServerPrimStoreWrapped(ServerOptSetTag(ids.set, ids.modeTag), m, CircTool::c_modeCount);
        t.ChangeMode(m);
    } else if (id == ids.centre) {
        if (t.PivotHnd() != nullptr) ServerSetToolCentre(t, value);
    } else if (id == ids.radiusA || id == ids.radiusB) {
        if (t.SizeM() != nullptr && value != nullptr) {
            double& v = *static_cast<double*>(value);
            Tag& tag =
                t.SizeTag(id == ids.radiusA ? CircToolSize::e_RadiusA : CircToolSize::e_RadiusB);
            // The fold is asked first, so a length it refuses reaches neither GetDirt nor the size
            // tag.
            if (ServerFoldLength(v, ServerFold::Kind) && tag.GetDirt() != nullptr)
                if (double* p = ServerTagDouble(&tag)) *p = v;
        }
    } else if (id == ids.depth) {
        ServerRowSet(RowLength(id, "", AtTool(CsTool::e_Depth)).Fold(ServerFold::Signed), &t,
                     value);
    } else {
        return false;
    }
    return true;
}
