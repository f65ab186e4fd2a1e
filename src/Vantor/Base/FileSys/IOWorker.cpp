/*
 * Runs queued transfers on one thread per volume name. mQueueRequest finds or starts the worker
 * and posts to it; the worker's thread alternates between mWaitForWork and mRunOne, and mExecute
 * does the transfer and tells the callback. The queue and the state are shared under fMutex, while
 * fWake carries the wake-ups.
 */
#include "Vantor/Base/FileSys/IOWorker.h"

#include "Vantor/Base/FileSys/FSCookiePart.h"
#include "Vantor/Base/FileSys/NativeText.h"
#include "Vantor/Base/FileSys/Path.h"

#include <atomic>
#include <system_error>

namespace {
std::atomic<twIOManager*> gCurrent{nullptr};
}

void twIORequest::mExecute() const
{
    int64_t moved = -1;
    try {
        tFSCookieManager& manager = tFSCookiePart::Instance()->mGetManager();
        // The tables stay still while the record is used: a session ending on another
        // thread cannot destroy it mid-transfer.
        auto tables = manager.mLockTables();
        twPath& record = manager.mResolvePath(fPath);
        moved = record.mTransfer(fKind == kWrite, fBuffer, fOffset, fCount);
    } catch (...) {
        moved = -1;
    }
    if (!fCallback)
        return;
    // Asked for 10 with 5 moved gives count 5, incomplete; a failure (-1) gives count 0,
    // incomplete. The table lock has already been released, so the callback runs without it.
    uint32_t count = moved < 0 ? 0 : static_cast<uint32_t>(moved);
    uint8_t incomplete = (moved < 0 || count < fCount) ? 1 : 0;
    fCallback->mComplete(fPath, incomplete, count);
}

void twIOWorker::tWakeCount::mRelease()
{
    std::lock_guard<std::mutex> guard(fLock);
    // Releases beyond two are dropped; the worker rechecks queue and state after waking, so it
    // needs no exact tally.
    if (fCount < 2)
        ++fCount;
    fChanged.notify_one();
}

void twIOWorker::tWakeCount::mWait()
{
    std::unique_lock<std::mutex> guard(fLock);
    fChanged.wait(guard, [this] { return fCount > 0; });
    --fCount;
}

twIOWorker::twIOWorker(const tString& volumeName) : fName(volumeName)
{
    try {
        // Started in the body, once the queue, state and wake count it uses are constructed.
        fThread = std::thread(ThreadMain, this);
    } catch (const std::system_error&) {
        throw "Error creating thread";
    }
}

twIOWorker::~twIOWorker()
{
    if (fThread.joinable())
        mStop();
    while (!fQueue.mIsEmpty()) {
        twIORequest left = fQueue.mFront();
        fQueue.mPop();
        if (left.fCallback)
            left.fCallback->mComplete(left.fPath, 1, 0);
    }
}

void twIOWorker::mPost(const twIORequest& request)
{
    mLock();
    // Only an idle worker needs waking. It cannot look at the queue before the push below, because
    // fMutex is still held.
    if (fState == kIdle) {
        fState = kWoken;
        fWake.mRelease();
    }
    fQueue.mPush(request);
    mUnlock();
}

void twIOWorker::mStop()
{
    mLock();
    fState = kEnding;
    mUnlock();
    fWake.mRelease();
    if (fThread.joinable())
        fThread.join();
}

void twIOWorker::ThreadMain(twIOWorker* worker)
{
    while (worker->mWaitForWork()) {
        while (worker->mRunOne()) {}
    }
}

bool twIOWorker::mWaitForWork()
{
    // The emptiness test and the change to idle happen under one lock, so a request
    // posted in between always wakes the thread; an ending worker never sleeps.
    mLock();
    bool sleep = fQueue.mIsEmpty() && fState != kEnding;
    if (sleep)
        fState = kIdle;
    mUnlock();
    // Waits with fMutex free, or no post could get in. The wake count starts at 1, so a new
    // worker's first wait returns at once.
    if (sleep)
        fWake.mWait();
    // An ending worker still runs whatever was queued before it stops.
    mLock();
    bool finished = fState == kEnding && fQueue.mIsEmpty();
    mUnlock();
    return !finished;
}

bool twIOWorker::mRunOne()
{
    mLock();
    bool empty = fQueue.mIsEmpty();
    twIORequest request;
    if (!empty)
        request = fQueue.mFront();
    mUnlock();
    if (empty)
        return false;
    // Runs unlocked so that posting goes on meanwhile. The request stays at the front until done,
    // and only this thread pops while it runs.
    request.mExecute();
    mLock();
    fQueue.mPop();
    mUnlock();
    return true;
}

twIOManager::~twIOManager()
{
    while (!fNames.mIsEmpty()) {
        std::string key = nNativeText::ToNative(fNames.mFront().fName);
        auto found = fWorkers.find(key);
        if (found != fWorkers.end()) {
            found->second->mStop();
            fWorkers.erase(found);
        }
        fNames.mPop();
    }
}

void twIOManager::mQueueRequest(const twIORequest& request)
{
    tString name = *request.fPath.mGetDir().mGetVolume().mGetName();
    try {
        std::string key = nNativeText::ToNative(name);
        auto found = fWorkers.find(key);
        if (found == fWorkers.end()) {
            auto worker = std::make_unique<twIOWorker>(name);
            found = fWorkers.emplace(key, std::move(worker)).first;
            fNames.mPush(twQueueName{name});
        }
        found->second->mPost(request);
    } catch (...) {
        // The count 0xFFFFFFFF tells a request that was never queued from a failed transfer, which
        // reports 0.
        if (request.fCallback)
            request.fCallback->mComplete(request.fPath, 1, 0xFFFFFFFFu);
    }
}

twIOManager* twIOManager::Current()
{
    return gCurrent.load();
}

void twIOManager::SetCurrent(twIOManager* manager)
{
    gCurrent.store(manager);
}
