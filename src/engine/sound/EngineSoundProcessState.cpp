/*
 * Puts the sound library's process-wide state back piece by piece, once the math library below it
 * has had its turn.
 */
#include "engine/sound/EngineSoundProcessState.h"

#include "CORE/vxr3d/math/ProcessState.h"
#include "engine/sound/AsynchReadQueue.h"
#include "engine/sound/SoundFileZip.h"
#include "engine/sound/SoundPart.h"
#include "engine/sound/SoundTrace.h"
#include "engine/sound/StandardSoundChannel.h"
#include "platform/ResetRound.h"

namespace nEngineSound {

void ResetProcessState()
{
    // A false result ends the call here, with this library's own state left as it is.
    if (!nPlatform::ResetBelowFirst(&ResetProcessState, {&nVxr3dMath::ResetProcessState}))
        return;
    ResetReadQueue();
    ResetTraceQueue();
    SetSoundMemoryBlockManager(nullptr);
    ResetArchive();
    twStandardSoundChannel::ResetProcessState();
    twSoundPart::ResetCurrent();
}

}  // namespace nEngineSound
