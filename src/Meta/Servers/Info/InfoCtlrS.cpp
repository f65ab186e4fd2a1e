#include "Meta/Servers/Info/InfoCtlrS.h"

#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/ServerInfoRequest.h"
#include "Meta/Servers/AddressMgr.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Log/LogStream.h"
#include "online/serverlist/gqueryreporting.h"
#include "switch/SwitchAccess.h"

#include <cstring>
#include <sstream>

namespace {

constexpr uint32_t kSpinCount = 4000;
constexpr uint32_t kRequestInfo = 2;

std::string SettingText(const char* key)
{
    std::string value;
    tServerSettings::Instance()->GetString(key, &value);
    return value;
}

}  // namespace

tInfoCtlrS::tInfoCtlrS()
    : fLock(kSpinCount), fQueryTimer(std::make_unique<tHeartbeatTimer>()),
      fRefreshTimer(std::make_unique<tHeartbeatTimer>())
{
    tOptexLock lock(&fLock);
    fGameName = SettingText("OnlineServices/ServerInfo/GameName");
    fGameVersion = SettingText("OnlineServices/ServerInfo/GameVersion");
    tServerSettings::Instance()->GetInt("ServerSetup/CentralSwitchSetup/CentralSwitchPort", &fPort);
    tServerSettings::Instance()->GetInt("OnlineServices/Connection/LocationID", &fLocationID);
    fGameKey = SettingText("OnlineServices/ServerList/GameKey");
}

tInfoCtlrS::~tInfoCtlrS()
{
    fQueryTimer->Stop();
    fRefreshTimer->Stop();
    tOptexLock lock(&fLock);
    if (fReporter != nullptr) {
        QueryReporterAnnounceChange(fReporter);
        QueryReporterDestroy(fReporter);
        fReporter = nullptr;
    }
    fQueryTimer.reset();
    fRefreshTimer.reset();
}

bool tInfoCtlrS::StartReporting()
{
    tOptexLock lock(&fLock);
    const char* reason = nullptr;
    if (fGameKey.empty())
        reason = "no game key is set";
    else if (SettingText(kHeartbeatAddressSetting).empty())
        reason = "no master server address is set";
    if (reason == nullptr) {
        const int result = QueryReporterCreate(&fReporter, nullptr, fPort, fGameName.c_str(), fGameKey.c_str(),
                                               &tInfoCtlrS::OnBasicQuery, &tInfoCtlrS::OnInfoQuery,
                                               &tInfoCtlrS::OnRulesQuery, &tInfoCtlrS::OnPlayersQuery, this);
        if (result == 1)
            reason = "no query socket could be made";
        else if (result != 0)
            reason = "no query port was free";
    }
    if (reason != nullptr) {
        fReporter = nullptr;
        nLog::ErrorStream << "Info server reports nothing to the master server: " << reason << nLog::EndMessage;
        return false;
    }
    return true;
}

void tInfoCtlrS::StartTimers()
{
    fQueryTimer->StartCallback(kQueryPeriodMs, kQueryPeriodMs, &fQueryCallback, 0);
    fRefreshTimer->StartCallback(kRefreshPeriodMs, kRefreshPeriodMs, &fRefreshCallback, 0);
    tOptexLock lock(&fLock);
    if (fReporter != nullptr)
        QueryReporterAnnounceChange(fReporter);
}

bool tInfoCtlrS::TimersRunning()
{
    return fQueryTimer->IsRunning() || fRefreshTimer->IsRunning();
}

int tInfoCtlrS::GetQueryPort()
{
    tOptexLock lock(&fLock);
    return fReporter != nullptr ? QueryReporterPort(fReporter) : 0;
}

void tInfoCtlrS::SetCampaignInfo(const tCampaignInfo& info)
{
    tOptexLock lock(&fLock);
    fCampaignInfo = info;
}

void tInfoCtlrS::RequestRefresh(uint32_t)
{
    tOptexLock lock(&fLock);
    nSwitch::tSwitchAccess::Get().SendIfAddressed(tAddressMgr::Instance()->GetInfoRelayAddress(), kRequestInfo,
                                                  nStoredProcedureArguments::tServerInfoRequest());
}

void tInfoCtlrS::ProcessQueries(uint32_t)
{
    tOptexLock lock(&fLock);
    if (fReporter != nullptr)
        QueryReporterStep(fReporter);
}

std::string tInfoCtlrS::BasicText()
{
    tOptexLock lock(&fLock);
    std::ostringstream text;
    text << "\\gamename\\" << fGameName << "\\gamever\\" << fGameVersion << "\\location\\" << fLocationID
         << "\\serverver\\" << kVersionText << "\\validclientver\\" << kVersionText;
    return text.str();
}

std::string tInfoCtlrS::InfoText()
{
    tOptexLock lock(&fLock);
    const tCampaignInfo& info = fCampaignInfo;
    std::ostringstream text;
    text << "\\hostname\\" << info.GetTemplateName() << "\\hostport\\" << fPort << "\\mapname\\"
         << info.GetEarlyMapName() << " " << info.GetMidMapName() << " " << info.GetLateMapName() << "\\gametype\\"
         << info.GetDescription() << "\\maxnumplayers\\" << info.GetPlayersMax() << "\\numplayers\\"
         << info.GetPlayersCurrent() << "\\maxnumloggedonplayers\\" << info.GetPlayersLoggedOnMax()
         << "\\numloggedonplayers\\" << info.GetPlayersLoggedOnCurrent() << "\\gamemode\\Open\\racelist\\";
    for (int32_t race : info.GetRaceList())
        text << race << " ";
    text << "\\password\\" << (info.GetServerPassword().empty() ? 0 : 1) << "\\maxloggedonplayers\\"
         << info.GetPlayersLoggedOnMax();
    return text.str();
}

void tInfoCtlrS::CopyOut(const std::string& text, char* buffer, int size)
{
    if (buffer == nullptr || size <= 0)
        return;
    const size_t length = std::min(text.size(), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

void tInfoCtlrS::OnBasicQuery(char* buffer, int size, void* controller)
{
    nLog::InfoStream << "Client querying server." << nLog::EndMessage;
    CopyOut(static_cast<tInfoCtlrS*>(controller)->BasicText(), buffer, size);
}

void tInfoCtlrS::OnInfoQuery(char* buffer, int size, void* controller)
{
    CopyOut(static_cast<tInfoCtlrS*>(controller)->InfoText(), buffer, size);
}

void tInfoCtlrS::OnRulesQuery(char* buffer, int size, void*)
{
    CopyOut("", buffer, size);
}

void tInfoCtlrS::OnPlayersQuery(char* buffer, int size, void*)
{
    CopyOut("", buffer, size);
}
