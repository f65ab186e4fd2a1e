/*
 * Keeps the asynchronous socket operations that could not finish at once and retries them until
 * they are done. Operations come in through AddOp from SocketOp::RunHook and leave through
 * RemoveOp or when Process reports them done. SocketThreadEx keeps three tables, one each for
 * read, write and exception; Pump builds its poll list from them under fLock, waits without the
 * lock, then looks each ready handle up again. In a table the map holds the references, while
 * fHandles, fOps and each operation's fIndex must stay in step.
 */
#include "online/WONAPI/SocketThread.h"

#include <atomic>
#include <unordered_map>

namespace WONAPI {

namespace {

std::atomic<SocketThread*> gSocketThread{nullptr};

}  // namespace

SocketThread* GetSocketThread()
{
    return gSocketThread.load(std::memory_order_acquire);
}

void SetSocketThread(SocketThread* thread)
{
    // Only the pointer is stored, so the owner has to set null before the thread object goes.
    gSocketThread.store(thread, std::memory_order_release);
}

bool SocketThread::Process(const SocketOpPtr& op)
{
    if (op->IsPending()) {
        const WONStatus status = op->ContinueFromThread();
        if (status != WS_TimedOut) {
            op->fInThread = false;
            op->Finish(status);
        }
    }
    // An operation ended elsewhere, for example by a kill, also gets here no longer pending and is
    // dropped by Pump.
    if (op->IsPending())
        return false;
    op->fInThread = false;
    return true;
}

SocketThreadSimple::~SocketThreadSimple()
{
    // Stopped here and not left to the base class: the thread runs this class's ThreadRun, which
    // uses fOps.
    Stop();
    std::vector<SocketOpPtr> left;
    {
        AutoCrit lock(fLock);
        left.assign(fOps.begin(), fOps.end());
        fOps.clear();
    }
    for (SocketOpPtr& op : left) {
        op->fInThread = false;
        op->Kill();
    }
}

void SocketThreadSimple::AddOp(const SocketOpPtr& op)
{
    {
        AutoCrit lock(fLock);
        fOps.insert(op);
        op->fInThread = true;
    }
    Signal();
}

void SocketThreadSimple::RemoveOp(const SocketOpPtr& op)
{
    AutoCrit lock(fLock);
    fOps.erase(op);
    op->fInThread = false;
}

void SocketThreadSimple::Pump(uint32_t ms)
{
    {
        AutoCrit lock(fLock);
        for (auto it = fOps.begin(); it != fOps.end();) {
            const SocketOpPtr op = *it;
            if (Process(op))
                it = fOps.erase(it);
            else
                ++it;
        }
    }
    // A longer wait is cut to 20 ms, as nothing here tells when a socket becomes ready; 0 does not
    // wait at all.
    const uint32_t wait = ms < 20 ? ms : 20;
    if (wait > 0)
        WaitForSignal(wait);
}

size_t SocketThreadSimple::OpCount() const
{
    AutoCrit lock(fLock);
    return fOps.size();
}

void SocketThreadSimple::ThreadRun()
{
    while (!IsStopped())
        Pump(20);
}

SocketThreadEx::SocketThreadEx() = default;

SocketThreadEx::~SocketThreadEx()
{
    Stop();
    std::vector<SocketOpPtr> left;
    {
        AutoCrit lock(fLock);
        for (SetTable& set : fSets) {
            for (auto& [handle, op] : set.fByHandle)
                left.push_back(op);
            set = SetTable{};
        }
    }
    for (SocketOpPtr& op : left) {
        op->fIndex[0] = op->fIndex[1] = op->fIndex[2] = -1;
        op->fInThread = false;
        op->Kill();
    }
}

void SocketThreadEx::Signal()
{
    fPoller.Wake();
}

void SocketThreadEx::AddOp(const SocketOpPtr& op)
{
    std::vector<SocketOpPtr> displaced;
    {
        AutoCrit lock(fLock);
        const AsyncSocketPtr socket = op->GetSocket();
        const int handle = socket ? socket->GetHandle() : -1;
        for (int s = 0; s < 3; ++s) {
            if (!op->Wants(static_cast<SocketOp::Set>(s)))
                continue;
            SetTable& set = fSets[s];
            auto found = set.fByHandle.find(handle);
            if (found != set.fByHandle.end() && found->second.Get() != op.Get()) {
                SocketOpPtr other = found->second;
                // Passing s leaves the map entry of this set in place, so the iterator found stays
                // valid for the erase below. A displaced connect also leaves its other set here.
                RemoveLocked(other.Get(), s);
                set.fByHandle.erase(found);
                displaced.push_back(other);
            } else if (found != set.fByHandle.end()) {
                // Added again, the operation keeps its entry and gets no second one.
                continue;
            }
            set.fByHandle[handle] = op;
            op->fIndex[s] = static_cast<int>(set.fHandles.size());
            set.fHandles.push_back(handle);
            set.fOps.push_back(op.Get());
        }
        op->fInThread = true;
        // RemoveLocked has cleared their fInThread, so a cleanup during Kill does not lead back
        // into RemoveOp.
        for (SocketOpPtr& other : displaced)
            other->Kill();
    }
    Signal();
}

// The caller holds fLock and a reference to op: erasing the map entry may drop the table's last
// one, and op is still written to afterwards.
void SocketThreadEx::RemoveLocked(SocketOp* op, int exceptSet)
{
    for (int s = 0; s < 3; ++s) {
        const int index = op->fIndex[s];
        if (index < 0)
            continue;
        SetTable& set = fSets[s];
        if (s != exceptSet) {
            auto found = set.fByHandle.find(set.fHandles[static_cast<size_t>(index)]);
            if (found != set.fByHandle.end() && found->second.Get() == op)
                set.fByHandle.erase(found);
        }
        const size_t last = set.fHandles.size() - 1;
        // The last entry moves into the gap, so removal needs no shifting. With handles 5, 8, 9
        // and index 0 the list becomes 9, 8, and the operation of 9 gets index 0.
        if (static_cast<size_t>(index) != last) {
            set.fHandles[static_cast<size_t>(index)] = set.fHandles[last];
            set.fOps[static_cast<size_t>(index)] = set.fOps[last];
            set.fOps[static_cast<size_t>(index)]->fIndex[s] = index;
        }
        set.fHandles.pop_back();
        set.fOps.pop_back();
        op->fIndex[s] = -1;
    }
    op->fInThread = false;
}

void SocketThreadEx::RemoveOp(const SocketOpPtr& op)
{
    {
        AutoCrit lock(fLock);
        // Held until the lock is left: the map may hold the last other reference.
        const SocketOpPtr keep = op;
        RemoveLocked(op.Get(), -1);
    }
    Signal();
}

void SocketThreadEx::Pump(uint32_t ms)
{
    std::vector<nPlatform::tSocketPoller::tEntry> entries;
    {
        AutoCrit lock(fLock);
        std::unordered_map<int, size_t> at;
        for (int s = 0; s < 3; ++s) {
            for (int handle : fSets[s].fHandles) {
                auto [found, fresh] = at.emplace(handle, entries.size());
                if (fresh) {
                    nPlatform::tSocketPoller::tEntry entry;
                    entry.fHandle = handle;
                    entry.fWantRead = false;
                    entries.push_back(entry);
                }
                nPlatform::tSocketPoller::tEntry& entry = entries[found->second];
                if (s == SocketOp::kRead)
                    entry.fWantRead = true;
                else if (s == SocketOp::kWrite)
                    entry.fWantWrite = true;
            }
        }
    }
    const int timeout = ms > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(ms);
    const int ready = fPoller.Wait(entries, timeout);
    if (ready == 0)
        return;
    AutoCrit lock(fLock);
    bool processed = false;
    for (const nPlatform::tSocketPoller::tEntry& entry : entries) {
        // A negative result marks everything ready, so every listed operation gets a try and can
        // meet its socket's own error. A failed socket is ready in all three sets for the same
        // reason.
        const bool readySets[3] = {ready < 0 || entry.fReadable || entry.fFailed,
                                   ready < 0 || entry.fWritable || entry.fFailed, ready < 0 || entry.fFailed};
        for (int s = 0; s < 3; ++s) {
            if (!readySets[s])
                continue;
            // Looked up afresh: the operation may have been removed during the wait, or finished
            // through an earlier set in this same loop.
            auto found = fSets[s].fByHandle.find(entry.fHandle);
            if (found == fSets[s].fByHandle.end())
                continue;
            const SocketOpPtr op = found->second;
            processed = true;
            if (Process(op))
                RemoveLocked(op.Get(), -1);
        }
    }
    if (processed)
        ++fProcessingPasses;
}

size_t SocketThreadEx::OpCount() const
{
    AutoCrit lock(fLock);
    size_t count = 0;
    // A connect sits in two sets and counts twice.
    for (const SetTable& set : fSets)
        count += set.fByHandle.size();
    return count;
}

uint64_t SocketThreadEx::ProcessingPasses() const
{
    AutoCrit lock(fLock);
    return fProcessingPasses;
}

void SocketThreadEx::ThreadRun()
{
    // The wait can be long because AddOp and RemoveOp wake the poller.
    while (!IsStopped())
        Pump(1000);
}

}  // namespace WONAPI
