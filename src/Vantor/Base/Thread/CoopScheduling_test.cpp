#include "Vantor/Base/Part/GenericException.h"
#include "Vantor/Base/Thread/CoopThreadTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace nCoopTest;

namespace {

class CoopScheduling : public CoopFixture {};

TEST_F(CoopScheduling, MainIsAShareCoroutineAfterStart)
{
    tCoopThread* main = fCoop.mGetMainThread();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(fCoop.mGetCurrentThread(), main);
    EXPECT_EQ(main->fClient, nullptr);
    EXPECT_EQ(main->fShare, 100);
    EXPECT_DOUBLE_EQ(main->fNext, 1.0);
    EXPECT_DOUBLE_EQ(main->fBudgetStep, 0.001);
    EXPECT_EQ(fCoop.mRunningList().size(), 1u);
    EXPECT_EQ(fCoop.mFreeCount(), 99);
    EXPECT_DOUBLE_EQ(fCoop.mLastTime(), fClock.fTime);
    StopParts();
}

TEST_F(CoopScheduling, EqualSharesTakeTurnsInListOrderAndEachTurnCostsOneStep)
{
    tScriptClient& first = mShareCoroutine(mLogger('A'));
    tScriptClient& second = mShareCoroutine(mLogger('B'));
    const int kMainRests = 5;
    for (int i = 0; i < kMainRests; ++i) {
        fCoop.mRest();
        fLog += 'M';
    }
    // The first rest hands over to main itself; each later one passes through the
    // first and the second coroutine and back.
    EXPECT_EQ(fCoop.fChosen, (std::vector<int32_t>{0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0}));
    // The coroutines' bodies start at their second turn: each rested once first.
    EXPECT_EQ(fLog, "MMABMABMABM");
    EXPECT_NEAR(fCoop.mGetMainThread()->fNext, 1.0 - 0.001 * kMainRests, 1e-12);
    EXPECT_NEAR(mRecord(&first)->fNext, 1.0 - 0.001 * (kMainRests - 1), 1e-12);
    EXPECT_NEAR(mRecord(&second)->fNext, 1.0 - 0.001 * (kMainRests - 1), 1e-12);
    // A coroutine's first hand-over is not counted as completed: it starts rather than
    // returning from a hand-over of its own.
    EXPECT_EQ(fCoop.mSwitchesBegun(), 13);
    EXPECT_EQ(fCoop.mSwitchCount(), 11);
    StopParts();
}

TEST_F(CoopScheduling, NewCoroutineRestsOnceBeforeItsBodyRuns)
{
    bool bodyStarted = false;
    tScriptClient& client = mShareCoroutine([&] {
        bodyStarted = true;
        for (;;)
            fCoop.mRest();
    });
    fCoop.mRest();  // main's own turn
    fClock.fTime += 500.0;
    fCoop.mRest();  // the coroutine's first turn: it rests at once
    EXPECT_FALSE(bodyStarted);
    EXPECT_DOUBLE_EQ(mRecord(&client)->fRestTime, fClock.fTime);
    EXPECT_DOUBLE_EQ(mRecord(&client)->fSwitchTime, fClock.fTime);
    fCoop.mRest();  // main again, then the coroutine's second turn
    fCoop.mRest();
    EXPECT_TRUE(bodyStarted);
    StopParts();
}

TEST_F(CoopScheduling, FirstDueTimesAreStaggeredByTenMillisecondsModuloOneHundred)
{
    const double last = fCoop.mLastTime();
    std::vector<double> due;
    for (int i = 0; i < 12; ++i)
        due.push_back(mRecord(&mTimedCoroutine(mLogger('x')))->fNext - last);
    EXPECT_EQ(due,
              (std::vector<double>{10000, 20000, 30000, 40000, 50000, 60000, 70000, 80000, 90000, 0, 10000, 20000}));
    tCoopThread* record = mRecord(fClients.front().get());
    EXPECT_EQ(record->fShare, 0);
    EXPECT_EQ(record->fRate, 50);
    EXPECT_DOUBLE_EQ(record->fPeriod, 20000.0);
    StopParts();
}

TEST_F(CoopScheduling, DueTimedCoroutineIsChosenBeforeShareCoroutines)
{
    mShareCoroutine(mLogger('S'));
    tScriptClient& timed = mTimedCoroutine(mLogger('T'));  // due at +20,000
    const double due = mRecord(&timed)->fNext;
    fCoop.mRest();
    fCoop.mRest();
    EXPECT_EQ(fCoop.fChosen, (std::vector<int32_t>{0, 1, 0}));  // not due: shares only
    fCoop.fChosen.clear();
    fClock.fTime = due;
    fCoop.mRest();
    ASSERT_FALSE(fCoop.fChosen.empty());
    EXPECT_EQ(fCoop.fChosen.front(), 2);
    // Its turn moved its due time on by one period.
    EXPECT_DOUBLE_EQ(mRecord(&timed)->fNext, due + 20000.0);
    // A timed coroutine that fell far behind is due again one period from now.
    fClock.fTime = due + 100000.0;
    fCoop.fChosen.clear();
    fCoop.mRest();
    EXPECT_EQ(fCoop.fChosen.front(), 2);
    EXPECT_DOUBLE_EQ(mRecord(&timed)->fNext, due + 100000.0 + 20000.0);
    StopParts();
}

TEST_F(CoopScheduling, SleepsOfOneMicrosecondOrLessKeepControl)
{
    mShareCoroutine([this] {
        for (;;) {
            fLog += 'S';
            fClock.fTime += 1.0;  // the clock moves on while the coroutine runs
            fCoop.mRest();
        }
    });
    fCoop.mRest();
    fCoop.mRest();  // the coroutine has made its first rest
    struct tCase {
        const char* fName;
        bool fUntil;
        double fAmount;
        bool fYields;
    };
    const tCase cases[] = {
        {"sleep 0.5", false, 0.5, false},    {"sleep 1.0", false, 1.0, false},    {"sleep 2.0", false, 2.0, true},
        {"until now+0.5", true, 0.5, false}, {"until now+1.0", true, 1.0, false}, {"until now+2.0", true, 2.0, true},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.fName);
        const int32_t before = fCoop.mSwitchCount();
        fLog.clear();
        if (c.fUntil)
            fCoop.mSleepUntil(fClock.fTime + c.fAmount);
        else
            fCoop.mSleep(c.fAmount);
        EXPECT_EQ(fCoop.mSwitchCount() != before, c.fYields);
        EXPECT_EQ(!fLog.empty(), c.fYields);
        EXPECT_EQ(fCoop.mGetCurrentThread(), fCoop.mGetMainThread());
    }
    StopParts();
}

TEST_F(CoopScheduling, SleepingShareCoroutineReturnsToItsShareOnceDue)
{
    tScriptClient& sleeper = mShareCoroutine([this] {
        fLog += 'Z';
        fCoop.mSleep(50000.0);
        for (;;) {
            fLog += 'z';
            fCoop.mRest();
        }
    });
    mShareCoroutine(mLogger('B'));
    for (int i = 0; i < 3; ++i)
        fCoop.mRest();
    EXPECT_EQ(fLog, "ZB");
    EXPECT_GT(mRecord(&sleeper)->fNext, 1.0);  // waiting for its due time
    fClock.fTime += 50000.0;
    fLog.clear();
    for (int i = 0; i < 4; ++i) {
        fCoop.mRest();
        fLog += 'M';
    }
    // Due: it wakes first, then it is a share coroutine again and takes turns.
    EXPECT_EQ(fLog, "zMBMzBMzBM");
    EXPECT_LE(mRecord(&sleeper)->fNext, 1.0);
    StopParts();
}

TEST_F(CoopScheduling, ExhaustedBudgetsAreRefilled)
{
    fCoop.mSetShare(1);  // main too: budget step 0.1, ten turns a refill
    tScriptClient& client = mShareCoroutine(mLogger('A'), 1);
    for (int i = 0; i < 30; ++i)
        fCoop.mRest();
    const auto turns = std::count(fLog.begin(), fLog.end(), 'A');
    EXPECT_GE(turns, 28);
    EXPECT_GT(mRecord(&client)->fNext, 0.0);
    EXPECT_LE(mRecord(&client)->fNext, 1.0);
    StopParts();
}

TEST_F(CoopScheduling, RateAndShareSettersSwitchModes)
{
    tScriptClient& client = mTimedCoroutine(mLogger('x'));
    tCoopThread* record = mRecord(&client);
    const double due = record->fNext;
    fCoop.mSetThreadRate(&client, 100);  // period 20,000 -> 10,000: due 10,000 earlier
    EXPECT_DOUBLE_EQ(record->fPeriod, 10000.0);
    EXPECT_DOUBLE_EQ(record->fNext, due - 10000.0);
    EXPECT_EQ(record->fRate, 100);

    fCoop.mSetThreadShare(&client, 50);
    EXPECT_EQ(record->fShare, 50);
    EXPECT_EQ(record->fRate, 0);
    EXPECT_DOUBLE_EQ(record->fPeriod, 0.0);
    EXPECT_DOUBLE_EQ(record->fBudgetStep, 1.0 / 500.0);
    EXPECT_DOUBLE_EQ(record->fNext, 1.0);

    fClock.fTime += 1234.0;
    fCoop.mNow();
    fCoop.mSetThreadRate(&client, 25);  // from share mode: due now
    EXPECT_EQ(record->fShare, 0);
    EXPECT_DOUBLE_EQ(record->fPeriod, 40000.0);
    EXPECT_DOUBLE_EQ(record->fNext, fCoop.mLastTime());

    // Rates and shares of 0 or less and clients without a coroutine are ignored.
    tScriptClient& stranger = mClient([] {});
    fCoop.mSetThreadRate(&client, 0);
    fCoop.mSetThreadShare(&client, -3);
    fCoop.mSetThreadRate(&stranger, 10);
    fCoop.mSetThreadShare(&stranger, 10);
    EXPECT_EQ(record->fShare, 0);
    EXPECT_DOUBLE_EQ(record->fPeriod, 40000.0);
    EXPECT_EQ(mRecord(&stranger), nullptr);
    StopParts();
}

TEST_F(CoopScheduling, TimeNeverRunsBackwards)
{
    fClock.fTime = 5000000.0;
    EXPECT_DOUBLE_EQ(fCoop.mNow(), 5000000.0);
    fClock.fTime = 4000000.0;
    EXPECT_DOUBLE_EQ(fCoop.mNow(), 5000000.0);
    EXPECT_DOUBLE_EQ(fCoop.mLastTime(), 5000000.0);
    StopParts();
}

TEST_F(CoopScheduling, SwitchToHandsOverAtOnce)
{
    tScriptClient& client = mShareCoroutine(mLogger('A'));
    fCoop.mSwitchTo(&client);  // its first rest
    EXPECT_EQ(fLog, "");
    fCoop.mSwitchTo(&client);
    EXPECT_EQ(fLog, "A");
    EXPECT_EQ(fCoop.mGetCurrentThread(), fCoop.mGetMainThread());
    fCoop.mSwitchTo(&client);
    EXPECT_EQ(fLog, "AA");
    fCoop.mSwitchTo(nullptr);  // to itself: nothing happens
    EXPECT_EQ(fLog, "AA");
    StopParts();
}

// Coroutines that hand control to main with a switch and then rest. One woken inside
// its switch by another's rest must still give up control at its own rest.
TEST_F(CoopScheduling, RestAfterWakingInsideASwitchStillChoosesTheNext)
{
    int restsWithoutChoice = 0;
    auto body = [&](char letter) {
        return [&, letter] {
            for (;;) {
                fCoop.mSwitchTo(nullptr);
                fLog += letter;
                const size_t choices = fCoop.fChosen.size();
                fCoop.mRest();
                if (fCoop.fChosen.size() == choices)
                    ++restsWithoutChoice;
            }
        };
    };
    tScriptClient& first = mShareCoroutine(body('a'));
    mShareCoroutine(body('b'));
    for (int i = 0; i < 10; ++i) {
        fCoop.mSwitchTo(&first);
        fCoop.mRest();
        fLog += 'M';
    }
    EXPECT_NE(fLog.find('a'), std::string::npos);
    EXPECT_NE(fLog.find('b'), std::string::npos);
    EXPECT_EQ(restsWithoutChoice, 0);
    EXPECT_EQ(fCoop.mGetSwitchTarget(), nullptr);
    StopParts();
}

}  // namespace
