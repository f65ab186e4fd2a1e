#pragma once
// The mission script's texts: the expansion of the bracketed keywords ("[PLAYER_NAME]")
// in briefing, message and debriefing texts, the race names it uses, the mission title
// of the debriefing and the forwarders to the race name lists.
//
// The expansion copies the text and replaces each "[" ... "]" pair, in order, by the
// value of the keyword between them (the keyword itself, without its brackets, when it
// is none of the 75 or its data is missing); from the first point where no complete pair
// follows, the rest is copied unchanged. Keywords do not nest. The values come from
// the sources: the local player and its ship, the teams of the campaign's matched
// mission and of the team manager, the rank texts and the empires' full names. The
// result lives in the object until the next expansion. Main thread only.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class tMatchedMission;
class tMissionDescription;
class tNameLists;
class tString;

class tTokenSources {
public:
    virtual ~tTokenSources() = default;
    virtual std::string PlayerName() = 0;
    virtual int32_t PlayerRace() = 0;
    // The player record's rank level for the race.
    virtual int32_t PlayerRankLevel(int32_t race) = 0;
    // The "RaceRanks" string-table entry of the variant.
    virtual std::string RankText(int32_t variant) = 0;
    // The hull type of the player's first ship.
    virtual int32_t PlayerShipType() = 0;
    // The name of the ship the player controls; false when there is none.
    virtual bool ControlledShipName(std::string& name) = 0;
    // An officer of that ship (0 weapons, 1 engineering, 2 science, 3 communications,
    // 4 helm, 5 security); false when there is no ship, system set or such officer.
    virtual bool OfficerName(int32_t officer, std::string& name) = 0;
    // The campaign client's current matched mission; null when there is no map panel.
    virtual const tMatchedMission* MatchedMission() = 0;
    // The team manager's race of the team; false when it holds no such team.
    virtual bool TeamRace(int32_t team, int32_t& race) = 0;
    // The text entries of "RaceNames/FullEmpireNames" of the common settings, in order.
    virtual const std::vector<std::string>& FullEmpireNames() = 0;
    // The team of the local player's campaign character.
    virtual int32_t CharacterMissionTeam() = 0;
};

// The matched mission that stands in while the campaign client has no map panel: no
// teams, map position (0, 0) and the date of campaign time 0.
void MakeEmptyMatchedMission(tMatchedMission& mission);

class tScriptTexts {
public:
    static constexpr int32_t kKeywordCount = 75;
    static constexpr int32_t kFirstTeamKeyword = 12;
    static constexpr int32_t kSystemName = 72;
    static constexpr int32_t kPreviousSystemName = 73;
    static constexpr int32_t kCyclemark = 74;
    static constexpr int32_t kTeams = 20;
    static constexpr int32_t kOtherRankVariant = 45;
    static constexpr const char* kUnknown = "???";
    static constexpr const char* kFullNamesKey = "RaceNames/FullEmpireNames";

    // Both outlive the object.
    tScriptTexts(tTokenSources& sources, tNameLists& names);

    const std::string& ExpandTokens(std::string_view text);
    // The value of one keyword (the keyword itself when it has none).
    std::string ExpandToken(std::string_view keyword);
    // The selected mission's title for the local player's side, expanded: the title of
    // the character's team spec for a campaign mission (types 0 and 1), else the
    // mission's own; empty without a selection.
    const std::string& GetMissionTitle(const tMissionDescription* selected);

    // The race names of the entity tables; "???" outside them.
    std::string RaceName(int32_t race);
    std::string RacePluralName(int32_t race);
    std::string EmpireName(int32_t race);
    static std::string HullTypeName(int32_t hull);

    // Index of the keyword, -1 when it is none.
    int32_t KeywordIndex(std::string_view keyword) const;
    static std::string KeywordName(int32_t index);

    // The name lists' answers, unchanged.
    int32_t LookupInSlotTables(const std::string& className) const;
    const tString& GetRankName(int32_t race, int32_t rank);
    int32_t GetRankThreshold(int32_t race, int32_t rank) const;
    const tString& GetEliteRankName(int32_t race, int32_t n);
    int32_t GetEliteRankThreshold(int32_t race, int32_t n) const;
    int32_t GetFromSlotTable(int32_t race, int32_t prestige) const;

    const std::string& Expanded() const { return fExpanded; }

private:
    // The race of team t: its last entry in the matched mission, else the team manager's.
    bool TeamRace(const tMatchedMission* mission, int32_t team, int32_t& race);

    tTokenSources& fSources;
    tNameLists& fNames;
    std::map<std::string, int32_t, std::less<>> fKeywordIndex;
    std::string fExpanded;
};
