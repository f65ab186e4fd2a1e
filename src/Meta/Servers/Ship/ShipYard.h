#pragma once
// A ship yard builds the new ships of one race through the campaign table loader, one
// creation at a time under its lock. It does not own the loader. A copy has its own
// lock (spin count 4000) and builds for the same race with the same loader.
//
// Lock order: the ship server's relay lock, then a yard's lock, then nothing.
#include "Meta/MetaDatabase/MetaSpecLoader.h"
#include "Meta/MetaDatabase/Ship.h"
#include "common/Thread/Optex.h"

#include <cstdint>
#include <vector>

class tShipYard {
public:
    static constexpr uint32_t kCopySpinCount = 4000;

    tShipYard();
    tShipYard(int32_t race, tMetaSpecLoader* loader);
    tShipYard(const tShipYard& other);
    tShipYard& operator=(const tShipYard& other);
    // Waits for a creation in progress.
    virtual ~tShipYard();

    // Appends one new ship of the yard's race that fits params; false (reported, the
    // list unchanged) when no row fits.
    bool CreateShip(std::vector<tShip>& ships, tMetaSpecLoader::tCreateShipParams params);

    int32_t GetRace() const;
    tMetaSpecLoader* GetSpecLoader() const;

private:
    mutable tOptex fLock;
    int32_t fRace = 0;
    tMetaSpecLoader* fSpecLoader = nullptr;
};
