#pragma once
// The debriefing after a battle of game type 1 to 5, "ContinueCampaign", which the
// battle screen opens: the result music (27 for victory levels 0 and 1, 26 for 2 to 4,
// 28 otherwise, each once the old music has stopped or 5 s have passed, never blocking a
// frame), the debriefing texts and results, the battle's film where allowed, and the way
// back: in a campaign the results go to the mission controller and the panel manager
// returns; otherwise the screen the mission type leads to. Leaving tears down what the
// briefing set up. Main thread only.
#include "states/MusicChange.h"
#include "states/campaign/RunCampaign.h"

#include <cstdint>

namespace tState_Namespace_ContCampaign {

class tState_ContCampaign : public tState_Namespace_RunCampaign::tState_RunCampaign {
public:
    static constexpr const char* kName = "ContinueCampaign";
    static constexpr const char* kPlaybackScript = "Gen_Playback.scr";
    static constexpr const char* kAutoFilm = "Auto1.rec";
    static constexpr uint16_t kVictoryMusic = 27;
    static constexpr uint16_t kDefeatMusic = 26;
    static constexpr uint16_t kMenuMusic = 28;
    static constexpr double kExitFadeMillis = 100000.0;

    static tState_ContCampaign& Instance();
    // The track of a victory level.
    static uint16_t MusicOf(int32_t victoryLevel);

    bool Enter() override;
    void Update() override;
    bool Exit() override;
    void DrawOverlay(tGLSurface* surface) override;
    const char* GetName() const override { return kName; }

    const tMusicChange& GetMusicChange() const { return fMusic; }
    // Test support: no change of music pending.
    void ResetMusicForTesting() { fMusic.mResetForTesting(); }

private:
    tState_ContCampaign() = default;
    // False when the switch was refused.
    bool Leave();

    tMusicChange fMusic;
    // The mission type of the battle's script, read before its mission ends.
    int32_t fMissionType = 8;
    bool fCampaignGame = false;
    bool fOnline = false;
};

}  // namespace tState_Namespace_ContCampaign
