#pragma once
// The map server's news texts: political (alliances, wars), economic (ranks,
// dominance), battle (sectors attacked, taken, lost) and random colour stories. Each
// builder answers a new idiom with the English text as language 0 and the German one,
// in Windows-1252, as language 1. A sector is written "column,row" (the remote
// lifeform story alone writes "row,column").
#include "Meta/Servers/Values/HexPoint.h"
#include "Meta/Servers/Values/Idiom.h"

#include <cstdint>
#include <string>
#include <vector>

class tMetaMapHex;

class tMapNewsStories {
public:
    // The planet value that marks the loser's capital in the sector lost story: the
    // three homeworld flags together.
    static constexpr uint32_t kCapitalPlanet = 7;

    tMapNewsStories() = default;
    virtual ~tMapNewsStories();

    tIdiom AllianceStory(const std::string& empire, const std::vector<std::string>& allies) const;
    tIdiom WarStory(const std::string& empire, const std::vector<std::string>& enemies) const;
    tIdiom SectorTakenStory(const tMetaMapHex& hex, const std::string& conqueror) const;
    tIdiom SectorAttackedStory(const tMetaMapHex& hex, const std::string& attacker) const;
    tIdiom SectorLostStory(const std::string& loser, const tMetaMapHex& hex, const std::string& winner) const;
    tIdiom DominanceStory(const std::string& first, const std::string& second, const std::string& third) const;
    // A loss when the new rank is greater than the old one, else a gain.
    tIdiom RankChangeStory(const std::string& empire, int32_t newRank, int32_t oldRank) const;
    tIdiom RankReportStory(const std::string& empire, int32_t rank, int32_t points) const;

    tIdiom AmbassadorKilledStory(const std::string& name, const tHexPoint& sector) const;
    tIdiom PlagueStory(const tHexPoint& sector) const;
    tIdiom ConvoyLostStory(const tHexPoint& sector) const;
    tIdiom NewGovernorStory(const tHexPoint& sector) const;
    tIdiom TerroristsStory(const tHexPoint& sector) const;
    tIdiom MarauthActivityStory() const;
    tIdiom AlienRuinsStory(const tHexPoint& sector) const;
    tIdiom SpacehulkStory(const tHexPoint& sector) const;
    tIdiom GravityWavesStory(const tHexPoint& sector) const;
    tIdiom PopulationGrowthStory(const tHexPoint& sector) const;
    tIdiom PopulationDeclineStory(const tHexPoint& sector) const;
    tIdiom RemoteLifeformStory(const tHexPoint& sector) const;
    tIdiom DecayingMoonStory(const tHexPoint& sector) const;
    tIdiom SupernovaStory(const tHexPoint& sector) const;
    tIdiom LumenarMalfunctionStory(const tHexPoint& sector) const;
    tIdiom DistressCallStory(const tHexPoint& sector) const;
    tIdiom MineralDepositsStory(const tHexPoint& sector) const;
    tIdiom RebelsCapturedStory(const tHexPoint& sector) const;
    tIdiom TerraformingStory(const std::string& name) const;
    tIdiom TemporalVortexStory(const tHexPoint& sector) const;
    tIdiom MindControlStory() const;
};
