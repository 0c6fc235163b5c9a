#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <thread>
#include <vector>

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/SMBuff.h"
#include "base/TrEval.h"

namespace {

// An array that counts its destructions, to see when a thread's buffer goes.
struct CountedArr : DynamicArray<int> {
    static inline std::atomic<int> s_dtor{0};
    ~CountedArr() override { ++s_dtor; }
};

struct Payload {
    static inline std::atomic<int> s_live{0};
    Payload() { ++s_live; }
    ~Payload() { --s_live; }
};

using IntBuffSL = SSlave<SMBuff<DynamicArray<int>>>;

// Accessors written after the library's pattern, as a kernel class would declare them.
struct Kernel {
    static IntBuffSL IntBuffScopeSL() {
        thread_local SMBuff<DynamicArray<int>> s_sm_buff;
        return s_sm_buff.ResetScopeSL();
    }
    static IntBuffSL Int2BuffScopeSL() {
        thread_local SMBuff<DynamicArray<int>> s_sm_buff;
        return s_sm_buff.ResetScopeSL();
    }
    static SSlave<SMBuff<CountedArr>> CountedBuffScopeSL() {
        thread_local SMBuff<CountedArr> s_sm_buff;
        return s_sm_buff.ResetScopeSL();
    }
    static DynamicArray<double>* DblBuffM_Reset() {
        thread_local DynamicArray<double> s_arr;
        s_arr.Reset();
        return &s_arr;
    }
    static DynamicArray<double>* DblBuffM() {
        thread_local DynamicArray<double> s_arr;
        return &s_arr;
    }
    static Container<Payload>* PayloadBuffM_Reset() {
        thread_local Container<Payload> s_arr;
        s_arr.Reset();
        return &s_arr;
    }
};

DynamicArray<int>& SMBuffArr(IntBuffSL const& ref) {
    return ref.GetObj()->m_value;
}

TEST(SMBuffTest, BufferManagesItself) {
    SMBuff<DynamicArray<int>> buff;
    EXPECT_TRUE(buff.IsThisSM());
    EXPECT_EQ(buff.ThisSM(), &buff.m_sm);
    EXPECT_EQ(buff.ThisSMC(), &buff.m_sm);
    EXPECT_EQ(buff.ThisSL(), &buff.m_sm);
    EXPECT_EQ(buff.ThisSLC(), &buff.m_sm);
    EXPECT_EQ(buff.m_sm.GetObj(), &buff);
    EXPECT_EQ(buff.m_value.Length(), 0);
}

TEST(SMBuffTest, FirstCallLendsAnEmptyArrayWithTwoHolders) {
    // A fresh thread, so that this is really the first call.
    std::thread([] {
        IntBuffSL ref = Kernel::IntBuffScopeSL();
        ASSERT_NE(ref.GetObj(), nullptr);
        EXPECT_EQ(SMBuffArr(ref).Length(), 0);
        EXPECT_EQ(ref.Block()->m_cnt, 2);
    }).join();
}

TEST(SMBuffTest, LaterCallsReuseTheSameBufferEmptied) {
    SBlockBase* block = nullptr;
    int capacity = 0;
    {
        IntBuffSL ref = Kernel::IntBuffScopeSL();
        for (int i = 0; i < 100; ++i) SMBuffArr(ref).Add(i, 16);
        block = ref.Block();
        capacity = SMBuffArr(ref).Capacity();
        EXPECT_GE(capacity, 100);
    }
    // Every reference dropped: the buffer stays and is lent again.
    IntBuffSL again = Kernel::IntBuffScopeSL();
    EXPECT_EQ(again.Block(), block);
    EXPECT_EQ(again.Block()->m_cnt, 2);
    EXPECT_EQ(SMBuffArr(again).Length(), 0);
    EXPECT_EQ(SMBuffArr(again).Capacity(), capacity);
}

TEST(SMBuffTest, TwoAccessorsOfOneTypeAreTwoBuffers) {
    IntBuffSL first = Kernel::IntBuffScopeSL();
    SMBuffArr(first).Add(7, 4);
    IntBuffSL second = Kernel::Int2BuffScopeSL();
    SMBuffArr(second).Add(8, 4);
    EXPECT_NE(first.Block(), second.Block());
    ASSERT_EQ(SMBuffArr(first).Length(), 1);
    EXPECT_EQ(SMBuffArr(first)[0], 7);
}

TEST(SMBuffTest, ThreadsGetTheirOwnBuffers) {
    int const n_threads = 4;
    int const n_items = 2000;
    std::barrier sync(n_threads);
    std::vector<SBlockBase*> blocks(n_threads, nullptr);
    std::vector<int> bad(n_threads, 0);
    IntBuffSL mine = Kernel::IntBuffScopeSL();
    std::vector<std::thread> threads;
    for (int t = 0; t < n_threads; ++t) {
        threads.emplace_back([&, t] {
            IntBuffSL ref = Kernel::IntBuffScopeSL();
            blocks[static_cast<size_t>(t)] = ref.Block();
            // All threads fill their arrays at the same time, then check them.
            sync.arrive_and_wait();
            for (int i = 0; i < n_items; ++i) SMBuffArr(ref).Add(t * n_items + i, 64);
            sync.arrive_and_wait();
            for (int i = 0; i < n_items; ++i)
                if (SMBuffArr(ref)[i] != t * n_items + i) ++bad[static_cast<size_t>(t)];
            if (SMBuffArr(ref).Length() != n_items) ++bad[static_cast<size_t>(t)];
        });
    }
    for (auto& th : threads) th.join();
    for (int t = 0; t < n_threads; ++t) {
        EXPECT_EQ(bad[static_cast<size_t>(t)], 0) << "thread " << t;
        EXPECT_NE(blocks[static_cast<size_t>(t)], mine.Block());
        for (int u = 0; u < t; ++u)
            EXPECT_NE(blocks[static_cast<size_t>(t)], blocks[static_cast<size_t>(u)]);
    }
}

TEST(SMBuffTest, ThreadEndDestroysItsBufferOnce) {
    CountedArr::s_dtor = 0;
    SSlave<SMBuff<CountedArr>> outlived;
    std::thread([&] {
        SSlave<SMBuff<CountedArr>> ref = Kernel::CountedBuffScopeSL();
        ref.GetObj()->m_value.Add(1, 1);
        Kernel::CountedBuffScopeSL(); // a second call: still one buffer
        outlived = ref;               // for the test only: buffers never leave their thread
        EXPECT_EQ(CountedArr::s_dtor, 0);
    }).join();
    EXPECT_EQ(CountedArr::s_dtor, 1);
    ASSERT_NE(outlived.Block(), nullptr);
    EXPECT_EQ(outlived.GetObj(), nullptr);
    EXPECT_EQ(outlived.Block()->m_cnt, 1); // the master's share went with the buffer
}

TEST(SMBuffTest, PlainAccessorsLendTheSameContainer) {
    DynamicArray<double>* first = Kernel::DblBuffM_Reset();
    first->Add(1.5, 4);
    first->Add(2.5, 4);
    DynamicArray<double>* again = Kernel::DblBuffM_Reset();
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->Length(), 0);
    EXPECT_GE(again->Capacity(), 2);

    // BuffM lends its container as the last user left it.
    DynamicArray<double>* kept = Kernel::DblBuffM();
    kept->Reset();
    kept->Add(3.5, 4);
    EXPECT_EQ(Kernel::DblBuffM(), kept);
    ASSERT_EQ(Kernel::DblBuffM()->Length(), 1);
    EXPECT_EQ((*Kernel::DblBuffM())[0], 3.5);

    Payload::s_live = 0;
    Container<Payload>* cont = Kernel::PayloadBuffM_Reset();
    cont->AddEmpty(4);
    cont->AddEmpty(4);
    EXPECT_EQ(Payload::s_live, 2);
    EXPECT_EQ(Kernel::PayloadBuffM_Reset(), cont);
    EXPECT_EQ(cont->Length(), 0);
    EXPECT_EQ(Payload::s_live, 0); // the items were deleted

    DynamicArray<double>* other_thread = nullptr;
    std::thread([&] { other_thread = Kernel::DblBuffM_Reset(); }).join();
    EXPECT_NE(other_thread, first);
}

// Parallel-for workers borrow their own buffers, created on first use.
struct BorrowTask {
    int items = 0;
    // References kept past the workers' end (for the test only), so that a finished worker's
    // block cannot be reused for another one.
    std::vector<IntBuffSL> worker_ref;
    std::vector<long long> worker_sum;

    int TrItemCnt() const { return items; }
    int TrThreshold() const { return 16; }
    void TrPrepare(int n) {
        worker_ref.assign(static_cast<size_t>(n), IntBuffSL());
        worker_sum.assign(static_cast<size_t>(n), 0);
    }
    void EvalTR(Interval iv) {
        IntBuffSL ref = Kernel::IntBuffScopeSL();
        for (int i = iv.start; i < iv.start + iv.count; ++i) SMBuffArr(ref).Add(i, 32);
        long long sum = 0;
        for (int k = 0; k < SMBuffArr(ref).Length(); ++k) sum += SMBuffArr(ref)[k];
        if (g_trI < 0) return;
        worker_ref[static_cast<size_t>(g_trI)] = ref;
        worker_sum[static_cast<size_t>(g_trI)] = sum;
    }
};

TEST(SMBuffTest, ParallelForWorkersBorrowTheirOwnBuffers) {
    BorrowTask task;
    task.items = 1000;
    IntBuffSL mine = Kernel::IntBuffScopeSL();
    TrEvalClass(task, 4);
    long long total = 0;
    for (size_t k = 0; k < 4; ++k) {
        SBlockBase* block = task.worker_ref[k].Block();
        ASSERT_NE(block, nullptr);
        // The workers are kept for the next parallel-for, and their buffers with them.
        EXPECT_NE(task.worker_ref[k].GetObj(), nullptr);
        EXPECT_NE(block, mine.Block());
        for (size_t u = 0; u < k; ++u) EXPECT_NE(block, task.worker_ref[u].Block());
        total += task.worker_sum[k];
    }
    EXPECT_EQ(total, 999LL * 1000 / 2);

    // The next parallel-for lends each worker the buffer it had: nothing is created again,
    // and the buffer was emptied for its new borrower.
    BorrowTask again;
    again.items = 1000;
    TrEvalClass(again, 4);
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(again.worker_ref[k].Block(), task.worker_ref[k].Block()) << k;
        EXPECT_EQ(again.worker_sum[k], task.worker_sum[k]) << k;
    }
}

} // namespace
