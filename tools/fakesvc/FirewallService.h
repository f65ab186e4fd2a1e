#pragma once
// The firewall-detection stand-in over TCP, each message framed by a u16 length that
// counts itself: it reads the 15-byte detection request, connects back to the request's
// source address at the port the request names, within the request's connect wait
// (milliseconds, at most kMaxWaitMs), and answers status 0 when it could connect, -17
// (behind a firewall) when not.
#include "StandinLoop.h"

#include <cstdint>
#include <string>

namespace nFakeSvc {

class tFirewallService : public tStandinService {
public:
    static constexpr uint32_t kMaxWaitMs = 30000;
    static constexpr int16_t kBehindFirewall = -17;

    const char* mName() const override { return "firewall"; }
    void mReceived(tStandinLoop& loop, tConnection& connection) override;
    std::string mStats() const override;

    // The port and wait of a whole request (its length field included); false when it is
    // not one.
    static bool ReadRequest(const uint8_t* message, std::size_t length, uint16_t& port, uint32_t& waitMs);
    static std::string Reply(int16_t status);

private:
    int fRequests = 0;
    int fReached = 0;
};

}  // namespace nFakeSvc
