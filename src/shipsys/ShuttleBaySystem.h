#pragma once
// The shuttle bay of the full set (kind 51 at hard point 16): for now the stand-in
// system of its kind with the per-kind craft counts the ship and the scripts reach. Each
// kind keeps its count and an observable mirror of it that panels watch.
#include <array>
#include <cstdint>

#include "shipsys/PlaceholderSystem.h"
#include "ui/MinMaxFloat.h"

// One kind of craft aboard: the count and its mirror, changed together.
class tBayCraftCount {
public:
    static constexpr float kOpenMaximum = 99999.0f;

    tBayCraftCount() { fMirror.mSetRange(0.0f, kOpenMaximum); }

    int32_t GetCount() const { return fCount; }
    // The count and its mirror both take n.
    void SetCount(int32_t n);
    // One craft leaves: false, and nothing changes, when none is aboard.
    bool TakeOne();
    // The mirror's bounds (a script's reset opens them again).
    void SetRange(float maximum, int32_t minimum);
    tMinMaxFloat& Mirror() { return fMirror; }
    const tMinMaxFloat& Mirror() const { return fMirror; }

private:
    int32_t fCount = 0;
    tMinMaxFloat fMirror;
};

class tShuttleBaySystem : public tPlaceholderSystem {
public:
    static constexpr int32_t kCraftKinds = 4;

    tShuttleBaySystem(const tRow& row, tShipSystems* owner, tIndividualShipSystem* parent,
                      const tSystemDescriptor* descriptors, int32_t count);
    ~tShuttleBaySystem() override = default;

    // The count of craft kind 0 to 3; 0 for any other kind.
    int32_t GetCraftCount(int32_t kind) const;
    // The entry of craft kind 0 to 3; null for any other kind.
    tBayCraftCount* GetCraftEntry(int32_t kind);
    // Every kind's count becomes count (a dying ship's bay empties with 0).
    void Clear(int32_t count);

private:
    std::array<tBayCraftCount, kCraftKinds> fCraft{};
};
