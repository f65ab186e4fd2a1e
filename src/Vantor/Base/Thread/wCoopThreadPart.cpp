/*
 * Ties each coroutine record to a native context and carries the coroutine from first hand-over to
 * deletion. A new context enters ThreadEntry, which calls CoopRun; that marks its record as
 * current, rests once, runs the client and moves the record to the ended list. The last rest
 * leaves the coroutine suspended until mDeleteThread unwinds it from another context.
 */
#include "Vantor/Base/Thread/wCoopThreadPart.h"

#include "Vantor/Base/Part/GenericException.h"
#include "Vantor/Base/Thread/ClientThread.h"
#include "Vantor/Base/Thread/CoopCheck.h"
#include "Vantor/Base/Thread/CoopEventLog.h"
#include "Vantor/Base/Thread/NativeThread.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The limit itself is refused: 8192 throws, 8193 passes and is then raised to kMinStackBytes.
constexpr int32_t kSmallestStack = 8192;

}  // namespace

twCoopThreadPart::~twCoopThreadPart()
{
    // Each unwind switches away from the main context and back, so that context must be the one
    // running.
    if (!fMainThread || !fMainThread->fNative || fCurrentThread != fMainThread ||
        twNativeThread::Current() != fMainThread->fNative)
        return;
    for (tCoopThread& record : fRecords) {
        if (&record == fMainThread || !record.fNative)
            continue;
        tNativeThread* native = record.fNative;
        mFreeRecord(&record);
        mDestroyNativeThread(native);
    }
    // Main goes last, since the unwinds above need it as their caller.
    mDestroyNativeThread(fMainThread->fNative);
    fMainThread->fNative = nullptr;
}

tNativeThread* twCoopThreadPart::mCallingNative()
{
    return twNativeThread::Current();
}

tNativeThread* twCoopThreadPart::mMakeMainNativeThread()
{
    return twNativeThread::Adopt();
}

tNativeThread* twCoopThreadPart::mMakeNativeThread(int32_t parameter, int32_t stackBytes)
{
    if (stackBytes <= kSmallestStack)
        throw GenericException();
    twNativeThread* native = nullptr;
    try {
        native = new twNativeThread(parameter, stackBytes, &ThreadEntry, this);
    } catch (...) {
        throw GenericException();
    }
    tCoopEventLog::Hook("( New Native Thread Created. )", static_cast<int32_t>(native->mThreadId()));
    return native;
}

void twCoopThreadPart::mDestroyNativeThread(tNativeThread* native)
{
    delete native;
}

void twCoopThreadPart::mDeleteThread(tClientThread* client)
{
    tCoopThread* record = mFindByClient(client);
    // A null client finds the main record, which is refused here along with the running one.
    if (!record || record == fCurrentThread || record == fMainThread || !record->fNative)
        throw GenericException();
    auto* native = dynamic_cast<twNativeThread*>(record->fNative);
    if (!native)
        throw GenericException();
    mFreeRecord(record);
    client->Suspend();
    native->mUnwind();
    mDestroyNativeThread(native);
}

void twCoopThreadPart::ThreadEntry(twNativeThread* native, void* part)
{
    try {
        static_cast<twCoopThreadPart*>(part)->CoopRun(native);
    } catch (...) {
        // The unwind exception must travel on to the fiber's entry, or a deleted coroutine would
        // reach the abort below.
        if (twNativeThread::IsUnwinding())
            throw;
    }
    // Only a broken invariant brings a coroutine here: it has nowhere to go on.
    std::fputs("Coop threads: a coroutine left its body without being deleted\n", stderr);
    std::abort();
}

void twCoopThreadPart::CoopRun(tNativeThread* nativeBase)
{
    auto* native = dynamic_cast<twNativeThread*>(nativeBase);
    if (!native)
        throw GenericException();
    tCoopEventLog::Hook("CoopRun entry, trying to self block ");
    // This must precede the record lookup: a coroutine deleted before its first turn has already
    // lost its record, and leaves here by tUnwind.
    native->mOnWake();
    tCoopEventLog::Hook("end launch");
    tCoopThread* record = mFindByNative(native);
    if (!record)
        throw GenericException();
    fCurrentThread = record;
    fSwitchTarget = nullptr;
    fDueValue = 0.0;
    if (twNativeThread::Current() != native)
        tCoopCheck::Fail(tCoopCheck::kWrongThread);
    try {
        // The rest is inside the try, so deletion during it passes through the same rethrow as
        // deletion within mRun.
        mRest();
        tCoopEventLog::Hook("CoopRun initial mRun()... ");
        record->fClient->mRun();
    } catch (...) {
        if (twNativeThread::IsUnwinding())
            throw;
        // An exception out of the body ends the coroutine as a return does.
    }
    tCoopEventLog::Hook("Thread Finished");
    record->fEnded = true;
    if (fSwitchTarget == record)
        fSwitchTarget = nullptr;
    // The record changes lists before the final rest, so that it is no longer among the running
    // ones when control is given up.
    if (!mRemove(fRunning, record))
        throw GenericException();
    fEnded.push_back(record);
    tCoopEventLog::Hook("Final sleep");
    // Deletion ends this rest by throwing tUnwind; a normal return would lead to the abort in
    // ThreadEntry.
    mRest();
}
