#pragma once
// The clock part over the platform: time from the process's monotonic microsecond
// clock, timers on the platform timer service.
#include "Vantor/Base/Clock/ClockPart.h"

class twClock : public tClockPart {
public:
    bool mWantsToRun() override { return true; }
    bool mReadyToStart() override { return true; }
    // Any clock part provides the same service.
    bool mIsSameService(tPart* other) override;
    void mStart() override;
    void mStop() override;

    double mGetTime() override;
    void mAddTimer(int32_t periodMicros, uint32_t firings, tTimerResponse* response) override;
    void mRemoveTimer(tTimerResponse* response) override;
    void mAddTimerWithResolution(int32_t periodMicros, uint32_t firings, tTimerResponse* response,
                                 uint32_t resolutionMs) override;

    // Delay in whole milliseconds for a period in microseconds (at least 1).
    static uint32_t mDelayMillis(int32_t periodMicros);
    // Timers running now (shared by every clock object).
    static int mTimerCount();

private:
    void mAddTimerEntry(int32_t periodMicros, uint32_t firings, tTimerResponse* response, uint32_t resolutionMs);

    bool fHighResolution = false;
    uint32_t fUnit = 0;
    double fFrequency = 0.0;
};
