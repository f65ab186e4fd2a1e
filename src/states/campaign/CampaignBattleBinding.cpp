/*
 * Joins a battle to the mission held by the mission controller. The lookups and the ship
 * hand-overs share one test, a campaign game type with a mission present, made afresh on each
 * call; when it fails they give an empty answer or do nothing. Three sources are registered during
 * static initialization, while the session gets pointers to one shared adapter through
 * BindToSession.
 */
#include "states/campaign/CampaignBattleBinding.h"

#include "MetaClient/MetaClientMission/MissionCtrlC.h"
#include "entity/binding/EntityServices.h"
#include "entity/core/Entity.h"
#include "entity/ship/EntityShip.h"
#include "entity/teams/TeamMgr.h"
#include "fx/SpaceBackground.h"
#include "missions/GameInfo.h"
#include "missions/ProgramScripts.h"
#include "network/session/GameSession.h"
#include "network/session/SessionProgram.h"
#include "network/session/SessionSeams.h"

namespace nCampaignBattleBinding {
namespace {

bool IsCampaignType()
{
    // The same values as kSinglePlayerCampaign and kOnlineCampaign in tCampaignBattle.
    const int32_t type = GameInfo().GetGameType();
    return type == 4 || type == 5;
}

bool HasCampaignMission()
{
    // The type is tested first, so a mission the controller still holds has no effect in other
    // games.
    return IsCampaignType() && tMissionCtrlC::Instance().HasMission();
}

// Initialized for its side effect: the lambda hands over the function pointers, and the answers
// are worked out only when those are called.
const bool kBound = [] {
    SetSpaceModelNamer(SpaceModelName);
    SetProgramMatchedMissionSource(MatchedMission);
    SetProgramCampaignPresetSource(BackgroundPreset);
    return true;
}();

// The session's side of a campaign battle: the ships a message makes, the teams'
// identifiers and the ships that leave.
class tCampaignSide final : public tSessionBattle, public tTeamCampaign, public tEntityMissionCtrl {
public:
    void mCampaignShip(tGameSession&, tEntityShip& ship) override { CampaignShipMade(ship); }
    // Looks at the game type alone, so it can be true while no mission is held; MatchedMissionTeam
    // then returns false.
    bool IsCampaignGame() const override { return IsCampaignType(); }
    bool MatchedMissionTeam(int32_t team, int32_t& identifier) const override
    {
        // The namespace is spelled out because the bare name would find this member and call
        // itself without end.
        return nCampaignBattleBinding::MatchedMissionTeam(team, identifier);
    }
    // The mission description's team entries carry no campaign identifier here.
    bool DescriptionTeam(int32_t, int32_t&) const override { return false; }
    void ShipLeaves(tEntity& ship) override { nCampaignBattleBinding::ShipLeaves(ship); }
};

tCampaignSide& Side()
{
    // Built on the first call and kept until exit, so the pointers given to a session do not
    // dangle when BindToSession returns.
    static tCampaignSide side;
    return side;
}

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
    // On false the caller's mission is left as it was.
    if (!HasCampaignMission())
        return false;
    mission = tMissionCtrlC::Instance().GetMatchedMission();
    return true;
}

bool MatchedMissionTeam(int32_t team, int32_t& identifier)
{
    return HasCampaignMission() && tMissionCtrlC::Instance().MatchedMissionTeam(team, identifier);
}

void CampaignShipMade(tEntityShip& ship)
{
    if (HasCampaignMission())
        tMissionCtrlC::Instance().ApplyShipRecord(ship);
}

void ShipLeaves(tEntity& ship)
{
    if (!HasCampaignMission())
        return;
    // An entity that is not a ship gives null here and is passed over.
    if (tEntityShip* own = ship.AsShipObject())
        tMissionCtrlC::Instance().StoreShipState(*own);
}

void BindToSession(tGameSession& session)
{
    session.SetBattle(&Side());
    // One object serves both arguments, each seen through a different base class.
    session.SetCampaignSide(&Side(), &Side());
}

void BindToSession()
{
    BindToSession(GameSession());
}

}  // namespace nCampaignBattleBinding
