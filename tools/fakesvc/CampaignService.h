#pragma once
// Simulated campaign servers: each answers status queries on its own UDP port as a
// campaign server's reporter does (the basic and info texts, a "\validate\" answer to a
// "\secure\" challenge, "\final\" and the query id last, in one to three packets) and
// heartbeats to the master. On script the servers fall silent, split each answer into
// three packets, or answer twice.
#include "StandinLoop.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nFakeSvc {

class tCampaignService : public tStandinService {
public:
    static constexpr uint64_t kHeartbeatMs = 60000;

    struct tSettings {
        std::string fGameKey;
        std::string fGameName = "quorvane2";
        std::string fGameVersion = "1.0";
        uint32_t fMasterAddress = 0;
        uint16_t fMasterPort = 0;  // 0: no heartbeats
    };
    explicit tCampaignService(tSettings settings) : fSettings(std::move(settings)) {}

    // Opens count servers, each on a free port.
    int mOpen(tStandinLoop& loop, int count);
    const std::vector<uint16_t>& mPorts() const { return fPorts; }

    const char* mName() const override { return "campaigns"; }
    void mDatagram(tStandinLoop& loop, int socket, const std::string& data, uint32_t address, uint16_t port) override;
    void mTick(tStandinLoop& loop) override;
    bool mScript(tStandinLoop& loop, const std::vector<std::string>& words, std::string& answer) override;
    std::string mStats() const override;

    // The packets answering one query to server index.
    std::vector<std::string> mAnswer(std::size_t index, const std::string& query);

private:
    enum class eMode { kNormal, kSilent, kSplit, kTwice };

    tSettings fSettings;
    std::vector<int> fSockets;
    std::vector<uint16_t> fPorts;
    std::vector<int> fQueryNumbers;
    uint64_t fLastHeartbeat = 0;
    bool fHeartbeatSent = false;
    eMode fMode = eMode::kNormal;
    int fQueries = 0;
};

}  // namespace nFakeSvc
