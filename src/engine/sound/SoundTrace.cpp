/*
 * Prints the sound code's messages through one shared tSay, or holds them in a fixed queue while
 * the current sound part is in interrupt mode. The trace calls go through TraceV and RouteV, which
 * choose between the two. A direct print first empties the queue, so older texts come out before
 * newer ones. The queue has its own mutex, which is not held while printing.
 */
#include "engine/sound/SoundTrace.h"

#include "Vantor/Base/Clock/ClockPart.h"
#include "Vantor/Base/Debug/Say.h"
#include "Vantor/Base/Memory/MemoryPart.h"
#include "engine/sound/SoundPart.h"

#include <cstdio>
#include <mutex>

namespace {

using nSoundTrace::kQueueSlots;
using nSoundTrace::kSlotSize;

struct tDeferredQueue {
    std::mutex fLock;
    char fTexts[kQueueSlots][kSlotSize] = {};
    int32_t fCount = 0;
};

// Built on first use, so a trace made during static initialisation finds a ready queue.
tDeferredQueue& Queue()
{
    static tDeferredQueue queue;
    return queue;
}

tSay gSoundSay(nullptr, 2);

// Without a current part nothing is deferred and texts are printed at once.
bool Deferring()
{
    const tgSoundPart* part = tgSoundPart::Current();
    return part != nullptr && part->mIsInInterruptMode();
}

// One text: queued while deferring, else printed after the queue.
void RouteV(bool defer, const char* format, va_list arguments)
{
    if (defer) {
        QueueAsynchErrorV(format, arguments);
        return;
    }
    FlushAsynchErrors();
    char text[tSay::kTextSize];
    std::vsnprintf(text, sizeof text, format, arguments);
    // The finished text goes through "%s", so a percent sign in it is not read as a format again.
    gSoundSay.mPrintf("%s", text);
}

void Route(bool defer, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Route(bool defer, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    RouteV(defer, format, arguments);
    va_end(arguments);
}

// One trace takes two queue slots, text and location; with one slot left, the location is dropped.
// The argument list is used up by the first call, so it must not be read again.
void TraceV(bool alwaysDefer, const char* source, int32_t line, const char* format, va_list arguments)
{
    RouteV(alwaysDefer || Deferring(), format, arguments);
    // The flag is asked again: the location goes where a text written now would go.
    Route(alwaysDefer || Deferring(), " -- %s %d\n", source, static_cast<int>(line));
}

}  // namespace

tSay& SoundSay()
{
    return gSoundSay;
}

void QueueAsynchError(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    QueueAsynchErrorV(format, arguments);
    va_end(arguments);
}

void QueueAsynchErrorV(const char* format, va_list arguments)
{
    tDeferredQueue& queue = Queue();
    std::lock_guard<std::mutex> hold(queue.fLock);
    // A full queue drops the new text and keeps the older ones.
    if (queue.fCount >= kQueueSlots)
        return;
    std::vsnprintf(queue.fTexts[queue.fCount], kSlotSize, format, arguments);
    ++queue.fCount;
}

void FlushAsynchErrors()
{
    tDeferredQueue& queue = Queue();
    // The texts are copied under the lock and printed after it is released. The mutex is not
    // re-entrant, so a print that queued a text under it would block itself.
    char texts[kQueueSlots][kSlotSize];
    int32_t count;
    {
        std::lock_guard<std::mutex> hold(queue.fLock);
        count = queue.fCount;
        for (int32_t i = 0; i < count; ++i)
            std::snprintf(texts[i], kSlotSize, "%s", queue.fTexts[i]);
        queue.fCount = 0;
    }
    for (int32_t i = 0; i < count; ++i)
        gSoundSay.mPrintf("AsynchERROR: %s", texts[i]);
}

int32_t AsynchErrorCount()
{
    tDeferredQueue& queue = Queue();
    std::lock_guard<std::mutex> hold(queue.fLock);
    return queue.fCount;
}

void SoundTrace(const char* source, int32_t line, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    TraceV(false, source, line, format, arguments);
    va_end(arguments);
}

void SoundTraceDeferred(const char* source, int32_t line, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    TraceV(true, source, line, format, arguments);
    va_end(arguments);
}

double GetClockPartTime()
{
    return tClockPart::Instance()->mGetTime();
}

bool MemoryPartIsAvailable()
{
    try {
        // Called just to see whether it throws; exceptions other than the binding one pass through
        // to the caller.
        tMemoryPart::Instance();
    } catch (const tPart::tPartBindingException&) {
        return false;
    }
    return true;
}

namespace nEngineSound {

void ResetTraceQueue()
{
    tDeferredQueue& queue = Queue();
    std::lock_guard<std::mutex> hold(queue.fLock);
    // Drops the waiting texts unprinted; the next one is written over slot 0.
    queue.fCount = 0;
}

}  // namespace nEngineSound
