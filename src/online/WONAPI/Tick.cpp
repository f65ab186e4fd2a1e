/*
 * Reads the tick through an atomic pointer, so one thread can change the source while others ask
 * for the time.
 */
#include "online/WONAPI/Tick.h"

#include "platform/Clock.h"

#include <atomic>

namespace WONAPI {

namespace {

std::atomic<TickSource> gTickSource{nullptr};

}  // namespace

uint32_t GetTickCount()
{
    const TickSource source = gTickSource.load(std::memory_order_acquire);
    return source != nullptr ? source() : nPlatform::TickMillis();
}

void SetTickSource(TickSource source)
{
    gTickSource.store(source, std::memory_order_release);
}

}  // namespace WONAPI
