#pragma once
// The economy server's relay: the campaign turn and difficulty, the settings, and the
// procedures 0 tInitialize, 1 tTurnBreak (auctions closed, old auction ships scrapped,
// then empire by empire 0 to 7 the economic status and a ship order), 2
// tGetAuctionShips and 3 tBidRequest.
//
// Who may ask: 0 the relay itself; 1 the clock; 2 and 3 clients too, for their own
// character (the own-character check), a client's answer without the other bidders;
// the factors of a client's bid and list are the server's. A refused request is a
// Warning naming origin and reason, and gets no answer.
//
// Random draws (level shifts, class draws) come from one seam, the C runtime's
// generator unless a test puts another.
#include "Meta/Servers/Economy/EconomySettings.h"
#include "Meta/Servers/Relay.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

class tEconomyRelayS : public tRelay {
    QV_CLASS_KEY(tEconomyRelayS, ".?AVtEconomyRelayS@@")

public:
    using tRandom = std::function<int32_t()>;

    tEconomyRelayS();
    ~tEconomyRelayS() override;

    bool IsReady() override { return StartAndWait(); }
    void RegisterCreators() override;

    uint32_t GetCurrentTurn();
    void SetCurrentTurn(uint32_t turn);
    uint32_t GetDifficulty();
    void SetDifficulty(uint32_t difficulty);
    tEconomySettings& GetSettings() { return fSettings; }

    // The class-type factors ("Economy/Cost/Ship/ClassType") and the bid factor
    // (difficulty cost x minimum bid factor), read now.
    std::vector<float> ClassTypeFactors();
    float BidFactor();

    int32_t Random();
    void SetRandom(tRandom random);

private:
    uint32_t fCurrentTurn = 0;
    uint32_t fDifficulty = 1;
    tEconomySettings fSettings;
    std::mutex fRandomLock;
    tRandom fRandom;
};
