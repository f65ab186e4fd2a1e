#pragma once
// Shuttle conversion orders: a plain shuttle of the bay made over into a suicide
// shuttle, a scatter pack, a sensor decoy (wild weasel) or an assault shuttle. An order
// checks whether the ship can afford it, takes what it needs when it starts (the
// shuttle and, by kind, a suicide allowance, drones or marines), runs for 2.0 turns of
// the bay's steps, adds the converted shuttle at the end and gives back what it took
// when cancelled, once. Orders keep the ship's id and look it up at every call: a ship
// that is gone answers 0 or false everywhere.
//
// Orders change counts, so they are made and run only where the ship is driven; the
// counts reach the other machines through the ship's state broadcasts.
#include "shipsys/bay/ShuttleConversion.h"

#include <cstdint>
#include <memory>
#include <vector>

class tEntityMgr;
class tEntityShip;
class tShipSystems;
class tShuttleBaySystem;

class tShuttleConversion : public tShuttleConversionBase {
public:
    static constexpr float kRunTime = 2.0f;
    static constexpr int32_t kLastRunningProgress = 98;

    tShuttleConversion(tEntityShip& ship, int32_t sourceKind, int32_t targetKind);
    ~tShuttleConversion() override = default;

    // 0.0; the sensor decoy holds 1.0 while it runs.
    float GetEnergyNeed() const override { return 0.0f; }
    // The bay holds a shuttle of the source kind.
    bool CheckAvailable() const;
    // What the kind needs besides the shuttle.
    virtual bool CheckAllowed() const { return Ship() != nullptr; }
    bool CanStart() const { return CheckAvailable() && CheckAllowed(); }
    // Takes the shuttle and the kind's resources, once; false (and nothing taken) when
    // the order cannot start or has started, finished or been cancelled.
    bool Start();
    // Gives back what Start took, once; nothing after completion.
    void Cancel();
    // Advances by the step and answers the progress: 0 once cancelled, 100 once done.
    // An order queued without being started starts at its first update; one that
    // cannot start then is cancelled. A step not finite or below 0 changes nothing.
    int32_t Update(float step) override;
    bool IsPaused() const override { return fCancelled; }
    int32_t GetKind() const override { return fTargetKind; }
    uint16_t GetProgress() const { return fProgress; }
    int32_t GetSourceKind() const { return fSourceKind; }
    int32_t GetShipID() const { return fShipID; }
    float GetTimeLeft() const { return fTimeLeft; }
    bool IsStarted() const { return fStarted; }

protected:
    // The ship, looked up by its id; null once it is gone.
    tEntityShip* Ship() const;
    tShipSystems* Systems() const;
    // The kind's own part of Start (false: nothing of it taken) and of Cancel.
    virtual bool TakeResources() { return true; }
    virtual void ReturnResources() {}

private:
    tEntityMgr* fManager;
    int32_t fShipID;
    int32_t fSourceKind;
    int32_t fTargetKind;
    float fTimeLeft = kRunTime;
    bool fStarted = false;
    bool fCancelled = false;
    uint16_t fProgress = 0;
};

class tShuttleConvertToAdmin final : public tShuttleConversion {
public:
    tShuttleConvertToAdmin(tEntityShip& ship, int32_t sourceKind) : tShuttleConversion(ship, sourceKind, kToAdmin) {}
};

class tShuttleConvertToSensorDecoy final : public tShuttleConversion {
public:
    static constexpr float kEnergyNeed = 1.0f;
    tShuttleConvertToSensorDecoy(tEntityShip& ship, int32_t sourceKind)
        : tShuttleConversion(ship, sourceKind, kToSensorDecoy)
    {
    }
    float GetEnergyNeed() const override { return kEnergyNeed; }
};

// Takes one of the weapons officer's suicide (transporter bomb) allowance.
class tShuttleConvertToSuicide final : public tShuttleConversion {
public:
    tShuttleConvertToSuicide(tEntityShip& ship, int32_t sourceKind) : tShuttleConversion(ship, sourceKind, kToSuicide)
    {
    }
    bool CheckAllowed() const override;

protected:
    bool TakeResources() override;
    void ReturnResources() override;
};

// Takes four of the ship's own boarding parties.
class tShuttleConvertToAssault final : public tShuttleConversion {
public:
    static constexpr int32_t kParties = 4;
    tShuttleConvertToAssault(tEntityShip& ship, int32_t sourceKind) : tShuttleConversion(ship, sourceKind, kToAssault)
    {
    }
    bool CheckAllowed() const override;

protected:
    bool TakeResources() override;
    void ReturnResources() override;
};

// Takes drones from the ship's drone racks, fullest (then earliest) rack first: 6, or
// 3 when the rack that completes the count loads type 3. The need is decided by the
// check's walk over the racks in mount order; a cancel gives each drone back to the
// rack it came from.
class tShuttleConvertToScatterPack final : public tShuttleConversion {
public:
    static constexpr int32_t kDrones = 6;
    static constexpr int32_t kDronesOfTypeThree = 3;
    static constexpr uint8_t kTypeThree = 3;
    tShuttleConvertToScatterPack(tEntityShip& ship, int32_t sourceKind)
        : tShuttleConversion(ship, sourceKind, kToScatterPack)
    {
    }
    bool CheckAllowed() const override;
    // The drones the racks would give now (0: not enough).
    int32_t DronesNeeded() const;
    // The drones this order holds (taken at the start, none once given back).
    int32_t GetDronesTaken() const;

protected:
    bool TakeResources() override;
    void ReturnResources() override;

private:
    // Drones taken, by mount.
    std::vector<std::pair<int32_t, int32_t>> fTaken;
};

// A new order of the target kind (0 to 4) for the ship; null for any other kind. The
// caller queues it in the ship's bay once CanStart and Start succeed, or deletes it.
std::unique_ptr<tShuttleConversion> CreateShuttleConversion(tEntityShip& ship, int32_t sourceKind, int32_t targetKind);
inline std::unique_ptr<tShuttleConversion> MakeShuttleConversion(tEntityShip& ship, int32_t sourceKind,
                                                                 int32_t targetKind)
{
    return CreateShuttleConversion(ship, sourceKind, targetKind);
}

// The bay's counts of the ship by kind: 0 or false when the ship or its bay is gone or
// the kind is not 0 to 4. Plain shuttles are added up to the bay's maximum; the other
// kinds have no limit.
int32_t GetShuttleCount(const tEntityMgr& entities, int32_t shipID, int32_t kind);
bool HasShuttle(const tEntityMgr& entities, int32_t shipID, int32_t kind);
bool CanAddShuttle(const tEntityMgr& entities, int32_t shipID, int32_t kind);
bool AddShuttle(const tEntityMgr& entities, int32_t shipID, int32_t kind);
bool RemoveShuttle(const tEntityMgr& entities, int32_t shipID, int32_t kind);
