/*
 * Start-up reads the settings, selects a manager and configures it; shutdown takes the volumes
 * from whichever manager is selected by then. Both go through SndMgr(), so a manager changed in
 * between is the one saved and shut down.
 */
#include "sound/SoundSettings.h"

#include <cstdint>

namespace {

constexpr const char* kSection = "Sound";

int32_t GetInt(tINISection& section, const char* key, int32_t defaultValue)
{
    // The INI call works on unsigned values. Casting there and back keeps a negative default or
    // setting intact, as -1 becomes 4294967295 and then -1 again.
    return static_cast<int32_t>(section.mGetLong(key, static_cast<uint32_t>(defaultValue)));
}

}  // namespace

void StartSoundManager(tINIFile& ini, tSndMgr_Base* real, void* window)
{
    tINISection* section = ini.mGetSection(kSection, true);
    // A null section yields the defaults, so the start goes on without it.
    auto get = [section](const char* key, int32_t defaultValue) {
        return section ? GetInt(*section, key, defaultValue) : defaultValue;
    };
    if (get("Disable", 0) == 0)
        SetSndMgr(real);
    // Must follow SetSndMgr, or the settings would go to the previously selected manager.
    tSndMgr_Base* manager = SndMgr();
    manager->mSetMaxChannels(get("MaxChannels", 8));
    manager->mInit(window);
    int32_t global = get("GlobalVolume", 100);
    int32_t music = get("MusicVolume", 50);
    int32_t voice = get("VoiceVolume", 50);
    manager->mSetGlobalVolume(global);
    manager->mSetMusicVolume(music);
    manager->mSetVoiceVolume(voice);
}

bool ShutdownSoundManager(tINIFile& ini)
{
    tSndMgr_Base* manager = SndMgr();
    tINISection* section = ini.mGetSection(kSection, true);
    bool written = section != nullptr;
    if (section) {
        // The call stands left of && so that a failed key does not keep the later ones from being
        // written.
        written = section->mSetLong("GlobalVolume", static_cast<uint32_t>(manager->mGetGlobalVolume())) && written;
        written = section->mSetLong("MusicVolume", static_cast<uint32_t>(manager->mGetMusicVolume())) && written;
        written = section->mSetLong("VoiceVolume", static_cast<uint32_t>(manager->mGetVoiceVolume())) && written;
    }
    // Comes after the volumes are read, and runs even when nothing could be saved.
    manager->mShutdown();
    return written;
}
