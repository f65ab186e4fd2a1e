#pragma once
// The academy "Academy": a fixed board of six tutorials and six ship-class technical
// exercises of the local player's race, each disabled without its mission, checked
// once the player has a score, the exercises with medals (the score up to 5) and the
// score (up to 99). A choice selects the mission and switches to "RunAcademyMission",
// which no state is, so the academy stays current with the selection made. Back
// returns to the screen that pushed the academy ("SpaceStation" is no state either).
#include "states/FrontEndScreen.h"

#include <cstdint>

namespace tState_Namespace_Academy {

class tState_Academy : public tFrontEndScreen {
public:
    static constexpr const char* kScene = "Academy";
    static constexpr const char* kMissionState = "RunAcademyMission";
    static constexpr int32_t kFirstTutorial = 0x10000;
    static constexpr int32_t kFirstExercise = 0x10006;
    static constexpr int32_t kExercises = 6;
    static constexpr int32_t kCheckOffset = 12;
    static constexpr int32_t kFirstMedals = 0x10018;
    static constexpr int32_t kMaxMedals = 5;
    static constexpr int32_t kMaxShownScore = 99;
    // Voice clip of tutorial n (0-based) is kFirstVoiceClip + n.
    static constexpr int32_t kFirstVoiceClip = 101;

    tState_Academy();
    static tState_Academy& Instance();

    bool Enter() override;
    void Update() override;
    bool Exit() override;
    const char* GetName() const override { return kScene; }
    void FilterKeyDown(tGameEvent& event) override;

private:
    void mShowExercise(int32_t id);
};

}  // namespace tState_Namespace_Academy
