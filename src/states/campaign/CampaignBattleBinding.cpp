#include "states/campaign/CampaignBattleBinding.h"

#include "MetaClient/MetaClientMission/MissionCtrlC.h"
#include "fx/SpaceBackground.h"
#include "missions/GameInfo.h"
#include "missions/ProgramScripts.h"
#include "network/session/SessionProgram.h"

namespace nCampaignBattleBinding {
namespace {

bool HasCampaignMission()
{
    const int32_t type = GameInfo().GetGameType();
    return (type == 4 || type == 5) && tMissionCtrlC::Instance().HasMission();
}

const bool kBound = [] {
    SetSpaceModelNamer(SpaceModelName);
    SetProgramMatchedMissionSource(MatchedMission);
    SetProgramCampaignPresetSource(BackgroundPreset);
    return true;
}();

}  // namespace

std::string SpaceModelName()
{
    return HasCampaignMission() ? tMissionCtrlC::Instance().GetMapModelName() : std::string();
}

int32_t BackgroundPreset()
{
    return HasCampaignMission() ? tMissionCtrlC::Instance().GetBattleHexVariant() : 0;
}

bool MatchedMission(tMatchedMission& mission)
{
    if (!HasCampaignMission())
        return false;
    mission = tMissionCtrlC::Instance().GetMatchedMission();
    return true;
}

}  // namespace nCampaignBattleBinding
