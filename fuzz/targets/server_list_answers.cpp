// Status answers as a campaign server would send them: the input is cut at NUL bytes into
// datagrams, each stored into one listed server of a list (the list's key pool shared),
// then every server is read through a campaign server entry into campaign information.
#include "FuzzSupport.h"
#include "online/Campaigns/ServerListAquisition.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Ignore(ServerList*, int, void*, void*, void*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ServerList* list = ServerListCreate("quorvane2", "quorvane2", "qv2kx7", 10, Ignore, 0, nullptr);
    const std::string input(reinterpret_cast<const char*>(data), size);
    size_t at = 0;
    uint32_t address = 0x0A000001;
    ListedServer* server = ServerListAddServer(list, address, 6500, qt_status);
    while (at <= input.size()) {
        const size_t end = std::min(input.find('\0', at), input.size());
        const std::string datagram = input.substr(at, end - at);
        if (!datagram.empty() && datagram[0] == '#') {
            ++address;
            server = ServerListAddServer(list, address, 6500, qt_basic + static_cast<int>(address % 6));
        } else if (server != nullptr) {
            ListedServerStoreAnswer(server, datagram.data(), datagram.size());
        }
        at = end + 1;
    }
    std::vector<tServerListAquisition::tServerInfo> infos;
    for (int i = 0; i < ServerListSize(list); ++i) {
        infos.emplace_back(ServerListGetServer(list, i));
        nFuzz::Observe(infos.back().GetName());
        nFuzz::Observe(static_cast<uint64_t>(infos.back().GetCampaignInfo().GetRaceList().size()));
        if (!infos.back().GetCampaignInfo().GetServerPassword().empty())
            std::abort();
    }
    std::sort(infos.begin(), infos.end());
    ServerListDestroy(list);
    return 0;
}
