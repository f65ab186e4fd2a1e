/*
 * Carries one process of a campaign from start to ordered shutdown, as the central switch or as a
 * single server, and returns its exit code. Both runs are a chain of waits on the calling thread:
 * PumpUntil repeats PumpOnce until a condition holds or a close request arrives. Each run shares
 * one closed flag among its waits, so that once it is set the later waits end at once. After
 * start-up has begun, success, failure and close all fall through to the same shutdown code, which
 * keeps pumping until the switch or the manager reports that it is down.
 */
#include "Meta/ServerHost/HostedRuns.h"

#include "Meta/MetaDatabase/CampaignInfo.h"
#include "Meta/Servers/ServerManager.h"
#include "Meta/WON/CampaignLinkAdmission.h"
#include "Meta/WON/PresenceCheck.h"
#include "Meta/WON/WONInterSwitchServer.h"
#include "Meta/WON/WonLogon.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Log/LogStream.h"
#include "common/Thread/ThreadPool.h"
#include "common/Timer/HeartbeatTimer.h"
#include "online/WONAPI/NetAddress.h"
#include "platform/CloseRequests.h"
#include "switch/Switch.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <thread>
#include <vector>

namespace nHostedRuns {

namespace {

constexpr uint32_t kHeartbeatMs = 10;

void Say(const std::string& line)
{
    // std::endl also flushes; without that, a line written to a pipe could sit in the buffer while
    // the reader waits for it.
    std::cout << line << std::endl;
}

// One pass of the work queued for this thread (a one-thread pool runs only when pumped).
void PumpOnce(bool heartbeat)
{
    tThreadPool* pool = tThreadPool::Instance();
    if (pool->GetMaxThreadCount() == 1)
        pool->RunQueued(true);
    if (heartbeat)
        tHeartbeatTimer::Heartbeat();
    // The short sleep keeps the waiting loops from using a whole processor core.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Pumps until done or a close request; false on the request.
bool PumpUntil(const std::function<bool()>& done, bool heartbeat, bool& closed)
{
    // The condition is tested before a close request is consumed, so one that already holds wins.
    // If closed is set on entry, done is not called at all and the result is false.
    while (!closed && !done()) {
        if (nPlatform::ConsumeCloseRequest())
            closed = true;
        else
            PumpOnce(heartbeat);
    }
    return !closed;
}

}  // namespace

int RunCentral(const std::string& campaign)
{
    tServerSettings* settings = tServerSettings::Instance();
    std::string addressText;
    settings->GetString(kCentralNameSetting, &addressText);
    WONAPI::NetAddress address;
    if (!tServerManager::IsAddressText(addressText) || !address.Set(addressText)) {
        nLog::ErrorStream << "The central switch needs an address a.b.c.d:port at \"" << kCentralNameSetting
                          << "\", not \"" << addressText << "\"" << nLog::EndMessage;
        return 1;
    }
    // With a single thread PumpOnce runs the queued work on this thread, so from here on the work
    // advances only while something pumps.
    tThreadPool::Instance()->SetMaxThreadCount(1);
    tThreadPool::Instance()->Start();
    tRefPtr<nSwitch::tLinkAdmission> admission(
        tCampaignLinkAdmission::FromSettings(nPresenceCheck::SearchCheckFromSettings()).Get());
    tRefPtr<tWONInterSwitchServer> listener(
        new tWONInterSwitchServer(admission, address.GetPort(), false, address.GetHostString()));
    std::string path;
    settings->GetString("ServerSetup/WONDirectoryServer/ServerPath", &path);
    listener->SetListing(path, campaign);
    bool closed = false;
    // The directory's log-on first: the first listing of a restarted central switch
    // removes its older ones found there.
    tWonLogon::Instance()->Start(false, true);
    // The result is not needed: after a close request the set-up below still runs, the later waits
    // return at once and the common shutdown follows.
    PumpUntil([] { return tWonLogon::Instance()->GetSetupState() != WONAPI::WS_Pending; }, true, closed);
    tCampaignInfo info;
    info.SetCampaignName(campaign);
    listener->SetServiceData(info);
    nSwitch::tSwitch::SetupCentral(tRefPtr<nSwitch::tInterSwitchServer>(listener.Get()),
                                   nSwitch::tSwitch::kDefaultHeartbeatSeconds);
    int result = 0;
    if (!listener->IsListening()) {
        nLog::ErrorStream << "The central switch could not listen at " << addressText << nLog::EndMessage;
        result = 1;
    } else {
        // The port comes from the listener rather than the address, since a configured port of 0
        // leaves the choice of a free one until it listens.
        Say("listening " + address.GetHostString() + ":" + std::to_string(listener->GetPort()));
        // A close request makes PumpUntil false, so neither branch runs and the result stays 0. A
        // wait that ended by itself without a listing gives 1.
        if (PumpUntil([&] { return listener->IsListed() || listener->HasListingFailed(); }, true, closed) &&
            !listener->IsListed()) {
            nLog::ErrorStream << "The central switch is not listed on the directory as \"" << campaign << "\""
                              << nLog::EndMessage;
            result = 1;
        } else if (!closed) {
            Say("listed " + campaign);
            PumpUntil([] { return false; }, true, closed);
        }
    }
    listener->Close();
    nSwitch::tSwitch::BeginShutdown();
    // Shutdown is asked again after each pass, because the queued work and the timers must keep
    // running for it to complete.
    while (!nSwitch::tSwitch::Shutdown())
        PumpOnce(true);
    tThreadPool::Instance()->RunQueued(false);
    tThreadPool::Instance()->Shutdown(tServerManager::kPoolShutdownMs);
    return result;
}

int RunServer(const std::string& name, const std::string& campaign)
{
    tServerSettings* settings = tServerSettings::Instance();
    std::vector<int32_t> values;
    std::vector<std::string> names;
    settings->GetIntValues("ServerSetup/Launch", &values, &names);
    // The two lists run in parallel, so the position of the name also finds its value. An entry of
    // 0 is refused just like a missing one.
    const auto entry = std::find(names.begin(), names.end(), name);
    if (entry == names.end() || values[static_cast<size_t>(entry - names.begin())] == 0) {
        nLog::ErrorStream << name << " is not launched by the profile's \"ServerSetup/Launch\"" << nLog::EndMessage;
        return 1;
    }
    // Linked to the campaign's central switch, found by its name.
    settings->SetEntry("ServerSetup/Settings/CreateCentralSwitch", "0", tGFEntry::kInteger);
    settings->SetEntry(kCentralNameSetting, campaign, tGFEntry::kString);
    // The timers run by themselves from here, which is why the waits of this function pass false
    // for the heartbeat.
    tHeartbeatTimer::Autorun(kHeartbeatMs);
    int result = 0;
    {
        // The inner scope destroys the manager before StopAutorun is called, so the timers still
        // run during its whole shutdown.
        tServerManager manager;
        manager.SetLaunchOnly(name);
        manager.Start();
        bool closed = false;
        std::string failure;
        const auto lost = [&] { return manager.IsShuttingDown(); };
        const auto failed = [&] {
            // The fixed text keeps failure from being empty even without a reason from the
            // watchdog, so once a failure is seen it stays seen.
            if (const tServerWatchdog* watchdog = manager.FindFailedServer())
                failure = name + " did not start: " + watchdog->GetStartFailure();
            return !failure.empty();
        };
        // A lost switch also ends the wait with true, hence the second test of lost before going
        // on.
        if (PumpUntil([&] { return manager.IsSwitchConnected() || lost(); }, false, closed) && !lost()) {
            manager.LaunchServers();
            if (PumpUntil([&] { return manager.AreServersRegistered() || lost() || failed(); }, false, closed) &&
                !lost() && !failed()) {
                Say("ready " + name);
                PumpUntil(lost, false, closed);
            }
        }
        if (!failure.empty()) {
            nLog::ErrorStream << failure << nLog::EndMessage;
            result = 1;
        } else if (!closed) {
            // No failure and no close request leaves a lost central switch as the cause, whether
            // before or after the ready line. After a close request the result stays 0.
            result = kLostCentral;
        }
        manager.BeginShutdown();
        while (!manager.IsFullyDown())
            PumpOnce(false);
    }
    tHeartbeatTimer::StopAutorun();
    return result;
}

}  // namespace nHostedRuns
