/*
 * Seats characters in the teams of one prepared mission and describes computer captains for the
 * teams left open. Run() places the choosing player, then the best candidate, then the optional
 * teams. Each seating may record an enemy or ally race in the shared choice state, and it strikes
 * the character from the candidate lists so nobody is seated twice. Teams still wanting a captain
 * are noted in fNeededSlots, which BuildAIParameters() turns into parameters with a race, a rank
 * and ship strengths. It relies on Run() having gone first, because the recorded races steer its
 * race choice.
 */
#include "Meta/Servers/Mission/AsynchMissionProcedures/TaskAssignTeams.h"

#include "CORE/vxr3d/math/SaturatedTruncation.h"
#include "Meta/Servers/Mission/AsynchMissionProcedures/TaskDetermineMissionList.h"
#include "Meta/Servers/Mission/MissionMatcherCtlrS.h"
#include "common/Log/LogStream.h"

#include <algorithm>

namespace nAsynchMissionProcedures {

namespace {

// The relation's kind sits in the upper 16 bits; the lower half is masked off before any
// comparison, so 0x00020001 is compared as 0x00020000.
constexpr uint32_t kRelationMask = 0xFFFF0000u;
// Candidates past this count, in the tension row's order, are never scored.
constexpr size_t kMostScoredRaces = 10;
constexpr int32_t kRankDraws = 16;
constexpr int32_t kHighestRank = 7;
constexpr int32_t kMostAIShips = 3;

bool IsEnemyCode(uint32_t code)
{
    return code == kTeamRelationEnemyOf || code == kTeamRelationWorstEnemyOf;
}

bool IsAllyCode(uint32_t code)
{
    return code == kTeamRelationAllyOf || code == kTeamRelationBestAllyOf;
}

bool IsKnownCode(uint32_t code)
{
    return code == kTeamRelationOwnEmpire || IsEnemyCode(code) || IsAllyCode(code) || code == kTeamRelationAnyRace ||
           code == kTeamRelationOtherRace;
}

// A mission's team relation that is none of the seven, an Error line; the team's race
// is chosen as for an enemy or an ally without the tension's weight.
void ReportUnknownRelation(const tChoiceState& choice, uint32_t relation)
{
    nLog::ErrorStream << choice.fLogPrefix << "A team of the mission has the relation 0x" << std::hex << relation
                      << std::dec << ", which is no team relation" << nLog::EndMessage;
}

// The range is tested before the shift, because shifting a 32-bit value by a negative amount or by
// 32 and more is undefined. Race 3 passes with mask 0x8 and fails with 0x4.
bool InMask(int32_t race, uint32_t mask)
{
    return race >= 0 && race < 32 && (mask & (1u << race)) != 0;
}

}  // namespace

// The first enemy and the first ally race stay; later teams don't overwrite them. The result tells
// only whether the code is known, not whether anything was recorded: own empire, any race and
// other race return true and record nothing.
bool RecordRaceChoice(tChoiceState& choice, uint32_t relation, int32_t race)
{
    const uint32_t code = relation & kRelationMask;
    if (IsEnemyCode(code)) {
        if (choice.EnemyRace() == tMatchedMission::kNoSideValue)
            choice.EnemyRace() = race;
    } else if (IsAllyCode(code)) {
        if (choice.AllyRace() == tMatchedMission::kNoSideValue)
            choice.AllyRace() = race;
    }
    return IsKnownCode(code);
}

// The parameters list may be null when only Run() is wanted; BuildAIParameters() then returns
// false at once.
tTaskAssignTeams::tTaskAssignTeams(tPreparedMissions& prepared, tMissionMatcherCtlrS& controller, tChoiceState& choice,
                                   std::vector<tAICharacterParameters>* parameters)
    : fPrepared(prepared),
      fController(controller),
      fChoice(choice),
      fParameters(parameters)
{
}

tTaskAssignTeams::~tTaskAssignTeams() = default;

// The player goes first so that their race is recorded, and their own scores are struck, before
// any candidate is compared. The list of placed ids carries the best candidate over to the
// optional teams.
void tTaskAssignTeams::Run()
{
    AssignPrimaryTeamToSlot();
    std::vector<nDatabase::tID> placed;
    FillBestCandidateTeam(placed);
    FillOptionalTeams(placed);
}

void tTaskAssignTeams::AssignCharacterToTeam(const tServCharacter& character, tTeamInfo& team)
{
    team.fSlot.SetCharacter(&character);
    const auto relation = static_cast<uint32_t>(team.fValueA);
    // The primary team is the player's own: without a relation it is the own empire.
    const bool ownTeam = team.fSlot.fSlotKind == kTeamKindPrimary && (relation & kRelationMask) == 0;
    // RecordRaceChoice() must stay the first operand: it has to run for the player's own team too,
    // where only the error line is suppressed.
    if (!RecordRaceChoice(fChoice, relation, character.GetPoliticalControl()) && !ownTeam)
        ReportUnknownRelation(fChoice, relation);
    const uint32_t id = character.GetID().Get();
    // Erasing moves or destroys scores in the lists, this team's included, so a pointer or
    // reference into fScores must not be used after this call.
    for (tTeamInfo& other : Teams())
        std::erase_if(other.fScores, [id](const tCharacterScore& score) { return score.fCharacter.Get() == id; });
}

void tTaskAssignTeams::AssignPrimaryTeamToSlot()
{
    auto primary = std::find_if(Teams().begin(), Teams().end(),
                                [](const tTeamInfo& team) { return team.fSlot.fSlotKind == kTeamKindPrimary; });
    if (primary == Teams().end()) {
        nLog::ErrorStream << fChoice.fLogPrefix
                          << "AssignPrimaryTeamToSlot() has a potential mission with no PrimaryTeam"
                          << nLog::EndMessage;
        // The end callback is optional. The human count is left alone on this path, since no
        // player was seated.
        if (fChoice.fEnd)
            fChoice.fEnd();
        return;
    }
    AssignCharacterToTeam(fChoice.fCharacter, *primary);
    fPrepared.SetNumHumanPlayers(fPrepared.GetNumHumanPlayers() + 1);
}

// Copies the nearby character first: placing it changes the candidate lists, never the
// nearby characters, but the character must outlive the erasures it causes.
void tTaskAssignTeams::Place(const tCharacterScore& candidate, tTeamInfo& team, std::vector<nDatabase::tID>* placed)
{
    const nDatabase::tID id = candidate.fCharacter;
    const tServCharacter* found = FindCharacter(fPrepared.GetNearbyCharacters(), id);
    // A candidate that is not among the nearby characters changes nothing; FillBestCandidateTeam()
    // notices this by the placed list not growing.
    if (found == nullptr)
        return;
    AssignCharacterToTeam(*found, team);
    if (placed != nullptr)
        placed->push_back(id);
    if (found->IsHuman())
        fPrepared.SetNumHumanPlayers(fPrepared.GetNumHumanPlayers() + 1);
}

// Handles only the first team of this kind. Since the best score starts at 0, a score of zero or
// less never wins, even with a minimum of 0, and a tie keeps the earlier candidate.
void tTaskAssignTeams::FillBestCandidateTeam(std::vector<nDatabase::tID>& placed)
{
    auto team = std::find_if(Teams().begin(), Teams().end(),
                             [](const tTeamInfo& t) { return t.fSlot.fSlotKind == kTeamKindBestCandidate; });
    if (team == Teams().end())
        return;
    const tCharacterScore* best = nullptr;
    int32_t bestScore = 0;
    for (const tCharacterScore& candidate : team->fScores) {
        const auto score = static_cast<int32_t>(candidate.fScore);
        if (score > bestScore) {
            best = &candidate;
            bestScore = score;
        }
    }
    const size_t humansBefore = placed.size();
    if (best != nullptr && bestScore >= fController.GetSettings().GetMinimumScoreToAssignToSlot()) {
        // Copied because the placement erases the very entry that the pointer refers to.
        const tCharacterScore chosen = *best;
        Place(chosen, *team, &placed);
    }
    // An unchanged size covers every way to end up without a character: no candidates, a best
    // score under the minimum, or one not found nearby. The slot then goes to a computer captain.
    if (placed.size() == humansBefore)
        fChoice.fNeededSlots.push_back({static_cast<uint32_t>(team->fSlot.fSlotIndex), true});
}

// With the Monte Carlo setting on, no candidate is looked at and every optional team goes straight
// to the random draw.
void tTaskAssignTeams::FillOptionalTeams(const std::vector<nDatabase::tID>& placed)
{
    const tMissionMatcherSettings& settings = fController.GetSettings();
    const bool monteCarlo = settings.GetMonteCarloSelectPlayer() != 0;
    const int32_t minimum = settings.GetMinimumScoreToAssignToSlot();
    for (tTeamInfo& team : Teams()) {
        if (team.fSlot.fSlotKind != kTeamKindOptional)
            continue;
        const tCharacterScore* selected = nullptr;
        int32_t selectedScore = 0;
        bool matched = false;
        if (!monteCarlo) {
            for (const tCharacterScore& candidate : team.fScores) {
                const auto score = static_cast<int32_t>(candidate.fScore);
                if (score > selectedScore &&
                    std::find(placed.begin(), placed.end(), candidate.fCharacter) == placed.end()) {
                    selected = &candidate;
                    selectedScore = score;
                }
            }
            matched = selected != nullptr && selectedScore >= minimum;
        }
        if (matched) {
            const tCharacterScore chosen = *selected;
            Place(chosen, team, nullptr);
            continue;
        }
        // The team's factor acts as the chance of getting a computer captain. A draw of 16384
        // gives r of about 0.5, so a factor of 0.6 requests one and 0.4 leaves the team empty.
        const float r = static_cast<float>(fController.Random()) / 32767.0f;
        if (team.fFactor > r)
            fChoice.fNeededSlots.push_back({static_cast<uint32_t>(team.fSlot.fSlotIndex), true});
    }
}

int32_t tTaskAssignTeams::DrawRank()
{
    int32_t rank = fChoice.fCharacter.GetRank();
    // Of the sixteen outcomes one gives rank 0, two lower the player's rank by two, three lower it
    // by one, four keep it, three raise it by one, two raise it by two and one gives the highest
    // rank.
    const int32_t d = fController.Random() % kRankDraws;
    if (d == 0)
        rank = 0;
    else if (d <= 2)
        rank -= 2;
    else if (d <= 5)
        rank -= 1;
    else if (d <= 9)
        ;
    else if (d <= 12)
        rank += 1;
    else if (d <= 14)
        rank += 2;
    else
        rank = kHighestRank;
    // Keeps the shifted rank in range: a player of rank 1 drawing 1 would get -1 and gets 0; rank
    // 6 drawing 14 would get 8 and gets 7.
    return std::clamp(rank, 0, kHighestRank);
}

// Appends to the caller's list without clearing it, and returns true only if at least one entry
// was added.
bool tTaskAssignTeams::BuildAIParameters()
{
    if (fParameters == nullptr)
        return false;
    const tMissionMatcherSettings& settings = fController.GetSettings();
    int32_t difficulty = 0;
    {
        // The block ends the guard's life right after the one value is read, so it isn't held
        // during the work below.
        tLockedPtrGuard<tCampaignInfo> info = fController.GetCampaignInfo();
        difficulty = info->GetCampaignDifficulty();
    }
    // Stays at 1 for a difficulty outside 0 to 2, leaving the strengths unscaled.
    float m = 1.0f;
    if (difficulty == 0)
        m = settings.GetCaptainDiff();
    else if (difficulty == 1)
        m = settings.GetCommodoreDiff();
    else if (difficulty == 2)
        m = settings.GetAdmiralDiff();
    int32_t n = 0;
    int32_t a = 0;
    {
        tLockedPtrGuard<tServCharacter::tShipList> ships = fChoice.fCharacter.GetShipCache();
        // Summed in 64 bits so that many large values can't overflow before the division; a player
        // without ships gets an average of 0 instead of a division by zero.
        int64_t sum = 0;
        for (const tServCharacter::tShipCache& ship : *ships)
            sum += ship.GetBPV();
        n = static_cast<int32_t>(ships->size());
        a = n > 0 ? static_cast<int32_t>(sum / n) : 0;
    }
    const tHexPoint position(fPrepared.GetX(), fPrepared.GetY());
    bool appended = false;
    for (const tNeededSlot& slot : fChoice.fNeededSlots) {
        if (!slot.fNeeded)
            continue;
        auto team = std::find_if(Teams().begin(), Teams().end(), [&](const tTeamInfo& t) {
            return t.fSlot.fSlotIndex == static_cast<int32_t>(slot.fSlotIndex);
        });
        if (team == Teams().end())
            continue;
        const int32_t race = ChooseRace(static_cast<uint32_t>(team->fValueA), static_cast<uint32_t>(team->fValueB));
        const int32_t rank = DrawRank();
        // Relative entries become absolute bounds around the player's average ship value. Factors
        // 0.5 and 1.5 with a multiplier of 2 and an average of 100 give 100 to 300. Without ships
        // there is no average, and the entries keep the values they have.
        if (n > 0)
            for (tShipStrength& entry : team->fStrength.fShips)
                if (entry.fRelative) {
                    entry.fMinValue = SaturatedTruncation(entry.fLowFactor * m * static_cast<float>(a));
                    entry.fMaxValue = SaturatedTruncation(entry.fHighFactor * m * static_cast<float>(a));
                }
        // Copied after the bounds are computed so that the parameters carry them; the ship count
        // and flag set next stay out of the team itself.
        tStrength strength = team->fStrength;
        strength.fHasShips = 1;
        // The computer captain gets as many ships as the player, within 1 to 3: no ships gives 1,
        // two give 2, eight give 3.
        strength.fShipCount = static_cast<uint32_t>(std::clamp(n, 1, kMostAIShips));
        fParameters->emplace_back(static_cast<uint32_t>(race), position, static_cast<uint32_t>(rank),
                                  fChoice.fCharacter.GetRating(), strength, slot.fSlotIndex, 0, false, true);
        appended = true;
    }
    return appended;
}

int32_t tTaskAssignTeams::ChooseRace(uint32_t relation, uint32_t raceMask)
{
    const uint32_t code = relation & kRelationMask;
    const int32_t player = fChoice.fCharacter.GetPoliticalControl();
    // A race already recorded for this side is reused without looking at the mask or any score,
    // which keeps the teams of one side on the same race.
    if (IsEnemyCode(code) && fChoice.EnemyRace() != tMatchedMission::kNoSideValue)
        return fChoice.EnemyRace();
    if (IsAllyCode(code) && fChoice.AllyRace() != tMatchedMission::kNoSideValue)
        return fChoice.AllyRace();
    const bool known = IsKnownCode(code);
    if (!known)
        ReportUnknownRelation(fChoice, relation);
    if (code == kTeamRelationOwnEmpire)
        return fChoice.fCharacter.GetRace();

    struct tCandidate {
        int32_t fRace;
        float fTension;
        float fDistance;
    };
    // Only races in the player's tension row that the mask allows can compete. Without a row the
    // list stays empty and the fallback below decides.
    std::vector<tCandidate> candidates;
    if (const auto* row = fChoice.TensionRow(player))
        for (const auto& entry : row->GetEntries())
            if (InMask(entry.GetRace(), raceMask))
                candidates.push_back({entry.GetRace(), entry.GetRatio(), 0.0f});
    // Adds closeness to candidates already listed; a race with no distance entry keeps 0 and
    // competes on tension alone.
    for (const tDistanceToEmpireBase& distance : fChoice.fDistances)
        if (InMask(distance.GetEmpire(), raceMask))
            for (tCandidate& candidate : candidates)
                if (candidate.fRace == distance.GetEmpire())
                    candidate.fDistance = distance.GetCloseness();

    const bool enemy = IsEnemyCode(code);
    if (candidates.empty()) {
        const bool ownRace = !enemy && code != kTeamRelationOtherRace;
        const int32_t race = ownRace ? fChoice.fCharacter.GetRace() : kMarauthRace;
        nLog::InfoStream << fChoice.fLogPrefix << "No race to choose from for a computer character; it gets race "
                         << race << nLog::EndMessage;
        return race;
    }

    const tMissionMatcherSettings& settings = fController.GetSettings();
    const float wd = settings.GetDistanceWeight();
    // Stays 0 for any race and other race, so only distance counts for them.
    float wt = 0.0f;
    if (code == kTeamRelationEnemyOf || code == kTeamRelationAllyOf || !known)
        wt = 1.0f;
    else if (code == kTeamRelationWorstEnemyOf || code == kTeamRelationBestAllyOf)
        wt = settings.GetTensionWeight();
    const auto hexControl = static_cast<int32_t>(fChoice.fHex.GetPoliticalControl());
    // Picks the weight by who holds the hex: 0 for the player's own empire, 1 for neutral, 2 for
    // anyone else.
    const int32_t k = hexControl == player ? 0 : hexControl == kNeutralEmpire ? 1 : 2;
    const float marauth[] = {settings.GetMarauthDomesticWeight(), settings.GetMarauthNeutralWeight(),
                             settings.GetMarauthEnemyWeight()};

    // The first candidate stands if no score rises above zero.
    int32_t result = candidates.front().fRace;
    float best = 0.0f;
    const size_t scored = std::min(candidates.size(), kMostScoredRaces);
    for (size_t i = 0; i < scored; ++i) {
        const tCandidate& c = candidates[i];
        float s = 0.0f;
        if (enemy) {
            if (c.fRace != player) {
                // High tension makes a likelier enemy: weights 0.5 and 1, closeness 0.4 and
                // tension 0.6 give 0.8. The ally check comes last so that it also cancels the
                // fixed score of kMarauthRace.
                s = wd * c.fDistance + wt * c.fTension;
                if (c.fRace == kMarauthRace)
                    s = marauth[k];
                if (c.fRace == fChoice.AllyRace())
                    s = 0.0f;
            }
        } else {
            // Here low tension scores higher: weights 0.5 and 1, closeness 0.4 and tension 0.2
            // give 1.0. The recorded enemy race drops to zero, so it can't win as an ally.
            s = static_cast<float>(static_cast<double>(wd) * c.fDistance +
                                   static_cast<double>(wt) * (1.0 - static_cast<double>(c.fTension)));
            if (c.fRace == fChoice.EnemyRace())
                s = 0.0f;
        }
        if (s > best && !(code == kTeamRelationOtherRace && c.fRace == player)) {
            result = c.fRace;
            best = s;
        }
    }
    return result;
}

}  // namespace nAsynchMissionProcedures
