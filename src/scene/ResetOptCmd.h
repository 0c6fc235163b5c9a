#pragma once

// ResetOptCmd: the command that restores the options to their defaults after asking "Reset
// Options to default?" (OK/Cancel). It acts on the options tree only (Opt::SetDefaultOpt); the
// legacy option block keeps its values. The scene is not used.

#include "scene/ScnCmd.h"

class ResetOptCmd : public Cmd {
    CELL_IDENTITY(Cmd, "ResetOptCmd")
    static ResetOptCmd* Create() { return new ResetOptCmd(); }

    bool IsEnabled() override { return true; }
    bool IsActive() override { return false; }
    // On OK resets the global options tree; on Cancel, without services or without a tree,
    // nothing.
    void ExecuteCmd(Scene& scene) override;
};
