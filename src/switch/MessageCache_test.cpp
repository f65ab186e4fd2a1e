/*
 * Exercises the message cache directly through HandleMessage and, in the last two tests, through a
 * test switch where a name is looked up, sent to and only later published. The fixture limits the
 * pool to one thread, and tests pump it by hand, so what an owner receives appears in a
 * predictable order. The final test lifts that limit and races a sender thread against the
 * hand-over, which is why it looks at delivery order instead of the order in which jobs ran.
 */
#include "switch/MessageCache.h"

#include "common/DataStore/Buffer.h"
#include "common/Log/LogTestSupport.h"
#include "common/Thread/ThreadPool.h"
#include "switch/testing/SwitchTestSupport.h"

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace nMessageCacheTest {

namespace {

using namespace nSwitchTest;

// Records the order in which packets are delivered to it (before its jobs run).
class tDeliveryRecorder : public tRecordingHandler {
public:
    using tRecordingHandler::tRecordingHandler;

    // Notes the ID on the delivering thread before the base class takes the packet. With several
    // pool threads the jobs may finish in a different order, so only this list shows whether a
    // kept message was overtaken.
    void ReceivePacket(const tRefPtr<tPacket>& packet) override
    {
        {
            std::lock_guard<std::mutex> guard(fMutex);
            fDelivered.push_back(packet->fMessageID);
        }
        tRecordingHandler::ReceivePacket(packet);
    }
    std::vector<uint32_t> Delivered() const
    {
        std::lock_guard<std::mutex> guard(fMutex);
        return fDelivered;
    }

private:
    // Needed because the sending thread and the publishing thread can both deliver here, while the
    // test thread reads.
    mutable std::mutex fMutex;
    std::vector<uint32_t> fDelivered;
};

class MessageCacheTest : public testing::Test {
protected:
    // Set again before each test, which also undoes the unlimited thread count that the last test
    // leaves behind.
    void SetUp() override { tThreadPool::Instance()->SetMaxThreadCount(1); }
    static void Pump() { tThreadPool::Instance()->RunQueued(true); }

    // A cache in the directory's table (which deletes it).
    tMessageCache* NewCache()
    {
        auto* cache = new tMessageCache;
        fSwitch.RegisterLocalObject(cache);
        return cache;
    }

    tTestSwitch fSwitch;
};

// Covers the three origins and both payload forms, then checks that the list is empty after the
// hand-over and that message 4 goes to the owner without being kept.
TEST_F(MessageCacheTest, KeepsInOrderAndHandsOverOnce)
{
    tMessageCache* cache = NewCache();
    const nDataStore::tBuffer first = BufferOf("first");
    const nDataStore::tBuffer third = BufferOf("third");
    cache->HandleMessage(1, &first, tOrigin::Local());
    cache->HandleMessage(2, nullptr, tOrigin::Client(4, "alice"));
    cache->HandleMessage(3, &third, tOrigin::Server(2));
    const std::vector<tMessageCache::tCachedMessage> kept = cache->GetMessages();
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].fMessageID, 1u);
    EXPECT_TRUE(kept[0].fHasData);
    EXPECT_EQ(BytesOf(&kept[0].fData), "first");
    // A message without data is kept as such; the flag is what later makes SetForward pass a null
    // pointer instead of an empty buffer.
    EXPECT_FALSE(kept[1].fHasData);
    EXPECT_EQ(kept[1].fOrigin, tOrigin::Client(4, "alice"));
    EXPECT_EQ(kept[2].fMessageID, 3u);

    tRecordingHandler owner;
    const tRefPtr<tAddress> ownerAddress = fSwitch.RegisterLocalObject(&owner);
    cache->SetForward(ownerAddress);
    EXPECT_TRUE(cache->GetMessages().empty());
    cache->HandleMessage(4, nullptr, tOrigin::Local());
    EXPECT_TRUE(cache->GetMessages().empty());
    // The owner records in pool jobs, so its list is compared only after they have run.
    Pump();
    EXPECT_EQ(owner.Received(), (std::vector<tReceived>{{1, true, "first", tOrigin::Local()},
                                                        {2, false, "", tOrigin::Client(4, "alice")},
                                                        {3, true, "third", tOrigin::Server(2)},
                                                        {4, false, "", tOrigin::Local()}}));
}

// Fills a cache up to one of its default limits and then offers one message more; a size of 0
// stands for a message without data.
struct tFullCase {
    const char* fName;
    uint32_t fCount;  // messages kept before the one that does not fit
    uint32_t fBytesEach;
    uint32_t fLastBytes;
};

void PrintTo(const tFullCase& c, std::ostream* out)
{
    *out << c.fName;
}

class MessageCacheFullTest : public MessageCacheTest, public testing::WithParamInterface<tFullCase> {};

TEST_P(MessageCacheFullTest, AMessageThatDoesNotFitIsDropped)
{
    const tFullCase& c = GetParam();
    tTestLogFile log;
    tMessageCache* cache = NewCache();
    nDataStore::tBuffer each;
    for (uint32_t i = 0; i < c.fBytesEach; ++i)
        each.PushByte(1);
    // IDs run from 0 to fCount - 1, so the extra message has the ID fCount, and that number is
    // expected in the log line.
    for (uint32_t id = 0; id < c.fCount; ++id)
        cache->HandleMessage(id, c.fBytesEach > 0 ? &each : nullptr, tOrigin::Local());
    nDataStore::tBuffer last;
    for (uint32_t i = 0; i < c.fLastBytes; ++i)
        last.PushByte(2);
    cache->HandleMessage(c.fCount, c.fLastBytes > 0 ? &last : nullptr, tOrigin::Local());
    EXPECT_EQ(cache->GetMessages().size(), c.fCount);
    std::ostringstream expected;
    expected << "Message cache " << *cache->GetAddress() << " full, message " << c.fCount << " dropped";
    EXPECT_NE(log.Messages().find(expected.str()), std::string::npos);
}

// The first case uses up the slots with messages that carry no bytes. In the second a single
// message of 16777216 bytes fills the byte limit exactly and is kept, so one further byte is too
// much.
INSTANTIATE_TEST_SUITE_P(Cases, MessageCacheFullTest,
                         testing::Values(tFullCase{"TheMessageAfter4096", 4096, 0, 0},
                                         tFullCase{"PastSixteenMiB", 1, 16u * 1024u * 1024u, 1}),
                         [](const testing::TestParamInfo<tFullCase>& info) { return std::string(info.param.fName); });

// A dropped message uses neither a slot nor bytes: after message 2 is refused the cache still
// holds one message of 6 bytes, so message 3 fits and becomes the second entry.
TEST_F(MessageCacheTest, LimitsAreSettable)
{
    tMessageCache* cache = NewCache();
    cache->SetLimits(2, 10);
    const nDataStore::tBuffer six = BufferOf("123456");
    cache->HandleMessage(1, &six, tOrigin::Local());
    cache->HandleMessage(2, &six, tOrigin::Local());  // 12 bytes: over
    cache->HandleMessage(3, nullptr, tOrigin::Local());
    cache->HandleMessage(4, nullptr, tOrigin::Local());  // the third message: over
    ASSERT_EQ(cache->GetMessages().size(), 2u);
    EXPECT_EQ(cache->GetMessages()[1].fMessageID, 3u);
}

// Sends five messages before the name has an owner and five after, with no pump in between. If
// keeping a packet were a pool job, the first five would still be queued when the owner is
// published and could end up behind the rest.
TEST_F(MessageCacheTest, PacketsNotYetRunWhenTheOwnerArrivesStayAheadOfLaterOnes)
{
    const tRefPtr<tAddress> name = fSwitch.FindAddress(NameOf("Late"));
    for (uint32_t id = 0; id < 5; ++id)
        fSwitch.SendBuffer(*name, id, nullptr);  // the pool is not pumped in between
    tRecordingHandler owner;
    fSwitch.RegisterLocalObject(&owner);
    fSwitch.PublishHandler(NameOf("Late"), &owner);
    for (uint32_t id = 5; id < 10; ++id)
        fSwitch.SendBuffer(*name, id, nullptr);
    Pump();
    EXPECT_EQ(owner.ReceivedIDs(), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    fSwitch.ObjectClosed(&owner);
}

// The sender keeps using the same shared address while the name is published, so its messages may
// be kept, wait for the lock or go directly to the owner. In each case the 200 early ones must
// come first.
TEST_F(MessageCacheTest, ASenderDuringTheHandOverNeverOvertakesAKeptMessage)
{
    constexpr uint32_t kKept = 200;
    constexpr uint32_t kLater = 2000;
    const tRefPtr<tAddress> name = fSwitch.FindAddress(NameOf("Busy"));
    for (uint32_t id = 0; id < kKept; ++id)
        fSwitch.SendBuffer(*name, id, nullptr);
    Pump();  // one thread: kept in the order sent

    // More than one thread from here on, so that jobs can really overlap.
    tThreadPool::Instance()->SetMaxThreadCount(tThreadPool::kUnlimitedThreads);
    std::atomic<bool> destroyed{false};
    auto* owner = new tDeliveryRecorder(&destroyed);
    fSwitch.RegisterLocalObject(owner);
    std::atomic<bool> started{false};
    std::thread sender([&] {
        started.store(true);
        for (uint32_t id = kKept; id < kKept + kLater; ++id)
            fSwitch.SendBuffer(*name, id, nullptr);
    });
    // Only shows that the thread is running, not that it has sent anything; how far the two sides
    // overlap differs from run to run.
    WaitUntil([&] { return started.load(); }, "the sender to start");
    fSwitch.PublishHandler(NameOf("Busy"), owner);
    sender.join();
    WaitUntil([&] { return owner->Received().size() == kKept + kLater; }, "every message to reach the owner");

    const std::vector<uint32_t> delivered = owner->Delivered();
    ASSERT_EQ(delivered.size(), kKept + kLater);
    // Checks positions 0 to 199 only. The later 2000 messages are covered by the count, not by
    // their order.
    for (uint32_t id = 0; id < kKept; ++id)
        ASSERT_EQ(delivered[id], id) << "position " << id;
    std::atomic<bool> deleted{false};
    // A true result leaves the deletion to the caller; otherwise it happens elsewhere, later. The
    // wait below covers both and keeps the local flags alive until the owner is gone.
    if (owner->RequestDelete(&deleted))
        delete owner;
    WaitUntil([&] { return deleted.load(); }, "the owner's deletion");
    WaitUntil([] { return tThreadPool::Instance()->AllThreadsStopped(); }, "the pool threads to finish");
}

}  // namespace

}  // namespace nMessageCacheTest
