#pragma once
// tShipSystemMask: one ship's state between battles (the damage of its systems and
// weapons, its stores and its officers) with the class name and race it was captured
// from. It is captured from a live ship (or from a fresh ship of a class, for the class's
// standard state) and applied to a new ship of the same class before the next battle.
// Its three parts are the ship state records, which the campaign stores and sends as
// they are; records that come from outside are read with the records' own readers and
// taken by SetParts only when they are valid.
//
// Nothing reports an error: a missing ship, system set, system, weapon, bay, officer or
// transporter skips exactly the work that needs it. The snapshot keeps no reference to a
// ship once a call returns. Main thread only.
#include "shipsys/records/DamageState.h"
#include "shipsys/records/OfficerList.h"
#include "shipsys/records/StoresState.h"

#include <cstdint>
#include <string>

class tEntityMgr;
class tEntityShip;
class tShipSpecManager;

class tShipSystemMask {
public:
    static constexpr int32_t kEntryCount = tDamageState::kEntryCount;
    static constexpr int32_t kFighterSlots = tStoresState::kFighterBayCount;
    static constexpr int32_t kOfficerCount = tOfficerList::kPostCount;
    // The stock kinds of GetKindStock and SetKindStock.
    enum tStockKind : int32_t { kBoardingParties, kTransporterBombs, kSpareParts, kStockKinds };
    // The shuttle kinds of the stock operations (mapped to the records' triples).
    enum tShuttleStockKind : int32_t { kPlainShuttles, kScatterPacks, kSuicideShuttles, kWildWeasels, kShuttleKinds };
    // The supply-dock categories of HasStores.
    enum tCategory : int32_t { kWeapons, kMissiles, kFighters, kShuttles, kPartiesAndBombs };

    // New records, invalid, no class name, race -1.
    tShipSystemMask();
    // Invalid, no class name, the race given, then SetParts with the three records.
    tShipSystemMask(const tDamageState* damage, const tStoresState* stores, const tOfficerList* officers, int32_t race);
    tShipSystemMask(const tShipSystemMask& other) = default;
    tShipSystemMask& operator=(const tShipSystemMask& other) = default;
    virtual ~tShipSystemMask() = default;

    bool IsValid() const { return fValid == 1; }
    // The parts are kept.
    void Invalidate() { fValid = 0; }
    const std::string& GetClassName() const { return fClassName; }
    int32_t GetRace() const { return fRace; }

    tDamageState& GetDamageState() { return fDamage; }
    const tDamageState& GetDamageState() const { return fDamage; }
    tStoresState& GetStoresState() { return fStores; }
    const tStoresState& GetStoresState() const { return fStores; }
    tOfficerList& GetOfficerList() { return fOfficers; }
    const tOfficerList& GetOfficerList() const { return fOfficers; }

    // Each record given (not null) that is valid by its own test replaces the
    // snapshot's; the valid flag is not touched.
    void SetParts(const tDamageState* damage, const tStoresState* stores, const tOfficerList* officers);
    // The snapshot's records into each record given.
    void GetParts(tDamageState* damage, tStoresState* stores, tOfficerList* officers) const;

    // Valid, class name and race of the ship, then its damage, stores and officers.
    void CaptureShip(tEntityShip* ship);
    // The ship of that id in the manager (the process's when none is given).
    void CaptureShipByID(int32_t id);
    void CaptureShipByID(const tEntityMgr& manager, int32_t id);
    // Only a valid snapshot, and only to a ship of the class it was captured from
    // (letter case aside): damage, stores, officers.
    void ApplyToShip(tEntityShip* ship);
    void ApplyToShipByID(int32_t id);
    void ApplyToShipByID(const tEntityMgr& manager, int32_t id);
    // The state of a new ship of the class: a temporary ship (bound to the machine-local
    // generator, so the battle's sequences stay where they are) is built from the
    // table's row, captured and deleted. A class the table lacks changes nothing. The
    // process's manager and ship table when none are given.
    void CaptureClassDefaults(const char* className, const char* shipName);
    void CaptureClassDefaults(tEntityMgr& manager, const tShipSpecManager& table, const char* className,
                              const char* shipName);

    // The steps of capture and apply; each does nothing for a ship without a system set.
    void CaptureDamage(tEntityShip& ship);
    // Reads the damage state just captured.
    void CaptureStores(tEntityShip& ship);
    void CaptureOfficers(tEntityShip& ship);
    void ApplyDamage(tEntityShip& ship);
    void ApplyStores(tEntityShip& ship);
    void ApplyOfficers(tEntityShip& ship);

    // Stock operations of the supply dock and the player record.
    // Categories 0 to 4; false for any other.
    bool HasStores(int32_t category) const;
    // which 0 the count (a count outside 0..maximum is stored back as 0 first), 1 the
    // base, 2 the maximum; 0 for any other kind or which.
    int32_t GetKindStock(int32_t kind, int32_t which);
    // The count becomes n within 0..maximum, else 0.
    void SetKindStock(int32_t kind, int32_t n);
    // The stock at purchase level 0 to 3 (0 for another level).
    int32_t GetBoardingPartyLevel(int32_t level) const;
    int32_t GetTransporterBombLevel(int32_t level) const;
    int32_t GetShuttleLevel(int32_t level) const;
    // Shuttle kinds 0 to 3: the count (stored back as 0 when outside 0..maximum), the
    // count set to n cut to the maximum (no lower bound but the field's), the maximum.
    // Other kinds: 0, nothing.
    int32_t GetShuttleStock(int32_t kind);
    void SetShuttleStock(int32_t kind, int32_t n);
    int32_t GetShuttleStockMaximum(int32_t kind) const;
    // which 0 the missiles' ammo type, 1 their speed class, 2 the reload multiple, stored
    // as given.
    void SetMissileValue(int32_t which, int32_t n);
    // Fighter slots 0 to 3 (0, empty or nothing for another).
    int32_t GetStockFighterCountC(int32_t slot) const;
    int32_t GetStockFighters(int32_t slot) const;
    int32_t GetStockFighterGrade(int32_t slot) const;
    std::string GetStockFighterType(int32_t slot) const;
    void SetStockFighterType(int32_t slot, const std::string& text);
    // Count B and fighters both take fighters.
    void SetStockFighterSlot(int32_t slot, int32_t fighters, int32_t grade);
    // Officers 0 to 6 of the officer list; an empty name is not set.
    std::string GetOfficerName(int32_t officer) const;
    void SetOfficerName(int32_t officer, const std::string& name);
    uint32_t GetOfficerRank(int32_t officer) const;
    void SetOfficerRank(int32_t officer, uint32_t rank);
    uint32_t GetOfficerState(int32_t officer) const;
    void SetOfficerState(int32_t officer, uint32_t state);
    uint32_t GetOfficerRankValue(int32_t officer) const;
    void SetOfficerRankValue(int32_t officer, uint32_t value);

private:
    // The records' triple of a shuttle stock kind; null for another kind.
    tStoresState::tShuttleStock* ShuttleTriple(int32_t kind);
    const tStoresState::tShuttleStock* ShuttleTriple(int32_t kind) const;
    const tOfficer* Officer(int32_t officer) const;
    tOfficer* Officer(int32_t officer);

    uint8_t fValid = 0;
    std::string fClassName;
    int32_t fRace = -1;
    tDamageState fDamage;
    tStoresState fStores;
    tOfficerList fOfficers;
};
