#pragma once
// The main menu "SelectGame" and the set-up menu "CS_setup": the menus between the
// start-up screen and every other screen, both with the exit confirmation. Switches go
// through the state manager, so a name that no state has leaves the menu current.
#include "states/FrontEndScreen.h"

#include <cstdint>

namespace tState_Namespace_Setup {

// The main menu's name, read through this pointer.
extern const char* const kSelectGameName;

class tState_SelectGame : public tFrontEndScreen {
public:
    tState_SelectGame();
    static tState_SelectGame& Instance();

    bool Enter() override;
    void Update() override;
    bool Exit() override;
    const char* GetName() const override { return kSelectGameName; }
    void FilterKeyDown(tGameEvent& event) override;
};

class tState_Setup : public tFrontEndScreen {
public:
    static constexpr const char* kScene = "CS_setup";
    static constexpr const char* kMap = "assets/maps/testmap.bmp";
    static constexpr const char* kMission = "Intercept";
    // Names no state, so the quick battle's last step is refused.
    static constexpr const char* kQuickBattleState = "powerup";

    tState_Setup();
    static tState_Setup& Instance();

    bool Enter() override;
    void Update() override;
    bool Exit() override;
    const char* GetName() const override { return kScene; }
    void FilterKeyDown(tGameEvent& event) override;

private:
    void mShowUIType();
    void mQuickBattle();
};

}  // namespace tState_Namespace_Setup
