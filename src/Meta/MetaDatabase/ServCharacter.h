#pragma once
// The campaign's record of one character: a player's, or a computer character (an AI
// officer or an AI that stands for a base, Flags bit 2 and 3). The missions-played list
// and the ship cache each sit in a holder with a lock of its own; the other fields are
// plain and guarded by the database's record lock. A copy takes the source's lists
// under the source's locks and replaces its own under its own, never holding both.
// Prestige, rating and battle counts stop at the ends of their ranges.
//
// Version 4 after the base: LastLoggedOn, the open bids, the ship cache, the name, the
// rating, both prestige values, battles played, the last battle result, the location,
// MoveCompletes, the move destination, slot, medals, political control, rank, race,
// Flags; then, for a character without bit 2, the log-on name, missions played, IP
// address, next mission title and score, home world, last must-play hex and prepared
// missions id. Versions 0 to 3 lack, from the newest down, the prepared missions id,
// the move, LastLoggedOn and the open bids. Table "ServCharacter".
#include "Meta/Servers/Values/HexPoint.h"
#include "common/Database/DatabaseObject.h"
#include "common/Thread/LockedPtr.h"

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

class tShip;

class tServCharacter : public nDatabase::tDatabaseObject {
    QV_CLASS_KEY(tServCharacter, ".?AVtServCharacter@@")

    // The summary of one owned ship: id, BPV, class type, class name, health (1 - the
    // damage fraction), name and the ship's flags.
    class tShipCache : public nDataStore::tStreamable {
        QV_CLASS_KEY(tShipCache, ".?AVtShipCache@tServCharacter@@")

        static constexpr uint8_t kVersion = 0;
        // Every field, the texts empty.
        static constexpr uint32_t kLeastBodySize = 28;

        tShipCache() : tStreamable(kVersion) {}
        explicit tShipCache(const tShip& ship);
        tShipCache(const tShipCache& other) = default;
        tShipCache& operator=(const tShipCache& other) = default;
        ~tShipCache() override;

        bool operator==(const tShipCache& other) const;

        void SetID(const nDatabase::tID& id) { fShipID = id; }
        void SetBPV(uint32_t bpv) { fBPV = bpv; }
        void SetClassType(uint32_t classType) { fClassType = classType; }
        void SetShipClassName(const std::string& name) { fShipClassName = name; }
        void SetHealth(float health) { fHealth = health; }
        void SetName(const std::string& name) { fName = name; }
        void SetFlags(uint32_t flags) { fFlags = flags; }
        const nDatabase::tID& GetID() const { return fShipID; }
        uint32_t GetBPV() const { return fBPV; }
        uint32_t GetClassType() const { return fClassType; }
        const std::string& GetShipClassName() const { return fShipClassName; }
        float GetHealth() const { return fHealth; }
        const std::string& GetName() const { return fName; }
        uint32_t GetFlags() const { return fFlags; }
        bool IsBase() const { return (fFlags & 1u) != 0; }
        float GetHealthPercent() const { return fHealth * 100.0f; }

        void WriteBody(nDataStore::tOutput& output) const override;
        void ReadBody(nDataStore::tInput& input) override;

    private:
        nDatabase::tID fShipID;
        uint32_t fBPV = 0;
        uint32_t fClassType = 0;
        std::string fShipClassName;
        float fHealth = 0.0f;
        std::string fName;
        uint32_t fFlags = 0;
    };

    using tMissionList = std::vector<std::string>;
    using tShipList = std::vector<tShipCache>;
    using tHexKey = std::pair<int32_t, int32_t>;

    static constexpr uint8_t kVersion = 4;
    // A computer character's body in the oldest version: for counts read from peers.
    static constexpr uint32_t kLeastBodySize = 68;
    // The base alone: what a version it does not know reads.
    static constexpr uint32_t kBaseBodySize = 8;
    static constexpr int32_t kNoRank = -1;
    static constexpr int32_t kNeutral = 15;
    static constexpr int32_t kNoSlot = -1;
    static constexpr uint32_t kStartingRating = 1500;
    static constexpr const char* kStartingPrestigeKey = "Character/General/StartingPrestige";
    // The state bits of Flags.
    static constexpr uint32_t kLoggedOn = 0x2;
    static constexpr uint32_t kAI = 0x4;
    // The log-on name of every computer character (kAI). The record's bytes carry no
    // log-on name for one, so a computer character read from them (or copied) into a
    // record without a log-on name gets this.
    static constexpr const char* kAILogOnName = " *~AICharacter~* ";
    static constexpr uint32_t kBaseAI = 0x8;
    static constexpr uint32_t kAvailable = 0x10;
    static constexpr uint32_t kInMission = 0x20;
    static constexpr uint32_t kHostingMission = 0x40;
    static constexpr uint32_t kMustPlay = 0x80;
    static constexpr uint32_t kPlayedTriggerMission = 0x100;
    static constexpr uint32_t kFlagBit9 = 0x200;
    static constexpr uint32_t kDead = 0x400;
    static constexpr const char* kTableName = "ServCharacter";
    static constexpr const char* kFieldNames =
        " ( ID, Locked, LockID, WONLogon, LastLoggedOn, MissionsPlayedVectorSize, MissionsPlayedVector, IPAddress, "
        "NextMissionTitle, NextMissionScore, HomeWorldLocationX, HomeWorldLocationY, LastMustPlayLocationX, "
        "LastMustPlayLocationY, PreparedMissionsID, OpenShipBidsSize, OpenShipBids, CharacterName, "
        "ShipCacheVectorSize, ShipCacheVector, CharacterRace, CharacterRank, CharacterPoliticalControl, Flags, "
        "CharacterLastBattleResult, CharacterLocationX, CharacterLocationY, CharacterRating, Medals, "
        "CharacterCurrentPrestige, CharacterLifetimePrestige, CharacterBattlesPlayed, MissionSlotIdx, "
        "MoveCompletes, MoveDestinationX, MoveDestinationY ) ";

    // LastLoggedOn the stamp clock's time, both prestige values the server settings'
    // starting prestige (read once per process, 0 when missing), Flags 16 and bit 2 as
    // given.
    explicit tServCharacter(bool ai = false);
    // Stamped anew, then assigned: a computer's copy keeps the new stamp.
    tServCharacter(const tServCharacter& other);
    // The human-only fields and LastLoggedOn only from a source without bit 2.
    tServCharacter& operator=(const tServCharacter& other);
    ~tServCharacter() override;

    // Forgets the starting prestige read so far.
    static void ResetStartingPrestige();
    // The clock that stamps LastLoggedOn (seconds since 1970). Process-wide; null, the
    // state a fresh process starts in, stamps the time of day.
    using tStampClock = uint32_t (*)();
    static void SetStampClock(tStampClock clock);

    bool IsLoggedOn() const { return HasFlag(kLoggedOn); }
    bool IsAI() const { return HasFlag(kAI); }
    bool IsBaseAI() const { return HasFlag(kBaseAI); }
    bool IsDead() const { return HasFlag(kDead); }
    bool IsHuman() const { return (fFlags & (kAI | kBaseAI | kDead)) == 0; }
    bool IsAvailable() const { return HasFlag(kAvailable); }
    bool IsBusy() const { return !IsAvailable(); }
    bool IsInMission() const { return HasFlag(kInMission); }
    bool IsHostingMission() const { return HasFlag(kHostingMission); }
    bool IsMustPlay() const { return HasFlag(kMustPlay); }
    bool HasPlayedTriggerMission() const { return HasFlag(kPlayedTriggerMission); }
    bool HasFlagBit9() const { return HasFlag(kFlagBit9); }
    // Also stamps LastLoggedOn with the stamp clock's time.
    void SetLoggedOn(bool on);
    void SetAI(bool on) { SetFlag(kAI, on); }
    void SetBaseAI(bool on) { SetFlag(kBaseAI, on); }
    void SetDead(bool on) { SetFlag(kDead, on); }
    void SetPlayedTriggerMission(bool on) { SetFlag(kPlayedTriggerMission, on); }
    void SetFlagBit9(bool on) { SetFlag(kFlagBit9, on); }
    // One of the three: available, in the mission, hosting it.
    void SetAvailable() { SetMissionState(kAvailable); }
    void SetInMission() { SetMissionState(kInMission); }
    void SetHostingMission() { SetMissionState(kHostingMission); }
    // True sets bit 7 once per stay on a hex, never for an owner of a base.
    void SetMustPlay(bool on);
    uint32_t GetFlags() const { return fFlags; }
    void SetFlags(uint32_t flags) { fFlags = flags; }

    std::string GetWONLogon() const { return fWONLogon; }
    uint32_t GetLastLoggedOn() const { return fLastLoggedOn; }
    std::string GetIPAddress() const { return fIPAddress; }
    std::string GetNextMissionTitle() const { return fNextMissionTitle; }
    uint32_t GetNextMissionScore() const { return fNextMissionScore; }
    const tHexPoint& GetHomeWorldLocation() const { return fHomeWorldLocation; }
    const tHexPoint& GetLastMustPlayLocation() const { return fLastMustPlayLocation; }
    nDatabase::tID GetPreparedMissionsID() const { return fPreparedMissionsID; }
    const std::vector<nDatabase::tID>& GetOpenShipBids() const { return fOpenShipBids; }
    std::string GetCharacterName() const { return fCharacterName; }
    int32_t GetRace() const { return fRace; }
    int32_t GetRank() const { return fRank; }
    int32_t GetPoliticalControl() const { return fPoliticalControl; }
    float GetLastBattleResult() const { return fLastBattleResult; }
    tHexPoint GetLocation() const { return fLocation; }
    uint32_t GetRating() const { return fRating; }
    uint32_t GetMedals() const { return fMedals; }
    int32_t GetCurrentPrestige() const { return fCurrentPrestige; }
    int32_t GetLifetimePrestige() const { return fLifetimePrestige; }
    uint32_t GetBattlesPlayed() const { return fBattlesPlayed; }
    int32_t GetMissionSlotIdx() const { return fMissionSlotIdx; }
    uint32_t GetMoveCompletes() const { return fMoveCompletes; }
    const tHexPoint& GetMoveDestination() const { return fMoveDestination; }
    // Views that hold the list's lock while they live.
    tLockedPtrGuard<tMissionList> GetMissionsPlayed() const { return fMissionsPlayed.LockAndGetPointer(); }
    tLockedPtrGuard<tShipList> GetShipCache() const { return fShipCache.LockAndGetPointer(); }

    bool SetWONLogon(const std::string& logon) { return Store(fWONLogon, logon); }
    bool SetIPAddress(const std::string& address) { return Store(fIPAddress, address); }
    bool SetNextMissionTitle(const std::string& title) { return Store(fNextMissionTitle, title); }
    bool SetCharacterName(const std::string& name) { return Store(fCharacterName, name); }
    bool SetNextMissionScore(uint32_t score) { return Store(fNextMissionScore, score); }
    bool SetHomeWorldLocation(const tHexPoint& hex) { return Store(fHomeWorldLocation, hex); }
    bool SetLastMustPlayLocation(const tHexPoint& hex) { return Store(fLastMustPlayLocation, hex); }
    bool SetRace(int32_t race) { return Store(fRace, race); }
    bool SetRating(uint32_t rating) { return Store(fRating, rating); }
    bool SetRank(int32_t rank) { return Store(fRank, rank); }
    bool SetPoliticalControl(int32_t control) { return Store(fPoliticalControl, control); }
    bool SetCurrentPrestige(int32_t prestige) { return Store(fCurrentPrestige, prestige); }
    bool SetLifetimePrestige(int32_t prestige) { return Store(fLifetimePrestige, prestige); }
    bool SetBattlesPlayed(uint32_t battles) { return Store(fBattlesPlayed, battles); }
    bool SetLastBattleResult(float result) { return Store(fLastBattleResult, result); }
    bool SetMissionSlotIdx(int32_t slot) { return Store(fMissionSlotIdx, slot); }
    void SetLastLoggedOn(uint32_t time) { fLastLoggedOn = time; }
    void SetMoveCompletes(uint32_t time) { fMoveCompletes = time; }
    void SetMoveDestination(const tHexPoint& hex) { fMoveDestination = hex; }
    void SetPreparedMissionsID(const nDatabase::tID& id) { fPreparedMissionsID = id; }
    void SetMedals(uint32_t medals) { fMedals = medals; }

    // Another hex than the current one moves the character and resets the last
    // must-play hex; true either way.
    bool SetLocation(const tHexPoint& hex);
    bool HasMoveDestination() const { return fMoveDestination.IsInside(0, 0); }
    // Less than the current prestige: subtracted; else the prestige becomes 0.
    void SubtractCurrentPrestige(int32_t amount);
    bool AddRating(int32_t amount);
    bool IncrementBattlesPlayed();
    void AddMedals(uint32_t mask) { fMedals |= mask; }
    void RemoveMedals(uint32_t mask) { fMedals &= ~mask; }
    bool HasMedal(uint32_t mask) const { return (fMedals & mask) != 0; }

    bool HasOpenShipBid(const nDatabase::tID& ship) const;
    // Once only.
    void AddOpenShipBid(const nDatabase::tID& ship);
    // The first one.
    void RemoveOpenShipBid(const nDatabase::tID& ship);

    bool AddShipToCache(const tShip& ship);
    // Every entry of the ship.
    void RemoveShipFromCache(const nDatabase::tID& ship);
    void ClearShipCache();
    // The first entry of the ship anew; nothing for a ship not listed.
    void UpdateShipInCache(const tShip& ship);
    bool IsShipInCache(const nDatabase::tID& ship) const;
    bool HasBaseShip() const;

    // The six hexes around the location, by column and row.
    std::map<tHexKey, tHexPoint> GetNeighbourHexes() const;

    // The base's values, the character's and " )", whatever last.
    void WriteSQLValues(std::ostream& stream, bool last) const override;
    void WriteSQLAssignments(std::ostream* stream, bool last) const override;
    const char* GetSQLTableName() const override { return kTableName; }
    const char* GetSQLFieldNames() const override { return kFieldNames; }

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

private:
    bool HasFlag(uint32_t bit) const { return (fFlags & bit) != 0; }
    void SetFlag(uint32_t bit, bool on) { fFlags = on ? fFlags | bit : fFlags & ~bit; }
    void SetMissionState(uint32_t bit) { fFlags = (fFlags & ~(kAvailable | kInMission | kHostingMission)) | bit; }
    template <class T>
    static bool Store(T& field, const T& value)
    {
        field = value;
        return true;
    }
    tMissionList MissionsCopy() const;
    tShipList ShipsCopy() const;
    void ReadTail(nDataStore::tInput& input, uint8_t version);

    std::string fWONLogon;
    uint32_t fLastLoggedOn = 0;
    mutable tLockedPtr<tMissionList> fMissionsPlayed;
    std::string fIPAddress;
    std::string fNextMissionTitle;
    uint32_t fNextMissionScore = 0;
    tHexPoint fHomeWorldLocation;
    tHexPoint fLastMustPlayLocation;
    nDatabase::tID fPreparedMissionsID;
    std::vector<nDatabase::tID> fOpenShipBids;
    std::string fCharacterName;
    mutable tLockedPtr<tShipList> fShipCache;
    int32_t fRace = 0;
    int32_t fRank = kNoRank;
    int32_t fPoliticalControl = kNeutral;
    uint32_t fFlags = kAvailable;
    float fLastBattleResult = 0.0f;
    tHexPoint fLocation;
    uint32_t fRating = kStartingRating;
    uint32_t fMedals = 0;
    int32_t fCurrentPrestige = 0;
    int32_t fLifetimePrestige = 0;
    uint32_t fBattlesPlayed = 0;
    int32_t fMissionSlotIdx = kNoSlot;
    uint32_t fMoveCompletes = 0;
    tHexPoint fMoveDestination;
};
