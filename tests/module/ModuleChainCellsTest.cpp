// The module's start-up registers the chain tool's cells: the tool, its point container, its
// points and its two messages are made by class key, and a chain tool made that way holds its
// points in a container that reports its changes to the tool.

#include "ModuleHostKit.h"

#include "cell/Cell.h"
#include "tool/construct/NetTool.h"

#include <memory>

TEST(ModuleStartup, RegistersTheChainToolCells) {
    ModuleHost host;
    for (unsigned long long key : {NetTool::c_skey, ContNetPnt::c_skey, NetPnt::c_skey,
                                   NetTool_Close::c_skey, NetTool_DeleteLast::c_skey}) {
        std::unique_ptr<Cell> c(Cell::CreateBySKey(key));
        ASSERT_NE(c, nullptr) << key;
        EXPECT_EQ(c->CellSKey(), key);
    }
    std::unique_ptr<Cell> made(Cell::CreateBySKey(NetTool::c_skey));
    NetTool& tool = static_cast<NetTool&>(*made);
    tool.Refresh();
    EXPECT_FALSE(tool.IsDirty());
    // A change of the points reaches the tool through the "Points" tag.
    tool.PointsM().Dirty();
    EXPECT_TRUE(tool.TagC(NetTool::e_Points).IsDirty());
    EXPECT_TRUE(tool.IsDirty());
}
