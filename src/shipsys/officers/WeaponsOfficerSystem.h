#pragma once
// The weapons officer: the rank scales the ship's fire; it readies a mine over half a
// turn and lays transporter bombs and, on the ships that carry one, a single nuclear
// space mine at the ship's position; it holds the fire-mode flag the fire order reads
// (true: full-damage fire, false: shoot to disable). The bombs left keep a masked copy
// beside them: a mismatch restores the copy and reports the ship once.
#include "entity/specs/ShipEnums.h"
#include "shipsys/officers/OfficerSystem.h"
#include "values/MinMaxFloat.h"
#include "values/Value.h"

#include <cstdint>

struct tSystemDescriptor;

class tWeaponsOfficerSystem : public tOfficerSystem {
public:
    static constexpr float kMineReadyTime = 0.5f;
    static constexpr int32_t kNuclearRace = kRaceSevrani;
    static constexpr int32_t kNoNuclearClassType = 1;

    // The descriptors and the count are ignored: an officer is one box of its own kind.
    tWeaponsOfficerSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptors,
                          int32_t count);
    ~tWeaponsOfficerSystem() override = default;

    void Update(float dt) override;
    float PayHolding(float amount, float dt) override;

    void RequestLayMine(bool nuclear);
    bool IsMineReady() const { return fMineReady; }
    float GetMineReadyTimer() const { return fMineReadyTimer; }
    tMinMaxFloat& MineReadiness() { return fMineReadiness; }

    int32_t GetTransporterBombs();
    void SetTransporterBombs(int32_t count);
    tValue<int32_t>& TransporterBombs() { return fTransporterBombs; }
    void AddTransporterBomb() { SetTransporterBombs(GetTransporterBombs() + 1); }
    void RemoveTransporterBomb() { SetTransporterBombs(GetTransporterBombs() - 1); }
    int32_t GetTransporterBombsMax() const { return fTransporterBombsMax; }
    void SetTransporterBombsMax(int32_t count) { fTransporterBombsMax = count; }
    int32_t GetTransporterBombsBase() const { return fTransporterBombsBase; }
    void SetTransporterBombsBase(int32_t count) { fTransporterBombsBase = count; }

    bool HasNuclearMine() const { return fNuclearMine; }
    void SetNuclearMine(bool held) { fNuclearMine = held; }
    bool GetFireMode() const { return fFireMode; }
    void SetFireMode(bool fullDamage) { fFireMode = fullDamage; }

private:
    static constexpr uint32_t kGuardMask = 0x5A3C96E1u;

    bool HelmErratic() const;
    // Lays a mine of that kind at the ship's position: nothing without a ship or
    // inside the global nebula.
    void LayMine(uint8_t kind);
    // Restores the bombs left from the copy when they differ, reporting the ship once.
    void CheckGuard();

    float fMineReadyTimer = 0.0f;
    tMinMaxFloat fMineReadiness;
    tValue<int32_t> fTransporterBombs{0};
    uint32_t fGuardedBombs = kGuardMask;
    bool fMineReady = false;
    bool fLayBombRequested = false;
    bool fLayNuclearRequested = false;
    int32_t fTransporterBombsMax = 0;
    int32_t fTransporterBombsBase = 0;
    bool fNuclearMine = false;
    bool fFireMode = true;
    bool fTamperReported = false;
};
