/*
 * Turns the launch section into the ordered list of processes, checking each non-zero name against
 * the known servers.
 */
#include "Meta/ServerHost/ServerHostPlan.h"

#include "common/DataStore/Settings.h"

#include <algorithm>
#include <cstdint>

bool tServerHostPlan::FromSettings(const tSettings& settings, const std::vector<std::string>& knownServers,
                                   tServerHostPlan& plan, std::string& error)
{
    std::vector<int32_t> values;
    std::vector<std::string> names;
    settings.GetIntValues("ServerSetup/Launch", &values, &names);
    // Built aside, so that a failure leaves the caller's plan untouched.
    tServerHostPlan made;
    made.fEntries.push_back({kCentralName, true});
    for (size_t i = 0; i < values.size(); ++i) {
        // Any value but 0 launches the server, and a zero entry is skipped before its name is
        // checked.
        if (values[i] == 0)
            continue;
        if (std::find(knownServers.begin(), knownServers.end(), names[i]) == knownServers.end()) {
            error = "\"ServerSetup/Launch\" names \"" + names[i] + "\", which is no server of this program";
            return false;
        }
        made.fEntries.push_back({names[i], false});
    }
    plan = std::move(made);
    return true;
}
