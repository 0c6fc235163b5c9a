#pragma once

// Cell classes and a registry fixture shared by the cell tests.
//
// The test classes form the chain Cell <- TestValCell <- TestSubCell <- TestLeafCell, plus a
// class never made by key (TestAbstractCell), one with a key but no registry entry
// (TestUnlistedCell) and one without an identity block of its own (TestPlainCell).

#include <gtest/gtest.h>

#include "cell/Cell.h"
#include "cell/RegisterAllCells.h"

// One integer of data; counts its live instances.
class TestValCell : public Cell {
    CELL_IDENTITY(Cell, "TestValCell")
    static inline int s_live = 0;
    int m_val = 0;

    TestValCell() { ++s_live; }
    explicit TestValCell(int v) : m_val(v) { ++s_live; }
    TestValCell(TestValCell const& other) : Cell(other), m_val(other.m_val) { ++s_live; }
    ~TestValCell() override { --s_live; }

    static TestValCell* Create() { return new TestValCell(); }
    void Copy(Cell const& other) override { m_val = static_cast<TestValCell const&>(other).m_val; }
};

class TestSubCell : public TestValCell {
    CELL_IDENTITY(TestValCell, "TestSubCell")
    int m_extra = 0;

    TestSubCell() = default;
    TestSubCell(int v, int extra) : TestValCell(v), m_extra(extra) {}

    static TestSubCell* Create() { return new TestSubCell(); }
    void Copy(Cell const& other) override {
        TestValCell::Copy(other);
        m_extra = static_cast<TestSubCell const&>(other).m_extra;
    }
};

// Declares no Create: registered with TestSubCell's, so it is made by key as a TestSubCell.
class TestLeafCell : public TestSubCell {
    CELL_IDENTITY(TestSubCell, "TestLeafCell")
    TestLeafCell() = default;
    TestLeafCell(int v, int extra) : TestSubCell(v, extra) {}
};

// Never made by key.
class TestAbstractCell : public Cell {
    CELL_IDENTITY(Cell, "TestAbstractCell")
    static TestAbstractCell* Create() { return nullptr; }
};

// Has an identity of its own but is never registered.
class TestUnlistedCell : public TestValCell {
    CELL_IDENTITY(TestValCell, "TestUnlistedCell")
};

// No identity block: reports TestSubCell's identity.
class TestPlainCell : public TestSubCell {};

// Registers the test classes (all but TestUnlistedCell and TestPlainCell).
inline void RegisterTestCells() {
    RegisterCellClass<TestValCell>();
    RegisterCellClass<TestSubCell>();
    RegisterCellClass<TestLeafCell>();
    RegisterCellClass<TestAbstractCell>();
}

// A started registry (every class of the system and the test classes) for each test, emptied
// again afterwards, so that no test sees another's registrations.
class StartedRegistry : public ::testing::Test {
protected:
    void SetUp() override {
        Cell::AllocCellTable();
        RegisterAllCells();
        RegisterTestCells();
    }
    void TearDown() override { Cell::FreeCellTable(); }
};
