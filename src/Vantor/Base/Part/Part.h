#pragma once
// Engine parts: static service objects that register while they are constructed, are
// selected and started in dependency order by the application and stopped in the
// reverse order of their start. Code reaches a started part only through the typed
// accessor of its kind (see tPart::mFindKind).
#include "Vantor/Base/Part/AtomicLock.h"
#include "Vantor/Base/Part/GenericException.h"

#include <atomic>
#include <cstdint>

class tPart {
public:
    // A typed accessor found no started part of its kind.
    class tPartBindingException {};
    // A start pass started no part.
    class tPartStartupException {};

    static constexpr int32_t kMaxParts = 100;
    static constexpr int32_t kMaxBindings = 1000;
    static constexpr int32_t kFirstGroup = 100;

    enum : uint32_t { kConstructed = 0, kRegistered = 1, kSelected = 2, kStarted = 3 };

    tPart();
    tPart(const tPart&) = delete;
    tPart& operator=(const tPart&) = delete;
    // Leaves every table untouched: parts are static objects that live until exit.
    virtual ~tPart();

    virtual bool mWantsToRun() = 0;
    // Whether every part this one depends on has started.
    virtual bool mReadyToStart() = 0;
    // Whether other provides the same service; the base answers true only for itself.
    virtual bool mIsSameService(tPart* other);
    virtual void mStart() = 0;
    virtual void mStop() = 0;

    void mRegister();

    static void mSelectAll();
    static void mStartAll();
    static void mStopAll();
    static tPart* mReplace(tPart* running, tPart* replacement);
    static int32_t mCountInService(tPart* part);
    static tPart* mGetServicePart(tPart* part, uint32_t n);

    static void mRegisterBinding(tPart** cache);
    static void mResetBindings();

    uint32_t mGetState() const { return fState; }
    int32_t mGetServiceGroup() const { return fServiceGroup; }

    // Read access to the tables, in registration, selection and start order.
    static int32_t mRegisteredCount();
    static tPart* mRegisteredPart(int32_t index);
    static int32_t mSelectedCount();
    static int32_t mStartedCount();
    static tPart* mStartedPart(int32_t index);

    // Typed accessor body: returns the cached part, else binds the first started part
    // (bottom of the start stack upwards) whose dynamic type is or derives from tKind.
    template <class tKind>
    static tKind* mFindKind(tPart*& cache)
    {
        if (!cache)
            mBindFirst(cache, &mIsKind<tKind>);
        return static_cast<tKind*>(cache);
    }

    // Availability probe over the accessor's cache: whether the accessor of tKind finds a
    // started part, binding it as the accessor does. A missing part costs no exception, so
    // code may probe every call: a miss is remembered until the start stack next changes,
    // and the stack is not searched again before then.
    template <class tKind>
    static bool mProbe(tPart*& cache)
    {
        if (cache != nullptr)
            return true;
        static constinit std::atomic<uint32_t> missedAt{0};
        const uint32_t stack = fStartStackChanges.load(std::memory_order_relaxed);
        if (missedAt.load(std::memory_order_relaxed) == stack)
            return false;
        if (mTryBindFirst(cache, &mIsKind<tKind>))
            return true;
        missedAt.store(stack, std::memory_order_relaxed);
        return false;
    }

    // Diagnostics: an observer told of each start pass (part null), each start and each
    // stop, after the part's own mStart or mStop returned. Null removes it.
    enum class tEvent { kPass, kStart, kStop };
    using tObserver = void (*)(tEvent event, tPart* part);
    static void mSetObserver(tObserver observer);

    // Test support. mResetRegistry puts the registry back to the state after static
    // construction: caches cleared, nothing selected or started, every registered part
    // in state 1. tRegistrySandbox empties the registry for its lifetime (so a test can
    // register its own parts) and then restores the parts registered before it.
    static void mResetRegistry();
    class tRegistrySandbox {
    public:
        tRegistrySandbox();
        ~tRegistrySandbox();
        tRegistrySandbox(const tRegistrySandbox&) = delete;
        tRegistrySandbox& operator=(const tRegistrySandbox&) = delete;

    private:
        tPart* fSaved[kMaxParts];
        int32_t fSavedCount;
    };

protected:
    uint32_t fState;
    int32_t fServiceGroup;

private:
    // Counts the changes of the start stack (a part started, stopped or replaced, the
    // stack emptied); a probe's miss holds while it stands.
    static inline constinit std::atomic<uint32_t> fStartStackChanges{1};
    static void mStartStackChanged() { fStartStackChanges.fetch_add(1, std::memory_order_relaxed); }

    template <class tKind>
    static bool mIsKind(tPart* part)
    {
        return dynamic_cast<tKind*>(part) != nullptr;
    }
    // Binds the first started part of the kind; false (or, for mBindFirst, the binding
    // exception) when none is started.
    static bool mTryBindFirst(tPart*& cache, bool (*isKind)(tPart*));
    static void mBindFirst(tPart*& cache, bool (*isKind)(tPart*));
    static void mClearRegistry();
};
