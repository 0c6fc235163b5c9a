#pragma once

// Registers the option sets of the tools and objects that the options tree holds (drawing and
// primitive objects, tool sizes and their preset popups, the NURBS edit, offset, round and
// topology tools, the UV, cut and modify tools) and the cells they own (road lanes, the
// material and round cells), so that the tree and the stored options can make them by class key.
void RegisterOptionSetCells();
