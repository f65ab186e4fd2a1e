#pragma once
// The engine sound library's process-wide state put back as after static construction:
// the deferred trace queue emptied, the reader thread stopped and joined with every read
// request freed, no sound memory block manager, the sound archive directory closed
// without search folders, the platform channels' buffer counts at zero with no stream
// update in progress, no current platform part. The library's test program calls it before each test.
// In a round of resets (platform/ResetRound.h) it first resets the libraries below:
// nVxr3dMath::ResetProcessState.
namespace nEngineSound {

void ResetProcessState();

}  // namespace nEngineSound
