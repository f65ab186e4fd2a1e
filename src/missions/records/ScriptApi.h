#pragma once
// What a mission-script plug-in and its host share. A plug-in exports two functions:
// MissionSpecEntry, called with the interface version (kScriptInterfaceVersion) and
// answering its description, or null for any other version, and ScriptEntry, answering
// its script object, whose operations the host drives and which acts on the game through
// the host's five callbacks. The description stays the plug-in's; the host copies it
// before it closes the library. The record code the plug-in calls is the host program's
// (hosts export their symbols). The records that cross are plain, with every offset
// pinned for the 64-bit form.
//
// The accessors name what the records hold under neutral names: the interface version
// (the description's first word, the bits of a float), the mission name (its title),
// the selection kind (0 scored, 1 offered only when named), rarity and mission flags,
// the hex relation and terrain mask of its location, the fleet size a network game gives
// each player (0: the mission sets none) and its most players; of a team spec its slot index,
// presence chance, kind, computer chance, flag, relation and race mask.
#include "missions/records/MissionDescription.h"
#include "missions/records/MissionSetup.h"
#include "missions/records/TeamSpec.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

inline float InterfaceVersion(const tMissionDescription& d)
{
    return std::bit_cast<float>(d.fFirstWord);
}
inline void SetInterfaceVersion(tMissionDescription& d, float version)
{
    d.fFirstWord = std::bit_cast<int32_t>(version);
}
inline const std::string& Name(const tMissionDescription& d)
{
    return d.fTitle;
}
inline int32_t& SelectionKind(tMissionDescription& d)
{
    return d.fMissionType;
}
inline int32_t SelectionKind(const tMissionDescription& d)
{
    return d.fMissionType;
}
inline int32_t& Rarity(tMissionDescription& d)
{
    return d.fTwoWords[0];
}
inline int32_t Rarity(const tMissionDescription& d)
{
    return d.fTwoWords[0];
}
inline int32_t& MissionFlags(tMissionDescription& d)
{
    return d.fTwoWords[1];
}
inline int32_t MissionFlags(const tMissionDescription& d)
{
    return d.fTwoWords[1];
}
inline int32_t& ShipsPerPlayer(tMissionDescription& d)
{
    return d.fEightWords[0];
}
inline int32_t ShipsPerPlayer(const tMissionDescription& d)
{
    return d.fEightWords[0];
}
inline void SetMaxPlayers(tMissionDescription& d, int32_t players)
{
    d.fEightWords[1] = players;
}
// The most players of a network game, 2 to 6: the description's word when it is one of
// those, else its playable team count kept to them.
inline int32_t MaxPlayers(const tMissionDescription& d)
{
    const int32_t word = d.fEightWords[1];
    return word >= 2 && word <= 6 ? word : std::clamp(d.GetPlayableTeamCount(), 2, 6);
}
inline int32_t& HexRelation(tMissionDescription& d)
{
    return d.fLocation.fSecond;
}
inline int32_t HexRelation(const tMissionDescription& d)
{
    return d.fLocation.fSecond;
}
inline int32_t& TerrainMask(tMissionDescription& d)
{
    return d.fLocation.fThird;
}
inline int32_t TerrainMask(const tMissionDescription& d)
{
    return d.fLocation.fThird;
}

inline int32_t SlotIndex(const tTeamSpec& t)
{
    return t.fTeamWord;
}
inline float PresenceChance(const tTeamSpec& t)
{
    return t.fTeamValue;
}
inline int32_t Kind(const tTeamSpec& t)
{
    return t.fPlayerCount;
}
inline float AIChance(const tTeamSpec& t)
{
    return t.fSecondValue;
}
inline bool Flag(const tTeamSpec& t)
{
    return t.fTeamFlag;
}
inline int32_t Relation(const tTeamSpec& t)
{
    return t.fRaceChoiceWord;
}
inline uint32_t RaceMask(const tTeamSpec& t)
{
    return std::bit_cast<uint32_t>(t.fRaceChoiceValue);
}
inline void SetRaceMask(tTeamSpec& t, uint32_t mask)
{
    t.fRaceChoiceValue = std::bit_cast<float>(mask);
}

}  // namespace nScriptApi

// ---- The script object and the records its calls pass ----

// A script command, a script event or a communication button as a call passes it: the
// words and floats of the script message, the text as a pointer that lives for the
// call, and a pointer-sized data slot (a text, a cell array or a result pointer of the
// command; in an event the message's at most three characters).
struct tScriptInfo {
    int32_t fKind = 0;
    int32_t fEntityID = 0;
    int32_t fPlayerID = 0;
    int32_t fX = 0;
    int32_t fY = 0;
    int32_t fInt[5] = {};
    float fFloat[5] = {};
    uint8_t fPad60[4] = {};
    const char* fText = nullptr;
    alignas(8) uint8_t fData[8] = {};
};

// One line drawing of the battle screen, anchored at a mission-map cell.
struct tScriptDrawing {
    static constexpr int32_t kMaxSegments = 128;
    static constexpr uint32_t kVisible = 0x4000;

    float fSegments[kMaxSegments][6] = {};  // start x, y, z and end x, y, z from the anchor
    int32_t fCount = 0;
    uint16_t fAnchorX = 0, fAnchorY = 0;
    uint32_t fStyle = 0;
};

// What the create-ship callback takes: the ship entry, four further words (19 names the
// race whose models are preloaded) and the two results, the class type of the chosen
// specification (-1: none) and the copy of the ship name.
struct tScriptShipRequest {
    tScriptShipEntry fEntry;
    int32_t fWord18 = 0;
    int32_t fPreloadRace = -1;
    int32_t fWord20 = 0;
    int32_t fWord21 = 0;
    int32_t fResultClassType = 0;
    uint8_t fPad100[4] = {};
    const char* fShipNameCopy = nullptr;
};

// The five callbacks of the host.
using tScriptCommandCallback = void (*)(tScriptInfo* command);
using tCreateShipCallback = void (*)(tScriptShipRequest* request);
using tInGameMessageCallback = void (*)(int32_t team, const char* text, int32_t kind, int32_t value);
using tRandomCallback = int32_t (*)(int32_t low, int32_t high);
using tQueryCallback = void (*)(int32_t value, void* pointer, int32_t kind);

// The object a plug-in's ScriptEntry answers; the host calls its operations by position,
// so their order is fixed (7 to 9 are never called and keep 10 to 19 in place). The
// object belongs to the plug-in: the host never deletes it.
class tMissionScriptObject {
public:
    virtual void Initialize() = 0;                                                                   // 0
    virtual void SetupMission(tMissionSetup* setup) = 0;                                             // 1
    virtual void BeginMission() = 0;                                                                 // 2
    virtual void StartBattle() = 0;                                                                  // 3
    virtual void BecameHost() = 0;                                                                   // 4
    virtual bool AIShipCreated(int32_t owner, int32_t aiControl, int32_t shipId, int32_t word) = 0;  // 5
    virtual void HandleEvent(tScriptInfo* event) = 0;                                                // 6
    virtual void Reserved7() {}                                                                      // 7
    virtual void Reserved8() {}                                                                      // 8
    virtual void Reserved9() {}                                                                      // 9
    virtual const tMissionDescription* GetDescription() = 0;                                         // 10
    virtual bool AcceptVersion(float version) = 0;                                                   // 11
    virtual int32_t GetTeamRelation(int32_t teamA, int32_t teamB) = 0;                               // 12
    virtual void SetCommandCallback(tScriptCommandCallback callback) = 0;                            // 13
    virtual void SetCreateShipCallback(tCreateShipCallback callback) = 0;                            // 14
    virtual void SetMessageCallback(tInGameMessageCallback callback) = 0;                            // 15
    virtual void SetRandomCallback(tRandomCallback callback) = 0;                                    // 16
    virtual void SetQueryCallback(tQueryCallback callback) = 0;                                      // 17
    virtual void TeamDescriptionReceived(const tTeamDescription* team) = 0;                          // 18
    virtual void ShipDescriptionReceived(const tShipDescription* ship) = 0;                          // 19

protected:
    tMissionScriptObject() = default;
    tMissionScriptObject(const tMissionScriptObject&) = default;
    tMissionScriptObject& operator=(const tMissionScriptObject&) = default;
    ~tMissionScriptObject() = default;
};

// The other export of every plug-in.
using tScriptEntry = tMissionScriptObject* (*)();
inline constexpr const char* kScriptEntryName = "ScriptEntry";
inline constexpr int32_t kScriptSlotCount = 20;

static_assert(std::is_standard_layout_v<tScriptInfo> && std::is_trivially_copyable_v<tScriptInfo>);
static_assert(sizeof(tScriptInfo) == 80 && alignof(tScriptInfo) == 8);
static_assert(offsetof(tScriptInfo, fKind) == 0 && offsetof(tScriptInfo, fEntityID) == 4);
static_assert(offsetof(tScriptInfo, fPlayerID) == 8 && offsetof(tScriptInfo, fX) == 12);
static_assert(offsetof(tScriptInfo, fY) == 16 && offsetof(tScriptInfo, fInt) == 20);
static_assert(offsetof(tScriptInfo, fFloat) == 40 && offsetof(tScriptInfo, fText) == 64);
static_assert(offsetof(tScriptInfo, fData) == 72 && sizeof(void*) == 8);

static_assert(std::is_standard_layout_v<tScriptDrawing> && std::is_trivially_copyable_v<tScriptDrawing>);
static_assert(sizeof(tScriptDrawing) == 3084);
static_assert(offsetof(tScriptDrawing, fCount) == 3072 && offsetof(tScriptDrawing, fAnchorX) == 3076);
static_assert(offsetof(tScriptDrawing, fAnchorY) == 3078 && offsetof(tScriptDrawing, fStyle) == 3080);

static_assert(std::is_standard_layout_v<tScriptShipRequest> && std::is_trivially_copyable_v<tScriptShipRequest>);
static_assert(sizeof(tScriptShipRequest) == 112);
static_assert(offsetof(tScriptShipRequest, fWord18) == 80 && offsetof(tScriptShipRequest, fPreloadRace) == 84);
static_assert(offsetof(tScriptShipRequest, fWord20) == 88 && offsetof(tScriptShipRequest, fWord21) == 92);
static_assert(offsetof(tScriptShipRequest, fResultClassType) == 96);
static_assert(offsetof(tScriptShipRequest, fShipNameCopy) == 104);

static_assert(std::is_polymorphic_v<tMissionScriptObject> && !std::has_virtual_destructor_v<tMissionScriptObject>);
static_assert(sizeof(tMissionScriptObject) == sizeof(void*));

namespace nScriptApi {

// The pointer in a record's data slot.
inline const void* DataPointer(const tScriptInfo& info)
{
    const void* pointer = nullptr;
    std::memcpy(&pointer, info.fData, sizeof pointer);
    return pointer;
}
inline void SetDataPointer(tScriptInfo& info, const void* pointer)
{
    std::memcpy(info.fData, &pointer, sizeof pointer);
}

}  // namespace nScriptApi
