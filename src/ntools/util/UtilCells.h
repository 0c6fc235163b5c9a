#pragma once

// Registers the utility choices and their action cells in the class registry: the abstract
// bases (Util, CutUtil, UVUtil) with factories that make no cell, the concrete utilities and
// their messages with factories that make one.
void RegisterUtilCells();
