#pragma once
// The map controller's per-empire values. tEmpireEconomicStatus: empire (-2 none),
// economic points (-1 unset) and the share of the richest empire's points.
// tDistanceToEmpireBase: empire, distance in whole hexes to its nearest base (-1 not
// measured) and a closeness weight from 0 to 1. Each holds its own lock, taken for
// every single access and for the whole body; the default constructors spin as the
// game's thread state says, the value and copy constructors 4000 times. Bodies: three
// little-endian 32-bit words (the float as its bit pattern), 12 bytes.
#include "common/DataStore/Streamable.h"
#include "common/Thread/Optex.h"

#include <cstdint>

class tEmpireEconomicStatus : public nDataStore::tStreamable {
    QV_CLASS_KEY(tEmpireEconomicStatus, ".?AVtEmpireEconomicStatus@@")

    static constexpr uint8_t kVersion = 0;
    static constexpr uint32_t kCopySpinCount = 4000;

    tEmpireEconomicStatus();
    tEmpireEconomicStatus(int32_t empire, int32_t points, float share);
    tEmpireEconomicStatus(const tEmpireEconomicStatus& other);
    tEmpireEconomicStatus& operator=(const tEmpireEconomicStatus& other);
    ~tEmpireEconomicStatus() override;

    // Ascending by share. A strict weak order also for NaN shares: a NaN sorts after
    // every number and is not below another NaN.
    bool operator<(const tEmpireEconomicStatus& other) const;

    int32_t GetEmpire() const;
    int32_t GetPoints() const;
    float GetShare() const;
    void SetEmpire(int32_t empire);
    void SetPoints(int32_t points);
    void SetShare(float share);
    uint32_t GetSpinCount() const { return fLock.GetSpinCount(); }

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

private:
    int32_t fEmpire = -2;
    int32_t fPoints = -1;
    float fShare = 0.0f;
    mutable tOptex fLock;
};

class tDistanceToEmpireBase : public nDataStore::tStreamable {
    QV_CLASS_KEY(tDistanceToEmpireBase, ".?AVtDistanceToEmpireBase@@")

    static constexpr uint8_t kVersion = 0;
    static constexpr uint32_t kCopySpinCount = 4000;

    tDistanceToEmpireBase();
    tDistanceToEmpireBase(int32_t empire, int32_t distance);
    tDistanceToEmpireBase(const tDistanceToEmpireBase& other);
    tDistanceToEmpireBase& operator=(const tDistanceToEmpireBase& other);
    ~tDistanceToEmpireBase() override;

    int32_t GetEmpire() const;
    int32_t GetDistance() const;
    float GetCloseness() const;
    void SetEmpire(int32_t empire);
    void SetDistance(int32_t distance);
    void SetCloseness(float closeness);
    uint32_t GetSpinCount() const { return fLock.GetSpinCount(); }

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

private:
    int32_t fEmpire = -2;
    int32_t fDistance = -1;
    float fCloseness = 1.0f;
    mutable tOptex fLock;
};
