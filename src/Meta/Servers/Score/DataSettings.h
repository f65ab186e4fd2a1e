#pragma once
// The score server's settings: the rank and victory-level tables, the rating values,
// the hex win threshold, the rank display names, the full empire names and the turn
// and politics values. Read once by Load from the server settings; a key that is
// missing or of another type keeps its default, and a section stops at its first entry
// of another type. Load also applies the rules-mode keys: "MetaMap/General/VQBMode" 1
// switches the process's rules mode on, "MetaMap/General/PlanetCollisions" 0 switches
// planet collisions off; neither switches the other way.
//
// Lock: its own, taken by Load and each getter (a list getter hands out the list, which
// Load alone writes).
#include "common/Thread/Optex.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class tDataSettings {
public:
    static constexpr int32_t kRankCount = 8;
    static constexpr int32_t kNoRank = -1;
    static constexpr uint32_t kUnknownVictoryLevel = 0xFFFFFFFFu;
    static constexpr const char* kMysteryRank = "Mystery Rank";
    static constexpr const char* kMysteryEmpire = "Mystery Empire";
    static constexpr const char* kSpaceMonster = "Space Monster";

    tDataSettings();
    ~tDataSettings();

    void Load();

    const std::vector<std::string>& GetRankNames() const;
    const std::vector<int32_t>& GetRankThresholds() const;
    const std::vector<std::string>& GetVictoryLevelIndxs() const;
    const std::vector<float>& GetVictoryLevelValues() const;
    int32_t GetStartingHumanRating() const;
    int32_t GetStartingAIRating() const;
    int32_t GetMaximumGain() const;
    float GetFermiTemp() const;
    float GetHexWinThreshold() const;
    int32_t GetStopTimeInTactical() const;
    int32_t GetTurnFrequency() const;
    float GetAllyRatio() const;
    float GetNeutralRatio() const;
    const std::vector<int32_t>& GetPoliticalTensionIncs() const;
    const std::vector<std::string>& GetPoliticalTensionIncNames() const;

    // The rank of a lifetime prestige: the thresholds it reaches (compared unsigned)
    // minus 1, at most 7; -1 with none reached.
    int32_t RankOf(int32_t lifetimePrestige) const;
    // Ranks 0 to 7 their display name; any other "Mystery Rank" after the Error line
    // naming the rank, behind the caller's log prefix.
    std::string GetRankDisplayName(int32_t rank, const std::string& logPrefix) const;
    // Races 0 to 8 and 15 their full name, 9 "Space Monster", others "Mystery Empire".
    std::string GetFullEmpireName(int32_t race) const;
    // The value of a victory level: 0.0 for the unknown level (with an Information
    // line behind the prefix) and, after the failed check, for a level past the table.
    float VictoryLevelValue(uint32_t level, const std::string& logPrefix) const;

    tDataSettings(const tDataSettings&) = delete;
    tDataSettings& operator=(const tDataSettings&) = delete;

private:
    mutable tOptex fLock;
    std::vector<std::string> fRankNames;
    std::vector<int32_t> fRankThresholds;
    std::vector<std::string> fVictoryLevelNames;
    std::vector<float> fVictoryLevelValues;
    int32_t fStartingHumanRating = 0;
    int32_t fStartingAIRating = 0;
    int32_t fMaximumGain = 0;
    float fFermiTemp = 1.0f;
    float fHexWinThreshold = 0.5f;
    std::array<std::string, kRankCount> fRankDisplayNames;
    // Races 0 to 8, then the neutral race.
    std::array<std::string, 10> fFullEmpireNames;
    int32_t fStopTimeInTactical = 0;
    int32_t fTurnFrequency = 1;
    float fAllyRatio = 0.0f;
    float fNeutralRatio = 0.0f;
    std::vector<int32_t> fPoliticalTensionIncs;
    std::vector<std::string> fPoliticalTensionIncNames;
};
