#include "engine/sound/EngineSoundProcessState.h"

#include "engine/sound/AsynchReadQueue.h"
#include "engine/sound/SoundFileZip.h"
#include "engine/sound/SoundPart.h"
#include "engine/sound/SoundTrace.h"
#include "engine/sound/StandardSoundChannel.h"

namespace nEngineSound {

void ResetProcessState()
{
    ResetReadQueue();
    ResetTraceQueue();
    SetSoundMemoryBlockManager(nullptr);
    ResetArchive();
    twStandardSoundChannel::ResetProcessState();
    twSoundPart::ResetCurrent();
}

}  // namespace nEngineSound
