#pragma once
// The blitter part of the framework; its start and stop do nothing.
#include "Vantor/Base/Part/Part.h"

class tBltPart : public tPart {
public:
    static tBltPart* Instance() { return mFindKind<tBltPart>(fInstanceCache); }
    static bool IsAvailable() { return mProbe<tBltPart>(); }

private:
    static inline constinit tPart* fInstanceCache = nullptr;
};

class tVantorX5BltPart : public tBltPart {
public:
    bool mWantsToRun() override { return true; }
    bool mReadyToStart() override { return true; }
    void mStart() override {}
    void mStop() override {}
};
