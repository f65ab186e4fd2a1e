#include "Meta/Servers/Mission/MissionMatcherSettings.h"

#include "common/DataStore/SettingsInstances.h"
#include "common/Log/LogStream.h"
#include "common/Thread/ThreadState.h"

#include <cmath>

namespace {

void Read(const tServerSettings& settings, const char* key, int32_t* value)
{
    settings.GetInt(key, value);
}

void Read(const tServerSettings& settings, const char* key, float* value)
{
    settings.GetFloat(key, value);
}

void Read(const tServerSettings& settings, const char* key, std::string* value)
{
    settings.GetString(key, value);
}

}  // namespace

tMissionMatcherSettings::tMissionMatcherSettings() : fLock(tThreadState::Instance()->GetValue()) {}

tMissionMatcherSettings::~tMissionMatcherSettings()
{
    tOptexLock lock(&fLock);
}

void tMissionMatcherSettings::Load()
{
    tOptexLock lock(&fLock);
    LoadScriptsPath();
    LoadSettings();
}

void tMissionMatcherSettings::LoadScriptsPath()
{
    tServerSettings::Instance()->GetString(kScriptsPathKey, &fScriptsPath);
}

void tMissionMatcherSettings::LoadSettings()
{
    const tServerSettings& settings = *tServerSettings::Instance();
#define QV_MISSION_MATCHER_READ(type, name, key, value) Read(settings, key, &f##name);
    QV_MISSION_MATCHER_SETTINGS(QV_MISSION_MATCHER_READ)
#undef QV_MISSION_MATCHER_READ
    fBackgrounds.clear();
    fBackgroundNames.clear();
    settings.GetStringValues(kBackgroundsKey, &fBackgrounds, &fBackgroundNames);
    if (!std::isfinite(fTurnBreakRatio) || fTurnBreakRatio < 0.0f || fTurnBreakRatio > kMaxTurnBreakRatio) {
        const float kept =
            std::isfinite(fTurnBreakRatio) && fTurnBreakRatio > kMaxTurnBreakRatio ? kMaxTurnBreakRatio : 0.0f;
        nLog::GeneralStream << nLog::Warning << "MM: MissionMatching/Turnbreak/TurnBreakRatio " << fTurnBreakRatio
                            << " is outside 0 to " << kMaxTurnBreakRatio << "; " << kept << " is used"
                            << nLog::EndMessage;
        fTurnBreakRatio = kept;
    }
}

std::string tMissionMatcherSettings::GetScriptsPath() const
{
    tOptexLock lock(&fLock);
    return fScriptsPath;
}

#define QV_MISSION_MATCHER_GETTER(type, name, key, value)                                                              \
    type tMissionMatcherSettings::Get##name() const                                                                    \
    {                                                                                                                  \
        tOptexLock lock(&fLock);                                                                                       \
        return f##name;                                                                                                \
    }
QV_MISSION_MATCHER_SETTINGS(QV_MISSION_MATCHER_GETTER)
#undef QV_MISSION_MATCHER_GETTER

const std::vector<std::string>& tMissionMatcherSettings::GetBackgrounds() const
{
    tOptexLock lock(&fLock);
    return fBackgrounds;
}

const std::vector<std::string>& tMissionMatcherSettings::GetBackgroundNames() const
{
    tOptexLock lock(&fLock);
    return fBackgroundNames;
}
