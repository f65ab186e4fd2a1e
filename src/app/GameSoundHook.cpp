#include "app/GameSoundHook.h"

#include "app/INIMgr.h"
#include "sound/SndMgr.h"
#include "sound/VoiceManager.h"

bool tGameSoundHook::mStart()
{
    tINIMgr* settings = GetINIMgr();
    VoiceMgr()->Start(settings != nullptr ? settings->mGetSigned("Sound", "voice", 0) : 0);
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
    if (tINIMgr* settings = GetINIMgr())
        settings->mSetInt("Sound", "voice", VoiceMgr()->mGetLevel());
    VoiceMgr()->Shutdown();
    SndMgr()->mShutdown();
}
