#include "library/LibStoreCells.h"

#include "library/AddLibView.h"
#include "library/BShapeLibrary.h"
#include "library/Lib.h"
#include "library/LibView.h"
#include "library/OldLibFile.h"
#include "library/ParamPreset.h"
#include "library/ProfileShape.h"
#include "library/Shape3D.h"
#include "options/GlobalOpt.h"

void RegisterLibraryStoreCells() {
    RegisterCellClass<PFile>();
    // The library files, so that a test such as "is this choice a shape" walks their classes
    // up to the one asked for; none of them is made by class key.
    RegisterCellClass<OldLibFile>();
    RegisterCellClass<Shape>();
    RegisterCellClass<Shape1D>();
    RegisterCellClass<Shape2D>();
    RegisterCellClass<Shape3D>();
    RegisterCellClass<ParamPreset>();
    RegisterCellClass<ShinglesPreset>();
    RegisterCellClass<BShapeLibrary>();
    RegisterCellClass<BShapeLibrary_ShapeLoaded>();
    RegisterLibTreeCells();
    RegisterLibViewCells();
    RegisterAddLibViewCells();
    // Every options load and every change of the preset path rebuilds the library tree.
    GlobalOpt::SetLibRebuildHook(&RebuildLibTree);
}
