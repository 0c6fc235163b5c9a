#include "objects/railing/RailingOpt.h"

#include <gtest/gtest.h>

namespace {

TEST(RailingOptTest, PopupSetNamesItsFolderAndProposal) {
    PopupRailingObjOpt railing;
    EXPECT_TRUE(railing.IsPopupCell());
    EXPECT_FALSE(RailingOpt().IsPopupCell());
    EXPECT_EQ(railing.PopupManager(), &railing.m_preset);
    EXPECT_EQ(railing.PopupManagerM(), &railing.m_preset);
    EXPECT_STREQ(railing.m_preset.Folder().Str(), "Railing");
    DynamicString<char> name;
    EXPECT_TRUE(railing.PopupIniName(name));
    EXPECT_STREQ(name.Str(), "Railing");
    EXPECT_EQ(railing.DataVer(), 2023.0);
    EXPECT_EQ(PopupRailingObjOpt::BaseCellSKeyStat(), RailingOpt::c_skey);
    EXPECT_EQ(RailingOpt::BaseCellSKeyStat(), HCell::c_skey);
}

} // namespace
