#pragma once

// Registers the cell classes of the scene core (choices, the least tool classes, the work
// plane, the scene options, the materials list, the scene node and its focus buffers) in the
// class registry. Called at start-up after the kernel's cells are registered.
void RegisterSceneCells();
