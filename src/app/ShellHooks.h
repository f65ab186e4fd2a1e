#pragma once
// The steps of the shell's start-up, frame, pause and shutdown that belong to other
// subsystems, one small interface per owner. Each has a default that does nothing and
// reports success, so the shell keeps its order now and the owners put their own
// object in place (SetHook) when they come. Hook<T>() is the current object of a kind.
// Main thread only.
#include <cstdint>
#include <vector>

class tGLSurface;
class tGLSurfMgr;

namespace nPlatform {
class tWindow;
}

// Per-thread state of the campaign's message switch.
class tThreadStateHook {
public:
    virtual ~tThreadStateHook() = default;
    virtual bool mInstall() { return true; }
};

// The texture handle table of the visuals.
class tTextureTableHook {
public:
    virtual ~tTextureTableHook() = default;
    virtual void mClear() {}
    virtual void mRelease() {}
};

// The effect system.
class tFxHook {
public:
    virtual ~tFxHook() = default;
    virtual bool mInitialize() { return true; }
    virtual void mUpdateClock() {}
    virtual void mFirstShutdown() {}
    virtual void mShutdown() {}
};

// The game session, network control, the game clock and the film recorder.
class tSessionHook {
public:
    virtual ~tSessionHook() = default;
    virtual bool mInitialize() { return true; }
    virtual void mUpdate() {}
    virtual void mShutdown() {}
    virtual void mShutdownNetwork() {}
    virtual bool mIsActive() { return false; }
    virtual bool mIsFilmPlaying() { return false; }
    virtual void mPauseGameClock(bool /*paused*/) {}
    // Network control notes the pause's start and adds the paused span at its end.
    virtual void mNotePause(bool /*paused*/) {}
    // The local player's pause test: false when the player may pause.
    virtual bool mPauseRefused() { return false; }
    virtual uint32_t mGameFrameCount() { return 0; }
};

// The mission-script host.
class tScriptHostHook {
public:
    virtual ~tScriptHostHook() = default;
    virtual void mShutdown() {}
};

// The AI manager and its calculation dispatcher.
class tAIHook {
public:
    virtual ~tAIHook() = default;
    virtual void mUpdate() {}
};

// The game's sound manager, its music director and sound layer.
class tSoundHook {
public:
    virtual ~tSoundHook() = default;
    virtual bool mStart() { return true; }
    // The sound manager's frame, then the music director's.
    virtual void mUpdate() {}
    // The three volumes; false without a sound manager.
    virtual bool mVolumes(int32_t& /*global*/, int32_t& /*music*/, int32_t& /*voice*/) { return false; }
    // Sets the three volumes, in that order; nothing without a sound manager.
    virtual void mSetVolumes(int32_t /*global*/, int32_t /*music*/, int32_t /*voice*/) {}
    virtual void mShutdown() {}
    virtual void mShutdownLayer() {}
};

// The campaign client's per-frame hook.
class tCampaignFrameHook {
public:
    virtual ~tCampaignFrameHook() = default;
    virtual void mFrame() {}
};

// A copy of the presented surface: 24-bit colour (blue, green, red), top row first,
// rows padded to a multiple of 4 bytes.
struct tScreenshotCopy {
    int32_t fWidth = 0;
    int32_t fHeight = 0;
    int32_t fPitch = 0;
    std::vector<uint8_t> fPixels;
};

// The screenshot writer and the HUD message line.
class tScreenshotHook {
public:
    virtual ~tScreenshotHook() = default;
    // The writer owns the copy from here on.
    virtual void mStart(tScreenshotCopy /*copy*/) {}
    virtual void mShowHudMessage(const char* /*text*/) {}
};

// The mouse cursor manager; it attaches to the view's surface manager (the owner of the
// screen surfaces).
class tMouseHook {
public:
    virtual ~tMouseHook() = default;
    virtual bool mLoadCursorSets() { return true; }
    virtual bool mAttach(nPlatform::tWindow* /*window*/, void* /*secondary*/, tGLSurfMgr* /*owner*/, bool /*async*/,
                         bool /*hwblit*/)
    {
        return true;
    }
    virtual void mShow(bool /*show*/) {}
    virtual void mSelectCursorSet(const char* /*name*/) {}
    virtual void mLock() {}
    virtual void mUnlock() {}
    virtual void mDrawToSurface(tGLSurface* /*surface*/) {}
    virtual void mSurfaceFlipped(tGLSurface* /*front*/) {}
    virtual void mClearCursorSets() {}
};

// The UI framework's glue: the 2D user interface over the game window. The glue's
// start builds the file search paths (before the first cast or string file is opened)
// and its release ends their session; until the framework's glue takes this slot, the
// default does that much of it, so the program builds them exactly once either way.
class tUiGlueHook {
public:
    virtual ~tUiGlueHook() = default;
    virtual bool mStart(nPlatform::tWindow* window, int32_t mode);
    virtual void mRelease();
    virtual void mKey(int32_t /*code*/) {}
    virtual void mChar(int32_t /*code*/) {}
    virtual void mMouse(int32_t /*x*/, int32_t /*y*/, uint32_t /*w*/, int32_t /*button*/) {}
    virtual void mBlit(tGLSurface* /*surface*/) {}
    virtual void mSuspendTimers(bool /*suspend*/) {}
};

template <class tHook>
struct tHookSlot {
    static inline tHook fDefault;
    static inline tHook* fCurrent = &fDefault;
};

template <class tHook>
tHook& Hook()
{
    return *tHookSlot<tHook>::fCurrent;
}

// Null puts the default back. The object is not owned.
template <class tHook>
void SetHook(tHook* hook)
{
    tHookSlot<tHook>::fCurrent = hook ? hook : &tHookSlot<tHook>::fDefault;
}

// Test support: every kind back to its default.
void ResetShellHooks();
