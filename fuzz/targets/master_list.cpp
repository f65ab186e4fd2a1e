// The master server's bytes through the listing step: the first byte picks where the
// exchange stands (awaiting the greeting, or reading records) and how the rest is cut
// into receives; greetings, records, split records and "\final\" in any order. The list
// never holds more servers than its bound, nor an address or port it may not query.
#include "FuzzSupport.h"
#include "online/serverlist/gserverlist.h"

#include <cstdint>
#include <cstdlib>

namespace {

void Ignore(ServerList*, int, void*, void*, void*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::tReader reader(data, size);
    const uint8_t shape = reader.U8();
    ServerList* list = ServerListCreate("quorvane2", "quorvane2", "qv2kx7", 10, Ignore, 0, nullptr);
    list->state = sl_listxfer;
    list->masterPhase = (shape & 1) != 0 ? 1 : 2;
    const size_t chunk = 1 + (shape >> 1);
    while (!reader.Empty() && list->state == sl_listxfer) {
        const std::vector<uint8_t> bytes = reader.Bytes(std::min<size_t>(chunk, size));
        ServerListTakeMasterBytes(list, reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (list->masterPhase == 1)
            list->masterPhase = 2;  // the greeting's answer needs a socket: records follow
    }
    if (ServerListSize(list) > kServerListMaxServers || list->receiveLength >= kServerListReceiveSize)
        std::abort();
    for (int i = 0; i < ServerListSize(list); ++i) {
        const ListedServer* server = ServerListGetServer(list, i);
        if (ListedServerGetQueryPort(server) == 0 || ListedServerGetAddress(server) == 0)
            std::abort();
        nFuzz::Observe(ListedServerGetAddressString(server));
    }
    list->state = sl_idle;
    ServerListDestroy(list);
    return 0;
}
