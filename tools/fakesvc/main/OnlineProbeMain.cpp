// online_probe: the client side of the online services for people and tests. From the
// server settings of a folder (its "ServerSettings.gf"; the message caches are kept
// there too) it lists a directory path, checks the version, reads both messages of the
// day or tests a port through a firewall detector found in the directory, and prints a
// line per result, the operation's status name last. It also creates a presence account
// or logs on with one, the password read as one line from standard input (never an
// argument). Exit status 0 on success.
//   online_probe --settings folder [--limit ms] dir <path> | version [text] | motd | firewall <port>
//                | create <e-mail> <nickname> | logon <e-mail> <nickname>
//                | servers | report <campaign> | chat <host:port> <nick> <channel>
// servers lists the campaigns that the master and the local network know ("NAME ADDRESS:PORT
// players N/M loggedon N/M password P" each, P as reported); report runs a
// campaign's reporter until standard input closes; chat talks in an IRC channel.
#include "Meta/WON/WonLogon.h"
#include "ProbeCampaigns.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Timer/HeartbeatTimer.h"
#include "online/WONAPI/DetectFirewallOp.h"
#include "online/WONAPI/GetDirOp.h"
#include "online/WONAPI/GetMOTDOp.h"
#include "online/WONAPI/VersionOps.h"
#include "online/WONAPI/WONAPICore.h"
#include "online/presence/Presence.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace WONAPI;

const char* const kProduct = "QuorvaneCommand2KX";
constexpr uint32_t kFirewallListingFlags = 0x6000012;

int Usage(const std::string& problem)
{
    std::fprintf(stderr,
                 "online_probe: %s\nusage: online_probe --settings folder [--limit ms] dir <path> | version [text] | "
                 "motd | firewall <port> | create <e-mail> <nickname> | logon <e-mail> <nickname> | servers | "
                 "report <campaign> | chat <host:port> <nick> <channel>\n",
                 problem.c_str());
    return 2;
}

// The directory servers of the settings: "ServerSetup/WONDirectoryServer/Addresses",
// addresses "host:port" apart by blanks, commas or semicolons.
SmartPtr<ServerContext> DirectoryServers()
{
    SmartPtr<ServerContext> context(new ServerContext);
    std::string text;
    if (!tServerSettings::Instance()->GetString("ServerSetup/WONDirectoryServer/Addresses", &text))
        return context;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find_first_of(" \t,;", at), text.size());
        if (end > at)
            context->AddAddress(NetAddress(text.substr(at, end - at)));
        at = end + 1;
    }
    return context;
}

int Finish(WONStatus status)
{
    std::cout << WONStatusToString(status) << std::endl;
    return status == WS_Success ? 0 : 1;
}

std::string Narrow(const std::u16string& text)
{
    return WStringToString(text);
}

void PrintService(const DirEntity& entity)
{
    std::cout << "service " << Narrow(entity.fName) << " " << entity.GetNetAddress().GetHostAndPortString() << "\n";
}

// Lists path; the listing stays in listing.
WONStatus List(const std::u16string& path, uint32_t flags, uint32_t limit, SmartPtr<GetDirOp>& listing)
{
    listing = SmartPtr<GetDirOp>(new GetDirOp(DirectoryServers()));
    listing->SetPath(path);
    listing->AddFlags(flags);
    listing->RunBlock(limit);
    return listing->GetStatus();
}

// One line of standard input; false when there is none.
bool ReadPassword(std::string& password)
{
    if (!std::getline(std::cin, password))
        return false;
    if (!password.empty() && password.back() == '\r')
        password.pop_back();
    return true;
}

// The frames of a game: the heartbeat timers pumped until done holds or limit passes.
bool PumpUntil(const std::function<bool()>& done, uint32_t limit)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit);
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        tHeartbeatTimer::Heartbeat();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

std::string WithoutLineBreak(std::string text)
{
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

int CreateAccount(const std::string& email, const std::string& nickname, uint32_t limit)
{
    std::string password;
    if (!ReadPassword(password))
        return Usage("the password is one line of standard input");
    tPresence presence;
    presence.CreateAccount(email, password, nickname);
    std::fill(password.begin(), password.end(), '\0');
    if (!PumpUntil([&] { return presence.IsFinished(); }, limit)) {
        std::cout << WONStatusToString(WS_TimedOut) << std::endl;
        return 1;
    }
    if (presence.IsAccountCreated() && !presence.GetErrorFlag()) {
        std::cout << "account created" << std::endl;
        return 0;
    }
    std::cout << WithoutLineBreak(presence.GetStatusText()) << std::endl;
    return 1;
}

int LogOn(const std::string& email, const std::string& nickname, uint32_t limit)
{
    std::string password;
    if (!ReadPassword(password))
        return Usage("the password is one line of standard input");
    tWonLogon* logon = tWonLogon::Instance();
    logon->LogOn(email, password, nickname, std::u16string());
    std::fill(password.begin(), password.end(), '\0');
    std::cout << "log-on started" << std::endl;
    WONStatus status = WS_Pending;
    PumpUntil([&] { return (status = logon->GetLogonStatus()) != WS_Pending; }, limit);
    if (status == WS_Success) {
        std::cout << "logged on profile " << logon->GetLogonProfileId() << std::endl;
        logon->LogOff();
        return Finish(status);
    }
    const std::string text = WithoutLineBreak(logon->GetLogonStatusText());
    if (!text.empty())
        std::cout << text << "\n";
    tWonLogon::ResetInstance();
    std::cout << WONStatusToString(status) << std::endl;
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> words(argv + 1, argv + argc);
    std::string folder;
    uint32_t limit = 60000;
    std::size_t at = 0;
    for (; at + 1 < words.size() && words[at].rfind("--", 0) == 0; at += 2) {
        if (words[at] == "--settings") {
            folder = words[at + 1];
        } else if (words[at] == "--limit") {
            const auto [end, error] =
                std::from_chars(words[at + 1].data(), words[at + 1].data() + words[at + 1].size(), limit);
            if (error != std::errc() || end != words[at + 1].data() + words[at + 1].size() || limit == 0)
                return Usage("the limit is a number of milliseconds");
        } else {
            return Usage("unknown option " + words[at]);
        }
    }
    if (folder.empty() || at >= words.size())
        return Usage("a settings folder and a command are needed");
    if (::chdir(folder.c_str()) != 0)
        return Usage("the settings folder " + folder + " cannot be entered");
    tServerSettings::Instance()->SelectProfile("");
    const std::string command = words[at];
    const std::vector<std::string> arguments(words.begin() + static_cast<std::ptrdiff_t>(at) + 1, words.end());

    WONAPICore core;
    if (command == "dir" && arguments.size() == 1) {
        SmartPtr<GetDirOp> listing;
        const WONStatus listed = List(StringToWString(arguments[0]), kFirewallListingFlags, limit, listing);
        for (const DirEntityPtr& entity : listing->GetDirEntityList()) {
            if (entity->IsService())
                PrintService(*entity);
            else
                std::cout << "directory " << Narrow(entity->fName) << "\n";
        }
        return Finish(listed);
    }
    if (command == "version" && arguments.size() <= 1) {
        SmartPtr<GetVersionOp> version(new GetVersionOp(DirectoryServers(), kProduct));
        version->RunBlock(limit);
        const std::string text = arguments.empty() ? version->GetLatestVersion() : arguments[0];
        std::cout << "version " << text << " check " << version->CheckVersion(text) << "\n";
        return Finish(version->GetStatus());
    }
    if (command == "motd" && arguments.empty()) {
        SmartPtr<GetMOTDOp> motd(new GetMOTDOp(kProduct));
        motd->RunBlock(limit);
        std::cout << "motd system " << (motd->IsSysMOTDNew() ? "new" : "not new") << "\n";
        std::cout << "motd game " << (motd->IsGameMOTDNew() ? "new" : "not new") << "\n";
        return Finish(motd->GetStatus());
    }
    if (command == "firewall" && arguments.size() == 1) {
        uint16_t port = 0;
        const std::string& text = arguments[0];
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
        if (error != std::errc() || end != text.data() + text.size())
            return Usage("the port is a number");
        SmartPtr<GetDirOp> listing;
        const WONStatus listed = List(u"/Servers/Firewall", kFirewallListingFlags, limit, listing);
        if (listed != WS_Success)
            return Finish(listed);
        SmartPtr<ServerContext> detectors(new ServerContext);
        for (const DirEntityPtr& entity : listing->GetDirEntityList())
            if (entity->IsService() && entity->fName == u"FirewallDetector") {
                PrintService(*entity);
                detectors->AddAddress(entity->GetNetAddress());
            }
        SmartPtr<DetectFirewallOp> detect(new DetectFirewallOp(detectors));
        detect->SetListenPort(port);
        detect->SetListen(true);
        detect->SetMaxConnectWait(30);
        detect->RunBlock(limit);
        return Finish(detect->GetStatus());
    }
    if (command == "create" && arguments.size() == 2)
        return CreateAccount(arguments[0], arguments[1], limit);
    if (command == "logon" && arguments.size() == 2)
        return LogOn(arguments[0], arguments[1], limit);
    if (command == "servers" && arguments.empty())
        return nProbe::ListServers(limit);
    if (command == "report" && arguments.size() == 1)
        return nProbe::ReportCampaign(arguments[0]);
    if (command == "chat" && arguments.size() == 3)
        return nProbe::Chat(arguments[0], arguments[1], arguments[2]);
    return Usage("unknown command " + command);
}
