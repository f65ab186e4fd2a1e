/*
 * Measures time in whole units of the caller's choosing from a source of raw counts. The
 * constructor works out the counts per unit and starts the measurement; Elapsed divides the counts
 * since the last Start.
 */
#include "common/Timer/PerformanceCounter.h"

#include "common/Debug/Validate.h"
#include "platform/Clock.h"

// The location that a counter too slow for its unit reports.
constexpr const char* kPerformanceCounterSource = "common/timer/PerformanceCounter";
constexpr int kValidateFrequencyLine = 44;

tPerformanceCounter::tPerformanceCounter(int32_t unitsPerSecond)
    : tPerformanceCounter(unitsPerSecond, &nPlatform::MonotonicMicros, kPlatformFrequency)
{
}

tPerformanceCounter::tPerformanceCounter(int32_t unitsPerSecond, tCountSource source, int64_t countsPerSecond)
    : fSource(source)
{
    // Whole division: 3500000 counts at 1000000 units give 3. A unit rate of 0 or less gives 0
    // instead of being divided by.
    fCountsPerUnit = unitsPerSecond > 0 ? countsPerSecond / unitsPerSecond : 0;
    QV_VALIDATE_TEXT_AT(fCountsPerUnit != 0, "fCounterFrequency != 0", kPerformanceCounterSource,
                        kValidateFrequencyLine);
    Start();
}

void tPerformanceCounter::Start()
{
    fStartCount = GetCount();
}

int64_t tPerformanceCounter::Elapsed() const
{
    // A unit finer than one count has no usable divisor.
    if (fCountsPerUnit == 0)
        return 0;
    return (GetCount() - fStartCount) / fCountsPerUnit;
}

int64_t tPerformanceCounter::GetCount() const
{
    return fSource();
}
