/*
 * Takes message handlers from the factory through packet jobs to deletion, against a test switch
 * and the process's thread pool. The pool is limited to one thread, so a packet sent stays queued
 * and counted as in work until Pump runs the jobs; what a test does in between happens to a busy
 * handler. Two flags watch a handler's end: one is given to RequestDelete, the other to the
 * recording handler when it is made. A test deletes a factory-made handler itself only after
 * RequestDelete answered true.
 */
#include "switch/DataHandler.h"

#include "common/DataStore/Buffer.h"
#include "common/Log/LogTestSupport.h"
#include "common/Thread/ThreadPool.h"
#include "switch/CreateHandler.h"
#include "switch/testing/SwitchTestSupport.h"

#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace nSwitchTest;

// Makes recording handlers that log into the switch's call list.
class tRecordingFactory : public tCreateHandler {
public:
    // The log may be null, which leaves MakeHandler out of the call list. The destroyed flag goes
    // on to each handler made and must outlive it.
    tRecordingFactory(const tUniqueName& name, tCallLog* log, bool ready, std::atomic<bool>* destroyed = nullptr)
        : tCreateHandler(name),
          fLog(log),
          fReady(ready),
          fDestroyed(destroyed)
    {
    }

    tDataHandler* MakeHandler() override
    {
        if (fLog != nullptr)
            fLog->Add("MakeHandler");
        auto* handler = new tRecordingHandler(fDestroyed);
        handler->fLog = fLog;
        handler->fReady = fReady;
        return handler;
    }

private:
    tCallLog* fLog;
    bool fReady;
    std::atomic<bool>* fDestroyed;
};

class DataHandlerTest : public testing::Test {
protected:
    void SetUp() override { tThreadPool::Instance()->SetMaxThreadCount(1); }
    static void Pump() { tThreadPool::Instance()->RunQueued(true); }

    // The cast holds because MakeHandler makes a tRecordingHandler. The handler outlives the
    // factory, which ends with this call.
    tRecordingHandler* MakeRelay(std::atomic<bool>* destroyed)
    {
        tRecordingFactory factory(NameOf("Relay"), nullptr, true, destroyed);
        return static_cast<tRecordingHandler*>(factory.Create());
    }

    tTestSwitch fSwitch;
};

TEST_F(DataHandlerTest, IdleHandlerIsDeletedByTheCaller)
{
    std::atomic<bool> destroyed{false};
    tRecordingHandler* handler = MakeRelay(&destroyed);
    // Starts true, so that the false read below can only come from RequestDelete.
    std::atomic<bool> deleted{true};
    EXPECT_TRUE(handler->RequestDelete(&deleted));
    EXPECT_FALSE(deleted.load());
    delete handler;
    EXPECT_TRUE(deleted.load());
    EXPECT_TRUE(destroyed.load());
}

TEST_F(DataHandlerTest, DeletionWithAQueuedPacketIsLeftToItsJob)
{
    tTestLogFile log;
    std::atomic<bool> destroyed{false};
    tRecordingHandler* handler = MakeRelay(&destroyed);
    const tRefPtr<tAddress> address = handler->GetAddress();
    // Taken now because the local table is searched by this ID after the deletion request has
    // emptied the entry.
    const int32_t objectID = address->GetObjectID();
    fSwitch.SendBuffer(*address, 7, nullptr);

    std::atomic<bool> deleted{true};
    // Packet 7 is counted in and not yet run, so the count is 1 and the deletion falls to its job.
    EXPECT_FALSE(handler->RequestDelete(&deleted));
    EXPECT_FALSE(deleted.load());
    EXPECT_FALSE(destroyed.load());
    EXPECT_EQ(fSwitch.Directory().GetLocalObject(objectID), nullptr);
    EXPECT_TRUE(fSwitch.Directory().FindNameInfo(NameOf("Relay"))->fAddress->IsTemporary());

    // A packet that reaches the handler now is not taken.
    handler->ReceivePacket(tRefPtr<tPacket>(new tPacket(*address, 8, nullptr)));
    // The job of packet 7 skips HandleMessage, takes the count from 1 to 0 and deletes the
    // handler. The pointer must not be used after this; the flags and the log outlive it.
    Pump();
    EXPECT_TRUE(destroyed.load());
    EXPECT_TRUE(deleted.load());
    const std::string messages = log.Messages();
    EXPECT_NE(messages.find("Relay received packet 8 while waiting to be deleted"), std::string::npos);
    EXPECT_NE(messages.find("Relay skipped handling packet 7 while waiting to be deleted"), std::string::npos);
}

TEST_F(DataHandlerTest, PayloadsArriveAsCopiesAndNoDataAsNull)
{
    tRecordingHandler handler;
    const tRefPtr<tAddress> address = fSwitch.RegisterLocalObject(&handler);
    nDataStore::tBuffer data = BufferOf("xyz");
    fSwitch.SendBuffer(*address, 1, &data);
    data.PushByte('!');  // the packet took a copy
    fSwitch.SendBuffer(*address, 2, nullptr, tOrigin::Client(4, "alice"));
    Pump();
    // The null payload is recorded as absent, not as an empty buffer, and a send without an origin
    // arrives as local.
    EXPECT_EQ(handler.Received(), (std::vector<tReceived>{{1, true, "xyz", tOrigin::Local()},
                                                          {2, false, "", tOrigin::Client(4, "alice")}}));
}

TEST_F(DataHandlerTest, AThrowWhileDeletionWaitsStillEndsInDestruction)
{
    tTestLogFile log;
    std::atomic<bool> destroyed{false};
    tRecordingHandler* handler = MakeRelay(&destroyed);
    std::atomic<bool> deleted{false};
    // Requested from inside HandleMessage, while packet 5 itself keeps the count at 1: the answer
    // is false, and the handler must survive until its job has dealt with the exception thrown
    // next.
    handler->fOnMessage = [&](uint32_t) { EXPECT_FALSE(handler->RequestDelete(&deleted)); };
    handler->fThrowOutOfBounds = true;
    tRecordingHandler next;
    const tRefPtr<tAddress> nextAddress = fSwitch.RegisterLocalObject(&next);

    fSwitch.SendBuffer(*handler->GetAddress(), 5, nullptr);
    fSwitch.SendBuffer(*nextAddress, 6, nullptr);
    Pump();
    EXPECT_TRUE(destroyed.load());
    EXPECT_TRUE(deleted.load());
    // Packet 6 was queued behind the throwing one; its arrival shows that the exception did not
    // stop the pool's run.
    EXPECT_EQ(next.ReceivedIDs(), std::vector<uint32_t>{6});
    const std::string messages = log.Messages();
    EXPECT_NE(messages.find("Exception caught in tDataHandler::RunPacket, and was thrown out (Relay, packet 5)"),
              std::string::npos);
    // The count went from 1 to 0 and not below: the packet was counted out once, although its
    // handling threw.
    EXPECT_EQ(messages.find("fWorkingOnPacketCount >= 0"), std::string::npos);
}

TEST_F(DataHandlerTest, OtherExceptionsPassOnWithThePacketSettled)
{
    tRecordingHandler handler;
    const tRefPtr<tAddress> address = fSwitch.RegisterLocalObject(&handler);
    handler.fOnMessage = [](uint32_t) { throw std::runtime_error("not ours"); };
    fSwitch.SendBuffer(*address, 3, nullptr);
    EXPECT_EQ(handler.GetWorkingOnPacketCount(), 1);
    // The queued jobs run inside Pump on this thread, so an exception the job lets through
    // surfaces here.
    EXPECT_THROW(Pump(), std::runtime_error);
    EXPECT_EQ(handler.GetWorkingOnPacketCount(), 0);
    EXPECT_TRUE(handler.RequestDelete(nullptr));
}

TEST_F(DataHandlerTest, FactoryOrderAndPublishing)
{
    tRecordingFactory factory(NameOf("Relay"), &fSwitch.Calls(), true);
    tDataHandler* handler = factory.Create();
    // The whole list is compared, so the order counts: creators are set up before registration,
    // and the name is published last.
    EXPECT_EQ(fSwitch.Calls().Get(),
              (std::vector<std::string>{"MakeHandler", "RegisterCreators Relay", "RegisterLocalObject", "Register",
                                        "PublishHandler Relay"}));
    ASSERT_NE(fSwitch.Directory().FindNameInfo(NameOf("Relay")), nullptr);
    EXPECT_TRUE(handler->GetAddress() == fSwitch.Directory().FindNameInfo(NameOf("Relay"))->fAddress);
    EXPECT_TRUE(handler->RequestDelete(nullptr));
    delete handler;
}

TEST_F(DataHandlerTest, FactoryOfAHandlerThatIsNotReadyDoesNotPublish)
{
    tRecordingFactory factory(NameOf("Later"), &fSwitch.Calls(), false);
    tDataHandler* handler = factory.Create();
    EXPECT_EQ(fSwitch.Calls().Get(),
              (std::vector<std::string>{"MakeHandler", "RegisterCreators Later", "RegisterLocalObject"}));
    // Registration and publishing are separate steps: the handler has its place in the switch, but
    // its name is not known there.
    EXPECT_EQ(fSwitch.Directory().FindNameInfo(NameOf("Later")), nullptr);
    EXPECT_TRUE(handler->IsRegistered());
    EXPECT_TRUE(handler->RequestDelete(nullptr));
    delete handler;
}

TEST_F(DataHandlerTest, NoSwitchInstalledIsAReport)
{
    tTestLogFile log;
    tSwitchAccess::Install(nullptr);
    {
        tRecordingHandler handler;
        EXPECT_FALSE(tSwitchAccess::Get().FindAddress(NameOf("x")).IsValid());
    }  // its destructor's ObjectClosed is reported too
    // Put back before the fixture ends, after the inner scope has let the handler's destructor run
    // with no switch installed.
    tSwitchAccess::Install(&fSwitch);
    EXPECT_NE(log.Messages().find("no switch installed failed the validate"), std::string::npos);
}

}  // namespace
