// Every registered utility choice, made by its class key as a driver makes it, on an empty
// scene, on a selected box and on selected curves: focused, clicked, dragged and released
// through its tool when it has one, drawn, built twice, released and focused again. Nothing
// crashes, every build ends, and the meshes stay consistent.

#include "UtilKit.h"

#include "base/HashContainer.h"
#include "ntools/util/AddToLibUtil.h"
#include "ntools/util/CutUtil.h"
#include "ntools/util/DebugUtils.h"
#include "ntools/util/UVUtil.h"

#include <string>

namespace {

enum class WalkScene { Empty, Box, Curves };

class UtilWalkTest : public UtilFixture {
protected:
    // The keys of every registered class derived from the utility base whose factory makes a
    // cell.
    static std::vector<unsigned long long> UtilKeys() {
        std::vector<unsigned long long> keys;
        Cell::CellTable const& table = Cell::s_cell_table;
        for (int s = 0; s < table.SlotCount(); ++s) {
            auto const* pair = table.m_slots[s];
            if (pair == nullptr || pair->key.value == Util::c_skey) continue;
            if (!Cell::IsSKeyInherited(pair->key.value, Util::c_skey)) continue;
            Cell* c = pair->value.create != nullptr ? pair->value.create() : nullptr;
            if (c == nullptr) continue;
            delete c;
            keys.push_back(pair->key.value);
        }
        return keys;
    }

    void Walk(Util& u, WalkScene kind) {
        UtilWrap* node = nullptr;
        if (kind == WalkScene::Box) {
            node = &m_scene->AddNode();
            UtilKitBox(node->m_mem, Vec3<double>(-2, -1, 0), Vec3<double>(2, 1, 2));
        } else if (kind == WalkScene::Curves) {
            node = &m_scene->AddNode();
            node->m_mem.AddCurve({{-3, 0, 0}, {3, 0, 0}, {3, 2, 0}}, false);
            node->m_mem.AddCurve({{0, -3, 0}, {0, 3, 0}}, false);
        }
        for (int round = 0; round < 2; ++round) {
            Focus(u);
            if (BTool* t = u.ToolM()) {
                for (Vec3<double> const& p : {Vec3<double>(-1, -3, 0), Vec3<double>(1, 3, 0)}) {
                    m_ev.SetOrtho(2, p);
                    m_ev.m_downVpt = m_ev.m_vpt;
                    t->MouseDown(m_ev, *m_scene);
                    m_ev.SetOrtho(2, p + Vec3<double>(0.5, 0.25, 0));
                    t->MouseMove(m_ev, *m_scene);
                    t->MouseUp(m_ev, *m_scene);
                    t->Refresh();
                    u.Dirty();
                }
            }
            u.Draw(m_scene->Vp(), nullptr);
            u.Build();
            u.Build();
            u.Draw(m_scene->Vp(), nullptr);
            if (node != nullptr) {
                EXPECT_TRUE(node->m_mem.IsConsistent());
            }
            m_scene->ReleaseFocusChoice();
            if (node != nullptr) {
                EXPECT_EQ(node->FocusBuffM(), nullptr);
            }
        }
    }
};

} // namespace

TEST_F(UtilWalkTest, EveryUtilityRunsOnEmptyBoxAndCurveScenes) {
    std::vector<unsigned long long> const keys = UtilKeys();
    // The cut, UV, library and developer utilities.
    EXPECT_GE(keys.size(), 11u);
    Services().SetReply(nullptr);
    for (unsigned long long key : keys) {
        for (WalkScene kind : {WalkScene::Empty, WalkScene::Box, WalkScene::Curves}) {
            TearDown();
            SetUp();
            auto u = Make<Util>(key);
            ASSERT_NE(u, nullptr);
            SCOPED_TRACE(std::string(u->CellName()) + " scene " +
                         std::to_string(static_cast<int>(kind)));
            EXPECT_NE(u->ChoiceName(), nullptr);
            Walk(*u, kind);
        }
    }
}
