#pragma once
// Test support: the battle's briefing state "RunCampaign", counting its entries.
#include "MetaClient/MetaClientMission/MissionCtrlC.h"
#include "app/GameState.h"

namespace nMetaClientTest {

class tRecordedBattleState : public tGameState {
public:
    const char* GetName() const override { return tMissionCtrlC::kRunCampaign; }
    bool Enter() override
    {
        ++fEntered;
        return true;
    }
    int fEntered = 0;
};

}  // namespace nMetaClientTest
