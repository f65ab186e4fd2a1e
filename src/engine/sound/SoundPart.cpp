#include "engine/sound/SoundPart.h"

#include "Vantor/Base/Clock/ClockPart.h"
#include "Vantor/Base/Debug/DebugPart.h"
#include "Vantor/Base/Memory/MemoryPart.h"

namespace {

// The two process-wide pointers to the sound part.
tgSoundPart* gSoundPart = nullptr;
twSoundPart* gPlatformSoundPart = nullptr;

}  // namespace

tgSoundPart::tgSoundPart()
{
    gSoundPart = this;
}

tgSoundPart::~tgSoundPart()
{
    if (gSoundPart == this)
        gSoundPart = nullptr;
}

tgSoundPart* tgSoundPart::Current()
{
    return gSoundPart;
}

twSoundPart::twSoundPart()
{
    gPlatformSoundPart = this;
}

twSoundPart::~twSoundPart()
{
    if (gPlatformSoundPart == this)
        gPlatformSoundPart = nullptr;
}

twSoundPart* twSoundPart::Current()
{
    return gPlatformSoundPart;
}

bool twSoundPart::mReadyToStart()
{
    return tMemoryPart::IsAvailable() && tClockPart::IsAvailable() && tDebugPart::IsAvailable();
}
