/*
 * Keeps the first kCapacity events of a recording in a fixed array and writes them out as text on
 * request. Hook fills the slot at gCount, and Write prints the slots below it.
 */
#include "Vantor/Base/Thread/CoopEventLog.h"

#include "Vantor/Base/Thread/NativeThread.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <mutex>

namespace {

bool gRecording = false;
int32_t gCount = 0;
tCoopEventLog::tEvent gEvents[tCoopEventLog::kCapacity];
std::mutex gWriteLock;

}  // namespace

void tCoopEventLog::Hook(const char* label, int32_t param)
{
    if (!gRecording || gCount >= kCapacity)
        return;
    // The event number is also its slot, so the count goes up only afterwards.
    gEvents[gCount] = tEvent{gCount, twNativeThread::CurrentId(), label, param};
    ++gCount;
}

void tCoopEventLog::SetRecording(bool on)
{
    gRecording = on;
}

int32_t tCoopEventLog::Count()
{
    return gCount;
}

const tCoopEventLog::tEvent& tCoopEventLog::Event(int32_t index)
{
    // Clamping keeps the index inside the array, but the slot may hold no event recorded since
    // Reset.
    return gEvents[std::clamp(index, 0, kCapacity - 1)];
}

bool tCoopEventLog::Write(const char* fileName)
{
    std::lock_guard<std::mutex> guard(gWriteLock);
    std::FILE* file = std::fopen(fileName, "w");
    if (!file)
        return false;
    for (int32_t i = 0; i < gCount; ++i) {
        const tEvent& e = gEvents[i];
        if (e.fParam != 0)
            std::fprintf(file, "\n {%d/%8" PRIx32 "} %s [param = %d]", e.fNumber, e.fThreadId, e.fLabel, e.fParam);
        else
            std::fprintf(file, "\n {%d/%8" PRIx32 "} %s ", e.fNumber, e.fThreadId, e.fLabel);
    }
    // Buffered text may reach the file only on closing, so a failed close counts as a failed
    // write.
    return std::fclose(file) == 0;
}

void tCoopEventLog::Reset()
{
    gRecording = false;
    gCount = 0;
}
