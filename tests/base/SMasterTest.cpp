#include <gtest/gtest.h>

#include <new>
#include <type_traits>

#include "base/SMaster.h"

namespace {

// A managed class: embeds its master and answers the hooks with it.
class Node {
public:
    static inline int s_live = 0;
    int value = 0;

    explicit Node(int v = 0) : value(v), m_sm(this) { ++s_live; }
    // A copy builds its own master; references stay with the source.
    Node(Node const& other) : value(other.value), m_sm(this) { ++s_live; }

    virtual bool IsThisSM() const { return true; }
    virtual SMaster<Node> const* ThisSMC() const { return &m_sm; }
    virtual SSlave<Node> const* ThisSLC() const { return &m_sm; }
    virtual SMaster<Node>* ThisSM() { return &m_sm; }
    virtual SSlave<Node>* ThisSL() { return &m_sm; }
    virtual ~Node() { --s_live; }

    SMaster<Node> m_sm;
};

// Derives along its first base: references to it share the block of Node's master.
class LeafNode : public Node {
public:
    explicit LeafNode(int v) : Node(v) {}
    int extra = 42;
};

// Clears its master first thing in its destructor, so that references read null while the
// rest of the object is torn down.
class StagedNode : public Node {
public:
    static inline SSlave<Node> const* s_probe = nullptr;
    static inline bool s_probe_read_null = false;
    ~StagedNode() override {
        m_sm.ClearObj();
        if (s_probe) s_probe_read_null = s_probe->GetObj() == nullptr;
    }
};

// Does not manage itself: its hooks answer false and null.
class Loose {
public:
    static inline int s_dtor = 0;
    static inline SSlave<Loose> const* s_probe = nullptr;
    static inline Loose* s_seen_in_dtor = nullptr;

    virtual bool IsThisSM() const { return false; }
    virtual SMaster<Loose> const* ThisSMC() const { return nullptr; }
    virtual SSlave<Loose> const* ThisSLC() const { return nullptr; }
    virtual SMaster<Loose>* ThisSM() { return nullptr; }
    virtual SSlave<Loose>* ThisSL() { return nullptr; }
    virtual ~Loose() {
        ++s_dtor;
        if (s_probe) s_seen_in_dtor = s_probe->GetObj();
    }
};

int Count(SSlave<Node> const& r) {
    return r.Block() ? r.Block()->m_cnt : 0;
}

class SMasterTest : public ::testing::Test {
protected:
    void SetUp() override {
        Node::s_live = 0;
        Loose::s_dtor = 0;
        Loose::s_probe = nullptr;
        Loose::s_seen_in_dtor = nullptr;
        StagedNode::s_probe = nullptr;
        StagedNode::s_probe_read_null = false;
    }
    void TearDown() override { EXPECT_EQ(Node::s_live, 0); }
};

static_assert(!std::is_copy_constructible_v<SMaster<Node>>);
static_assert(!std::is_copy_assignable_v<SMaster<Node>>);
static_assert(std::is_convertible_v<SSlave<LeafNode>, SSlave<Node>>);
static_assert(std::is_convertible_v<SSlave<Node>, SSlave<Node const>>);
static_assert(!std::is_convertible_v<SSlave<Node>, SSlave<LeafNode>>);

TEST_F(SMasterTest, ReferencesShareTheMastersBlockAndCountIt) {
    Node n(5);
    EXPECT_EQ(Count(n.m_sm), 1);
    EXPECT_EQ(n.m_sm.GetObj(), &n);

    SSlave<Node> a(n);
    SSlave<Node> b(&n);
    EXPECT_EQ(a.Block(), n.m_sm.Block());
    EXPECT_EQ(Count(n.m_sm), 3);
    EXPECT_EQ(a.GetObj(), &n);
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a == n.m_sm);
    {
        SSlave<Node> c = a;
        EXPECT_EQ(Count(n.m_sm), 4);
        EXPECT_TRUE(c == a);
    }
    EXPECT_EQ(Count(n.m_sm), 3);
}

TEST_F(SMasterTest, UnsetReferencesReadNullAndDropCleanly) {
    SSlave<Node> unset;
    SSlave<Node> from_null(static_cast<Node*>(nullptr));
    EXPECT_EQ(unset.Block(), nullptr);
    EXPECT_EQ(unset.GetObj(), nullptr);
    EXPECT_EQ(from_null.Block(), nullptr);
    EXPECT_TRUE(unset == from_null);

    Node n;
    SSlave<Node> set(n);
    EXPECT_FALSE(unset == set);
    SSlave<Node> copy_of_unset = unset;
    EXPECT_EQ(copy_of_unset.Block(), nullptr);
    EXPECT_EQ(Count(n.m_sm), 2);
}

TEST_F(SMasterTest, ReferencesReadNullAfterObjectIsDestroyed) {
    auto* n = new Node(1);
    SSlave<Node> a(n);
    SSlave<Node> b(n);
    SBlockBase* block = a.Block();
    delete n;
    EXPECT_EQ(a.GetObj(), nullptr);
    EXPECT_EQ(b.GetObj(), nullptr);
    EXPECT_TRUE(a == b);
    EXPECT_EQ(a.Block(), block); // the block lives on for the references
    EXPECT_EQ(block->m_cnt, 2);
    b = SSlave<Node>();
    EXPECT_EQ(block->m_cnt, 1);
    // Dropping `a` at scope end frees the empty block (LeakSanitizer checks).
}

TEST_F(SMasterTest, ObjectAtTheAddressOfADestroyedOneIsADifferentReferent) {
    alignas(Node) unsigned char mem[sizeof(Node)];
    Node* first = ::new (mem) Node(1);
    SSlave<Node> old_ref(first);
    first->~Node();

    Node* second = ::new (mem) Node(2);
    ASSERT_EQ(static_cast<void*>(first), static_cast<void*>(second));
    SSlave<Node> new_ref(second);
    EXPECT_FALSE(old_ref == new_ref);
    EXPECT_EQ(old_ref.GetObj(), nullptr);
    EXPECT_EQ(new_ref.GetObj(), second);
    second->~Node();
}

TEST_F(SMasterTest, AssignmentsToTheSameBlockChangeNoCount) {
    Node n;
    SSlave<Node> a(n);
    SSlave<Node> b(n);
    SBlockBase* block = a.Block();
    ASSERT_EQ(Count(a), 3);

    SSlave<Node>& self = a;
    a = self;
    EXPECT_EQ(Count(a), 3);
    a = b;
    EXPECT_EQ(Count(a), 3);
    a = &n; // released and retaken: never at 0 in between, as the master holds it
    EXPECT_EQ(Count(a), 3);
    a = n;
    EXPECT_EQ(Count(a), 3);
    EXPECT_EQ(a.Block(), block);

    // The object's own master assigned its own object, seen through its reference view.
    SSlave<Node>& own = n.m_sm;
    own = &n;
    own = n;
    EXPECT_EQ(n.m_sm.Block(), block);
    EXPECT_EQ(Count(a), 3);
    EXPECT_EQ(n.m_sm.GetObj(), &n);
}

TEST_F(SMasterTest, AssignmentMovesBetweenObjects) {
    Node n1(1), n2(2);
    SSlave<Node> r(n1);
    EXPECT_EQ(Count(n1.m_sm), 2);

    r = &n2;
    EXPECT_EQ(r.GetObj(), &n2);
    EXPECT_EQ(Count(n1.m_sm), 1);
    EXPECT_EQ(Count(n2.m_sm), 2);

    SSlave<Node> other(n1);
    r = other;
    EXPECT_EQ(r.GetObj(), &n1);
    EXPECT_EQ(Count(n1.m_sm), 3);
    EXPECT_EQ(Count(n2.m_sm), 1);

    r = static_cast<Node const*>(nullptr);
    EXPECT_EQ(r.Block(), nullptr);
    EXPECT_EQ(Count(n1.m_sm), 2);
    r = nullptr;
    EXPECT_EQ(r.Block(), nullptr);
}

TEST_F(SMasterTest, CopiedObjectGetsItsOwnMaster) {
    auto* src = new Node(3);
    SSlave<Node> to_src(src);
    Node copy(*src);
    EXPECT_NE(copy.m_sm.Block(), src->m_sm.Block());
    EXPECT_EQ(copy.value, 3);
    EXPECT_EQ(to_src.GetObj(), src);
    EXPECT_EQ(Count(copy.m_sm), 1);

    delete src;
    EXPECT_EQ(to_src.GetObj(), nullptr);
    EXPECT_EQ(copy.m_sm.GetObj(), &copy);
}

TEST_F(SMasterTest, ReferencesAlongTheClassChainShareOneBlock) {
    LeafNode leaf(7);
    SSlave<LeafNode> as_leaf(leaf);
    SSlave<Node> as_node = as_leaf;
    SSlave<Node const> as_const(static_cast<Node const&>(leaf));
    SSlave<Node const> from_ref = as_node;
    SSlave<Node> from_master = leaf.m_sm;

    EXPECT_EQ(as_leaf.Block(), leaf.m_sm.Block());
    EXPECT_EQ(as_node.Block(), leaf.m_sm.Block());
    EXPECT_EQ(as_const.Block(), leaf.m_sm.Block());
    EXPECT_EQ(from_ref.Block(), leaf.m_sm.Block());
    EXPECT_EQ(from_master.Block(), leaf.m_sm.Block());
    EXPECT_EQ(Count(leaf.m_sm), 6);
    ASSERT_EQ(as_leaf.GetObj(), &leaf);
    EXPECT_EQ(as_leaf.GetObj()->extra, 42);
    EXPECT_EQ(as_const.GetObj()->value, 7);

    SSlave<Node> assigned;
    assigned = as_leaf; // a derived reference where a base reference is expected
    EXPECT_EQ(assigned.Block(), leaf.m_sm.Block());
}

TEST_F(SMasterTest, ClearObjMakesReferencesReadNullWithoutDeleting) {
    Node n(4);
    SSlave<Node> r(n);
    n.m_sm.ClearObj();
    EXPECT_EQ(r.GetObj(), nullptr);
    EXPECT_EQ(Count(r), 2);
    EXPECT_EQ(Node::s_live, 1);
    EXPECT_EQ(n.value, 4);
}

TEST_F(SMasterTest, StagedDestructorHidesObjectFromReferencesEarly) {
    auto* n = new StagedNode;
    SSlave<Node> r(n);
    StagedNode::s_probe = &r;
    delete n;
    EXPECT_TRUE(StagedNode::s_probe_read_null);
    EXPECT_EQ(r.GetObj(), nullptr);
    EXPECT_EQ(Count(r), 1);
}

TEST_F(SMasterTest, ObjectThatDoesNotManageItself) {
    Loose loose;
    SSlave<Loose> r(&loose);
    EXPECT_EQ(r.Block(), nullptr); // no master to share

    // A master built for it owns it: deletes it on destruction, and clears the pointer
    // only after the object's destructor has run.
    SSlave<Loose> probe;
    {
        SMaster<Loose> m(new Loose);
        probe = m;
        Loose::s_probe = &probe;
        EXPECT_NE(probe.GetObj(), nullptr);
    }
    EXPECT_EQ(Loose::s_dtor, 1);
    EXPECT_NE(Loose::s_seen_in_dtor, nullptr);
    EXPECT_EQ(probe.GetObj(), nullptr);
    Loose::s_probe = nullptr;
}

TEST_F(SMasterTest, LastReleaseDeletesOnlyObjectsThatDoNotManageThemselves) {
    // Blocks without a master, filled by hand, as the block's own contract allows.
    SSlave<Loose> la, lb;
    ASSERT_TRUE(SSlave<Loose>::UnifyLegacy(la, lb));
    static_cast<SBlock<Loose>*>(la.Block())->m_holder.m_obj = new Loose;
    la = SSlave<Loose>();
    EXPECT_EQ(Loose::s_dtor, 0);
    lb = SSlave<Loose>();
    EXPECT_EQ(Loose::s_dtor, 1);

    Node n;
    SSlave<Node> na, nb;
    ASSERT_TRUE(SSlave<Node>::UnifyLegacy(na, nb));
    static_cast<SBlock<Node>*>(na.Block())->m_holder.m_obj = &n;
    na = SSlave<Node>();
    nb = SSlave<Node>(); // the block goes first; the managed object stays
    EXPECT_EQ(Node::s_live, 1);
    EXPECT_EQ(n.m_sm.GetObj(), &n);
}

TEST_F(SMasterTest, SecondMasterOfAManagedObjectNeverDeletesIt) {
    // Block freed before the object.
    Node n(1);
    {
        SMaster<Node> extra(&n);
        EXPECT_EQ(extra.GetObj(), &n);
    }
    EXPECT_EQ(Node::s_live, 1);
    EXPECT_EQ(n.m_sm.GetObj(), &n);

    // Block freed after the object: the reference keeps the block, which empties.
    SSlave<Node> keep;
    {
        Node m(2);
        keep = m;
    }
    EXPECT_EQ(keep.GetObj(), nullptr);
    EXPECT_EQ(Node::s_live, 1);
}

// UnifyLegacy by the state of the two references.
enum class RefState { Unset, Live1, Live2, Empty1, Empty2 };

struct UnifyCase {
    RefState a, b;
    bool result;
    bool shared; // both hold one block afterwards
    int kept;    // the shared block: 1 = a's, 2 = b's, 0 = a new one
};

class UnifyLegacyTest : public SMasterTest, public ::testing::WithParamInterface<UnifyCase> {};

TEST_P(UnifyLegacyTest, SharesWhereSound) {
    UnifyCase const& c = GetParam();
    Node live1(1), live2(2);
    SSlave<Node> empty1, empty2;
    {
        Node gone1, gone2;
        empty1 = gone1;
        empty2 = gone2;
    }
    auto make = [&](RefState s) {
        switch (s) {
        case RefState::Live1:
            return SSlave<Node>(live1);
        case RefState::Live2:
            return SSlave<Node>(live2);
        case RefState::Empty1:
            return empty1;
        case RefState::Empty2:
            return empty2;
        default:
            return SSlave<Node>();
        }
    };
    SSlave<Node> a = make(c.a);
    SSlave<Node> b = make(c.b);
    SBlockBase* block_a = a.Block();
    SBlockBase* block_b = b.Block();

    EXPECT_EQ(SSlave<Node>::UnifyLegacy(a, b), c.result);
    EXPECT_EQ(a == b, c.shared);
    if (!c.shared) {
        EXPECT_EQ(a.Block(), block_a);
        EXPECT_EQ(b.Block(), block_b);
        return;
    }
    if (c.kept == 0) {
        ASSERT_NE(a.Block(), nullptr);
        EXPECT_EQ(a.Block()->m_cnt, 2);
        EXPECT_EQ(a.GetObj(), nullptr);
    } else {
        EXPECT_EQ(a.Block(), c.kept == 1 ? block_a : block_b);
    }
}

INSTANTIATE_TEST_SUITE_P(
    States, UnifyLegacyTest,
    ::testing::Values(UnifyCase{RefState::Unset, RefState::Unset, true, true, 0},
                      UnifyCase{RefState::Unset, RefState::Live2, true, true, 2},
                      UnifyCase{RefState::Live1, RefState::Unset, true, true, 1},
                      UnifyCase{RefState::Live1, RefState::Live1, true, true, 1},
                      UnifyCase{RefState::Live1, RefState::Empty2, true, true, 1},
                      UnifyCase{RefState::Empty1, RefState::Live2, true, true, 2},
                      UnifyCase{RefState::Empty1, RefState::Empty2, true, true, 1},
                      UnifyCase{RefState::Live1, RefState::Live2, false, false, 0}));

TEST_F(SMasterTest, UnifyLegacyCounts) {
    // Dropping an empty block in favour of a live one frees it.
    Node live(1);
    SSlave<Node> a(live), b;
    {
        Node gone;
        b = gone;
    }
    EXPECT_TRUE(SSlave<Node>::UnifyLegacy(a, b));
    EXPECT_EQ(Count(live.m_sm), 3);

    // Two blocks that hold the same object (a second master of it): true, both stay.
    SMaster<Node> second(&live);
    SSlave<Node> c = second;
    SSlave<Node> d(live);
    SBlockBase* block_c = c.Block();
    SBlockBase* block_d = d.Block();
    EXPECT_TRUE(SSlave<Node>::UnifyLegacy(c, d));
    EXPECT_EQ(c.Block(), block_c);
    EXPECT_EQ(d.Block(), block_d);

    // A reference unified with itself is left as it is.
    SSlave<Node> alone;
    EXPECT_TRUE(SSlave<Node>::UnifyLegacy(alone, alone));
    EXPECT_EQ(alone.Block(), nullptr);
}

} // namespace
