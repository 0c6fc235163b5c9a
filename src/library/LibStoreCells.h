#pragma once

// Registers the classes of the library store, the library tree, the library views and the
// add-to-library view, and hands the options the rebuild of the library tree.
void RegisterLibraryStoreCells();
