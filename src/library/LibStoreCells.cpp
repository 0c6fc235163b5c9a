#include "library/LibStoreCells.h"

#include "library/AddLibView.h"
#include "library/BShapeLibrary.h"
#include "library/Lib.h"
#include "library/LibView.h"
#include "library/ParamPreset.h"
#include "options/GlobalOpt.h"

void RegisterLibraryStoreCells() {
    RegisterCellClass<PFileContCell>();
    RegisterCellClass<BShapeLibrary>();
    RegisterCellClass<BShapeLibrary_ShapeLoaded>();
    RegisterLibTreeCells();
    RegisterLibViewCells();
    RegisterAddLibViewCells();
    // Every options load and every change of the preset path rebuilds the library tree.
    GlobalOpt::SetLibRebuildHook(&RebuildLibTree);
}
