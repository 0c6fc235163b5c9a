#pragma once

// Registers every cell class of the system in the class registry (Cell::s_cell_table), one
// entry each with the class's key, create function and base-key function. The module's
// start-up calls it exactly once, after Cell::AllocCellTable() and before it creates any other
// cell. On a registry without buckets nothing is stored.
void RegisterAllCells();
