#pragma once
// The form of a campaign character that travels to and lives on the player's side:
// the public part of the server's record, its ship summaries, a copy of the map hex it
// stands on and, on the client only, the hexes it has seen. Every object has a lock
// of its own; the ship list and the current hex sit in holders with their own. Locks
// are taken in the order object, ship list, current hex. A copy reads the source under
// the source's locks and writes itself under its own, never holding both; getters of
// locked texts and hexes answer copies.
//
// Stream, no versions: IP address, log-on name, id, name, race, political control,
// rank, rating, current and lifetime prestige, mission slot, location, home world,
// move destination, the ship list, the current hex, medals, AI (a byte).
#include "Meta/MetaDatabase/MetaMapHex.h"
#include "Meta/MetaDatabase/ServCharacter.h"
#include "Meta/Servers/Values/HexPoint.h"
#include "common/Database/ID.h"
#include "common/Thread/LockedPtr.h"
#include "common/Thread/Optex.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class tShip;

class tClientCharacter : public nDataStore::tStreamable {
    QV_CLASS_KEY(tClientCharacter, ".?AVtClientCharacter@@")

    using tShipCache = tServCharacter::tShipCache;
    using tShipList = tServCharacter::tShipList;
    using tHexKey = tServCharacter::tHexKey;

    static constexpr uint8_t kVersion = 0;
    static constexpr int32_t kNoSlot = -1;

    tClientCharacter();
    explicit tClientCharacter(const tServCharacter& record);
    tClientCharacter(const tClientCharacter& other);
    // Every streamed field but the mission slot; the explored hexes stay the target's.
    tClientCharacter& operator=(const tClientCharacter& other);
    ~tClientCharacter() override;

    // The record's public fields and a copy of its ship list; the current hex and the
    // explored hexes stay.
    void CopyServCharacter(const tServCharacter& record);

    // The local host's dotted address.
    void SetLocalIPAddress();
    void SetLogonName(const std::string& name);
    bool SetID(const nDatabase::tID& id);
    void SetCharacterName(const std::string& name);
    void SetRace(int32_t race);
    void SetPoliticalControl(int32_t control);
    void SetRank(int32_t rank);
    void SetRating(uint32_t rating);
    void SetCurrentPrestige(int32_t prestige);
    void SetLifetimePrestige(int32_t prestige);
    void SetTeam(int32_t slot);
    void SetLocation(const tHexPoint& hex);
    // The medal word and the move destination under the object's lock.
    void SetMedalsLocked(uint32_t medals);
    void SetMoveDestinationLocked(const tHexPoint& hex);
    void SetCurrentHex(const tMetaMapHex& hex);
    std::string GetIPAddress() const;
    std::string GetLogonName() const;
    std::string GetCharacterName() const;
    nDatabase::tID GetID() const;
    int32_t GetRace() const;
    int32_t GetPoliticalControl() const;
    int32_t GetRank() const;
    uint32_t GetRating() const;
    int32_t GetCurrentPrestige() const;
    int32_t GetLifetimePrestige() const;
    int32_t GetTeam() const;
    tHexPoint GetLocation() const;
    tHexPoint GetHomeWorldLocation() const;
    // The ship ids of the list, in its order, in place of what ids held.
    void GetShipIDs(std::vector<nDatabase::tID>& ids) const;

    // Without the object's lock.
    void SetIPAddress(const std::string& address) { fFields.fIPAddress = address; }
    void SetHomeWorldLocation(const tHexPoint& hex) { fFields.fHomeWorldLocation = hex; }
    void SetMoveDestination(const tHexPoint& hex) { fFields.fMoveDestination = hex; }
    void SetMedals(uint32_t medals) { fFields.fMedals = medals; }
    void SetAI(bool ai) { fFields.fAI = ai; }
    const tHexPoint& GetMoveDestination() const { return fFields.fMoveDestination; }
    uint32_t GetMedals() const { return fFields.fMedals; }
    bool IsAI() const { return fFields.fAI; }
    bool HasMoveDestination() const { return fFields.fMoveDestination.IsInside(0, 0); }
    // The bit of the index modulo 32.
    bool HasMedal(uint32_t index) const { return (fFields.fMedals & (1u << (index % 32))) != 0; }
    // One entry per ship, in order, in place of the list.
    void SetShips(const std::vector<tShip>& ships);
    tLockedPtrGuard<tShipList> GetShipCache() const { return fShipCache.LockAndGetPointer(); }
    tLockedPtrGuard<tMetaMapHex> GetCurrentHex() const { return fCurrentHex.LockAndGetPointer(); }

    void MarkHexExplored(int32_t column, int32_t row) { fExplored.emplace(column, row); }
    bool IsHexExplored(int32_t column, int32_t row) const { return fExplored.count(tHexKey(column, row)) != 0; }
    // The six hexes around the location, by column and row.
    std::map<tHexKey, tHexPoint> GetNeighbourHexes() const;
    void ExploreNeighbourHexes();
    // Marks the location explored, then its six neighbours.
    void ExploreAround();
    // The location and its six neighbours, not limited to a map, in place of what out
    // held (its storage is kept).
    void GetVisibleArea(std::vector<tHexPoint>& out) const;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    uint32_t GetSpinCount() const { return fLock.GetSpinCount(); }

private:
    // The streamed fields but the two holders'.
    struct tFields {
        std::string fIPAddress;
        std::string fLogonName;
        uint32_t fID = 0;
        std::string fCharacterName;
        int32_t fRace = 0;
        int32_t fPoliticalControl = 0;
        int32_t fRank = -1;
        uint32_t fRating = 1500;
        int32_t fCurrentPrestige = 0;
        int32_t fLifetimePrestige = 0;
        int32_t fMissionSlot = kNoSlot;
        tHexPoint fLocation;
        tHexPoint fHomeWorldLocation;
        tHexPoint fMoveDestination;
        uint32_t fMedals = 0;
        bool fAI = false;
    };
    tFields FieldsCopy() const;
    // All but the mission slot.
    void TakeFields(const tFields& fields);
    tShipList ShipsCopy() const;
    void ReplaceShips(tShipList ships);

    mutable tOptex fLock;
    tFields fFields;
    mutable tLockedPtr<tShipList> fShipCache;
    mutable tLockedPtr<tMetaMapHex> fCurrentHex;
    std::set<tHexKey> fExplored;
};
