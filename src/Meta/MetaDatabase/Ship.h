#pragma once
// The campaign's record of one ship: owner (none in the shipyard or the auction), the
// auction flag, race, campaign class type, point values, names, the turn it was made,
// its damage, stores and officers, and Flags (bit 0 a base, bit 1 a planet). Beside
// the data the economy's arithmetic: damage fraction, repair cost, trade-in value,
// and the bounded application, repair and resupply of damage and stores. Counts are
// worked in int and kept within 0 and their maximum; reals go to integers saturated.
//
// One layout whatever the version: the base, Owner, IsInAuction, Race, ClassType, BPV,
// EPV, ShipClassName, SpecialRole, Name, TurnCreated, the three nested bodies, Flags.
// SpecialRole has no column. Table "Ship".
#include "Meta/MetaDatabase/SpecEntry.h"
#include "common/Database/DatabaseObject.h"
#include "shipsys/records/DamageState.h"
#include "shipsys/records/OfficerList.h"
#include "shipsys/records/StoresState.h"

#include <cstdint>
#include <ostream>
#include <string>

class tShip : public nDatabase::tDatabaseObject {
    QV_CLASS_KEY(tShip, ".?AVtShip@@")

    static constexpr uint8_t kVersion = 0;
    // The base, the words and empty names, the damage's fixed body, stores and officers
    // counted as empty: for counts read from peers.
    static constexpr uint32_t kLeastBodySize = 149;
    static constexpr int32_t kDefaultClassType = 3;
    static constexpr int32_t kNoSpecialRole = -1;
    static constexpr int32_t kBaseFlag = 1;
    static constexpr int32_t kPlanetFlag = 2;
    // Campaign class types of bases (13 to 16) and of a planet.
    static constexpr int32_t kFirstBaseClassType = 13;
    static constexpr int32_t kLastBaseClassType = 16;
    static constexpr int32_t kPlanetClassType = 18;
    static constexpr const char* kDefaultName = "NoName";
    static constexpr const char* kTableName = "Ship";
    static constexpr const char* kFieldNames =
        " ( ID, Locked, LockID, Owner, IsInAuction, Race, ClassType, BPV, EPV, ShipClassName, TurnCreated, Name, "
        "DamageSize, Damage, StoresSize, Stores, OfficersSize, Officers, Flags ) ";

    tShip();
    // A new ship of the specification's class, made in that turn, unowned.
    tShip(const tSpecEntry& spec, int32_t turnCreated, const std::string& name);
    tShip(const tShip& other) = default;
    tShip& operator=(const tShip& other) = default;
    ~tShip() override;

    const nDatabase::tID& GetOwner() const { return fOwner; }
    // A valid owner takes the ship out of the auction.
    void SetOwner(const nDatabase::tID& owner);
    bool IsInAuction() const { return fIsInAuction; }
    void SetInAuction(bool inAuction) { fIsInAuction = inAuction; }
    int32_t GetRace() const { return fRace; }
    void SetRace(int32_t race) { fRace = race; }
    int32_t GetClassType() const { return fClassType; }
    void SetClassType(int32_t classType) { fClassType = classType; }
    int32_t GetBPV() const { return fBPV; }
    void SetBPV(int32_t bpv) { fBPV = bpv; }
    int32_t GetEPV() const { return fEPV; }
    void SetEPV(int32_t epv) { fEPV = epv; }
    std::string GetShipClassName() const { return fShipClassName; }
    void SetShipClassName(const std::string& name) { fShipClassName = name; }
    int32_t GetSpecialRole() const { return fSpecialRole; }
    void SetSpecialRole(int32_t role) { fSpecialRole = role; }
    int32_t GetTurnCreated() const { return fTurnCreated; }
    tShip& SetTurnCreated(int32_t turn)
    {
        fTurnCreated = turn;
        return *this;
    }
    const std::string& GetName() const { return fName; }
    void SetName(const std::string& name) { fName = name; }
    int32_t GetFlags() const { return fFlags; }
    void SetFlags(int32_t flags) { fFlags = flags; }
    bool IsBase() const { return (fFlags & kBaseFlag) != 0; }
    bool IsPlanet() const { return (fFlags & kPlanetFlag) != 0; }

    tDamageState& GetDamageState() { return fDamage; }
    const tDamageState& GetDamageStateConst() const { return fDamage; }
    tStoresState& GetStoresState() { return fStores; }
    const tStoresState& GetStoresStateConst() const { return fStores; }
    tOfficerList& GetOfficers() { return fOfficers; }
    const tOfficerList& GetOfficersConst() const { return fOfficers; }
    void SetDamageState(const tDamageState& damage) { fDamage = damage; }
    void SetStoresState(const tStoresState& stores) { fStores = stores; }
    void SetOfficers(const tOfficerList& officers) { fOfficers = officers; }

    // 0 .. 1 over the present damage entries; 0 without any.
    double GetDamageFraction() const;
    // BPV x damage fraction x rate, truncated.
    int32_t GetRepairCost(double rate) const;
    // BPV x tradeInRate less the repair cost and every store's shortfall against its
    // base; stores above their base add nothing.
    int32_t GetTradeInValue(double tradeInRate, double repairRate, tStoresState::tItemRates rates) const;
    // Each present entry's boxes become the other's, within 0 and the own maximum.
    void ApplyDamageState(const tDamageState& other);
    // Each present entry gains (maximum - boxes) x ratio, at least minimum, up to its maximum.
    void RepairDamage(float ratio, int8_t minimum);
    // The counts of the shuttle kinds, bays and stock become the other's within 0 and
    // the own maximum; the missiles, the bay codes and fighter types are the other's.
    void ApplyStoresState(const tStoresState& other);
    // Plain shuttles, bays and stock gain (maximum - count) x ratio, at least minimum,
    // up to the maximum; missiles the same unless that overfills the racks.
    void Resupply(float ratio, int32_t minimum);
    // The excess-damage boxes to 0.
    void ClearExtraDamage();

    // The base's values, the ship's and ") ", whatever last.
    void WriteSQLValues(std::ostream& stream, bool last) const override;
    void WriteSQLAssignments(std::ostream* stream, bool last) const override;
    const char* GetSQLTableName() const override { return kTableName; }
    const char* GetSQLFieldNames() const override { return kFieldNames; }

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

private:
    nDatabase::tID fOwner;
    bool fIsInAuction = false;
    int32_t fRace = 0;
    int32_t fClassType = kDefaultClassType;
    int32_t fBPV = 0;
    int32_t fEPV = 0;
    std::string fShipClassName;
    int32_t fSpecialRole = kNoSpecialRole;
    int32_t fTurnCreated = 0;
    std::string fName = kDefaultName;
    tDamageState fDamage;
    tStoresState fStores;
    tOfficerList fOfficers;
    int32_t fFlags = 0;
};
