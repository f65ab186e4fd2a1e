/*
 * Replaces bracketed keywords in mission text with current values for the player, the teams and
 * the system. The constructor maps each keyword that KeywordName builds to its index; ExpandTokens
 * cuts the text at the brackets and hands each keyword to ExpandToken, which looks up that index
 * and picks the value from the token sources or the matched mission. Keyword tables, enum and
 * switch must therefore keep the same order. ExpandTokens and GetMissionTitle return the same
 * buffer, which the next call of either overwrites. The rank and class lookups at the end forward
 * to the name lists.
 */
#include "missions/ScriptTexts.h"

#include "Meta/MetaDatabase/MatchedMission.h"
#include "entity/specs/ShipEnums.h"
#include "missions/NameLists.h"
#include "missions/records/MissionDescription.h"

namespace {

constexpr std::array<const char*, tScriptTexts::kFirstTeamKeyword> kPlayerKeywords = {"PLAYER_NAME",
                                                                                      "PLAYER_RANK",
                                                                                      "PLAYER_RACE",
                                                                                      "PLAYER_RACE_PLURAL",
                                                                                      "PLAYER_SHIP_NAME",
                                                                                      "PLAYER_SHIP_HULL",
                                                                                      "PLAYER_WEAPONS_OFFICER",
                                                                                      "PLAYER_ENGINEERING_OFFICER",
                                                                                      "PLAYER_SCIENCE_OFFICER",
                                                                                      "PLAYER_COMM_OFFICER",
                                                                                      "PLAYER_HELM_OFFICER",
                                                                                      "PLAYER_SECURITY_OFFICER"};
// The order must match the index modulo 3 that ExpandToken switches on.
constexpr std::array<const char*, 3> kTeamKinds = {"_RACE", "_RACE_PLURAL", "_EMPIRE"};
constexpr std::array<const char*, 3> kLastKeywords = {"SYSTEM_NAME", "PREVIOUS_SYSTEM_NAME", "CYCLEMARK"};

// Positions in kPlayerKeywords; moving a keyword there means changing its number here.
enum : int32_t {
    kPlayerName = 0,
    kPlayerRank = 1,
    kPlayerRace = 2,
    kPlayerRacePlural = 3,
    kPlayerShipName = 4,
    kPlayerShipHull = 5,
    // The officers' keywords run from here to the first team keyword and have no case of their
    // own: PLAYER_SCIENCE_OFFICER at 8 becomes officer 2.
    kFirstOfficer = 6,
};

constexpr int32_t kCampaignTypes = 1;  // mission types 0 and 1 are the campaign's

}  // namespace

void MakeEmptyMatchedMission(tMatchedMission& mission)
{
    mission = tMatchedMission();
    // Set after the assignment, which replaces the hex along with everything else.
    mission.fHex.Set(0, 0);
}

tScriptTexts::tScriptTexts(tTokenSources& sources, tNameLists& names) : fSources(sources), fNames(names)
{
    for (int32_t i = 0; i < kKeywordCount; ++i)
        fKeywordIndex.emplace(KeywordName(i), i);
}

std::string tScriptTexts::KeywordName(int32_t index)
{
    if (index < 0 || index >= kKeywordCount)
        return {};
    if (index < kFirstTeamKeyword)
        return kPlayerKeywords[size_t(index)];
    if (index >= kSystemName)
        return kLastKeywords[size_t(index - kSystemName)];
    // Each team owns three consecutive indices. An offset of 4 gives team 1 and kind 1, so
    // TEAM2_RACE_PLURAL, as the names count teams from one.
    const int32_t team = (index - kFirstTeamKeyword) / 3;
    return "TEAM" + std::to_string(team + 1) + kTeamKinds[size_t((index - kFirstTeamKeyword) % 3)];
}

int32_t tScriptTexts::KeywordIndex(std::string_view keyword) const
{
    const auto found = fKeywordIndex.find(keyword);
    return found == fKeywordIndex.end() ? -1 : found->second;
}

const std::string& tScriptTexts::ExpandTokens(std::string_view text)
{
    // The last result expanded again is read from a copy: the result is rebuilt in place.
    if (!fExpanded.empty() && text.data() >= fExpanded.data() && text.data() < fExpanded.data() + fExpanded.size()) {
        // The copy lies outside the buffer, so the nested call goes straight on to the expansion.
        // Without it, the clear below would destroy the text being read.
        const std::string copy(text);
        return ExpandTokens(std::string_view(copy));
    }
    fExpanded.clear();
    size_t p = 0;
    while (p < text.size()) {
        const size_t o = text.find('[', p);
        const size_t c = text.find(']', p);
        // Without a complete pair ahead, or with a closing bracket before the next opening one,
        // expansion ends and the rest is copied as it stands.
        if (o == std::string_view::npos || c == std::string_view::npos || c < o)
            break;
        fExpanded.append(text.substr(p, o - p));
        // The brackets are dropped even when the keyword is unknown: "[FOO]" becomes "FOO".
        fExpanded.append(ExpandToken(text.substr(o + 1, c - o - 1)));
        p = c + 1;
    }
    if (p < text.size())
        fExpanded.append(text.substr(p));
    return fExpanded;
}

// Leaves race untouched by the mission's entries when none has the team's slot; the token sources
// are asked only then. The mission must not be null, which ExpandToken checks first.
bool tScriptTexts::TeamRace(const tMatchedMission* mission, int32_t team, int32_t& race)
{
    bool found = false;
    for (const tPlayingTeamInfo& entry : mission->fPlayingTeams)
        if (entry.fSlotIndex == team) {
            // The search goes on after a match, so the last entry for a slot wins.
            race = entry.fRace;
            found = true;
        }
    return found || fSources.TeamRace(team, race);
}

// Falls back to the bare keyword when it is unknown, when no mission is matched, or when the ship,
// officer or team can't be resolved. The mission is required even for keywords that don't read it,
// such as PLAYER_NAME.
std::string tScriptTexts::ExpandToken(std::string_view keyword)
{
    const int32_t index = KeywordIndex(keyword);
    if (index < 0)
        return std::string(keyword);
    const tMatchedMission* mission = fSources.MatchedMission();
    if (mission == nullptr)
        return std::string(keyword);
    std::string value;
    switch (index) {
    case kPlayerName:
        return fSources.PlayerName();
    case kPlayerRank: {
        const int32_t race = fSources.PlayerRace();
        const int32_t rank = fSources.PlayerRankLevel(race);
        const bool known = race >= 0 && race <= 8 && rank >= 0 && rank <= 4;
        // Rank texts lie five to a race: race 2 with rank 3 gives 13, and the highest is 8 * 5 + 4
        // = 44. A pair out of range takes the shared variant.
        return fSources.RankText(known ? race * 5 + rank : kOtherRankVariant);
    }
    case kPlayerRace:
        return RaceName(fSources.PlayerRace());
    case kPlayerRacePlural:
        return RacePluralName(fSources.PlayerRace());
    case kPlayerShipName:
        return fSources.ControlledShipName(value) ? value : std::string(keyword);
    case kPlayerShipHull:
        return HullTypeName(fSources.PlayerShipType());
    case kSystemName:
    case kPreviousSystemName:
        // Column 3 and row 7 read "System 3x.7y".
        return "System " + std::to_string(mission->fHex.GetColumn()) + "x." + std::to_string(mission->fHex.GetRow()) +
               "y";
    case kCyclemark:
        mission->fCampaignTime.GetCyclemarkText(value);
        return value;
    default:
        break;
    }
    if (index < kFirstTeamKeyword)
        return fSources.OfficerName(index - kFirstOfficer, value) ? value : std::string(keyword);
    int32_t race = 0;
    if (!TeamRace(mission, (index - kFirstTeamKeyword) / 3, race))
        return std::string(keyword);
    switch ((index - kFirstTeamKeyword) % 3) {
    case 0:
        return RaceName(race);
    case 1:
        return RacePluralName(race);
    default:
        return EmpireName(race);
    }
}

std::string tScriptTexts::RaceName(int32_t race)
{
    const std::vector<std::string>& names = fSources.FullEmpireNames();
    const bool known = race >= 0 && race < kRaceCount && size_t(race) < names.size();
    // The text comes from the fixed table, but the sources' empire list must also reach this race;
    // with an empty list the result is kUnknown for any race.
    return known ? kRaceNames[size_t(race)] : kUnknown;
}

std::string tScriptTexts::RacePluralName(int32_t race)
{
    return race >= 0 && race < kRaceCount ? kRacePluralNames[size_t(race)] : kUnknown;
}

std::string tScriptTexts::EmpireName(int32_t race)
{
    const std::vector<std::string>& names = fSources.FullEmpireNames();
    return race >= 0 && size_t(race) < names.size() ? names[size_t(race)] : std::string(kUnknown);
}

std::string tScriptTexts::HullTypeName(int32_t hull)
{
    return hull >= 0 && hull < kHullTypeCount ? kHullTypeNames[size_t(hull)] : kUnknown;
}

const std::string& tScriptTexts::GetMissionTitle(const tMissionDescription* selected)
{
    std::string title;
    if (selected != nullptr) {
        // Types 0 and 1 take the title from the spec of the character's team, and a team without a
        // spec leaves it empty. Other types use the description's own title; no selection also
        // gives an empty text.
        if (selected->fMissionType >= 0 && selected->fMissionType <= kCampaignTypes) {
            const int32_t team = fSources.CharacterMissionTeam();
            const tTeamSpec* spec = selected->GetTeam(team);
            if (spec != nullptr)
                title = spec->fTitle;
        } else {
            title = selected->fTitle;
        }
    }
    return ExpandTokens(title);
}

int32_t tScriptTexts::LookupInSlotTables(const std::string& className) const
{
    return fNames.FindClassType(className);
}

const tString& tScriptTexts::GetRankName(int32_t race, int32_t rank)
{
    return fNames.GetRankName(race, rank);
}

int32_t tScriptTexts::GetRankThreshold(int32_t race, int32_t rank) const
{
    return fNames.GetRankThreshold(race, rank);
}

const tString& tScriptTexts::GetEliteRankName(int32_t race, int32_t n)
{
    return fNames.GetEliteRankName(race, n);
}

int32_t tScriptTexts::GetEliteRankThreshold(int32_t race, int32_t n) const
{
    return fNames.GetEliteRankThreshold(race, n);
}

// Finds a rank from prestige, the reverse direction of GetRankThreshold.
int32_t tScriptTexts::GetFromSlotTable(int32_t race, int32_t prestige) const
{
    return fNames.GetRankOfPrestige(race, prestige);
}
