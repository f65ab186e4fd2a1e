/*
 * Answers the status queries of the master server's list with texts of backslash-separated keys
 * and values, built from a copy of the campaign information. The refresh timer sends a request to
 * the process's own relay, whose procedure later brings the new copy through SetCampaignInfo. The
 * query timer steps the reporter, which gets the answers from the static handlers; these find
 * their controller through the pointer given at creation. fLock guards the copy and the reporter.
 * A handler called from inside the reporter's step takes it again on the same thread, so the lock
 * has to allow that.
 */
#include "Meta/Servers/Info/InfoCtlrS.h"

#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/ServerInfoRequest.h"
#include "Meta/Servers/AddressMgr.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Log/LogStream.h"
#include "online/serverlist/gqueryreporting.h"
#include "switch/SwitchAccess.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

constexpr uint32_t kSpinCount = 4000;
// Must stay equal to the number under which the relay registers its refresh procedure.
constexpr uint32_t kRequestInfo = 2;

void AppendNumber(std::string& text, int32_t value)
{
    // The longest value, -2147483648, has 11 characters, so the conversion cannot run out of room.
    // It writes no terminating zero, hence the append by range.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text.append(digits, end);
}

std::string SettingText(const char* key)
{
    std::string value;
    tServerSettings::Instance()->GetString(key, &value);
    return value;
}

}  // namespace

tInfoCtlrS::tInfoCtlrS()
    : fLock(kSpinCount),
      fQueryTimer(std::make_unique<tHeartbeatTimer>()),
      fRefreshTimer(std::make_unique<tHeartbeatTimer>())
{
    tOptexLock lock(&fLock);
    fGameName = SettingText("OnlineServices/ServerInfo/GameName");
    fGameVersion = SettingText("OnlineServices/ServerInfo/GameVersion");
    // fPort already holds kDefaultPort, which stays when the setting is missing.
    tServerSettings::Instance()->GetInt("ServerSetup/CentralSwitchSetup/CentralSwitchPort", &fPort);
    tServerSettings::Instance()->GetInt("OnlineServices/Connection/LocationID", &fLocationID);
    fGameKey = SettingText("OnlineServices/ServerList/GameKey");
}

tInfoCtlrS::~tInfoCtlrS()
{
    // A callback that is still running may need fLock to finish, so the timers are stopped before
    // the lock is taken.
    fQueryTimer->Stop();
    fRefreshTimer->Stop();
    tOptexLock lock(&fLock);
    if (fReporter != nullptr) {
        QueryReporterAnnounceChange(fReporter);
        QueryReporterDestroy(fReporter);
        fReporter = nullptr;
    }
    // Members are destroyed in reverse order, which would end each callback before the timer that
    // was given its address. Resetting the timers here ends them first.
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
        // The reporter keeps this pointer for its handlers, so it must be destroyed before the
        // controller is gone.
        const int result = QueryReporterCreate(&fReporter, nullptr, fPort, fGameName.c_str(), fGameKey.c_str(),
                                               &tInfoCtlrS::OnBasicQuery, &tInfoCtlrS::OnInfoQuery,
                                               &tInfoCtlrS::OnRulesQuery, &tInfoCtlrS::OnPlayersQuery, this);
        if (result == 1)
            reason = "no query socket could be made";
        else if (result != 0)
            reason = "no query port was free";
    }
    if (reason != nullptr) {
        // The other methods take null to mean that no reporter runs, so it is set whatever a
        // failed creation left behind.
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
    // The copy is replaced as a whole under the lock, so an answer shows either the old campaign
    // state or the new one, never a mix.
    fCampaignInfo = info;
}

void tInfoCtlrS::RequestRefresh(uint32_t)
{
    tOptexLock lock(&fLock);
    // Only a message is sent here; the database is asked by the relay's procedure, so the timer's
    // callback does not wait for the answer.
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
    std::string text;
    // The fixed parts take 70 characters and the location at most 11, so 96 covers all but the two
    // names.
    text.reserve(96 + fGameName.size() + fGameVersion.size());
    text.append("\\gamename\\").append(fGameName).append("\\gamever\\").append(fGameVersion).append("\\location\\");
    AppendNumber(text, fLocationID);
    // Both versions are the server's constant; those stored in the campaign information are not
    // used.
    text.append("\\serverver\\").append(kVersionText).append("\\validclientver\\").append(kVersionText);
    return text;
}

std::string tInfoCtlrS::InfoText()
{
    tOptexLock lock(&fLock);
    const tCampaignInfo& info = fCampaignInfo;
    std::string text;
    text.reserve(256 + info.GetTemplateName().size() + info.GetDescription().size());
    text.append("\\hostname\\").append(info.GetTemplateName()).append("\\hostport\\");
    AppendNumber(text, fPort);
    // The spaces are added even around an empty name, so a missing middle map gives two spaces in
    // a row.
    text.append("\\mapname\\")
        .append(info.GetEarlyMapName())
        .append(" ")
        .append(info.GetMidMapName())
        .append(" ")
        .append(info.GetLateMapName())
        .append("\\gametype\\")
        .append(info.GetDescription())
        .append("\\maxnumplayers\\");
    AppendNumber(text, info.GetPlayersMax());
    text.append("\\numplayers\\");
    AppendNumber(text, info.GetPlayersCurrent());
    text.append("\\maxnumloggedonplayers\\");
    AppendNumber(text, info.GetPlayersLoggedOnMax());
    text.append("\\numloggedonplayers\\");
    AppendNumber(text, info.GetPlayersLoggedOnCurrent());
    text.append("\\gamemode\\Open\\racelist\\");
    // Each number is followed by a space, the last one too: races 1 and 3 give "1 3 ".
    for (int32_t race : info.GetRaceList()) {
        AppendNumber(text, race);
        text.push_back(' ');
    }
    text.append("\\password\\").append(info.GetServerPassword().empty() ? "0" : "1").append("\\maxloggedonplayers\\");
    AppendNumber(text, info.GetPlayersLoggedOnMax());
    return text;
}

void tInfoCtlrS::CopyOut(const std::string& text, char* buffer, int size)
{
    // Besides protecting the copy, this keeps the subtraction below from wrapping round to a huge
    // length at size 0.
    if (buffer == nullptr || size <= 0)
        return;
    // The size includes the terminating zero: a buffer of 16 takes 15 characters of text.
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
    // An empty answer still writes the zero, so the reporter does not read what the buffer held
    // before.
    CopyOut("", buffer, size);
}

void tInfoCtlrS::OnPlayersQuery(char* buffer, int size, void*)
{
    CopyOut("", buffer, size);
}
