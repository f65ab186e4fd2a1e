/*
 * Builds ships for one race by passing each request to the loader and appending the result to the
 * caller's list. The lock is held through the whole loader call, so the getters and the destructor
 * wait until a running creation is done.
 */
#include "Meta/Servers/Ship/ShipYard.h"

#include "common/Debug/Validate.h"
#include "common/Thread/ThreadState.h"

tShipYard::tShipYard() : fLock(tThreadState::Instance()->GetValue()) {}

tShipYard::tShipYard(int32_t race, tMetaSpecLoader* loader)
    : fLock(tThreadState::Instance()->GetValue()),
      fRace(race),
      fSpecLoader(loader)
{
}

tShipYard::tShipYard(const tShipYard& other) : fLock(kCopySpinCount)
{
    *this = other;
}

tShipYard& tShipYard::operator=(const tShipYard& other)
{
    if (this == &other)
        return *this;
    // The other yard is read through its getters before this lock is taken. No thread holds both
    // locks, so two yards assigned to each other at once cannot deadlock.
    const int32_t race = other.GetRace();
    tMetaSpecLoader* loader = other.GetSpecLoader();
    tOptexLock lock(&fLock);
    fRace = race;
    fSpecLoader = loader;
    return *this;
}

tShipYard::~tShipYard()
{
    tOptexLock lock(&fLock);
}

bool tShipYard::CreateShip(std::vector<tShip>& ships, tMetaSpecLoader::tCreateShipParams params)
{
    tOptexLock lock(&fLock);
    QV_VALIDATE(fSpecLoader != nullptr);
    if (fSpecLoader == nullptr)
        return false;
    tShip ship;
    const bool made = fSpecLoader->CreateShip(ship, fRace, params, false);
    if (made)
        ships.push_back(ship);
    QV_VALIDATE_TEXT(made, "0");
    return made;
}

int32_t tShipYard::GetRace() const
{
    tOptexLock lock(&fLock);
    return fRace;
}

tMetaSpecLoader* tShipYard::GetSpecLoader() const
{
    tOptexLock lock(&fLock);
    return fSpecLoader;
}
