/*
 * Holds one process-wide object behind an atomic pointer: readers take it without a lock once it
 * exists, while the first build and a replacement go through the same mutex.
 */
#include "common/Thread/ThreadState.h"

#include <atomic>
#include <mutex>

namespace {

std::atomic<tThreadState*> gInstance{nullptr};
std::mutex gInstanceMutex;

}  // namespace

tThreadState::tThreadState(uint32_t value)
{
    // Through the own slot: a derived class is not built yet.
    tThreadState::SetValue(value);
}

tThreadState::~tThreadState() = default;

tThreadState& tThreadState::SetValue(uint32_t value)
{
    fValue = value;
    return *this;
}

uint32_t tThreadState::GetValue() const
{
    return fValue;
}

tThreadState* tThreadState::Instance()
{
    tThreadState* instance = gInstance.load(std::memory_order_acquire);
    if (instance != nullptr)
        return instance;
    std::lock_guard<std::mutex> guard(gInstanceMutex);
    // Looks again under the lock: another thread may have built the instance between the first
    // load and here, and a second build would leak one.
    instance = gInstance.load(std::memory_order_acquire);
    if (instance == nullptr) {
        instance = new tThreadState(1);
        gInstance.store(instance, std::memory_order_release);
    }
    return instance;
}

void tThreadState::SetInstance(tThreadState* instance)
{
    std::lock_guard<std::mutex> guard(gInstanceMutex);
    delete gInstance.exchange(instance, std::memory_order_acq_rel);
}
