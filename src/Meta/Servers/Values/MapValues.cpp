/*
 * Implements two small streamable records, an empire's economic standing and its distance to a
 * base, whose fields may be used from several threads. Each object has its own lock, which the
 * getters, setters and stream methods take for the length of the call. Copying and assigning read
 * the source through its getters, so they follow the same locking without touching the other
 * object's lock directly. Default construction takes the lock's argument from the thread state,
 * the other constructors from kCopySpinCount.
 */
#include "Meta/Servers/Values/MapValues.h"

#include "Meta/Servers/Values/VQXThreadState.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"

#include <cmath>

namespace {

uint32_t ThreadStateSpinCount()
{
    return tVQXThreadState::Instance()->GetValue();
}

}  // namespace

tEmpireEconomicStatus::tEmpireEconomicStatus() : tStreamable(kVersion), fLock(ThreadStateSpinCount()) {}

tEmpireEconomicStatus::tEmpireEconomicStatus(int32_t empire, int32_t points, float share)
    : tStreamable(kVersion),
      fEmpire(empire),
      fPoints(points),
      fShare(share),
      fLock(kCopySpinCount)
{
}

// The lock is built anew and never copied, since it belongs to one object. The getters lock other
// for one field at a time.
tEmpireEconomicStatus::tEmpireEconomicStatus(const tEmpireEconomicStatus& other)
    : tStreamable(other),
      fEmpire(other.GetEmpire()),
      fPoints(other.GetPoints()),
      fShare(other.GetShare()),
      fLock(kCopySpinCount)
{
}

tEmpireEconomicStatus& tEmpireEconomicStatus::operator=(const tEmpireEconomicStatus& other)
{
    if (this == &other)
        return *this;
    // The source is read before this object's lock is taken, so the two locks are never held
    // together. Otherwise a = b on one thread and b = a on another could each wait for the other.
    const int32_t empire = other.GetEmpire();
    const int32_t points = other.GetPoints();
    const float share = other.GetShare();
    // One hold covers all three stores, so a concurrent WriteBody sees either the old set or the
    // new one.
    tOptexLock lock(&fLock);
    fEmpire = empire;
    fPoints = points;
    fShare = share;
    return *this;
}

tEmpireEconomicStatus::~tEmpireEconomicStatus() = default;

bool tEmpireEconomicStatus::operator<(const tEmpireEconomicStatus& other) const
{
    const float mine = GetShare();
    const float theirs = other.GetShare();
    // NaN sorts after every number and equal to another NaN, which keeps the order valid for
    // std::sort; a plain < would not. Shares 0.5, NaN, 0.2 sort as 0.2, 0.5, NaN.
    if (std::isnan(mine))
        return false;
    if (std::isnan(theirs))
        return true;
    return mine < theirs;
}

int32_t tEmpireEconomicStatus::GetEmpire() const
{
    tOptexLock lock(&fLock);
    return fEmpire;
}

int32_t tEmpireEconomicStatus::GetPoints() const
{
    tOptexLock lock(&fLock);
    return fPoints;
}

float tEmpireEconomicStatus::GetShare() const
{
    tOptexLock lock(&fLock);
    return fShare;
}

void tEmpireEconomicStatus::SetEmpire(int32_t empire)
{
    tOptexLock lock(&fLock);
    fEmpire = empire;
}

void tEmpireEconomicStatus::SetPoints(int32_t points)
{
    tOptexLock lock(&fLock);
    fPoints = points;
}

void tEmpireEconomicStatus::SetShare(float share)
{
    tOptexLock lock(&fLock);
    fShare = share;
}

// Holds the lock across all three writes so that the body is one consistent set of values; the
// order must match ReadBody.
void tEmpireEconomicStatus::WriteBody(nDataStore::tOutput& output) const
{
    tOptexLock lock(&fLock);
    output.WriteU32(fEmpire).WriteU32(fPoints).WriteU32(fShare);
}

// Reads straight into the fields under the lock, so other threads wait until the whole body is in.
void tEmpireEconomicStatus::ReadBody(nDataStore::tInput& input)
{
    tOptexLock lock(&fLock);
    input.BufferTransfer32(fEmpire).BufferTransfer32(fPoints).BufferTransfer32(fShare);
}

tDistanceToEmpireBase::tDistanceToEmpireBase() : tStreamable(kVersion), fLock(ThreadStateSpinCount()) {}

// Closeness is not a parameter; SetCloseness, an assignment or ReadBody supplies it.
tDistanceToEmpireBase::tDistanceToEmpireBase(int32_t empire, int32_t distance)
    : tStreamable(kVersion),
      fEmpire(empire),
      fDistance(distance),
      fLock(kCopySpinCount)
{
}

// Carries closeness over as well, which the constructor from two values cannot do.
tDistanceToEmpireBase::tDistanceToEmpireBase(const tDistanceToEmpireBase& other)
    : tStreamable(other),
      fEmpire(other.GetEmpire()),
      fDistance(other.GetDistance()),
      fCloseness(other.GetCloseness()),
      fLock(kCopySpinCount)
{
}

tDistanceToEmpireBase& tDistanceToEmpireBase::operator=(const tDistanceToEmpireBase& other)
{
    if (this == &other)
        return *this;
    // Same order as in the economic status: fetch from other first, then lock this object, so that
    // two opposite assignments cannot block each other.
    const int32_t empire = other.GetEmpire();
    const int32_t distance = other.GetDistance();
    const float closeness = other.GetCloseness();
    tOptexLock lock(&fLock);
    fEmpire = empire;
    fDistance = distance;
    fCloseness = closeness;
    return *this;
}

tDistanceToEmpireBase::~tDistanceToEmpireBase() = default;

int32_t tDistanceToEmpireBase::GetEmpire() const
{
    tOptexLock lock(&fLock);
    return fEmpire;
}

int32_t tDistanceToEmpireBase::GetDistance() const
{
    tOptexLock lock(&fLock);
    return fDistance;
}

float tDistanceToEmpireBase::GetCloseness() const
{
    tOptexLock lock(&fLock);
    return fCloseness;
}

void tDistanceToEmpireBase::SetEmpire(int32_t empire)
{
    tOptexLock lock(&fLock);
    fEmpire = empire;
}

// Leaves closeness as it was; nothing here derives one from the other, so a caller that changes
// the distance must update both if they are to agree.
void tDistanceToEmpireBase::SetDistance(int32_t distance)
{
    tOptexLock lock(&fLock);
    fDistance = distance;
}

void tDistanceToEmpireBase::SetCloseness(float closeness)
{
    tOptexLock lock(&fLock);
    fCloseness = closeness;
}

// Empire, distance, closeness, 32 bits each, written under one hold of the lock; ReadBody depends
// on this order.
void tDistanceToEmpireBase::WriteBody(nDataStore::tOutput& output) const
{
    tOptexLock lock(&fLock);
    output.WriteU32(fEmpire).WriteU32(fDistance).WriteU32(fCloseness);
}

void tDistanceToEmpireBase::ReadBody(nDataStore::tInput& input)
{
    tOptexLock lock(&fLock);
    input.BufferTransfer32(fEmpire).BufferTransfer32(fDistance).BufferTransfer32(fCloseness);
}
