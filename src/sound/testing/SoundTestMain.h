#pragma once
// The sound test programs' main: the engine base's process-wide state and the sound
// manager pointer, the voice manager, the music director and the generators are reset
// before each test.
#include "Vantor/Base/ProcessState.h"
#include "lockstep/RandomSequence.h"
#include "platform/testing/ProcessStateTestSupport.h"
#include "sound/MusicDirector.h"
#include "sound/SndMgr.h"
#include "sound/VoiceManager.h"

inline int RunSoundTests(int argc, char** argv)
{
    return nPlatformTest::RunTests(
        argc, argv,
        {&nVantor::ResetProcessState, &ResetSndMgr, &ResetVoiceManager, &ResetMusicDirector, &ResetRandomSequences});
}
