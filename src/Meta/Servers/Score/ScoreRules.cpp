/*
 * Turns a finished battle's reports into new character state, ratings and a verdict for the hex,
 * working on the objects passed in. ScoreCharacter stores each character's last battle result,
 * which UpdateRatings and DecideOutcome then read, so a character has to be scored before either
 * can use that battle's value. UpdateRatings writes ratings only, while DecideOutcome changes no
 * character and returns its verdict. List order matters to both: later rating pairs build on
 * earlier ones, and position decides which race is named when results or tensions are equal.
 */
#include "Meta/Servers/Score/ScoreRules.h"

#include <array>
#include <cmath>

namespace nScoreRules {

namespace {

constexpr uint32_t kBackFromBattle = tServCharacter::kAvailable;
constexpr uint32_t kInBattle = tServCharacter::kInMission | tServCharacter::kHostingMission;
constexpr int32_t kClearNextMission = -1;
constexpr float kHumanResultCut = 0.05f;

// The owner's tension towards each race as the matrix's lookup finds it (the first entry
// of the race in the owner's rows), 0.0 for a race it lacks; the races of the enumeration
// are kept in a table made once per battle (walked backwards, so the first entry stays).
class tOwnerTensions {
public:
    // Keeps a reference, so the matrix must outlive this object. Several rows of the same owner
    // are merged into the one table.
    tOwnerTensions(const tPoliticalTensionMatrix& matrix, int32_t owner) : fMatrix(matrix), fOwner(owner)
    {
        const auto& rows = matrix.GetRows();
        for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
            if (row->GetRace() != owner)
                continue;
            const auto& entries = row->GetEntries();
            for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
                if (entry->GetRace() >= 0 && entry->GetRace() < kTabled)
                    fRatios[static_cast<size_t>(entry->GetRace())] = entry->GetRatio();
        }
    }

    float Of(int32_t race) const
    {
        // The range test also keeps a negative race from being cast to a huge index. Races outside
        // the table go to the matrix's own lookup, and both paths give 0.0 when there is no entry.
        if (race >= 0 && race < kTabled)
            return fRatios[static_cast<size_t>(race)];
        tPoliticalTensionMatrix::tPoliticalTensionVector::tPoliticalTension entry;
        return fMatrix.GetTension(fOwner, race, &entry) ? entry.GetRatio() : 0.0f;
    }

private:
    static constexpr int32_t kTabled = 16;
    const tPoliticalTensionMatrix& fMatrix;
    int32_t fOwner;
    std::array<float, kTabled> fRatios{};
};

int32_t NotBelowZero(int32_t value)
{
    return value < 0 ? 0 : value;
}

}  // namespace

uint32_t RankMedal(int32_t rank)
{
    // Each medal is a bit of its own from 0x1 to 0x10, below the mission medals that start at
    // 0x20, so the two kinds never collide.
    switch (rank) {
    case 1:
        return 0x1;
    case 3:
        return 0x2;
    case 4:
        return 0x4;
    case 6:
        return 0x8;
    case 7:
        return 0x10;
    default:
        return 0;
    }
}

tScored ScoreCharacter(tServCharacter& character, const tTeamMissionCompleteResults& result,
                       const tDataSettings& settings, const tRankBonus& rankBonus, const std::string& logPrefix,
                       std::vector<tMedalAward>& medals)
{
    character.SetFlags((character.GetFlags() | kBackFromBattle) & ~kInBattle);
    character.SetMustPlay(false);

    // -1 clears, 0 keeps what is stored, and other values replace both fields. -1 must be tested
    // first, or the second branch would store it as 4294967295.
    if (result.fNextMissionScore == kClearNextMission) {
        character.SetNextMissionTitle("");
        character.SetNextMissionScore(0);
    } else if (result.fNextMissionScore != 0) {
        character.SetNextMissionTitle(result.fNextMissionTitle);
        character.SetNextMissionScore(static_cast<uint32_t>(result.fNextMissionScore));
    }

    tScored scored;
    const int32_t delta = result.fPrestige + result.fBonusPrestige;
    // Clamped before the promotion bonus is added, so a loss below 0 does not eat into the bonus.
    int32_t current = NotBelowZero(character.GetCurrentPrestige() + delta);
    // Derived from lifetime prestige rather than the stored rank, so it must be read before the
    // new lifetime value is set.
    scored.fOldRank = settings.RankOf(character.GetLifetimePrestige());
    const int32_t lifetime = NotBelowZero(character.GetLifetimePrestige() + delta);
    character.SetLifetimePrestige(lifetime);
    scored.fNewRank = settings.RankOf(lifetime);
    if (scored.fNewRank != scored.fOldRank) {
        character.SetRank(scored.fNewRank);
        scored.fRankName = settings.GetRankDisplayName(scored.fNewRank, logPrefix);
        if (scored.fNewRank > scored.fOldRank) {
            scored.fPromoted = true;
            scored.fBonus = rankBonus(scored.fRankName);
        }
        // Outside the promotion test, so dropping to rank 3 also awards 0x2. A jump over several
        // ranks awards only the medal of the rank reached.
        if (const uint32_t medal = RankMedal(scored.fNewRank); medal != 0)
            medals.emplace_back(character.GetID(), medal);
        // The bonus goes to current prestige alone, so it cannot trigger a further promotion.
        current += scored.fBonus;
    }
    character.SetCurrentPrestige(current);

    // The mask drops the rank medal bits: 0x30 leaves 0x20.
    const uint32_t missionMedals = static_cast<uint32_t>(result.fValueJ) & kMissionMedals;
    for (uint32_t bit = 0x20; bit <= 0x1000; bit <<= 1)
        if ((missionMedals & bit) != 0)
            medals.emplace_back(character.GetID(), bit);

    float value = settings.VictoryLevelValue(static_cast<uint32_t>(result.fVictoryLevel), logPrefix);
    if (character.IsHuman())
        value -= kHumanResultCut;
    // A human's level value of 0.03 would become -0.02. Stored results thus stay at 0.0 or more,
    // matching the 0.0 that DecideOutcome's bests start from.
    character.SetLastBattleResult(value < 0.0f ? 0.0f : value);
    return scored;
}

void UpdateRatings(std::vector<tServCharacter>& characters, float temperature, int32_t gain)
{
    for (tServCharacter& own : characters) {
        for (const tServCharacter& other : characters) {
            if (other.GetID() == own.GetID())
                continue;
            // Both ratings are made signed before subtracting, so a lower other rating gives a
            // negative difference instead of wrapping.
            const int32_t d = static_cast<int32_t>(other.GetRating()) - static_cast<int32_t>(own.GetRating());
            // Equal ratings give 0.5. The temperature must not be 0, as equal ratings would then
            // divide 0 by 0.
            const double expected = 1.0 / (std::exp(-static_cast<double>(d) / temperature) + 1.0);
            const double change =
                static_cast<double>(gain) * (static_cast<double>(own.GetLastBattleResult()) - expected);
            own.AddRating(static_cast<int32_t>(std::trunc(change)));
        }
    }
}

tOutcome DecideOutcome(const tMetaMapHex& hex, const tPoliticalTensionMatrix& matrix, float allyRatio,
                       float winThreshold, const std::vector<tServCharacter>& characters)
{
    tOutcome outcome;
    outcome.fOwnerRace = static_cast<int32_t>(hex.GetPoliticalControl());
    bool humanLed = false;
    if (outcome.fOwnerRace == kNeutralRace) {
        bool tie = false;
        for (const tServCharacter& character : characters) {
            const float result = character.GetLastBattleResult();
            // The best starts at 0.0, so a result of 0.0 never leads but does count as a tie.
            if (result > outcome.fAttackerBest) {
                if (character.IsHuman())
                    humanLed = true;
                // Once a human has led, a computer can no longer take the lead, however high its
                // result.
                if (humanLed && !character.IsHuman())
                    continue;
                outcome.fAttackerBest = result;
                outcome.fAttackingRace = character.GetPoliticalControl();
                tie = false;
            } else if (result == outcome.fAttackerBest) {
                tie = true;
            }
        }
        outcome.fOutcome = tie ? 0 : 1;
        return outcome;
    }

    const tOwnerTensions tensions(matrix, outcome.fOwnerRace);
    float bestTension = 0.0f;
    float bestTensionResult = 0.0f;
    int32_t bestTensionRace = kNoRace;
    for (const tServCharacter& character : characters) {
        const int32_t race = character.GetPoliticalControl();
        const float result = character.GetLastBattleResult();
        const float tension = tensions.Of(race);
        // Tracked for both sides as a fallback attacker. With >= the later of two equally tense
        // races is kept.
        if (tension >= bestTension && race != outcome.fOwnerRace) {
            bestTensionRace = race;
            bestTension = tension;
            bestTensionResult = result;
        }
        // Tension up to allyRatio puts a race on the defending side. The strict comparison below
        // keeps the first of equal defenders and never records one at 0.0.
        if (allyRatio >= tension) {
            if (result > outcome.fDefenderBest) {
                outcome.fDefenderBest = result;
                outcome.fDefendingRace = race;
            }
        } else if (result >= outcome.fAttackerBest) {
            // Reached with >=, so a later attacker with an equal result replaces the earlier one,
            // unless a human has led and it is a computer.
            if (character.IsHuman())
                humanLed = true;
            if (humanLed && !character.IsHuman())
                continue;
            outcome.fAttackerBest = result;
            outcome.fAttackingRace = race;
        }
    }
    if (bestTensionRace == kNoRace)
        bestTensionRace = outcome.fDefendingRace;
    // Nobody attacked, so the race with the highest tension is named as attacker, and the outcome
    // is 0 whatever the results were.
    if (outcome.fAttackingRace == kNoRace) {
        outcome.fAttackingRace = bestTensionRace;
        outcome.fAttackerBest = bestTensionResult;
        outcome.fOutcome = 0;
        return outcome;
    }
    // 0 remains for an attacker who beat the defence without exceeding winThreshold, such as 0.45
    // against 0.4 with a threshold of 0.5.
    if (outcome.fAttackerBest > outcome.fDefenderBest && outcome.fAttackerBest > winThreshold)
        outcome.fOutcome = 1;
    else if (outcome.fDefenderBest >= outcome.fAttackerBest)
        outcome.fOutcome = 4;
    else
        outcome.fOutcome = 0;
    return outcome;
}

}  // namespace nScoreRules
