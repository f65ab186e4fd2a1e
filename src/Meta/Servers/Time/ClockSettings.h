#pragma once
// The clock's settings, read once from the server settings; each getter takes the
// object's own lock. A missing "Time/Clock/DelayBeforeFirstTurn" is one turn's time.
#include "common/Thread/Optex.h"

#include <cstdint>

class tClockSettings {
public:
    static constexpr uint32_t kDefaultMilliSecondsPerTurn = 60000;
    static constexpr uint32_t kDefaultRSVPTimeOut = 10000;

    tClockSettings();

    uint32_t GetDelayBeforeFirstTurn();
    uint32_t GetMilliSecondsPerTurn();
    bool GetTimeStopWhenInTactical();
    // How long a requested turn break waits for the registrants' acknowledgements.
    uint32_t GetRSVPTimeOut();

private:
    tOptex fLock;
    uint32_t fDelayBeforeFirstTurn = 0;
    uint32_t fMilliSecondsPerTurn = kDefaultMilliSecondsPerTurn;
    bool fTimeStopWhenInTactical = false;
    uint32_t fRSVPTimeOut = kDefaultRSVPTimeOut;
};
