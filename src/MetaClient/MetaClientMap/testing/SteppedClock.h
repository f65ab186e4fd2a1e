#pragma once
// Test support: a millisecond clock the test moves.
#include "common/Timer/Clock.h"

#include <cstdint>

namespace nMetaClientTest {

class tSteppedClock : public tClock {
public:
    explicit tSteppedClock(uint32_t& now) : fNow(now) {}
    uint32_t GetTime() override { return fNow; }
    double GetSeconds() override { return fNow / 1000.0; }

private:
    uint32_t& fNow;
};

}  // namespace nMetaClientTest
