#pragma once
// The stand-in services of one fakesvc process, started from a config file and run in
// one loop; script lines and "stats" from its input. The config file holds one setting
// a line, "<name> <value>" ('#' starts a comment):
//   gamekey <6 characters>      the server list's game key (nothing validates without it)
//   gamename <name>             what the simulated campaign servers report
//   accounts <file>             the presence accounts (mode 0600)
//   motd <folder>               the message folder
//   directory <file>            the directory seed
//   campaigns <n>               simulated campaign servers (at most 64)
//   <service>.port <port>       a fixed port (without one, any free port)
// Without a config every service starts empty.
#include "Accounts.h"
#include "DirectoryTree.h"
#include "StandinLoop.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace nFakeSvc {

class tPresenceService;
class tSearchService;
class tMasterService;
class tCampaignService;
class tDirectoryService;
class tFirewallService;
class tMotdService;

inline const std::vector<std::string> kServiceNames = {"presence",  "search",   "master", "campaigns",
                                                       "directory", "firewall", "motd"};

struct tStandinConfig {
    std::string fGameKey;
    std::string fGameName = "quorvane2";
    std::string fAccounts;
    std::string fMotdFolder;
    std::string fDirectorySeed;
    int fCampaigns = 0;
    std::map<std::string, uint16_t> fPorts;
};

// false with the line's number and what is wrong with it.
bool ReadStandinConfig(const std::string& path, tStandinConfig& config, std::string& error);

class tStandins {
public:
    explicit tStandins(tStandinLoop& loop);
    ~tStandins();

    // Starts the named services (every one when empty); false with a reason.
    bool mStart(const std::vector<std::string>& services, const tStandinConfig& config, std::string& error);
    // "<name> port <n>" for each port opened, in order.
    const std::vector<std::string>& mPortLines() const { return fPortLines; }
    // The answer lines to one input line ("script <service> ...", "stats").
    std::vector<std::string> mCommand(const std::string& line);

    tDirectoryTree& mTree() { return fTree; }

private:
    tStandinService* mService(const std::string& name) const;

    tStandinLoop& fLoop;
    tAccounts fAccounts;
    tDirectoryTree fTree;
    std::unique_ptr<tPresenceService> fPresence;
    std::unique_ptr<tSearchService> fSearch;
    std::unique_ptr<tMasterService> fMaster;
    std::unique_ptr<tCampaignService> fCampaigns;
    std::unique_ptr<tDirectoryService> fDirectory;
    std::unique_ptr<tFirewallService> fFirewall;
    std::unique_ptr<tMotdService> fMotd;
    std::vector<std::string> fPortLines;
};

}  // namespace nFakeSvc
