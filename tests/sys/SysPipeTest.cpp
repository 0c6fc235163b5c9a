/*
 * Tests pipe records and the two queues of SysPipe without a real connection. A loopback subclass
 * acts as the transport: its thread takes outgoing records and feeds them back through Receive.
 * Senders use Add or Move, which keep records only while the pipe is active, and the receiving
 * side drains them with Exclude. A record that counts its destructions shows when the pipe deletes
 * what it was given.
 */
#include "sys/SysPipe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// The length comes from Count, since the bytes carry no terminator. An empty record has null
// Bytes, so it is turned into an empty string without using the pointer.
std::string SysPipeText(BSysPipeData const& d) {
    return d.Count() > 0 ? std::string(reinterpret_cast<char const*>(d.Bytes()),
                                       static_cast<size_t>(d.Count()))
                         : std::string();
}

BSysPipeData SysPipeRecord(std::string const& text) {
    return BSysPipeData(text.data(), static_cast<int>(text.size()));
}

// A record that counts its destructions.
class SysPipeCounted : public BSysPipeData {
public:
    SysPipeCounted(std::atomic<int>& gone, char const* text)
        : BSysPipeData(text, static_cast<int>(std::strlen(text))), m_gone(gone) {}
    // Runs when the pipe deletes the record through a base pointer. The counter is atomic because
    // that can happen on another thread.
    ~SysPipeCounted() override { m_gone.fetch_add(1); }

private:
    // Belongs to the test and has to outlive the records that refer to it.
    std::atomic<int>& m_gone;
};

// A transport that sends every outgoing record straight back as received.
class SysPipeLoopback : public SysPipe {
public:
    SysPipeLoopback() : SysPipe("loop", e_SysPipeServer, 3) {}
    // The worker runs the Main of this class, so it must be stopped and joined here, before this
    // part of the object is gone.
    ~SysPipeLoopback() override {
        AskStop();
        WaitForEnd();
    }
    int Main() override {
        // Records sent before this point are dropped, so senders wait for IsActive first.
        SetActive(true);
        BSysPipeData d;
        while (!StopAsked()) {
            if (TakeOutgoing(d)) {
                auto* back = new BSysPipeData();
                // Moves the bytes out of d, which leaves d empty for the next round. Receive then
                // takes over the new record.
                back->TakeBytes(d);
                Receive(back);
            } else {
                Thread::_Yield();
            }
        }
        return 0;
    }
    using SysPipe::Receive;
    using SysPipe::SetActive;
    using SysPipe::TakeOutgoing;
};

} // namespace

TEST(BSysPipeData, CopiesOwnTheirBytes) {
    BSysPipeData empty;
    EXPECT_EQ(empty.Bytes(), nullptr);
    EXPECT_EQ(empty.Count(), 0);

    BSysPipeData a = SysPipeRecord("abc");
    BSysPipeData b(a);
    EXPECT_NE(a.Bytes(), b.Bytes());
    EXPECT_EQ(SysPipeText(b), "abc");
    // The old content is longer than the new one, so assignment must replace the count as well as
    // the bytes: 11 becomes 3.
    BSysPipeData c = SysPipeRecord("longer text");
    c = a;
    EXPECT_EQ(SysPipeText(c), "abc");
    // Self-assignment must not release the bytes before they are copied.
    c = c;
    EXPECT_EQ(SysPipeText(c), "abc");
    c = empty;
    EXPECT_EQ(c.Bytes(), nullptr);
    EXPECT_EQ(c.Count(), 0);

    // A negative count or a null source gives a plain empty record, whatever the other argument
    // says.
    BSysPipeData bad("xyz", -4);
    EXPECT_EQ(bad.Count(), 0);
    EXPECT_EQ(bad.Bytes(), nullptr);
    BSysPipeData none(nullptr, 10);
    EXPECT_EQ(none.Count(), 0);

    BSysPipeData taker = SysPipeRecord("old");
    taker.TakeBytes(b);
    EXPECT_EQ(SysPipeText(taker), "abc");
    EXPECT_EQ(b.Count(), 0);
    EXPECT_EQ(b.Bytes(), nullptr);
}

TEST(SysPipe, ConstructionStoresItsSettingsAndStartsIdle) {
    SysPipeLoopback p;
    EXPECT_STREQ(p.Name(), "loop");
    EXPECT_EQ(p.Kind(), e_SysPipeServer);
    EXPECT_EQ(p.Parameter(), 3);
    EXPECT_FALSE(p.IsActive());
    // The stop flag is already set before the first start.
    EXPECT_TRUE(p.StopAsked());
    EXPECT_FALSE(p.IsRunning());
    EXPECT_EQ(p.OutgoingCount(), 0);
    EXPECT_EQ(p.IncomingCount(), 0);
    EXPECT_EQ(SysPipe::CreateNew("loop", e_SysPipeClient, 0), nullptr);
}

TEST(SysPipe, InactivePipeKeepsNothing) {
    SysPipeLoopback p;
    p.Add(SysPipeRecord("kept?"));
    EXPECT_EQ(p.OutgoingCount(), 0);

    std::atomic<int> gone{0};
    // Move hands over ownership, so a pipe that will not queue the record has to delete it, or it
    // would leak.
    p.Move(new SysPipeCounted(gone, "moved"));
    EXPECT_EQ(gone.load(), 1); // deleted at once
    EXPECT_EQ(p.OutgoingCount(), 0);
    p.Move(nullptr);

    p.Receive(new BSysPipeData(SysPipeRecord("in")));
    // A failed Exclude must leave the caller's record as it was.
    BSysPipeData d = SysPipeRecord("mine");
    EXPECT_FALSE(p.Exclude(d)); // received, but the pipe is not active
    EXPECT_EQ(SysPipeText(d), "mine");
}

TEST(SysPipe, ActivePipeQueuesInArrivalOrder) {
    SysPipeLoopback p;
    // The pipe is made active without starting its thread, so no worker competes with the test for
    // the queues.
    p.SetActive(true);
    std::atomic<int> gone{0};
    p.Add(SysPipeRecord("first"));
    p.Move(new SysPipeCounted(gone, "second"));
    EXPECT_EQ(p.OutgoingCount(), 2);
    EXPECT_EQ(gone.load(), 0); // the queue owns it now

    BSysPipeData out;
    ASSERT_TRUE(p.TakeOutgoing(out));
    EXPECT_EQ(SysPipeText(out), "first");
    ASSERT_TRUE(p.TakeOutgoing(out));
    EXPECT_EQ(SysPipeText(out), "second");
    EXPECT_EQ(gone.load(), 1); // the emptied record is deleted
    EXPECT_FALSE(p.TakeOutgoing(out));
    EXPECT_EQ(SysPipeText(out), "second");

    p.Receive(new BSysPipeData(SysPipeRecord("one")));
    p.Receive(new BSysPipeData(SysPipeRecord("two")));
    // An empty record takes its own place in the queue. The return value of Exclude, not the
    // count, tells whether something arrived.
    p.Receive(new BSysPipeData());
    BSysPipeData d = SysPipeRecord("held before");
    ASSERT_TRUE(p.Exclude(d));
    EXPECT_EQ(SysPipeText(d), "one");
    ASSERT_TRUE(p.Exclude(d));
    EXPECT_EQ(SysPipeText(d), "two");
    ASSERT_TRUE(p.Exclude(d)); // an empty record empties data
    EXPECT_EQ(d.Count(), 0);
    EXPECT_FALSE(p.Exclude(d));
}

TEST(SysPipe, DestructionFreesQueuedRecords) {
    std::atomic<int> gone{0};
    {
        // The inner scope destroys the pipe before the check. Two records wait in the outgoing
        // queue and one in the incoming queue, which gives three deletions.
        SysPipeLoopback p;
        p.SetActive(true);
        p.Move(new SysPipeCounted(gone, "a"));
        p.Move(new SysPipeCounted(gone, "b"));
        p.Receive(new SysPipeCounted(gone, "c"));
    }
    EXPECT_EQ(gone.load(), 3);
}

TEST(SysPipe, ManyThreadsSendThroughARunningTransport) {
    SysPipeLoopback p;
    // Start can return before Main has made the pipe active, hence the wait after it. Records sent
    // too early would be lost, and the receiving loop would never reach its total.
    ASSERT_TRUE(p.Start());
    while (!p.IsActive()) Thread::_Yield();

    int const producers = 3;
    int const each = 300;
    std::vector<std::thread> pool;
    for (int t = 0; t < producers; ++t) {
        pool.emplace_back([&p, t, each] {
            for (int k = 0; k < each; ++k) {
                std::string const text = std::to_string(t) + ":" + std::to_string(k);
                // Even numbers go through Add and odd ones through Move, so the order must hold
                // across both ways of sending.
                if (k % 2 == 0)
                    p.Add(SysPipeRecord(text));
                else
                    p.Move(new BSysPipeData(SysPipeRecord(text)));
            }
        });
    }

    // Each producer's records come back in the order it sent them.
    std::vector<int> next(producers, 0);
    int received = 0;
    BSysPipeData d;
    // Counts up to 3 * 300 = 900 records instead of stopping at a failed Exclude, because an empty
    // queue may only mean that the worker is behind.
    while (received < producers * each) {
        if (!p.Exclude(d)) {
            Thread::_Yield();
            continue;
        }
        std::string const text = SysPipeText(d);
        size_t const colon = text.find(':');
        ASSERT_NE(colon, std::string::npos) << text;
        int const t = std::stoi(text.substr(0, colon));
        int const k = std::stoi(text.substr(colon + 1));
        ASSERT_GE(t, 0);
        ASSERT_LT(t, producers);
        // next[t] holds the number expected from producer t: after 1:4, the next record from
        // producer 1 must be 1:5. Records of different producers may interleave freely.
        EXPECT_EQ(k, next[t]) << text;
        next[t] = k + 1;
        ++received;
    }
    for (std::thread& th : pool) th.join();
    // Stopping comes after the last record is received, because Main leaves its loop without
    // draining the outgoing queue.
    p.AskStop();
    EXPECT_EQ(p.WaitForEnd(), 0);
    EXPECT_FALSE(p.IsRunning());
    EXPECT_EQ(p.OutgoingCount(), 0);
    EXPECT_EQ(p.IncomingCount(), 0);
    for (int t = 0; t < producers; ++t) EXPECT_EQ(next[t], each);
}
