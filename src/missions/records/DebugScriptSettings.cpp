/*
 * Answers the start-up questions from one settings object per process, built on first use and
 * filled on its first question. gInstanceMutex guards the instance and the reader pointer, while
 * the object's fMutex guards its loaded values. Each question takes fMutex and then, inside
 * LoadLocked, gInstanceMutex; code that took them the other way round could deadlock. The reader
 * must be bound before the first question to have an effect.
 */
#include "missions/records/DebugScriptSettings.h"

#include <memory>

namespace {

std::mutex gInstanceMutex;
std::unique_ptr<tDebugScriptSettings> gInstance;
tDebugScriptSettings::tReader* gReader = nullptr;

}  // namespace

tDebugScriptSettings* tDebugScriptSettings::Instance()
{
    std::lock_guard<std::mutex> lock(gInstanceMutex);
    if (gInstance == nullptr)
        gInstance = std::make_unique<tDebugScriptSettings>();
    return gInstance.get();
}

void tDebugScriptSettings::ResetInstance()
{
    std::lock_guard<std::mutex> lock(gInstanceMutex);
    gInstance.reset();
    gReader = nullptr;
}

void tDebugScriptSettings::SetReader(tReader* reader)
{
    std::lock_guard<std::mutex> lock(gInstanceMutex);
    gReader = reader;
}

void tDebugScriptSettings::LoadLocked()
{
    if (fLoaded)
        return;
    // Set before the reader is looked up, so a first question without a reader settles the
    // defaults, and a later SetReader changes nothing for this instance.
    fLoaded = true;
    tReader* reader = nullptr;
    {
        // The lock covers only the copying of the pointer; the reader's own calls run without it.
        std::lock_guard<std::mutex> lock(gInstanceMutex);
        reader = gReader;
    }
    if (reader == nullptr)
        return;
    fAutoRun = reader->GetInt(kSection, "AutoRunScript", 0) != 0;
    if (!fAutoRun)
        return;
    fMultiPlayer = reader->GetInt(kSection, "MultiPlayer", 0) != 0;
    fMultiGameName = reader->GetString(kSection, "MultiGameName", std::string());
}

bool tDebugScriptSettings::IsAutoRun()
{
    std::lock_guard<std::mutex> lock(fMutex);
    LoadLocked();
    return fAutoRun;
}

bool tDebugScriptSettings::IsMultiPlayer()
{
    std::lock_guard<std::mutex> lock(fMutex);
    LoadLocked();
    return fMultiPlayer;
}

std::string tDebugScriptSettings::GetMultiGameName()
{
    std::lock_guard<std::mutex> lock(fMutex);
    LoadLocked();
    return fMultiGameName;
}
