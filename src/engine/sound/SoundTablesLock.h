#pragma once
// Holds the current sound part's control lock for a scope (nothing without a current
// part). The audio-file registry, the channel groups, the priorities and the sound-file
// manager keep their tables under it; the lock is re-entrant on its holding thread, so
// one of their operations may call another.
#include "engine/sound/SoundPart.h"

class tSoundTablesLock {
public:
    explicit tSoundTablesLock(const char* source, int32_t line) : fPart(tgSoundPart::Current())
    {
        if (fPart != nullptr)
            fPart->mTakeControl(source, line, false, 0);
    }
    ~tSoundTablesLock()
    {
        if (fPart != nullptr)
            fPart->mReleaseControl();
    }
    tSoundTablesLock(const tSoundTablesLock&) = delete;
    tSoundTablesLock& operator=(const tSoundTablesLock&) = delete;

private:
    tgSoundPart* fPart;
};
