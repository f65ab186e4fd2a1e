#include "platform/Fiber.h"

#include <algorithm>
#include <boost/context/fiber.hpp>
#include <boost/context/protected_fixedsize_stack.hpp>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#define QV_ASAN_FIBERS 1
#endif

namespace ctx = boost::context;

namespace nPlatform {

namespace {

constexpr std::size_t kFiberMaxErrorText = 256;

thread_local std::string tlFiberError;

bool FiberFail(const char* text)
{
    tlFiberError.assign(text, std::min(std::strlen(text), kFiberMaxErrorText));
    return false;
}

// Thrown out of the Resume that a fiber being destroyed is suspended in; caught only by
// the fiber's entry.
struct tForcedUnwind {};

// The address sanitizer keeps one stack (and one fake stack for locals that outlive
// their frame) per thread: each switch must tell it which stack is entered, and the
// context entered must tell it its own fake stack back. A fiber leaving for good passes
// no place to save its fake stack, so that the sanitizer frees it.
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

// The outermost frame of a fiber never returns (the fiber ends by a jump), so its guard
// zones stay poisoned after the stack is freed, and the sanitizer keeps the shadow of
// unmapped memory: a new stack mapped over the old one would report its own live locals
// as overflows. Stacks are handed out and given back clean.
void ClearStackShadow(void* bottom, std::size_t size)
{
#ifdef QV_ASAN_FIBERS
    __asan_unpoison_memory_region(bottom, size);
#else
    (void)bottom, (void)size;
#endif
}

// Making a fiber enters its new stack once, to lay out the entry frame there, and comes
// straight back. The sanitizer hears of that visit too, or it would place the entry frame
// among the maker's fake frames, which go when the maker ends while the new fiber still
// needs them. Coming back, it learns the maker's stack from the visit and is told it.
void ReturnFromMaking(void* makerFakeStack)
{
    const void* makerBottom = nullptr;
    std::size_t makerSize = 0;
    FinishSwitch(makerFakeStack, &makerBottom, &makerSize);
    void* fakeStack = nullptr;
    StartSwitch(&fakeStack, makerBottom, makerSize);
    FinishSwitch(fakeStack, nullptr, nullptr);
}

}  // namespace

struct tFiber::tImpl {
    tFiber* fOwner = nullptr;
    ctx::fiber fContext;  // suspended context; empty while it runs and once finished
    tBody fBody = nullptr;
    void* fUser = nullptr;
    // Bounds of the stack as the sanitizer is told them: the whole mapping of a fiber,
    // what the sanitizer reported for an adopted thread when it last left it.
    const void* fStackBottom = nullptr;
    std::size_t fStackSize = 0;
    std::size_t fUsableBytes = 0;
    void* fFakeStack = nullptr;  // saved by the switch away, handed back on return
    tImpl* fCameFrom = nullptr;  // the context that last gave this one control
    bool fAdopted = false;
    bool fFinished = false;
    bool fUnwinding = false;  // being destroyed: to end at its next wake

    void mSwitchTo(tImpl* target);
    void mArrive(ctx::fiber&& from);
    ctx::fiber mRun(ctx::fiber&& from);
    ctx::fiber mLeave();
    void mUnwind();
};

namespace {

// The context running on this thread, and the one handing control over while a switch
// is under way.
thread_local tFiber::tImpl* tlRunning = nullptr;
thread_local tFiber::tImpl* tlSwitchingFrom = nullptr;
// The thread's own context while it takes part.
thread_local tFiber::tImpl* tlAdopted = nullptr;

// A guarded stack that tells its fiber where it lies. Once it has one, the making enters
// it (see ReturnFromMaking).
struct tBoundStack {
    ctx::protected_fixedsize_stack fStack;
    tFiber::tImpl* fFiber;
    void** fMakerFakeStack;
    bool* fEntered;

    ctx::stack_context allocate()
    {
        ctx::stack_context stack = fStack.allocate();
        char* bottom = static_cast<char*>(stack.sp) - stack.size;
        ClearStackShadow(bottom, stack.size);
        fFiber->fStackBottom = bottom;
        fFiber->fStackSize = stack.size;
        StartSwitch(fMakerFakeStack, bottom, stack.size);
        *fEntered = true;
        return stack;
    }
    void deallocate(ctx::stack_context& stack) noexcept
    {
        ClearStackShadow(static_cast<char*>(stack.sp) - stack.size, stack.size);
        fStack.deallocate(stack);
    }
};

std::size_t RoundToPages(std::size_t bytes)
{
    const std::size_t page = ctx::stack_traits::page_size();
    return (std::max<std::size_t>(bytes, 1) + page - 1) / page * page;
}

}  // namespace

void tFiber::tImpl::mArrive(ctx::fiber&& from)
{
    tImpl* previous = tlSwitchingFrom;
    tlSwitchingFrom = nullptr;
    const void* bottom = nullptr;
    std::size_t size = 0;
    FinishSwitch(fFakeStack, &bottom, &size);
    fFakeStack = nullptr;
    if (previous->fAdopted) {
        previous->fStackBottom = bottom;
        previous->fStackSize = size;
    }
    previous->fContext = std::move(from);
    fCameFrom = previous;
    tlRunning = this;
}

void tFiber::tImpl::mSwitchTo(tImpl* target)
{
    tlSwitchingFrom = this;
    StartSwitch(&fFakeStack, target->fStackBottom, target->fStackSize);
    ctx::fiber from = std::move(target->fContext).resume();
    mArrive(std::move(from));
}

ctx::fiber tFiber::tImpl::mRun(ctx::fiber&& from)
{
    mArrive(std::move(from));
    if (!fUnwinding) {
        try {
            fBody(fUser);
        } catch (const tForcedUnwind&) {
        } catch (...) {
            std::fputs("Fiber: an exception left the body of a fiber\n", stderr);
            std::terminate();
        }
    }
    return mLeave();
}

// The last step on a finished fiber: back to the context that gave it control last, or
// to the thread's own when that one is gone. The frames still on this stack are those
// entered before the sanitizer heard of the switch here, so none of them lives in the
// fake stack freed now.
ctx::fiber tFiber::tImpl::mLeave()
{
    tImpl* back = fCameFrom ? fCameFrom : tlAdopted;
    if (!back || !back->fContext) {
        std::fputs("Fiber: a finished fiber has no context to go back to\n", stderr);
        std::terminate();
    }
    fFinished = true;
    tlSwitchingFrom = this;
    StartSwitch(nullptr, back->fStackBottom, back->fStackSize);
    return std::move(back->fContext);
}

void tFiber::tImpl::mUnwind()
{
    fUnwinding = true;
    if (tlRunning) {
        tlRunning->mSwitchTo(this);
        return;
    }
    // Nothing runs as a fiber on this thread: it takes part for the length of the unwind.
    tImpl caller;
    caller.fAdopted = true;
    tlRunning = tlAdopted = &caller;
    caller.mSwitchTo(this);
    tlRunning = tlAdopted = nullptr;
}

tFiber::tFiber(tImpl* impl) : fImpl(impl)
{
    fImpl->fOwner = this;
}

std::unique_ptr<tFiber> tFiber::AdoptThread(void* context)
{
    if (tlRunning) {
        FiberFail("the thread runs a fiber already");
        return nullptr;
    }
    auto* impl = new tImpl();
    impl->fAdopted = true;
    impl->fUser = context;
    std::unique_ptr<tFiber> fiber(new tFiber(impl));
    tlRunning = tlAdopted = impl;
    return fiber;
}

std::unique_ptr<tFiber> tFiber::Create(std::size_t stackBytes, tBody body, void* context)
{
    if (!body) {
        FiberFail("a fiber needs a body");
        return nullptr;
    }
    auto* impl = new tImpl();
    impl->fBody = body;
    impl->fUser = context;
    impl->fUsableBytes = RoundToPages(stackBytes);
    void* makerFakeStack = nullptr;
    bool entered = false;
    try {
        tBoundStack stack{ctx::protected_fixedsize_stack(impl->fUsableBytes), impl, &makerFakeStack, &entered};
        impl->fContext =
            ctx::fiber(std::allocator_arg, stack, [impl](ctx::fiber&& from) { return impl->mRun(std::move(from)); });
        ReturnFromMaking(makerFakeStack);
    } catch (const std::exception& error) {
        if (entered)
            ReturnFromMaking(makerFakeStack);
        delete impl;
        FiberFail(error.what());
        return nullptr;
    }
    return std::unique_ptr<tFiber>(new tFiber(impl));
}

tFiber::~tFiber()
{
    if (fImpl->fAdopted) {
        if (tlRunning != fImpl)
            std::terminate();  // a suspended thread context: its stack must not unwind
        tlRunning = tlAdopted = nullptr;
    } else if (tlRunning == fImpl) {
        std::terminate();  // the running fiber cannot free the stack it runs on
    } else if (fImpl->fContext) {
        fImpl->mUnwind();
    }
    // The running context must not go back to a context that is gone once it finishes.
    if (tlRunning && tlRunning->fCameFrom == fImpl)
        tlRunning->fCameFrom = nullptr;
    delete fImpl;
}

bool tFiber::Resume()
{
    tImpl* caller = tlRunning;
    if (!caller)
        return FiberFail("no context runs on this thread");
    if (caller == fImpl)
        return FiberFail("the fiber is the running one");
    if (!fImpl->fContext)
        return FiberFail("the fiber has finished");
    if (caller->fUnwinding)
        return FiberFail("the running fiber is being unwound");
    caller->mSwitchTo(fImpl);
    if (caller->fUnwinding)
        throw tForcedUnwind();
    return true;
}

bool tFiber::IsSuspended() const
{
    return static_cast<bool>(fImpl->fContext);
}

bool tFiber::IsFinished() const
{
    return fImpl->fFinished;
}

bool tFiber::IsAdopted() const
{
    return fImpl->fAdopted;
}

std::size_t tFiber::StackBytes() const
{
    return fImpl->fUsableBytes;
}

void* tFiber::Context() const
{
    return fImpl->fUser;
}

tFiber* tFiber::Running()
{
    return tlRunning ? tlRunning->fOwner : nullptr;
}

bool tFiber::IsForcedUnwind()
{
    std::exception_ptr current = std::current_exception();
    if (!current)
        return false;
    try {
        std::rethrow_exception(current);
    } catch (const tForcedUnwind&) {
        return true;
    } catch (const ctx::detail::forced_unwind&) {
        return true;
    } catch (...) {
    }
    return false;
}

std::string FiberErrorText()
{
    return tlFiberError;
}

}  // namespace nPlatform
