#pragma once
// Test fixture of the cooperative threads: an isolated part registry with a clock whose
// time the test sets, the debug part with its output captured, and a part that records
// every choice of the scheduler. Clients are scripted by a body function and owned by
// the fixture, so they outlive the part's stop.
#include "Vantor/Base/Clock/ClockPart.h"
#include "Vantor/Base/Debug/DebugPart.h"
#include "Vantor/Base/Part/Part.h"
#include "Vantor/Base/Thread/ClientThread.h"
#include "Vantor/Base/Thread/wCoopThreadPart.h"

#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace nCoopTest {

// Time stands still unless the test moves it; fStep is added after every reading.
class tTestClock : public tClockPart {
public:
    bool mWantsToRun() override { return true; }
    bool mReadyToStart() override { return true; }
    void mStart() override {}
    void mStop() override {}
    double mGetTime() override
    {
        double now = fTime;
        fTime += fStep;
        return now;
    }
    void mAddTimer(int32_t, uint32_t, tTimerResponse*) override { throw TimerException(); }
    void mRemoveTimer(tTimerResponse*) override {}
    void mAddTimerWithResolution(int32_t, uint32_t, tTimerResponse*, uint32_t) override { throw TimerException(); }

    double fTime = 1000000.0;
    double fStep = 0.0;
};

class tTracingCoopPart : public twCoopThreadPart {
public:
    tCoopThread* mChooseNext() override
    {
        tCoopThread* chosen = twCoopThreadPart::mChooseNext();
        fChosen.push_back(chosen ? chosen->fSerial : -1);
        return chosen;
    }
    std::vector<int32_t> fChosen;  // serials; the main record is 0
};

class tScriptClient : public tClientThread {
public:
    explicit tScriptClient(std::function<void()> body) : fBody(std::move(body)) {}
    void mRun() override { fBody(); }

private:
    std::function<void()> fBody;
};

class CoopFixture : public ::testing::Test {
protected:
    static constexpr int32_t kStack = 16384;

    CoopFixture() { tCoopThreadPart::ResetProcessState(); }
    void SetUp() override
    {
        tPart::mSelectAll();
        tPart::mStartAll();
    }
    // The test's locals are gone by now (and a failed assertion may have left coroutines
    // anywhere): those still alive are unwound where they wait, never run again.
    void TearDown() override
    {
        mUnwindCoroutines();
        tPart::mStopAll();
    }
    // Stopping lets coroutines run once more, while the test's locals are still there.
    void StopParts() { tPart::mStopAll(); }
    // Deletes every coroutine but main without giving it a turn: each unwinds its stack
    // on its own context. Only from main while the part runs.
    void mUnwindCoroutines()
    {
        tCoopThread* main = fCoop.mGetMainThread();
        if (!main || !main->fNative || fCoop.mGetCurrentThread() != main)
            return;
        std::vector<tClientThread*> alive;
        for (const auto* list : {&fCoop.mRunningList(), &fCoop.mEndedList()})
            for (tCoopThread* record : *list)
                if (record != main && record->fNative)
                    alive.push_back(record->fClient);
        for (tClientThread* client : alive)
            fCoop.mDeleteThread(client);
    }

    tScriptClient& mClient(std::function<void()> body)
    {
        fClients.push_back(std::make_unique<tScriptClient>(std::move(body)));
        return *fClients.back();
    }
    // A coroutine as the game makes one: created, then given share 100.
    tScriptClient& mShareCoroutine(std::function<void()> body, int32_t share = 100)
    {
        tScriptClient& client = mClient(std::move(body));
        fCoop.mCreateThread(&client, kStack);
        fCoop.mSetThreadShare(&client, share);
        return client;
    }
    tScriptClient& mTimedCoroutine(std::function<void()> body)
    {
        tScriptClient& client = mClient(std::move(body));
        fCoop.mCreateThread(&client, kStack);
        return client;
    }
    tCoopThread* mRecord(tClientThread* client) { return fCoop.mFindByClient(client); }
    // A body that logs its letter each time it has control and rests, for ever.
    std::function<void()> mLogger(char letter)
    {
        return [this, letter] {
            for (;;) {
                fLog += letter;
                fCoop.mRest();
            }
        };
    }

    tPart::tRegistrySandbox fSandbox;
    tTestClock fClock;
    twDebugPart fDebug;
    tDebugPart::tCaptureText fPrinted;
    std::deque<std::unique_ptr<tScriptClient>> fClients;
    std::string fLog;
    tTracingCoopPart fCoop;
};

}  // namespace nCoopTest
