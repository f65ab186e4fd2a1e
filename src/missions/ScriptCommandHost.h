#pragma once
// What the mission script's command primitives and callbacks ask of the game: the
// mission map, the battle's entities and their AI, the local player record, sounds,
// settings, game events and the network's players and message queue. The manager
// implements it over the game; tests over fakes. Entity ids that name nothing answer
// the neutral values. Main thread only, from within the host's calls into the script.
#include "CORE/vxr3d/math/Vector3.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct tMissionSetup;
struct tScriptShipEntry;
struct tScriptShipRequest;
class tNetMsgQueue;
class tScriptTimers;
class tShipSystemManager;
class tTacticalStoresManager;

// The mission map: cells of 16-bit column and row holding map objects (kind, value).
class tScriptMap {
public:
    virtual ~tScriptMap() = default;
    // The cell of the first object equal to (kind, value); false when none is.
    virtual bool FindCell(int32_t kind, int32_t value, int16_t& column, int16_t& row) = 0;
    virtual tVector3 MapPointToFrame(int16_t column, int16_t row) = 0;
    virtual void FrameToMapPoint(const tVector3& point, int16_t& column, int16_t& row) = 0;
    virtual void PlaceObject(int32_t kind, int32_t value, int16_t column, int16_t row) = 0;
    // The point of the map's named location.
    virtual tVector3 GetLocation(int32_t number) = 0;
};

// An order of the AI for a ship (the command's constructor arguments in order).
struct tScriptOrder {
    enum class tKind {
        kClearCurrentOrders,
        kDisengage,         // fInts 0, 1
        kHelmPatrol,        // fInts 0, fFloat, fInts 1 (way-point count), fPoints
        kHelmDefendEntity,  // fInts 0, 1, fFloat, fFloat2
        kHelmMoveObject,    // fInts 0, 1, fPoints[0]
        kHelmFollowEntity,  // fInts 0, 1
        kHelmFireProbe,     // fInts 0, 1
        kDestination,       // fPoints[0], fInts 0, 1
    };
    tKind fKind = tKind::kClearCurrentOrders;
    int32_t fInts[2] = {0, 0};
    float fFloat = 0;
    float fFloat2 = 0;
    std::vector<tVector3> fPoints;
};

// An entry the script records for the mission's result (command 0x80000000 / 4).
struct tScriptResultRecord {
    int32_t fTeam = -1;
    int32_t fWord1 = -1;
    int32_t fWord2 = -1;
    int32_t fWord3 = -1;
    int32_t fWord4 = 1000;
    std::string fMissionName = "BogusMissionTitle.scr";
    int32_t fValue1 = 0;
    int32_t fValue2 = 0;
    bool fFlag1 = false;
    bool fFlag2 = false;
};

class tScriptCommandHost {
public:
    virtual ~tScriptCommandHost() = default;

    // --- The manager's own parts
    virtual tScriptMap* Map() = 0;  // null while no mission map exists
    virtual tMissionSetup& Setup() = 0;
    virtual tScriptTimers& Timers() = 0;
    virtual const std::string& ExpandTokens(const std::string& text) = 0;
    virtual const char* ScriptText() = 0;
    virtual void AddScriptRecord(const tScriptResultRecord& record) = 0;
    virtual void AddPendingMission(const std::string& name) = 0;
    // The second and third words of the matched mission's location; false without a
    // campaign map panel.
    virtual bool MatchedLocation(int32_t& second, int32_t& third) = 0;
    virtual int32_t GetGameType() = 0;

    // --- The network
    virtual tNetMsgQueue& Queue() = 0;
    virtual bool IsHost() = 0;
    virtual int32_t HostPlayerId() = 0;
    // The player of the team's first player entry; false when the team has none.
    virtual bool FindPlayerByTeam(int32_t team, int32_t& player) = 0;
    // The players of all the team's entries, the first entry's first; empty when the
    // team has none.
    virtual std::vector<int32_t> PlayersOfTeam(int32_t team)
    {
        int32_t player = 0;
        return FindPlayerByTeam(team, player) ? std::vector<int32_t>{player} : std::vector<int32_t>{};
    }

    // --- The local player record and the screens
    virtual void AddCareerTotal(int32_t event, int32_t classType, int32_t amount) = 0;
    virtual int32_t GetRankLevel() = 0;
    virtual int32_t GetEliteRank() = 0;
    virtual int32_t GetDifficultyLevel() = 0;
    virtual int32_t GetPlayerTeam() = 0;
    virtual void QueueGameEvent(uint32_t code, const int32_t (&words)[4]) = 0;
    virtual int32_t GetControlValue(int32_t control) = 0;  // -1: no such control
    // Switches the named flashing element; false when there is none.
    virtual bool SetFlashing(const std::string& name, bool on) = 0;
    virtual int32_t GetIntSetting(const std::string& section, const std::string& key, int32_t fallback) = 0;
    // The looping sound the sound primitive keeps (-1: none), the machine's.
    virtual int32_t& ScriptSound() = 0;
    // Sounds: a handle of the started sound (play count -1 loops).
    virtual int32_t PlaySound(int32_t sound, int32_t playCount) = 0;
    virtual void StopSound(int32_t handle) = 0;
    virtual bool IsSoundPlaying(int32_t handle) = 0;

    // --- The battle's entities
    virtual bool IsShip(int32_t id) = 0;
    virtual bool Exists(int32_t id) = 0;
    // Every entity in the entity manager's order.
    virtual void ForEachEntity(const std::function<void(int32_t id)>& visit) = 0;
    virtual tVector3 Position(int32_t id) = 0;
    virtual float Radius(int32_t id) = 0;
    // The radius of the first entity of the spatial grid's cell of the point; 0.
    virtual float RadiusAt(const tVector3& point) = 0;
    virtual int32_t OwnerOf(int32_t id) = 0;
    // Whether the entity is driven (controlled) on this machine.
    virtual bool IsDrivenHere(int32_t id) = 0;
    // Sends message 57 (mode 1, the bits) to all; every machine then sets the bits.
    virtual void SetScriptNotify(int32_t id, uint32_t bits) = 0;
    virtual void StandDown(int32_t id) = 0;
    virtual void SetTrackedDistance(int32_t id, const tVector3& point, float distance) = 0;
    virtual void SetFinalDestination(int32_t id, const tVector3& point) = 0;
    virtual void TakeFromAI(int32_t id) = 0;
    virtual void ReleaseToAI(int32_t id) = 0;
    virtual void SetSpeedChangeRate(int32_t id, float rate) = 0;
    virtual float GetConditionRatio(int32_t id) = 0;
    virtual const char* GetClassName(int32_t id) = 0;  // null without a ship
    virtual int32_t GetTargetID(int32_t id) = 0;
    virtual void SetName(int32_t id, const std::string& name) = 0;
    virtual void SetProperty(int32_t id, uint32_t bit, bool on) = 0;
    // The officers 0 to 6 of the ship's system set; false without the set or officer.
    virtual bool GetOfficerRank(int32_t id, int32_t officer, int32_t& rank) = 0;
    virtual bool SetOfficerRank(int32_t id, int32_t officer, int32_t rank) = 0;
    virtual bool SetOfficerName(int32_t id, int32_t officer, const std::string& name) = 0;
    virtual tShipSystemManager* SystemManager(int32_t id) = 0;
    virtual tTacticalStoresManager* StoresManager(int32_t id) = 0;

    // --- The AI
    virtual void IssueCommand(int32_t id, const tScriptOrder& order) = 0;
    // Pairs the ship with the other entity (both exist).
    virtual void PairWith(int32_t id, int32_t other, int32_t value) = 0;
    // False when the ship has no AI captain.
    virtual bool SetOfficerFlag(int32_t id, int32_t officer, bool flag) = 0;
    virtual bool SetCaptainOption(int32_t id, bool flag) = 0;

    // --- Ship creation
    // The ship specification of the class name: its class type, point value and the
    // class name it keeps; false when there is none.
    virtual bool FindSpec(const std::string& className, int32_t& classType, int32_t& bpv,
                          const char*& specClassName) = 0;
    // The class that the campaign's ship rules choose for the request.
    virtual void MakeCampaignShip(const tScriptShipRequest& request, std::string& className) = 0;
    // The AI manager's strength bookkeeping of a new ship, its second update (class
    // types from 3) and its update of a team on the ship's side (false: not taken).
    virtual void AddShipStrength(int32_t aiControl, int32_t owner, float bpv, int32_t classType) = 0;
    virtual void AddLargeShipStrength(int32_t aiControl, int32_t owner) = 0;
    virtual bool AddSideStrength(int32_t team, int32_t owner, int32_t aiControl, float bpv) = 0;
    // The script's relation of the two teams (6: one side).
    virtual int32_t GetTeamRelation(int32_t teamA, int32_t teamB) = 0;
    // Whether the set-up ships exist, and the session's creation of a queued ship.
    virtual bool ShipsLive() = 0;
    virtual void CreateScriptShip(const tScriptShipEntry& entry) = 0;
    // The model preload: allowed between a mission's start and the battle screen's end,
    // and the models the machine keeps loaded until the module goes (slots 0 to 29).
    virtual bool ShipPreload() = 0;
    virtual bool IsModelPreloaded(int32_t slot) = 0;
    virtual void PreloadModel(int32_t slot, const std::string& path) = 0;
};
