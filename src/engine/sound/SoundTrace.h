#pragma once
// How the engine sound classes write their messages. Every message goes out on the sound
// trace channel (no name, target mask 2) followed by its location line " -- <source>
// <line>". While the current sound part runs its interrupt pass the texts are not
// printed but kept in a deferred queue of 32 texts of at most 255 characters (a message
// and its location take two); a full queue drops further texts without notice. The
// queue comes out, oldest first, each as "AsynchERROR: <text>", just before the next
// text printed outside the interrupt pass. Texts that may come from the reader thread are
// always deferred (SoundTraceDeferred). Queueing and flushing exclude each other.
#include "Vantor/Base/Clock/TimerResponse.h"

#include <cstdarg>
#include <cstdint>

class tSay;

namespace nSoundTrace {

constexpr int32_t kQueueSlots = 32;
constexpr int32_t kSlotSize = 256;

}  // namespace nSoundTrace

// The sound trace channel.
tSay& SoundSay();

void QueueAsynchError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void QueueAsynchErrorV(const char* format, va_list arguments);
void FlushAsynchErrors();
// Texts waiting in the deferred queue.
int32_t AsynchErrorCount();

// A message and its location line, routed as above. source names the class's source
// ("tgSound", "tSndMemMgr", "tsound_fileio").
void SoundTrace(const char* source, int32_t line, const char* format, ...) __attribute__((format(printf, 3, 4)));
// The same, always into the deferred queue.
void SoundTraceDeferred(const char* source, int32_t line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// The clock part's time in microseconds; a missing clock part's binding exception passes.
double GetClockPartTime();
// True when a memory part can be bound.
bool MemoryPartIsAvailable();

// The sound part's timer response: a tick does nothing.
class tSoundTimerResponse : public tTimerResponse {
public:
    void mRespond() override {}
};

namespace nEngineSound {

// The deferred queue emptied (part of the library's process-state reset).
void ResetTraceQueue();

}  // namespace nEngineSound
