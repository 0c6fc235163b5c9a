// The registration of the clone objects: the base and every kind, made only by their
// constructors (no factory), and the kinds' option sets.

#include "objects/clone/ArrayClone.h"
#include "objects/clone/LineClone.h"
#include "objects/clone/PointClone.h"
#include "objects/clone/RadialClone.h"
#include "objects/clone/SurfaceClone.h"

void RegisterCloneObjKinds() {
    RegisterCellClass<ec_CloneSurCount>();
    RegisterCellClass<PointCloneOpt>();
    RegisterCellClass<LineCloneOpt>();
    RegisterCellClass<RadialCloneOpt>();
    RegisterCellClass<SurfaceCloneOpt>();
    RegisterCellClass<CloneObj>();
    RegisterCellClass<ArrayCloneObj>();
    RegisterCellClass<PointCloneObj>();
    RegisterCellClass<LineCloneObj>();
    RegisterCellClass<RadialCloneObj>();
    RegisterCellClass<SurfaceCloneObj>();
}
