#pragma once
// The game's one way to sound: every caller reaches the manager in use through
// SndMgr(), which names the silent manager until the start-up choice (SoundSettings.h)
// switches it to a real one. Volumes are whole percentages, play handles serial numbers
// from 1 (0: nothing started), music is chosen by 16-bit category. Main thread only.
#include <cstdint>

class tSoundWorld;

class tSndMgr_Base {
public:
    tSndMgr_Base() = default;
    tSndMgr_Base(const tSndMgr_Base&) = delete;
    tSndMgr_Base& operator=(const tSndMgr_Base&) = delete;
    virtual ~tSndMgr_Base() = default;

    virtual bool mInit(void* window) = 0;
    virtual void mShutdown() = 0;
    // Once per frame.
    virtual void mUpdate() = 0;
    virtual bool mIsPlaying(uint32_t handle) = 0;
    virtual bool mIsMusicPlaying() = 0;
    // entityId below 1: not placed in space.
    virtual uint32_t mPlay(int32_t soundId, int32_t entityId) = 0;
    virtual void mStop(uint32_t handle) = 0;
    virtual void mStopAll() = 0;
    // The second argument is not used.
    virtual uint32_t mPlayVoice(int32_t soundId, int32_t unused) = 0;
    virtual void mStartAmbient(int32_t soundId) = 0;
    virtual void mStopAmbient() = 0;
    virtual uint32_t mStartTractorSound(int32_t entityId) = 0;
    virtual void mStopTractorSound(uint32_t handle, int32_t entityId) = 0;
    // kind 0 to 3.
    virtual uint32_t mStartSphereSound(int32_t kind, int32_t entityId) = 0;
    virtual void mStopSphereSound(uint32_t handle, int32_t kind, int32_t entityId) = 0;
    virtual void mSetGlobalVolume(int32_t percent) = 0;
    virtual int32_t mGetGlobalVolume() = 0;
    virtual void mSetVoiceVolume(int32_t percent) = 0;
    virtual int32_t mGetVoiceVolume() = 0;
    virtual void mPlayMusic(uint16_t category) = 0;
    // Immediate: stop now; otherwise a length of at least 0.1 ms fades over it and a
    // shorter one lets the track end with its closing track.
    virtual void mFadeMusic(double milliseconds, bool immediate) = 0;
    // The category playing or about to, or -1.
    virtual int32_t mGetMusic() = 0;
    virtual void mSetMusicVolume(int32_t percent) = 0;
    virtual int32_t mGetMusicVolume() = 0;
    virtual void mCueA(int32_t value) = 0;
    virtual void mCueB(int32_t value) = 0;
    // Kept (8 to 32) for the next mInit.
    virtual void mSetMaxChannels(int32_t count) = 0;
    // Every playing sound, music too: immediate stops them now; otherwise each fades out
    // over the length (at least 0.1 ms).
    virtual void mFadeOutAll(double milliseconds, bool immediate) = 0;
    // A sound is still fading out.
    virtual bool mIsFading() = 0;
    // What places sounds from now on: the battle's listener, sources, camera and view
    // (null: the manager's own, which places nothing). The caller keeps it alive while it
    // is set; a manager that places nothing ignores it.
    virtual void mSetWorld(tSoundWorld*) {}
};

// Accepts every call and plays nothing: plays answer 1, nothing plays, the current
// music is 1. It only remembers the three volumes it is given, unchanged (100 at start).
class tSndMgr_None : public tSndMgr_Base {
public:
    bool mInit(void*) override { return true; }
    void mShutdown() override {}
    void mUpdate() override {}
    bool mIsPlaying(uint32_t) override { return false; }
    bool mIsMusicPlaying() override { return false; }
    uint32_t mPlay(int32_t, int32_t) override { return 1; }
    void mStop(uint32_t) override {}
    void mStopAll() override {}
    uint32_t mPlayVoice(int32_t, int32_t) override { return 1; }
    void mStartAmbient(int32_t) override {}
    void mStopAmbient() override {}
    uint32_t mStartTractorSound(int32_t) override { return 1; }
    void mStopTractorSound(uint32_t, int32_t) override {}
    uint32_t mStartSphereSound(int32_t, int32_t) override { return 1; }
    void mStopSphereSound(uint32_t, int32_t, int32_t) override {}
    void mSetGlobalVolume(int32_t percent) override { fGlobalVolume = percent; }
    int32_t mGetGlobalVolume() override { return fGlobalVolume; }
    void mSetVoiceVolume(int32_t percent) override { fVoiceVolume = percent; }
    int32_t mGetVoiceVolume() override { return fVoiceVolume; }
    void mPlayMusic(uint16_t) override {}
    void mFadeMusic(double, bool) override {}
    int32_t mGetMusic() override { return 1; }
    void mSetMusicVolume(int32_t percent) override { fMusicVolume = percent; }
    int32_t mGetMusicVolume() override { return fMusicVolume; }
    void mCueA(int32_t) override {}
    void mCueB(int32_t) override {}
    void mSetMaxChannels(int32_t) override {}
    void mFadeOutAll(double, bool) override {}
    bool mIsFading() override { return false; }

private:
    int32_t fGlobalVolume = 100;
    int32_t fVoiceVolume = 100;
    int32_t fMusicVolume = 100;
};

// The manager in use; the silent manager until the start-up choice.
tSndMgr_Base* SndMgr();
void SetSndMgr(tSndMgr_Base* manager);
// The program's silent manager.
tSndMgr_None& SilentSndMgr();
// Back to the silent manager, rebuilt (for tests).
void ResetSndMgr();
