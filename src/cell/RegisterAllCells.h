#pragma once

// Registers every cell class of the cell layer in the class registry (Cell::s_cell_table), one
// entry each with the class's key, create function and base-key function. Classes of the
// layers above (the NURBS model cells) cannot be named here: the kernel's start-up calls
// RegisterKernelCells (geom/elem/Nurbs.h), which calls this and then registers those, exactly
// once, after Cell::AllocCellTable() and before it creates any other cell. On a registry
// without buckets nothing is stored.
void RegisterAllCells();
