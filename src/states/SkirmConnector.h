#pragma once
// The skirmish line-up: six sides (0 the player, 1 to 5 the computer sides) of three ship
// slots, each with a class name (empty: no ship), a hull class (-1 none), a race (-2 a
// cleared computer slot), a ready flag and a saved ship-system state that the supply
// dock fills; each side's team; a saved copy of the names, hull classes and ready flags
// to undo custom edits; and the six ship-name texts the screen's controls show ("ShipName1"
// to "ShipName3" for the player's slots, "AIShipName1" to "AIShipName3" for the side
// being edited), published by the connector under those names. Sides and slots outside
// their ranges are ignored (reads give the empty answer). Main thread only.
#include "Vantor/UI/Values/Connector.h"
#include "entity/persist/ShipSystemMask.h"
#include "entity/specs/ShipEnums.h"
#include "values/StringValue.h"

#include <array>
#include <cstdint>
#include <string>

class tShipSpecManager;

namespace tState_Namespace_Skirmish {

inline constexpr int32_t kSides = 6;
inline constexpr int32_t kSlots = 3;
inline constexpr int32_t kRaces = kPlayableRaceCount;
inline constexpr int32_t kDefaultHull = kHullCA;
inline constexpr int32_t kNoRace = -1;
inline constexpr int32_t kClearedRace = -2;
// The ready boxes of the player's and the edited side's slots.
inline constexpr int32_t kPlayerReadyBox = 0x10009;
inline constexpr int32_t kComputerReadyBox = 0x1000C;

// The default heavy cruiser of each of the eight empires.
extern const std::array<const char*, kRaces> kDefaultHeavyClass;
// The race's default class: its table name when the ship table holds it and it is
// available in the year, else the race's first available class of hull type 3; empty
// when there is none (or the race is outside 0..7).
std::string DefaultClassFor(const tShipSpecManager& table, int32_t race, int32_t year);
// The race has a class available in the year.
bool HasAvailableClass(const tShipSpecManager& table, int32_t race, int32_t year);

class tSkirmConnector : public tConnector {
public:
    static constexpr const char* kName = "Skirmish";
    static constexpr std::array<const char*, kSlots> kPlayerTexts = {"ShipName1", "ShipName2", "ShipName3"};
    static constexpr std::array<const char*, kSlots> kComputerTexts = {"AIShipName1", "AIShipName2", "AIShipName3"};

    // Publishes the six texts; every side's team is its number, every slot empty.
    tSkirmConnector();
    ~tSkirmConnector() override = default;

    // The default line-up: side 0 has min(playerShips, 3) ready slots of the race-0
    // default class, side 1 slot 0 is ready with race 1's; every other slot is empty
    // (hull -1), of race 0 on side 0 and race -1 (not in use) elsewhere; every slot's
    // saved state is cleared.
    void mBuildDefaults(const tShipSpecManager& table, int32_t playerShips, int32_t year);

    void SetClassName(int32_t side, int32_t slot, const std::string& name);
    std::string GetClassName(int32_t side, int32_t slot) const;
    void SetHullClass(int32_t side, int32_t slot, int32_t hull);
    int32_t GetHullClass(int32_t side, int32_t slot) const;
    void SetRace(int32_t side, int32_t slot, int32_t race);
    int32_t GetRace(int32_t side, int32_t slot) const;
    void SetReady(int32_t side, int32_t slot, bool ready);
    bool IsReady(int32_t side, int32_t slot) const;
    void SetShipState(int32_t side, int32_t slot, const tShipSystemMask& state);
    tShipSystemMask GetShipState(int32_t side, int32_t slot) const;
    void SetTeam(int32_t side, int32_t team);
    int32_t GetTeam(int32_t side) const;
    int32_t CountPlayerReady() const;
    // Empty name, hull class 3, not ready, race -2.
    void ClearSlot(int32_t side, int32_t slot);
    // Every slot takes the race; slot 0 the race's default class, hull class 3, ready;
    // slots 1 and 2 empty and not ready.
    void SetSideRace(const tShipSpecManager& table, int32_t side, int32_t race, int32_t year);
    void SaveCopy();
    void RestoreCopy();
    // The player's texts and ready boxes from side 0; the edited side's from a side.
    void RefreshPlayerNames();
    void RefreshComputerNames(int32_t side);

    const tValueI<tString>& mGetPlayerText(int32_t slot) const { return fPlayerNames[static_cast<size_t>(slot)]; }
    const tValueI<tString>& mGetComputerText(int32_t slot) const { return fComputerNames[static_cast<size_t>(slot)]; }

private:
    struct tSlot {
        std::string fClassName;
        int32_t fHull = -1;
        int32_t fRace = 0;
        bool fReady = false;
        tShipSystemMask fState;
    };
    struct tCopy {
        std::string fClassName;
        int32_t fHull = -1;
        bool fReady = false;
    };

    static bool Valid(int32_t side, int32_t slot);
    tSlot& At(int32_t side, int32_t slot) { return fSlots[static_cast<size_t>(side)][static_cast<size_t>(slot)]; }
    const tSlot& At(int32_t side, int32_t slot) const
    {
        return fSlots[static_cast<size_t>(side)][static_cast<size_t>(slot)];
    }
    void mRefresh(std::array<tValueI<tString>, kSlots>& texts, int32_t side, int32_t firstBox);

    std::array<tValueI<tString>, kSlots> fPlayerNames;
    std::array<tValueI<tString>, kSlots> fComputerNames;
    std::array<int32_t, kSides> fTeams{};
    std::array<std::array<tSlot, kSlots>, kSides> fSlots{};
    std::array<std::array<tCopy, kSlots>, kSides> fCopy{};
};

}  // namespace tState_Namespace_Skirmish
