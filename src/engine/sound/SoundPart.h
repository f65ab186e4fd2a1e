#pragma once
// The engine sound part. It is ready once the memory, clock and debug parts have
// started; its start and stop do nothing yet. Constructing one records it as the
// process's sound part.
#include "Vantor/Base/Part/AtomicLock.h"
#include "Vantor/Base/Part/Part.h"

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

protected:
    tAtomicLock fControlLock;
    tAtomicLock fSecondLock;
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
