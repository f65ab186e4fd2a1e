#pragma once
// Fibers: execution contexts with stacks of their own that take turns on a thread.
// Exactly one context of a thread runs at a time; it gives control to another only by
// resuming it, and gets it back when some context resumes it in turn. The thread's own
// context takes part as a fiber too (AdoptThread); a thread must adopt itself before it
// resumes any fiber.
//
// A new fiber runs its body at its first resume. When the body returns the fiber has
// finished: control goes back to the context that resumed it last (or to the thread's
// own context when that one is gone) and its stack is freed. Destroying a fiber that has
// not finished unwinds it first, on its own stack: the fiber gets control once more and
// a forced-unwind exception leaves the Resume it is suspended in, so the destructors of
// its frames run there; a fiber that never ran just ends. Handlers on a fiber that catch
// every exception must rethrow that one (IsForcedUnwind). The body must let no other
// exception out (that terminates the process).
//
// Every switch is announced to the address sanitizer when it is present, so that work on
// a fiber that touches another context's stack (or throws) is judged against the right
// stack. Failures are reported by result and leave a text that FiberErrorText gives, per
// thread.
#include <cstddef>
#include <memory>
#include <string>

namespace nPlatform {

class tFiber {
public:
    using tBody = void (*)(void* context);

    // The calling thread's own context as a fiber, running. Null when the thread runs a
    // fiber already (its own adopted context or another). Destroy it on this thread while
    // it runs; the thread goes on as before.
    static std::unique_ptr<tFiber> AdoptThread(void* context = nullptr);

    // A fiber that has not run yet, with a stack of at least stackBytes (rounded up to
    // whole pages) above a guard page. Null when the stack cannot be had.
    static std::unique_ptr<tFiber> Create(std::size_t stackBytes, tBody body, void* context);

    // A fiber that has not finished is unwound first (see above), from the context running
    // on the calling thread. The running fiber and a suspended adopted context must not
    // be destroyed (that terminates the process).
    ~tFiber();

    tFiber(const tFiber&) = delete;
    tFiber& operator=(const tFiber&) = delete;

    // Hands control from the context running on the calling thread to this fiber and
    // returns true once control is back (someone resumed the caller, or this fiber
    // finished). False, with nothing done, when no context runs on this thread, this is
    // the running one, it has finished, or the caller is being unwound. On a fiber being
    // destroyed the call leaves with the forced-unwind exception instead.
    bool Resume();

    // Whether Resume can give this fiber control: it is suspended or has not run yet.
    bool IsSuspended() const;
    bool IsFinished() const;
    bool IsAdopted() const;
    // Usable bytes of the fiber's own stack (0 for an adopted context).
    std::size_t StackBytes() const;
    // The pointer given at creation (or adoption).
    void* Context() const;

    // The context running on the calling thread; null before the thread adopted itself.
    static tFiber* Running();

    // Inside a handler: whether the exception being handled is the forced unwind of a
    // fiber being destroyed.
    static bool IsForcedUnwind();

    struct tImpl;

private:
    explicit tFiber(tImpl* impl);
    tImpl* fImpl;
};

// Text of this thread's last failure of the calls above (at most 256 characters).
std::string FiberErrorText();

}  // namespace nPlatform
