/*
 * Gives the primitive tool servers common access to their options, UV controls and circle-tool
 * controls. Reads fall back to a fixed value while the options do not exist, and stores then do
 * nothing, so panels and builds can call in at any time. The UV getter copies fields of the legacy
 * block into statics shared by the primitive panels and hands out their addresses. The circle
 * functions map a panel's own control ids onto one CircTool, and ServerPrimCircBuildBegin gathers
 * what a build needs once the tool has a frame.
 */
#include "servers/frame/PrimServerKit.h"

#include "cell/Tag.h"
#include "host/LwEvent.h"
#include "objbase/BoolObj.h"
#include "options/CircToolSize.h"
#include "options/Opt.h"
#include "options/PrimOpt.h"
#include "tool/construct/CircTool.h"
#include "tool/construct/CsTool.h"

#include <cmath>

// The position of a name is the stored value: "polygons" is 0, the value ServerPrimPolygons tests
// for. Reordering the names would change what saved options mean.
char const* const c_server_prim_geometry_names[3] = {"polygons", "nurbs", nullptr};
// "off" has to stay first, since ServerPrimShowsReduce takes a nonzero mode as a boolean that is
// on.
char const* const c_server_prim_bool_names[5] = {"off", "add", "sub", "int", nullptr};
char const* const c_server_circ_mode_names[5] = {"Radius", "Diameter", "3point", "Elliptic",
                                                 nullptr};

// A missing tag and a stored 0 give the same answer, so a caller that must tell them apart has to
// look at the tag itself.
int ServerPrimOptInt(int set, int tag) {
    int const* v = ServerTagInt(ServerOptSetTag(set, tag));
    return v != nullptr ? *v : 0;
}

double ServerPrimOptDouble(int set, int tag) {
    double const* v = ServerTagDouble(ServerOptSetTag(set, tag));
    return v != nullptr ? *v : 0.0;
}

// The offset goes to the block as given, so it must be the byte offset of an int32 field.
int ServerPrimLegInt(std::size_t offset, int fallback) {
    OptLeg const* leg = options.m_obj;
    return leg != nullptr ? leg->Int32(offset) : fallback;
}

void ServerPrimLegSetInt(std::size_t offset, int v) {
    if (OptLeg* leg = options.m_obj) leg->SetInt32(offset, v);
}

double ServerPrimLegDouble(std::size_t offset, double fallback) {
    OptLeg const* leg = options.m_obj;
    return leg != nullptr ? leg->Double(offset) : fallback;
}

void ServerPrimLegSetDouble(std::size_t offset, double v) {
    if (OptLeg* leg = options.m_obj) leg->SetDouble(offset, v);
}

// Polygons are also the answer when the tag is missing, so a tool has a definite output type
// before the options exist.
bool ServerPrimPolygons() {
    int const* v = ServerTagInt(ServerOptTag(Opt::e_PolygonsNurbs));
    return v == nullptr || *v == 0;
}

// The option is held as a double and its fraction is cut off here. The -1 marks missing options,
// so it differs from colour 0.
int ServerPrimSketch() {
    Opt const* opt = g_opt.m_obj;
    return opt != nullptr ? int(opt->Number(Opt::e_SketchColor)) : -1;
}

double ServerPrimFreezeErr() {
    Opt const* opt = g_opt.m_obj;
    return opt != nullptr ? opt->Number(Opt::e_FreezeErr) : 0.0;
}

namespace {

// The primitive UV record's fields in the legacy block: make UV map, real-world size, U size and
// V size; the panels show copies of them.
constexpr std::size_t c_prim_uv[4] = {656, 660, 680, 688};
// Shared by the primitive panels and overwritten at each successful lookup in ServerPrimGetUV, so
// a returned address must be read before the next get.
int s_prim_uv_flags[2] = {0, 0};
double s_prim_uv_sizes[2] = {1.0, 1.0};

} // namespace

// The record is cleared first, so without options the caller gets the defaults of st_UV_OPTIONS
// and not values left from an earlier build.
void ServerPrimUVOptions(st_UV_OPTIONS& out) {
    out = st_UV_OPTIONS{};
    OptLeg const* leg = options.m_obj;
    if (leg == nullptr) return;
    out.Active = leg->Int32(c_prim_uv[0]);
    out.RealWorld = leg->Int32(c_prim_uv[1]);
    out.StretchMode = leg->UVStretchCell(0).Int();
    out.SizeU = leg->Double(c_prim_uv[2]);
    out.SizeV = leg->Double(c_prim_uv[3]);
}

// The four ids must be consecutive and in the order of c_prim_uv, because their distance from
// e_CtlMakeUV is the index. "V Size" gives k = 3, which reads offset 688 into size slot 1.
void* ServerPrimGetUV(unsigned long id) {
    OptLeg* leg = options.m_obj;
    if (id < e_CtlMakeUV || id > e_CtlVSize) return nullptr;
    int const k = int(id - e_CtlMakeUV);
    if (leg == nullptr || !ServerPrimPolygons()) return nullptr;
    s_prim_uv_flags[0] = leg->Int32(c_prim_uv[0]);
    s_prim_uv_flags[1] = leg->Int32(c_prim_uv[1]);
    if (k == 0) return &s_prim_uv_flags[0];
    // The controls form a chain: real-world size needs the UV map flag, and the two sizes need
    // both flags.
    if (s_prim_uv_flags[0] == 0) return nullptr;
    if (k == 1) return &s_prim_uv_flags[1];
    if (s_prim_uv_flags[1] == 0) return nullptr;
    s_prim_uv_sizes[k - 2] = leg->Double(c_prim_uv[k]);
    return &s_prim_uv_sizes[k - 2];
}

// True means that the id belongs here, not that something was stored. A null value or missing
// options still answer true, so the caller does not offer the id elsewhere.
bool ServerPrimSetUV(unsigned long id, void const* value) {
    if (id < e_CtlMakeUV || id > e_CtlVSize) return false;
    OptLeg* leg = options.m_obj;
    if (leg == nullptr || value == nullptr) return true;
    if (id == e_CtlMakeUV || id == e_CtlRealWorld) {
        int const in = *static_cast<int const*>(value);
        leg->SetInt32(c_prim_uv[id - e_CtlMakeUV], in != 0 ? 1 : 0);
        return true;
    }
    // Folded in a copy, so the number the host passed in stays as typed. With the row's Kind fold,
    // -2 is stored as 0.
    double dv = *static_cast<double const*>(value);
    if (ServerFoldLength(dv, ServerFindRow(c_server_uv_rows, id)->fold))
        leg->SetDouble(c_prim_uv[id - e_CtlMakeUV], dv);
    return true;
}

// Either link is left out when its option tag is missing. The returned tag is the one
// ServerPrimBindBool expects as its depth.
Tag& ServerPrimLinkDepth(CsTool& t) {
    Tag& depthType = static_cast<Tag&>(t.TagM(CsTool::e_DepthType));
    Tag& depth = static_cast<Tag&>(t.TagM(CsTool::e_Depth));
    if (Tag* o = ServerOptSetTag(Opt::e_Prim, PrimOpt::e_DepthType)) depthType.ConnectOptRecur(*o);
    if (Tag* o = ServerOptSetTag(Opt::e_Prim, PrimOpt::e_Depth)) depth.ConnectOptRecur(*o);
    return depth;
}

bool ServerPrimShowsBool(void* /*inst*/) {
    return ServerPrimPolygons();
}

bool ServerPrimShowsReduce(void* /*inst*/) {
    return ServerPrimOptInt(Opt::e_BoolOpt, BoolObjOpt::e_BoolMode) != 0;
}

// The answer is about the id alone: out may be null for an id served here, which makes
// ServerPrimCircUVGetOf show nothing and not go on to the UV controls. For a foreign id out is
// left untouched.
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

bool ServerPrimCircSet(CircTool& t, ServerPrimCircIds const& ids, ServerRows rows, unsigned long id,
                       void* value) {
    if (id == ids.mode) {
        if (value == nullptr) return true;
        // The tool's own mode follows the choice as the row folded it (into the tool's modes).
        int m = *static_cast<int const*>(value);
        if (ids.set >= 0) ServerRowStore(rows, id, ServerOptSetTag(ids.set, ids.modeTag), &m);
        t.ChangeMode(m);
    } else if (id == ids.centre) {
        // Without a pivot the value is dropped, yet the id still counts as served.
        if (t.PivotHnd() != nullptr) ServerSetToolCentre(t, value);
    } else if (id == ids.radiusA || id == ids.radiusB) {
        // The size cell must exist before SizeTag is asked for one of its radii.
        if (t.SizeM() != nullptr)
            ServerRowStore(
                rows, id,
                &t.SizeTag(id == ids.radiusA ? CircToolSize::e_RadiusA : CircToolSize::e_RadiusB),
                value);
    } else if (id == ids.depth) {
        ServerRowStore(rows, id, &t.TagM(CsTool::e_Depth), value);
    } else {
        return false;
    }
    return true;
}

// The order of the tests matters: the frame is asked for last, when the op is usable and the tool
// is phased. On false the other fields of b keep their former values, so the caller must not build
// from them.
bool ServerPrimCircBuildBegin(CircTool& t, st_MeshEditOp* op, ServerPrimCircBuild& b) {
    if (op == nullptr || op->editState == nullptr || !t.IsPhased() || !t.CalcToolRCSys(b.cs))
        return false;
    b.tol = ServerViewThresh();
    b.sketch = ServerPrimSketch();
    ServerPrimUVOptions(b.uv);
    return true;
}
