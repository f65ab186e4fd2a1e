#pragma once
// The two kinds of process a campaign host starts, each run in the data tree with the
// profile selected, its log file set and the campaign's stream flags: they tell the host
// on standard output where they stand, run until they are asked to close (SIGTERM or
// SIGINT), shut down in order and end with 0.
//   RunCentral: the central switch alone, listening at the address of "ServerSetup/
//     Settings/CentralSwitchName" (an address "a.b.c.d:port"; port 0 takes a free one),
//     admitting links as the campaign does (servers by the link key, clients by the
//     presence service) and listed on the directory under the campaign's name: prints
//     "listening <host:port>", then "listed <campaign>". Not listening or not listed: 1.
//   RunServer: one server of the profile's launch section, on a switch linked to the
//     central switch the campaign's name finds on the directory (admitted by the link
//     key), its heartbeat timers on a pump of their own: prints "ready <name>" once the
//     server has published its name; a lost central switch ends it with 3 ("Lost
//     connection to central switch!" in its log).
#include <string>

namespace nHostedRuns {

constexpr int kLostCentral = 3;
constexpr const char* kCentralNameSetting = "ServerSetup/Settings/CentralSwitchName";

int RunCentral(const std::string& campaign);
int RunServer(const std::string& name, const std::string& campaign);

}  // namespace nHostedRuns
