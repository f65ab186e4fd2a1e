#pragma once
// The switch's lock policy: the spin count that every switch object (address, name,
// data handler) gives its lock. One instance per process, beside the common library's
// thread state and apart from it. The application sets the value once at start-up,
// before the first switch object is built; reading it before that is reported
// ("fSetup") and gives the stored value, 1.
#include "common/Thread/ThreadState.h"

#include <atomic>
#include <cstdint>

namespace nSwitch {

class tSwitchThreadState : public tThreadState {
public:
    tSwitchThreadState();
    ~tSwitchThreadState() override;

    tThreadState& SetValue(uint32_t value) override;
    uint32_t GetValue() const override;

    // Made on first use.
    static tSwitchThreadState* Instance();
    // Deletes the instance; the next Instance makes a fresh one, not set up.
    static void ResetInstance();

private:
    std::atomic<bool> fSetup{false};
};

}  // namespace nSwitch
