/*
 * Checks how ParamMapGenerator hands out blocks of ids and finds them again. ObtainId looks in the
 * map of its key for a record with equal count, type, qualifier and path text; a hit gives the
 * stored first id back, a miss takes count ids from the counter behind GlobalIdGeneratorM and adds
 * a record. The maps, that counter and s_max_id are shared by the tests of one run, so expected
 * ids are computed from the counter's current value, and the test that forces the counter puts it
 * back.
 */
#include "scene/ParamMap.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// A path with the given text form and one step.
TagPath ParamPath(char const* text, int index = 0) {
    TagPath path;
    // The index goes only into the step, not into the text, so two calls with one text and
    // different indexes give paths that differ just in their steps.
    path.AddStep(0x1234, index, 0x99, "T");
    path.m_text.SetString(text);
    return path;
}

ec_ParamMapItemType ParamType(int v) {
    return ec_ParamMapItemType(v);
}

// Every test uses map keys of its own: the maps live as long as the test program.
TEST(ParamMapTest, TheSameItemKeepsItsIdAndAnyChangeMakesANewOne) {
    unsigned long long const key = 0xA001;
    TagPath const path = ParamPath("Obj(1)->Width(2)");
    int const next = GlobalIdGeneratorM();
    int const id = ParamMapGenerator::ObtainId(key, 3, ParamType(4), 7, path);
    EXPECT_EQ(id, next);
    EXPECT_EQ(GlobalIdGeneratorM(), next + 3);
    EXPECT_GE(ParamMapGenerator::s_max_id, id + 3);
    EXPECT_EQ(ParamMapGenerator::ObtainId(key, 3, ParamType(4), 7, path), id);
    EXPECT_EQ(GlobalIdGeneratorM(), next + 3);

    // Changing any one of key, count, type, qualifier and text gives a new item.
    int const a = ParamMapGenerator::ObtainId(key + 1, 3, ParamType(4), 7, path);
    int const b = ParamMapGenerator::ObtainId(key, 2, ParamType(4), 7, path);
    int const c = ParamMapGenerator::ObtainId(key, 3, ParamType(5), 7, path);
    int const d = ParamMapGenerator::ObtainId(key, 3, ParamType(4), 8, path);
    int const e = ParamMapGenerator::ObtainId(key, 3, ParamType(4), 7, ParamPath("other"));
    EXPECT_EQ(a, next + 3);
    EXPECT_EQ(b, a + 3);
    // The distance is 2 here, because b was asked for with a count of 2.
    EXPECT_EQ(c, b + 2);
    EXPECT_EQ(d, c + 3);
    EXPECT_EQ(e, d + 3);
    EXPECT_EQ(ParamMapGenerator::s_max_id, e + 3);

    // Two paths whose steps differ but whose texts agree are the same item.
    EXPECT_EQ(
        ParamMapGenerator::ObtainId(key, 3, ParamType(4), 7, ParamPath("Obj(1)->Width(2)", 9)), id);

    SSlave<ParamMapGenerator> map = ParamMapGenerator::FindParameterMap(key);
    ASSERT_NE(map.GetObj(), nullptr);
    EXPECT_EQ(map.GetObj()->m_key, key);
    // Five records: id, b, c, d and e. The item a lies in the map of key + 1, and repeated
    // requests added none.
    EXPECT_EQ(map.GetObj()->m_records.m_count, 5);
    ParamMapItemRecord const& first = *map.GetObj()->m_records[0];
    EXPECT_EQ(first.m_id, id);
    EXPECT_EQ(first.m_id_count, 3);
    EXPECT_EQ(first.m_type.Int(), 4);
    EXPECT_EQ(first.m_qualifier, 7);
    EXPECT_FALSE(first.m_obsolete);
    EXPECT_TRUE(first.m_used);
    EXPECT_EQ(first.m_data_version, 2023.0);
    EXPECT_STREQ(first.m_path.m_text.Str(), "Obj(1)->Width(2)");
    EXPECT_EQ(ParamMapGenerator::FindParameterMap(0xA0FF).GetObj(), nullptr);
}

TEST(ParamMapTest, UnusedRecordsBecomeObsoleteAndAreNeverMatchedAgain) {
    unsigned long long const key = 0xB001;
    TagPath const used = ParamPath("used");
    TagPath const moved = ParamPath("moved");
    int const id = ParamMapGenerator::ObtainId(key, 1, ParamType(0), 0, used);
    ParamMapGenerator::Move(
        key, new ParamMapItemRecord(500000, 1, ParamType(0), 0, false, moved, false, 2023.0), 64);
    // Finding a record does not mark it used: it still becomes obsolete below, whereas a record
    // made by ObtainId counts as used.
    EXPECT_EQ(
        ParamMapGenerator::FindParameterMapItem(key, 1, ParamType(0), 0, moved).GetObj()->m_id,
        500000);
    SSlave<ParamMapGenerator> map = ParamMapGenerator::FindParameterMap(key);
    ASSERT_NE(map.GetObj(), nullptr);
    // The 2 is not the number of newly obsolete records: of the two in the map only the second
    // changes.
    EXPECT_EQ(map.GetObj()->MarkAllUnusedAsObsolete(), 2);
    EXPECT_FALSE(map.GetObj()->m_records[0]->m_obsolete);
    EXPECT_TRUE(map.GetObj()->m_records[1]->m_obsolete);
    EXPECT_EQ(ParamMapGenerator::ObtainId(key, 1, ParamType(0), 0, used), id);
    EXPECT_EQ(ParamMapGenerator::FindParameterMapItem(key, 1, ParamType(0), 0, moved).GetObj(),
              nullptr);
    // Asking again for the obsolete item hands out fresh ids.
    int const next = GlobalIdGeneratorM();
    EXPECT_EQ(ParamMapGenerator::ObtainId(key, 1, ParamType(0), 0, moved), next);
    EXPECT_EQ(map.GetObj()->m_records.m_count, 3);
}

TEST(ParamMapTest, ManyMapsGrowTheTableWithoutLosingOne) {
    int ids[200];
    // The keys are multiples of 64 from 0xC000 to 0xF1C0, so a key such as 0xD001 in the next test
    // falls between them and gets its own map.
    for (int i = 0; i < 200; ++i)
        ids[i] =
            ParamMapGenerator::ObtainId(0xC000 + i * 64ull, 1, ParamType(1), i, ParamPath("x"));
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(
            ParamMapGenerator::ObtainId(0xC000 + i * 64ull, 1, ParamType(1), i, ParamPath("x")),
            ids[i]);
        EXPECT_NE(ParamMapGenerator::FindParameterMap(0xC000 + i * 64ull).GetObj(), nullptr);
    }
    EXPECT_GE(GlobalParameterMapsM().SlotCount(), 256);
}

TEST(ParamMapTest, BadCountsAndCounterOverflowHandOutNothing) {
    unsigned long long const key = 0xD001;
    int const next = GlobalIdGeneratorM();
    for (int bad : {0, -1, INT_MIN})
        EXPECT_EQ(ParamMapGenerator::ObtainId(key, bad, ParamType(0), 0, ParamPath("p")), -1)
            << bad;
    EXPECT_EQ(GlobalIdGeneratorM(), next);
    EXPECT_EQ(ParamMapGenerator::FindParameterMap(key).GetObj(), nullptr);

    int& counter = GlobalIdGeneratorM();
    int const saved = counter;
    int const savedMax = ParamMapGenerator::s_max_id;
    counter = INT_MAX - 2;
    // Three ids from INT_MAX - 2 would carry the counter past INT_MAX, so none is given; two end
    // exactly at INT_MAX, and after that not even one fits.
    EXPECT_EQ(ParamMapGenerator::ObtainId(key, 3, ParamType(0), 0, ParamPath("big")), -1);
    EXPECT_EQ(ParamMapGenerator::ObtainId(key, 2, ParamType(0), 0, ParamPath("fits")), INT_MAX - 2);
    EXPECT_EQ(counter, INT_MAX);
    EXPECT_EQ(ParamMapGenerator::ObtainId(key, 1, ParamType(0), 0, ParamPath("full")), -1);
    // A counter left at INT_MAX would make requests for new items in later tests return -1.
    counter = saved;
    ParamMapGenerator::s_max_id = savedMax;
    EXPECT_TRUE(ParamMapGenerator::ImportFromCpp());
    EXPECT_TRUE(ParamMapGenerator::ExportToHAndCpp());
}

} // namespace
