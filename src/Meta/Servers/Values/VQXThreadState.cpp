#include "Meta/Servers/Values/VQXThreadState.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace {

std::mutex gMutex;
// Owned here until installed; afterwards only remembered.
std::unique_ptr<tVQXThreadState> gOwned;
// Cleared by the destructor, which the slot may run under its own lock: no lock here.
std::atomic<tVQXThreadState*> gInstance{nullptr};

// Under gMutex.
void MakeLocked()
{
    if (gInstance == nullptr) {
        gOwned = std::make_unique<tVQXThreadState>();
        gInstance = gOwned.get();
    }
}

}  // namespace

tVQXThreadState::tVQXThreadState() : tThreadState(0) {}

tVQXThreadState::~tVQXThreadState()
{
    tVQXThreadState* self = this;
    gInstance.compare_exchange_strong(self, nullptr);
}

tVQXThreadState* tVQXThreadState::Instance()
{
    std::lock_guard<std::mutex> lock(gMutex);
    MakeLocked();
    return gInstance;
}

void tVQXThreadState::Install()
{
    std::lock_guard<std::mutex> lock(gMutex);
    MakeLocked();
    if (gOwned != nullptr)
        tThreadState::SetInstance(gOwned.release());
}

void tVQXThreadState::ResetInstance()
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (gOwned != nullptr)
        gOwned.reset();
    else if (gInstance != nullptr)
        tThreadState::SetInstance(nullptr);
}
