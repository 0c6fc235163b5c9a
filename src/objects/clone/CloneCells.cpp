// The registration of the clone objects: the base and every kind, made only by their
// constructors (no factory).

#include "objects/clone/ArrayClone.h"

void RegisterCloneObjKinds() {
    RegisterCellClass<CloneObj>();
    RegisterCellClass<ArrayCloneObj>();
}
