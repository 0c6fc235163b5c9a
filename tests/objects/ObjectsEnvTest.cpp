// The class registry as the module fills it at start-up, for every test of the object base:
// tags answer is-a questions about their values (enumerations, tagged cells) through it.

#include "cell/Cell.h"
#include "cell/RegisterAllCells.h"
#include "objects/BoolObj.h"
#include "objects/ObjectCells.h"
#include "objects/UVOpt.h"
#include "scene/SceneCells.h"

#include <gtest/gtest.h>

namespace {

class ObjectsRegistryEnv : public ::testing::Environment {
public:
    void SetUp() override {
        Cell::AllocCellTable();
        RegisterAllCells();
        RegisterSceneCells();
        RegisterObjectCells();
    }
    void TearDown() override { Cell::FreeCellTable(); }
};

::testing::Environment* const g_objectsRegistryEnv =
    ::testing::AddGlobalTestEnvironment(new ObjectsRegistryEnv());

TEST(ObjectCells, RegisteredWithTheirBases) {
    EXPECT_TRUE(Cell::IsSKeyInherited(BoolObj::c_skey, GObj::c_skey));
    EXPECT_TRUE(Cell::IsSKeyInherited(GObj::c_skey, Choice::c_skey));
    EXPECT_TRUE(Cell::IsSKeyInherited(ec_BoolMode::c_skey, EnumICell::c_skey));
    EXPECT_EQ(Cell::CreateBySKey(GObj::c_skey), nullptr) << "abstract: no factory";
    Cell* opt = Cell::CreateBySKey(UVOpt::c_skey);
    ASSERT_NE(opt, nullptr);
    EXPECT_EQ(opt->CellSKey(), UVOpt::c_skey);
    delete opt;
    Cell* mode = Cell::CreateBySKey(ec_BoolMode::c_skey);
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(static_cast<EnumICell*>(mode)->Int(), -1) << "a new enumeration cell holds -1";
    delete mode;
}

} // namespace
