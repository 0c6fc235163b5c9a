#pragma once

// Registers the cell classes of the construction tools (the base's modules and every tool),
// so that the class registry can make them by key and answer their is-a chain. Called once at
// start-up after the tool framework's registration.
void RegisterConstructToolCells();
