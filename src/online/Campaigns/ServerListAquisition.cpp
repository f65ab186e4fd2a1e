/*
 * Runs an internet list and a local list side by side and collects the servers that answer. Start
 * clears the old results and launches both searches; the timer then calls Think, which steps the
 * lists, and their messages come in through OnServer. Progress messages add entries, and state
 * messages tell when a list has finished. fUpdating stays 1 until both lists are idle. The entries
 * and flags are guarded by fLock.
 */
#include "online/Campaigns/ServerListAquisition.h"

#include "common/DataStore/SettingsInstances.h"
#include "common/Log/LogStream.h"
#include "common/Timer/HeartbeatTimer.h"

#include <algorithm>

namespace {

// One plain-function trampoline per list: the list's instance is the acquisition.
void OnInternetServer(ServerList* list, int message, void* instance, void* param1, void* param2)
{
    static_cast<tServerListAquisition*>(instance)->OnServer(list, message, param1, param2);
}
void OnLanServer(ServerList* list, int message, void* instance, void* param1, void* param2)
{
    static_cast<tServerListAquisition*>(instance)->OnServer(list, message, param1, param2);
}

}  // namespace

tServerListAquisition::tServerListAquisition()
{
    tOptexLock lock(&fLock);
    // Comes first because both lists are created with the names and the key read here.
    ReadSettings();
    fTimer = std::make_unique<tHeartbeatTimer>();
    fThinkCallback =
        std::make_unique<tMemberCallback<tServerListAquisition, uint32_t>>(this, &tServerListAquisition::Think);
    fInternetList = ServerListCreate(fEngineName.c_str(), fEngineName.c_str(), fGameKey.c_str(), kQuerySlots,
                                     OnInternetServer, 0, this);
    fLanList =
        ServerListCreate(fEngineName.c_str(), fEngineName.c_str(), fGameKey.c_str(), kQuerySlots, OnLanServer, 0, this);
    // Started last, when the callback and both lists exist for Think to use.
    fTimer->StartCallback(5, 5, fThinkCallback.get(), 0);
}

tServerListAquisition::~tServerListAquisition()
{
    tOptexLock lock(&fLock);
    // The order matters: the timer was given a raw pointer to the callback, so it goes first, and
    // the lists go once nothing steps them.
    fTimer.reset();
    fThinkCallback.reset();
    ServerListDestroy(fInternetList);
    ServerListDestroy(fLanList);
}

// A text that cannot be read is left empty; Start takes an empty fGameKey as the sign to skip the
// internet list.
void tServerListAquisition::ReadSettings()
{
    tClientSettings::Instance()->GetInt(kQueryPortSetting, &fQueryPort);
    tServerSettings* server = tServerSettings::Instance();
    if (!server->GetString(kGameNameSetting, &fGameName))
        fGameName.clear();
    if (!server->GetString(kEngineNameSetting, &fEngineName))
        fEngineName.clear();
    if (!server->GetString(kGameKeySetting, &fGameKey))
        fGameKey.clear();
}

// Expects the caller to hold fLock. The first list to finish sets just its flag; the second also
// ends the update.
void tServerListAquisition::SetIdle(ServerList* list)
{
    (list == fInternetList ? fInternetListIdle : fLanListIdle) = true;
    if (fInternetListIdle && fLanListIdle)
        fUpdating = 0;
}

void tServerListAquisition::Start()
{
    tOptexLock lock(&fLock);
    // The entries point at servers held by the lists, so they are dropped before the lists are
    // reset.
    fServerInfos.clear();
    (void)ServerListReset(fInternetList);
    (void)ServerListReset(fLanList);
    // Flags and fUpdating are set before either search starts, so that SetIdle below has the last
    // word: with neither key nor port, both lists are marked idle and fUpdating is 0 again on
    // return.
    fInternetListIdle = false;
    fLanListIdle = false;
    fUpdating = 1;
    // A list whose start failed counts as idle (it reports no state of its own); a busy
    // one is still running and reports when it ends.
    if (fGameKey.empty()) {
        nLog::InfoStream << "Server list: no game key, the internet list is skipped" << nLog::EndMessage;
        SetIdle(fInternetList);
    } else {
        const int result = ServerListRefresh(fInternetList, 1);
        if (result != GE_NOERROR && result != GE_BUSY && ServerListGetState(fInternetList) == sl_idle)
            SetIdle(fInternetList);
    }
    // A port must fit 16 bits and not be 0: 65535 is searched, 65536 is skipped.
    if (fQueryPort <= 0 || fQueryPort > 0xFFFF) {
        nLog::InfoStream << "Server list: no query port, the local search is skipped" << nLog::EndMessage;
        SetIdle(fLanList);
    } else {
        const int result = ServerListSearchLan(fLanList, 1, fQueryPort, fQueryPort, 1);
        if (result != GE_NOERROR && result != GE_BUSY && ServerListGetState(fLanList) == sl_idle)
            SetIdle(fLanList);
    }
}

bool tServerListAquisition::IsUpdating()
{
    tOptexLock lock(&fLock);
    return fUpdating == 1;
}

std::vector<tServerListAquisition::tServerInfo> tServerListAquisition::MergeServerInfos()
{
    tOptexLock lock(&fLock);
    // Works on a copy, so the collected entries keep their order of arrival. The copies still
    // point at the lists' servers, which the next Start resets.
    std::vector<tServerInfo> merged = fServerInfos;
    std::sort(merged.begin(), merged.end());
    // std::unique drops equal neighbours only, which is why the sort must come first.
    merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
    nLog::InfoStream << "There are " << merged.size() << " unique server infos" << nLog::EndMessage;
    return merged;
}

void tServerListAquisition::Think(uint32_t)
{
    // Held during both steps: a message delivered from within a step takes fLock again on the same
    // thread.
    tOptexLock lock(&fLock);
    ServerListStep(fInternetList);
    ServerListStep(fLanList);
}

void tServerListAquisition::OnServer(ServerList* list, int message, void* param1, void*)
{
    tOptexLock lock(&fLock);
    if (message == LIST_PROGRESS) {
        // Repeated answers are added as they come; MergeServerInfos sorts out the duplicates.
        fServerInfos.emplace_back(static_cast<const ListedServer*>(param1));
        return;
    }
    if (message != LIST_STATECHANGED)
        return;
    if (ServerListGetState(list) == sl_idle)
        SetIdle(list);
    else
        fUpdating = 1;
}
