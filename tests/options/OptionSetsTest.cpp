// The option sets against their tables: tags, order and initial values, the reset of every tag
// on its own and of the whole set, the stored round trip and damaged streams.

#include "OptionSetRows.h"

#include "base/MemBlock.h"
#include "cell/RegisterAllCells.h"
#include "options/OptMaterialCell.h"
#include "options/OptionSetCells.h"
#include "options/RoadLanesCell.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using OptSetsBytes = std::vector<unsigned char>;

class OptionSetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Cell::AllocCellTable();
        RegisterAllCells();
        RegisterOptionSetCells();
    }
    void TearDown() override { Cell::FreeCellTable(); }
};

std::unique_ptr<HCell> OptSetsMake(OptSetRow const& row) {
    return std::unique_ptr<HCell>(static_cast<HCell*>(row.make()));
}

OptSetsBytes OptSetsExport(HCell const& set) {
    MemBlock stream(7); // small blocks, so that values cross block boundaries
    MemBlockW out(stream);
    EXPECT_TRUE(set.Export(out));
    OptSetsBytes bytes(stream.DataSize());
    MemBlockR in(stream);
    if (!bytes.empty()) in.ReadNextRaw(bytes.data(), bytes.size());
    return bytes;
}

bool OptSetsImport(HCell& set, OptSetsBytes const& bytes, double version = c_cell_data_version) {
    MemBlock stream(7);
    MemBlockW out(stream);
    out.WriteNextRaw(bytes.data(), bytes.size());
    MemBlockR in(stream);
    return set.Import(in, version);
}

bool OptSetsIsNested(Cell const& c) {
    return c.IsInherited(HCell::c_skey);
}

// Equal values: enumerations by their value (their IsEqual compares classes only), nested sets
// tag by tag, everything else by its own IsEqual.
bool OptSetsSame(Cell const* a, Cell const* b) {
    if (a == nullptr || b == nullptr) return a == b;
    if (a->CellSKey() != b->CellSKey()) return false;
    if (a->IsInherited(EnumICell::c_skey))
        return static_cast<EnumICell const*>(a)->Int() == static_cast<EnumICell const*>(b)->Int();
    if (OptSetsIsNested(*a)) {
        HCell const& x = static_cast<HCell const&>(*a);
        HCell const& y = static_cast<HCell const&>(*b);
        if (x.TagCount() != y.TagCount()) return false;
        for (int i = 0; i < x.TagCount(); ++i)
            if (!OptSetsSame(x.TagC(i).Get(), y.TagC(i).Get())) return false;
        return true;
    }
    return a->IsEqual(*b);
}

// Changes a value to something other than any initial value, the same way every time.
void OptSetsMutateValue(Cell& c) {
    unsigned long long const key = c.CellSKey();
    if (key == IntCell::c_skey) {
        IntCell& v = static_cast<IntCell&>(c);
        v.Ini(v.Val() + 7);
    } else if (key == DblCell::c_skey || key == DistCell::c_skey || key == AngleCell::c_skey) {
        DblCell& v = static_cast<DblCell&>(c);
        v.Ini(v.Val() + 0.375);
    } else if (key == BoolCell::c_skey) {
        BoolCell& v = static_cast<BoolCell&>(c);
        v.Ini(!v.Val());
    } else if (key == StringCell::c_skey) {
        static_cast<StringCell&>(c).ValM().SetString("C:/Vault/changed");
    } else if (key == Vec2DCell::c_skey) {
        Vec2DCell& v = static_cast<Vec2DCell&>(c);
        v.Ini(Vec2<double>(v.Val().x + 1.0, v.Val().y - 2.0));
    } else if (c.IsInherited(EnumICell::c_skey)) {
        EnumICell& e = static_cast<EnumICell&>(c);
        e.IntM() = (e.Int() + 1) % e.Cnt();
    } else if (key == RoadLanesCell::c_skey) {
        Container<RoadLane>& lanes = static_cast<RoadLanesCell&>(c).ValM();
        ASSERT_GT(lanes.Length(), 2);
        lanes[0]->m_count = 4;
        lanes[2]->m_side = 1.5;
    } else if (key == OptMaterialCell::c_skey) {
        OptMaterialCell& m = static_cast<OptMaterialCell&>(c);
        m.m_name.SetString("Brick");
        m.m_color = Vec3<double>(0.5, 0.25, 0.125);
    } else if (OptSetsIsNested(c)) {
        HCell& set = static_cast<HCell&>(c);
        for (int i = 0; i < set.TagCount(); ++i) OptSetsMutateValue(*set.TagM(i).GetM());
    } else {
        // A value class that the table does not know: the test is out of date.
        ADD_FAILURE() << "no mutation for " << c.CellName();
    }
}

void OptSetsMutate(HCell& set) {
    for (int i = 0; i < set.TagCount(); ++i) OptSetsMutateValue(*set.TagM(i).GetM());
}

// The tag's value holds the table's initial value.
void OptSetsExpectInitial(OptTagRow const& t, Cell const* v, char const* set) {
    ASSERT_NE(v, nullptr) << set << "." << t.name;
    EXPECT_EQ(v->CellSKey(), t.key) << set << "." << t.name;
    switch (t.kind) {
    case OptTagKind::Int:
        EXPECT_EQ(static_cast<IntCell const*>(v)->Val(), static_cast<int>(t.value))
            << set << "." << t.name;
        break;
    case OptTagKind::Enum:
        EXPECT_EQ(static_cast<EnumICell const*>(v)->Int(), static_cast<int>(t.value))
            << set << "." << t.name;
        break;
    case OptTagKind::Dbl:
    case OptTagKind::Dist:
    case OptTagKind::Angle: {
        // Bit for bit: the tables give the exact doubles.
        double const got = static_cast<DblCell const*>(v)->Val();
        EXPECT_EQ(std::memcmp(&got, &t.value, sizeof(double)), 0)
            << set << "." << t.name << " holds " << got << ", not " << t.value;
        break;
    }
    case OptTagKind::Bool:
        EXPECT_EQ(static_cast<BoolCell const*>(v)->Val(), t.value != 0.0) << set << "." << t.name;
        break;
    case OptTagKind::Str:
        EXPECT_TRUE(static_cast<StringCell const*>(v)->Val().IsEmpty()) << set << "." << t.name;
        break;
    case OptTagKind::Vec2D:
        EXPECT_EQ(static_cast<Vec2DCell const*>(v)->Val().x, t.value) << set << "." << t.name;
        EXPECT_EQ(static_cast<Vec2DCell const*>(v)->Val().y, t.value2) << set << "." << t.name;
        break;
    case OptTagKind::Nested:
    case OptTagKind::Other: {
        // Cells with their own initial values: equal to a new one of their class. The material
        // an option set holds has no registry entry: nothing makes it by key.
        std::unique_ptr<Cell> fresh(t.key == OptMaterialCell::c_skey ? new OptMaterialCell()
                                                                     : Cell::CreateBySKey(t.key));
        ASSERT_NE(fresh, nullptr) << set << "." << t.name;
        EXPECT_TRUE(OptSetsSame(v, fresh.get())) << set << "." << t.name;
        break;
    }
    }
}

TEST_F(OptionSetsTest, TagsOrderAndInitialValuesFollowTheTables) {
    for (OptSetRow const& row : OptionSetRows()) {
        SCOPED_TRACE(row.name);
        // The registry makes the set by the key of its class name.
        std::unique_ptr<Cell> byKey(Cell::CreateBySKey(Crc64(row.name)));
        ASSERT_NE(byKey, nullptr);
        std::unique_ptr<HCell> set = OptSetsMake(row);
        EXPECT_EQ(byKey->CellSKey(), set->CellSKey());
        EXPECT_EQ(set->CellSKey(), Crc64(row.name));
        EXPECT_STREQ(set->CellName(), row.name);
        EXPECT_EQ(set->BaseCellSKey(), row.baseKey);
        EXPECT_TRUE(set->IsInherited(HCell::c_skey));
        EXPECT_EQ(set->DataVer(), row.dataVer);
        ASSERT_EQ(set->TagCount(), static_cast<int>(row.tags.size()));
        for (int i = 0; i < set->TagCount(); ++i) {
            OptTagRow const& t = row.tags[i];
            BTag const& tag = set->TagC(i);
            ASSERT_TRUE(tag.IsTag());
            EXPECT_STREQ(tag.m_name.Str(), t.name);
            OptSetsExpectInitial(t, tag.Get(), row.name);
            EXPECT_EQ(static_cast<Tag const&>(tag).IsOptTag(), t.optFlag) << t.name;
            // The option flag reaches the tags of a flagged nested set.
            if (t.optFlag && t.kind == OptTagKind::Nested) {
                HCell const& nested = static_cast<HCell const&>(*tag.Get());
                for (int k = 0; k < nested.TagCount(); ++k)
                    EXPECT_TRUE(static_cast<Tag const&>(nested.TagC(k)).IsOptTag()) << t.name;
            }
            EXPECT_EQ(row.find(t.name), i) << t.name;
        }
        EXPECT_EQ(row.find("NoSuchTag"), -1);
        EXPECT_EQ(row.find(nullptr), -1);
        // A complete set gets no second tag list.
        set->AllocTags();
        EXPECT_EQ(set->TagCount(), static_cast<int>(row.tags.size()));
    }
}

TEST_F(OptionSetsTest, EachTagResetTouchesOnlyItsOwnTag) {
    for (OptSetRow const& row : OptionSetRows()) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<HCell> fresh = OptSetsMake(row);
        std::unique_ptr<HCell> changed = OptSetsMake(row);
        OptSetsMutate(*changed);
        for (int i = 0; i < static_cast<int>(row.tags.size()); ++i) {
            OptTagRow const& t = row.tags[i];
            SCOPED_TRACE(t.name);
            std::unique_ptr<HCell> set = OptSetsMake(row);
            OptSetsMutate(*set);
            set->Refresh();
            ASSERT_FALSE(set->TagC(i).IsDirty());
            t.reset(*set);
            for (int j = 0; j < set->TagCount(); ++j) {
                Cell const* now = set->TagC(j).Get();
                if (j == i && t.ownReset)
                    EXPECT_EQ(static_cast<EnumICell const*>(now)->Int(),
                              static_cast<int>(t.resetValue));
                else if (j == i && !t.kept)
                    EXPECT_TRUE(OptSetsSame(now, fresh->TagC(j).Get())) << "tag " << j;
                else
                    EXPECT_TRUE(OptSetsSame(now, changed->TagC(j).Get())) << "tag " << j;
            }
            // A reset marks its tag and the set; a kept tag is left alone entirely.
            EXPECT_EQ(set->TagC(i).IsDirty(), !t.kept);
            EXPECT_EQ(set->IsDirty(), !t.kept);
        }
    }
}

TEST_F(OptionSetsTest, DefaultTagsResetsEveryTagButTheKeptOnes) {
    for (OptSetRow const& row : OptionSetRows()) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<HCell> fresh = OptSetsMake(row);
        std::unique_ptr<HCell> changed = OptSetsMake(row);
        OptSetsMutate(*changed);
        std::unique_ptr<HCell> set = OptSetsMake(row);
        OptSetsMutate(*set);
        set->DefaultTags();
        for (int i = 0; i < set->TagCount(); ++i) {
            OptTagRow const& t = row.tags[i];
            if (t.ownReset) {
                EXPECT_EQ(static_cast<EnumICell const*>(set->TagC(i).Get())->Int(),
                          static_cast<int>(t.resetValue))
                    << t.name;
                continue;
            }
            Cell const* expect = t.kept ? changed->TagC(i).Get() : fresh->TagC(i).Get();
            EXPECT_TRUE(OptSetsSame(set->TagC(i).Get(), expect)) << t.name;
            if (!t.kept) OptSetsExpectInitial(t, set->TagC(i).Get(), row.name);
        }
    }
}

TEST_F(OptionSetsTest, StoredSetsReadBackEqual) {
    for (OptSetRow const& row : OptionSetRows()) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<HCell> stored = OptSetsMake(row);
        OptSetsMutate(*stored);
        OptSetsBytes const bytes = OptSetsExport(*stored);
        // Into a new set, and into one made without tags, as the cell reader makes them.
        std::unique_ptr<HCell> read = OptSetsMake(row);
        ASSERT_TRUE(OptSetsImport(*read, bytes));
        for (int i = 0; i < read->TagCount(); ++i)
            EXPECT_TRUE(OptSetsSame(read->TagC(i).Get(), stored->TagC(i).Get()))
                << row.tags[i].name;
        EXPECT_EQ(OptSetsExport(*read), bytes);
        // Written again, byte for byte the same.
        EXPECT_EQ(OptSetsExport(*stored), bytes);
    }
}

TEST_F(OptionSetsTest, DamagedStreamsFailAndLeaveTheTagList) {
    for (OptSetRow const& row : OptionSetRows()) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<HCell> stored = OptSetsMake(row);
        OptSetsMutate(*stored);
        OptSetsBytes const bytes = OptSetsExport(*stored);
        // Every cut short stream fails, whatever it held; the tag list never changes.
        for (size_t n = 0; n < bytes.size(); ++n) {
            std::unique_ptr<HCell> read = OptSetsMake(row);
            EXPECT_FALSE(OptSetsImport(*read, OptSetsBytes(bytes.begin(), bytes.begin() + n)))
                << "cut at " << n;
            EXPECT_EQ(read->TagCount(), static_cast<int>(row.tags.size()));
        }
        // A tag count that does not match the table is refused at the current version, and the
        // set keeps its values.
        for (int delta : {-1, 1, 1000000}) {
            OptSetsBytes bad = bytes;
            int count = 0;
            std::memcpy(&count, bad.data(), sizeof(count));
            count += delta;
            std::memcpy(bad.data(), &count, sizeof(count));
            std::unique_ptr<HCell> read = OptSetsMake(row);
            std::unique_ptr<HCell> fresh = OptSetsMake(row);
            EXPECT_FALSE(OptSetsImport(*read, bad)) << "count " << count;
            for (int i = 0; i < read->TagCount(); ++i)
                EXPECT_TRUE(OptSetsSame(read->TagC(i).Get(), fresh->TagC(i).Get()));
        }
        // Data of a newer version is not understood.
        std::unique_ptr<HCell> read = OptSetsMake(row);
        EXPECT_FALSE(OptSetsImport(*read, bytes, c_cell_data_version + 1.0));
    }
}

} // namespace
