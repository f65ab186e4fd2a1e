#pragma once
// Who sent a packet: this process, a server process or a client with its account, and
// the link it came over (-1 for a local send). Never streamed: the link that receives
// a packet stamps it, and packets, held packets and cached messages carry it with them.
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>

namespace nSwitch {

struct tOrigin {
    enum tKind : uint8_t { kLocal, kServer, kClient };

    tKind fKind = kLocal;
    int32_t fLinkSwitchID = -1;
    std::string fAccount;

    static tOrigin Local() { return tOrigin{}; }
    static tOrigin Server(int32_t link) { return tOrigin{kServer, link, {}}; }
    static tOrigin Client(int32_t link, std::string account) { return tOrigin{kClient, link, std::move(account)}; }

    bool operator==(const tOrigin& other) const = default;
};

std::ostream& operator<<(std::ostream& out, const tOrigin& origin);

}  // namespace nSwitch
