#pragma once

// Commands: cells the class registry makes by key and a user interface runs. ScnCmd is a
// command that changes the scene and answers its label; CollapseCmd turns the selected
// objects into generic mesh objects ("Collapse"), ConvertCmd into platform meshes ("Convert").
// Whoever runs a scene command opens the scene's undo step with its label.

#include "cell/Cell.h"

class Scene;

class Cmd : public Cell {
    CELL_IDENTITY(Cell, "Cmd")
    static Cmd* Create() { return nullptr; }

    virtual bool IsEnabled() = 0;
    virtual bool IsActive() = 0;
    virtual void ExecuteCmd(Scene& scene) = 0;
};

class ScnCmd : public Cmd {
    CELL_IDENTITY(Cmd, "ScnCmd")
    static ScnCmd* Create() { return nullptr; }

    void ExecuteCmd(Scene& /*scene*/) override {}
    // Performs the change; answers the command's label.
    virtual char const* ModifyScene(Scene& scene) = 0;
};

class CollapseCmd : public ScnCmd {
    CELL_IDENTITY(ScnCmd, "CollapseCmd")
    static CollapseCmd* Create() { return new CollapseCmd(); }

    bool IsEnabled() override { return true; }
    bool IsActive() override { return false; }
    char const* ModifyScene(Scene& scene) override;
};

class ConvertCmd : public ScnCmd {
    CELL_IDENTITY(ScnCmd, "ConvertCmd")
    static ConvertCmd* Create() { return new ConvertCmd(); }

    bool IsEnabled() override { return true; }
    bool IsActive() override { return false; }
    char const* ModifyScene(Scene& scene) override;
};
