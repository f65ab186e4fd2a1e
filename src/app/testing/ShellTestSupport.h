#pragma once
// Test support for the shell: every process-wide piece of the shell back to its start
// before and after each test, and a game state that records what is done to it.
#include "Vantor/UI/App/Application.h"
#include "app/App3dBase.h"
#include "app/GameState.h"
#include "app/GameStateMgr.h"
#include "app/INIMgr.h"
#include "app/PauseClock.h"
#include "app/ShellArchives.h"
#include "app/ShellHooks.h"
#include "common/ProcessSwitches.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nShellTest {

inline void ResetShell()
{
    GetINIMgr()->mClose();
    tGameStateMgr::ResetForTesting();
    ResetShellHooks();
    ResetApp3dBaseForTesting();
    ResetRealTimer();
    nCommon::ResetProcessSwitches();
    UseShellFontSource();
    CloseShellArchives();
}

class ShellTest : public testing::Test {
protected:
    void SetUp() override { ResetShell(); }
    void TearDown() override { ResetShell(); }
};

// A state that answers as told and writes what happens to it into a shared log.
class tRecordingState : public tGameState {
public:
    tRecordingState(const char* name, std::vector<std::string>* log) : fName(name), fLog(log) {}

    bool Enter() override
    {
        Note("enter");
        return fEnterAnswer;
    }
    bool Exit() override
    {
        Note("exit");
        return fExitAnswer;
    }
    void Update() override
    {
        Note("update");
        if (fQuitInUpdate)
            tGameStateMgr::Quit();
    }
    void PreRender(tView3D*) override { Note("prerender"); }
    void Render3D(tView3D*) override { Note("render3d"); }
    void OnOverlayBegin(tGLSurface*) override { Note("overlaybegin"); }
    void DrawOverlay(tGLSurface*) override { Note("drawoverlay"); }
    void OnViewChanged(tGLSurface*) override { Note("viewchanged"); }
    void OnViewAttached(tView3D*) override { Note("attached"); }
    void OnViewDetached(tView3D*) override { Note("detached"); }
    const char* GetName() const override { return fName; }
    uint32_t GetSwitchValue() const override { return fSwitchValue; }
    void FilterKeyUp(tGameEvent& event) override
    {
        if (!fTakesCharacters)
            tGameState::FilterKeyUp(event);
    }

    bool fEnterAnswer = true;
    bool fExitAnswer = true;
    bool fQuitInUpdate = false;
    bool fTakesCharacters = false;
    uint32_t fSwitchValue = 0;

private:
    void Note(const char* what)
    {
        if (fLog)
            fLog->push_back(std::string(fName) + " " + what);
    }

    const char* fName;
    std::vector<std::string>* fLog;
};

}  // namespace nShellTest
