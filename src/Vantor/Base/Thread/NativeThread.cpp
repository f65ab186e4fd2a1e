/*
 * Passes control between fibers and checks each hand-over through a pending-release flag.
 * mGotoThread sets fReleased on the target and resumes its fiber; the giver stays suspended inside
 * mJump until control returns, and mOnWake then consumes the giver's own flag. A new context
 * starts in Run instead, so its entry has to call mOnWake itself. Deletion takes the same path
 * with fDeleteOnWake in place of a release.
 */
#include "Vantor/Base/Thread/NativeThread.h"

#include "Vantor/Base/Part/GenericException.h"
#include "Vantor/Base/Thread/CoopCheck.h"
#include "Vantor/Base/Thread/CoopEventLog.h"
#include "platform/Fiber.h"

#include <algorithm>
#include <atomic>
#include <exception>

namespace {

// Ids start at 1, so the 0 from CurrentId can only mean that no context is running.
std::atomic<uint32_t> gNextThreadId{1};

}  // namespace

tNativeThread::~tNativeThread() = default;

twNativeThread::twNativeThread() : tNativeThread(0, 0), fThreadId(gNextThreadId++), fAdopted(true)
{
    fLaunched = true;
}

twNativeThread* twNativeThread::Adopt()
{
    auto* self = new twNativeThread();
    self->fFiber = nPlatform::tFiber::AdoptThread(self);
    if (!self->fFiber) {
        delete self;
        throw GenericException();
    }
    return self;
}

// fStackSize holds the raised size, not the requested one: 16384 becomes 262144.
twNativeThread::twNativeThread(int32_t parameter, int32_t stackSize, tEntry entry, void* context)
    : tNativeThread(parameter, std::max(stackSize, kMinStackBytes)),
      fEntry(entry),
      fEntryContext(context),
      fThreadId(gNextThreadId++),
      fAdopted(false)
{
    fFiber = nPlatform::tFiber::Create(static_cast<std::size_t>(fStackSize), &Run, this);
    if (!fFiber)
        throw GenericException();
}

twNativeThread::~twNativeThread()
{
    if (mIsWaiting()) {
        if (fAdopted)
            std::terminate();  // the adopted thread is suspended: its stack must not unwind
        mUnwind();
    }
    // Without a running context on this thread the fiber unwinds as it is destroyed.
    fFiber.reset();
}

bool twNativeThread::mIsWaiting() const
{
    return fFiber && fFiber->IsSuspended();
}

twNativeThread* twNativeThread::Current()
{
    nPlatform::tFiber* running = nPlatform::tFiber::Running();
    return running ? static_cast<twNativeThread*>(running->Context()) : nullptr;
}

uint32_t twNativeThread::CurrentId()
{
    twNativeThread* running = Current();
    return running ? running->fThreadId : 0;
}

bool twNativeThread::IsUnwinding()
{
    // Rethrowing inside a nested try reveals the exception's type and leaves the caller's handler
    // still holding it.
    std::exception_ptr current = std::current_exception();
    if (!current)
        return false;
    try {
        std::rethrow_exception(current);
    } catch (const tUnwind&) {
        return true;
    } catch (...) {
        return nPlatform::tFiber::IsForcedUnwind();
    }
}

void twNativeThread::Run(void* self)
{
    auto* native = static_cast<twNativeThread*>(self);
    try {
        native->fEntry(native, native->fEntryContext);
    } catch (const tUnwind&) {
    }
    // Ended: control goes back to the context that handed it here last.
}

void twNativeThread::mJump(twNativeThread* target)
{
    if (!target->fFiber->Resume())
        throw GenericException();
}

void twNativeThread::mGotoThread(tNativeThread* targetBase)
{
    auto* target = dynamic_cast<twNativeThread*>(targetBase);
    // The running context is not suspended, so a hand-over to itself is exempt from the waiting
    // test.
    if (!target || (target != this && !target->mIsWaiting()))
        throw GenericException();
    if (Current() != this)
        tCoopCheck::Fail(tCoopCheck::kWrongCaller);
    if (target->fReleased)
        tCoopCheck::Fail(tCoopCheck::kNotWaiting);
    if (!target->fLaunched) {
        target->fLaunched = true;
        tCoopEventLog::Hook("mGotoThread/ReleaseSemaphore: new release (unlaunched)");
    } else {
        tCoopEventLog::Hook("mGotoThread/ReleaseSemaphore: normal release (already launched)");
    }
    tCoopEventLog::Hook("mGotoThread/ReleaseSemaphore: semaphore releasing is:",
                        static_cast<int32_t>(target->fThreadId));
    target->fReleased = true;
    // A hand-over to itself skips the jump; mOnWake clears the flag set just above.
    if (target != this) {
        tCoopEventLog::Hook("self block for normal handoff, my sempahore is", static_cast<int32_t>(fThreadId));
        mJump(target);
    }
    mOnWake();
}

void twNativeThread::mOnWake()
{
    // This test comes first because mUnwind sets no release; the check below would otherwise fail
    // a context being deleted.
    if (fDeleteOnWake)
        throw tUnwind();
    if (!fReleased) {
        tCoopEventLog::Hook("Log Requested.");
        tCoopEventLog::Write();
        tCoopCheck::Fail(tCoopCheck::kNotReleased);
    }
    fReleased = false;
}

void twNativeThread::mUnwind()
{
    twNativeThread* caller = Current();
    if (!mIsWaiting() || fAdopted || !caller || caller == this)
        return;
    fDeleteOnWake = true;
    // A bare jump is used because the ending fiber returns control without releasing the caller,
    // so mOnWake on the caller would fail.
    caller->mJump(this);
}
