#pragma once

// LwBuild: what the running build has changed in the host's mesh, judged as a whole before the
// user keeps it. Every geometry write and removal the module makes goes through it: the host
// mesh view's writers and removals (LwElements, whichever view writes: a tool's own model or a
// local one made for one build), and the servers that write host points and polygons of their
// own (the dimensions, the curve conversion's edges). Tags, surfaces and vertex-map values are
// not geometry and go to the host directly.
//
// A build is one build callback of a tool or one command's edit. It begins with Begin or with
// the first write or removal through an operation (a write through another operation than the
// running build's begins a new one, dropping the record of the old, whose operation may have
// ended), and ends with End, which the server frame calls last in every build and before a
// command or a tool closes its edit (ServerBuildEnd, ServerEditDone). Whatever writes outside a
// build (a reader's view, a test's) ends it likewise, or lets the view go (Forget).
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

class LwBuild {
public:
    // A build through op begins: whatever an earlier build left unended is dropped without a call
    // to the host (its operation may have ended). Optional: a write begins a build too.
    static void Begin(st_MeshEditOp* op);

    // ---- Writes: the host's call, recorded for the running build --------------------------------
    // view: the host mesh view that writes, if any; the build is dropped unjudged when that view
    // goes before the build ends (a view used outside any build, as a test's or a reader's).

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

    // ---- Removals: asked for now, carried out by End when the result is sound ------------------

    static void RemovePoint(st_MeshEditOp* op, HostPointId id, void const* view = nullptr);
    static void RemovePolygon(st_MeshEditOp* op, HostPolygonId id, void const* view = nullptr);

    // ---- End ------------------------------------------------------------------------------------

    // Ends the running build (nothing without one): a sound result has its removals carried out,
    // an unsound one is taken back whole and its reason answered; null for a sound build or
    // none. wrote: whether the build added, moved or removed anything (before a take-back).
    static char const* End(bool* wrote = nullptr);
    // A view goes: a build it wrote into is dropped unjudged (its operation may end with it).
    static void Forget(void const* view);
};
