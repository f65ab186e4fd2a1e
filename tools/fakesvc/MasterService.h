#pragma once
// The master stand-in: over TCP it greets with "\basic\\secure\<6 letters>", checks the
// list client's "\validate\" answer under the game key, and only then writes the 6-byte
// records (address and query port, network order) of the servers it lists and
// "\final\". Over UDP a heartbeat makes it ask the sender's address, at the port the
// heartbeat reports, "\status\\secure\<challenge>"; the server is listed while its
// answer validates, for kListedMs after its last heartbeat.
#include "StandinLoop.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace nFakeSvc {

class tMasterService : public tStandinService {
public:
    static constexpr uint64_t kListedMs = 300000;

    explicit tMasterService(std::string gameKey) : fGameKey(std::move(gameKey)) {}

    // Opens the list port and the heartbeat port.
    int mOpen(tStandinLoop& loop, uint16_t listPort, uint16_t heartbeatPort);
    uint16_t mListPort() const { return fListPort; }
    uint16_t mHeartbeatPort() const { return fHeartbeatPort; }

    const char* mName() const override { return "master"; }
    void mAccepted(tStandinLoop& loop, tConnection& connection) override;
    void mReceived(tStandinLoop& loop, tConnection& connection) override;
    void mDatagram(tStandinLoop& loop, int socket, const std::string& data, uint32_t address, uint16_t port) override;
    std::string mStats() const override;

    // The servers listed now, in address and port order.
    std::vector<std::pair<uint32_t, uint16_t>> mListed(uint64_t now) const;

private:
    struct tServer {
        uint64_t fLastHeartbeat = 0;
        std::string fChallenge;
        bool fValidated = false;
    };

    bool mValidates(const std::string& challenge, const std::string& answer) const;

    std::string fGameKey;
    int fSocket = -1;
    uint16_t fListPort = 0;
    uint16_t fHeartbeatPort = 0;
    std::map<std::pair<uint32_t, uint16_t>, tServer> fServers;
    int fLists = 0;
    int fRefusedLists = 0;
};

}  // namespace nFakeSvc
