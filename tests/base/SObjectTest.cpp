#include <gtest/gtest.h>

#include <stdexcept>
#include <type_traits>

#include "base/SObject.h"

namespace {

// Counts live objects and destructor calls; a copy can be told to throw.
struct SObjectTracked {
    static inline int s_live = 0;
    static inline int s_dtor = 0;
    static inline bool s_copy_throws = false;

    int value = 0;

    explicit SObjectTracked(int v) : value(v) { ++s_live; }
    SObjectTracked(SObjectTracked const& other) : value(other.value) {
        if (s_copy_throws) throw std::runtime_error("copy");
        ++s_live;
    }
    virtual ~SObjectTracked() {
        --s_live;
        ++s_dtor;
    }
};

struct TrackedDerived : SObjectTracked {
    static inline int s_derived_dtor = 0;
    explicit TrackedDerived(int v) : SObjectTracked(v) {}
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
        SObjectTracked::s_live = 0;
        SObjectTracked::s_dtor = 0;
        SObjectTracked::s_copy_throws = false;
        TrackedDerived::s_derived_dtor = 0;
        PlainValue::s_dtor = 0;
    }
};

static_assert(!std::is_copy_constructible_v<SObject<SObjectTracked>>);
static_assert(!std::is_copy_assignable_v<SObject<SObjectTracked>>);
static_assert(std::has_virtual_destructor_v<SObject<PlainValue>>);

TEST_F(SObjectTest, EmptyHolderResetAndDestroyDoNothing) {
    {
        SObject<SObjectTracked> h;
        EXPECT_EQ(h.m_obj, nullptr);
        h.ResetObj();
        EXPECT_EQ(h.m_obj, nullptr);
        h.ResetObj();
        EXPECT_EQ(h.m_obj, nullptr);
    }
    EXPECT_EQ(SObjectTracked::s_dtor, 0);
}

TEST_F(SObjectTest, ResetDestroysExactlyOnceAndLeavesHolderEmpty) {
    {
        SObject<SObjectTracked> h;
        h.m_obj = new SObjectTracked(7);
        h.ResetObj();
        EXPECT_EQ(h.m_obj, nullptr);
        EXPECT_EQ(SObjectTracked::s_dtor, 1);
        EXPECT_EQ(SObjectTracked::s_live, 0);
    }
    EXPECT_EQ(SObjectTracked::s_dtor, 1);
}

TEST_F(SObjectTest, HolderDeletedThroughBasePointerDeletesObject) {
    SObject<SObjectTracked>* h = new SObject<SObjectTracked>;
    h->m_obj = new SObjectTracked(1);
    delete h;
    EXPECT_EQ(SObjectTracked::s_live, 0);
}

// A held object goes completely (a derived one through the virtual destructor), whether the
// holder is destroyed or reset.
TEST_F(SObjectTest, HeldObjectIsDestroyedCompletely) {
    for (bool derived : {false, true}) {
        for (bool reset : {false, true}) {
            SCOPED_TRACE(testing::Message() << "derived " << derived << ", reset " << reset);
            SetUp();
            {
                SObject<SObjectTracked> h;
                h.m_obj = derived ? new TrackedDerived(1) : new SObjectTracked(1);
                if (reset) {
                    h.ResetObj();
                    EXPECT_EQ(h.m_obj, nullptr);
                }
            }
            EXPECT_EQ(SObjectTracked::s_dtor, 1);
            EXPECT_EQ(TrackedDerived::s_derived_dtor, derived ? 1 : 0);
            EXPECT_EQ(SObjectTracked::s_live, 0);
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
    SObject<SObjectTracked> empty;
    SObject<SObjectTracked> h;
    h.m_obj = new SObjectTracked(3);
    h.CopyObj(empty);
    EXPECT_EQ(h.m_obj, nullptr);
    EXPECT_EQ(SObjectTracked::s_live, 0);
}

TEST_F(SObjectTest, CopyFromHoldingGivesSeparateCopy) {
    auto* src = new SObject<SObjectTracked>;
    src->m_obj = new SObjectTracked(5);
    SObject<SObjectTracked> dst;
    dst.m_obj = new SObjectTracked(9);
    dst.CopyObj(*src);
    ASSERT_NE(dst.m_obj, nullptr);
    EXPECT_NE(dst.m_obj, src->m_obj);
    EXPECT_EQ(dst.m_obj->value, 5);
    EXPECT_EQ(SObjectTracked::s_live, 2); // the old 9 is gone, two fives live

    delete src;
    EXPECT_EQ(SObjectTracked::s_live, 1);
    EXPECT_EQ(dst.m_obj->value, 5);

    // The other way round: destroying the copy leaves the source intact.
    SObject<SObjectTracked> a;
    a.m_obj = new SObjectTracked(11);
    {
        SObject<SObjectTracked> b;
        b.CopyObj(a);
    }
    ASSERT_NE(a.m_obj, nullptr);
    EXPECT_EQ(a.m_obj->value, 11);
}

TEST_F(SObjectTest, CopyFromItselfKeepsTheObject) {
    SObject<SObjectTracked> h;
    h.m_obj = new SObjectTracked(4);
    SObjectTracked* before = h.m_obj;
    h.CopyObj(h);
    EXPECT_EQ(h.m_obj, before);
    EXPECT_EQ(h.m_obj->value, 4);
    EXPECT_EQ(SObjectTracked::s_dtor, 0);
}

TEST_F(SObjectTest, ThrowingCopyLeavesHolderEmptyAndLeaksNothing) {
    SObject<SObjectTracked> src;
    src.m_obj = new SObjectTracked(1);
    SObject<SObjectTracked> dst;
    dst.m_obj = new SObjectTracked(2);

    SObjectTracked::s_copy_throws = true;
    EXPECT_THROW(dst.CopyObj(src), std::runtime_error);
    SObjectTracked::s_copy_throws = false;

    EXPECT_EQ(dst.m_obj, nullptr);
    EXPECT_EQ(SObjectTracked::s_live, 1); // only the source; its copy's memory went back (ASan)
    ASSERT_NE(src.m_obj, nullptr);
    EXPECT_EQ(src.m_obj->value, 1);
}

} // namespace
