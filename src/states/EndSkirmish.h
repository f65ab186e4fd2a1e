#pragma once
// The debriefing after a local skirmish or tutorial battle, "EndSkirmish": the mission
// log's briefing and debriefing texts, the replay of the battle's automatic film
// ("Auto1.rec", enabled only with automatic filming on), the mission played again, and
// the way on to the skirmish set-up (the tutorial selector after a tutorial) without
// this screen staying on the state stack. Entered only by name, from the battle screen.
#include "states/FrontEndScreen.h"

#include <cstdint>

namespace tState_Namespace_EndSkirmish {

class tState_EndSkirmish : public tFrontEndScreen {
public:
    static constexpr const char* kScene = "debriefing";
    static constexpr const char* kAutoFilm = "Auto1.rec";
    static constexpr uint32_t kNextOne = kCmdSkip;
    static constexpr uint32_t kSupplyDock = 0x10000;
    static constexpr uint32_t kViewFMV = 0x10001;
    static constexpr uint32_t kScrollUp = 0x10002;
    static constexpr uint32_t kScrollDown = 0x10003;
    static constexpr uint32_t kMenuDone = 0x10004;
    static constexpr uint32_t kPlayAgain = 0x10005;
    static constexpr uint32_t kViewReplay = 0x10006;
    static constexpr int32_t kReplaySpeedIndex = 6;
    static constexpr int32_t kTutorialPlayMode = 2;
    // The texts bound while the screen is shown, in binding order.
    static constexpr const char* kTexts[8] = {
        "BriefingText",   "PersonalData",           "MissionTitle",           "MapArea",
        "DebriefingText", "DebriefingPersonalData", "DebriefingMissionTitle", "DebriefingMapArea"};

    tState_EndSkirmish();
    static tState_EndSkirmish& Instance();

    bool Enter() override;
    void Update() override;
    bool Exit() override;
    const char* GetName() const override;

    virtual void BindControls();
    virtual void UnbindControls();

    const char* mGetSceneName() const { return fSceneName; }
    // Test support: no debriefing built, no confirmation.
    void mResetForTesting()
    {
        tFrontEndScreen::mResetForTesting();
        fDebriefingBuilt = false;
    }

private:
    // To the skirmish set-up or the tutorial selector; false when the switch was refused.
    bool mLeave();

    const char* fSceneName = nullptr;
    // The battle's debriefing was built on the mission log: entering again after the
    // replay shows it without adding its lines a second time.
    bool fDebriefingBuilt = false;
};

}  // namespace tState_Namespace_EndSkirmish
