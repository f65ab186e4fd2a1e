#pragma once
// The keyword expansion's sources in the game: the local player record (name, race,
// rank level, first ship's hull type), the "RaceRanks" string table, the full empire
// names of the common settings (read at the first question), and the matched mission
// that stands in until the campaign client binds its map panel (no teams, position
// (0, 0), the date of time 0). What only the battle knows (the controlled ship's name,
// its officers, the team manager's races, the campaign character's team) comes through
// hooks; an unbound hook answers that the data is missing (team 0 for the character).
// With the ship hook bound the ship's name is never missing: once the world holds no
// ship the player controls (the battle's end removes every entity before the
// debriefing) it is the name of the first ship of the player's fleet; for a player
// without a fleet (a second player of a team whose ships another machine flies) it is
// missing, and the token stays as its keyword.
#include "Meta/MetaDatabase/MatchedMission.h"
#include "missions/ScriptTexts.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class tEntityMgr;
class tVQXPlayer;

class tGameTokenSources : public tTokenSources {
public:
    struct tHooks {
        std::function<bool(std::string&)> fControlledShipName;
        std::function<bool(int32_t officer, std::string&)> fOfficerName;
        std::function<bool(int32_t team, int32_t& race)> fTeamRace;
        std::function<int32_t()> fCharacterMissionTeam;
        // Fills the campaign's matched mission and answers true; false leaves the
        // stand-in.
        std::function<bool(tMatchedMission&)> fMatchedMission;
    };

    // The player record outlives the sources; null answers empty texts and race -1.
    explicit tGameTokenSources(tVQXPlayer* player, tHooks hooks = {});

    std::string PlayerName() override;
    int32_t PlayerRace() override;
    int32_t PlayerRankLevel(int32_t race) override;
    std::string RankText(int32_t variant) override;
    int32_t PlayerShipType() override;
    bool ControlledShipName(std::string& name) override;
    bool OfficerName(int32_t officer, std::string& name) override;
    const tMatchedMission* MatchedMission() override;
    bool TeamRace(int32_t team, int32_t& race) override;
    const std::vector<std::string>& FullEmpireNames() override;
    int32_t CharacterMissionTeam() override;

    tMatchedMission& Mission() { return fMission; }

    // The hooks the battle's world answers: the name of the ship the local player
    // controls (none while it controls no ship).
    static tHooks WorldHooks(const tEntityMgr& world);

private:
    tVQXPlayer* fPlayer;
    tHooks fHooks;
    tMatchedMission fMission;
    // The last mission the campaign hook gave.
    tMatchedMission fCampaignMission;
    std::optional<std::vector<std::string>> fEmpireNames;
};
