#pragma once
// The start-up screen "startup", the first game state: the intro scene "Intro640" with
// the version text, the sound manager's start from [Sound] of VQX.INI, and after five
// one-second ticks (one with the scripted start), a key or a click, the main menu.
// Escape quits.
#include "states/FrontEndScreen.h"

#include <cstdint>

class tSndMgr_Base;

namespace tState_Namespace_Startup {

class tState_Startup : public tGameState {
public:
    static constexpr uint32_t kVersionStringId = 0x10003;
    static constexpr uint32_t kVersionShadowId = 0x10004;

    static tState_Startup& Instance();

    bool Enter() override;
    void Update() override;
    bool Exit() override;
    const char* GetName() const override { return "startup"; }
    void FilterKeyDown(tGameEvent& event) override;
    void FilterMouse(tGameEvent& event) override;

    int32_t mGetCountdown() const { return fCountdown; }

    // The manager that replaces the silent one unless [Sound] Disable is set (the
    // program's real manager by default; null puts it back).
    static void SetRealSoundManager(tSndMgr_Base* manager);
    // Test support: the sound start-up counter back to 0.
    static void ResetSoundStartCounter();

private:
    static void StartSound();

    double fLastTick = 0;
    int32_t fCountdown = 0;
};

}  // namespace tState_Namespace_Startup
