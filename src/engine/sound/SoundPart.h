#pragma once
// The engine sound part. It is ready once the memory, clock and debug parts have
// started; its start and stop do nothing yet. Constructing one records it as the
// process's sound part.
//
// The pieces the sound files and selections rely on are here already: the interrupt-mode
// flag (set while the interrupt pass runs; messages are deferred meanwhile), the flag of
// a caller waiting for control, the read lock that the sound-file reader holds while it
// works its queue (shared: a holder taking it again counts a depth; the held test and
// the depth change are one step under a small guard), the regular service pass (nothing
// to serve yet) and the command lookup by handle (none yet: no command pool).
//
// The reader thread reaches the part only through WithCurrent, under a mutex that the
// destructor takes as well, so a part being destroyed never gets a service call.
#include <atomic>
#include <cstdint>
#include <mutex>

#include "Vantor/Base/Part/AtomicLock.h"
#include "Vantor/Base/Part/Part.h"

class tSoundChannelCommand;
class tSoundMemoryBlockManager;

class tSoundPart : public tPart {
public:
    static tSoundPart* Instance() { return mFindKind<tSoundPart>(fInstanceCache); }
    static bool IsAvailable() { return mProbe<tSoundPart>(); }

private:
    static inline constinit tPart* fInstanceCache = nullptr;
};

class tgSoundPart : public tSoundPart {
public:
    tgSoundPart();
    ~tgSoundPart() override;

    // The sound part constructed last and still alive, or null.
    static tgSoundPart* Current();
    // Runs work with the current part (null when there is none) while no part can be
    // destroyed; work must not construct or destroy a sound part.
    template <typename tWork>
    static void WithCurrent(tWork&& work)
    {
        std::lock_guard<std::mutex> hold(CurrentLock());
        work(Current());
    }

    bool mIsInInterruptMode() const { return fInterruptMode.load(); }
    void mEnterInterruptMode() { fInterruptMode.store(true); }
    void mLeaveInterruptMode() { fInterruptMode.store(false); }
    bool mSomeoneIsWaitingForControl() const { return fSomeoneIsWaitingForControl.load(); }

    // Takes the read lock (again, when it is held: one more depth), then waits while the
    // interrupt pass runs.
    void mTakeReadLock();
    void mReleaseReadLock();
    bool mIsReadLockHeld() const { return fReadLock.mIsHeld(); }

    // The regular service pass: nothing to serve yet.
    virtual void mServiceChannels() {}
    // The command of a handle, or null (no command pool yet).
    virtual tSoundChannelCommand* mGetSoundChannelCommand(int32_t) { return nullptr; }

protected:
    tAtomicLock fControlLock;
    tAtomicLock fReadLock;
    int32_t fReadLockDepth = 0;
    std::atomic<bool> fInterruptMode{false};
    std::atomic<bool> fSomeoneIsWaitingForControl{false};

private:
    static std::mutex& CurrentLock();
    std::mutex fReadLockGuard;
};

class twSoundPart : public tgSoundPart {
public:
    twSoundPart();
    ~twSoundPart() override;

    bool mWantsToRun() override { return true; }
    bool mReadyToStart() override;
    void mStart() override {}
    void mStop() override {}

    static twSoundPart* Current();
};

// The process's sound memory block manager, or null: set by a manager as it sets
// itself up and cleared as it goes.
tSoundMemoryBlockManager* SoundMemoryBlockManager();
void SetSoundMemoryBlockManager(tSoundMemoryBlockManager* manager);
