/*
 * Reads the settings for a set of network services, starts the chosen ones on a shared loop and
 * answers text commands about them. ReadStandinConfig fills a tStandinConfig, which mStart uses to
 * load shared data and open ports in an order that matters: later services need the ports of
 * earlier ones. mCommand then finds running services through mService. The loop keeps plain
 * pointers to the services, so a started tStandins must outlive the loop's last pass.
 */
#include "Standins.h"

#include "CampaignService.h"
#include "DirectoryService.h"
#include "FirewallService.h"
#include "MasterService.h"
#include "MotdService.h"
#include "PresenceService.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace nFakeSvc {

namespace {

// The whole text must be a number from 0 to most: "12x" fails because parsing stops before the x,
// and "-1" parses but is below 0. number may be changed even when the result is false.
bool ReadNumber(const std::string& text, int& number, int most)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size() && number >= 0 && number <= most;
}

// The carriage return is trimmed too, so files with Windows line endings read the same. Text of
// blanks alone gives an empty string.
std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// "<service>.port", or "heartbeat.port" for the master's datagrams.
bool IsPortSetting(const std::string& name)
{
    // Splits at the first dot, so "master.port" passes, while "master.port.port" fails because its
    // tail is ".port.port".
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos || name.substr(dot) != ".port")
        return false;
    const std::string service = name.substr(0, dot);
    return service == "heartbeat" ||
           std::find(kServiceNames.begin(), kServiceNames.end(), service) != kServiceNames.end();
}

}  // namespace

// Stops at the first bad line. Settings read before it, and sometimes the bad value itself, are
// already in config, so config must not be used after false. A repeated setting replaces the
// earlier one.
bool ReadStandinConfig(const std::string& path, tStandinConfig& config, std::string& error)
{
    std::ifstream file(path);
    if (!file) {
        error = "the config file " + path + " cannot be read";
        return false;
    }
    std::string line;
    // Blank and comment lines are counted as well, so the number in the error matches the line in
    // an editor.
    for (int number = 1; std::getline(file, line); ++number) {
        // A # starts a comment anywhere in the line, so no value can contain one.
        line = Trimmed(line.substr(0, line.find('#')));
        if (line.empty())
            continue;
        // Only the first blank separates name from value, so "gamename My Game" gives "My Game".
        const std::size_t blank = line.find_first_of(" \t");
        const std::string name = line.substr(0, blank);
        const std::string value = blank == std::string::npos ? std::string() : Trimmed(line.substr(blank));
        int count = 0;
        // No setting may stand without a value.
        bool good = !value.empty();
        if (name == "gamekey")
            good = good && value.size() == 6 && value.find_first_of(" \t\\") == std::string::npos;
        // A bad value skips the settings below and goes straight to the shared error return.
        if (!good) {
        } else if (name == "gamekey") {
            config.fGameKey = value;
        } else if (name == "gamename") {
            good = value.find('\\') == std::string::npos && value.size() < 64;
            config.fGameName = value;
        } else if (name == "accounts") {
            config.fAccounts = value;
        } else if (name == "motd") {
            config.fMotdFolder = value;
        } else if (name == "directory") {
            config.fDirectorySeed = value;
        } else if (name == "campaigns") {
            good = ReadNumber(value, count, 64);
            config.fCampaigns = count;
        } else if (IsPortSetting(name)) {
            good = ReadNumber(value, count, 65535);
            // Drops the five characters of ".port": "master.port" is stored under "master", the
            // name mStart looks up.
            config.fPorts[name.substr(0, name.size() - 5)] = static_cast<uint16_t>(count);
        } else {
            good = false;
        }
        if (!good) {
            error = "line " + std::to_string(number) + " of the config file is not understood";
            return false;
        }
    }
    return true;
}

tStandins::tStandins(tStandinLoop& loop) : fLoop(loop) {}

// The services go away here, but the loop has no way to forget them, so it must not be stepped
// afterwards.
tStandins::~tStandins() = default;

// An empty list starts every service. After a failure, services opened earlier remain registered
// with the loop, so this object must still be kept until the loop is done.
bool tStandins::mStart(const std::vector<std::string>& services, const tStandinConfig& config, std::string& error)
{
    // All names are checked before anything is loaded or opened, so a misspelled one leaves no
    // ports behind.
    for (const std::string& name : services) {
        if (std::find(kServiceNames.begin(), kServiceNames.end(), name) == kServiceNames.end()) {
            error = "no service is called " + name;
            return false;
        }
    }
    auto wanted = [&](const std::string& name) {
        return services.empty() || std::find(services.begin(), services.end(), name) != services.end();
    };
    auto port = [&](const std::string& name) {
        const auto found = config.fPorts.find(name);
        // A port that is not configured becomes 0, which lets the system pick a free one;
        // fPortLines then reports the real number.
        return found == config.fPorts.end() ? uint16_t{0} : found->second;
    };
    uint16_t bound = 0;
    // Reads bound by reference. The mListen call in the argument finishes before the body runs, so
    // the line shows the new port.
    auto opened = [&](const std::string& name, int result) {
        if (result != 0) {
            error = "the " + name + " port cannot be opened (" + nPlatform::NetSocketErrorText() + ")";
            return false;
        }
        fPortLines.push_back(name + " port " + std::to_string(bound));
        return true;
    };
    // Shared data is loaded before the services that use it are built; an empty path skips the
    // load.
    if (!config.fAccounts.empty() && !fAccounts.mLoad(config.fAccounts, error))
        return false;
    if (!config.fDirectorySeed.empty() && !fTree.mLoadSeed(config.fDirectorySeed, fLoop.mAddress(), error))
        return false;

    if (wanted("presence")) {
        fPresence = std::make_unique<tPresenceService>(fAccounts);
        if (!opened("presence", fLoop.mListen(*fPresence, port("presence"), bound)))
            return false;
    }
    if (wanted("search")) {
        fSearch = std::make_unique<tSearchService>(fAccounts);
        if (!opened("search", fLoop.mListen(*fSearch, port("search"), bound)))
            return false;
    }
    if (wanted("master")) {
        fMaster = std::make_unique<tMasterService>(config.fGameKey);
        const int result = fMaster->mOpen(fLoop, port("master"), port("heartbeat"));
        // This service opens two ports itself, so its list port is copied into bound for the
        // report line.
        bound = fMaster->mListPort();
        if (!opened("master", result))
            return false;
        fPortLines.push_back("heartbeat port " + std::to_string(fMaster->mHeartbeatPort()));
    }
    if (wanted("campaigns")) {
        tCampaignService::tSettings settings;
        settings.fGameKey = config.fGameKey;
        settings.fGameName = config.fGameName;
        // The master must be opened first, since its heartbeat port may be known only after
        // binding. When it is not wanted, the address and port keep their defaults.
        if (fMaster) {
            settings.fMasterAddress = fLoop.mAddress();
            settings.fMasterPort = fMaster->mHeartbeatPort();
        }
        fCampaigns = std::make_unique<tCampaignService>(settings);
        if (fCampaigns->mOpen(fLoop, config.fCampaigns) != 0) {
            error = "the campaign ports cannot be opened (" + nPlatform::NetSocketErrorText() + ")";
            return false;
        }
        for (const uint16_t campaignPort : fCampaigns->mPorts())
            fPortLines.push_back("campaign port " + std::to_string(campaignPort));
    }
    if (wanted("firewall")) {
        fFirewall = std::make_unique<tFirewallService>();
        if (!opened("firewall", fLoop.mListen(*fFirewall, port("firewall"), bound)))
            return false;
        // The directory names its detector.
        tDirService detector;
        // bound still holds the firewall port here; the next mListen overwrites it. The entry goes
        // into the tree before the directory service is built and starts listening.
        detector.fName = u"FirewallDetector";
        detector.fDisplayName = detector.fName;
        detector.fAddress = SixByteAddress(fLoop.mAddress(), bound);
        detector.fOwner = fLoop.mAddress();
        fTree.mMake(u"/Servers/Firewall").fServices.push_back(detector);
    }
    if (wanted("directory")) {
        fDirectory = std::make_unique<tDirectoryService>(fTree);
        if (!opened("directory", fLoop.mListen(*fDirectory, port("directory"), bound)))
            return false;
    }
    if (wanted("motd")) {
        fMotd = std::make_unique<tMotdService>(config.fMotdFolder);
        if (!opened("motd", fLoop.mListen(*fMotd, port("motd"), bound)))
            return false;
    }
    return true;
}

// Gives null for a service that was not started. The match is on mName, so that must equal the
// name used in kServiceNames for stats and scripts to find it.
tStandinService* tStandins::mService(const std::string& name) const
{
    const tStandinService* all[] = {fPresence.get(),  fSearch.get(),   fMaster.get(), fCampaigns.get(),
                                    fDirectory.get(), fFirewall.get(), fMotd.get()};
    for (const tStandinService* service : all)
        if (service != nullptr && name == service->mName())
            return const_cast<tStandinService*>(service);
    return nullptr;
}

// Returns the lines to print, none for a blank line. Words are split at any run of blanks, so a
// script cannot pass an argument containing spaces.
std::vector<std::string> tStandins::mCommand(const std::string& line)
{
    std::istringstream input(line);
    std::vector<std::string> words;
    for (std::string word; input >> word;)
        words.push_back(word);
    if (words.empty())
        return {};
    if (words.size() == 1 && words[0] == "stats") {
        std::vector<std::string> lines;
        // Lines follow the order of kServiceNames, whatever order the services were asked for;
        // those not running are left out.
        for (const std::string& name : kServiceNames)
            if (const tStandinService* service = mService(name))
                lines.push_back(service->mStats());
        return lines;
    }
    // At least one word must follow the service name. "script motd set x" passes {"set", "x"} to
    // the motd service.
    if (words[0] == "script" && words.size() >= 3) {
        tStandinService* service = mService(words[1]);
        if (service == nullptr)
            return {"error: no running service is called " + words[1]};
        std::string answer;
        const bool done = service->mScript(fLoop, std::vector<std::string>(words.begin() + 2, words.end()), answer);
        // mScript's answer is the result on success and the reason on refusal; the prefix tells
        // which.
        return {done ? "ok " + answer : "error: " + answer};
    }
    // Also reached by a known command with the wrong number of words, such as "stats motd" or
    // "script motd".
    return {"error: commands are \"script <service> ...\" and \"stats\""};
}

}  // namespace nFakeSvc
