#pragma once
// The clock the in-process connections read: milliseconds of a monotonic clock, or a
// clock the caller steps (tests, the test program's fixed frames).
#include <cstdint>
#include <functional>
#include <utility>

class tNetClockSource {
public:
    virtual ~tNetClockSource() = default;
    virtual uint32_t mMillis() = 0;
};

// Milliseconds of the process's monotonic clock (the platform's wrapping millisecond
// tick), the same for every end of the process.
class tMonotonicNetClock final : public tNetClockSource {
public:
    uint32_t mMillis() override;
};

// Stands still until stepped.
class tSteppingNetClock final : public tNetClockSource {
public:
    uint32_t mMillis() override { return fNow; }
    void mStep(uint32_t milliseconds) { fNow += milliseconds; }
    void mSet(uint32_t now) { fNow = now; }

private:
    uint32_t fNow = 0;
};

// Reads whatever the function answers (the program's own timer).
class tFunctionNetClock final : public tNetClockSource {
public:
    explicit tFunctionNetClock(std::function<uint32_t()> read) : fRead(std::move(read)) {}
    uint32_t mMillis() override { return fRead(); }

private:
    std::function<uint32_t()> fRead;
};
