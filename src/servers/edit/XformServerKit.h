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

#include "options/Opt.h"
#include "servers/draw/PrimServerKit.h"
#include "servers/draw/ToolServer.h"
#include "tool/construct/CsCloned.h"
#include "tool/construct/CsTool.h"

#include <array>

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

// The names of "Clone Mode", null-ended (for a names hint).
inline constexpr char const* c_xform_segfull_names[] = {"Segment", "Full", nullptr};

// The three clone rows at the ids given: "Cloned" and "Count" over the tool's clone module,
// "Clone Mode" over the options; the last two shown only while the tool clones.
template <class D>
constexpr std::array<ServerRow, 3> XformCloneRows(unsigned long cloned, unsigned long count,
                                                  unsigned long mode) {
    return {RowFlag(cloned, "Cloned <ShiftKey>", AtToolClone(CsCloned::e_Cloned)),
            RowCount(count, "Clone Count", AtToolClone(CsCloned::e_Count)).When(&XformCloning<D>),
            RowChoice(mode, "Clone Mode", AtOpt(Opt::e_ModifySegFull))
                .Names(c_xform_segfull_names)
                .When(&XformCloning<D>)};
}

// The first steps of a transform tool's activation: the version checked and the options read
// (ServerToolBegin), the record allocated and installed with its callbacks, both mesh models,
// the working object W and the snapping engine made. Null, with result set, when the host's
// call is refused; the server then makes its core tool and answers result.
template <class D, class W = GObj>
D* XformBegin(int version, HostGlobalFunc* global, void* local, st_HostToolCallbacks* callbacks,
              int (*test)(void*), char const* (*build)(void*, st_MeshEditOp*),
              void (*end)(void*, int), int& result) {
    result = VH_ACTIVATE_OK;
    if (!ServerToolBegin(version, global, local, result)) return nullptr;
    auto* d = new D{};
    ServerToolInstall(local, d, callbacks, test, build, end);
    ServerPrimMakeModels<D, W>(*d);
    return d;
}
// The last step of a transform tool's activation: FocusOptTags on the core tool, test 1.
template <class D>
int XformBegun(D& d) {
    d.tool->FocusOptTags();
    d.codes.test = VH_TEST_REBUILD;
    return VH_ACTIVATE_OK;
}
