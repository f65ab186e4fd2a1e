/*
 * Groups the replaceable state of a player record as plain members with starting values, without
 * any logic of its own. Most tables have fixed dimensions taken from the constants at the top, and
 * the aliases give current and saved members the same shape. A reader can thus fill one whole copy
 * and assign it in a single step.
 */
#pragma once
// The members of the local player's record that a read of its block may replace: the
// record reads into a copy of these and takes the copy only when the read succeeded.
#include "CORE/vxr3d/math/Vector3.h"
#include "Vantor/Base/String/String.h"
#include "entity/persist/ShipSystemMask.h"
#include "entity/specs/ShipEnums.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct tPlayerRecordFields {
    static constexpr int32_t kShips = 6;
    static constexpr int32_t kSides = 6;
    static constexpr int32_t kClassNameSize = 32;
    // 30 characters and a terminating zero take 31 of the 32 bytes.
    static constexpr int32_t kMaxClassName = 30;
    // This and kHullTypes come from the included headers, so a change there resizes the seen
    // lists.
    static constexpr int32_t kRaces = kRecordRaceCount;
    static constexpr int32_t kHullTypes = kShipHullTypeCount;
    static constexpr int32_t kEvents = 4;
    static constexpr int32_t kClasses = 20;
    static constexpr int32_t kMedals = 6;
    static constexpr int32_t kScriptValues = 16;

    // One entry per ship slot; the same index in these parallel arrays means the same ship.
    template <class T>
    using tShips = std::array<T, kShips>;
    using tClassName = std::array<char, kClassNameSize>;
    using tSeenLists = std::array<std::array<std::vector<std::string>, kHullTypes>, kRaces>;
    using tCareer = std::array<std::array<int32_t, kClasses>, kEvents>;
    using tMissionStatus = std::array<std::array<int32_t, kMedals>, kEvents>;

    bool fIsInit = false;
    bool fApplySnapshots = false;
    tString fPlayerName;
    uint32_t fNumOfShips = 0;
    tVector3 fStartPos{0, 0, 0};
    // The empty braces zero the numbers and characters; without them a default-initialized record
    // would hold indeterminate values.
    tShips<int32_t> fShipID{};
    tShips<uint32_t> fShipType{};
    tShips<tClassName> fShipName{};
    tShips<tString> fShipCallName;
    tShips<int32_t> fShipDamage{};
    tShips<tShipSystemMask> fShipSnapshot;
    tShips<uint32_t> fShipSetupWord{};
    tShips<uint32_t> fShipExtraValue{};
    // The campaign's ship record of each slot (0 for none); not part of the block.
    tShips<int32_t> fShipRecordID{};

    // The saved members repeat the types of their current counterparts, so either side can be
    // assigned to the other directly. The setup word, extra value and record ID have no saved
    // counterpart.
    uint32_t fSavedRace = 0;
    tShips<int32_t> fSavedShipID{};
    tShips<uint32_t> fSavedShipType{};
    tShips<tClassName> fSavedShipName{};
    tShips<tString> fSavedShipCallName;
    tShips<int32_t> fSavedShipDamage{};
    tShips<tShipSystemMask> fSavedShipSnapshot;
    uint32_t fSavedNumOfShips = 0;
    tCareer fSavedCareerTotals{};
    std::array<int32_t, kScriptValues> fSavedScriptValues{};
    int32_t fSavedPrestige = 0;
    int32_t fSavedCareerPrestige = 0;
    int32_t fSavedRankLevel = 0;
    int32_t fSavedEliteRank = 0;
    tMissionStatus fSavedMissionStatus{};
    tSeenLists fSavedShipsSeenList;

    std::array<uint32_t, kSides> fSideKey{};
    std::array<uint32_t, kSides> fSideShipCount{};
    // Indexed by side, then ship slot: 6 by 6, 36 entries.
    std::array<tShips<int32_t>, kSides> fSideShipType{};
    std::array<tShips<std::string>, kSides> fSideShipName;
    std::array<tShips<std::string>, kSides> fSideShipCallName;
    std::array<tShips<tShipSystemMask>, kSides> fSideShipSnapshot;

    // Indexed by race, then hull type; each entry is a list of strings that may grow freely.
    tSeenLists fShipsSeenList;
    // Indexed by event, then class: 4 by 20, 80 counters.
    tCareer fCareerTotals{};
    int32_t fPlayersNetID = 0;
    uint32_t fPlayerType = 0;
    int32_t fPlayerTeam = 0;
    bool fIsUseCD = false;
    uint32_t fRace = 0;
    uint32_t fPreviousEnemyRace = 0;
    uint32_t fPreviousAlliedRace = 0;
    uint32_t fPreviousVictoryLevel = 0;
    uint32_t fPreviousSystem = 0;
    std::array<int32_t, kScriptValues> fScriptValues{};
    uint32_t fUniverse = 0;
    uint32_t fGameLevel = 0;
    bool fIsShakedown = false;
    int32_t fLocation = 0;
    int32_t fPrestige = 0;
    int32_t fCareerPrestige = 0;
    int32_t fRankLevel = 0;
    int32_t fEliteRank = 0;
    int32_t fPing = 0;
    uint32_t fGameServer = 0;
    int32_t fPlayerColor = 0;
    uint32_t fGameType = 0;
    uint32_t fDifficultyLevel = 0;
    bool fAutoFilm = false;
    // Indexed by event, then medal: 4 by 6, 24 values, all starting at 0.
    tMissionStatus fMissionStatus{};
};
