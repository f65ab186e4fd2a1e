#include "engine/sound/SoundInitInfo.h"

#include "engine/sound/SoundTrace.h"

void tSoundInitInfo::mDump() const
{
    SoundTrace("tgSound", __LINE__, "fWindowHandle=%ld; fSpeakerAngle=%ld; fNumberOfSpeakers=%ld;",
               static_cast<long>(fWindowHandle), static_cast<long>(fSpeakerAngle),
               static_cast<long>(fNumberOfSpeakers));
}
