/*
 * Checks the directory through a test switch, with recording handlers as its objects. The first
 * cases follow object IDs, a name's address by way of its cache to the next owner, held packets, a
 * changed switch ID and packets for missing objects. Later ones publish, close, deliver and delete
 * on several threads at once. Handlers receive queued messages through the thread pool, so tests
 * call Pump before looking at them, while the threaded cases wait for a condition.
 */
#include "switch/ObjectDirectory.h"

#include "common/DataStore/Buffer.h"
#include "common/Log/LogTestSupport.h"
#include "common/Thread/ThreadPool.h"
#include "common/Thread/ThreadTestSupport.h"
#include "switch/MessageCache.h"
#include "switch/OwnedJob.h"
#include "switch/testing/SwitchTestSupport.h"

#include <atomic>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace nSwitchTest;

// fDirectory refers into fSwitch and therefore has to be declared after it.
class ObjectDirectoryTest : public testing::Test {
protected:
    void SetUp() override { tThreadPool::Instance()->SetMaxThreadCount(1); }
    static void Pump() { tThreadPool::Instance()->RunQueued(true); }

    tTestSwitch fSwitch;
    tTestObjectDirectory& fDirectory = fSwitch.Directory();
};

// Objects 0 and 1 are taken, so a, b and c get 2, 3 and 4. Closing b empties entry 3 without
// shifting c, and d takes that entry rather than 5.
TEST_F(ObjectDirectoryTest, ObjectIDsStartAfterTheSwitchAndTheDirectoryAndAreReused)
{
    EXPECT_EQ(fDirectory.GetLocalObject(0), static_cast<tDataHandler*>(&fSwitch));
    EXPECT_EQ(fDirectory.GetLocalObject(1), static_cast<tDataHandler*>(&fDirectory));
    EXPECT_EQ(fDirectory.GetOwnAddress()->GetObjectID(), 1);
    tRecordingHandler a, b, c, d;
    EXPECT_EQ(fDirectory.RegisterLocalObject(&a)->GetObjectID(), 2);
    EXPECT_EQ(fDirectory.RegisterLocalObject(&b)->GetObjectID(), 3);
    EXPECT_EQ(fDirectory.RegisterLocalObject(&c)->GetObjectID(), 4);
    fDirectory.ObjectClosed(&b);
    EXPECT_EQ(fDirectory.RegisterLocalObject(&d)->GetObjectID(), 3);
}

// held is obtained once and watched as the name moves: from the first handler at object 2 to the
// cache at 3, then to the second handler, which reuses 2. The messages differ in ID, data and
// origin, so order and contents of the hand-over are both checked.
TEST_F(ObjectDirectoryTest, AClosedNameCachesAndResendsToItsNextOwner)
{
    tTestLogFile log;
    auto* first = new tRecordingHandler;
    fSwitch.RegisterLocalObject(first);
    fSwitch.PublishHandler(NameOf("Relay"), first);
    const int32_t firstObject = first->GetAddress()->GetObjectID();

    const tRefPtr<tAddress> held = fSwitch.FindAddress(NameOf("Relay"));
    tStatusRecorder holder;
    held->AddNotifyCallback(&holder.fCallback, false);

    // RequestDelete returns true when the caller is to delete the handler itself, as here with no
    // delivery under way.
    EXPECT_TRUE(first->RequestDelete(nullptr));
    delete first;
    EXPECT_TRUE(held->IsTemporary());
    EXPECT_EQ(held->GetSwitchID(), -1);
    // The closed handler's entry is still occupied when the cache is added, so the cache cannot
    // get the same ID.
    EXPECT_NE(held->GetObjectID(), firstObject);
    Pump();
    // The callback saw 1 when the address became temporary; a 0 follows once the name has an owner
    // again.
    EXPECT_EQ(holder.fSeen, std::vector<uint32_t>{1});

    const nDataStore::tBuffer one = BufferOf("one");
    const nDataStore::tBuffer three = BufferOf("three");
    fSwitch.SendBuffer(*held, 1, &one, tOrigin::Local());
    fSwitch.SendBuffer(*held, 2, nullptr, tOrigin::Client(4, "alice"));
    fSwitch.SendBuffer(*held, 3, &three, tOrigin::Server(2));
    Pump();
    auto* cache = dynamic_cast<tMessageCache*>(fDirectory.GetLocalObject(held->GetObjectID()));
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->GetMessages().size(), 3u);

    tRecordingHandler second;
    fSwitch.RegisterLocalObject(&second);
    fSwitch.PublishHandler(NameOf("Relay"), &second);
    EXPECT_FALSE(held->IsTemporary());
    EXPECT_TRUE(*held == *second.GetAddress());
    Pump();
    EXPECT_EQ(second.Received(), (std::vector<tReceived>{{1, true, "one", tOrigin::Local()},
                                                         {2, false, "", tOrigin::Client(4, "alice")},
                                                         {3, true, "three", tOrigin::Server(2)}}));
    EXPECT_EQ(holder.fSeen, (std::vector<uint32_t>{1, 0}));
    // The cache can still be read here because it stays in the local table after handing over.
    EXPECT_TRUE(cache->GetMessages().empty());

    const std::string messages = log.Messages();
    EXPECT_NE(messages.find("Relay is temporarily under T-1:"), std::string::npos);
    EXPECT_NE(messages.find("Relay is made public under -1:"), std::string::npos);
    EXPECT_NE(messages.find("Relay closed"), std::string::npos);
    held->RemoveNotifyCallback(0);
}

// Object 5 is handlers[3]. While holding is on, its messages 10 and 12 are kept and 11 for object
// 0 goes through; the release then delivers the two in the order they were sent.
TEST_F(ObjectDirectoryTest, HeldPacketsWaitExceptThoseForTheSwitch)
{
    std::vector<tRecordingHandler> handlers(4);  // objects 2 to 5
    for (tRecordingHandler& handler : handlers)
        fDirectory.RegisterLocalObject(&handler);
    fDirectory.HoldPackets();
    fDirectory.DeliverLocally(tAddress(-1, 5), 10, nullptr, tOrigin::Server(3));
    fDirectory.DeliverLocally(tAddress(-1, 0), 11, nullptr, tOrigin::Local());
    fDirectory.DeliverLocally(tAddress(-1, 5), 12, nullptr, tOrigin::Local());
    Pump();
    EXPECT_EQ(fSwitch.ReceivedIDs(), std::vector<uint32_t>{11});
    EXPECT_TRUE(handlers[3].Received().empty());
    EXPECT_EQ(fDirectory.HeldPacketCount(), 2u);
    fDirectory.ReleaseHeldPackets();
    Pump();
    EXPECT_EQ(handlers[3].Received(),
              (std::vector<tReceived>{{10, false, "", tOrigin::Server(3)}, {12, false, "", tOrigin::Local()}}));
    EXPECT_EQ(fDirectory.HeldPacketCount(), 0u);
}

// Covers an address shared by a name and its handler, one on the list of unnamed objects, and one
// of an unknown name at its cache. References taken before the change must show 7, since the
// objects are changed in place.
TEST_F(ObjectDirectoryTest, SetLocalSwitchIDMovesNamesAndListedAddresses)
{
    tRecordingHandler named, unnamed;
    fSwitch.RegisterLocalObject(&named);
    fSwitch.PublishHandler(NameOf("Named"), &named);
    const tRefPtr<tAddress> listed = fSwitch.RegisterLocalObject(&unnamed);
    const tRefPtr<tAddress> temporary = fSwitch.FindAddress(NameOf("Unknown"));
    fDirectory.SetLocalSwitchID(7);
    EXPECT_EQ(fDirectory.FindNameInfo(NameOf("Named"))->fAddress->GetSwitchID(), 7);
    EXPECT_EQ(named.GetAddress()->GetSwitchID(), 7);
    EXPECT_EQ(listed->GetSwitchID(), 7);
    EXPECT_EQ(temporary->GetSwitchID(), 7);
    EXPECT_EQ(fDirectory.GetOwnAddress()->GetSwitchID(), 7);
    EXPECT_EQ(fDirectory.GetLocalSwitchID(), 7);
}

// The expected text streams the pointer as const void*, just as the directory does, because the
// printed form depends on the platform.
TEST_F(ObjectDirectoryTest, ClosingAHandlerThatWasNeverRegisteredOnlyWarns)
{
    tTestLogFile log;
    tRecordingHandler stranger;
    stranger.SetUniqueName(NameOf("Stranger"));
    const std::size_t objects = fDirectory.LocalObjectCount();
    const std::vector<std::string> names = fDirectory.GetNames();
    fDirectory.ObjectClosed(&stranger);
    std::ostringstream expected;
    expected << "tObjectDirectory::ObjectClosed called for Stranger(" << static_cast<const void*>(&stranger)
             << ") but it is not in the local object list";
    EXPECT_NE(log.Messages().find(expected.str()), std::string::npos);
    EXPECT_EQ(fDirectory.LocalObjectCount(), objects);
    EXPECT_EQ(fDirectory.GetNames(), names);
    EXPECT_EQ(fDirectory.GetLocalObject(0), static_cast<tDataHandler*>(&fSwitch));
}

// One packet with nowhere to go: the object ID it is sent to and the report it must cause. The
// report ends in the value of kDeliverObjectLine or kDeliverHandlerLine.
struct tDropCase {
    const char* fName;
    int32_t fObjectID;
    const char* fReport;
};

// GoogleTest uses this to print a parameter; without it a failure would show the struct's raw
// bytes.
void PrintTo(const tDropCase& c, std::ostream* out)
{
    *out << c.fName;
}

class DirectoryDropTest : public ObjectDirectoryTest, public testing::WithParamInterface<tDropCase> {};

// Closing leaves entry 2 empty but in the table, which has three entries: ID 1000 fails the range
// check and ID 2 the check for a handler. Neither the closed handler nor the switch may get the
// packet.
TEST_P(DirectoryDropTest, PacketsForMissingObjectsAreReportedAndDropped)
{
    tTestLogFile log;
    tRecordingHandler closed;
    fDirectory.RegisterLocalObject(&closed);  // object 2, emptied again
    fDirectory.ObjectClosed(&closed);
    fDirectory.DeliverLocally(tAddress(-1, GetParam().fObjectID), 9, nullptr, tOrigin::Local());
    Pump();
    EXPECT_NE(log.Messages().find(GetParam().fReport), std::string::npos);
    EXPECT_TRUE(closed.Received().empty());
    EXPECT_TRUE(fSwitch.Received().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DirectoryDropTest,
    testing::Values(tDropCase{"BeyondTheTable", 1000,
                              "packet->fAddress.GetObjectID() < pLocalObjectHandlers->size() failed the validate in "
                              "ObjectDirectory(413)"},
                    tDropCase{"EmptyEntry", 2, "dataHandler failed the validate in ObjectDirectory(417)"}),
    [](const testing::TestParamInfo<tDropCase>& info) { return std::string(info.param.fName); });

// Finding an unknown name gives it a cache, and finding it again gives the same address. Message
// 4, sent before there is an owner, reaches the owner after publishing.
TEST_F(ObjectDirectoryTest, ANameFoundBeforeItIsPublishedWaitsInACache)
{
    const tRefPtr<tAddress> found = fSwitch.FindAddress(NameOf("Early"));
    EXPECT_TRUE(found->IsTemporary());
    EXPECT_TRUE(found == fSwitch.FindAddress(NameOf("Early")));
    fSwitch.SendBuffer(*found, 4, nullptr);
    Pump();
    tRecordingHandler owner;
    fSwitch.RegisterLocalObject(&owner);
    fSwitch.PublishHandler(NameOf("Early"), &owner);
    Pump();
    EXPECT_EQ(owner.ReceivedIDs(), std::vector<uint32_t>{4});
    EXPECT_EQ(TextOf(*found), TextOf(*owner.GetAddress()));
}

// Publishes names under new handlers, or closes the handlers published, on a pool thread.
class tRoundsJob : public nSwitch::tOwnedJob {
public:
    tRoundsJob(std::function<void()> rounds, std::atomic<int>* done) : fRounds(std::move(rounds)), fDone(done) {}

protected:
    void Run() override
    {
        fRounds();
        fDone->fetch_add(1);
    }

private:
    std::function<void()> fRounds;
    std::atomic<int>* fDone;
};

// Publishing and closing both need the name and local locks, so taking them in different orders
// could hang this test. 10000 rounds over 8 names give each name 1250 handlers, and a name may
// pass to a new handler before the old one is closed.
TEST_F(ObjectDirectoryTest, PublishingAndClosingOnTwoThreadsNeverDeadlock)
{
    tThreadPool::Instance()->SetMaxThreadCount(tThreadPool::kUnlimitedThreads);
    constexpr int kRounds = 10000;
    constexpr int kNames = 8;
    std::mutex mutex;
    std::deque<tRecordingHandler*> published;
    std::atomic<int> done{0};

    nSwitch::tOwnedJob::Queue(new tRoundsJob(
        [&] {
            for (int round = 0; round < kRounds; ++round) {
                auto* handler = new tRecordingHandler;
                fSwitch.RegisterLocalObject(handler);
                fSwitch.PublishHandler(NameOf("Name" + std::to_string(round % kNames)), handler);
                // Taken only after the directory calls, so the mutex guards the deque without
                // keeping the two threads from meeting in the directory.
                std::lock_guard<std::mutex> guard(mutex);
                published.push_back(handler);
            }
        },
        &done));
    nSwitch::tOwnedJob::Queue(new tRoundsJob(
        [&] {
            for (int closed = 0; closed < kRounds;) {
                tRecordingHandler* handler = nullptr;
                {
                    std::lock_guard<std::mutex> guard(mutex);
                    if (!published.empty()) {
                        handler = published.front();
                        published.pop_front();
                    }
                }
                if (handler == nullptr) {
                    std::this_thread::yield();
                    // An empty deque does not count as a round, so exactly as many handlers are
                    // closed as were published.
                    continue;
                }
                if (handler->RequestDelete(nullptr))
                    delete handler;
                ++closed;
            }
        },
        &done));
    WaitUntil([&] { return done.load() == 2; }, "10^4 rounds of publishing and closing");

    const std::vector<std::string> names = fDirectory.GetNames();
    EXPECT_EQ(names.size(), static_cast<std::size_t>(kNames));
    for (const std::string& name : names) {
        const tRefPtr<tAddress> address = fDirectory.FindNameInfo(NameOf(name))->fAddress;
        tDataHandler* object = fDirectory.GetLocalObject(address->GetObjectID());
        ASSERT_NE(object, nullptr) << name;
        // Every handler was closed: each name waits in a cache.
        EXPECT_TRUE(address->IsTemporary()) << name;
        EXPECT_NE(dynamic_cast<tMessageCache*>(object), nullptr) << name;
    }
    // The jobs raise done before their threads are finished, so this wait has to come before the
    // fixture's switch goes away.
    WaitUntil([] { return tThreadPool::Instance()->AllThreadsStopped(); }, "the pool threads to finish");
}

// Counts what reaches it on the delivering thread, then queues the packet (the base's
// way), handles it at once with its own state (a cache's way), or asks for its own
// deletion from inside ReceivePacket.
class tDeliveryTarget : public tRecordingHandler {
public:
    enum eWay { kQueue, kHandleAtOnce, kRemoveItself };

    tDeliveryTarget(eWay way, std::atomic<int>* received, std::atomic<bool>* destroyed)
        : tRecordingHandler(destroyed),
          fWay(way),
          fReceived(received)
    {
    }

    void ReceivePacket(const tRefPtr<tPacket>& packet) override
    {
        fReceived->fetch_add(1);
        if (fOnReceive)
            fOnReceive();
        switch (fWay) {
        case kQueue:
            tDataHandler::ReceivePacket(packet);
            break;
        case kHandleAtOnce:
            HandleMessage(packet->fMessageID, packet->GetData(), packet->fOrigin);
            break;
        case kRemoveItself:
            // The delivery running this code is itself counted in, so the deletion is left to its
            // end in DeliverPacket.
            if (fArmed.load() && RequestDelete(nullptr))
                delete this;
            break;
        }
    }

    std::function<void()> fOnReceive;
    // Set once its registration has returned: a packet may reach it before that.
    std::atomic<bool> fArmed{false};

private:
    eWay fWay;
    std::atomic<int>* fReceived;
};

// The first gate tells that the delivery is inside the handler, the second keeps it there.
// RequestDelete then has to return false, and the delivering thread deletes the handler after
// ReceivePacket; join makes sure of that before the checks.
TEST_F(ObjectDirectoryTest, AHandlerDeletedWhileADeliveryIsInsideItOutlivesTheDelivery)
{
    std::atomic<int> received{0};
    std::atomic<bool> destroyed{false};
    nTestWork::tGate entered;
    nTestWork::tGate release;
    auto* handler = new tDeliveryTarget(tDeliveryTarget::kHandleAtOnce, &received, &destroyed);
    handler->fOnReceive = [&] {
        entered.Open();
        release.Wait();
    };
    const int32_t objectID = fDirectory.RegisterLocalObject(handler)->GetObjectID();
    std::thread delivering([&] { fDirectory.DeliverLocally(tAddress(-1, objectID), 5, nullptr, tOrigin::Local()); });
    entered.Wait();
    const bool idle = handler->RequestDelete(nullptr);
    if (idle)
        delete handler;
    release.Open();
    delivering.join();
    EXPECT_FALSE(idle) << "a delivery was still inside the handler";
    EXPECT_EQ(fDirectory.GetLocalObject(objectID), nullptr);
    EXPECT_TRUE(destroyed.load()) << "the delivery's end did not delete the handler";
}

// One thread registers handlers and removes them (or lets them remove themselves)
// while two others deliver to the newest one without pause.
TEST_F(ObjectDirectoryTest, HandlersRegisteredAndRemovedWhileOthersDeliverToThemAreNeverUsedFreed)
{
    // Each of the three ways gets 200 rounds. A handler is gone before the next is registered, so
    // all of them become object 2, and late deliveries meet either an emptied entry or the next
    // handler.
    constexpr int kRounds = 600;
    tTestLogFile log;  // the drops at emptied entries are reported
    std::atomic<int32_t> target{-1};
    std::atomic<bool> stop{false};
    auto deliver = [&] {
        while (!stop.load()) {
            const int32_t objectID = target.load();
            if (objectID >= 0)
                fDirectory.DeliverLocally(tAddress(-1, objectID), 3, nullptr, tOrigin::Local());
            else
                std::this_thread::yield();
        }
    };
    std::thread first(deliver);
    std::thread second(deliver);
    for (int round = 0; round < kRounds; ++round) {
        const auto way = static_cast<tDeliveryTarget::eWay>(round % 3);
        std::atomic<int> received{0};
        std::atomic<bool> destroyed{false};
        auto* handler = new tDeliveryTarget(way, &received, &destroyed);
        target = fDirectory.RegisterLocalObject(handler)->GetObjectID();
        handler->fArmed = true;
        // A handler that removes itself needs no request from here: a packet arriving after fArmed
        // is set does it. The others must have had a packet before they are deleted, so that each
        // round includes a delivery.
        if (way != tDeliveryTarget::kRemoveItself) {
            WaitUntil([&] { return received.load() > 0; }, "a delivery to the new handler");
            if (handler->RequestDelete(nullptr))
                delete handler;
        }
        // received and destroyed belong to this round and the handler points to them, so the round
        // may not end before its destructor has run. Pump is called in the loop because packets
        // queued by kQueue hold the deletion back.
        WaitUntil(
            [&] {
                Pump();
                return destroyed.load();
            },
            "the handler's deletion");
        target = -1;
    }
    stop = true;
    first.join();
    second.join();
    Pump();
    EXPECT_EQ(fDirectory.GetLocalObject(2), nullptr);
}

}  // namespace

namespace {

using namespace nSwitchTest;

// Stands outside the fixture so that the switch can end inside the test. The cache still holds
// message 1 when the block closes, and the directory's destructor has to delete it without leaving
// work on the pool.
TEST(ObjectDirectoryLifeTest, ACacheKeepsAPacketAtOnceAndEndsWithItsDirectory)
{
    tThreadPool::Instance()->SetMaxThreadCount(1);
    {
        tTestSwitch theSwitch;
        const tRefPtr<tAddress> found = theSwitch.FindAddress(NameOf("Pending"));
        theSwitch.SendBuffer(*found, 1, nullptr);
        // Kept on the delivering thread: nothing of the cache waits on the pool.
        EXPECT_EQ(tThreadPool::Instance()->QueuedCount(), 0u);
        auto* cache = dynamic_cast<tMessageCache*>(theSwitch.Directory().GetLocalObject(found->GetObjectID()));
        ASSERT_NE(cache, nullptr);
        EXPECT_EQ(cache->GetMessages().size(), 1u);
    }
    tThreadPool::Instance()->RunQueued(true);
    EXPECT_EQ(tThreadPool::Instance()->QueuedCount(), 0u);
}

}  // namespace
