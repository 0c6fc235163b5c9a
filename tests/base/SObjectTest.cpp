#include <gtest/gtest.h>

#include <stdexcept>
#include <type_traits>

#include "base/SObject.h"

namespace {

// Counts live objects and destructor calls; a copy can be told to throw.
struct Tracked {
    static inline int s_live = 0;
    static inline int s_dtor = 0;
    static inline bool s_copy_throws = false;

    int value = 0;

    explicit Tracked(int v) : value(v) { ++s_live; }
    Tracked(Tracked const& other) : value(other.value) {
        if (s_copy_throws) throw std::runtime_error("copy");
        ++s_live;
    }
    virtual ~Tracked() {
        --s_live;
        ++s_dtor;
    }
};

struct TrackedDerived : Tracked {
    static inline int s_derived_dtor = 0;
    explicit TrackedDerived(int v) : Tracked(v) {}
    ~TrackedDerived() override { ++s_derived_dtor; }
};

// No virtual destructor: held as exactly this type.
struct PlainValue {
    static inline int s_dtor = 0;
    double x = 0, y = 0, z = 0;
    ~PlainValue() { ++s_dtor; }
};

class SObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        Tracked::s_live = 0;
        Tracked::s_dtor = 0;
        Tracked::s_copy_throws = false;
        TrackedDerived::s_derived_dtor = 0;
        PlainValue::s_dtor = 0;
    }
};

static_assert(!std::is_copy_constructible_v<SObject<Tracked>>);
static_assert(!std::is_copy_assignable_v<SObject<Tracked>>);
static_assert(std::has_virtual_destructor_v<SObject<PlainValue>>);

TEST_F(SObjectTest, EmptyHolderResetAndDestroyDoNothing) {
    {
        SObject<Tracked> h;
        EXPECT_EQ(h.m_obj, nullptr);
        h.ResetObj();
        EXPECT_EQ(h.m_obj, nullptr);
        h.ResetObj();
        EXPECT_EQ(h.m_obj, nullptr);
    }
    EXPECT_EQ(Tracked::s_dtor, 0);
}

TEST_F(SObjectTest, ResetDestroysExactlyOnceAndLeavesHolderEmpty) {
    {
        SObject<Tracked> h;
        h.m_obj = new Tracked(7);
        h.ResetObj();
        EXPECT_EQ(h.m_obj, nullptr);
        EXPECT_EQ(Tracked::s_dtor, 1);
        EXPECT_EQ(Tracked::s_live, 0);
    }
    EXPECT_EQ(Tracked::s_dtor, 1);
}

TEST_F(SObjectTest, HolderDeletedThroughBasePointerDeletesObject) {
    SObject<Tracked>* h = new SObject<Tracked>;
    h->m_obj = new Tracked(1);
    delete h;
    EXPECT_EQ(Tracked::s_live, 0);
}

// A held object goes completely (a derived one through the virtual destructor), whether the
// holder is destroyed or reset.
TEST_F(SObjectTest, HeldObjectIsDestroyedCompletely) {
    for (bool derived : {false, true}) {
        for (bool reset : {false, true}) {
            SCOPED_TRACE(testing::Message() << "derived " << derived << ", reset " << reset);
            SetUp();
            {
                SObject<Tracked> h;
                h.m_obj = derived ? new TrackedDerived(1) : new Tracked(1);
                if (reset) {
                    h.ResetObj();
                    EXPECT_EQ(h.m_obj, nullptr);
                }
            }
            EXPECT_EQ(Tracked::s_dtor, 1);
            EXPECT_EQ(TrackedDerived::s_derived_dtor, derived ? 1 : 0);
            EXPECT_EQ(Tracked::s_live, 0);
        }
    }
}

TEST_F(SObjectTest, NonPolymorphicValueIsDestroyedAsItsType) {
    {
        SObject<PlainValue> h;
        h.m_obj = new PlainValue{1, 2, 3};
        h.ResetObj();
        EXPECT_EQ(PlainValue::s_dtor, 1);
        h.m_obj = new PlainValue{4, 5, 6};
    }
    EXPECT_EQ(PlainValue::s_dtor, 2);
}

TEST_F(SObjectTest, CopyFromEmptyDeletesOwnObject) {
    SObject<Tracked> empty;
    SObject<Tracked> h;
    h.m_obj = new Tracked(3);
    h.CopyObj(empty);
    EXPECT_EQ(h.m_obj, nullptr);
    EXPECT_EQ(Tracked::s_live, 0);
}

TEST_F(SObjectTest, CopyFromHoldingGivesSeparateCopy) {
    auto* src = new SObject<Tracked>;
    src->m_obj = new Tracked(5);
    SObject<Tracked> dst;
    dst.m_obj = new Tracked(9);
    dst.CopyObj(*src);
    ASSERT_NE(dst.m_obj, nullptr);
    EXPECT_NE(dst.m_obj, src->m_obj);
    EXPECT_EQ(dst.m_obj->value, 5);
    EXPECT_EQ(Tracked::s_live, 2); // the old 9 is gone, two fives live

    delete src;
    EXPECT_EQ(Tracked::s_live, 1);
    EXPECT_EQ(dst.m_obj->value, 5);

    // The other way round: destroying the copy leaves the source intact.
    SObject<Tracked> a;
    a.m_obj = new Tracked(11);
    {
        SObject<Tracked> b;
        b.CopyObj(a);
    }
    ASSERT_NE(a.m_obj, nullptr);
    EXPECT_EQ(a.m_obj->value, 11);
}

TEST_F(SObjectTest, CopyFromItselfKeepsTheObject) {
    SObject<Tracked> h;
    h.m_obj = new Tracked(4);
    Tracked* before = h.m_obj;
    h.CopyObj(h);
    EXPECT_EQ(h.m_obj, before);
    EXPECT_EQ(h.m_obj->value, 4);
    EXPECT_EQ(Tracked::s_dtor, 0);
}

TEST_F(SObjectTest, ThrowingCopyLeavesHolderEmptyAndLeaksNothing) {
    SObject<Tracked> src;
    src.m_obj = new Tracked(1);
    SObject<Tracked> dst;
    dst.m_obj = new Tracked(2);

    Tracked::s_copy_throws = true;
    EXPECT_THROW(dst.CopyObj(src), std::runtime_error);
    Tracked::s_copy_throws = false;

    EXPECT_EQ(dst.m_obj, nullptr);
    EXPECT_EQ(Tracked::s_live, 1); // only the source; its copy's memory went back (ASan)
    ASSERT_NE(src.m_obj, nullptr);
    EXPECT_EQ(src.m_obj->value, 1);
}

} // namespace
