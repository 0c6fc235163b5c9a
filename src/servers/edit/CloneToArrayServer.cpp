/*
 * Hands the shared clone-to kit what is particular to arrays: the callback table, the maker of the
 * clone object and the pairing of size and gap controls.
 */
#include "servers/edit/CloneToArrayServer.h"

#include "objects/clone/ArrayClone.h"

namespace {

// The slots are positional, so each nullptr must stay to keep the later callbacks in place.
ServerToolFuncs s_clone_to_array_tool{{&DoneCloneToArray, &DrawCloneToArray, &HelpCloneToArray,
                                       &DirtyCloneToArray, &CountCloneToArray, &HandleCloneToArray,
                                       nullptr, &AdjustCloneToArray, &DownCloneToArray, nullptr,
                                       &UpClone, &EventCloneToArray, &PanelCloneToArray},
                                      &TestCloneToArray,
                                      &BuildCloneToArray,
                                      &EndCloneToArray};

// Passed to the kit as a function pointer, so that the kit can create the array's clone object
// without naming its class.
CloneObj* MakeCloneToArray(Elements& sink, BShapeLibrary* lib) {
    return new ArrayCloneObj(sink, lib);
}

// The gaps lay the copies out within the sizes.
constexpr CloneToFitRows c_clone_to_array_fit{
    {e_CloneArrCtlSizeX, e_CloneArrCtlSizeY, e_CloneArrCtlSizeZ},
    {e_CloneArrCtlGapX, e_CloneArrCtlGapY, e_CloneArrCtlGapZ},
    0};

} // namespace

int Activate_CloneToArray(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    return CloneToActivate(version, global, local, s_clone_to_array_tool, &MakeCloneToArray);
}

char const* BuildCloneToArray(void* inst, st_MeshEditOp* op) {
    // The fit rows list sizes and gaps in the same X, Y, Z order.
    return CloneToBuild(CloneToData(inst), op, nullptr, "\"Count X\", \"Count Y\" or \"Count Z\"",
                        nullptr, &c_clone_to_array_fit);
}
