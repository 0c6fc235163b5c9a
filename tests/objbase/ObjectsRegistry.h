#pragma once

// A test fixture that fills the class registry as the module does at start-up and empties it
// after the test.

#include "cell/Cell.h"
#include "cell/RegisterAllCells.h"
#include "objbase/ObjectCells.h"
#include "scene/SceneCells.h"

#include <gtest/gtest.h>

class ObjectsRegistry : public ::testing::Test {
protected:
    void SetUp() override {
        Cell::AllocCellTable();
        RegisterAllCells();
        RegisterSceneCells();
        RegisterObjectCells();
    }
    void TearDown() override { Cell::FreeCellTable(); }
};
