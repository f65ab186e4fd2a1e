#pragma once
// The sound part's helper parts: audio file information (AudioFileInfoPart.h), channel
// groups (ChannelGroupManagerPart.h), priorities (AudioPriorityManagerPart.h) and the
// sound-file manager. Each is ready once the parts it builds on have started; the
// manager's start and stop do nothing yet.
#include "Vantor/Base/Part/Part.h"
#include "engine/sound/AudioFileInfoPart.h"
#include "engine/sound/AudioPriorityManagerPart.h"
#include "engine/sound/ChannelGroupManagerPart.h"

class tBasicSoundFileManager : public tPart {
public:
    bool mWantsToRun() override { return true; }
    // Ready once the priority, channel-group and audio-file-information parts have
    // started.
    bool mReadyToStart() override;
    void mStart() override {}
    void mStop() override {}

    static tBasicSoundFileManager* Instance() { return mFindKind<tBasicSoundFileManager>(fInstanceCache); }
    static bool IsAvailable() { return mProbe<tBasicSoundFileManager>(); }

private:
    static inline constinit tPart* fInstanceCache = nullptr;
};
