#pragma once

// LwBuild: what the running build has changed in the host's mesh, judged as a whole before the
// user keeps it. Every geometry write and removal the module makes goes through it: the host
// mesh view's writers and removals (LwElements, whichever view writes: a tool's own model or a
// local one made for one build), and the servers that write host points and polygons of their
// own (the dimensions, the curve conversion's edges). Tags, surfaces and vertex-map values are
// not geometry and go to the host directly.
//
// A build is one build callback of a tool or one command's edit. The server frame begins it
// with Begin (before every tool's Build, and in a command's ServerCommandEdit) and ends it with
// End, which it calls last in every build and before a command or a tool closes its edit
// (ServerBuildEnd, ServerEditDone): the frame's build is judged once, at its end, whichever
// views wrote into it.
// Where the frame runs no build (a reader's view, a test's, code that closes its edit itself), a
// view's own bracket is a build of its own: the view's BuildBegin begins it (ViewBegin) and its
// BuildEnd ends it (ViewEnd), judged like the frame's. A write or removal outside both begins a
// build too, which whoever closes the edit ends with End.
//
// A build is never dropped without a word: one that wrote or asked for removals and is dropped
// unended -- its view goes (Forget), or a write or a Begin through another operation begins a
// new build (that operation may have ended) -- is reported on the standard error and, in a
// build with assertions (the sanitized tests), stops the program: its removals are lost and its
// writes were never judged, a fault of the code that began it.
//
// End judges every position written, moved or kept by the result (LwResultCheck). An unsound
// result is taken back whole: the points and polygons added are removed, the moved points go
// back where they were and the removals asked for are dropped, so the mesh is as the build found
// it. Removals are therefore carried out only by End, for a sound result; until then the removed
// elements stay in the host, and a removed point that a written polygon uses is not removed at
// all (the host would keep it for that polygon anyway).
//
// Host user-interface thread only, one build at a time; the operation is the host's and is
// never owned. Failure: a host call that answers nothing is not recorded.

#include "base/Vec3.h"
#include "hostsdk/MeshEditOp.h"

#include <limits>

// How far out and how small the NURBS surface polygons ("WSUR") a build writes are. The host
// takes their display in single precision (their control points reach the polygon type as
// floats, and the mesh it draws goes back as floats), so far from the origin the float step
// may be too coarse for the smallest of them: the frame tells the user so (ServerJudgeBuild).
// Curves are not measured: their display is a line, which loses no area.
struct LwSurfaceReach {
    double far = 0; // the largest coordinate, in magnitude, of a written surface's control point
    double breadth = std::numeric_limits<double>::infinity(); // the least breadth written

    // Some surface of a breadth was written.
    bool Any() const { return breadth < std::numeric_limits<double>::infinity(); }
    // One more surface: its control points reach far, and it is breadth across. A surface of
    // no breadth (degenerate, whatever its place) is not counted.
    void Add(LwSurfaceReach const& one) {
        if (!(one.breadth > 0) || !(one.far >= 0)) return;
        if (one.far > far) far = one.far;
        if (one.breadth < breadth) breadth = one.breadth;
    }
};

class LwBuild {
public:
    // The frame's build through op begins (judged once, by End): whatever an earlier build left
    // unended is dropped without a call to the host (its operation may have ended), and reported
    // when it wrote. Optional: a write begins a build too.
    static void Begin(st_MeshEditOp* op);

    // A view's own bracket (LwElements::BuildBegin and BuildEnd). ViewBegin begins a build of the
    // view's own through op where none runs through it (nothing inside the frame's build or
    // another view's own: the view writes into that one); a build that writes through op without
    // a bracket becomes the view's. Brackets of the same view nest: the outermost ends the
    // build. ViewEnd ends the build that view began, as End does, and answers as End; nothing
    // (null) for any other build.
    static void ViewBegin(st_MeshEditOp* op, void const* view);
    static char const* ViewEnd(void const* view, bool* wrote = nullptr);

    // ---- Writes: the host's call, recorded for the running build --------------------------------
    // view: the host mesh view that writes, if any; a build outside the frame's is dropped when
    // that view goes before the build ends (reported when it wrote: see Forget).

    static HostPointId NewPoint(st_MeshEditOp* op, Vec3<double> const& at,
                                void const* view = nullptr);
    static HostPolygonId NewFace(st_MeshEditOp* op, char const* surface, int count,
                                 HostPointId const* points, void const* view = nullptr);
    static HostPolygonId NewCurve(st_MeshEditOp* op, char const* surface, int count,
                                  HostPointId const* points, int flags, void const* view = nullptr);
    static HostPolygonId NewPolygon(st_MeshEditOp* op, HostId type, HostPolygonId templatePolygon,
                                    char const* surface, int count, HostPointId const* points,
                                    void const* view = nullptr);
    // A copy of templatePolygon over points whose positions were not handed here, so that the
    // result is not judged for its extent: one call, since a clone makes one for each of up to
    // millions of polygons.
    static HostPolygonId NewCopy(st_MeshEditOp* op, HostId type, HostPolygonId templatePolygon,
                                 int count, HostPointId const* points, void const* view = nullptr);
    // Moves a host point; false when the host refuses.
    static bool MovePoint(st_MeshEditOp* op, HostPointId id, Vec3<double> const& to,
                          void const* view = nullptr);
    // A host point the result goes on using where it stands.
    static void Keeps(st_MeshEditOp* op, Vec3<double> const& at, void const* view = nullptr);
    // A NURBS surface polygon just written through op, as far out and as broad as one says.
    // Only the running build through op records it: a write outside any build (a file read
    // into the layer by a command of its own) begins none for it.
    static void Surface(st_MeshEditOp* op, LwSurfaceReach const& one);
    // The surfaces the running build wrote so far (none without a build); End forgets them.
    static LwSurfaceReach const& Surfaces();

    // ---- Removals: asked for now, carried out by End when the result is sound ------------------

    static void RemovePoint(st_MeshEditOp* op, HostPointId id, void const* view = nullptr);
    static void RemovePolygon(st_MeshEditOp* op, HostPolygonId id, void const* view = nullptr);

    // ---- End ------------------------------------------------------------------------------------

    // Ends the running build (nothing without one): a sound result has its removals carried out,
    // an unsound one is taken back whole and its reason answered; null for a sound build or
    // none. wrote: whether the build added, moved or removed anything (before a take-back).
    static char const* End(bool* wrote = nullptr);
    // A view goes. The frame's build, and another view's own, go on without it; a build the view
    // began, or one outside any bracket that it wrote into, is dropped unjudged (its operation
    // may end with it), and reported when it wrote.
    static void Forget(void const* view);
};
