#pragma once
// tVQXPlayer: the local player's record. The name; the fleet of up to six ships that the
// player brings into a battle (ids in the world, hull types, class names, ship names,
// damage, a ship-state snapshot each, set-up words and extra point values); a saved
// copy of fleet and career; up to six side fleets kept by key; the ship classes met, by
// race and hull type; career counters, medals, prestige and rank; sixteen values the
// mission scripts keep between missions; and three settings kept in VQX.INI ([Network]
// PlayerName, [UI] UIType (the difficulty level) and [UI] AutoFilm), read at the first
// question for one of them and written by their setters at once.
//
// The record is the entity layer's player record and the named block "The Player:" of
// the field stream (Stream). A read takes the block into a copy of the record's fields
// and keeps the copy only when the whole block was taken: a negative count reads as
// none, and a count beyond what the rest of the block can hold, a fleet of more than six
// ships or a block cut short fails the read and leaves the record as it was. The block carries no race
// (the front end's race choice sets it). Texts are copied within their fields: a class
// name keeps at most 30 characters.
//
// What the record reaches of the world around it is bound through tVQXPlayerWorld; an
// unbound part is skipped. The first record constructed becomes sPlayer. Main thread
// only; the owned character and supply dock are used under their locks.
#include "common/Thread/LockedPtr.h"
#include "entity/binding/EntityServices.h"
#include "network/PlayerRecordFields.h"

#include <cstdint>
#include <functional>
#include <string>

class tClientCharacter;
class tEntity;
class tEntityMgr;
class tEntityNameManager;
class tFieldStream;
class tINIMgr;
class tNetControl;
class tShipSpecManager;
class tSupplyDockInfo;
class tTeamMgr;

struct tVQXPlayerWorld {
    tEntityMgr* fEntities = nullptr;
    // The ship classes: point values, the races and hull types of classes met, the
    // snapshots of new ships.
    const tShipSpecManager* fShips = nullptr;
    tEntityNameManager* fNames = nullptr;
    tTeamMgr* fTeams = nullptr;
    // Its connection type tells a network game.
    const tNetControl* fNet = nullptr;
    // The settings file (the program's VQX.INI when null).
    tINIMgr* fSettings = nullptr;
    // The AI manager's difficulty factor.
    std::function<void(float factor)> fSetSkill;
    // The plain rank that the rank table of a race gives for a career prestige.
    std::function<int32_t(uint32_t race, int32_t prestige)> fRankOfPrestige;
    // The mission schedule's block, in the same stream and mode; false when a read
    // failed. Unbound, the block is an empty schedule: "fNumMissions" 0 and
    // "schedule_count" 0.
    std::function<bool(tFieldStream& stream, uint32_t mode)> fStreamSchedule;
};

class tVQXPlayer : public tEntityPlayerRecord, private tPlayerRecordFields {
public:
    using tPlayerRecordFields::kClassNameSize;
    using tPlayerRecordFields::kMaxClassName;
    using tPlayerRecordFields::kShips;
    // Officer levels 0 to 5: their value and the experience at which each starts.
    static constexpr std::array<int32_t, 6> kOfficerLevelValue{0, 0, 5, 20, 50, 200};
    static constexpr std::array<int32_t, 6> kOfficerLevelExperience{0, 0, 200, 500, 1000, 10000};
    static constexpr uint32_t kNullConnection = 8;

    tVQXPlayer();
    explicit tVQXPlayer(const tVQXPlayerWorld& world);
    tVQXPlayer(const tVQXPlayer&) = delete;
    tVQXPlayer& operator=(const tVQXPlayer&) = delete;

    void SetWorld(const tVQXPlayerWorld& world) { fWorld = world; }
    const tVQXPlayerWorld& World() const { return fWorld; }

    // The virtual operations, in their order.
    ~tVQXPlayer() override;
    // The named block; a read answers whether it was taken (a write answers true).
    virtual bool Stream(tFieldStream& stream, uint32_t mode);
    virtual void ResetCareer(const char* className, int32_t hullType);
    virtual void SetShip(const char* className, int32_t hullType, uint32_t index, const char* shipName,
                         uint32_t setupWord);
    virtual void SetPlayerName(const tString& name);
    virtual tString GetPlayerName();
    virtual void SetGameType(uint32_t type);
    virtual uint32_t GetGameType() const;
    virtual void SetNumOfShips(uint32_t n);
    virtual uint32_t GetNumOfShips() const;
    virtual void SetShipID(int32_t id, uint32_t index);
    virtual int32_t FindShipIndex(int32_t id) const;
    virtual int32_t FindShipIndexByCallName(const tString& name) const;
    virtual int32_t GetShipID(uint32_t index) const;
    virtual int32_t FindLastShipIndex(int32_t id) const;
    virtual void RemoveShip(uint32_t index);
    virtual void RemoveSideShip(uint32_t sideKey, uint32_t index);
    virtual void ClearSideFleet(uint32_t sideKey);
    virtual void SetShipClassName(const char* name, uint32_t index);
    virtual const char* GetShipClassName(uint32_t index) const;
    virtual void SetShipCallName(const tString& name, uint32_t index);
    virtual tString GetShipCallName(uint32_t index) const;
    virtual void SetShipExtraValue(uint32_t value, uint32_t index);
    virtual uint32_t GetShipExtraValue(uint32_t index) const;
    virtual void SetShipSetupWord(uint32_t value, uint32_t index);
    virtual uint32_t GetShipSetupWord(uint32_t index) const;
    // The campaign ship record the slot's ship was set up from; 0 for none.
    void SetShipRecordID(int32_t id, uint32_t index);
    int32_t GetShipRecordID(uint32_t index) const;
    virtual void SetDifficultyLevel(uint32_t level);
    virtual uint32_t GetDifficultyLevel();
    virtual void SetAutoFilm(bool flag);
    virtual bool GetAutoFilm();
    virtual void SetPlayerType(uint32_t type);
    virtual uint32_t GetPlayerType() const;
    virtual void SetPlayerTeam(int32_t team);
    virtual int32_t GetPlayerTeam() const;
    virtual void SetIsUseCD(bool flag);
    virtual bool GetIsUseCD() const;
    virtual int32_t GetClassBPV(const char* className) const;
    virtual int32_t GetFleetBPV() const;
    virtual void SetRace(uint32_t race);
    virtual uint32_t GetRace() const;
    virtual void SetPreviousEnemyRace(uint32_t race);
    virtual uint32_t GetPreviousEnemyRace() const;
    virtual void SetPreviousAlliedRace(uint32_t race);
    virtual uint32_t GetPreviousAlliedRace() const;
    virtual void SetPreviousVictoryLevel(uint32_t level);
    virtual uint32_t GetPreviousVictoryLevel() const;
    virtual void SetPreviousSystem(uint32_t system);
    virtual uint32_t GetPreviousSystem() const;
    virtual void ClearScriptValues();
    virtual void SetScriptValues(const int32_t* values);
    virtual void GetScriptValues(int32_t* values) const;
    virtual void SetUniverse(uint32_t universe);
    virtual uint32_t GetUniverse() const;
    virtual void SetGameLevel(uint32_t level);
    virtual uint8_t GetGameLevel() const;
    virtual void SetIsShakedown(bool flag);
    virtual bool GetIsShakedown() const;
    virtual bool IsNetworkGame() const;
    virtual int32_t GetPlayersNetID() const;
    virtual void SetPlayersNetID(int32_t id);
    virtual void SetPing(int32_t ping);
    virtual int32_t GetPing() const;
    virtual void SetGameServer(uint32_t flag);
    virtual uint8_t GetGameServer() const;
    virtual void SetStartPos(const tVector3& position);
    virtual void GetStartPos(tVector3& position) const;
    virtual void SetPlayerColor(int32_t color);
    virtual int32_t GetPlayerColor() const;
    virtual void ClearShipsSeen();
    virtual void AddShipSeen(const char* className);
    virtual bool IsShipSeen(const char* className) const;
    virtual bool HasSeenShips(int32_t race, int32_t hullType) const;
    virtual void ClearCareerTotals();
    virtual void AddCareerTotal(int32_t event, int32_t shipClass, int32_t amount);
    virtual int32_t GetCareerTotal(int32_t event, int32_t shipClass) const;
    virtual void ClearMissionStatus();
    virtual void SetMissionStatus(uint32_t event, uint32_t medal, int32_t value);
    virtual int32_t GetMissionStatus(uint32_t event, uint32_t medal) const;
    virtual bool CaptureFleet();
    virtual bool ApplyFleet();
    virtual void SetShipType(uint32_t hullType, uint32_t index);
    virtual int32_t GetShipType(uint32_t index) const;
    virtual void SetShipDamage(int32_t value, uint32_t index);
    virtual int32_t GetShipDamage(uint32_t index) const;
    virtual void SetShipSnapshot(const tShipSystemMask& snapshot, uint32_t index);
    virtual tShipSystemMask* GetShipSnapshot(uint32_t index);
    virtual void ClearFleetSnapshots();
    virtual int32_t GetLocation() const;
    virtual void SetLocation(int32_t location);
    virtual void SetRankLevel(int32_t level);
    virtual int32_t GetRankLevel() const;
    virtual void SetEliteRank(int32_t rank);
    virtual int32_t GetEliteRank() const;
    virtual void SetOfficerLevels(tShipSystemMask& snapshot);
    virtual int32_t GetOfficerLevelValue(int32_t level) const;
    virtual int32_t GetOfficerLevelExperience(int32_t level) const;
    virtual int32_t GetOfficerProgress(int32_t level, int32_t experience) const;
    virtual int32_t GetStartingOfficerLevel() const;
    virtual void SetStores(tShipSystemMask& snapshot, int32_t a, int32_t b, int32_t c);
    virtual void SetShipStores(uint32_t index, int32_t a, int32_t b, int32_t c);
    virtual void ClearStores(tShipSystemMask& snapshot);
    virtual void ClearShipStores(uint32_t index);
    virtual void SetPrestige(int32_t prestige);
    virtual int32_t GetPrestige() const;
    virtual void SetCareerPrestige(int32_t prestige);
    virtual int32_t GetCareerPrestige() const;
    virtual void AddPrestige(int32_t amount);
    virtual void SaveFleet();
    virtual void RestoreFleet();
    virtual void ReserveCallNames();
    virtual void LoadSideFleet(uint32_t sideKey);
    virtual void StoreSideSnapshots(uint32_t sideKey);
    virtual void SetSideShip(uint32_t sideKey, uint32_t index, int32_t hullType, const char* className,
                             const char* shipName);
    virtual void ApplySideSnapshot(const tEntity& entity);
    virtual void SetApplySnapshots(bool flag);
    bool GetApplySnapshots() const { return fApplySnapshots; }

    // The lobby's names. A computer player's fleet is the side fleet keyed by its player
    // id: LoadComputerFleet makes it the fleet (the own fleet saved), StoreComputerFleet
    // takes its snapshots back and restores the own fleet.
    void LoadComputerFleet(int32_t player) { LoadSideFleet(static_cast<uint32_t>(player)); }
    void StoreComputerFleet(int32_t player) { StoreSideSnapshots(static_cast<uint32_t>(player)); }
    void SetComputerShip(int32_t player, uint32_t index, int32_t hullType, const char* className, const char* shipName)
    {
        SetSideShip(static_cast<uint32_t>(player), index, hullType, className, shipName);
    }
    void RemoveComputerShip(int32_t player, uint32_t index) { RemoveSideShip(static_cast<uint32_t>(player), index); }
    void ClearComputerFleet(int32_t player) { ClearSideFleet(static_cast<uint32_t>(player)); }
    // Every position's ship state emptied and its ship id 0.
    void ResetFleet() { ClearFleetSnapshots(); }
    // The name manager's used names are the fleet's ship names.
    void RegisterShipNames() { ReserveCallNames(); }
    // The position's stores: boarding parties, transporter bombs and spare parts.
    void PrepareShip(uint32_t index, int32_t boarding, int32_t bombs, int32_t spares)
    {
        SetShipStores(index, boarding, bombs, spares);
    }
    // The colour of the player's chat lines (15-bit), which they carry.
    void SetChatColor(int32_t colour) { SetPlayerColor(colour); }
    int32_t GetChatColor() const { return GetPlayerColor(); }
    // The lobby slot (0 to 5; a slot of 6 or more is ignored).
    void SetSlot(int32_t slot);
    int32_t GetSlot() const { return fSlot; }
    // The play mode is the game type; every mode but the network set-up (5) puts the
    // lobby slot back to 0.
    static constexpr uint32_t kNetSetUpMode = 5;
    void SetPlayMode(uint32_t mode);
    uint32_t GetPlayMode() const { return GetGameType(); }
    // The points the supply dock may spend (a reset sets 0).
    void SetCredit(int32_t points) { fCredit = points; }
    int32_t GetCredit() const { return fCredit; }

    // The battle's summary lines on the current mission-log page.
    void WriteBattleReport();
    // Reads the settings file's values once.
    void EnsureInit();
    void ReadPlayerName();
    void ReadUISettings();
    void ResetFields();
    // The slot of a side key: its own, else the highest free one (taking the key), else
    // slot 0 (taking the key).
    int32_t SideSlot(uint32_t sideKey);
    tLockedPtrGuard<tClientCharacter> GetLockedCharacter() { return fCharacter.LockAndGetPointer(); }
    // The logged-on character, owned from now on (null: none).
    void SetCharacter(tClientCharacter* character);
    tLockedPtrGuard<tSupplyDockInfo> GetLockedSupplyDock() { return fSupplyDock.LockAndGetPointer(); }

    // The AI factor of a difficulty level: 0.5, 0.75, 1.0 (levels above 2 take 1.0).
    static float DifficultyFactor(uint32_t level);
    // The side fleet of a slot (0 to 5), for what shows it: count, type, names.
    uint32_t GetSideKey(int32_t slot) const;
    uint32_t GetSideShipCount(int32_t slot) const;
    int32_t GetSideShipType(int32_t slot, uint32_t index) const;
    std::string GetSideShipName(int32_t slot, uint32_t index) const;
    std::string GetSideShipCallName(int32_t slot, uint32_t index) const;
    // The class names met of a race and hull type (empty outside 0..9, 0..20).
    std::vector<std::string> GetShipsSeen(int32_t race, int32_t hullType) const;

    // The entity layer's player record.
    int32_t GetTeam() const override { return fPlayerTeam; }
    int32_t GetMode() const override { return static_cast<int32_t>(fGameType); }
    int32_t ShipIndex(int32_t id) const override { return FindLastShipIndex(id); }
    void ShipGone(int32_t index) override;
    // The name of the fleet's ship last lost in battle since the fleet was last emptied
    // (empty when none was): what the debriefing names once the player's ship is gone.
    const tString& GetLostShipCallName() const { return fLostShipCallName; }
    void RecordDamage(int32_t percent, int32_t index) override;
    void NoteCrippledEnemy(int32_t kind, int32_t value) override { AddCareerTotal(kind, value, 1); }
    // Takes a ship of the human fleet driven here into the fleet table, under the ship's
    // own name.
    void RegisterPlayerShip(int32_t id) override;

private:
    tINIMgr& Settings() const;
    void ApplySkill() const;
    void InitSnapshot(tShipSystemMask& snapshot, const char* className, const char* shipName);

    tVQXPlayerWorld fWorld;
    tLockedPtr<tClientCharacter> fCharacter;
    tLockedPtr<tSupplyDockInfo> fSupplyDock;
    tString fLostShipCallName;
    int32_t fSlot = 0;
    int32_t fCredit = 0;
};

// The first record constructed (null when none lives).
extern tVQXPlayer* sPlayer;
// The program's record, made at its first use.
tVQXPlayer& ProgramPlayer();
