#pragma once

// What the polygon primitive tool servers (arc section, pipe) do alike beyond the tool server
// frame (ToolServer.h): their record's models, working object and snapping engine made and
// deleted in one way, the options they read at each build, and the panel controls whose meaning
// is the same in all of them ("Sketch Color", "Surface", "Polygon Boolean", "Reduce",
// "Geometry Type" and the UV controls).
//
// A record D served here has, as its first members, `primary`, `snapMesh` (LwElements*),
// `work` (GObj*), `snap` (CSnap*) and `tool` (a core tool), all owned.
//
// Host user-interface thread only.

#include "host/LwElements.h"
#include "host/LwScene.h"
#include "mesh/polys/st_UV_OPTIONS.h"
#include "objbase/BoolObj.h"
#include "objbase/GObj.h"
#include "objects/prim/_PrimObj.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "servers/frame/ToolServer.h"
#include "snap/CSnap.h"

class CsTool;
class Tag;

bool ServerPrimPolygons();

// ---- Record -------------------------------------------------------------------------------------

// Both mesh models, the working object (a GObj, or the subclass W) over the primary one and
// the snapping engine over the snap model (with the legacy block's snap options), put into the
// scene's slot.
template <class D, class W = GObj>
void ServerPrimMakeModels(D& d) {
    d.primary = new LwElements();
    d.work = new W(*d.primary);
    ServerMakeSnapModel(d.snapMesh, d.snap);
}

// The tool's "DepthType" and "Depth" linked both ways with the "Prim" set's, so that the
// extruded primitives share one depth; answers the tool's depth tag.
Tag& ServerPrimLinkDepth(CsTool& t);
// The automatic polygon boolean `autobool` of the record bound to its core tool, the "BoolOpt"
// set's "BoolMode" and the depth tag (nothing without the option).
template <class D>
void ServerPrimBindBool(D& d, Tag& depth) {
    if (Tag* mode = ServerOptSetTag(Opt::e_BoolOpt, BoolObjOpt::e_BoolMode))
        d.autobool._Initialize(*d.tool, *mode, SSlave<Cell>(static_cast<Cell&>(depth)));
}

// The first steps of a primitive tool's Build: both models read again in the curve tools' order
// (without curves) when the snap model changed, and the boolean's buttons refreshed for the
// output. Answers whether the output is polygons (ServerPrimPolygons).
template <class D>
bool ServerPrimBuildBegin(D& d, st_MeshEditOp* op) {
    if (ServerBuildBegin(*d.primary, *d.snapMesh, op))
        ServerReadCurveOrder(*d.primary, *d.snapMesh, *d.snap, *d.work, false, op);
    bool const polygons = ServerPrimPolygons();
    d.autobool.RefreshButtons(*d.work, polygons);
    return polygons;
}

// Done: every owned member deleted, then the record.
template <class D>
void ServerPrimDone(void* inst) {
    ServerDone<D>(inst, &D::tool, &D::snap, &D::work, &D::snapMesh, &D::primary);
}

// ---- Options ------------------------------------------------------------------------------------

// The integer and the number of tag `tag` of option set `set`; 0 without it.
int ServerPrimOptInt(int set, int tag);
double ServerPrimOptDouble(int set, int tag);
// The int32 and the double of the legacy option block at a byte offset (fallback before
// start-up), and their stores (nothing before start-up).
int ServerPrimLegInt(std::size_t offset, int fallback = 0);
void ServerPrimLegSetInt(std::size_t offset, int v);
double ServerPrimLegDouble(std::size_t offset, double fallback = 0.0);
void ServerPrimLegSetDouble(std::size_t offset, double v);
// Whether the geometry type ("PolygonsNurbs") asks for polygons (also without the option).
bool ServerPrimPolygons();
// The options' "SketchColor" (-1 without options) and "FreezeErr" (0 without).
int ServerPrimSketch();
double ServerPrimFreezeErr();

// The primitive UV record of the legacy option block (shared by the primitive tools): make UV
// map, real-world size, the stretch mode, U size and V size.
void ServerPrimUVOptions(st_UV_OPTIONS& out);
// The primitive panels' UV controls ("Make UV Map", "Real-World Size", "U Size", "V Size"): Get
// answers the shown value, null where the control does not apply (NURBS output, or the flag
// that shows it off); Set stores it (a negative size as 0) and answers whether the id is one of
// them.
void* ServerPrimGetUV(unsigned long id);
bool ServerPrimSetUV(unsigned long id, void const* value);

// ---- Panel --------------------------------------------------------------------------------------

// The boolean modes "Polygon Boolean" stores (the panel names the first four).
inline constexpr int c_server_prim_bool_modes = 5;
// The null-ended names of "Geometry Type" and "Polygon Boolean" (for a names hint).
extern char const* const c_server_prim_geometry_names[3];
extern char const* const c_server_prim_bool_names[5];
// The circle tools' base modes ("Radius", "Diameter", "3point", "Elliptic"), null-ended.
extern char const* const c_server_circ_mode_names[5];

// "Polygon Boolean": the "BoolOpt" set's "BoolMode", its five modes stored, the first four named.
inline constexpr ServerRow c_server_row_bool_mode =
    ServerRow{e_CtlBoolMode, "Polygon Boolean", ServerKind::Choice,
              AtOptSet(Opt::e_BoolOpt, BoolObjOpt::e_BoolMode)}
        .Names(c_server_prim_bool_names)
        .Stores(c_server_prim_bool_modes);
// Whether the output is polygons (so that "Polygon Boolean", the sides and the UV controls
// show), and whether a boolean is on (so that "Reduce" shows); for a row's When.
bool ServerPrimShowsBool(void* inst);
bool ServerPrimShowsReduce(void* inst);
// The primitive tools' rows: "Polygon Boolean" with polygon output only, "Reduce" with a
// boolean on, "Geometry Type".
inline constexpr ServerRow c_server_prim_row_bool =
    c_server_row_bool_mode.When(&ServerPrimShowsBool);
inline constexpr ServerRow c_server_prim_row_reduce =
    ServerRow{e_CtlReduce, "Reduce", ServerKind::Flag,
              AtOptSet(Opt::e_BoolOpt, BoolObjOpt::e_Reduce)}
        .When(&ServerPrimShowsReduce);
inline constexpr ServerRow c_server_prim_row_geometry =
    ServerRow{e_CtlGeometryType, "Geometry Type", ServerKind::Choice, AtOpt(Opt::e_PolygonsNurbs)}
        .Names(c_server_prim_geometry_names);

// A size of the primitive builders (a radius, a width): below their least size they build
// nothing, so such a value is refused with a word instead.
constexpr ServerRow ServerPrimRowSize(unsigned long id, char const* label, ServerAt at = {}) {
    return RowLength(id, label, at).AtLeast(c_primSizeTol);
}

// ---- The circle-tool controls of the cylinder and the sphere ------------------------------------

class CircTool;

// The ids of a panel's circle-tool controls (depth 0 for none), and the "Mode" tag of its option
// set (set -1: the tool keeps its mode itself).
struct ServerPrimCircIds {
    unsigned long mode, centre, radiusA, radiusB, depth;
    int set, modeTag;
};
// Base mode: the tool's mode; set stores the choice wrapped into the tool's modes in the option
// and hands it to the tool. Centre: the pivot's position, set only while there is a pivot.
// Radii: the tool's radii while it is phased (B in elliptic mode), set into its size cell.
// Depth: shown as the tool shows it (only in 3D and when not 0), set into the tool's depth.
// Every value is stored by the rule of its row among rows (the panel's: a depth row says
// ServerFold::Signed, its sign picking the side). Get answers whether the id is one of them,
// with its value in out; Set whether it served the id.
bool ServerPrimCircGet(CircTool& t, ServerPrimCircIds const& ids, unsigned long id, void*& out);
bool ServerPrimCircSet(CircTool& t, ServerPrimCircIds const& ids, ServerRows rows, unsigned long id,
                       void* value);
// The circle block, then the UV controls, as a form's own get and set, for a record D whose core
// tool in `tool` is the circle (the cylinder and the sphere), over the panel's rows.
template <class D, ServerPrimCircIds Ids>
void* ServerPrimCircUVGetOf(D& d, unsigned long id) {
    void* v = nullptr;
    if (ServerPrimCircGet(*d.tool, Ids, id, v)) return v;
    return ServerPrimGetUV(id);
}
template <class D, ServerPrimCircIds Ids, auto const& Rows>
bool ServerPrimCircUVSetOf(D& d, unsigned long id, void* value) {
    return ServerPrimCircSet(*d.tool, Ids, Rows, id, value) || ServerPrimSetUV(id, value);
}

// What a cylinder's or a sphere's build starts from: the tool's frame, the view threshold, the
// sketch colour and the UV options.
struct ServerPrimCircBuild {
    CSys<double> cs;
    double tol = 0.0;
    int sketch = 0;
    st_UV_OPTIONS uv;
};
// Reads them; false, with nothing to build, while the op edits nothing or the tool is not
// phased or has no frame yet.
bool ServerPrimCircBuildBegin(CircTool& t, st_MeshEditOp* op, ServerPrimCircBuild& b);
