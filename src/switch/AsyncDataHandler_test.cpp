/*
 * Drives a tAsyncDataHandler with composed message IDs and checks its slots, states, reports and
 * client rules. The fixture's creators make tScripted procedures, which write each start, state
 * and end to a shared call log and are kept in fMade, so a test can still ask a procedure for its
 * ID or death after the handler has let it go. Deliver enters the handler on the calling thread,
 * while queued removals and timer messages need Pump. Most expectations are therefore an exact
 * log, a live count and a piece of report text.
 */
#include "switch/AsyncDataHandler.h"

#include "common/Log/LogTestSupport.h"
#include "common/Thread/ThreadPool.h"
#include "switch/testing/HeartbeatTestSupport.h"
#include "switch/testing/SwitchTestSupport.h"

#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace nSwitchTest;

// A procedure with one state per code; each state logs itself and runs the test's
// action, or moves on with Next.
class tScripted : public tAsyncProcedure {
public:
    // Adds one state per code in the order given, so a state's index is its place in the list, and
    // all share one facing.
    tScripted(tCallLog* log, const std::vector<uint16_t>& codes, eFacing facing) : fLog(log)
    {
        for (uint16_t code : codes)
            AddState(
                code, [this, code](const nDataStore::tBuffer*) { RunState(code); }, facing);
        // From no state, Next goes to index 0, so the first code is current before the handler
        // delivers the creating message. With an empty list it finishes the procedure at once.
        Next();
    }
    // Gives each state its own facing, for a procedure that a client may start but whose later
    // state waits for a server.
    tScripted(tCallLog* log, const std::vector<std::pair<uint16_t, eFacing>>& states) : fLog(log)
    {
        for (const auto& [code, facing] : states)
            AddState(
                code, [this, code = code](const nDataStore::tBuffer*) { RunState(code); }, facing);
        Next();
    }
    // Logging the ID shows that the slot was assigned before this hook ran: "start 0" would mean
    // it came too early.
    void OnStart() override { fLog->Add("start " + std::to_string(GetProcedureID())); }
    void OnEnd() override { fLog->Add("end " + std::to_string(GetProcedureID())); }

    // Runs in place of the plain Next when set. It must then move or finish the procedure itself,
    // otherwise the same state stays current.
    std::function<void(tScripted&, uint16_t)> fAction;

private:
    // The entry is logged before the action runs, so a state that throws still shows in the log.
    void RunState(uint16_t code)
    {
        fLog->Add("state " + std::to_string(code) + " of " + std::to_string(GetProcedureID()));
        if (fAction)
            fAction(*this, code);
        else
            Next();
    }

    // Not owned; the log must outlive the procedure, whose hooks and states write to it.
    tCallLog* fLog;
};

// Makes the abstract handler usable with no creators of its own; each test adds those it needs.
class tProcedureHandler : public tAsyncDataHandler {
public:
    void RegisterCreators() override {}
};

// ID(3, 7) gives 0x00030007. The code is unsigned here, so ID(0, 0x8001) keeps procedure 0 in the
// high half instead of spreading a sign bit into it.
uint32_t ID(uint16_t procedure, uint16_t code)
{
    return (uint32_t{procedure} << 16) | code;
}

class AsyncDataHandlerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The tests below count on a queued job waiting until Pump, which lets them place other
        // messages before it.
        tThreadPool::Instance()->SetMaxThreadCount(1);
        fHandler = std::make_unique<tProcedureHandler>();
        fHandler->SetUniqueName(NameOf("Procedures"));
        fSwitch.RegisterLocalObject(fHandler.get());
    }
    void TearDown() override
    {
        // Jobs still queued run while the handler exists; resetting it first would leave them
        // without their target.
        Pump();
        fHandler.reset();
    }
    static void Pump() { tThreadPool::Instance()->RunQueued(true); }

    // A creator under the first code making tScripted with these codes.
    void AddCreator(const std::vector<uint16_t>& codes, eFacing facing = kServerFacing,
                    std::function<void(tScripted&, uint16_t)> action = {})
    {
        // The first code serves as both the creator's code and the first state's. The handler
        // passes the creating message on to the new procedure, whose current state must take that
        // same code.
        fHandler->AddCreator(
            static_cast<int16_t>(codes.front()),
            [this, codes, facing, action] {
                // The action is set before the procedure is returned, because its first state runs
                // within the same delivery. The reference in fMade keeps the object alive after
                // the handler drops its own.
                tRefPtr<tScripted> made(new tScripted(&fLog, codes, facing));
                made->fAction = action;
                fMade.push_back(made);
                return tRefPtr<tAsyncProcedure>(made.Get());
            },
            facing);
    }
    // Calls the handler directly instead of sending through the switch, so the message is handled
    // before this returns and an exception the handler passes on reaches the test.
    void Deliver(uint32_t messageID, const tOrigin& origin = tOrigin::Local())
    {
        fHandler->HandleMessage(messageID, nullptr, origin);
    }

    tTestSwitch fSwitch;
    // Declared before fMade and fHandler, so it is destroyed after both and the procedures'
    // pointer to it stays valid until they are gone.
    tCallLog fLog;
    std::vector<tRefPtr<tScripted>> fMade;
    std::unique_ptr<tProcedureHandler> fHandler;
};

// Code 2 makes procedure 1, runs its first state and leaves it waiting for 5. Code 3 is then
// rejected before any callback runs, so the state does not move and code 5 still fits. Next after
// that last state finishes the procedure, and the handler removes it.
TEST_F(AsyncDataHandlerTest, StatesRunInOrderAndAMismatchIsDropped)
{
    tTestLogFile log;
    AddCreator({2, 5});
    Deliver(ID(0, 2));
    ASSERT_EQ(fMade.size(), 1u);
    Deliver(ID(1, 3));
    EXPECT_NE(log.Messages().find("Exception caught in tAsyncDataHandler, and was thrown out"), std::string::npos);
    EXPECT_EQ(fHandler->ProcedureCount(), 1u);
    Deliver(ID(1, 5));
    EXPECT_EQ(fLog.Get(), (std::vector<std::string>{"start 1", "state 2 of 1", "state 5 of 1", "end 1"}));
    EXPECT_EQ(fHandler->ProcedureCount(), 0u);
    EXPECT_TRUE(fMade[0]->IsDead());
}

// Procedures 1, 2 and 3 are made; 2 ends and the fourth takes its ID. Then 1 ends before 3, so the
// fifth gets 1 and the sixth gets 3. Taking the latest freed first would give them the other way
// round.
TEST_F(AsyncDataHandlerTest, EndedIDsAreTakenAgainFirstFreedFirst)
{
    // Each procedure waits in its second state until the test ends it with code 9.
    AddCreator({1, 9});
    for (int i = 0; i < 3; ++i)
        Deliver(ID(0, 1));
    Deliver(ID(2, 9));
    Deliver(ID(0, 1));
    EXPECT_EQ(fMade[3]->GetProcedureID(), 2);
    Deliver(ID(1, 9));
    Deliver(ID(3, 9));
    Deliver(ID(0, 1));
    Deliver(ID(0, 1));
    EXPECT_EQ(fMade[4]->GetProcedureID(), 1);
    EXPECT_EQ(fMade[5]->GetProcedureID(), 3);
}

// Before adoption the procedure ID is 0: the check reports this but carries on, so the result is
// the bare code 4. After SetOwner with ID 3 the high half is filled.
TEST_F(AsyncDataHandlerTest, MessageIDCarriesTheProcedureOnceAdopted)
{
    tTestLogFile log;
    tScripted loose(&fLog, {4}, kServerFacing);
    EXPECT_EQ(loose.MessageID(4), 4u);
    EXPECT_NE(log.Messages().find("fProcedureID != tAsyncDataHandler::kInvalidProcedureID"), std::string::npos);
    loose.SetOwner(fHandler->GetAddress(), 3);
    EXPECT_EQ(loose.MessageID(4), 0x00030004u);
}

// Code 7 stands at indexes 1 and 3. GoToCode picks 3, so Next runs past the end and finishes. Had
// it picked 1, Next would have moved to index 2 and the procedure would still be alive.
TEST_F(AsyncDataHandlerTest, GoToCodeTakesTheLastMatchAndNextWithoutStatesFinishes)
{
    tScripted procedure(&fLog, {1, 7, 2, 7}, kServerFacing);
    procedure.SetOwner(fHandler->GetAddress(), 1);
    procedure.GoToCode(7);
    procedure.fAction = [](tScripted& self, uint16_t) { self.Next(); };
    procedure.HandleData(7, nullptr);
    EXPECT_EQ(fLog.Get().back(), "state 7 of 1");
    EXPECT_TRUE(procedure.IsDead());  // Next after the last state finished it

    tScripted other(&fLog, {1, 2}, kServerFacing);
    // No state has code 9, so the current state is kept; otherwise HandleData(1) below would
    // throw.
    other.GoToCode(9);
    other.HandleData(1, nullptr);  // still at the first state
    tScripted empty(&fLog, {}, kServerFacing);
    EXPECT_TRUE(empty.IsDead());
}

// A message sent while procedure 1 waits for code 9, with the text its report must contain.
struct tDroppedCase {
    const char* fName;
    uint32_t fMessageID;
    const char* fReport;
};

class AsyncDataHandlerDropTest : public AsyncDataHandlerTest, public testing::WithParamInterface<tDroppedCase> {};

TEST_P(AsyncDataHandlerDropTest, IsReportedAndTouchesNoSlot)
{
    AddCreator({1, 9});
    Deliver(ID(0, 1));
    // Opened after the creating message, so the text found below comes from the dropped one.
    tTestLogFile log;
    Deliver(GetParam().fMessageID);
    EXPECT_NE(log.Messages().find(GetParam().fReport), std::string::npos) << log.Messages();
    EXPECT_EQ(fHandler->ProcedureCount(), 1u);
    EXPECT_EQ(fMade.size(), 1u);
    // The log must still end at the creating message: neither a state nor an end hook may have
    // run.
    EXPECT_EQ(fLog.Get(), (std::vector<std::string>{"start 1", "state 1 of 1"}));
}

// Procedure 1 is the sole slot and waits for 9. Code 40 has no creator, 0x8001 is negative as a
// signed code, ID 9 lies past the one slot made, and code 4 reaches the live procedure but not its
// current state.
INSTANTIATE_TEST_SUITE_P(Messages, AsyncDataHandlerDropTest,
                         testing::Values(tDroppedCase{"CodeBeyondTheCreators", ID(0, 40), "405"},
                                         tDroppedCase{"CodeWithTheHighBit", ID(0, 0x8001), "405"},
                                         tDroppedCase{"IDBeyondTheList", ID(9, 9), "index < size"},
                                         tDroppedCase{"StateMismatch", ID(1, 4), "AsyncProcedure"}),
                         [](const testing::TestParamInfo<tDroppedCase>& info) { return info.param.fName; });

// This handler does not end procedures on a throw, so the removal checked here comes from Finish.
// During the callback the running count keeps IsDead false; unwinding counts it out, and the
// handler then finds the procedure dead.
TEST_F(AsyncDataHandlerTest, AThrowingStateLeavesLockAndCountFree)
{
    tTestLogFile log;
    AddCreator({1}, kServerFacing, [](tScripted& self, uint16_t) {
        self.Finish();
        throw nException::tOutOfBounds("test", 0, 1, 2, "Test", 1);
    });
    // On another thread: a lock left held there would stop the checks below.
    std::thread dispatch([this] { Deliver(ID(0, 1)); });
    dispatch.join();
    ASSERT_EQ(fMade.size(), 1u);
    EXPECT_TRUE(fMade[0]->IsDead());
    EXPECT_EQ(fHandler->ProcedureCount(), 0u);
    EXPECT_EQ(fLog.Get().back(), "end 1");
}

// A handler whose procedures end when the message that made them throws: that
// exception ends and removes the procedure (with its end hook), also for an exception
// of no known kind; a later state's exception and a message for a state that is not
// current end nothing (another client allowed to answer may not end the procedure so).
// Without the rule the procedure stays.
class tEndingHandler : public tProcedureHandler {
public:
    bool fEnds = true;

protected:
    bool EndsProcedureOnThrow() const override { return fEnds; }
};

// One throwing run; the messages in fSent follow the creating message with code 2.
struct tThrowCase {
    const char* fName;
    bool fEnds;
    uint16_t fThrowingCode;       // the state that throws
    bool fKnownKind;              // the library's exception, or another
    std::vector<uint32_t> fSent;  // after the creating message
    // Procedures left at the end. 0 also means that the procedure is dead and its end hook was the
    // last log entry.
    size_t fLive;
};

class AsyncDataHandlerThrowTest : public AsyncDataHandlerTest, public testing::WithParamInterface<tThrowCase> {};

TEST_P(AsyncDataHandlerThrowTest, EndsTheProcedureOnlyWhereTheHandlerSaysSo)
{
    const tThrowCase& c = GetParam();
    tTestLogFile log;
    // The fixture's handler goes first, since its replacement is registered under the same name.
    fHandler.reset();
    auto* ending = new tEndingHandler;
    ending->fEnds = c.fEnds;
    fHandler.reset(ending);
    fHandler->SetUniqueName(NameOf("Procedures"));
    fSwitch.RegisterLocalObject(fHandler.get());
    AddCreator({2, 5}, kServerFacing, [&c](tScripted& self, uint16_t code) {
        // States other than the throwing one just move on, so with fThrowingCode 5 the creating
        // message passes state 2 and leaves 5 current.
        if (code != c.fThrowingCode) {
            self.Next();
            return;
        }
        if (c.fKnownKind)
            throw nException::tOutOfBounds("test", 0, 1, 2, "Test", 1);
        throw std::runtime_error("test");
    });
    // The exception of unknown kind can come out of the handler; catching it here lets the
    // remaining messages and checks run.
    const auto deliver = [&](uint32_t id) {
        try {
            Deliver(id);
        } catch (const std::runtime_error&) {
        }
    };
    deliver(ID(0, 2));
    for (uint32_t id : c.fSent)
        deliver(id);
    ASSERT_EQ(fMade.size(), 1u);
    EXPECT_EQ(fHandler->ProcedureCount(), c.fLive);
    EXPECT_EQ(fMade[0]->IsDead(), c.fLive == 0);
    EXPECT_EQ(fLog.Get().back() == "end 1", c.fLive == 0);
}

// With 2 as the throwing code the creating message itself fails, and fEnds decides between 0 and 1
// live. With 5 that message succeeds, so the later failure leaves 1 live: ID(1, 5) throws inside
// the state, while ID(1, 3) is rejected before the callback.
INSTANTIATE_TEST_SUITE_P(Cases, AsyncDataHandlerThrowTest,
                         testing::Values(tThrowCase{"FirstStateEnds", true, 2, true, {}, 0},
                                         tThrowCase{"ALaterStateEndsNothing", true, 5, true, {ID(1, 5)}, 1},
                                         tThrowCase{"UnknownKindEnds", true, 2, false, {}, 0},
                                         tThrowCase{"AStateNotCurrentEndsNothing", true, 5, true, {ID(1, 3)}, 1},
                                         tThrowCase{"WithoutTheRuleItStays", false, 2, true, {}, 1},
                                         tThrowCase{"WithoutTheRuleAnUnknownKindStays", false, 2, false, {}, 1}),
                         [](const testing::TestParamInfo<tThrowCase>& info) { return std::string(info.param.fName); });

// The removal is queued for the third procedure. That one ends first, and ID 3, the single free
// ID, goes to the fourth. When Pump runs the stale removal, the slot's generation no longer
// matches, so the newcomer lives on beside 1 and 2.
TEST_F(AsyncDataHandlerTest, AQueuedRemovalSparesANewerProcedureWithTheSameID)
{
    AddCreator({1, 9});
    for (int i = 0; i < 3; ++i)
        Deliver(ID(0, 1));
    fHandler->QueueRemoveProcedure(3);
    Deliver(ID(3, 9));  // ends 3 before its removal runs
    Deliver(ID(0, 1));  // a newer procedure with ID 3
    Pump();
    ASSERT_EQ(fMade.size(), 4u);
    EXPECT_EQ(fMade[3]->GetProcedureID(), 3);
    EXPECT_FALSE(fMade[3]->IsDead());
    EXPECT_EQ(fHandler->ProcedureCount(), 3u);
}

struct tAbsentCase {
    const char* fName;
    int16_t fProcedureID;
};

class AsyncDataHandlerAbsentRemovalTest : public AsyncDataHandlerTest,
                                          public testing::WithParamInterface<tAbsentCase> {};

// Slot 1 holds a live procedure and slot 2 is empty. Each ID must produce the same report, and
// "end 2" as the last entry shows that the removal ran no further end hook.
TEST_P(AsyncDataHandlerAbsentRemovalTest, IsReportedAndSparesTheLiveProcedure)
{
    AddCreator({1, 9});
    Deliver(ID(0, 1));  // 1 waits for code 9
    Deliver(ID(0, 1));
    Deliver(ID(2, 9));  // 2 has ended: its slot is empty
    tTestLogFile log;
    fHandler->QueueRemoveProcedure(GetParam().fProcedureID);
    Pump();
    EXPECT_NE(log.Messages().find("pProcedure failed the validate in AsyncDataHandler(541)"), std::string::npos)
        << log.Messages();
    EXPECT_EQ(fHandler->ProcedureCount(), 1u);
    EXPECT_FALSE(fMade[0]->IsDead());
    EXPECT_EQ(fLog.Get().back(), "end 2");
}

// 0 names no procedure, 9 is past the two slots made, -1 is out of range below, and 2 is a slot
// whose procedure has already ended.
INSTANTIATE_TEST_SUITE_P(Procedures, AsyncDataHandlerAbsentRemovalTest,
                         testing::Values(tAbsentCase{"NoProcedureID", 0}, tAbsentCase{"BeyondTheSlots", 9},
                                         tAbsentCase{"Negative", -1}, tAbsentCase{"Ended", 2}),
                         [](const testing::TestParamInfo<tAbsentCase>& info) { return info.param.fName; });

// Fills IDs 1 to 32767, the largest int16_t, so one more finds no slot. Once procedure 1 ends, its
// ID is the single free one and the next procedure takes it, which shows that the refusal left the
// handler usable.
TEST_F(AsyncDataHandlerTest, TheProcedureBeyondTheLastSlotIsRefused)
{
    AddCreator({1, 9});
    for (size_t i = 0; i < tAsyncDataHandler::kMaxProcedures; ++i)
        Deliver(ID(0, 1));
    tTestLogFile log;
    Deliver(ID(0, 1));
    EXPECT_NE(log.Messages().find("kMaxProcedures"), std::string::npos);
    EXPECT_EQ(fHandler->ProcedureCount(), tAsyncDataHandler::kMaxProcedures);
    Deliver(ID(1, 9));
    Deliver(ID(0, 1));
    EXPECT_EQ(fMade.back()->GetProcedureID(), 1);
}

// Both timers are asked for in state 1, and the second restarts the first. At 499 ms nothing may
// have arrived, neither the replaced 300 ms timer nor the 500 ms one; one more millisecond sends
// code 7. The last advance shows that it fires once.
TEST_F(AsyncDataHandlerTest, ResumeAfterSendsTheCodeOnceTheTimeHasPassed)
{
    tHeartbeatClock clock;
    AddCreator({1, 7}, kServerFacing, [](tScripted& self, uint16_t code) {
        if (code == 1)
            self.ResumeAfter(300, 7);
        if (code == 1)
            self.ResumeAfter(500, 7);  // replaces the first
        self.Next();
    });
    Deliver(ID(0, 1));
    clock.Advance(499);
    Pump();
    EXPECT_EQ(fLog.Get().back(), "state 1 of 1");
    clock.Advance(1);
    Pump();
    EXPECT_EQ(fLog.Get(), (std::vector<std::string>{"start 1", "state 1 of 1", "state 7 of 1", "end 1"}));
    clock.Advance(1000);
    Pump();
    EXPECT_EQ(fLog.Get().size(), 4u);
}

// fMade still holds the procedure, so its destructor has not stopped the timer. The removal itself
// has to, or the 600 ms advance would send a message to ID 1.
TEST_F(AsyncDataHandlerTest, ResumeAfterOfARemovedProcedureSendsNothing)
{
    tHeartbeatClock clock;
    AddCreator({1, 7}, kServerFacing, [](tScripted& self, uint16_t code) {
        if (code == 1)
            self.ResumeAfter(500, 7);
        self.Next();
    });
    Deliver(ID(0, 1));
    fHandler->QueueRemoveProcedure(1);
    Pump();
    // Counted after the removal but before the time passes, so the comparison covers the timer
    // alone.
    const size_t before = fSwitch.SendCount();
    clock.Advance(600);
    Pump();
    EXPECT_EQ(fSwitch.SendCount(), before);
    EXPECT_EQ(fLog.Get().back(), "end 1");
}

// The procedure is still waiting for code 9 and never finished itself, so it is the removal that
// must mark it dead as well as run the end hook and free the slot.
TEST_F(AsyncDataHandlerTest, ARemovedProcedureIsDead)
{
    AddCreator({1, 9});
    Deliver(ID(0, 1));
    ASSERT_EQ(fMade.size(), 1u);
    EXPECT_FALSE(fMade[0]->IsDead());
    fHandler->QueueRemoveProcedure(1);
    Pump();
    EXPECT_EQ(fLog.Get().back(), "end 1");
    EXPECT_TRUE(fMade[0]->IsDead());
    EXPECT_EQ(fHandler->ProcedureCount(), 0u);
}

// Asks its own deletion while its removal is being queued, as another thread may.
class tDeletedWhileQueueing : public tProcedureHandler {
public:
    explicit tDeletedWhileQueueing(std::atomic<bool>* deleted) : fDeleted(deleted) {}
    bool BeginPacket() override
    {
        // The packet is counted before deletion is requested. In the other order nothing would
        // hold the handler, and it could be deleted in the middle of the call.
        const bool counted = tProcedureHandler::BeginPacket();
        EXPECT_FALSE(RequestDelete(fDeleted));  // this packet keeps it alive
        return counted;
    }

private:
    // Lives outside the handler, since the test reads it after the handler is gone.
    std::atomic<bool>* fDeleted;
};

// The handler holds a packet open while it queues the removal, and the refusing pool will run no
// job to close it. The call must therefore close it itself, carry out the waiting deletion and
// still pass the exception on.
TEST_F(AsyncDataHandlerTest, ARemovalThePoolRefusesDeletesAHandlerWaitingForIt)
{
    std::atomic<bool> deleted{false};
    // A bare pointer, because the handler deletes itself; an owner here would delete it a second
    // time.
    auto* handler = new tDeletedWhileQueueing(&deleted);
    handler->SetUniqueName(NameOf("Refused"));
    fSwitch.RegisterLocalObject(handler);
    tThreadPool::Instance()->Shutdown(0);
    EXPECT_THROW(handler->QueueRemoveProcedure(1), nException::tBaseException);
    EXPECT_TRUE(deleted.load());
    // The pool that was shut down is replaced, since TearDown still pumps it.
    tThreadPool::ResetInstance();
    tThreadPool::Instance()->SetMaxThreadCount(1);
}

struct tClientCase {
    const char* fName;
    // The second message: procedure 1 code 9 from this origin.
    tOrigin fAnswerOrigin;
    // True when the second message runs state 9, after which the procedure finishes and the live
    // count drops from 1 to 0.
    bool fAnswered;
    // An account the first state allows ("" none).
    const char* fAllowed = "";
};

class AsyncDataHandlerClientTest : public AsyncDataHandlerTest, public testing::WithParamInterface<tClientCase> {};

// The client on link 3 starts procedure 1, whose first state records the origin, allows the case's
// account and moves on to code 9. A refused second message must leave the procedure waiting and
// write a report.
TEST_P(AsyncDataHandlerClientTest, AClientReachesOnlyItsOwnClientFacingState)
{
    const tClientCase& which = GetParam();
    tOrigin seen;
    AddCreator({1, 9}, kClientFacing, [&seen, &which](tScripted& self, uint16_t) {
        seen = self.GetMessageOrigin();
        self.AllowClientAccount(which.fAllowed);
        self.Next();
    });
    tTestLogFile log;
    Deliver(ID(0, 1), tOrigin::Client(3, "mallory"));
    ASSERT_EQ(fMade.size(), 1u);
    EXPECT_EQ(seen, tOrigin::Client(3, "mallory"));
    Deliver(ID(1, 9), which.fAnswerOrigin);
    EXPECT_EQ(fHandler->ProcedureCount(), which.fAnswered ? 0u : 1u);
    if (!which.fAnswered)
        EXPECT_NE(log.Messages().find("refused"), std::string::npos);
    else
        EXPECT_EQ(seen, which.fAnswerOrigin);
}

// The creator's own way in needs both link and account to match, so changing either one refuses.
// An account allowed by the procedure gets in from another link, as alice does from link 4. The
// server's message is not held to the client rules.
INSTANTIATE_TEST_SUITE_P(
    Origins, AsyncDataHandlerClientTest,
    testing::Values(tClientCase{"SameClient", tOrigin::Client(3, "mallory"), true},
                    tClientCase{"OtherAccount", tOrigin::Client(3, "alice"), false},
                    tClientCase{"OtherLink", tOrigin::Client(4, "mallory"), false},
                    tClientCase{"ServerAnswer", tOrigin::Server(2), true},
                    tClientCase{"AllowedAccountOnItsOwnLink", tOrigin::Client(4, "alice"), true, "alice"},
                    tClientCase{"AnotherThanTheAllowed", tOrigin::Client(4, "bob"), false, "alice"},
                    tClientCase{"NoAccountIsEverAllowed", tOrigin::Client(4, ""), false, ""}),
    [](const testing::TestParamInfo<tClientCase>& info) { return info.param.fName; });

// Link and account match the creator, so the state's facing alone causes the refusal. The server's
// message then finishes the procedure, which shows that the refused one had not moved its state.
TEST_F(AsyncDataHandlerTest, AClientMayNotAnswerAServerFacingState)
{
    // Started through a client-facing creator, waiting in a state for a server's answer.
    fHandler->AddCreator(
        1,
        [this] {
            tRefPtr<tScripted> made(new tScripted(&fLog, {{1, kClientFacing}, {9, kServerFacing}}));
            fMade.push_back(made);
            return tRefPtr<tAsyncProcedure>(made.Get());
        },
        kClientFacing);
    tTestLogFile log;
    Deliver(ID(0, 1), tOrigin::Client(3, "mallory"));
    Deliver(ID(1, 9), tOrigin::Client(3, "mallory"));
    EXPECT_NE(log.Messages().find("refused"), std::string::npos);
    EXPECT_EQ(fHandler->ProcedureCount(), 1u);
    Deliver(ID(1, 9), tOrigin::Server(0));
    EXPECT_EQ(fHandler->ProcedureCount(), 0u);
}

// The worked exchange: a request with code 6 makes procedure 3, which asks a
// database for an answer to code 7 and answers the client from that state.
class AsyncDataHandlerExchangeTest : public AsyncDataHandlerTest, public testing::WithParamInterface<uint32_t> {};

// Two waiting procedures hold IDs 1 and 2, so the request makes 3, whose question carries
// 0x00030007. The echoed ID leads back to state 7, which answers the client and finishes. With 1
// and 2 still live, the next procedure can get 3 only if it was freed.
TEST_P(AsyncDataHandlerExchangeTest, RequestAnswerAndRespondFreeTheID)
{
    tThreadPool::Instance()->SetMaxThreadCount(GetParam());
    tRecordingHandler database;
    database.SetUniqueName(NameOf("Database"));
    fSwitch.RegisterLocalObject(&database);
    tRecordingHandler client;
    client.SetUniqueName(NameOf("Client"));
    fSwitch.RegisterLocalObject(&client);
    const tAddress databaseAt = *database.GetAddress();
    const tAddress clientAt = *client.GetAddress();
    // Sends the ID back unchanged; it already names both the waiting procedure and the state that
    // takes the answer.
    database.fOnMessage = [&](uint32_t messageID) { fSwitch.SendBuffer(*fHandler->GetAddress(), messageID, nullptr); };
    AddCreator({6, 7}, kServerFacing, [&](tScripted& self, uint16_t code) {
        if (code == 6)
            fSwitch.SendBuffer(databaseAt, self.MessageID(7), nullptr);
        else
            fSwitch.SendBuffer(clientAt, 0x10, nullptr);
        // On the unlimited pool the answer may arrive before this line. It waits for the slot's
        // lock, held until this message is handled, and so finds state 7 current.
        self.Next();
    });
    AddCreator({1, 9});
    Deliver(ID(0, 1));
    Deliver(ID(0, 1));
    fSwitch.SendBuffer(*fHandler->GetAddress(), ID(0, 6), nullptr);
    WaitUntil(
        [&] {
            Pump();
            return client.Received().size() == 1 && fHandler->ProcedureCount() == 2;
        },
        "the exchange");
    // The jobs that did it end first: the removal frees ID 3 after its slot, and the
    // handlers on this stack are settled after their packets.
    WaitUntil([] { return tThreadPool::Instance()->AllThreadsStopped(); }, "the pool threads to finish");
    EXPECT_EQ(database.ReceivedIDs(), std::vector<uint32_t>{0x00030007u});
    EXPECT_TRUE(fMade[2]->IsDead());
    Deliver(ID(0, 1));
    EXPECT_EQ(fMade.back()->GetProcedureID(), 3);
    tThreadPool::Instance()->SetMaxThreadCount(1);
}

// The same exchange must come out alike when one thread does everything and when jobs may overlap.
INSTANTIATE_TEST_SUITE_P(Pools, AsyncDataHandlerExchangeTest, testing::Values(1u, tThreadPool::kUnlimitedThreads),
                         [](const testing::TestParamInfo<uint32_t>& info) {
                             return info.param == 1 ? std::string("OneThread") : std::string("Unlimited");
                         });

}  // namespace
