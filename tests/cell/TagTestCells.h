#pragma once

// Tagged cells shared by the tests of tags, tag streams and tag paths. They follow the contract
// of every class with tags: the constructor creates the tags in a fixed order (base class's
// first) with their defaults, AllocTags creates what is missing, DefaultTags resets the values,
// and a static TagIndex maps a tag name to its index in that order.
//
//   TestSet      an option set: "Active" IntCell 1, "Size" DblCell 2.5
//   TestSetB     the same names, "Active" of another class: "Active" DblCell 7, "Size" DblCell 9
//   TestTool     a tool: "Width" DblCell 1, "Mode" ec_2D3D 0, "Set" TestSet, "Label" StringCell
//   TestOpt      an options root (GCell): "Width" DblCell 10, "Set" TestSet, "Other" IntCell 3,
//                every tag an option tag
//   TestCsTool   "DepthType" ec_2D3D -1, "Depth" DblCell 0; legacy 0 "But2d" IntCell
//                5.2036 -> 5.2038 TestCsTool -> "DepthType"
//   TestCircTool TestCsTool's tags, then "Size" TestCircSize ("RadiusA", "RadiusB" DblCell);
//                legacy tags continuing TestCsTool's (see s_circ_legacy)
//   TestPanel    an HCell value of a dropped legacy tag: "Pos" IntCell 0

#include "TestCells.h"
#include "cell/EnumICell.h"
#include "cell/HCell.h"
#include "cell/LegacyTag.h"
#include "cell/TagPath.h"
#include "cell/ValueCells.h"

#include <cstring>

// Index of name in a class's creation-order list of names, or -1.
template <int N>
int IndexOfName(char const* const (&names)[N], char const* name) {
    for (int i = 0; i < N; ++i)
        if (name != nullptr && std::strcmp(names[i], name) == 0) return i;
    return -1;
}

// The value of tag i of cell as a T (the test knows the class).
template <class T>
T& ValueOf(HCell& cell, int i) {
    return *static_cast<T*>(cell.TagM(i).GetM());
}

template <class T>
T& ValueOf(HCell& cell, char const* name) {
    return ValueOf<T>(cell, cell.FindTag(name));
}

// The Tag named name of cell (the test knows it is there).
inline Tag& TagOf(HCell& cell, char const* name) {
    int const i = cell.FindTag(name);
    EXPECT_GE(i, 0) << name;
    return static_cast<Tag&>(cell.TagM(i < 0 ? 0 : i));
}

class TestSet : public HCell {
    CELL_IDENTITY(HCell, "TestSet")
    static constexpr char const* c_names[] = {"Active", "Size"};

    TestSet() { AllocTags(); }
    static TestSet* Create() { return new TestSet(); }
    static int TagIndex(char const* name) { return IndexOfName(c_names, name); }

    void AllocTags() override {
        if (TagCount() == 0) AddTag("Active", new IntCell(1));
        if (TagCount() == 1) AddTag("Size", new DblCell(2.5));
    }
    void DefaultTags() override {
        ValueOf<IntCell>(*this, 0).Ini(1);
        ValueOf<DblCell>(*this, 1).Ini(2.5);
    }
};

class TestSetB : public HCell {
    CELL_IDENTITY(HCell, "TestSetB")
    TestSetB() {
        AddTag("Active", new DblCell(7.0));
        AddTag("Size", new DblCell(9.0));
    }
    static TestSetB* Create() { return new TestSetB(); }
};

class TestTool : public HCell {
    CELL_IDENTITY(HCell, "TestTool")
    static constexpr char const* c_names[] = {"Width", "Mode", "Set", "Label"};

    TestTool() {
        AddTag("Width", new DblCell(1.0));
        AddTag("Mode", new ec_2D3D(0));
        AddTag("Set", new TestSet());
        AddTag("Label", new StringCell(DynamicString<char>("abc")));
    }
    static TestTool* Create() { return new TestTool(); }
    static int TagIndex(char const* name) { return IndexOfName(c_names, name); }
};

class TestOpt : public GCell {
    CELL_IDENTITY(GCell, "TestOpt")
    static constexpr char const* c_names[] = {"Width", "Set", "Other"};

    TestOpt() {
        AddTag("Width", new DblCell(10.0)).SetOptFlagRecur();
        AddTag("Set", new TestSet()).SetOptFlagRecur();
        AddTag("Other", new IntCell(3)).SetOptFlagRecur();
    }
    static TestOpt* Create() { return new TestOpt(); }
    static int TagIndex(char const* name) { return IndexOfName(c_names, name); }
};

class TestPanel : public HCell {
    CELL_IDENTITY(HCell, "TestPanel")
    TestPanel() { AddTag("Pos", new IntCell(0)); }
    static TestPanel* Create() { return new TestPanel(); }
};

class TestCsTool : public HCell {
    CELL_IDENTITY(HCell, "TestCsTool")
    static constexpr char const* c_names[] = {"DepthType", "Depth"};

    static constexpr s_LegacyPathStep c_but2d_path[] = {{c_skey, "DepthType"}};
    static constexpr s_LegacyTagDesc c_legacy[] = {
        {"But2d", IntCell::c_skey, 5.2036, 5.2038, c_but2d_path, 1},
    };
    static constexpr LegacyTagTable s_legacy{nullptr, c_legacy};

    TestCsTool() {
        AddTag("DepthType", new ec_2D3D(-1));
        AddTag("Depth", new DblCell(0.0));
    }
    static TestCsTool* Create() { return new TestCsTool(); }
    static int TagIndex(char const* name) { return IndexOfName(c_names, name); }

    LEGACY_TAG_TABLE(s_legacy)
};

class TestCircSize : public HCell {
    CELL_IDENTITY(HCell, "TestCircSize")
    TestCircSize() {
        AddTag("RadiusA", new DblCell(1.0));
        AddTag("RadiusB", new DblCell(2.0));
    }
    static TestCircSize* Create() { return new TestCircSize(); }
};

// Legacy tags continuing TestCsTool's table:
//   1 "RadiusA" DblCell 5.2036 -> 5.2038 TestCircTool -> "Size" -> "RadiusA"
//   2 "RadiusC" DblCell 5.2036 -> 5.2038 TestCircTool -> "SizeZ" (itself an old tag)
//   3 "SizeZ"   DblCell 5.5103 -> 2018.1 TestCsTool -> "Depth"
//   4 "Pan"     TestPanel 5.5103, dropped
//   5 "Lost"    DblCell 5.5103 -> 2018.1 TestCircTool -> "Gone" (names no tag at all)
//   6 "Size"    DblCell 5.5103 -> 2018.1 TestCsTool -> "Depth" (shares a current tag's name)
class TestCircTool : public TestCsTool {
    CELL_IDENTITY(TestCsTool, "TestCircTool")

    static constexpr s_LegacyPathStep c_radius_a[] = {{c_skey, "Size"},
                                                      {Crc64("TestCircSize"), "RadiusA"}};
    static constexpr s_LegacyPathStep c_radius_c[] = {{c_skey, "SizeZ"}};
    static constexpr s_LegacyPathStep c_depth[] = {{TestCsTool::c_skey, "Depth"}};
    static constexpr s_LegacyPathStep c_gone[] = {{c_skey, "Gone"}};
    static constexpr s_LegacyTagDesc c_legacy[] = {
        {"RadiusA", DblCell::c_skey, 5.2036, 5.2038, c_radius_a, 2},
        {"RadiusC", DblCell::c_skey, 5.2036, 5.2038, c_radius_c, 1},
        {"SizeZ", DblCell::c_skey, 5.5103, 2018.1, c_depth, 1},
        {"Pan", Crc64("TestPanel"), 5.5103, 0.0, nullptr, 0},
        {"Lost", DblCell::c_skey, 5.5103, 2018.1, c_gone, 1},
        {"Size", DblCell::c_skey, 5.5103, 2018.1, c_depth, 1},
    };
    static constexpr LegacyTagTable s_legacy{&TestCsTool::s_legacy, c_legacy};

    TestCircTool() { AddTag("Size", new TestCircSize()); }
    static TestCircTool* Create() { return new TestCircTool(); }

    LEGACY_TAG_TABLE(s_legacy)
};

// The started registry with the tag test classes as well.
class TagRegistry : public StartedRegistry {
protected:
    void SetUp() override {
        StartedRegistry::SetUp();
        RegisterCellClass<TestSet>();
        RegisterCellClass<TestSetB>();
        RegisterCellClass<TestTool>();
        RegisterCellClass<TestOpt>();
        RegisterCellClass<TestPanel>();
        RegisterCellClass<TestCsTool>();
        RegisterCellClass<TestCircSize>();
        RegisterCellClass<TestCircTool>();
    }
};
