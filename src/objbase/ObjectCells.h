#pragma once

// Registers the cell classes of the object base with the class registry: the objects, their
// option cells and enumerations, and the mesh record cells.
void RegisterObjectCells();
