#pragma once

// One row per option set and per tag of the table-driven option set tests.

#include "cell/EnumICell.h"
#include "cell/HCell.h"
#include "cell/ParamCells.h"
#include "cell/ValueCells.h"
#include "options/OptSetTags.h"

#include <vector>

struct OptTagRow {
    char const* name;
    unsigned long long key;
    OptTagKind kind;
    double value;
    double value2;
    bool kept;
    bool optFlag;
    void (*reset)(HCell&);
    // The reset writes resetValue rather than the initial value.
    bool ownReset = false;
    double resetValue = 0.0;
};

struct OptSetRow {
    char const* name;
    Cell* (*make)();
    int (*find)(char const*);
    double dataVer;
    unsigned long long baseKey;
    std::vector<OptTagRow> tags;
};
