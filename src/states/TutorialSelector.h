#pragma once
// The tutorial selector "TutorialSelector": the tutorials (type-2 missions) of the local
// player's race in three columns kept on one row (name, empire, score), in sort-key
// order, with the selected tutorial's title and description; "StartTutorial" starts it
// through the mission set-up object. Escape asks for the exit confirmation. "Join"
// names the campaign client's state, which does not exist, so the switch is refused.
#include "states/FrontEndScreen.h"
#include "states/FrontEndServices.h"
#include "values/MinMaxInt.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tState_Namespace_TutorialSelector {

// The empire names of race bits 0 to 10.
extern const std::array<std::string, 11> kRaceNames;
// The empire of the lowest race bit of the mask among the 11; empty when none is set.
std::string EmpireOf(uint32_t raceMask);
// Race index plus 1 of the named empire; 0 for a name not in the table.
int32_t RaceLogoOf(const std::string& empire);
// The text after the first '<'; empty without one.
std::string DescriptionOf(const std::string& text);

class tState_TutorialSelector : public tFrontEndScreen {
public:
    static constexpr const char* kScene = "TutorialSelector";
    static constexpr const char* kListScene = "TutorialList";
    static constexpr int32_t kNameList = 0x10005;
    static constexpr int32_t kEmpireList = 0x10006;
    static constexpr int32_t kScoreList = 0x10007;
    static constexpr uint32_t kListSelectionChanged = 0x202;
    static constexpr int32_t kTimerPeriod = 500000;

    tState_TutorialSelector();
    static tState_TutorialSelector& Instance();

    bool Enter() override;
    void Update() override;
    bool Exit() override;
    const char* GetName() const override;
    void FilterKeyDown(tGameEvent& event) override;

    const std::vector<tFrontEndMission>& mGetTutorials() const { return fTutorials; }
    const tMinMaxInt& mGetRaceLogo() const { return fRaceLogo; }
    // Test support: no confirmation, no sub-scenes, no tutorials, "RaceLogo" 0.
    void mResetForTesting()
    {
        tFrontEndScreen::mResetForTesting();
        fTutorials.clear();
        fRaceLogo.mSetValue(0);
    }

private:
    void mFillLists();
    void mSelectRow(int32_t row);
    void mShowDetails();
    void mStartSelected();

    tMinMaxInt fRaceLogo;
    int32_t fTimerPeriod = 0;
    std::string fText;
    uint8_t fFlag = 0;
    std::vector<tFrontEndMission> fTutorials;
};

}  // namespace tState_Namespace_TutorialSelector
