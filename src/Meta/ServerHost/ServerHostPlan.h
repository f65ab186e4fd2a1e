#pragma once
// The processes a campaign host runs, in their start order: the central switch first,
// then one server per non-zero entry of the profile's "ServerSetup/Launch", in the
// section's order. A launch entry must name a server of the server table: one that does
// not makes no plan at all, so that nothing is started.
#include <string>
#include <vector>

class tSettings;

class tServerHostPlan {
public:
    // The central switch's name in the host's lines.
    static constexpr const char* kCentralName = "CentralSwitch";

    struct tEntry {
        std::string fName;
        bool fCentral = false;
    };

    // False, with the reason, for an entry the known server names lack.
    static bool FromSettings(const tSettings& settings, const std::vector<std::string>& knownServers,
                             tServerHostPlan& plan, std::string& error);

    const std::vector<tEntry>& Entries() const { return fEntries; }
    // The servers' count (the central switch is not one).
    size_t ServerCount() const { return fEntries.empty() ? 0 : fEntries.size() - 1; }

private:
    std::vector<tEntry> fEntries;
};
