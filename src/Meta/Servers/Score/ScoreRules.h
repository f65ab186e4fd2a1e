#pragma once
// The score server's arithmetic on characters: one team result applied to its
// character, the ratings of a host's report and the battle's outcome for its hex. No
// random number is drawn and nothing is sent; the procedures send what these decide.
#include "Meta/MetaDatabase/MetaMapHex.h"
#include "Meta/MetaDatabase/PoliticalTensionMatrix.h"
#include "Meta/MetaDatabase/ServCharacter.h"
#include "Meta/MetaDatabase/TeamMissionCompleteResults.h"
#include "Meta/Servers/Score/DataSettings.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace nScoreRules {

using tMedalAward = std::pair<nDatabase::tID, uint32_t>;

// The medal of reaching a rank (0 for ranks without one).
uint32_t RankMedal(int32_t rank);
// The mission medals a team result may award, 0x20 to 0x1000.
inline constexpr uint32_t kMissionMedals = 0x1FE0u;
// Races.
inline constexpr int32_t kNeutralRace = 15;
inline constexpr int32_t kNoRace = -1;

// What scoring one character decided beyond its own fields.
struct tScored {
    int32_t fOldRank = tDataSettings::kNoRank;
    int32_t fNewRank = tDataSettings::kNoRank;
    // A promotion: the new rank's display name and its bonus.
    bool fPromoted = false;
    std::string fRankName;
    int32_t fBonus = 0;
};

// The bonus prestige of a promotion to the rank of that display name.
using tRankBonus = std::function<int32_t(const std::string& rankName)>;

// The team result applied to its character: back from battle, the next mission, the
// prestige (neither below 0), the rank (a promotion adds its bonus), the rank medal
// and the mission medals appended to medals in ascending bit order, the last battle
// result (a human's 0.05 lower, never below 0.0).
tScored ScoreCharacter(tServCharacter& character, const tTeamMissionCompleteResults& result,
                       const tDataSettings& settings, const tRankBonus& rankBonus, const std::string& logPrefix,
                       std::vector<tMedalAward>& medals);

// Every ordered pair of different characters in list order moves the first one's
// rating by gain x (its last result - 1 / (exp(-(other - own) / temperature) + 1)),
// truncated toward zero; later pairs see the earlier changes.
void UpdateRatings(std::vector<tServCharacter>& characters, float temperature, int32_t gain);

struct tOutcome {
    int32_t fOwnerRace = kNeutralRace;
    int32_t fOutcome = 0;
    int32_t fAttackingRace = kNoRace;
    int32_t fDefendingRace = kNeutralRace;
    float fAttackerBest = 0.0f;
    float fDefenderBest = 0.0f;
};

// The battle's outcome for the hex from the characters in list order: 1 the attack
// succeeded, 4 the defence held, 0 neither. A race pair the matrix lacks counts 0.0.
tOutcome DecideOutcome(const tMetaMapHex& hex, const tPoliticalTensionMatrix& matrix, float allyRatio,
                       float winThreshold, const std::vector<tServCharacter>& characters);

}  // namespace nScoreRules
