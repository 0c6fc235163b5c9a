#pragma once

// Registers the cell classes of the options model with the class registry: the options tree,
// its option sets and action cells, and the snap option cell with its button message. Option
// sets of higher layers register there; the tree makes them by class key. The option sets
// of this layer's tools (RegisterOptionSetCells) are registered with them.
void RegisterOptionCells();
