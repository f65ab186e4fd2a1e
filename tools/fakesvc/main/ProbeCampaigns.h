#pragma once
// online_probe's campaign commands: the server list, a reporting campaign and a chat.
#include <cstdint>
#include <string>

namespace nProbe {

// "<name> <address>:<port> players <n>/<m>" per merged entry; 0 once the update ended.
int ListServers(uint32_t limit);
// A reporter for the campaign until standard input closes.
int ReportCampaign(const std::string& campaign);
// Logs on to the IRC server at host:port, joins the channel, prints what arrives and
// sends each line of standard input, until it closes.
int Chat(const std::string& hostAndPort, const std::string& nick, const std::string& channel);

}  // namespace nProbe
