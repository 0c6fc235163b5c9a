/*
 * Runs the registration functions of the construction tools' cell classes one after another, so
 * that start-up needs a single call.
 */
#include "tool/construct/ConstructCells.h"

#include "tool/construct/AddLibTool.h"
#include "tool/construct/AdjustTool.h"
#include "tool/construct/AngleTool.h"
#include "tool/construct/ArrayTool.h"
#include "tool/construct/CsTool.h"
#include "tool/construct/PointCsTool.h"
#include "tool/construct/QuadTool.h"
#include "tool/construct/VectorTool.h"

void RegisterConstructToolCells() {
    // The base's cells come first, ahead of the individual tools.
    RegisterCsToolCells();
    RegisterVectorToolCells();
    RegisterAngleToolCells();
    RegisterArrayToolCells();
    RegisterAdjustToolCells();
    RegisterPointCsToolCells();
    RegisterAddLibToolCells();
    RegisterQuadToolCells();
}
