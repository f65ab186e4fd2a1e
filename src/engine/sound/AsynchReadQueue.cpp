/*
 * Keeps sound-file reads in a ring and carries them out either on a reader thread (mRun, mDoOne)
 * or from a caller's pass (mPump). mAdd fills the tail slot; mCarryOut later reads the head slot's
 * bytes, and mComplete frees the slot and reports the count to its callback. Methods that need
 * both locks take the queue lock first and then the perform lock, and a new method has to keep
 * that order. The functions at the end guard the start and stop of the one global queue with a
 * mutex and a flag.
 */
#include "engine/sound/AsynchReadQueue.h"

#include "engine/sound/SoundFileIO.h"
#include "engine/sound/SoundPart.h"
#include "engine/sound/SoundTrace.h"

#include <chrono>
#include <stdexcept>
#include <system_error>

namespace {

constexpr const char* kAsynchReadQueueSource = "tsound_fileio";
constexpr uint32_t kLargeRead = 200000;

bool InInterruptMode()
{
    const tgSoundPart* part = tgSoundPart::Current();
    return part != nullptr && part->mIsInInterruptMode();
}

bool ControlIsWanted()
{
    const tgSoundPart* part = tgSoundPart::Current();
    return part != nullptr && part->mSomeoneIsWaitingForControl();
}

// Takes a lock, yielding between tries and warning once when the wait lasts; with
// mayGiveUp, a busy lock in interrupt mode is given up at once (false).
bool TakeLock(tAtomicLock& lock, bool mayGiveUp)
{
    int32_t tries = 0;
    while (!lock.mTryLock()) {
        if (mayGiveUp && InInterruptMode())
            return false;
        // Equality gives one warning per wait, on the 1000th failed try; after that the loop just
        // goes on yielding.
        if (++tries == tAsynchReadQueue::kWarnAfterTries)
            SoundTraceDeferred(kAsynchReadQueueSource, __LINE__, "Warning -- Lock up -- going on!");
        std::this_thread::yield();
    }
    return true;
}

tAsynchReadQueue gQueue;
constinit std::mutex gReaderLock;
std::atomic<bool> gAsynchReaderRunning{false};

}  // namespace

tAsynchReadQueue* const gAsynchReadQueue = &gQueue;

tAsynchReadQueue::~tAsynchReadQueue()
{
    mStop();
}

bool tAsynchReadQueue::mTakeQueueLock(bool mayGiveUp)
{
    return TakeLock(fQueueLock, mayGiveUp);
}

void tAsynchReadQueue::mTakePerformLock()
{
    TakeLock(fPerformLock, false);
}

int32_t tAsynchReadQueue::mPending() const
{
    // Adding kRequests keeps the result from going negative once the tail has wrapped: head 126
    // and tail 3 give (3 - 126 + 128) % 128 = 5.
    return (fTail.load() - fHead.load() + kRequests) % kRequests;
}

bool tAsynchReadQueue::mAdd(tSoundFileIO* file, void* buffer, uint32_t position, uint32_t size,
                            tBasicFile::tReadDone callback, void* data)
{
    if (!mTakeQueueLock(true))
        return false;
    const int32_t tail = fTail.load();
    tAsynchReadRequest& request = fRequests[tail];
    // Head equal to tail means empty, so one slot stays unused: a 128th request would bring the
    // tail back onto the head and the ring would look empty.
    if (!request.fFree || file == nullptr || buffer == nullptr || mPending() >= kMaxPending) {
        fQueueLock.mUnlock();
        return false;
    }
    request.fFile = file;
    request.fBuffer = buffer;
    request.fPosition = position;
    request.fSize = size;
    request.fCallback = callback;
    request.fData = data;
    request.fDone = 0;
    request.fFree = 0;
    fTail.store((tail + 1) % kRequests);
    fQueueLock.mUnlock();
    {
        std::lock_guard<std::mutex> hold(fWakeLock);
    }
    fWake.notify_all();
    return true;
}

// Holding the perform lock means no queued read is under way while the slots are marked. They stay
// in the ring; mCarryOut and mComplete skip a free slot, and the head passes over it in its turn.
void tAsynchReadQueue::mWithdraw(const tSoundFileIO* file)
{
    mTakeQueueLock(false);
    mTakePerformLock();
    for (int32_t at = fHead.load(); at != fTail.load(); at = (at + 1) % kRequests) {
        if (fRequests[at].fFile == file)
            fRequests[at].fFree = 1;
    }
    fPerformLock.mUnlock();
    fQueueLock.mUnlock();
}

// mDoOne and mPump keep the perform lock until the callback has returned, so taking it here waits
// out a request in progress, whose slot is free by then.
bool tAsynchReadQueue::mHolds(const void* data)
{
    mTakeQueueLock(false);
    mTakePerformLock();
    bool holds = false;
    for (int32_t at = fHead.load(); at != fTail.load() && !holds; at = (at + 1) % kRequests)
        holds = !fRequests[at].fFree && fRequests[at].fData == data;
    fPerformLock.mUnlock();
    fQueueLock.mUnlock();
    return holds;
}

void tAsynchReadQueue::mCancelRange(const void* begin, const void* end)
{
    const auto* from = static_cast<const uint8_t*>(begin);
    const auto* to = static_cast<const uint8_t*>(end);
    mTakeQueueLock(false);
    mTakePerformLock();
    for (int32_t at = fHead.load(); at != fTail.load(); at = (at + 1) % kRequests) {
        tAsynchReadRequest& request = fRequests[at];
        const auto* buffer = static_cast<const uint8_t*>(request.fBuffer);
        if (!request.fFree && buffer >= from && buffer < to) {
            // Clearing fDone makes mComplete report 0 bytes. The callback runs with both locks
            // held here, unlike in mDoOne and mPump, which release the queue lock first.
            request.fDone = 0;
            mComplete(request);
        }
    }
    fPerformLock.mUnlock();
    fQueueLock.mUnlock();
}

void tAsynchReadQueue::mCarryOut(tAsynchReadRequest& request)
{
    if (request.fFree || request.fDone)
        return;
    if (request.fSize > kLargeRead)
        SoundTraceDeferred(kAsynchReadQueueSource, __LINE__, "Reading a whole bunch at interrupt %ld",
                           static_cast<long>(request.fSize));
    // fSize changes here from bytes wanted to bytes read, which mComplete passes on. A request for
    // 0 bytes skips the file and still counts as done.
    request.fSize = request.fSize == 0 ? 0 : request.fFile->mReadAt(request.fBuffer, request.fSize, request.fPosition);
    request.fDone = 1;
}

void tAsynchReadQueue::mComplete(tAsynchReadRequest& request)
{
    if (request.fFree)
        return;
    const uint32_t bytes = request.fDone ? request.fSize : 0;
    request.fFree = 1;
    request.fDone = 0;
    if (request.fCallback != nullptr)
        request.fCallback(request.fData, bytes);
}

void tAsynchReadQueue::mAdvanceHead()
{
    mTakeQueueLock(false);
    fHead.store((fHead.load() + 1) % kRequests);
    fQueueLock.mUnlock();
}

bool tAsynchReadQueue::mDoOne()
{
    if (mPending() == 0)
        return false;
    if (!mTakeQueueLock(true))
        return false;
    mTakePerformLock();
    tAsynchReadRequest& request = fRequests[fHead.load()];
    mCarryOut(request);
    // Released before the callback so that further reads can be queued while it runs; the perform
    // lock stays held until it returns.
    fQueueLock.mUnlock();
    mComplete(request);
    fPerformLock.mUnlock();
    mAdvanceHead();
    return mPending() > 0;
}

// Does not wait for a lock: if either is busy it returns and leaves the rest for a later pass or
// the reader thread. Unlike mDoOne it moves the head before the callback, while it still holds the
// queue lock.
void tAsynchReadQueue::mPump()
{
    const int32_t pending = mPending();
    if (pending == 0)
        return;
    if (pending > 2)
        SoundTraceDeferred(kAsynchReadQueueSource, __LINE__, "%ld waiting to read!", static_cast<long>(pending));
    if (!fQueueLock.mTryLock())
        return;
    for (;;) {
        if (!fPerformLock.mTryLock()) {
            fQueueLock.mUnlock();
            return;
        }
        tAsynchReadRequest& request = fRequests[fHead.load()];
        mCarryOut(request);
        fHead.store((fHead.load() + 1) % kRequests);
        fQueueLock.mUnlock();
        mComplete(request);
        fPerformLock.mUnlock();
        if (ControlIsWanted()) {
            SoundTraceDeferred(kAsynchReadQueueSource, __LINE__, "Someone is waiting for control!");
            return;
        }
        if (mPending() == 0 || !fQueueLock.mTryLock())
            return;
    }
}

void tAsynchReadQueue::mRun()
{
    while (!fStopped.load()) {
        tgSoundPart::WithCurrent([this](tgSoundPart* part) {
            if (part != nullptr)
                part->mTakeReadLock();
            while (mDoOne()) {}
            if (part != nullptr) {
                part->mReleaseReadLock();
                part->mServiceChannels();
            }
        });
        std::unique_lock<std::mutex> wait(fWakeLock);
        // The predicate looks at fStopped alone, so a notify from mAdd sends the thread back to
        // waiting, and a new request is picked up when the 20 ms run out.
        fWake.wait_for(wait, std::chrono::milliseconds(kCycleMilliseconds), [this] { return fStopped.load(); });
    }
    while (mDoOne()) {}
}

void tAsynchReadQueue::mStart()
{
    if (!fStopped.load())
        return;
    mTakeQueueLock(false);
    mTakePerformLock();
    // Has to be false before the thread exists, or mRun could find it true and skip its loop.
    fStopped.store(false);
    try {
        fThread = std::thread([this] { mRun(); });
    } catch (const std::system_error&) {
        fStopped.store(true);
        fPerformLock.mUnlock();
        fQueueLock.mUnlock();
        throw std::runtime_error("Error creating thread");
    }
    fPerformLock.mUnlock();
    fQueueLock.mUnlock();
}

void tAsynchReadQueue::mStop()
{
    if (!fStopped.load()) {
        mTakeQueueLock(false);
        mTakePerformLock();
        fStopped.store(true);
        fPerformLock.mUnlock();
        fQueueLock.mUnlock();
        {
            // Passing through fWakeLock after setting the flag closes the gap between the reader's
            // test of fStopped and its sleep; a notify falling in that gap would be missed until
            // the cycle ends.
            std::lock_guard<std::mutex> hold(fWakeLock);
        }
        fWake.notify_all();
    }
    // Joined with neither lock held, because the reader needs both to finish its last requests.
    if (fThread.joinable())
        fThread.join();
}

void tAsynchReadQueue::mReset()
{
    mStop();
    for (tAsynchReadRequest& request : fRequests)
        request = tAsynchReadRequest();
    fHead.store(0);
    fTail.store(0);
    fQueueLock.mUnlock();
    fPerformLock.mUnlock();
}

void StartAsynchReader()
{
    std::lock_guard<std::mutex> hold(gReaderLock);
    if (gAsynchReaderRunning.load())
        return;
    gQueue.mStart();
    // Set only after mStart returns: if it throws, the flag stays false and a later start tries
    // again.
    gAsynchReaderRunning.store(true);
}

void StopAsynchReader()
{
    std::lock_guard<std::mutex> hold(gReaderLock);
    if (!gAsynchReaderRunning.load())
        return;
    gAsynchReaderRunning.store(false);
    gQueue.mStop();
}

bool AsynchReaderIsRunning()
{
    return gAsynchReaderRunning.load();
}

void PumpAsynchReads()
{
    gQueue.mPump();
}

namespace nEngineSound {

void ResetReadQueue()
{
    std::lock_guard<std::mutex> hold(gReaderLock);
    gAsynchReaderRunning.store(false);
    gQueue.mReset();
}

}  // namespace nEngineSound
