#pragma once
// A high-resolution counter scaled to a chosen unit. The counts come from the
// process's monotonic microsecond clock unless another source is given.
#include <cstdint>

class tPerformanceCounter {
public:
    using tCountSource = int64_t (*)();

    static constexpr int64_t kPlatformFrequency = 1000000;  // counts per second

    explicit tPerformanceCounter(int32_t unitsPerSecond);
    // A counter over another source of counts (counts per second given).
    tPerformanceCounter(int32_t unitsPerSecond, tCountSource source, int64_t countsPerSecond);

    void Start();
    // Units since Start; 0 when the counter is slower than the unit.
    int64_t Elapsed() const;
    int64_t GetCount() const;
    int64_t GetCountsPerUnit() const { return fCountsPerUnit; }

private:
    int64_t fStartCount = 0;
    int64_t fCountsPerUnit = 0;
    tCountSource fSource;
};
