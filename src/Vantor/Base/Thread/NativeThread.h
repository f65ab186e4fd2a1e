#pragma once
// Execution contexts of the cooperative threads. tNativeThread is the portable interface
// the scheduler hands control through; twNativeThread runs each coroutine on a fiber of
// its own on the thread that started the part, so a hand-over is a context switch and
// exactly one context runs at a time.
#include <cstdint>
#include <memory>

namespace nPlatform {
class tFiber;
}

class tNativeThread {
public:
    tNativeThread(int32_t parameter, int32_t stackSize) : fParameter(parameter), fStackSize(stackSize) {}
    tNativeThread(const tNativeThread&) = delete;
    tNativeThread& operator=(const tNativeThread&) = delete;
    virtual ~tNativeThread();

    // Called on the context that gives up control: hands it to target and returns when
    // control comes back (at once when target is this context).
    virtual void mGotoThread(tNativeThread* target) = 0;

    int32_t fParameter;
    int32_t fStackSize;
    bool fLaunched = false;  // has had its first hand-over
    bool fReleased = false;  // a hand-over to it is pending
};

class twNativeThread : public tNativeThread {
public:
    // Stacks are never smaller than this, whatever size is asked for.
    static constexpr int32_t kMinStackBytes = 256 * 1024;

    // Thrown on a coroutine that is being deleted, so that its stack unwinds on its own
    // context; only the entry of the context catches it.
    class tUnwind {};

    // The coroutine's body; it runs on the new context at its first hand-over.
    using tEntry = void (*)(twNativeThread* self, void* context);

    // Wraps the calling thread's own context (adopted and launched).
    static twNativeThread* Adopt();
    // A new context that is not launched, with a stack of at least kMinStackBytes.
    // Throws GenericException when the stack cannot be had.
    twNativeThread(int32_t parameter, int32_t stackSize, tEntry entry, void* context);
    // A context that still waits is unwound first (see mUnwind).
    ~twNativeThread() override;

    void mGotoThread(tNativeThread* target) override;

    // The check on waking: a context marked delete-on-wake throws tUnwind; one that wakes
    // without a pending release writes the event log and fails.
    void mOnWake();

    // Marks the context delete-on-wake and switches to it, so that it unwinds its stack
    // on its own context and ends; control then comes back to the caller. Nothing for
    // the running, an adopted or an ended context.
    void mUnwind();

    // Whether the context is suspended and can be handed control.
    bool mIsWaiting() const;
    bool mIsAdopted() const { return fAdopted; }
    uint32_t mThreadId() const { return fThreadId; }

    // The context running on the calling operating-system thread (null when none).
    static twNativeThread* Current();
    static uint32_t CurrentId();

    // Inside a handler: whether the exception being handled unwinds a coroutine that is
    // being deleted (tUnwind, or the fiber's own forced unwind). Handlers on a coroutine
    // that catch every exception rethrow it.
    static bool IsUnwinding();

    bool fDeleteOnWake = false;

private:
    twNativeThread();
    static void Run(void* self);
    // Handing control to target returns once control is back here.
    void mJump(twNativeThread* target);

    std::unique_ptr<nPlatform::tFiber> fFiber;
    tEntry fEntry = nullptr;
    void* fEntryContext = nullptr;
    uint32_t fThreadId;
    bool fAdopted;
};
