// The campaign host: the central switch and every server of the profile, each in a
// process of its own started from this program (HostArguments.h, ServerSupervisor.h,
// HostedRuns.h).
#include "Meta/ServerHost/CampaignServers.h"
#include "Meta/ServerHost/HostArguments.h"
#include "Meta/ServerHost/HostCampaign.h"
#include "Meta/ServerHost/HostFiles.h"
#include "Meta/ServerHost/HostedRuns.h"
#include "Meta/ServerHost/ServerHostPlan.h"
#include "Meta/ServerHost/ServerSupervisor.h"
#include "Meta/Servers/ServerTable.h"
#include "Meta/WON/LinkCredentials.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Log/Log.h"
#include "online/WONAPI/WONAPICore.h"
#include "platform/CloseRequests.h"
#include "platform/Folders.h"
#include "switch/SwitchThreadState.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr const char* kProgramName = "campaign_server_host";
constexpr const char* kDefaultKeyFile = "ServerLink.key";
constexpr const char* kStartTimeoutSetting = "ServerSetup/Host/StartTimeoutMs";
// Ends the program when its arguments, settings, password file, key file or log file are refused.
// A campaign that cannot be prepared gives 1, as does a supervisor that gives up.
constexpr int kUsageError = 2;
constexpr int kWaitMs = 100;

void Say(const std::string& line)
{
    // The flush of endl hands each line on at once, even when the output is a pipe or a file.
    std::cout << line << std::endl;
}

int Refuse(const std::string& reason)
{
    Say("Error: " + reason);
    return kUsageError;
}

std::vector<std::string> ServerNames()
{
    std::vector<std::string> names;
    for (const tServerTableEntry& entry : nServerTable::Entries())
        names.push_back(entry.fServerName);
    return names;
}

uint64_t NowMs()
{
    // A steady clock, so that a change of the system's time neither shortens nor stretches the
    // supervisor's delays and time-outs.
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// Does everything the processes depend on before the first one starts: the plan, the link key file
// and the campaign, in that order, so a plan that cannot be made is refused before the key file is
// written. Then it drives the supervisor until that is finished, and its exit code becomes the
// program's.
int RunHost(const tHostArguments& arguments)
{
    tServerHostPlan plan;
    std::string reason;
    if (!tServerHostPlan::FromSettings(*tServerSettings::Instance(), ServerNames(), plan, reason))
        return Refuse(reason);
    std::string password;
    // Without a password file the password stays empty and is passed on so.
    if (!arguments.fPasswordFile.empty() && !nHostFiles::ReadPasswordFile(arguments.fPasswordFile, password, reason))
        return Refuse(reason);
    std::string keyFile;
    tServerSettings::Instance()->GetString(nLinkKey::kKeyFileSetting, &keyFile);
    bool written = false;
    if (!nHostFiles::MakeLinkKeyFile(keyFile, written, reason))
        return Refuse(reason);
    if (written)
        Say("server link key written to " + keyFile);
    const bool prepared = nHostCampaign::Prepare(arguments.fNewTemplate, arguments.fCampaign, password, reason);
    // Overwritten before the result is looked at, so that the failure's return does not skip it.
    std::fill(password.begin(), password.end(), '\0');
    if (!prepared) {
        Say("Error: " + reason);
        return 1;
    }
    std::error_code error;
    const std::string logs = arguments.fData + "/logs";
    std::filesystem::create_directories(logs, error);

    tServerSupervisor::tSetup setup;
    // An absolute path, since Run has already changed the working folder and a relative one would
    // be looked up in the data tree.
    setup.fProgram = nPlatform::ProgramFolder() + "/" + kProgramName;
    setup.fArguments = arguments.ForProcesses();
    setup.fCampaign = arguments.fCampaign;
    setup.fLogFolder = logs;
    int32_t startTimeout = static_cast<int32_t>(setup.fStartTimeoutMs);
    tServerSettings::Instance()->GetInt(kStartTimeoutSetting, &startTimeout);
    // Zero or a negative number leaves the default of 30000 ms in place; converted to unsigned, -1
    // would become a time-out of about 49 days.
    if (startTimeout > 0)
        setup.fStartTimeoutMs = static_cast<uint32_t>(startTimeout);
    tServerSupervisor supervisor(plan, setup, Say);
    while (true) {
        // Asked before the step, so that a stop begins in the same turn. The loop goes on
        // afterwards, as the processes are brought down over further steps.
        if (nPlatform::ConsumeCloseRequest())
            supervisor.BeginStop(NowMs());
        supervisor.Step(NowMs());
        if (supervisor.IsFinished())
            return supervisor.ExitCode();
        // The wait is bounded, so restarts, time-outs and close requests are noticed within about
        // 100 ms even when no process writes anything.
        nPlatform::tSupervisedChild::WaitForOutput(supervisor.RunningChildren(), kWaitMs);
    }
}

// The common way in for the host and for the processes it starts: both enter the data tree and
// select the profile here, then part by the run arguments.
int Run(tHostArguments arguments)
{
    std::error_code error;
    // Made absolute while the old working folder still holds; after the change below, a relative
    // path would point elsewhere.
    arguments.fData = std::filesystem::absolute(arguments.fData, error).lexically_normal().string();
    // Normalizing keeps a trailing slash: "/srv/data/" becomes "/srv/data", so the paths joined
    // below get a single one.
    if (!arguments.fData.empty() && arguments.fData.back() == '/')
        arguments.fData.pop_back();
    std::filesystem::current_path(arguments.fData, error);
    if (error)
        return Refuse("the data tree " + arguments.fData + " cannot be entered: " + error.message());
    tServerSettings* settings = tServerSettings::Instance();
    settings->SelectProfile(arguments.fProfile);
    // Looked up after the profile is selected, so a key file named there wins over the default in
    // the data tree.
    if (!settings->Exists(nLinkKey::kKeyFileSetting))
        settings->SetEntry(nLinkKey::kKeyFileSetting, arguments.fData + "/" + kDefaultKeyFile, tGFEntry::kString);
    RegisterCampaignServers();
    if (!arguments.fRunCentral && arguments.fRunServer.empty())
        return RunHost(arguments);

    const std::vector<std::string> names = ServerNames();
    // The name also becomes part of the log's path below, so an unknown one is refused before any
    // file is made.
    if (!arguments.fRunServer.empty() && std::find(names.begin(), names.end(), arguments.fRunServer) == names.end())
        return Refuse("no server \"" + arguments.fRunServer + "\"");
    const std::string name = arguments.fRunCentral ? tServerHostPlan::kCentralName : arguments.fRunServer;
    const std::string log = arguments.fData + "/logs/" + name + ".log";
    std::filesystem::create_directories(arguments.fData + "/logs", error);
    std::string reason;
    if (!nHostFiles::PrepareLogFile(log, reason))
        return Refuse(reason);
    nLog::tLog::Instance()->SetLogFile(true, log);
    // The links between switches run on the online library's threads.
    WONAPI::WONAPICore core(true, true);
    // The core is a local of this function, so it outlives the whole run and ends after the result
    // is known.
    return arguments.fRunCentral ? nHostedRuns::RunCentral(arguments.fCampaign)
                                 : nHostedRuns::RunServer(arguments.fRunServer, arguments.fCampaign);
}

}  // namespace

int main(int argc, char** argv)
{
    // The campaign's stream flags, before any link exists.
    nDataStore::tOutput::SetDefaultFlags(0);
    nDataStore::tInput::SetDefaultFlags(8);
    nSwitch::tSwitchThreadState::Instance()->SetValue(0);
    // Taken before the arguments are read, well ahead of the loop in RunHost that consumes the
    // requests.
    nPlatform::TakeCloseRequests();
    tHostArguments arguments;
    std::string error;
    if (!tHostArguments::Parse(std::vector<std::string>(argv + 1, argv + argc), arguments, error)) {
        std::cerr << kProgramName << ": " << error << "\n" << tHostArguments::Usage();
        return kUsageError;
    }
    if (arguments.fHelp) {
        std::cout << tHostArguments::Usage();
        return 0;
    }
    const int result = Run(arguments);
    std::fflush(stdout);
    return result;
}
