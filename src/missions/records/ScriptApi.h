#pragma once
// What a mission-script plug-in and its host share: the plug-in's one export,
// MissionSpecEntry, called with the interface version (kScriptInterfaceVersion) and
// answering its description, or null for any other version. The description stays the
// plug-in's; the host copies it before it closes the library. The record code the
// plug-in calls is the host program's (hosts export their symbols).
//
// The accessors name what the records hold under neutral names: the interface version
// (the description's first word, the bits of a float), the mission name (its title),
// the selection kind (0 scored, 1 offered only when named), rarity and mission flags,
// the hex relation and terrain mask of its location; of a team spec its slot index,
// presence chance, kind, computer chance, flag, relation and race mask.
#include "missions/records/MissionDescription.h"
#include "missions/records/TeamSpec.h"

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

inline constexpr float kScriptInterfaceVersion = 22.0f;

// The version word comes first and holds a float's bits; the words that cross are
// 32-bit.
static_assert(std::is_same_v<decltype(tMissionDescription::fFirstWord), int32_t>);
static_assert(sizeof(float) == sizeof(int32_t) && std::numeric_limits<float>::is_iec559);
static_assert(std::is_same_v<decltype(tMissionDescription::fMissionType), int32_t>);
static_assert(std::is_same_v<decltype(tMissionDescription::fTwoWords), int32_t[2]>);
static_assert(std::is_same_v<decltype(tMetaLocationSpec::fSecond), int32_t> &&
              std::is_same_v<decltype(tMetaLocationSpec::fThird), int32_t>);
static_assert(std::is_same_v<decltype(tTeamSpec::fRaceChoiceValue), float>);

// The export of every plug-in.
using tMissionSpecEntry = const tMissionDescription* (*)(float version);
inline constexpr const char* kMissionSpecEntryName = "MissionSpecEntry";

namespace nScriptApi {

inline float InterfaceVersion(const tMissionDescription& d) { return std::bit_cast<float>(d.fFirstWord); }
inline void SetInterfaceVersion(tMissionDescription& d, float version) { d.fFirstWord = std::bit_cast<int32_t>(version); }
inline const std::string& Name(const tMissionDescription& d) { return d.fTitle; }
inline int32_t& SelectionKind(tMissionDescription& d) { return d.fMissionType; }
inline int32_t SelectionKind(const tMissionDescription& d) { return d.fMissionType; }
inline int32_t& Rarity(tMissionDescription& d) { return d.fTwoWords[0]; }
inline int32_t Rarity(const tMissionDescription& d) { return d.fTwoWords[0]; }
inline int32_t& MissionFlags(tMissionDescription& d) { return d.fTwoWords[1]; }
inline int32_t MissionFlags(const tMissionDescription& d) { return d.fTwoWords[1]; }
inline int32_t& HexRelation(tMissionDescription& d) { return d.fLocation.fSecond; }
inline int32_t HexRelation(const tMissionDescription& d) { return d.fLocation.fSecond; }
inline int32_t& TerrainMask(tMissionDescription& d) { return d.fLocation.fThird; }
inline int32_t TerrainMask(const tMissionDescription& d) { return d.fLocation.fThird; }

inline int32_t SlotIndex(const tTeamSpec& t) { return t.fTeamWord; }
inline float PresenceChance(const tTeamSpec& t) { return t.fTeamValue; }
inline int32_t Kind(const tTeamSpec& t) { return t.fPlayerCount; }
inline float AIChance(const tTeamSpec& t) { return t.fSecondValue; }
inline bool Flag(const tTeamSpec& t) { return t.fTeamFlag; }
inline int32_t Relation(const tTeamSpec& t) { return t.fRaceChoiceWord; }
inline uint32_t RaceMask(const tTeamSpec& t) { return std::bit_cast<uint32_t>(t.fRaceChoiceValue); }
inline void SetRaceMask(tTeamSpec& t, uint32_t mask) { t.fRaceChoiceValue = std::bit_cast<float>(mask); }

}  // namespace nScriptApi
