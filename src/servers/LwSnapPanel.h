#pragma once

// The snap command ("Snap Panel"): shows the snap panel model (SnapPanel) in the host's classic
// panel service ("LWPanelServices"). The model decides what every control shows and what a
// change does; this file builds the controls from the model's table, places them, passes the
// host's control events to the model and shows the model's values back.
//
// One panel at most, kept in module state: the command opens the panel when it is closed and
// closes it when it is open. The options are loaded at every activation and saved after every
// change, so the panel needs no save on closing.
//
// The model holds the legacy block's snap record and the options tree's "SnapData" cell. Loading
// the options may replace the tree (a damaged tree file gives a fresh one): the model is then
// made again over the new stores, and an open panel is closed, as the command would close it.
//
// Host user-interface thread only.

#include "hostsdk/ModuleDescriptor.h"

class SnapPanel;

// The command's activation: 1 for an interface version other than 3; otherwise the accessor is
// kept, the options are loaded, the panel is toggled (showSNAPpanel(true)) and 0 answered.
// Without the panel service nothing opens (still 0: the command ran).
int Activate_w_SNAP(int version, HostGlobalFunc* global, void* local, void* serverData);

// With the panel open: toggle closes it, otherwise nothing. With none: opens it. Commands that
// change the work-plane mode call it twice with true, which reopens an open panel with fresh
// values and leaves a closed one closed.
void showSNAPpanel(bool toggle);

// The panel's model while the module has made one (tests look at it); null before.
SnapPanel const* SnapPanelModel();
// Drops the panel (destroyed when open) and its model; for the module's shutdown.
void SnapPanelRelease();
