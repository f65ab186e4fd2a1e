#pragma once
// The transport's millisecond clock: a raw reading (the platform's monotonic
// microseconds as milliseconds, or a given clock source), and network time as the
// milliseconds since a base that each session opening and each alignment with the host
// sets. Read from the game and the receive thread without a lock.
#include <atomic>
#include <cstdint>

class tNetClockSource;

namespace direct_play {

class tNetTime {
public:
    // Without a source: the monotonic clock (frequency 1,000,000, high resolution: its
    // microseconds as milliseconds).
    explicit tNetTime(tNetClockSource* source = nullptr);
    virtual ~tNetTime() = default;

    uint32_t mNow();
    uint32_t mElapsed();
    // 0: the base becomes the current raw reading.
    void mSetBase(uint32_t value);

    uint32_t mBase() const { return fBase.load(std::memory_order_relaxed); }
    uint32_t mLastReading() const { return fLastReading.load(std::memory_order_relaxed); }
    bool mHighResolution() const { return fHighResolution != 0; }
    int64_t mFrequency() const { return fFrequency; }

private:
    std::atomic<uint32_t> fBase{0};
    uint8_t fHighResolution = 0;
    int64_t fFrequency = 0;
    std::atomic<uint32_t> fLastReading{0};
    tNetClockSource* fSource;
};

}  // namespace direct_play
