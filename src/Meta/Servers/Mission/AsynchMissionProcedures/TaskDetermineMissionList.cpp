/*
 * Picks missions for a character by score and appends them to the prepared missions as profiles.
 * Run loads the campaign's missions into a working list, BuildTeams draws which of their teams
 * take part, and three rules may force one mission; then each profile is filled by weighing the
 * character's own score for a mission against that of the nearby characters. The working list is
 * shared by these steps, so it must be loaded and its teams built before any rule or score reads
 * it. Scoring also writes to it: the candidates found for each team stay on the team and travel
 * with the chosen mission into the profile. Random numbers come from the controller, so changing
 * the order or number of draws changes the outcome.
 */
#include "Meta/Servers/Mission/AsynchMissionProcedures/TaskDetermineMissionList.h"

#include "Meta/Servers/Mission/MissionMatcherCtlrS.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"
#include "missions/records/ScriptApi.h"

#include <algorithm>
#include <array>
#include <bit>

namespace nAsynchMissionProcedures {

namespace {

constexpr int32_t kNeutralRace = 15;
// Only races 0 to 7 have a place in the tension cache. RelationshipScore gives the others the
// neutral ratio without a lookup.
constexpr int32_t kTensionRaces = 8;
constexpr uint32_t kBaseShipFlag = 1;
constexpr uint32_t kTriggeredFlag = 256;
constexpr int32_t kPlaceBaseFlag = 2;
constexpr int32_t kBasesOnlyFlag = 32;
constexpr int32_t kPlanetsOnlyFlag = 64;

// RelationshipScore uses this to keep both races off the own-empire, any-race and other-race
// teams, while the two enemy relations take no notice of it.
bool IsMarauthOrMonster(int32_t race)
{
    return race == 8 || race == 9;
}
// Both ends count, so 13 and 16 are bases; 17 is neither a base nor a planet.
bool IsBase(uint32_t classType)
{
    return classType >= 13 && classType <= 16;
}
bool IsPlanet(uint32_t classType)
{
    return classType == 18;
}

}  // namespace

// The count and BPV terms shared by the main character's and a nearby one's fleet.
struct tFleet {
    int64_t fShips = 0;
    int64_t fBPV = 0;
    bool fBase = false;
    bool fPlanet = false;
};

namespace {

// The guard holds the ship list for the whole walk. A character without a list gives an empty
// fleet of 0 ships and 0 BPV, which CountScore then rates as too few for a team that needs at
// least one ship.
tFleet FleetOf(const tServCharacter& character)
{
    tFleet fleet;
    const tLockedPtrGuard<tServCharacter::tShipList> ships = character.GetShipCache();
    if (ships.Get() == nullptr)
        return fleet;
    for (const tServCharacter::tShipCache& ship : *ships) {
        ++fleet.fShips;
        fleet.fBPV += ship.GetBPV();
        fleet.fBase = fleet.fBase || IsBase(ship.GetClassType());
        fleet.fPlanet = fleet.fPlanet || IsPlanet(ship.GetClassType());
    }
    return fleet;
}

// The fleet scoring settings, read once for many fleets.
struct tFleetScores {
    explicit tFleetScores(const tMissionMatcherSettings& s)
        : fTooFewShips(s.GetTooFewShipCountScore()),
          fTooManyShips(s.GetTooManyShipCountScore()),
          fGoodShips(s.GetGoodShipCountScore()),
          fTooWeak(s.GetTooWeakBPVScore()),
          fTooStrong(s.GetTooStrongBPV()),
          fGoodBPV(s.GetGoodBPVScore()),
          fBaseBonus(s.GetBaseScoreBonus())
    {
    }
    int32_t fTooFewShips;
    int32_t fTooManyShips;
    int32_t fGoodShips;
    int32_t fTooWeak;
    int32_t fTooStrong;
    int32_t fGoodBPV;
    int32_t fBaseBonus;
};

// Both limits are inclusive. With fHasShips 1 and fShipCount 3, a fleet of 0 is too few, 1 to 3
// are good and 4 is too many.
int32_t CountScore(const tFleetScores& s, const tStrength& strength, int64_t ships)
{
    if (ships < strength.fHasShips)
        return s.fTooFewShips;
    if (ships > strength.fShipCount)
        return s.fTooManyShips;
    return s.fGoodShips;
}

// The fleet is held against the sum of the team's ship ranges, not ship by ship. Ranges 80 to 120
// and 10 to 20 accept a total BPV from 90 to 140 inclusive. A team without ships accepts only 0,
// so a fleet with any BPV above that is too strong.
int32_t BPVScore(const tFleetScores& s, const tStrength& strength, int64_t bpv)
{
    int64_t lo = 0;
    int64_t hi = 0;
    for (const tShipStrength& each : strength.fShips) {
        lo += each.fMinValue;
        hi += each.fMaxValue;
    }
    if (bpv < lo)
        return s.fTooWeak;
    if (bpv > hi)
        return s.fTooStrong;
    return s.fGoodBPV;
}

// The cast drops the fraction toward zero, so 7 at weight 0.5 gives 3 and -7 gives -3. MainScore
// weighs each part separately, so each loses its own fraction.
int32_t Weighted(int32_t score, float weight)
{
    return static_cast<int32_t>(static_cast<float>(score) * weight);
}

// Three answers: 0 when the mask holds none of the listed bits, 1 when a bit it holds has a match
// in the value, and -1 when it asks and nothing matches. One match is enough, however many other
// bits go unmatched.
int32_t Pairs(uint32_t value, uint32_t mask, std::initializer_list<std::pair<uint32_t, uint32_t>> pairs)
{
    bool asked = false;
    for (const auto& [maskBit, valueBits] : pairs) {
        if ((mask & maskBit) == 0)
            continue;
        asked = true;
        if ((value & valueBits) != 0)
            return 1;
    }
    return asked ? -1 : 0;
}

}  // namespace

// What scoring the nearby characters reads for every team: the settings, each nearby
// character's fleet, the main empire's tension toward each race (looked up once, when
// first asked) and its lowest tension.
struct tTaskDetermineMissionList::tNearbyScoring {
    // Both vectors are filled in the order of the nearby characters, so one index means the same
    // character in each. OtherScore relies on this.
    tNearbyScoring(const tMissionMatcherSettings& s, const std::vector<tServCharacter>& nearby)
        : fFleetScores(s),
          fMaxRelationship(s.GetMaxRelationShipScore()),
          fPoorEnemy(s.GetPoorEnemyOfScore()),
          fDecentWorstEnemy(s.GetDecentWorstEnemyScore()),
          fPoorAlly(s.GetPoorAllyOfScore()),
          fDecentAlly(s.GetDecentAllyOfScore()),
          fNeutralRatio(s.GetNeutralRatio()),
          fAllyRatio(s.GetAllyRatio()),
          fHumans(s.GetAllowHumanToHumanMatching() != 0)
    {
        fFleets.reserve(nearby.size());
        fOthers.reserve(nearby.size());
        for (const tServCharacter& character : nearby) {
            fFleets.push_back(FleetOf(character));
            fOthers.push_back({character.GetID(), character.GetPoliticalControl(), character.IsHuman()});
        }
    }

    // What a team's relationship reads of a nearby character.
    struct tOther {
        nDatabase::tID fID;
        int32_t fEmpire;
        bool fHuman;
    };

    tFleetScores fFleetScores;
    int32_t fMaxRelationship;
    int32_t fPoorEnemy;
    int32_t fDecentWorstEnemy;
    int32_t fPoorAlly;
    int32_t fDecentAlly;
    float fNeutralRatio;
    float fAllyRatio;
    bool fHumans;
    // Starts at 1.0 and is only ever lowered by the row's ratios, so it stays 1.0 when the player
    // has no tension row.
    float fLowest = 1.0f;
    std::vector<tFleet> fFleets;
    std::vector<tOther> fOthers;
    std::array<float, kTensionRaces> fTensions{};
    // Kept apart from the values because 0.0 is a valid tension and could not mark an entry as not
    // yet looked up.
    std::array<bool, kTensionRaces> fTensionKnown{};
};

// With mask 0x80, value 2 gives 1 and value 1 gives -1. Adding 0x100 to the mask makes value 1
// match as well.
int32_t MatchBaseType(uint32_t value, uint32_t mask)
{
    return Pairs(value, mask, {{0x100, 1}, {0x80, 2}, {0x40, 4}, {0x200, 8}, {0x400, 16}});
}

// The last two pairs are not in numeric order: mask bit 0x4000 goes with the value bits 0x1C0 and
// 0x2000 with 0xE00.
int32_t MatchPlanetType(uint32_t value, uint32_t mask)
{
    return Pairs(value, mask, {{0x800, 0x7}, {0x1000, 0x38}, {0x4000, 0x1C0}, {0x2000, 0xE00}});
}

// Counts matches and never goes below 0, unlike the base and planet matches. The last term adds 1
// for any listed terrain when any of the six low mask bits is set, so value 0x1 gives 2 with mask
// 32 but still 1 with mask 1. The low six bits do not overlap the mask bits read for bases and
// planets, which lets one mask serve all three.
int32_t MatchTerrainType(uint32_t value, uint32_t mask)
{
    const auto both = [&](uint32_t v, uint32_t m) { return (value & v) != 0 && (mask & m) != 0 ? 1 : 0; };
    const int32_t count = both(0xFC0, 1) + both(0x1000000, 16) + both(0x2000000, 8) + both(0x3F, 32) +
                          both(0x3F000, 2) + both(0xFC0000, 4) + both(0x3FFFFFF, 63);
    // A hex with no terrain value, or with bit 0x4000000, gains one point if the mask asks for
    // terrain or is 0. Value 0 with mask 0x80 gains nothing, as that bit asks only for a base.
    if (value != 0 && (value & 0x4000000) == 0)
        return count;
    return (mask & 63) != 0 || mask == 0 ? count + 1 : count;
}

tTaskDetermineMissionList::tTaskDetermineMissionList(tPreparedMissions& prepared, tMissionMatcherCtlrS& controller,
                                                     const tMatchSubject& subject)
    : fPrepared(prepared),
      fController(controller),
      fSettings(controller.GetSettings()),
      fSubject(subject)
{
}

// Defined here rather than inline because the owned tNearbyScoring is complete only in this file,
// and its deletion needs the full type.
tTaskDetermineMissionList::~tTaskDetermineMissionList() = default;

// Built on the first request and reused for every mission and profile after it. Changes made to
// the nearby characters later do not reach the stored fleets.
tTaskDetermineMissionList::tNearbyScoring& tTaskDetermineMissionList::NearbyScoring()
{
    if (fNearbyScoring)
        return *fNearbyScoring;
    fNearbyScoring = std::make_unique<tNearbyScoring>(fSettings, fPrepared.GetNearbyCharacters());
    if (const tPoliticalTensionMatrix::tPoliticalTensionVector* row = fSubject.GetTensionRow())
        for (const auto& entry : row->GetEntries())
            fNearbyScoring->fLowest = std::min(fNearbyScoring->fLowest, entry.GetRatio());
    return *fNearbyScoring;
}

// The race indexes the cache directly, so the caller must keep it within 0 to 7, as
// RelationshipScore does.
float tTaskDetermineMissionList::NearbyTension(tNearbyScoring& scoring, int32_t race) const
{
    const auto at = static_cast<size_t>(race);
    if (!scoring.fTensionKnown[at]) {
        scoring.fTensions[at] = Tension(race);
        scoring.fTensionKnown[at] = true;
    }
    return scoring.fTensions[at];
}

// An unknown reason asks for 0 profiles. Run can still add one then, because a forced mission sets
// the count to 1.
int32_t tTaskDetermineMissionList::ProfilesForReason() const
{
    switch (fSubject.GetMatchReason()) {
    case 0:
        return fSettings.GetProfilesLogon();
    case 1:
        return fSettings.GetProfilesMove();
    case 2:
        return fSettings.GetProfilesTurnBreak();
    case 3:
        return fSettings.GetProfilesMissionComplete();
    case 4:
        return fSettings.GetProfilesMissionForfeit();
    case 5:
        return fSettings.GetProfilesGoalComplete();
    case 6:
        return fSettings.GetProfilesGoalInvalid();
    case 7:
        return fSettings.GetProfilesGoalExpired();
    default:
        return 0;
    }
}

// Gives 0 to below - 1. A limit of 0 or less gives 0 without taking a random number, which also
// avoids a remainder by zero.
int32_t tTaskDetermineMissionList::Draw(int32_t below) const
{
    return below <= 0 ? 0 : fController.Random() % below;
}

float tTaskDetermineMissionList::Fraction() const
{
    return static_cast<float>(fController.Random()) / 32767.0f;
}

// Returns true when at least one profile was filled. A profile that finds no mission is taken out
// again, so none is left half made.
bool tTaskDetermineMissionList::Run()
{
    int32_t count = ProfilesForReason();
    QV_VALIDATE_TEXT(count >= 0, "numProfiles >= 0");
    // The setting is an upper limit here: 3 becomes 1, 2 or 3 with equal chance in the draw's
    // terms. Counts of 0 and 1 stay as they are and use no draw.
    if (count > 1)
        count = Draw(count) + 1;
    fController.GetMissionInfos(fWorkingMissionInfoVector);
    BuildTeams();
    // The rules run in order of precedence, and each later one is asked only while the result is
    // -1. The value -2 ends the whole search with no profile, while 0 or more is an index into the
    // working list.
    int32_t forced = StarbaseRule();
    if (forced == -2)
        return false;
    if (forced == -1)
        forced = TriggerRule();
    if (forced == -1)
        forced = SequenceRule();
    if (forced >= 0)
        count = 1;
    bool filled = false;
    const tServCharacter& main = fSubject.GetMainCharacter();
    for (int32_t i = 0; i < count; ++i) {
        tPreparedMissions::tProfileList& profiles = fPrepared.GetMissionProfiles();
        // The entry is appended before it is filled, so FillOutMissionProfile can compare it with
        // the earlier profiles; it gets the position to know which entry to leave out.
        tMissionProfile& profile = profiles.emplace_back();
        profile.fValueC = static_cast<int32_t>(fSubject.GetMatchReason());
        profile.fX = fPrepared.GetX();
        profile.fY = fPrepared.GetY();
        profile.fCharacters.push_back(main.GetID());
        if (FillOutMissionProfile(profiles.size() - 1, forced))
            filled = true;
        else
            fPrepared.GetMissionProfiles().pop_back();
    }
    return filled;
}

void tTaskDetermineMissionList::BuildTeams()
{
    QV_VALIDATE_TEXT(!fWorkingMissionInfoVector.empty(), "0");
    for (tMissionProfile::tMissionInfo& info : fWorkingMissionInfoVector) {
        const tMissionDescription* description = info.GetSpecification();
        if (description == nullptr)
            continue;
        // The count is held at 0 or above because a negative one would turn into a huge size when
        // cast.
        info.fTeamVector.reserve(static_cast<size_t>(std::max(description->GetTeamCount(), 0)));
        for (int32_t k = 0; k < description->GetTeamCount(); ++k) {
            const tTeamSpec& spec = *description->GetTeam(k);
            // Each team takes one draw. A chance of 1.0 always keeps the team, since no fraction
            // exceeds it; a chance of 0.5 keeps it on draw 16383 (0.49998) and drops it on 16384
            // (0.50002).
            if (nScriptApi::PresenceChance(spec) < Fraction())
                continue;
            tTeamInfo& team = info.fTeamVector.emplace_back();
            team.fFlag = nScriptApi::Flag(spec);
            team.fFactor = nScriptApi::AIChance(spec);
            team.fValueA = nScriptApi::Relation(spec);
            // The mask's bits are kept unchanged in a signed field, and RelationshipScore turns
            // them back to unsigned before testing a race.
            team.fValueB = std::bit_cast<int32_t>(nScriptApi::RaceMask(spec));
            team.fStrength = spec.fStrength;
            team.fName = spec.fName;
            team.fSlot.fSlotIndex = nScriptApi::SlotIndex(spec);
            team.fSlot.fSlotKind = nScriptApi::Kind(spec);
        }
    }
}

int32_t tTaskDetermineMissionList::FindMission(const std::string& name) const
{
    for (size_t j = 0; j < fWorkingMissionInfoVector.size(); ++j)
        if (fWorkingMissionInfoVector[j].fName == name)
            return static_cast<int32_t>(j);
    return -1;
}

// Goes by a flag on the ship, not by its class as FleetOf does, so the two can differ for the same
// fleet.
bool tTaskDetermineMissionList::HoldsBaseShip(const tServCharacter& character) const
{
    const tLockedPtrGuard<tServCharacter::tShipList> ships = character.GetShipCache();
    return ships.Get() != nullptr &&
           std::any_of(ships->begin(), ships->end(),
                       [](const tServCharacter::tShipCache& ship) { return (ship.GetFlags() & kBaseShipFlag) != 0; });
}

// Without a base ship the rule does not apply (-1). With one, the hex must be under the
// character's own control, otherwise -2 stops the search. If the starbase mission is not in the
// list, FindMission's -1 passes the choice on to the next rule.
int32_t tTaskDetermineMissionList::StarbaseRule() const
{
    const tServCharacter& main = fSubject.GetMainCharacter();
    if (!HoldsBaseShip(main))
        return -1;
    if (static_cast<int64_t>(fSubject.GetHex().GetPoliticalControl()) != main.GetPoliticalControl())
        return -2;
    return FindMission(kStarbaseMission);
}

int32_t tTaskDetermineMissionList::TriggerRule()
{
    const tServCharacter& main = fSubject.GetMainCharacter();
    std::string name;
    {
        // The name is copied so that the campaign info is unlocked before the list is searched.
        // Prestige equal to the limit is enough, and a character whose triggered flag is set is
        // passed over.
        const tLockedPtrGuard<tCampaignInfo> info = fController.GetCampaignInfo();
        if (main.GetCurrentPrestige() < info->GetTriggerPrestige() || (main.GetFlags() & kTriggeredFlag) != 0)
            return -1;
        name = info->GetTriggerMission();
    }
    const int32_t found = FindMission(name);
    if (found >= 0)
        fPrepared.SetHaveTriggeredMission(true);
    return found;
}

int32_t tTaskDetermineMissionList::SequenceRule() const
{
    const tServCharacter& main = fSubject.GetMainCharacter();
    const auto score = static_cast<int64_t>(main.GetNextMissionScore());
    std::string name;
    // With a maximum of 100 and a score of 30, draws 0 to 30 pass, which is 31 in 100. A score of
    // 0 is ruled out before any draw is taken.
    if (score > 0 && Draw(fSettings.GetMaxSequenceScore()) <= score)
        name = main.GetNextMissionTitle();
    return name.empty() ? -1 : FindMission(name);
}

bool tTaskDetermineMissionList::FillOutMissionProfile(size_t position, int32_t forced)
{
    if (fWorkingMissionInfoVector.empty()) {
        nLog::ErrorStream << fSubject.GetLogPrefix() << "FillOutMissionProfile() has no missions to select from!"
                          << nLog::EndMessage;
        return false;
    }
    const size_t missions = fWorkingMissionInfoVector.size();
    const std::vector<int32_t> main = MainScores();
    // Also needed for a forced mission, because OtherScore is what puts the candidates on the
    // teams copied into the profile.
    std::vector<int32_t> others(missions);
    for (size_t j = 0; j < missions; ++j)
        others[j] = OtherScore(fWorkingMissionInfoVector[j]);
    const tPreparedMissions::tProfileList& profiles = fPrepared.GetMissionProfiles();
    std::vector<int32_t> totals(missions);
    size_t best = 0;
    int32_t bestTotal = -1;
    for (size_t j = 0; j < missions; ++j) {
        const tMissionProfile::tMissionInfo& info = fWorkingMissionInfoVector[j];
        int32_t total = -1;
        if (main[j] >= 0 && others[j] >= 0)
            total = static_cast<int32_t>(static_cast<float>(main[j]) * fSettings.GetByMainCharacter() +
                                         static_cast<float>(others[j]) * fSettings.GetByOtherCharacters());
        // The negative totals below only mark a mission as not selectable; their different values
        // are not told apart later. Such a mission can still be taken when forced. A total of 0
        // skips these checks and stays selectable.
        if (total > 0) {
            const tMissionDescription* description = info.GetSpecification();
            if (description != nullptr && nScriptApi::SelectionKind(*description) == 1)
                total = -5;
            const int32_t rarity = description == nullptr ? 0 : nScriptApi::Rarity(*description);
            // With rarity 4 the mission stays on a draw of 0, one draw in four. Rarity 0 or 1
            // takes no draw.
            if (rarity > 1 && Draw(rarity) != 0)
                total = -2;
            for (size_t p = 0; p < profiles.size(); ++p) {
                // The profile being filled still has an empty name, so without this skip it would
                // set each mission with a positive total to -4.
                if (p == position)
                    continue;
                if (profiles[p].fInfo.fName == info.fName)
                    total = -3;
                else if (profiles[p].fInfo.fName.empty())
                    total = -4;
            }
        }
        totals[j] = total;
        // The strict comparison keeps the first of equal totals, and starting from -1 lets a total
        // of 0 win.
        if (total > bestTotal) {
            bestTotal = total;
            best = j;
        }
    }
    size_t chosen = best;
    if (forced >= 0) {
        chosen = static_cast<size_t>(forced);
    } else if (fSettings.GetMonteCarloMissionSelect() != 0) {
        // With a best total below 1 no threshold could be drawn, so no try is made.
        int32_t tries = bestTotal < 1 ? 0 : fSettings.GetMaxMonteCarloTries();
        bool drawn = false;
        while (tries > 0 && !drawn) {
            // Accepts a mission in proportion to its total. With totals 50 and 100, the threshold
            // runs from 0 to 99: the first passes for 50 of 100 values, the second always. If
            // every try fails, the best mission stands, provided its total is not negative.
            const int32_t threshold = Draw(bestTotal);
            const auto index = static_cast<size_t>(Draw(static_cast<int32_t>(missions)));
            if (totals[index] > threshold) {
                chosen = index;
                drawn = true;
            } else {
                --tries;
            }
        }
        if (!drawn && bestTotal < 0) {
            nLog::InfoStream << fSubject.GetLogPrefix()
                             << "No missions where scored high enough to match this character!" << nLog::EndMessage;
            return false;
        }
    } else if (bestTotal < 0) {
        nLog::InfoStream << fSubject.GetLogPrefix() << "No missions were scored high enough to match this character"
                         << nLog::EndMessage;
        return false;
    }
    fPrepared.GetMissionProfiles()[position].fInfo = fWorkingMissionInfoVector[chosen];
    return true;
}

std::vector<int32_t> tTaskDetermineMissionList::MainScores() const
{
    std::vector<int32_t> scores;
    for (const tMissionProfile::tMissionInfo& info : fWorkingMissionInfoVector)
        scores.push_back(MainScore(info));
    return scores;
}

// A missing row or race fails the validation, and the neutral ratio is the value returned should
// control go on.
float tTaskDetermineMissionList::Tension(int32_t race) const
{
    const float neutral = fSettings.GetNeutralRatio();
    const tPoliticalTensionMatrix::tPoliticalTensionVector* row = fSubject.GetTensionRow();
    if (row != nullptr)
        for (const auto& entry : row->GetEntries())
            if (entry.GetRace() == race)
                return entry.GetRatio();
    QV_VALIDATE_TEXT(false, "found");
    return neutral;
}

int32_t tTaskDetermineMissionList::MainScore(const tMissionProfile::tMissionInfo& info) const
{
    const tMissionDescription* description = info.GetSpecification();
    if (description == nullptr)
        return 0;
    const tMissionMatcherSettings& s = fSettings;
    const tServCharacter& main = fSubject.GetMainCharacter();
    const tMetaMapHex& hex = fSubject.GetHex();
    const auto hexControl = static_cast<int64_t>(hex.GetPoliticalControl());
    const bool ownHex = hexControl == main.GetPoliticalControl();

    int32_t fleet = 0;
    const auto primary = std::find_if(info.fTeamVector.begin(), info.fTeamVector.end(),
                                      [](const tTeamInfo& team) { return team.fSlot.fSlotKind == kTeamKindPrimary; });
    if (primary != info.fTeamVector.end()) {
        const tFleet own = FleetOf(main);
        const tFleetScores scores(s);
        fleet += CountScore(scores, primary->fStrength, own.fShips);
        fleet += BPVScore(scores, primary->fStrength, own.fBPV);
    }
    // The same amount is added or taken away: added only when the character holds a base ship and
    // stands in a hex of its own.
    if ((nScriptApi::MissionFlags(*description) & kPlaceBaseFlag) != 0)
        fleet += HoldsBaseShip(main) && ownHex ? s.GetPlaceBaseMissionScore() : -s.GetPlaceBaseMissionScore();

    int32_t politics = 0;
    // Only the lowest of the three bits counts, so a relation of 3 is scored as 1.
    const int32_t relation = nScriptApi::HexRelation(*description);
    if (ownHex) {
        if ((relation & 1) != 0)
            politics = s.GetLookingForOwnHexInOwn();
        else if ((relation & 2) != 0)
            politics = s.GetLookingForEnemyHexInOwn();
        else if ((relation & 4) != 0)
            politics = s.GetLookingForAllyHexInOwn();
    } else {
        // A neutral hex takes the neutral ratio without searching the row. Ratios on a limit fall
        // on the enemy side for bits 1 and 2 but on the ally side for bit 4: with limits 0.3 and
        // 0.6, a tension of 0.6 reads as enemy for the first two and as neutral for the last.
        const float t = hexControl == kNeutralRace ? s.GetNeutralRatio() : Tension(static_cast<int32_t>(hexControl));
        if ((relation & 1) != 0)
            politics = t >= s.GetNeutralRatio() ? s.GetLookingForOwnHexInEnemy()
                       : t >= s.GetAllyRatio()  ? s.GetLookingForOwnHexInNeutral()
                                                : s.GetLookingForOwnHexInAlly();
        else if ((relation & 2) != 0)
            politics = t >= s.GetNeutralRatio() ? s.GetLookingForEnemyHexInEnemy()
                       : t >= s.GetAllyRatio()  ? s.GetLookingForEnemyHexInNeutral()
                                                : s.GetLookingForEnemyHexInAlly();
        else if ((relation & 4) != 0)
            politics = t <= s.GetAllyRatio()      ? s.GetLookingForAllyHexInAlly()
                       : t <= s.GetNeutralRatio() ? s.GetLookingForAllyHexInNeutral()
                                                  : s.GetLookingForAllyHexInEnemy();
    }

    const auto mask = static_cast<uint32_t>(nScriptApi::TerrainMask(*description));
    const int32_t terrain = MatchTerrainType(hex.GetTerrainType(), mask) * s.GetTerrainTypeScoreForMatching() +
                            MatchPlanetType(hex.GetPlanetType(), mask) * s.GetPlanetTypeScoreForMatching() +
                            MatchBaseType(hex.GetStarbaseType(), mask) * s.GetBaseTypeScoreForMatching();

    const int32_t maxRecent = s.GetMaxLastPlayedScore();
    const int32_t tracked = s.GetNumMissionsTracked();
    const int32_t rarity = nScriptApi::Rarity(*description);
    int32_t recent = maxRecent;
    {
        const tLockedPtrGuard<tServCharacter::tMissionList> played = main.GetMissionsPlayed();
        if (played.Get() != nullptr) {
            int32_t k = 0;
            for (const std::string& name : *played) {
                if (name == info.fName) {
                    // A play among the first entries, as many as the rarity, clears the whole
                    // score. Otherwise the deduction shrinks with the position: with a maximum of
                    // 100, 10 tracked and position 2, it is 100 * 8 / 10 = 80, leaving 20.
                    // Repeated plays each deduct, so the score can fall below 0.
                    if (rarity > k)
                        recent = 0;
                    else if (tracked != 0)
                        recent -= static_cast<int32_t>(static_cast<int64_t>(maxRecent) * (tracked - k) / tracked);
                }
                ++k;
            }
        }
    }
    return Weighted(recent, s.GetWeightMissionsLastPlayed()) + Weighted(politics, s.GetWeightPoliticsScore()) +
           Weighted(terrain, s.GetWeightTerrainScore()) + Weighted(fleet, s.GetWeightFleetScore());
}

// Appends one candidate per nearby character to each team, even at score 0, then returns the
// highest score, or 0 without candidates. A single negative candidate returns -1, which makes
// FillOutMissionProfile rule the mission out.
int32_t tTaskDetermineMissionList::OtherScore(tMissionProfile::tMissionInfo& info)
{
    const tMissionDescription* description = info.GetSpecification();
    const int32_t flags = description == nullptr ? 0 : nScriptApi::MissionFlags(*description);
    tNearbyScoring& scoring = NearbyScoring();
    const size_t nearby = scoring.fOthers.size();
    // Team by team, each character in order: every team's candidates in the characters'
    // order, as character by character.
    for (tTeamInfo& team : info.fTeamVector) {
        team.fScores.reserve(team.fScores.size() + nearby);
        for (size_t i = 0; i < nearby; ++i) {
            const tNearbyScoring::tOther& other = scoring.fOthers[i];
            int32_t score = 0;
            // When humans may not meet humans, a human keeps the score 0 on every team.
            if (!other.fHuman || scoring.fHumans) {
                const int32_t relationship = RelationshipScore(scoring, other.fEmpire, team);
                if (relationship != 0) {
                    score = relationship;
                    const int32_t fleet = FleetScore(scoring, scoring.fFleets[i], team, flags);
                    // A fleet score of 0 or less replaces the relationship score instead of being
                    // added, so a good relation cannot hide an unfit fleet.
                    score = fleet < 1 ? fleet : score + fleet;
                }
            }
            tCharacterScore& candidate = team.fScores.emplace_back();
            candidate.fCharacter = other.fID;
            // The field is unsigned, so -5 is stored as 4294967291; the cast back in the loop
            // below restores the sign before the test for negatives.
            candidate.fScore = static_cast<uint32_t>(score);
        }
    }
    int32_t best = 0;
    for (const tTeamInfo& team : info.fTeamVector)
        for (const tCharacterScore& candidate : team.fScores) {
            const auto score = static_cast<int32_t>(candidate.fScore);
            if (score < 0)
                return -1;
            best = std::max(best, score);
        }
    return best;
}

int32_t tTaskDetermineMissionList::RelationshipScore(tNearbyScoring& s, int32_t race, const tTeamInfo& team) const
{
    if (team.fSlot.fSlotKind == kTeamKindPrimary || team.fSlot.fSlotKind == kTeamKindNone)
        return 0;
    const int32_t own = fSubject.GetMainCharacter().GetPoliticalControl();
    const auto mask = static_cast<uint32_t>(team.fValueB);
    // The range test comes first because shifting by a negative amount or by 32 or more is
    // undefined. The neutral race passes the next test even when the mask leaves it out.
    const bool inMask = race >= 0 && race < 32 && (mask & (1u << race)) != 0;
    if (!inMask && race != kNeutralRace)
        return 0;
    const float t = race >= 0 && race < kTensionRaces ? NearbyTension(s, race) : s.fNeutralRatio;
    const float lowest = s.fLowest;
    const bool pirate = IsMarauthOrMonster(race);
    int32_t score = s.fMaxRelationship;
    switch (static_cast<uint32_t>(team.fValueA) & 0xFFFF0000u) {
    case kTeamRelationOwnEmpire:
        if (race != own || pirate)
            score = 0;
        break;
    case kTeamRelationEnemyOf:
        // The second test overrides the first. With an ally limit of 0.3 and a neutral limit of
        // 0.6, tension 0.7 keeps the full score, 0.5 gets the poor one and 0.2 gets 0.
        if (t < s.fNeutralRatio)
            score = s.fPoorEnemy;
        if (t < s.fAllyRatio)
            score = 0;
        break;
    case kTeamRelationWorstEnemyOf:
        if (t < s.fNeutralRatio)
            score = s.fPoorEnemy;
        if (t != 1.0f)
            score = s.fDecentWorstEnemy;
        if (t < s.fAllyRatio)
            score = 0;
        break;
    case kTeamRelationAllyOf:
        // The character's own empire gets the fixed score 1 on ally teams, whatever its tension.
        if (race == own)
            return 1;
        if (t > s.fAllyRatio)
            score = s.fPoorAlly;
        if (t > s.fNeutralRatio || pirate)
            score = 0;
        break;
    case kTeamRelationBestAllyOf:
        if (race == own)
            return 1;
        if (pirate)
            score = 0;
        else if (t < s.fAllyRatio)
            score = t == lowest ? s.fMaxRelationship : s.fDecentAlly;
        else if (t < s.fNeutralRatio)
            score = s.fPoorAlly;
        else
            score = 0;
        break;
    case kTeamRelationAnyRace:
        if (pirate)
            score = 0;
        break;
    case kTeamRelationOtherRace:
        if (race == own || pirate)
            score = 0;
        break;
    default:
        QV_VALIDATE_TEXT(false, "false");
        break;
    }
    return score;
}

int32_t tTaskDetermineMissionList::FleetScore(const tNearbyScoring& scoring, const tFleet& fleet, const tTeamInfo& team,
                                              int32_t flags) const
{
    bool fieldsBase = false;
    bool fieldsPlanet = false;
    for (const tShipStrength& each : team.fStrength.fShips) {
        fieldsBase = fieldsBase || IsBase(static_cast<uint32_t>(each.fMinClass));
        fieldsPlanet = fieldsPlanet || IsPlanet(static_cast<uint32_t>(each.fMinClass));
    }
    const tFleetScores& s = scoring.fFleetScores;
    int32_t score = CountScore(s, team.fStrength, fleet.fShips);
    // A negative count score stands alone, so a good BPV cannot lift it back up.
    if (score >= 0)
        score += BPVScore(s, team.fStrength, fleet.fBPV);
    const int32_t bonus = s.fBaseBonus;
    // A team that fields a base needs one in the fleet: with a bonus of 50, a fleet without one
    // drops to -50, whatever it scored before. When the team fields none but the mission has the
    // flag, a fleet with a base is set to 0.
    if (fieldsBase)
        score = fleet.fBase ? score + bonus : -bonus;
    else if ((flags & kBasesOnlyFlag) != 0 && fleet.fBase)
        score = 0;
    // Planets use the base bonus too. This step runs last and can override the one above: if the
    // team fields both, a fleet with a base but no planet ends at minus the bonus.
    if (fieldsPlanet)
        score = fleet.fPlanet ? score + bonus : -bonus;
    else if ((flags & kPlanetsOnlyFlag) != 0 && fleet.fPlanet)
        score = 0;
    return score;
}

}  // namespace nAsynchMissionProcedures
