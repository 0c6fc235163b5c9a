// The class registry as the module fills it at start-up, for the tests of the object base that
// ask is-a questions through it (enumeration tags, tagged values): each such test fills it and
// empties it again, so that the tests do not depend on one another's registrations.

#include "ObjectsRegistry.h"

#include "objbase/BoolObj.h"
#include "objbase/UVOpt.h"

#include <gtest/gtest.h>

namespace {

TEST_F(ObjectsRegistry, RegisteredWithTheirBases) {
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
