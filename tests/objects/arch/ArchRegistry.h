#pragma once

// The class registry as the module fills it, with the scene, object, option-set and window
// cells, for the life of one test.

#include "cell/Cell.h"
#include "cell/RegisterAllCells.h"
#include "objbase/ObjectCells.h"
#include "objects/arch/WindowOpt.h"
#include "options/OptionSetCells.h"
#include "scene/SceneCells.h"

#include <gtest/gtest.h>

class ArchRegistry : public ::testing::Test {
protected:
    void SetUp() override {
        Cell::AllocCellTable();
        RegisterAllCells();
        RegisterSceneCells();
        RegisterOptionSetCells();
        RegisterObjectCells();
        RegisterWindowOptCells();
    }
    void TearDown() override { Cell::FreeCellTable(); }
};
