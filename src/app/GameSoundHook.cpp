#include "app/GameSoundHook.h"

#include "app/INIMgr.h"
#include "sound/SndMgr.h"
#include "sound/VoiceManager.h"

bool tGameSoundHook::mStart()
{
    tINIMgr* settings = GetINIMgr();
    VoiceMgr()->Start(settings != nullptr ? settings->mGetSigned("Sound", "voice", 0) : 0);
    fVoiceStarted = true;
    return true;
}

void tGameSoundHook::mUpdate()
{
    SndMgr()->mUpdate();
    VoiceMgr()->Update();
}

bool tGameSoundHook::mVolumes(int32_t& global, int32_t& music, int32_t& voice)
{
    // The silent manager holds no one's choice: nothing to save until a screen has
    // chosen the real one.
    tSndMgr_Base* manager = SndMgr();
    if (manager == &SilentSndMgr())
        return false;
    global = manager->mGetGlobalVolume();
    music = manager->mGetMusicVolume();
    voice = manager->mGetVoiceVolume();
    return true;
}

void tGameSoundHook::mSetVolumes(int32_t global, int32_t music, int32_t voice)
{
    tSndMgr_Base* manager = SndMgr();
    manager->mSetGlobalVolume(global);
    manager->mSetMusicVolume(music);
    manager->mSetVoiceVolume(voice);
}

void tGameSoundHook::mShutdown()
{
    // Only a level that was read goes back: the stand-in level of a voice that never
    // started would overwrite the player's choice.
    tINIMgr* settings = GetINIMgr();
    if (fVoiceStarted && settings != nullptr)
        settings->mSetInt("Sound", "voice", VoiceMgr()->mGetLevel());
    fVoiceStarted = false;
    VoiceMgr()->Shutdown();
    SndMgr()->mShutdown();
}
