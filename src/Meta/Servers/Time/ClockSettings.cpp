/*
 * Reads the clock's four settings once, at construction, and hands out the stored values under the
 * object's lock. A later change to the server settings therefore does not reach an existing
 * object.
 */
#include "Meta/Servers/Time/ClockSettings.h"

#include "common/DataStore/SettingsInstances.h"
#include "common/Thread/ThreadState.h"

namespace {

// Negative settings become 0, since a plain cast would turn -1 into 4294967295 ms.
uint32_t NotNegative(int32_t value)
{
    return value < 0 ? 0U : static_cast<uint32_t>(value);
}

}  // namespace

tClockSettings::tClockSettings() : fLock(tThreadState::Instance()->GetValue())
{
    tServerSettings* settings = tServerSettings::Instance();
    int32_t perTurn = static_cast<int32_t>(kDefaultMilliSecondsPerTurn);
    settings->GetInt("Time/Clock/MilliSecondsPerTurn", &perTurn);
    fMilliSecondsPerTurn = NotNegative(perTurn);
    // Seeded with the turn length just read, so that read must come first: with 1000 ms per turn
    // and no delay key, the delay is 1000.
    int32_t delay = perTurn;
    settings->GetInt("Time/Clock/DelayBeforeFirstTurn", &delay);
    fDelayBeforeFirstTurn = NotNegative(delay);
    int32_t stop = 0;
    settings->GetInt("Time/Clock/TimeStopWhenInTactical", &stop);
    fTimeStopWhenInTactical = stop != 0;
    int32_t timeOut = static_cast<int32_t>(kDefaultRSVPTimeOut);
    settings->GetInt("Time/Clock/TurnBreakRSVPTimeOut", &timeOut);
    fRSVPTimeOut = NotNegative(timeOut);
}

uint32_t tClockSettings::GetDelayBeforeFirstTurn()
{
    tOptexLock lock(&fLock);
    return fDelayBeforeFirstTurn;
}

uint32_t tClockSettings::GetMilliSecondsPerTurn()
{
    tOptexLock lock(&fLock);
    return fMilliSecondsPerTurn;
}

bool tClockSettings::GetTimeStopWhenInTactical()
{
    tOptexLock lock(&fLock);
    return fTimeStopWhenInTactical;
}

uint32_t tClockSettings::GetRSVPTimeOut()
{
    tOptexLock lock(&fLock);
    return fRSVPTimeOut;
}
