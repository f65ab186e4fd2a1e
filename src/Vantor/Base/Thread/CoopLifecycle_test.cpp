/*
 * Follows coroutines from creation to deletion: finishing, being ended, throwing, running out of
 * records, and the part stopping under them; two last tests start the part through the registry.
 * In the fixture tests the test body is the main coroutine, and its mRest hands control to the
 * others until main's turn comes again. The bodies leave traces in captured variables or in fLog,
 * which main checks alongside the part's records. A finished coroutine is deleted by a later
 * hand-over, so main rests several times before looking.
 */
#include "Vantor/Base/Part/GenericException.h"
#include "Vantor/Base/Thread/CoopCheck.h"
#include "Vantor/Base/Thread/CoopThreadTestSupport.h"
#include "Vantor/Base/Thread/NativeThread.h"

#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <thread>

using namespace nCoopTest;

namespace {

class CoopLifecycle : public CoopFixture {};

TEST_F(CoopLifecycle, FinishedCoroutineIsDeletedByTheNextHandOverOnAnother)
{
    // Filled in after creation because the body needs its own client. The body first runs inside a
    // later mRest, so the pointer is set by then.
    tScriptClient* finisherPtr = nullptr;
    std::string seenByOther;
    tScriptClient& finisher = mShareCoroutine([&] {
        seenByOther += finisherPtr->IsSuspended() ? 'S' : 'r';  // still running
    });
    finisherPtr = &finisher;
    mShareCoroutine([&] {
        for (;;) {
            seenByOther += finisher.IsSuspended() ? 'S' : 'r';
            fCoop.mRest();
        }
    });
    EXPECT_FALSE(finisher.IsSuspended());
    fCoop.mRest();
    fCoop.mRest();
    fCoop.mRest();  // the finisher's body runs and ends; the other coroutine is next
    // The r comes from the finisher itself and the S from the other coroutine, so the deletion
    // took place in the hand-over between them.
    EXPECT_EQ(seenByOther.substr(0, 2), "rS");
    EXPECT_TRUE(finisher.IsSuspended());
    EXPECT_EQ(mRecord(&finisher), nullptr);
    EXPECT_TRUE(fCoop.mEndedList().empty());
    EXPECT_EQ(fCoop.mRunningList().size(), 2u);
    // Of the 100 records, main and the other coroutine hold one each; the finisher's has been
    // given back.
    EXPECT_EQ(fCoop.mFreeCount(), 98);
    StopParts();
}

TEST_F(CoopLifecycle, EndedCoroutineUnwindsItsStackOnItsOwnContext)
{
    // The body below loops for ever, so this destructor runs only when the coroutine's stack is
    // unwound. It notes which context was current at that moment.
    struct tGuard {
        twNativeThread** fSeen;
        ~tGuard() { *fSeen = twNativeThread::Current(); }
    };
    twNativeThread* own = nullptr;
    twNativeThread* unwoundOn = nullptr;
    std::thread::id ownThread;
    tScriptClient& client = mShareCoroutine([&] {
        tGuard guard{&unwoundOn};
        own = twNativeThread::Current();
        for (;;)
            fCoop.mRest();
    });
    for (int i = 0; i < 3; ++i)
        fCoop.mRest();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(unwoundOn, nullptr);
    fCoop.mEndThread(&client);  // from main: it rests, and a later hand-over deletes it
    fCoop.mRest();
    EXPECT_TRUE(client.IsSuspended());
    EXPECT_EQ(unwoundOn, own);
    EXPECT_EQ(twNativeThread::Current(), fCoop.mGetMainThread()->fNative);
    StopParts();
}

TEST_F(CoopLifecycle, CoroutineEndingItselfNeverComesBack)
{
    bool cameBack = false;
    tScriptClient* selfPtr = nullptr;
    tScriptClient& self = mShareCoroutine([&] {
        // This call must not return to the body, so cameBack stays false while B keeps getting
        // turns.
        fCoop.mEndThread(selfPtr);
        cameBack = true;
    });
    selfPtr = &self;
    mShareCoroutine(mLogger('B'));
    for (int i = 0; i < 6; ++i)
        fCoop.mRest();
    EXPECT_FALSE(cameBack);
    EXPECT_TRUE(self.IsSuspended());
    EXPECT_GE(std::count(fLog.begin(), fLog.end(), 'B'), 3);
    StopParts();
}

TEST_F(CoopLifecycle, ExceptionOutOfTheBodyEndsOnlyThatCoroutine)
{
    struct tCase {
        const char* fName;
        std::function<void()> fThrow;
    };
    // The bodies hold references to these entries, so the array must outlive the coroutines.
    // GenericException is among them because the part itself throws it for refused calls.
    const tCase cases[] = {
        {"std exception", [] { throw std::runtime_error("boom"); }},
        {"int", [] { throw 42; }},
        {"GenericException", [] { throw GenericException(); }},
    };
    std::vector<tScriptClient*> throwers;
    for (const tCase& c : cases)
        throwers.push_back(&mShareCoroutine([&c] { c.fThrow(); }));
    mShareCoroutine(mLogger('B'));
    for (int i = 0; i < 8; ++i) {
        fCoop.mRest();
        fLog += 'M';
    }
    for (size_t i = 0; i < throwers.size(); ++i) {
        SCOPED_TRACE(cases[i].fName);
        EXPECT_TRUE(throwers[i]->IsSuspended());
        EXPECT_EQ(mRecord(throwers[i]), nullptr);
    }
    EXPECT_GE(std::count(fLog.begin(), fLog.end(), 'B'), 5);
    EXPECT_EQ(fCoop.mRunningList().size(), 2u);
    EXPECT_TRUE(fCoop.mEndedList().empty());
    StopParts();
}

// Every body counts itself in while it holds control and out before it calls the part.
TEST_F(CoopLifecycle, AtMostOneContextRunsAtAnyTime)
{
    // Control passes with the count at 0, so anything but 1 straight after an increment means that
    // two contexts overlapped.
    int running = 1;  // main holds control
    int overlaps = 0;
    int foreign = 0;
    long turns = 0;
    const std::thread::id mainThread = std::this_thread::get_id();
    auto enter = [&](tClientThread* self) {
        if (++running != 1)
            ++overlaps;
        // Coroutines share main's operating-system thread, and the part's current record must name
        // the client whose body is running.
        if (std::this_thread::get_id() != mainThread || fCoop.mGetCurrentThread()->fClient != self)
            ++foreign;
        ++turns;
    };
    auto leave = [&] { --running; };
    std::vector<tScriptClient*> clients;
    tScriptClient* selves[6] = {};
    auto body = [&](int kind, tScriptClient** self) {
        // kind and self are copied because they are parameters of the outer lambda and gone once
        // it returns. self points to a slot in selves, since the client does not exist yet when
        // its body is made.
        return [&, kind, self] {
            enter(*self);
            for (int i = 0;; ++i) {
                leave();
                switch ((kind + i) % 4) {
                case 0:
                    fCoop.mRest();
                    break;
                case 1:
                    fCoop.mSleep(3000.0);
                    break;
                case 2:
                    // Here kind + i is even, and an even number modulo 6 is 0, 2 or 4, so client
                    // 3, which finishes early, is never a target. Client 2 begins by switching to
                    // itself.
                    fCoop.mSwitchTo(clients[(kind + i) % clients.size()]);
                    break;
                default:
                    fCoop.mSleepUntil(fClock.fTime + 5.0);
                    break;
                }
                enter(*self);
                // The break comes after enter, so the leave below the loop still balances the
                // count.
                if (kind == 3 && i == 40)
                    break;  // one of them finishes part-way
            }
            leave();
        };
    };
    for (int k = 0; k < 6; ++k) {
        tScriptClient& client =
            k % 2 ? mTimedCoroutine(body(k, &selves[k])) : mShareCoroutine(body(k, &selves[k]), 20 * (k + 1));
        selves[k] = &client;
        clients.push_back(&client);
    }
    fClock.fStep = 7.0;
    for (int i = 0; i < 2000; ++i) {
        // Main counts in line because enter compares against a client; main is recognised by its
        // record instead.
        --running;
        if (i % 5 == 0)
            fCoop.mSleep(1500.0);
        else
            fCoop.mRest();
        if (++running != 1)
            ++overlaps;
        if (std::this_thread::get_id() != mainThread || fCoop.mGetCurrentThread() != fCoop.mGetMainThread())
            ++foreign;
    }
    EXPECT_EQ(overlaps, 0);
    EXPECT_EQ(foreign, 0);
    EXPECT_GT(turns, 2000);
    EXPECT_TRUE(selves[3]->IsSuspended());
    // Every hand-over but the six first launches came back.
    EXPECT_EQ(fCoop.mSwitchCount() + 6, fCoop.mSwitchesBegun());
    StopParts();
}

TEST_F(CoopLifecycle, HundredRecordsFitAndOneMoreIsAReportedError)
{
    for (int i = 0; i < 99; ++i)
        mShareCoroutine(mLogger('x'));
    EXPECT_EQ(fCoop.mFreeCount(), 0);
    tScriptClient& extra = mClient([] {});
    // Sets the finished flag beforehand. Resume would clear it, so finding it still set after the
    // refusal shows that Resume was not called.
    extra.Suspend();
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        EXPECT_THROW(fCoop.mCreateThread(&extra, kStack), GenericException);
        EXPECT_TRUE(extra.IsSuspended());  // the refused client was never resumed
        EXPECT_EQ(mRecord(&extra), nullptr);
    }
    // Reported once, through the debug part.
    const std::string text = tCoopCheck::Text(tCoopCheck::kNoFreeRecord);
    EXPECT_EQ(fPrinted.mText(), text);
    // All hundred still take turns.
    for (int i = 0; i < 3; ++i)
        fCoop.mRest();
    EXPECT_EQ(std::count(fLog.begin(), fLog.end(), 'x'), 99);
    tPart::mStopAll();
    // Main's record stays in use after the stop, so 99 means that no coroutine holds one.
    EXPECT_EQ(fCoop.mFreeCount(), 99);
    EXPECT_TRUE(fClients.front()->IsSuspended());
    StopParts();
}

TEST_F(CoopLifecycle, RefusedStackLeavesNoRecordAndStacksAreAtLeast256KiB)
{
    tScriptClient& client = mClient(mLogger('A'));
    // 8192 is refused and 8193 accepted. An accepted size below 256 KiB is raised to that, while
    // the 1 MiB request further down is kept as asked.
    EXPECT_THROW(fCoop.mCreateThread(&client, 8192), GenericException);
    EXPECT_THROW(fCoop.mCreateThread(&client, -1), GenericException);
    EXPECT_EQ(mRecord(&client), nullptr);
    EXPECT_EQ(fCoop.mFreeCount(), 99);
    fCoop.mCreateThread(&client, 8193);
    EXPECT_EQ(mRecord(&client)->fNative->fStackSize, 256 * 1024);
    tScriptClient& big = mClient(mLogger('B'));
    fCoop.mCreateThread(&big, 1 << 20);
    EXPECT_EQ(mRecord(&big)->fNative->fStackSize, 1 << 20);
    for (int i = 0; i < 4; ++i) {
        fClock.fTime += 30000.0;
        fCoop.mRest();
    }
    EXPECT_NE(fLog.find('A'), std::string::npos);
    EXPECT_NE(fLog.find('B'), std::string::npos);
    StopParts();
}

TEST_F(CoopLifecycle, ProgramErrorsAreRefusedAndReportedOnce)
{
    tScriptClient& client = mShareCoroutine(mLogger('A'));
    struct tCase {
        const char* fName;
        std::function<void()> fCall;
        tCoopCheck::eKind fKind;
    };
    const tCase cases[] = {
        {"second coroutine for a client", [&] { fCoop.mCreateThread(&client, kStack); }, tCoopCheck::kSecondRecord},
        {"ending main", [&] { fCoop.mEndThread(nullptr); }, tCoopCheck::kEndMain},
        {"rest from another thread",
         [&] {
             std::exception_ptr failure;
             // An exception leaving a std::thread's function would end the process, so it is
             // caught there, carried over in failure and thrown again here after the join.
             std::thread other([&] {
                 try {
                     fCoop.mRest();
                 } catch (...) {
                     failure = std::current_exception();
                 }
             });
             other.join();
             if (failure)
                 std::rethrow_exception(failure);
         },
         tCoopCheck::kWrongCaller},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.fName);
        // Cleared for each case, so after two identical calls the buffer must hold the text
        // exactly once.
        fPrinted.mClear();
        EXPECT_THROW(c.fCall(), GenericException);
        EXPECT_THROW(c.fCall(), GenericException);
        EXPECT_EQ(fPrinted.mText(), tCoopCheck::Text(c.fKind));
        EXPECT_EQ(tCoopCheck::ReportCount(c.fKind), 1);
    }
    // Deleting the running, the main or an unknown coroutine is refused.
    EXPECT_THROW(fCoop.mDeleteThread(nullptr), GenericException);
    // This client never got a coroutine, so there is no record to delete.
    tScriptClient& stranger = mClient([] {});
    EXPECT_THROW(fCoop.mDeleteThread(&stranger), GenericException);
    // Nothing was disturbed.
    for (int i = 0; i < 3; ++i)
        fCoop.mRest();
    EXPECT_NE(fLog.find('A'), std::string::npos);
    EXPECT_EQ(fCoop.mGetCurrentThread(), fCoop.mGetMainThread());
    StopParts();
}

TEST_F(CoopLifecycle, DeletingTheRunningCoroutineIsRefused)
{
    bool refused = false;
    tScriptClient* selfPtr = nullptr;
    tScriptClient& self = mShareCoroutine([&] {
        // Caught inside the body because an exception leaving it would end the coroutine, and the
        // check that it is still alive would fail.
        try {
            fCoop.mDeleteThread(selfPtr);
        } catch (const GenericException&) {
            refused = true;
        }
        for (;;)
            fCoop.mRest();
    });
    selfPtr = &self;
    for (int i = 0; i < 3; ++i)
        fCoop.mRest();
    EXPECT_TRUE(refused);
    EXPECT_FALSE(self.IsSuspended());
    StopParts();
}

TEST_F(CoopLifecycle, StopEndsEveryCoroutineAndMainGoesOn)
{
    tScriptClient& never = mTimedCoroutine(mLogger('N'));  // never launched
    tScriptClient& resting = mShareCoroutine(mLogger('R'));
    for (int i = 0; i < 3; ++i)
        fCoop.mRest();
    // The stop must finish a coroutine that was never launched as well as one that has been taking
    // turns, and give back both records.
    tPart::mStopAll();
    EXPECT_TRUE(never.IsSuspended());
    EXPECT_TRUE(resting.IsSuspended());
    EXPECT_EQ(fCoop.mFreeCount(), 99);
    EXPECT_EQ(fCoop.mGetMainThread()->fNative, nullptr);
    // After the stop the part refuses to hand over rather than run without a context.
    EXPECT_THROW(fCoop.mRest(), GenericException);
    StopParts();
}

TEST_F(CoopLifecycle, StopFromACoroutineIsRefused)
{
    bool refused = false;
    mShareCoroutine([&] {
        // Stopping is allowed on the main coroutine alone. The refusal is caught so that the body
        // survives it and goes on resting.
        try {
            fCoop.mStop();
        } catch (const GenericException&) {
            refused = true;
        }
        for (;;)
            fCoop.mRest();
    });
    for (int i = 0; i < 3; ++i)
        fCoop.mRest();
    EXPECT_TRUE(refused);
    StopParts();
}

TEST(CoopPartStart, ReadyOnlyOnceClockAndDebugPartsHaveStarted)
{
    tPart::tRegistrySandbox sandbox;
    // With a clock but no debug part, start-up throws and the cooperative part stays selected, not
    // started.
    tTestClock clock;
    twCoopThreadPart coop;
    tPart::mSelectAll();
    EXPECT_THROW(tPart::mStartAll(), tPart::tPartStartupException);  // no debug part
    EXPECT_EQ(coop.mGetState(), tPart::kSelected);
    tPart::mStopAll();
}

TEST(CoopPartStart, StartsThroughTheRegistryAndIsFound)
{
    tPart::tRegistrySandbox sandbox;
    tTestClock clock;
    // The debug part is the one addition to the test above, and it lets the start succeed.
    twDebugPart debug;
    twCoopThreadPart coop;
    tPart::mSelectAll();
    tPart::mStartAll();
    EXPECT_EQ(tCoopThreadPart::Find(), &coop);
    EXPECT_EQ(coop.mGetState(), tPart::kStarted);
    tPart::mStopAll();
}

}  // namespace
