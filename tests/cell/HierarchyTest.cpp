#include <gtest/gtest.h>

#include "TagTestCells.h"
#include "cell/ActionCells.h"

namespace {

// A tagged class that the registry cannot make: its Create gives null.
class TestNoCreate : public HCell {
    CELL_IDENTITY(HCell, "TestNoCreate")
    static TestNoCreate* Create() { return nullptr; }
};

// A tagged class that accepts no children at all.
class TestClosed : public HCell {
    CELL_IDENTITY(HCell, "TestClosed")
    static TestClosed* Create() { return new TestClosed(); }
    bool IsConnectable(unsigned long long /*key*/) const override { return false; }
};

class Hierarchy : public TagRegistry {
protected:
    void SetUp() override {
        TagRegistry::SetUp();
        RegisterCellClass<TestNoCreate>();
        RegisterCellClass<TestClosed>();
    }
};

// Adds child to parent, which must accept it.
HCell& Add(HCell& parent, HCell* child) {
    EXPECT_TRUE(parent.ConnectAdd(child));
    return *child;
}

int ActiveOf(HCell& cell) {
    return ValueOf<IntCell>(cell, "Active").Val();
}

// root (HCell) -> a (TestSet, Active 11) -> a1 (TestSet, Active 12)
//              -> b (TestPanel)
struct SmallTree {
    HCell* root = HCell::Create();
    HCell* a = nullptr;
    HCell* a1 = nullptr;
    HCell* b = nullptr;

    SmallTree() {
        a = &Add(*root, TestSet::Create());
        a1 = &Add(*a, TestSet::Create());
        b = &Add(*root, TestPanel::Create());
        ValueOf<IntCell>(*a, "Active").ValM() = 11;
        ValueOf<IntCell>(*a1, "Active").ValM() = 12;
    }
    ~SmallTree() { delete root; }
};

TEST_F(Hierarchy, CloneOfALeafIsEqualAndChildless) {
    TestSet source;
    ValueOf<IntCell>(source, "Active").ValM() = 42;
    HCell* clone = HCell::CloneHierarchy(source);
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, &source);
    EXPECT_EQ(clone->CellSKey(), TestSet::c_skey);
    EXPECT_TRUE(clone->IsEqual(source));
    EXPECT_EQ(clone->ChildCount(), 0);
    EXPECT_FALSE(clone->IsParent());
    EXPECT_TRUE(clone->IsDirty());
    delete clone;
}

TEST_F(Hierarchy, CloneKeepsShapeOrderAndParents) {
    SmallTree t;
    HCell* r = HCell::CloneHierarchy(*t.root);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->ChildCount(), 2);
    HCell& a = r->ChildM(0);
    HCell& b = r->ChildM(1);
    EXPECT_NE(&a, t.a);
    EXPECT_NE(&b, t.b);
    EXPECT_EQ(a.CellSKey(), TestSet::c_skey);
    EXPECT_EQ(b.CellSKey(), TestPanel::c_skey);
    EXPECT_EQ(ActiveOf(a), 11);
    ASSERT_EQ(a.ChildCount(), 1);
    HCell& a1 = a.ChildM(0);
    EXPECT_EQ(ActiveOf(a1), 12);
    EXPECT_EQ(a1.ChildCount(), 0);
    EXPECT_EQ(b.ChildCount(), 0);

    EXPECT_FALSE(r->IsParent());
    EXPECT_EQ(a.Parent(), r);
    EXPECT_EQ(b.Parent(), r);
    EXPECT_EQ(a1.Parent(), &a);

    // The source is untouched and independent of the clone.
    EXPECT_EQ(t.root->ChildCount(), 2);
    EXPECT_EQ(t.a->ChildCount(), 1);
    ValueOf<IntCell>(a1, "Active").ValM() = 99;
    EXPECT_EQ(ActiveOf(*t.a1), 12);
    delete r;
    EXPECT_EQ(ActiveOf(*t.a1), 12);
}

TEST_F(Hierarchy, CloneRepointsInternalLinksOnly) {
    SmallTree t;
    TestPanel outside;
    Tag& linked = TagOf(*t.a, "Active");
    Tag& panelTag = TagOf(*t.b, "Pos");
    // Links, in order: a cell of the tree, a cell outside it, a tag of a tree cell, the root.
    linked.LinksM().Add(SSlave<Cell>(*t.b));
    linked.LinksM().Add(SSlave<Cell>(outside));
    linked.LinksM().Add(SSlave<Cell>(panelTag));
    linked.LinksM().Add(SSlave<Cell>(*t.root));
    // A link from deeper down to an ancestor.
    TagOf(*t.a1, "Size").LinksM().Add(SSlave<Cell>(*t.a));

    HCell* r = HCell::CloneHierarchy(*t.root);
    ASSERT_NE(r, nullptr);
    HCell& a = r->ChildM(0);
    HCell& b = r->ChildM(1);
    HCell& a1 = a.ChildM(0);

    Tag& cl = TagOf(a, "Active");
    ASSERT_EQ(cl.LinkCount(), 4);
    Synapser& links = cl.LinksM();
    EXPECT_EQ(links.m_links[0]->GetObj(), &b);
    EXPECT_EQ(links.m_links[1]->GetObj(), &outside);
    EXPECT_EQ(links.m_links[2]->GetObj(), &panelTag);
    EXPECT_EQ(links.m_links[3]->GetObj(), r);
    ASSERT_EQ(TagOf(a1, "Size").LinkCount(), 1);
    EXPECT_EQ(TagOf(a1, "Size").LinksM().m_links[0]->GetObj(), &a);

    // The re-pointed links share the clones' own masters: they read null once a clone is gone.
    EXPECT_EQ(links.m_links[0]->Block(), b.ThisSLC()->Block());
    // The source's links still refer to the source tree, and the linked cells learnt nothing.
    EXPECT_EQ(linked.LinksM().m_links[0]->GetObj(), t.b);
    EXPECT_EQ(linked.LinksM().m_links[3]->GetObj(), t.root);
    EXPECT_EQ(panelTag.LinkCount(), 0);
    delete r;
    EXPECT_EQ(linked.LinksM().m_links[0]->GetObj(), t.b);
}

TEST_F(Hierarchy, DeepTreeIsClonedWithoutRecursion) {
    // A chain deep enough to show the walk keeps its own stacks; the count checks the shape.
    int const depth = 2000;
    HCell* root = HCell::Create();
    HCell* last = root;
    for (int i = 0; i < depth; ++i) last = &Add(*last, TestSet::Create());
    ValueOf<IntCell>(*last, "Active").ValM() = 7;

    HCell* r = HCell::CloneHierarchy(*root);
    ASSERT_NE(r, nullptr);
    HCell* c = r;
    int levels = 0;
    while (c->ChildCount() == 1) {
        HCell* const next = &c->ChildM(0);
        ASSERT_EQ(next->Parent(), c);
        c = next;
        ++levels;
    }
    EXPECT_EQ(levels, depth);
    EXPECT_EQ(c->ChildCount(), 0);
    EXPECT_EQ(ActiveOf(*c), 7);
    delete r;
    delete root;
}

TEST_F(Hierarchy, UncreatableOrRefusedCellGivesNoTree) {
    // Root that cannot be made.
    TestNoCreate lone;
    EXPECT_EQ(HCell::CloneHierarchy(lone), nullptr);

    // A cell deep in the tree that cannot be made: nothing of the partial clone is left
    // (checked by the leak checker), and the source is unchanged.
    SmallTree t;
    Add(*t.a1, new TestNoCreate());
    EXPECT_EQ(HCell::CloneHierarchy(*t.root), nullptr);
    EXPECT_EQ(t.a1->ChildCount(), 1);

    // A clone refused as a child by its parent's class. The source was assembled by hand,
    // as ConnectAdd refuses the same.
    TestClosed closed;
    HCell* child = TestSet::Create();
    EXPECT_FALSE(closed.ConnectAdd(child));
    closed.MoveChild(child, 1);
    child->ConnectParent(*closed.ThisSL());
    EXPECT_EQ(HCell::CloneHierarchy(closed), nullptr);

    // A failed clone handed straight on is refused, not dereferenced.
    HCell parent;
    EXPECT_FALSE(parent.ConnectAdd(HCell::CloneHierarchy(lone)));
    EXPECT_FALSE(parent.ConnectAdd(static_cast<HCell*>(lone.Clone())));
    EXPECT_EQ(parent.ChildCount(), 0);
}

TEST_F(Hierarchy, ConnectionRules) {
    HCell parent;
    HCell* child = TestSet::Create();
    parent.Refresh();
    ASSERT_FALSE(parent.IsDirty());
    EXPECT_TRUE(parent.IsUnconnected(child));
    EXPECT_TRUE(parent.ConnectAdd(child));
    EXPECT_TRUE(parent.IsDirty());
    EXPECT_EQ(child->Parent(), &parent);
    EXPECT_FALSE(parent.IsUnconnected(child));
    EXPECT_FALSE(child->IsUnconnected(&parent));

    // Already a child, or this cell's parent: nothing changes.
    EXPECT_FALSE(parent.ConnectAdd(child));
    EXPECT_FALSE(child->ConnectAdd(&parent));
    EXPECT_EQ(parent.ChildCount(), 1);
    EXPECT_EQ(child->ChildCount(), 0);
    // Itself: a cell never owns itself.
    EXPECT_TRUE(parent.IsUnconnected(nullptr));
    EXPECT_FALSE(parent.ConnectAdd(&parent));
    EXPECT_FALSE(parent.ConnectAdd(nullptr));
    EXPECT_EQ(parent.ChildCount(), 1);

    // Only direct children count.
    HCell* grandchild = HCell::Create();
    EXPECT_TRUE(child->ConnectAdd(grandchild));
    EXPECT_TRUE(parent.IsUnconnected(grandchild));
    EXPECT_TRUE(grandchild->IsUnconnected(&parent));

    // Marking dirty reaches the ancestors.
    parent.Refresh();
    EXPECT_TRUE(grandchild->ConnectAdd(HCell::Create()));
    EXPECT_TRUE(parent.IsDirty());

    // A class that accepts nothing leaves the child with the caller.
    TestClosed closed;
    HCell* refused = HCell::Create();
    EXPECT_FALSE(closed.ConnectAdd(refused));
    EXPECT_EQ(closed.ChildCount(), 0);
    EXPECT_FALSE(refused->IsParent());
    delete refused;
}

TEST_F(Hierarchy, IsConnectableAcceptsTaggedClassesOnly) {
    HCell cell;
    struct Case {
        unsigned long long key;
        bool accepted;
    };
    Case const cases[] = {
        {HCell::c_skey, true},
        {GCell::c_skey, true},
        {TestSet::c_skey, true},
        {TestOpt::c_skey, true},
        {HCell_AddChild_Act::c_skey, true},
        {Cell::c_skey, false},
        {IntCell::c_skey, false},
        {TestValCell::c_skey, false},
        {Tag::c_skey, false},
        {0, false},
        {Crc64("NeverRegistered"), false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(cell.IsConnectable(c.key), c.accepted) << std::hex << c.key;
}

TEST_F(Hierarchy, MoveChildAppendsOrInserts) {
    HCell parent;
    HCell* first = HCell::Create();
    HCell* second = HCell::Create();
    HCell* front = HCell::Create();
    HCell* middle = HCell::Create();
    parent.MoveChild(first, 1);
    parent.MoveChild(second, 1);
    parent.Refresh();
    parent.MoveChild(front, 0, 1);
    EXPECT_TRUE(parent.IsDirty());
    parent.MoveChild(middle, 2, 4);
    ASSERT_EQ(parent.ChildCount(), 4);
    EXPECT_EQ(&parent.ChildM(0), front);
    EXPECT_EQ(&parent.ChildM(1), first);
    EXPECT_EQ(&parent.ChildM(2), middle);
    EXPECT_EQ(&parent.ChildM(3), second);
    // The parent reference is left to the caller.
    EXPECT_FALSE(front->IsParent());
}

TEST_F(Hierarchy, ActionCellsCollectClones) {
    EXPECT_EQ(HCell_AddChild_Act::c_skey, 0x11C7B8F10EE5783Full);
    EXPECT_EQ(HCell_Replace_Act::c_skey, 0xDFEC713C82DA2B15ull);
    SmallTree t;
    IntCell notTagged(5);
    TestNoCreate uncreatable;
    for (unsigned long long key : {HCell_AddChild_Act::c_skey, HCell_Replace_Act::c_skey}) {
        EXPECT_TRUE(Cell::IsSKeyInherited(key, HCell::c_skey));
        Cell* made = Cell::CreateBySKey(key);
        ASSERT_NE(made, nullptr);
        ASSERT_EQ(made->CellSKey(), key);
        HCell& act = *static_cast<HCell*>(made);
        EXPECT_EQ(act.TagCount(), 0);
        EXPECT_EQ(act.ChildCount(), 0);
        EXPECT_TRUE(act.IsDirty());

        EXPECT_EQ(act.Processing(*t.root).GetObj(), nullptr);
        ASSERT_EQ(act.ChildCount(), 1);
        HCell& clone = act.ChildM(0);
        EXPECT_NE(&clone, t.root);
        EXPECT_EQ(clone.Parent(), &act);
        ASSERT_EQ(clone.ChildCount(), 2);
        EXPECT_EQ(clone.ChildM(0).ChildCount(), 1);

        // Not a tagged cell, or a tree that cannot be cloned: nothing happens.
        EXPECT_EQ(act.Processing(notTagged).GetObj(), nullptr);
        EXPECT_EQ(act.Processing(uncreatable).GetObj(), nullptr);
        EXPECT_EQ(act.ChildCount(), 1);

        // A second message accumulates a second clone.
        act.Processing(*t.a);
        ASSERT_EQ(act.ChildCount(), 2);
        EXPECT_EQ(act.ChildM(1).CellSKey(), TestSet::c_skey);
        EXPECT_EQ(ActiveOf(act.ChildM(1)), 11);
        delete made;
    }
    EXPECT_EQ(t.root->ChildCount(), 2);
}

} // namespace
