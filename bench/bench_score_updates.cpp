// The score server's arithmetic. Updates: 10,000 host reports of 12 characters, each
// character's team result scored (the rank rule over 8 thresholds before and after,
// prestige, a promotion's bonus, rank and mission medals, the victory value) and then
// every rating pair, on in-memory characters, against plain arithmetic on arrays of the
// same numbers doing the same steps; goal at most 3. Outcome: the outcome rule over 12
// characters on an owned hex (the tension of each character's race looked up) against a
// plain loop of the same comparisons over arrays, which also finds the owner's tensions
// in the matrix for each battle; goal at most 2. Each counter is ours over the baseline.
#include "Meta/Servers/Score/ScoreRules.h"
#include "Ratio.h"
#include "common/DataStore/SettingsInstances.h"
#include "platform/testing/FolderTestSupport.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kCharacters = 12;
constexpr int kReports = 10000;
// Must ascend from 0: the index is the rank, and the first entry makes rank 0 reachable by
// everyone. Settings() writes the same array into the profile, so both sides of the benchmark rank
// by the same numbers.
constexpr std::array<int32_t, 8> kThresholds = {0, 100, 300, 600, 1000, 1500, 2100, 2800};
// These repeat the victory levels that Settings() spells out as text; a change to one needs the
// same change to the other.
constexpr std::array<float, 5> kLevels = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
// Indexed by rank, like the thresholds: reaching rank 3 adds 75.
constexpr std::array<int32_t, 8> kBonuses = {0, 25, 50, 75, 150, 200, 250, 300};
constexpr float kTemperature = 400.0f;
constexpr int32_t kGain = 32;

// The settings of the sample profile, read once from a folder of their own.
const tDataSettings& Settings()
{
    // The static runs the lambda once, on the first call. The files are written under the test
    // folder, so the working directory moves there for the load and is put back before the folder
    // object goes out of scope.
    static const std::unique_ptr<tDataSettings> settings = [] {
        nPlatform::tTestFolder folder;
        const std::filesystem::path old = std::filesystem::current_path();
        std::filesystem::current_path(folder.Path());
        std::string score = "Name = Score\r\n[Rank]\r\n";
        // The digit after the R is the rank; the bonus lambda in BM_ScoreUpdates reads it from the
        // name, so the names must keep this form.
        const char* names[] = {"R0", "R1", "R2", "R3", "R4", "R5", "R6", "R7"};
        for (size_t i = 0; i < kThresholds.size(); ++i)
            score += std::string(names[i]) + " = " + std::to_string(kThresholds[i]) + "\r\n";
        score += "[RankNames]\r\n";
        for (const char* name : names)
            score += std::string(name) + " = \"" + name + "\"\r\n";
        score += "[VictoryLevels]\r\nA = 0.0\r\nB = 0.25\r\nC = 0.5\r\nD = 0.75\r\nE = 1.0\r\n";
        folder.Write("ServerSettings.gf", "ProfilesPath = Profiles\r\n");
        folder.Write("Profiles/Bench/Score.gf", score);
        // The profile name matches the folder written above, and it is selected before Load()
        // reads the settings.
        tServerSettings::Instance()->SelectProfile("Bench");
        auto made = std::make_unique<tDataSettings>();
        made->Load();
        std::filesystem::current_path(old);
        return made;
    }();
    return *settings;
}

// The team result of character i in report r: a prestige that swings both ways, so
// ranks rise and fall across the table, a victory level and mission medals.
tTeamMissionCompleteResults Result(int r, int i)
{
    tTeamMissionCompleteResults team;
    // IDs start at 1 and follow the index, as they do for the characters in BM_ScoreUpdates, so
    // entry i of a report belongs to character i.
    team.fCharacter = nDatabase::tID(static_cast<uint32_t>(i + 1));
    // The size runs from 40 to 1010 in steps of 97, and the sign turns with r + i. Report 0 gives
    // character 0 a prestige of 40; report 1 gives it -(40 + 97 * 7) = -719.
    team.fPrestige = ((r + i) % 2 == 0 ? 1 : -1) * (40 + 97 * ((r * 7 + i * 3) % 11));
    team.fBonusPrestige = (r + i) % 5;
    team.fVictoryLevel = (r + 2 * i) % 5;
    team.fValueJ = ((r + i) % 4 == 0) ? 0x60 : 0;
    return team;
}

// The baseline's characters, one array for each value, with the character's index shared by all of
// them.
struct tFlat {
    std::array<int32_t, kCharacters> fCurrent{}, fLifetime{}, fRank{};
    std::array<uint32_t, kCharacters> fRating{};
    std::array<float, kCharacters> fResult{};
    std::array<bool, kCharacters> fHuman{};
};

// Counts the thresholds reached and takes one off: 650 reaches 0, 100, 300 and 600, so its rank is
// 3. The comparison is unsigned, so a negative prestige would reach them all; the caller clamps to
// zero first.
int32_t FlatRank(int32_t prestige)
{
    int32_t reached = 0;
    for (int32_t threshold : kThresholds)
        reached += static_cast<uint32_t>(prestige) >= static_cast<uint32_t>(threshold) ? 1 : 0;
    return std::min(reached - 1, 7);
}

void BM_ScoreUpdates(benchmark::State& state)
{
    const tDataSettings& settings = Settings();
    std::vector<std::vector<tTeamMissionCompleteResults>> reports(kReports);
    for (int r = 0; r < kReports; ++r)
        for (int i = 0; i < kCharacters; ++i)
            reports[r].push_back(Result(r, i));
    std::vector<tServCharacter> characters;
    tFlat flat;
    for (int i = 0; i < kCharacters; ++i) {
        // Characters 0, 3, 6 and 9 are human and the rest AI. The constructor argument, the flag
        // and flat.fHuman must all agree, because humans lose a little of their victory value.
        tServCharacter character(i % 3 != 0);
        character.SetID(nDatabase::tID(static_cast<uint32_t>(i + 1)));
        character.SetFlags(i % 3 != 0 ? tServCharacter::kAI : 0);
        character.SetCurrentPrestige(500);
        character.SetLifetimePrestige(500);
        character.SetRating(1500);
        characters.push_back(character);
        flat.fCurrent[i] = flat.fLifetime[i] = 500;
        flat.fRating[i] = 1500;
        flat.fHuman[i] = i % 3 == 0;
    }
    const nScoreRules::tRankBonus bonus = [](const std::string& name) { return kBonuses[name[1] - '0']; };
    std::vector<nScoreRules::tMedalAward> medals;
    std::vector<std::pair<uint32_t, uint32_t>> flatMedals;
    int64_t checksum = 0;
    // Neither side is reset between reports or passes: prestige and ratings carry on from where
    // the last one ended. The two can therefore be compared only after the same number of passes.
    nBench::Ratio(
        state,
        [&] {
            for (const std::vector<tTeamMissionCompleteResults>& report : reports) {
                medals.clear();
                for (int i = 0; i < kCharacters; ++i)
                    nScoreRules::ScoreCharacter(characters[i], report[i], settings, bonus, "MC: ", medals);
                nScoreRules::UpdateRatings(characters, kTemperature, kGain);
                checksum += static_cast<int64_t>(medals.size()) + characters[0].GetRating();
            }
        },
        [&] {
            for (const std::vector<tTeamMissionCompleteResults>& report : reports) {
                flatMedals.clear();
                for (int i = 0; i < kCharacters; ++i) {
                    const tTeamMissionCompleteResults& team = report[i];
                    const int32_t delta = team.fPrestige + team.fBonusPrestige;
                    // The clamp at zero comes before any promotion bonus is added, so a character
                    // who lost everything still gets the bonus in full.
                    int32_t current = std::max(flat.fCurrent[i] + delta, 0);
                    // The old rank has to be taken before the lifetime value changes. From 500, a
                    // delta of 137 gives 637: rank 2 becomes 3, and current prestige becomes 500 +
                    // 137 + 75 = 712. The bonus does not go into the lifetime value.
                    const int32_t oldRank = FlatRank(flat.fLifetime[i]);
                    flat.fLifetime[i] = std::max(flat.fLifetime[i] + delta, 0);
                    const int32_t newRank = FlatRank(flat.fLifetime[i]);
                    if (newRank != oldRank) {
                        flat.fRank[i] = newRank;
                        // A fall in rank also enters this branch and may record the new rank's
                        // medal, but it adds no bonus.
                        const int32_t added = newRank > oldRank ? kBonuses[static_cast<size_t>(newRank)] : 0;
                        if (const uint32_t medal = nScoreRules::RankMedal(newRank); medal != 0)
                            flatMedals.emplace_back(i, medal);
                        current += added;
                    }
                    flat.fCurrent[i] = current;
                    const uint32_t bits = static_cast<uint32_t>(team.fValueJ) & nScoreRules::kMissionMedals;
                    // Walks the eight bits from 0x20 to 0x1000 and records one medal for each bit
                    // set.
                    for (uint32_t bit = 0x20; bit <= 0x1000; bit <<= 1)
                        if ((bits & bit) != 0)
                            flatMedals.emplace_back(i, bit);
                    // The unsigned cast turns a negative level into a huge one, so a single test
                    // sends everything outside the table to 0.
                    const auto level = static_cast<uint32_t>(team.fVictoryLevel);
                    float value = level < kLevels.size() ? kLevels[level] : 0.0f;
                    // A human at level 2 ends with 0.45; at level 0 the deduction would go below
                    // zero, so the result is clamped.
                    if (flat.fHuman[i])
                        value -= 0.05f;
                    flat.fResult[i] = value < 0.0f ? 0.0f : value;
                }
                // Each ordered pair is visited and changes only a's rating. The ratings change in
                // place, so later pairs see the earlier changes and the loop order is part of the
                // result.
                for (int a = 0; a < kCharacters; ++a)
                    for (int b = 0; b < kCharacters; ++b) {
                        if (a == b)
                            continue;
                        // The ratings are unsigned, so they are made signed before the subtraction
                        // to let the difference go below zero.
                        const int32_t d = static_cast<int32_t>(flat.fRating[b]) - static_cast<int32_t>(flat.fRating[a]);
                        const double expected = 1.0 / (std::exp(-static_cast<double>(d) / kTemperature) + 1.0);
                        // At equal ratings the expected value is 0.5, so a result of 0.75 gives 32
                        // * 0.25 = 8 points.
                        const double change = kGain * (static_cast<double>(flat.fResult[a]) - expected);
                        // The change is cut towards zero, so 12.8 and -12.8 move the rating by 12
                        // either way. The sum is made in 64 bits and clamped before it goes back
                        // to unsigned.
                        flat.fRating[a] = static_cast<uint32_t>(
                            std::max<int64_t>(int64_t(flat.fRating[a]) + static_cast<int32_t>(std::trunc(change)), 0));
                    }
                checksum += static_cast<int64_t>(flatMedals.size()) + flat.fRating[0];
            }
        },
        "ours_over_plain");
    benchmark::DoNotOptimize(checksum);
    // Compares one AI character's final rating on both sides: 1 means the two calculations agree
    // for it.
    state.counters["rating_equal"] = characters[5].GetRating() == flat.fRating[5] ? 1.0 : 0.0;
}
BENCHMARK(BM_ScoreUpdates)->Unit(benchmark::kMillisecond);

void BM_Outcome(benchmark::State& state)
{
    constexpr int kRounds = 10000;
    constexpr int32_t kOwner = 1;
    tPoliticalTensionMatrix matrix;
    for (int32_t race = 0; race < 9; ++race) {
        tPoliticalTensionMatrix::tPoliticalTensionVector row(race);
        for (int32_t other = 0; other < 9; ++other) {
            // In the owner's row this gives 0.3 for the even races, 0.8 for races 3, 5 and 7, and
            // 0 for the owner itself.
            const float ratio = race == other ? 0.0f : 0.1f * static_cast<float>((race * 3 + other * 5) % 10);
            row.GetEntries().emplace_back(other, 0, ratio);
        }
        matrix.GetRows().push_back(row);
    }
    tMetaMapHex hex;
    hex.SetPoliticalControl(kOwner);
    std::vector<tServCharacter> characters;
    std::array<int32_t, kCharacters> races{};
    std::array<float, kCharacters> results{};
    std::array<bool, kCharacters> humans{};
    for (int i = 0; i < kCharacters; ++i) {
        races[i] = i % 9;
        results[i] = 0.05f * static_cast<float>((i * 7) % 20);
        humans[i] = i % 4 == 0;
        tServCharacter character(!humans[i]);
        character.SetID(nDatabase::tID(static_cast<uint32_t>(i + 1)));
        character.SetFlags(humans[i] ? 0 : tServCharacter::kAI);
        character.SetPoliticalControl(races[i]);
        character.SetLastBattleResult(results[i]);
        characters.push_back(character);
    }
    // A tension at or below this puts a race on the defending side, so the even races, at exactly
    // 0.3, defend.
    const float ally = 0.3f;
    const float threshold = 0.5f;
    int64_t checksum = 0;
    nBench::Ratio(
        state,
        [&] {
            for (int round = 0; round < kRounds; ++round)
                checksum += nScoreRules::DecideOutcome(hex, matrix, ally, threshold, characters).fOutcome;
        },
        [&] {
            for (int round = 0; round < kRounds; ++round) {
                // Each battle finds the owner's tensions in the matrix, the first entry of
                // a race counting.
                std::array<float, 16> tension{};
                // Zero is a valid tension, so a separate flag has to mark which races were already
                // read.
                std::array<bool, 16> found{};
                for (const tPoliticalTensionMatrix::tPoliticalTensionVector& row : matrix.GetRows()) {
                    if (row.GetRace() != kOwner)
                        continue;
                    for (const auto& entry : row.GetEntries()) {
                        // A negative race becomes a huge index and fails the range test. A race
                        // without an entry keeps tension 0 and so counts as a defender.
                        const auto race = static_cast<size_t>(entry.GetRace());
                        if (race < tension.size() && !found[race]) {
                            found[race] = true;
                            tension[race] = entry.GetRatio();
                        }
                    }
                }
                float attacker = 0.0f, defender = 0.0f, bestTension = 0.0f, bestResult = 0.0f;
                // An attacking value of -1 means that nobody attacked; defending keeps its start
                // value when no defender has a result above zero.
                int32_t attacking = -1, defending = 15, bestRace = -1;
                bool humanLed = false;
                for (int i = 0; i < kCharacters; ++i) {
                    const float t = tension[static_cast<size_t>(races[i])];
                    // Remembers the race with the highest tension, the last one on a tie, for the
                    // case where nobody attacks. The owner is left out.
                    if (t >= bestTension && races[i] != kOwner) {
                        bestRace = races[i];
                        bestTension = t;
                        bestResult = results[i];
                    }
                    if (ally >= t) {
                        // Strict here but not for attackers: the first of equal defenders holds
                        // the place, while the last of equal attackers takes it.
                        if (results[i] > defender) {
                            defender = results[i];
                            defending = races[i];
                        }
                    } else if (results[i] >= attacker) {
                        // A human who matches or beats the best attack so far takes the lead, and
                        // from then on AI characters are passed over even with better results.
                        if (humans[i])
                            humanLed = true;
                        if (humanLed && !humans[i])
                            continue;
                        attacker = results[i];
                        attacking = races[i];
                    }
                }
                int32_t outcome = 0;
                // Without an attacker the race of highest tension is named instead, and the
                // outcome stays 0. It also stays 0 when the attacker is ahead but not above the
                // threshold. With the numbers above, race 5 attacks with 0.75 and race 2 defends
                // with 0.85, so the outcome is 4.
                if (attacking == -1) {
                    attacking = bestRace == -1 ? defending : bestRace;
                    attacker = bestResult;
                } else if (attacker > defender && attacker > threshold) {
                    outcome = 1;
                } else if (defender >= attacker) {
                    outcome = 4;
                }
                checksum += outcome + attacking + defending;
            }
        },
        "ours_over_plain");
    benchmark::DoNotOptimize(checksum);
}
BENCHMARK(BM_Outcome)->Unit(benchmark::kMillisecond);

}  // namespace
