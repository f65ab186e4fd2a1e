/*
 * Keeps one process-wide value behind a set-up flag. SetValue stores the value and then raises the
 * flag; GetValue reports a read made while the flag is down, yet still returns what is stored. The
 * instance pointer is atomic, and a mutex covers making and deleting the object.
 */
#include "switch/SwitchThreadState.h"

#include "common/Debug/Validate.h"

#include <atomic>
#include <mutex>

namespace nSwitch {

namespace {

constexpr const char* kSwitchThreadStateSource = "SwitchThreadState";
// Given to the check as its line number, so the report reads SwitchThreadState(41) wherever the
// check itself stands.
constexpr int kNotSetUpLine = 41;

std::atomic<tSwitchThreadState*> gInstance{nullptr};
std::mutex gInstanceMutex;

}  // namespace

tSwitchThreadState::tSwitchThreadState() : tThreadState(1) {}

tSwitchThreadState::~tSwitchThreadState() = default;

tThreadState& tSwitchThreadState::SetValue(uint32_t value)
{
    tThreadState::SetValue(value);
    // Raised after the base has stored the value, so a thread that sees the flag in GetValue also
    // sees that value.
    fSetup.store(true, std::memory_order_release);
    return *this;
}

uint32_t tSwitchThreadState::GetValue() const
{
    QV_VALIDATE_TEXT_AT(fSetup.load(std::memory_order_acquire), "fSetup", kSwitchThreadStateSource, kNotSetUpLine);
    return tThreadState::GetValue();
}

tSwitchThreadState* tSwitchThreadState::Instance()
{
    tSwitchThreadState* instance = gInstance.load(std::memory_order_acquire);
    if (instance != nullptr)
        return instance;
    std::lock_guard<std::mutex> guard(gInstanceMutex);
    // Loaded again under the lock, since another thread may have made the instance after the first
    // load.
    instance = gInstance.load(std::memory_order_acquire);
    if (instance == nullptr) {
        instance = new tSwitchThreadState;
        gInstance.store(instance, std::memory_order_release);
    }
    return instance;
}

void tSwitchThreadState::ResetInstance()
{
    std::lock_guard<std::mutex> guard(gInstanceMutex);
    // Pointers obtained from an earlier Instance call dangle after this.
    delete gInstance.exchange(nullptr, std::memory_order_acq_rel);
}

}  // namespace nSwitch
