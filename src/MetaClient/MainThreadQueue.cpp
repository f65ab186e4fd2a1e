/*
 * Hands work to the main thread through one process-wide queue. A post either runs in place or is
 * appended under the lock, and the runner takes the whole batch out before executing it. The lock,
 * the entries and the noted thread id live in one function-local static that the functions here
 * share.
 */
#include "MetaClient/MainThreadQueue.h"

#include "common/Log/LogStream.h"
#include "common/Thread/ThreadPool.h"

#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace nMetaClient {

namespace {

struct tQueue {
    std::mutex fLock;
    std::deque<std::function<void()>> fWork;
    std::thread::id fMainThread = std::this_thread::get_id();
};

// Built on the first call, so it is ready even for a caller in another file's static
// initialisation; the thread that makes this call is noted as the main thread.
tQueue& Queue()
{
    static tQueue queue;
    return queue;
}

// Made during static initialisation, on the program's main thread.
const bool kMainThreadNoted = [] {
    Queue();
    return true;
}();

}  // namespace

void PostToMainThread(std::function<void()> work)
{
    if (!work)
        return;
    tQueue& queue = Queue();
    // The thread id alone does not decide: work posted from inside a pool item is queued even when
    // that item runs on the main thread.
    if (std::this_thread::get_id() == queue.fMainThread && !tThreadPool::Instance()->IsRunningItem()) {
        work();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(queue.fLock);
        // With 1023 entries waiting the post becomes the 1024th; with 1024 it falls through to the
        // warning, which is logged after the lock is released.
        if (queue.fWork.size() < kMaxQueued) {
            queue.fWork.push_back(std::move(work));
            return;
        }
    }
    nLog::GeneralStream << nLog::Warning << "MetaClient: the main thread's queue holds " << kMaxQueued
                        << " entries already; the work posted is dropped" << nLog::EndMessage;
}

void RunMainThreadQueue()
{
    // The batch runs with the lock released, so other threads can post meanwhile and an entry can
    // itself call MainThreadQueueSize without locking the non-recursive mutex twice.
    std::deque<std::function<void()>> taken;
    {
        std::lock_guard<std::mutex> lock(Queue().fLock);
        taken.swap(Queue().fWork);
    }
    for (std::function<void()>& work : taken)
        work();
}

std::size_t MainThreadQueueSize()
{
    std::lock_guard<std::mutex> lock(Queue().fLock);
    return Queue().fWork.size();
}

void SetMainThread()
{
    std::lock_guard<std::mutex> lock(Queue().fLock);
    Queue().fMainThread = std::this_thread::get_id();
}

void ResetMainThreadQueue()
{
    std::lock_guard<std::mutex> lock(Queue().fLock);
    Queue().fWork.clear();
}

}  // namespace nMetaClient
