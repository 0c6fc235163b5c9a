// The developer utilities: the cell version test writes one sample per working-object class,
// reads every sample under the sample folder back and reports, counting a damaged or empty
// sample as a failure; the options test draws its eleven buttons with the one matching its
// test value in its on state.

#include "UtilKit.h"

#include "SysTestKit.h"

#include "base/MemBlock.h"
#include "ntools/util/DebugUtils.h"
#include "sys/Chunk.h"
#include "sys/HddGate.h"
#include "sys/OsSys.h"
#include "sys/SysIO.h"

#include <fstream>
#include <string>

namespace {

// A working-object class whose stored form imports only at the current version.
struct WalkGObjBase {
    static constexpr unsigned long long c_skey = Crc64("GObj");
};
class KitSampleObj : public Choice {
    CELL_IDENTITY(WalkGObjBase, "KitSampleObj")
    static KitSampleObj* Create() { return new KitSampleObj(); }
    int m_value = 7;
    void BeginFocus() override {}
    void EndFocus() override {}
    void Build() override {}
    char const* ChoiceName() const override { return "Sample"; }
    bool Export(MemBlockW& out) const override { return out.WriteNextRaw(&m_value, sizeof(int)); }
    bool Import(MemBlockR& in, double version) override {
        return version >= 2023.0 && in.ReadNextRaw(&m_value, sizeof(int));
    }
};

class DebugUtilsTest : public UtilFixture {
protected:
    SysTempFolder m_dir;
    void SetUp() override {
        UtilFixture::SetUp();
        RegisterCellClass<KitSampleObj>();
    }
    std::unique_ptr<HCellVerTestUtil> MakeVer() {
        auto u = Make<HCellVerTestUtil>(HCellVerTestUtil::c_skey);
        u->m_sampleDir.SetString(m_dir.Path().c_str());
        return u;
    }
    void WriteFile(std::string const& rel, std::string const& bytes) {
        std::string const p = m_dir.Path() + "/" + rel;
        std::ofstream(p, std::ios::binary) << bytes;
    }
};

} // namespace

TEST_F(DebugUtilsTest, AFirstRunWritesOneSamplePerObjectClassAndReportsSuccess) {
    auto u = MakeVer();
    HCellVerTestUtil_ExecuteTest go;
    EXPECT_EQ(u->Processing(go).GetObj(), nullptr);
    EXPECT_TRUE(SysIO::IsFile((m_dir.Path() + "/2023.00 lw/KitSampleObj.vemro").c_str()));
    ASSERT_EQ(Services().messages.size(), 1u);
    EXPECT_EQ(Services().messages[0], "All cell successfully loaded!");
    EXPECT_STREQ(u->ChoiceName(), "HCell Ver Test");
    EXPECT_FALSE(u->IsTool());
}

TEST_F(DebugUtilsTest, AnOlderSampleThatNoLongerImportsIsAnError) {
    auto u = MakeVer();
    ASSERT_TRUE(u->ExecuteTest());
    // A copy of the sample stored under an older version that the class no longer reads.
    std::string const dir = m_dir.Path() + "/2022.00 lw";
    ASSERT_TRUE(g_os_sys.MakeDirRecur(dir.c_str()));
    Path<char> older;
    older.SetString(dir.c_str());
    // Rewrite the chunk with version 2022 by hand: key, version text and payload.
    Container<Chunk> chunks;
    auto* c = new Chunk(KitSampleObj::c_skey, 2022.0, 0, 0);
    chunks.m_items = MoveItemToCont(chunks.m_items, chunks.m_count, chunks.m_capacity, c, 1);
    MemBlockW w(c->m_payload);
    int const v = 3;
    w.WriteNextRaw(&v, sizeof(v));
    Path<char> file;
    file.SetString(older);
    file.JoinPath("KitSampleObj.vemro");
    HddGate gate(file);
    ASSERT_TRUE(gate.SaveChunks(chunks));
    Services().messages.clear();
    EXPECT_FALSE(u->ExecuteTest());
    ASSERT_EQ(Services().messages.size(), 1u);
    EXPECT_EQ(Services().messages[0], "Error(s) found!");
}

TEST_F(DebugUtilsTest, ASampleWithoutChunksIsAnErrorNotACrash) {
    auto u = MakeVer();
    ASSERT_TRUE(u->ExecuteTest());
    WriteFile("2023.00 lw/Empty.vemro", "");
    WriteFile("2023.00 lw/Cut.vemro", std::string("\xfe\xff\xff", 3));
    EXPECT_FALSE(u->ExecuteTest());
}

TEST_F(DebugUtilsTest, OptionButtonsShowTheTestValue) {
    auto u = Make<VemroOptUtil>(VemroOptUtil::c_skey);
    ASSERT_NE(u, nullptr);
    EXPECT_STREQ(u->ChoiceName(), "Vemro Opt");
    EXPECT_FALSE(u->IsTool());
    auto onCount = [&u](char const* name) {
        int on = 0, all = 0;
        for (int g = 0; g < u->m_buttons.GroupCount(); ++g) {
            ButGroup<double>& grp = u->m_buttons.GroupM(g);
            for (int b = 0; b < grp.Length(); ++b) {
                if (grp[b] == nullptr || grp[b]->Name() == nullptr ||
                    std::string(grp[b]->Name()) != name)
                    continue;
                ++all;
                on += grp[b]->CalcState() ? 1 : 0;
            }
        }
        return std::pair<int, int>(on, all);
    };
    EXPECT_EQ(onCount("Tool"), (std::pair<int, int>(1, 3)));
    EXPECT_EQ(onCount("Snap"), (std::pair<int, int>(1, 5)));
    EXPECT_EQ(onCount("Obj"), (std::pair<int, int>(1, 3)));
    *u->TagM(VemroOptUtil::e_TagTestVal).IntDirt() = 3;
    EXPECT_EQ(onCount("Tool"), (std::pair<int, int>(0, 3)));
    EXPECT_EQ(onCount("Snap"), (std::pair<int, int>(1, 5)));
    EXPECT_EQ(onCount("Obj"), (std::pair<int, int>(0, 3)));
    u->Draw(m_scene->Vp(), nullptr);
    u->DefaultTags();
    EXPECT_EQ(u->TestVal(), 0);
}
