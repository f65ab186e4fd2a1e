#include "engine/sound/SoundManagerParts.h"

#include "Vantor/Base/Memory/MemoryPart.h"
#include "engine/sound/AsynchReadQueue.h"
#include "engine/sound/SoundPart.h"

bool tChannelGroupManagerPart::mReadyToStart()
{
    return tMemoryPart::IsAvailable() && tSoundPart::IsAvailable() && tAudioFileInfoPart::IsAvailable();
}

bool tAudioPriorityManagerPart::mReadyToStart()
{
    return tSoundPart::IsAvailable();
}

bool tBasicSoundFileManager::mReadyToStart()
{
    return tAudioPriorityManagerPart::IsAvailable() && tChannelGroupManagerPart::IsAvailable() &&
           tAudioFileInfoPart::IsAvailable();
}
