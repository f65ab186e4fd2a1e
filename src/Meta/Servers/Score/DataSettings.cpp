/*
 * Copies the score server's values out of the process-wide server settings in one Load and then
 * answers from those copies. Until Load has run, the getters give the defaults set in the class.
 * The rank and victory tables are pairs of parallel lists, a value and its name at the same index,
 * and a rank from RankOf can go straight into GetRankDisplayName, including the -1 for no rank.
 * Load and the getters share one lock.
 */
#include "Meta/Servers/Score/DataSettings.h"

#include "Meta/Servers/RulesModeKeys.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"
#include "common/Thread/ThreadState.h"

namespace {

// The position is the rank number that RankOf returns, so reordering the keys would show players
// the name of another rank.
constexpr std::array<const char*, tDataSettings::kRankCount> kRankKeys = {
    "Score/RankNames/Ensign",  "Score/RankNames/Lieutenant",  "Score/RankNames/LieutenantCommander",
    "Score/RankNames/Captain", "Score/RankNames/Commodore",   "Score/RankNames/RearAdmiral",
    "Score/RankNames/Admiral", "Score/RankNames/FleetAdmiral"};

// Slots 0 to 8 are race numbers. The last slot breaks that pattern: it holds the neutral race,
// whose number is 15.
constexpr std::array<const char*, 10> kEmpireKeys = {
    "MetaMap/FullEmpireNames/Vehlani",    "MetaMap/FullEmpireNames/Draketh", "MetaMap/FullEmpireNames/Sevrani",
    "MetaMap/FullEmpireNames/Pardaxi",    "MetaMap/FullEmpireNames/Vessori", "MetaMap/FullEmpireNames/Ruvash",
    "MetaMap/FullEmpireNames/QEH",        "MetaMap/FullEmpireNames/Tovashi", "MetaMap/FullEmpireNames/Marauth",
    "MetaMap/FullEmpireNames/NeutralRace"};

// The last race whose number is also its slot in the name array.
constexpr int32_t kMarauth = 8;
// Slot 9 of the name array belongs to the neutral race, so this number must not be used as an
// index.
constexpr int32_t kMonsters = 9;
constexpr int32_t kNeutralRace = 15;

}  // namespace

tDataSettings::tDataSettings() : fLock(tThreadState::Instance()->GetValue()) {}

tDataSettings::~tDataSettings() = default;

void tDataSettings::Load()
{
    // Held over the whole read, so a getter called meanwhile waits until all values are in place.
    tOptexLock lock(&fLock);
    const tServerSettings& settings = *tServerSettings::Instance();
    nServerRules::ApplyRulesModeKeys(settings);

    settings.GetIntValues("Score/Rank", &fRankThresholds, &fRankNames);
    settings.GetFloatValues("Score/VictoryLevels", &fVictoryLevelValues, &fVictoryLevelNames);
    settings.GetFloat("Score/Rating/FermiTemp", &fFermiTemp);
    settings.GetInt("Score/Rating/StartingHumanRating", &fStartingHumanRating);
    settings.GetInt("Score/Rating/StartingAIRating", &fStartingAIRating);
    settings.GetInt("Score/Rating/MaximumGain", &fMaximumGain);
    settings.GetFloat("Score/Hex/WinThreshold", &fHexWinThreshold);
    for (size_t rank = 0; rank < kRankKeys.size(); ++rank)
        settings.GetString(kRankKeys[rank], &fRankDisplayNames[rank]);
    for (size_t race = 0; race < kEmpireKeys.size(); ++race)
        settings.GetString(kEmpireKeys[race], &fFullEmpireNames[race]);
    settings.GetInt("Time/Clock/TimeStopWhenInTactical", &fStopTimeInTactical);
    settings.GetInt("Score/General/TurnFrequency", &fTurnFrequency);
    settings.GetFloat("MetaMap/Politics/AllyRatio", &fAllyRatio);
    settings.GetFloat("MetaMap/Politics/NeutralRatio", &fNeutralRatio);
    settings.GetIntValues("MetaMap/PoliticalTensionInc", &fPoliticalTensionIncs, &fPoliticalTensionIncNames);
}

// The lock ends on return, before the caller reads the list. The reference is therefore good only
// as long as Load does not run again; the other list getters follow the same rule.
const std::vector<std::string>& tDataSettings::GetRankNames() const
{
    tOptexLock lock(&fLock);
    return fRankNames;
}

const std::vector<int32_t>& tDataSettings::GetRankThresholds() const
{
    tOptexLock lock(&fLock);
    return fRankThresholds;
}

const std::vector<std::string>& tDataSettings::GetVictoryLevelIndxs() const
{
    tOptexLock lock(&fLock);
    return fVictoryLevelNames;
}

const std::vector<float>& tDataSettings::GetVictoryLevelValues() const
{
    tOptexLock lock(&fLock);
    return fVictoryLevelValues;
}

int32_t tDataSettings::GetStartingHumanRating() const
{
    tOptexLock lock(&fLock);
    return fStartingHumanRating;
}

int32_t tDataSettings::GetStartingAIRating() const
{
    tOptexLock lock(&fLock);
    return fStartingAIRating;
}

int32_t tDataSettings::GetMaximumGain() const
{
    tOptexLock lock(&fLock);
    return fMaximumGain;
}

float tDataSettings::GetFermiTemp() const
{
    tOptexLock lock(&fLock);
    return fFermiTemp;
}

float tDataSettings::GetHexWinThreshold() const
{
    tOptexLock lock(&fLock);
    return fHexWinThreshold;
}

int32_t tDataSettings::GetStopTimeInTactical() const
{
    tOptexLock lock(&fLock);
    return fStopTimeInTactical;
}

int32_t tDataSettings::GetTurnFrequency() const
{
    tOptexLock lock(&fLock);
    return fTurnFrequency;
}

float tDataSettings::GetAllyRatio() const
{
    tOptexLock lock(&fLock);
    return fAllyRatio;
}

float tDataSettings::GetNeutralRatio() const
{
    tOptexLock lock(&fLock);
    return fNeutralRatio;
}

const std::vector<int32_t>& tDataSettings::GetPoliticalTensionIncs() const
{
    tOptexLock lock(&fLock);
    return fPoliticalTensionIncs;
}

const std::vector<std::string>& tDataSettings::GetPoliticalTensionIncNames() const
{
    tOptexLock lock(&fLock);
    return fPoliticalTensionIncNames;
}

// Counts over the whole table instead of stopping at the first threshold missed, so the result
// does not depend on the order of the entries. With 0, 100, 300 and 600, a prestige of 299 reaches
// two and has rank 1.
int32_t tDataSettings::RankOf(int32_t lifetimePrestige) const
{
    tOptexLock lock(&fLock);
    int32_t reached = 0;
    // As unsigned, a threshold of -5 becomes 4294967291, which no positive prestige can reach.
    for (int32_t threshold : fRankThresholds)
        reached += static_cast<uint32_t>(lifetimePrestige) >= static_cast<uint32_t>(threshold) ? 1 : 0;
    const int32_t rank = reached - 1;
    // A table may hold more thresholds than there are display names: nine reached would give 8,
    // which is cut to 7.
    return rank > kRankCount - 1 ? kRankCount - 1 : rank;
}

std::string tDataSettings::GetRankDisplayName(int32_t rank, const std::string& logPrefix) const
{
    if (rank >= 0 && rank < kRankCount) {
        // Taken only on this path, so the error line below is written without the lock held.
        tOptexLock lock(&fLock);
        return fRankDisplayNames[static_cast<size_t>(rank)];
    }
    nLog::ErrorStream << logPrefix << "Could not find the rank name for rank #: " << rank << nLog::EndMessage;
    return kMysteryRank;
}

std::string tDataSettings::GetFullEmpireName(int32_t race) const
{
    tOptexLock lock(&fLock);
    // Both bounds matter: -1 falls through all the tests to the mystery name instead of indexing
    // the array.
    if (race >= 0 && race <= kMarauth)
        return fFullEmpireNames[static_cast<size_t>(race)];
    if (race == kMonsters)
        return kSpaceMonster;
    if (race == kNeutralRace)
        return fFullEmpireNames.back();
    return kMysteryEmpire;
}

float tDataSettings::VictoryLevelValue(uint32_t level, const std::string& logPrefix) const
{
    // Tested before the table check, because 0xFFFFFFFF would otherwise be reported as a failed
    // validation.
    if (level == kUnknownVictoryLevel) {
        nLog::InfoStream << logPrefix << "Received an unknown victory level. Using 0.0" << nLog::EndMessage;
        return 0.0f;
    }
    tOptexLock lock(&fLock);
    // Both lists are measured, since the value is read from one and the check's text names the
    // other. With five levels, 4 is the last index that passes.
    const bool known = fVictoryLevelNames.size() > level && fVictoryLevelValues.size() > level;
    QV_VALIDATE_TEXT(known, "fpDataValidatorS->GetSettings().GetVictoryLevelIndxs().size() > level");
    // The condition is tested again here because a failed check is logged and execution goes on to
    // this line.
    return known ? fVictoryLevelValues[level] : 0.0f;
}
