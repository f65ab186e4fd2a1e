#pragma once
// The character server's settings, read once when its controller is made: the turn
// frequency, one list of computer-character names per race 0 to 9 (the string entries of
// "Character/Create/<race name>", in file order), the starting ship's value window and
// economic bonus, the empire deltas (the integer entries of
// "Ship/StartingShip/EmpireDeltas" up to the first of another type, names beside
// values), the prestige a new character starts its lifetime with. A key that is missing
// or of another type leaves the default.
//
// Lock: its own, taken by Load and each getter; the lists do not change after Load, so
// the references the getters hand out stay valid while the settings live.
#include "common/Thread/Optex.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class tCharacterSettings {
public:
    static constexpr size_t kNamedRaces = 10;
    // The sections of the name lists, in race order.
    static const std::array<const char*, kNamedRaces>& RaceSections();

    tCharacterSettings();
    virtual ~tCharacterSettings();

    void Load();

    int32_t GetTurnFrequency();
    // The names of the race (empty for a race outside 0 to 9).
    const std::vector<std::string>& GetAINames(int32_t race);
    int32_t GetStartingShipMinBPV();
    int32_t GetStartingShipMaxBPV();
    int32_t GetStartingShipEmpireEconomicBonus();
    const std::vector<int32_t>& GetEmpireDeltas();
    const std::vector<std::string>& GetEmpireDeltaNames();
    int32_t GetLieutenantCommanderRank();
    int32_t GetPrestigeModiferOnShipGrant();

    tCharacterSettings(const tCharacterSettings&) = delete;
    tCharacterSettings& operator=(const tCharacterSettings&) = delete;

private:
    tOptex fLock;
    int32_t fTurnFrequency = 1;
    std::array<std::vector<std::string>, kNamedRaces> fAINames;
    int32_t fStartingShipMinBPV = 70;
    int32_t fStartingShipMaxBPV = 80;
    int32_t fStartingShipEmpireEconomicBonus = 0;
    std::vector<int32_t> fEmpireDeltas;
    std::vector<std::string> fEmpireDeltaNames;
    int32_t fLieutenantCommanderRank = 0;
    int32_t fPrestigeModiferOnShipGrant = -100;
};
