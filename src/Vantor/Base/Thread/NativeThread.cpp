#include "Vantor/Base/Thread/NativeThread.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>

#include <boost/context/protected_fixedsize_stack.hpp>

#include "Vantor/Base/Part/GenericException.h"
#include "Vantor/Base/Thread/CoopCheck.h"
#include "Vantor/Base/Thread/CoopEventLog.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#define QV_ASAN_FIBERS 1
#endif

namespace ctx = boost::context;

namespace {

// The address sanitizer must hear of every stack switch, or it mistakes the fibers'
// stacks for overflows of the thread's own.
void StartSwitch(void** fakeStackSave, const void* bottom, std::size_t size)
{
#ifdef QV_ASAN_FIBERS
    __sanitizer_start_switch_fiber(fakeStackSave, bottom, size);
#else
    (void)fakeStackSave, (void)bottom, (void)size;
#endif
}

void FinishSwitch(void* fakeStack, const void** bottomOld, std::size_t* sizeOld)
{
#ifdef QV_ASAN_FIBERS
    __sanitizer_finish_switch_fiber(fakeStack, bottomOld, sizeOld);
#else
    (void)fakeStack, (void)bottomOld, (void)sizeOld;
#endif
}

// A guarded stack that tells its owner where it lies.
struct tBoundStack {
    ctx::protected_fixedsize_stack fStack;
    const void** fBottom;
    std::size_t* fSize;

    ctx::stack_context allocate()
    {
        ctx::stack_context stack = fStack.allocate();
        *fBottom = static_cast<char*>(stack.sp) - stack.size;
        *fSize = stack.size;
        return stack;
    }
    void deallocate(ctx::stack_context& stack) noexcept { fStack.deallocate(stack); }
};

std::atomic<uint32_t> gNextThreadId{1};

// The context running on this operating-system thread, and the one that is handing
// control over while a switch is under way.
thread_local twNativeThread* tlRunning = nullptr;
thread_local twNativeThread* tlSwitchingFrom = nullptr;

}  // namespace

tNativeThread::~tNativeThread() = default;

twNativeThread::twNativeThread() : tNativeThread(0, 0), fThreadId(gNextThreadId++), fAdopted(true)
{
    fLaunched = true;
}

twNativeThread* twNativeThread::Adopt()
{
    auto* self = new twNativeThread();
    tlRunning = self;
    return self;
}

twNativeThread::twNativeThread(int32_t parameter, int32_t stackSize, tEntry entry, void* context)
    : tNativeThread(parameter, std::max(stackSize, kMinStackBytes)),
      fEntry(entry),
      fEntryContext(context),
      fThreadId(gNextThreadId++),
      fAdopted(false)
{
    tBoundStack stack{ctx::protected_fixedsize_stack(static_cast<std::size_t>(fStackSize)),
                      &fStackBottom, &fStackBytes};
    fContext = ctx::fiber(std::allocator_arg, stack,
                          [this](ctx::fiber&& from) { return mRunEntry(std::move(from)); });
}

twNativeThread::~twNativeThread()
{
    if (fContext) {
        if (fAdopted)
            std::terminate();  // the adopted thread is suspended: its stack must not unwind
        mUnwind();
        // Without a running context on this thread the fiber unwinds in its destructor.
    }
    if (tlRunning == this)
        tlRunning = nullptr;
    if (tlSwitchingFrom == this)
        tlSwitchingFrom = nullptr;
}

twNativeThread* twNativeThread::Current()
{
    return tlRunning;
}

uint32_t twNativeThread::CurrentId()
{
    return tlRunning ? tlRunning->fThreadId : 0;
}

void twNativeThread::mArrive(ctx::fiber&& from)
{
    twNativeThread* previous = tlSwitchingFrom;
    const void* bottom = nullptr;
    std::size_t size = 0;
    FinishSwitch(fFakeStack, &bottom, &size);
    fFakeStack = nullptr;
    if (previous->fAdopted) {
        previous->fStackBottom = bottom;
        previous->fStackBytes = size;
    }
    previous->fContext = std::move(from);
    fCameFrom = previous;
    tlRunning = this;
}

void twNativeThread::mJump(twNativeThread* target)
{
    tlSwitchingFrom = this;
    StartSwitch(&fFakeStack, target->fStackBottom, target->fStackBytes);
    ctx::fiber from = std::move(target->fContext).resume();
    mArrive(std::move(from));
}

ctx::fiber twNativeThread::mRunEntry(ctx::fiber&& from)
{
    mArrive(std::move(from));
    try {
        fEntry(this, fEntryContext);
    } catch (const tUnwind&) {
    }
    // Ended: go back to the context that handed control here last; the stack is freed
    // once that context runs again.
    twNativeThread* back = fCameFrom;
    tlSwitchingFrom = this;
    StartSwitch(nullptr, back->fStackBottom, back->fStackBytes);
    return std::move(back->fContext);
}

void twNativeThread::mGotoThread(tNativeThread* targetBase)
{
    auto* target = dynamic_cast<twNativeThread*>(targetBase);
    if (!target || (target != this && !target->fContext))
        throw GenericException();
    if (tlRunning != this)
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
    if (target != this) {
        tCoopEventLog::Hook("self block for normal handoff, my sempahore is",
                            static_cast<int32_t>(fThreadId));
        mJump(target);
    }
    mOnWake();
}

void twNativeThread::mOnWake()
{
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
    twNativeThread* caller = tlRunning;
    if (!fContext || fAdopted || !caller || caller == this)
        return;
    fDeleteOnWake = true;
    caller->mJump(this);
}
