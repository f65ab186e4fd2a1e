/*
 * Answers what the token expansion asks about the player, the ship, the officers, the teams and
 * the mission. The answers come from the player record, from the string table and common settings,
 * and from optional hooks, each tested before its call because calling an empty std::function
 * throws. Nothing from the record or the hooks is reused between calls, so a change there shows at
 * the next question, while the empire names are read once and kept.
 */
#include "missions/GameTokenSources.h"

#include "Vantor/Base/StrMgr/StrManagerPart.h"
#include "common/DataStore/SettingsInstances.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "missions/NameLists.h"
#include "missions/NarrowText.h"
#include "network/VQXPlayer.h"

tGameTokenSources::tGameTokenSources(tVQXPlayer* player, tHooks hooks) : fPlayer(player), fHooks(std::move(hooks))
{
    MakeEmptyMatchedMission(fMission);
}

const tMatchedMission* tGameTokenSources::MatchedMission()
{
    // The hook fills a local, so a call that answers false cannot leave fCampaignMission half
    // written. The returned pointer is to a member: the next successful call overwrites the
    // mission it shows.
    tMatchedMission campaign;
    if (fHooks.fMatchedMission && fHooks.fMatchedMission(campaign))
        return &(fCampaignMission = std::move(campaign));
    return &fMission;
}

std::string tGameTokenSources::PlayerName()
{
    return fPlayer != nullptr ? nMissions::NarrowText(fPlayer->GetPlayerName()) : "";
}

int32_t tGameTokenSources::PlayerRace()
{
    return fPlayer != nullptr ? int32_t(fPlayer->GetRace()) : -1;
}

int32_t tGameTokenSources::PlayerRankLevel(int32_t)
{
    return fPlayer != nullptr ? fPlayer->GetRankLevel() : -1;
}

std::string tGameTokenSources::RankText(int32_t variant)
{
    if (!tStrManagerPart::IsAvailable())
        return {};
    return nMissions::NarrowText(tStrManagerPart::Instance()->mGetVariant(tNameLists::kRankKey, variant));
}

int32_t tGameTokenSources::PlayerShipType()
{
    return fPlayer != nullptr ? fPlayer->GetShipType(0) : -1;
}

bool tGameTokenSources::ControlledShipName(std::string& name)
{
    if (!fHooks.fControlledShipName)
        return false;
    // A hook may write to name and still answer false, so callers must go by the result and not by
    // the text.
    if (fHooks.fControlledShipName(name))
        return true;
    // The world's entities are gone once the battle has ended: the debriefing names the
    // ship the player flew, the first of its fleet, or the one it lost when none is left;
    // for a player who flew none the name is missing, and the token stays as its keyword.
    if (fPlayer == nullptr)
        return false;
    if (fPlayer->GetNumOfShips() > 0) {
        name = nMissions::NarrowText(fPlayer->GetShipCallName(0));
        return true;
    }
    if (fPlayer->GetLostShipCallName().mLength() == 0)
        return false;
    name = nMissions::NarrowText(fPlayer->GetLostShipCallName());
    return true;
}

bool tGameTokenSources::OfficerName(int32_t officer, std::string& name)
{
    return fHooks.fOfficerName && fHooks.fOfficerName(officer, name);
}

bool tGameTokenSources::TeamRace(int32_t team, int32_t& race)
{
    return fHooks.fTeamRace && fHooks.fTeamRace(team, race);
}

const std::vector<std::string>& tGameTokenSources::FullEmpireNames()
{
    // The optional tells "not read yet" from "read, but empty", so an empty list is not read
    // again.
    if (!fEmpireNames) {
        fEmpireNames.emplace();
        tCommonSettings::Instance()->GetStringValues(tScriptTexts::kFullNamesKey, &*fEmpireNames);
    }
    return *fEmpireNames;
}

tGameTokenSources::tHooks tGameTokenSources::WorldHooks(const tEntityMgr& world)
{
    tHooks hooks;
    // The world is captured by reference and must outlive the hooks. The ship is looked up at each
    // call, so the name follows a change of the controlled ship.
    hooks.fControlledShipName = [&world](std::string& name) {
        tEntity* entity = world.GetShip(world.GetPlayerShipID());
        const tEntityShip* ship = entity != nullptr ? entity->AsShipObject() : nullptr;
        if (ship == nullptr)
            return false;
        name = ship->GetInstanceName();
        return true;
    };
    return hooks;
}

int32_t tGameTokenSources::CharacterMissionTeam()
{
    return fHooks.fCharacterMissionTeam ? fHooks.fCharacterMissionTeam() : 0;
}
