#pragma once
// The shell's sound slot filled with the game's sound manager (whichever SndMgr() names:
// the silent one until the start-up screen chooses): its frame each frame, its volumes
// for the settings at shutdown (none from the silent manager) and from them at each
// battle's set-up, then its own shutdown.
// The voice-over manager starts with the level of [Sound] voice, speaks after the
// manager's frame each frame and writes its level back before the manager shuts down;
// a program that ended before the voice started leaves the line as it was.
// The manager itself is started by the start-up screen. The program installs one
// (SetHook<tSoundHook>).
#include "app/ShellHooks.h"

class tGameSoundHook : public tSoundHook {
public:
    bool mStart() override;
    void mUpdate() override;
    bool mVolumes(int32_t& global, int32_t& music, int32_t& voice) override;
    void mSetVolumes(int32_t global, int32_t music, int32_t voice) override;
    void mShutdown() override;

private:
    bool fVoiceStarted = false;
};
