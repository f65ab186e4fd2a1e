/*
 * Tells whether the sound-file manager may start, by asking three other sound parts for their
 * availability.
 */
#include "engine/sound/SoundManagerParts.h"

#include "Vantor/Base/Memory/MemoryPart.h"
#include "engine/sound/AsynchReadQueue.h"
#include "engine/sound/SoundPart.h"

bool tBasicSoundFileManager::mReadyToStart()
{
    return tAudioPriorityManagerPart::IsAvailable() && tChannelGroupManagerPart::IsAvailable() &&
           tAudioFileInfoPart::IsAvailable();
}
