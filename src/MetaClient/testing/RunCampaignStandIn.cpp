// The campaign start program's stand-in for the battle's briefing state "RunCampaign":
// it prints "briefing <mission name> host <0|1>" from the mission controller and
// returns to the campaign screen at its first frame.
#include "MetaClient/MetaClientMission/MissionCtrlC.h"
#include "app/GameState.h"
#include "app/GameStateMgr.h"

#include <cstdio>

namespace {

class tRunCampaignStandIn : public tGameState {
public:
    const char* GetName() const override { return tMissionCtrlC::kRunCampaign; }
    bool Enter() override
    {
        tMissionCtrlC& ctrl = tMissionCtrlC::Instance();
        std::printf("briefing %s host %d\n", ctrl.GetMatchedMission().fMissionName.c_str(), ctrl.IsHost() ? 1 : 0);
        std::fflush(stdout);
        fLeave = true;
        return true;
    }
    void Update() override
    {
        if (fLeave) {
            fLeave = false;
            tGameStateMgr::PopState();
        }
    }

private:
    bool fLeave = false;
};

tRunCampaignStandIn gRunCampaignStandIn;

}  // namespace
