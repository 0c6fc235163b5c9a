#pragma once

// What the transform servers (move, rotate, scale, mirror, drag and weight) do alike beyond the
// tool server frame (ToolServer.h): the re-read step of their Build, the spacing of the copies,
// the clone rows of the tools that copy, a typed position, and the one message a degenerate
// transform gives.
//
// Build, re-read step: when the snap model changed, the snap model is read with all elements of
// its layers (the background layers too while snapping to them is on), the primary model with
// the selected points and polygons (and the points of those polygons), and the engine's topology
// is made; the server then reads its working object from the primary model in its own way.
// Otherwise both models are handed the current operation and nothing is read.
//
// Host user-interface thread only.

#include "geom/elem/Points.h"
#include "mesh/polys/Elements.h"
#include "objbase/GObj.h"
#include "options/Opt.h"
#include "servers/frame/PrimServerKit.h"
#include "servers/frame/ToolServer.h"
#include "tool/construct/AngleTool.h"
#include "tool/construct/CsCloned.h"
#include "tool/construct/CsTool.h"
#include "tool/construct/VectorTool.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <string>

class ec_SegFull;

// The re-read step (see above): true when both models were read again and the working object
// must read the primary model anew; what it read before is dropped then (its readers append).
bool XformRead(LwElements& primary, LwElements& snapMesh, CSnap& snap, GObj& work,
               st_MeshEditOp* op);
// Whether the build has an edit to write into.
bool XformHasEdit(st_MeshEditOp const* op);

// The spacing of copies: the options' "ModifySegFull"; "Segment" before start-up.
ec_SegFull const& XformSpacing();

// A typed position that is finite in every axis; null otherwise.
double const* XformPosition(void const* value);

// Says once per run (until warned is cleared at End) why a transform builds nothing, through
// the host's error message.
void XformWarn(int& warned, char const* text);
// Says once (warned, as XformWarn) that a value gives the transform nothing to do, naming the
// control as a script sets it: "Nothing is <done>: the \"<control>\" is 0." (done: "moved",
// "turned", "copied"), as a warning (ServerSayNothingToDo): a value of 0 is a state the user
// passes through.
void XformSayNothing(int& warned, char const* done, char const* control);
// The angle (radians) a turn or its copies need to move anything: below it they stay in place.
inline constexpr double c_xform_no_angle = 1e-12;
// What the copying tools say when a count asks for more copies than one edit writes, then the
// controls whose counts ask for them, as their panel shows them and a script sets them
// ("Lower \"Clone Count\"."; nothing more where no control counts the copies).
inline constexpr char const* c_xform_too_many_copies =
    "More than a million copies: nothing is copied.";
std::string XformTooManyText(char const* counts);
// The counts of the vector and radial clones and of the array clone, as XformTooManyText takes
// them.
inline constexpr char const* c_xform_clone_count = "\"Clone Count\"";
inline constexpr char const* c_xform_array_counts =
    "\"Clone Count X\", \"Clone Count Y\" or \"Clone Count Z\"";
// Whether the copies asked for are more than one edit writes (Elements::c_maxCopies); if so,
// says once (warned) that nothing is copied, naming the counts.
bool XformTooManyCopies(long long copies, int& warned, char const* counts);
// Whether the copies asked for, each writing the source's points and elements, are more than
// one build writes (base/BuildBudget.h); if so, says once (warned) the budget's refusal naming
// the count controls (as the panel shows them) and nothing is copied. A million
// copies of a box are far past the budget.
bool XformCopiesOverBudget(long long copies, Elements const& source,
                           std::initializer_list<char const*> controls, int& warned);

// ---- The module's range ------------------------------------------------------------------------

// The farthest the result of a transform reaches from the origin in an axis: the corners of the
// box of the source's input points, each placed by place(k, p) for every k of 1 .. last (the
// copies, or k = 1 alone for the selection itself), since an affine placement takes the box's
// corners farthest out. 0 without input; a NaN when a placed corner is no number.
template <class F>
double XformReach(Elements const& source, long long last, F const& place);
// The farther of reach and the farthest a point of pts reaches from the origin in an axis (a
// NaN, once met, stays): what a result built in a point store of its own reaches.
double XformReachOf(Points<double> const& pts, double reach = 0.0);
double XformReachOf(VectorArray<Vec3<double>, double> const& pts, double reach = 0.0);
// Whether a result reaching `reach` lies beyond the module's range (ServerWithinRange); if so
// it is refused before anything is written (ServerRefuseBeyondRange): "The copies", naming the
// count that carries them there (count: its control as a script sets it, with countValue), or
// without a count "The selection"; done as "moved", "copied"; lower the controls to lower.
bool XformBeyondRange(double reach, char const* done, char const* count, long long countValue,
                      char const* lower);

// The tools that copy ("Cloned <ShiftKey>", "Clone Count", "Clone Mode"): the count and the
// spacing mean something only while the tool clones. For a record D whose core tool in `tool`
// is a construction tool.
template <class D>
bool XformCloning(void* inst) {
    auto const* c = static_cast<D*>(inst)->tool->CloneC();
    return c != nullptr && c->IsCloning();
}

// Lets the tool clone (its clone module's "Enabled" on).
inline void XformEnableCloning(CsTool& t) {
    if (CsCloned* c = t.CloneM())
        if (int* on = c->TagM(CsCloned::e_Enabled).IntDirt()) *on = 1;
}

// The clone tools (vector and radial clone): cloning always on, with the clone module's count
// bound to the option tag count (null: the tool keeps its own).
void XformCloneAlways(CsTool& t, Tag* count);

// The names of "Clone Mode", null-ended (for a names hint).
inline constexpr char const* c_xform_segfull_names[] = {"Segment", "Full", nullptr};

// "Clone Count" over the tool's clone module and "Clone Mode" over the options, shown only
// while the tool clones (always, in the clone tools).
template <class D>
constexpr std::array<ServerRow, 2> XformCountRows(unsigned long count, unsigned long mode) {
    return {RowCount(count, "Clone Count", AtToolClone(CsCloned::e_Count))
                .Range(0, c_row_copies_as_typed)
                .When(&XformCloning<D>),
            RowChoice(mode, "Clone Mode", AtOpt(Opt::e_ModifySegFull))
                .Names(c_xform_segfull_names)
                .When(&XformCloning<D>)
                .EndsGroup()};
}
// The three clone rows at the ids given: "Cloned" over the tool's clone module, then the count
// rows.
template <class D>
constexpr std::array<ServerRow, 3> XformCloneRows(unsigned long cloned, unsigned long count,
                                                  unsigned long mode) {
    return ServerRowsOf(RowFlag(cloned, "Cloned <ShiftKey>", AtToolClone(CsCloned::e_Cloned)),
                        XformCountRows<D>(count, mode));
}

// ---- The vector of the move and the vector clone ------------------------------------------------

// The ids of the vector's own controls: "Offset", "Start Point", "End Point".
struct XformVectorIds {
    unsigned long offset, start, end;
};
// "Offset" (the end minus the start), "Distance" (the tool's "Dist"), "Start Point", "End
// Point" (in work-plane coordinates), in this order, a divider after the distance and the end.
constexpr std::array<ServerRow, 4> XformVectorRows(XformVectorIds ids, unsigned long dist) {
    return {RowPosition(ids.offset, "Offset"),
            RowLength(dist, "Distance", AtTool(VectorTool::e_Dist)).Sized().EndsGroup(),
            RowPosition(ids.start, "Start Point"), RowPosition(ids.end, "End Point").EndsGroup()};
}
// The vector's own controls: Get answers the offset (null while a handle is missing) or a
// handle's position in work-plane coordinates (null without it), null for other ids; Set moves
// the end handle to the start plus a typed offset (nothing without a start), or a handle to a
// typed work-plane position, and answers whether it served the id.
void* XformVectorGet(VectorTool& t, XformVectorIds const& ids, unsigned long id);
bool XformVectorSet(VectorTool& t, XformVectorIds const& ids, unsigned long id, void* value);
// The same as a form's own get and set, for a record D whose core tool in `tool` is the vector.
template <class D, XformVectorIds Ids>
void* XformVectorGetOf(D& d, unsigned long id) {
    return XformVectorGet(*d.tool, Ids, id);
}
template <class D, XformVectorIds Ids>
bool XformVectorSetOf(D& d, unsigned long id, void* value) {
    return XformVectorSet(*d.tool, Ids, id, value);
}

// The edit of the move and the vector clone, after the re-read step: the selection moved by the
// vector, or, while cloning, the clone module's count of copies spaced by the options' spacing.
// Nothing without both handles; an offset of no length, or more copies than one edit writes,
// write nothing and say why once (warned).
void XformWriteMove(LwElements& primary, VectorTool const& t, int& warned);
// The build of the move and the vector clone, over a record D with the models, the working
// object, the snapping engine, the vector in `tool` and `warned`: the re-read step with the
// working object's topology, then the move or the copies.
template <class D>
char const* XformBuildMove(void* inst, st_MeshEditOp* op) {
    D& d = *static_cast<D*>(inst);
    if (XformRead(*d.primary, *d.snapMesh, *d.snap, *d.work, op)) d.work->AllocObjectTopo(true);
    if (XformHasEdit(op)) XformWriteMove(*d.primary, *d.tool, d.warned);
    return ServerBuildEnd(d.codes);
}
// The draw of the move and the vector clone over a record D (ServerDrawTool): the vector, then
// its guides with the distances while the "Modify" set's "MoveShowDist" is on.
void XformDrawVectorGuides(VectorTool& t, LwViewport& vp);
template <class D>
void XformDrawVector(void* inst, st_LWWireDrawAccess* access) {
    ServerDrawTool<D>(inst, access,
                      [](D& d, LwViewport& vp) { XformDrawVectorGuides(*d.tool, vp); });
}
// The edit of the rotate and the radial clone: the selection turned by the tool's angle about
// the tool frame's normal through its centre, or, while cloning, the clone module's count of
// turned copies, each moved a further depth step along the normal. Nothing before the centre is
// placed, with an angle not finite or without the tool's frame; an angle of 0 (XformSayNothing),
// an axis without a length, or more copies than one edit writes, write nothing and say why once
// (warned).
void XformWriteTurn(LwElements& primary, AngleTool& t, double depth, int& warned);
// The build of the rotate and the radial clone, over a record D with the models, the working
// object, the snapping engine, the angle in `tool` and `warned`: the re-read step with the
// working object's topology, then the turn or the turned copies; with Depth, the copies rise by
// the tool's depth while its "DepthType" is 1 ("3D"), else not at all.
template <class D, bool Depth>
char const* XformBuildTurn(void* inst, st_MeshEditOp* op) {
    D& d = *static_cast<D*>(inst);
    if (XformRead(*d.primary, *d.snapMesh, *d.snap, *d.work, op)) d.work->AllocObjectTopo(true);
    if (XformHasEdit(op)) {
        double const depth = Depth && d.tool->DepthType() == 1 ? d.tool->Depth() : 0.0;
        XformWriteTurn(*d.primary, *d.tool, depth, d.warned);
    }
    return ServerBuildEnd(d.codes);
}
// The draw of the rotate and the radial clone over a record D (ServerDrawTool): the angle, then
// its guides with the angles while the "Modify" set's "RotShowAng" is on.
void XformDrawAngleGuides(AngleTool& t, LwViewport& vp);
template <class D>
void XformDrawAngle(void* inst, st_LWWireDrawAccess* access) {
    ServerDrawTool<D>(inst, access,
                      [](D& d, LwViewport& vp) { XformDrawAngleGuides(*d.tool, vp); });
}

// The first steps of a transform tool's activation: the version checked and the options read
// (ServerToolBegin), the record allocated and installed with the server's functions, both mesh
// models, the working object W and the snapping engine made. No record, with the answer in
// result, when the host's call is refused; the server then makes its core tool.
template <class D, class W = GObj>
ServerToolRecord<D> XformBegin(int version, HostGlobalFunc* global, void* local,
                               ServerToolFuncs& funcs) {
    ServerToolRecord<D> d(version, global, local, funcs);
    if (d) ServerPrimMakeModels<D, W>(*d);
    return d;
}
// The last step of a transform tool's activation: FocusOptTags on the core tool, test 1.
template <class D>
int XformBegun(D& d) {
    return ServerToolReady(*d.tool, d.codes);
}

template <class F>
double XformReach(Elements const& source, long long last, F const& place) {
    int const n = source.InPntCount();
    if (n == 0) return 0.0;
    Vec3<double> lo = source.m_inPnts[0];
    Vec3<double> hi = lo;
    for (int i = 1; i < n; ++i)
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], source.m_inPnts[i][a]);
            hi[a] = std::max(hi[a], source.m_inPnts[i][a]);
        }
    double reach = 0.0;
    for (long long k = 1; k <= last; ++k)
        for (int c = 0; c < 8; ++c) {
            Vec3<double> p((c & 1) != 0 ? hi.x : lo.x, (c & 2) != 0 ? hi.y : lo.y,
                           (c & 4) != 0 ? hi.z : lo.z);
            place(k, p);
            double const r = ServerReach(p);
            if (!(r <= reach)) reach = r; // a NaN stays
            if (std::isnan(reach)) return reach;
        }
    return reach;
}
