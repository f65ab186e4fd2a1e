#pragma once
// What each empire's sample campaign missions (mission type 0) share: the empire whose
// players fly the mission and the neighbour whose raider opposes them, which a module
// gives (CampaignEmpire), and the two teams the campaign's matcher reads: the player's,
// the primary team of the player's own empire, always present; and the raiders', left
// to a computer character of the neighbour.
#include "SampleScript.h"

namespace nCampaignMission {

// The empire (a race mask of one race), and the class and race mask of the raider.
struct tEmpire {
    uint32_t fRace;
    const char* fRaiderClass;
    uint32_t fRaiderRace;
};

// The matcher's team kinds, and the rule that gives a team the player's own empire.
inline constexpr int32_t kPrimaryKind = 2;
inline constexpr int32_t kOwnEmpire = 0x10000;

// The player's team of the empire: its name, the title the campaign's screens show for
// it and its briefing.
inline tTeamSpec PlayersTeam(const tEmpire& empire, const char* name, const char* title, const char* briefing)
{
    tTeamSpec team = nSampleScript::MakeTeam(name, nSampleScript::kPlayerTeam, kPrimaryKind, briefing);
    team.fTeamValue = 1.0f;
    team.fRaceChoiceWord = kOwnEmpire;
    team.fTitle = title;
    nScriptApi::SetRaceMask(team, empire.fRace);
    return team;
}

// The raiders' team of the neighbour, on the computer's team.
inline tTeamSpec RaidersTeam(const tEmpire& empire, const char* name, const char* briefing)
{
    tTeamSpec team = nSampleScript::MakeTeam(name, nSampleScript::kComputerTeam, 0, briefing);
    team.fTeamValue = 1.0f;
    team.fSecondValue = 1.0f;
    nScriptApi::SetRaceMask(team, empire.fRaiderRace);
    return team;
}

// The raider's ship at the computer team's start.
inline tScriptShipRequest Raider(const tEmpire& empire)
{
    return nSampleScript::AtStart(empire.fRaiderClass, nSampleScript::kComputerTeam, 1, 1, 0);
}

}  // namespace nCampaignMission

namespace {

// The module's empire and raider.
const nCampaignMission::tEmpire& CampaignEmpire();

}  // namespace
