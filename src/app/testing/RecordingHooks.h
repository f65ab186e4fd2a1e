/*
 * Constructing a tRecordingHooks points its nested hooks at one log and registers each with
 * SetHook. Calls then append short words in the order they arrive, so a test can check the order
 * across different hooks, not just within one. The log belongs to the caller and must outlive the
 * object's use as hooks.
 */
#pragma once
// Test support: an object in place of every hook of the shell, writing each call into a
// shared log by a short name, with the answers a test sets.
#include "app/ShellHooks.h"

#include <string>
#include <vector>

namespace nShellTest {

class tRecordingHooks {
public:
    using tLog = std::vector<std::string>;

    // The comma expression logs first and then yields the answer, as in the other one-line hooks
    // that return a value after logging. fLog has no value until the outer constructor sets it.
    struct tThreadState : tThreadStateHook {
        tLog* fLog;
        bool mInstall() override { return fLog->push_back("threadstate"), true; }
    };
    struct tTextures : tTextureTableHook {
        tLog* fLog;
        void mClear() override { fLog->push_back("cleartextures"); }
        void mRelease() override { fLog->push_back("releasetextures"); }
    };
    struct tFx : tFxHook {
        tLog* fLog;
        bool mInitialize() override { return fLog->push_back("fxinit"), true; }
        void mUpdateClock() override { fLog->push_back("fxclock"); }
        void mFirstShutdown() override { fLog->push_back("fxfirstshutdown"); }
        void mShutdown() override { fLog->push_back("fxshutdown"); }
    };
    // A test sets the answers beforehand: fInitAnswer for mInitialize, fActive for mIsActive.
    // mIsActive writes nothing, so polling it does not fill the log.
    struct tSession : tSessionHook {
        tLog* fLog;
        bool fInitAnswer = true;
        bool fActive = false;
        bool fNetworkThrows = false;
        bool mInitialize() override { return fLog->push_back("sessioninit"), fInitAnswer; }
        void mUpdate() override { fLog->push_back("session"); }
        void mShutdown() override { fLog->push_back("sessionshutdown"); }
        void mShutdownNetwork() override
        {
            // Logged before the throw, so the attempt shows even when it fails. The thrown value
            // is a std::string, which a handler for std::exception does not catch.
            fLog->push_back("networkshutdown");
            if (fNetworkThrows)
                throw std::string("lost");
        }
        bool mIsActive() override { return fActive; }
    };
    struct tScripts : tScriptHostHook {
        tLog* fLog;
        void mShutdown() override { fLog->push_back("scriptshutdown"); }
    };
    struct tAI : tAIHook {
        tLog* fLog;
        void mUpdate() override { fLog->push_back("ai"); }
    };
    struct tSound : tSoundHook {
        tLog* fLog;
        bool mStart() override { return fLog->push_back("soundstart"), true; }
        void mUpdate() override { fLog->push_back("sound"); }
        // The three values differ, so a mix-up of the channels can be seen. The query leaves no
        // log entry.
        bool mVolumes(int32_t& global, int32_t& music, int32_t& voice) override
        {
            global = 70;
            music = 60;
            voice = 50;
            return true;
        }
        void mShutdown() override { fLog->push_back("soundshutdown"); }
        void mShutdownLayer() override { fLog->push_back("soundlayershutdown"); }
    };
    struct tCampaign : tCampaignFrameHook {
        tLog* fLog;
        void mFrame() override { fLog->push_back("campaign"); }
    };
    struct tShots : tScreenshotHook {
        tLog* fLog;
        std::vector<tScreenshotCopy> fCopies;
        // The log gets just the word; the copy itself is kept in fCopies, in call order, for the
        // test to use.
        void mStart(tScreenshotCopy copy) override
        {
            fLog->push_back("screenshot");
            fCopies.push_back(std::move(copy));
        }
        // The text becomes part of the entry, "saved" giving "hud saved", and must not be null.
        void mShowHudMessage(const char* text) override { fLog->push_back(std::string("hud ") + text); }
    };
    struct tMouse : tMouseHook {
        tLog* fLog;
        bool mLoadCursorSets() override { return fLog->push_back("loadcursors"), true; }
        // The flags become digits, async first: async without hwblit logs "attachmouse 10". The
        // pointers are ignored.
        bool mAttach(nPlatform::tWindow*, void*, tGLSurfMgr*, bool async, bool hwblit) override
        {
            fLog->push_back(std::string("attachmouse ") + (async ? "1" : "0") + (hwblit ? "1" : "0"));
            return true;
        }
        // Showing and hiding log the same entry.
        void mShow(bool) override { fLog->push_back("showcursor"); }
        void mSelectCursorSet(const char* name) override { fLog->push_back(std::string("cursorset ") + name); }
        void mLock() override { fLog->push_back("mouselock"); }
        void mUnlock() override { fLog->push_back("mouseunlock"); }
        void mDrawToSurface(tGLSurface*) override { fLog->push_back("drawcursor"); }
        void mSurfaceFlipped(tGLSurface*) override { fLog->push_back("flipped"); }
        void mClearCursorSets() override { fLog->push_back("clearcursors"); }
    };

    explicit tRecordingHooks(tLog* log)
    {
        // Set before the first SetHook, so that no registered hook can be called with an unset
        // log. The log must not be null.
        fThreadState.fLog = fTextures.fLog = fFx.fLog = fSession.fLog = fScripts.fLog = fAI.fLog = fSound.fLog =
            fCampaign.fLog = fShots.fLog = fMouse.fLog = log;
        SetHook<tThreadStateHook>(&fThreadState);
        SetHook<tTextureTableHook>(&fTextures);
        SetHook<tFxHook>(&fFx);
        SetHook<tSessionHook>(&fSession);
        SetHook<tScriptHostHook>(&fScripts);
        SetHook<tAIHook>(&fAI);
        SetHook<tSoundHook>(&fSound);
        SetHook<tCampaignFrameHook>(&fCampaign);
        SetHook<tScreenshotHook>(&fShots);
        SetHook<tMouseHook>(&fMouse);
    }
    // The body runs before the members are destroyed, so the reset comes while the hooks still
    // exist.
    ~tRecordingHooks() { ResetShellHooks(); }
    // SetHook was given the addresses of this object's members. A copy would not be registered,
    // yet its destructor would reset the hooks under the original.
    tRecordingHooks(const tRecordingHooks&) = delete;
    tRecordingHooks& operator=(const tRecordingHooks&) = delete;

    // Public, so that a test can set answers such as fSession.fNetworkThrows and read
    // fShots.fCopies.
    tThreadState fThreadState;
    tTextures fTextures;
    tFx fFx;
    tSession fSession;
    tScripts fScripts;
    tAI fAI;
    tSound fSound;
    tCampaign fCampaign;
    tShots fShots;
    tMouse fMouse;
};

}  // namespace nShellTest
