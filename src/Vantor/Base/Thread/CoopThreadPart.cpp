/*
 * Schedules coroutines that run one at a time and hand over control by calling in here. mRest,
 * mSleep and mSleepUntil meet in DoSleep, where mChooseNext picks a record, mCharge moves its
 * fNext on and the native thread hands over; mSwitchTo skips the choosing. That fNext is a due
 * time in timed mode, a budget of at most 1.0 in share mode, or a wake-up time above 1.0 for a
 * sleeping share coroutine. Records move from fFree to fRunning, then to fEnded, and mFreeRecord
 * returns them. mStart must come first, since it builds these lists and the main coroutine.
 */
#include "Vantor/Base/Thread/CoopThreadPart.h"

#include "Vantor/Base/Clock/ClockPart.h"
#include "Vantor/Base/Debug/DebugPart.h"
#include "Vantor/Base/Part/GenericException.h"
#include "Vantor/Base/Thread/ClientThread.h"
#include "Vantor/Base/Thread/CoopCheck.h"
#include "Vantor/Base/Thread/CoopEventLog.h"
#include "Vantor/Base/Thread/NativeThread.h"

#include <algorithm>

namespace {

double gStagger = 0.0;

}  // namespace

tCoopThreadPart::tCoopThreadPart()
{
    fFree.reserve(kMaxThreads);
    fRunning.reserve(kMaxThreads);
    fEnded.reserve(kMaxThreads);
}

tCoopThreadPart::~tCoopThreadPart() = default;

double tCoopThreadPart::StaggerValue()
{
    return gStagger;
}

void tCoopThreadPart::ResetProcessState()
{
    gStagger = 0.0;
    tCoopCheck::Reset();
    tCoopEventLog::Reset();
}

bool tCoopThreadPart::mReadyToStart()
{
    return tClockPart::IsAvailable() && tDebugPart::IsAvailable();
}

void tCoopThreadPart::mStart()
{
    mNow();
    fSerialCounter = 0;
    fSwitchesBegun = 0;
    fSwitchesDone = 0;
    fFree.clear();
    fRunning.clear();
    fEnded.clear();
    for (tCoopThread& record : fRecords) {
        record.mReset();
        fFree.push_back(&record);
    }
    // All records are free here, so main takes the first one, gets serial 0 and heads fRunning,
    // which wins it ties between equal budgets.
    fMainThread = mAllocRecord();
    fMainThread->fClient = nullptr;
    fMainThread->fNative = mMakeMainNativeThread();
    fMainThread->fRate = 0;
    fMainThread->fPeriod = 0.0;
    fMainThread->fSwitchTime = 0.0;
    fMainThread->fRestTime = 0.0;
    fCurrentThread = fMainThread;
    fSwitchTarget = nullptr;
    fDueValue = 0.0;
    // mSetShare works on fCurrentThread, so this has to follow its assignment; it takes main out
    // of the timed mode that mReset left.
    mSetShare(kMainShare);
}

void tCoopThreadPart::mStop()
{
    if (!fMainThread || !fMainThread->fNative)
        return;
    if (fCurrentThread != fMainThread || mCallingNative() != fMainThread->fNative)
        tCoopCheck::Fail(tCoopCheck::kStopOffMain);
    // Ending a coroutine rests, so the others may run and even make new ones meanwhile.
    for (;;) {
        auto alive = std::find_if(fRunning.begin(), fRunning.end(),
                                  [this](tCoopThread* r) { return !r->fEnded && r != fMainThread; });
        if (alive == fRunning.end())
            break;
        mEndThread((*alive)->fClient);
    }
    // Nothing can run after the stop: delete the ended ones that no rest has deleted yet.
    while (!fEnded.empty())
        mDeleteThread(fEnded.front()->fClient);
    mDestroyNativeThread(fMainThread->fNative);
    fMainThread->fNative = nullptr;
}

double tCoopThreadPart::mNow()
{
    double reading = tClockPart::Instance()->mGetTime();
    // An earlier reading is ignored: 5,000,000 followed by 4,000,000 still gives 5,000,000, so due
    // times never see time run back.
    if (reading > fLastTime)
        fLastTime = reading;
    return fLastTime;
}

double tCoopThreadPart::mLastTime()
{
    return fLastTime;
}

tCoopThread* tCoopThreadPart::mAllocRecord()
{
    if (fFree.empty())
        tCoopCheck::Fail(tCoopCheck::kNoFreeRecord);
    tCoopThread* record = fFree.front();
    fFree.erase(fFree.begin());
    fRunning.push_back(record);
    record->mReset();
    // Set after mReset, which zeroes it; the counter goes on, so a reused record still gets a new
    // serial.
    record->fSerial = fSerialCounter++;
    return record;
}

void tCoopThreadPart::mFreeRecord(tCoopThread* record)
{
    mRemove(fRunning, record);
    mRemove(fEnded, record);
    if (!mContains(fFree, record))
        fFree.push_back(record);
    record->mReset();
}

tCoopThread* tCoopThreadPart::mFindFirst(bool (*matches)(const tCoopThread*, const void*), const void* key)
{
    for (const auto* list : {&fRunning, &fEnded})
        for (tCoopThread* record : *list)
            if (matches(record, key))
                return record;
    return nullptr;
}

tCoopThread* tCoopThreadPart::mFindByNative(tNativeThread* native)
{
    return mFindFirst([](const tCoopThread* r, const void* key) { return r->fNative == key; }, native);
}

// Main's fClient is null, so a null client finds main: mSwitchTo(nullptr) goes to main, while
// mEndThread(nullptr) fails with kEndMain.
tCoopThread* tCoopThreadPart::mFindByClient(tClientThread* client)
{
    return mFindFirst([](const tCoopThread* r, const void* key) { return r->fClient == key; }, client);
}

void tCoopThreadPart::mCreateThread(tClientThread* client, int32_t stackBytes)
{
    if (mFindByClient(client))
        tCoopCheck::Fail(tCoopCheck::kSecondRecord);
    // Checked before the client hears of it, so that a refused coroutine leaves no trace.
    if (fFree.empty())
        tCoopCheck::Fail(tCoopCheck::kNoFreeRecord);
    client->Resume();
    tCoopThread* record = mAllocRecord();
    record->fClient = client;
    try {
        record->fNative = mMakeNativeThread(record->fSerial, stackBytes);
    } catch (...) {
        // Without this the record would stay in fRunning with no native thread, and mChooseNext
        // could pick it.
        mFreeRecord(record);
        throw;
    }
    tCoopEventLog::Hook("New Thread Created.", record->fSerial);
    record->fRate = tCoopThread::kDefaultRate;
    record->fShare = 0;
    record->fPeriod = tCoopThread::kDefaultPeriod;
    // Spreads first due times so that coroutines created together don't all come due at once: they
    // lie 10,000, 20,000 and so on up to 90,000 microseconds ahead, then the tenth gets 0.
    gStagger += kStaggerStep;
    while (gStagger >= kStaggerWrap)
        gStagger -= kStaggerWrap;
    record->fNext = mLastTime() + gStagger;
    record->fSwitchTime = 0.0;
    record->fRestTime = 0.0;
}

void tCoopThreadPart::mSetRateOf(tCoopThread* record, int32_t runsPerSecond)
{
    if (runsPerSecond <= 0 || !record)
        return;
    double period = 1000000.0 / runsPerSecond;
    if (!record->mIsShareMode()) {
        // Keeps the point the period counts from: going from 50 to 100 runs a second cuts the
        // period from 20,000 to 10,000, so the due time comes 10,000 earlier.
        record->fNext -= record->fPeriod - period;
    } else {
        record->fShare = 0;
        record->fNext = mLastTime();
    }
    record->fRate = runsPerSecond;
    record->fPeriod = period;
}

void tCoopThreadPart::mSetThreadRate(tClientThread* client, int32_t runsPerSecond)
{
    if (runsPerSecond > 0)
        mSetRateOf(mFindByClient(client), runsPerSecond);
}

void tCoopThreadPart::mSetRate(int32_t runsPerSecond)
{
    mSetRateOf(fCurrentThread, runsPerSecond);
}

void tCoopThreadPart::mSetShareOf(tCoopThread* record, int32_t share)
{
    if (share <= 0 || !record)
        return;
    record->fRate = 0;
    record->fPeriod = 0.0;
    record->fShare = share;
    // A full budget lasts share * 10 turns: share 100 pays 0.001 a turn, share 50 pays 0.002 and
    // so gets half as many turns.
    record->fBudgetStep = 1.0 / (share * 10.0);
    record->fNext = 1.0;
    mRefillShares();
}

void tCoopThreadPart::mSetThreadShare(tClientThread* client, int32_t share)
{
    if (share > 0)
        mSetShareOf(mFindByClient(client), share);
}

void tCoopThreadPart::mSetShare(int32_t share)
{
    mSetShareOf(fCurrentThread, share);
}

// An fNext above 1.0 is the wake-up time of a sleeping share coroutine; refilling it would end the
// sleep early.
void tCoopThreadPart::mRefillShares()
{
    for (tCoopThread* record : fRunning)
        if (record->mIsShareMode() && !record->fEnded && record->fNext <= 1.0)
            record->fNext = 1.0;
}

// Timed and sleeping records come first, the most overdue winning: at 100,000, one due at 70,000
// beats one due at 90,000. If none is due, the share record with the largest budget left is taken,
// the earlier in fRunning on a tie. With neither, budgets are refilled and the clock is read
// again, so this spins while all are waiting. Null means that no running record is alive.
tCoopThread* tCoopThreadPart::mChooseNext()
{
    for (;;) {
        const double now = mLastTime();
        int32_t alive = 0;
        tCoopThread* timed = nullptr;
        double lateness = 0.0;
        tCoopThread* share = nullptr;
        for (tCoopThread* record : fRunning) {
            if (!record->fEnded)
                ++alive;
            if (!record->mIsShareMode() || record->fNext > 1.0 || record->fEnded) {
                if (!record->fEnded && (!timed || now - record->fNext > lateness)) {
                    timed = record;
                    lateness = now - record->fNext;
                }
            } else if (record->fNext > 0.0 && (!share || record->fNext > share->fNext)) {
                share = record;
            }
        }
        if (timed && lateness >= 0.0)
            return timed;
        if (share)
            return share;
        if (alive == 0)
            return nullptr;
        mRefillShares();
        mNow();
    }
}

void tCoopThreadPart::mCharge(tCoopThread* target, double now)
{
    if (!target->mIsShareMode()) {
        // Adding one period to the old due time keeps the rhythm: due 30,000 with period 20,000
        // gives 50,000. If that has already passed, say at 130,000, the next run is at 150,000 and
        // the missed ones are dropped.
        if (target->fNext + target->fPeriod <= now)
            target->fNext = now + target->fPeriod;
        else
            target->fNext += target->fPeriod;
    } else if (target->fNext > 1.0) {
        // Due after a sleep: back to share mode with a full budget, less this turn.
        target->fNext = 1.0;
        // The others get a full budget too, so the coroutine that just woke gains no lead over
        // them.
        mRefillShares();
        target->fNext -= target->fBudgetStep;
    } else {
        target->fNext -= target->fBudgetStep;
    }
}

void tCoopThreadPart::mRest()
{
    tCoopEventLog::Hook("Resting");
    double now = mNow();
    if (fCurrentThread)
        fCurrentThread->fRestTime = now;
    DoSleep(now, mCallingNative());
}

void tCoopThreadPart::mSleep(double micros)
{
    if (micros <= 1.0)
        return;
    double now = mNow();
    if (fCurrentThread)
        fCurrentThread->fNext = now + micros;
    DoSleep(now, mCallingNative());
}

void tCoopThreadPart::mSleepUntil(double clockTime)
{
    double now = mNow();
    if (!(now + 1.0 < clockTime))
        return;
    if (fCurrentThread)
        fCurrentThread->fNext = clockTime;
    DoSleep(now, mCallingNative());
}

void tCoopThreadPart::DoSleep(double now, tNativeThread* caller)
{
    tCoopEventLog::Hook("DoSleep: entry");
    tCoopThread* current = fCurrentThread;
    if (!current || !caller || current->fNative != caller)
        tCoopCheck::Fail(tCoopCheck::kWrongCaller);
    // A direct switch to another coroutine is still pending, so no other is chosen. An ended
    // coroutine may not leave this way, as it would go on running.
    if (!current->fEnded && fSwitchTarget && fSwitchTarget != current)
        return;
    bool handOver = true;
    tCoopThread* target = mChooseNext();
    if (!target) {
        if (fRunning.size() == 1 && current == fMainThread) {
            handOver = false;
            tCoopEventLog::Hook("DoSleep: disabling swap back to main thread");
        }
        target = fMainThread;
        target->fNext = now;
        fDueValue = now;
    } else {
        fDueValue = target->fNext;
    }
    if (handOver) {
        target->fSwitchTime = now;
        ++fSwitchesBegun;
        mCharge(target, now);
        tCoopEventLog::Hook("DoSleep / doSwap: New Target is:", target->fSerial);
        tCoopEventLog::Hook("DoSleep: GotoThread-0");
        // Control leaves this stack here and comes back when some hand-over names this record. The
        // locals survive on the coroutine's own stack, so the resumed side sets fCurrentThread
        // from current below.
        current->fNative->mGotoThread(target->fNative);
        tCoopEventLog::Hook("DoSleep: GotoThread-1");
        ++fSwitchesDone;
    }
    tCoopEventLog::Hook("DoSleep: resetting fCurrentThread");
    fCurrentThread = current;
    fSwitchTarget = nullptr;
    fDueValue = 0.0;
    if (current->fEnded)
        tCoopCheck::Fail(tCoopCheck::kEndedResumed);
    mCleanUp(current);
    tCoopEventLog::Hook("DoSleep: exit");
}

// Deletes at most one ended coroutine per rest, the oldest. It runs after the hand-over, on the
// resumed coroutine's stack, so an ended coroutine isn't deleted while running on its own.
void tCoopThreadPart::mCleanUp(tCoopThread* current)
{
    if (fEnded.empty())
        return;
    tCoopThread* ended = fEnded.front();
    if (!ended->fEnded)
        tCoopCheck::Fail(tCoopCheck::kEndedList);
    if (ended == current)
        return;
    const std::size_t before = fEnded.size();
    tCoopEventLog::Hook("DoSleep: deleting", ended->fSerial);
    mDeleteThread(ended->fClient);
    if (fEnded.size() + 1 != before)
        tCoopCheck::Fail(tCoopCheck::kEndedList);
}

void tCoopThreadPart::mSwitchTo(tClientThread* client)
{
    tCoopThread* target = mFindByClient(client);
    if (!target || target->fEnded)
        return;
    tCoopThread* current = fCurrentThread;
    if (!current || current->fNative != mCallingNative())
        tCoopCheck::Fail(tCoopCheck::kWrongCaller);
    fSwitchTarget = target;
    if (target == current)
        return;
    ++fSwitchesBegun;
    // Costs the target a turn as if it had been chosen, and wakes a sleeping share coroutine early
    // by putting its budget back.
    mCharge(target, mLastTime());
    current->fNative->mGotoThread(target->fNative);
    ++fSwitchesDone;
    fCurrentThread = current;
    // The hand-over is complete: a target left standing would make every later rest of
    // this coroutine return at once.
    fSwitchTarget = nullptr;
}

// Only marks the coroutine and moves it to fEnded; deleting is left to a later mCleanUp or to
// mStop. A coroutine that ends itself doesn't come back from the mRest below.
void tCoopThreadPart::mEndThread(tClientThread* client)
{
    tCoopThread* record = mFindByClient(client);
    if (!record)
        return;
    if (record == fMainThread)
        tCoopCheck::Fail(tCoopCheck::kEndMain);
    record->fEnded = true;
    // False for a coroutine that has already ended, so ending it twice neither lists it twice nor
    // rests again.
    if (mRemove(fRunning, record)) {
        fEnded.push_back(record);
        mRest();
    }
}

int32_t tCoopThreadPart::mSwitchCount()
{
    return fSwitchesDone;
}

bool tCoopThreadPart::mRemove(std::vector<tCoopThread*>& list, tCoopThread* record)
{
    auto found = std::find(list.begin(), list.end(), record);
    if (found == list.end())
        return false;
    list.erase(found);
    return true;
}

bool tCoopThreadPart::mContains(const std::vector<tCoopThread*>& list, const tCoopThread* record)
{
    return std::find(list.begin(), list.end(), record) != list.end();
}
