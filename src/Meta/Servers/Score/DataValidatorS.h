#pragma once
// The score server's relay: the settings (read at construction), the news texts and
// the campaign turn its turn break stores.
//
// Procedures (AsyncScoreProcedures/): 0 the start, which publishes the relay when the
// clock has answered; 1 the turn break, from the clock; 2 a mission-complete report,
// from a client for its own character or from a server (the forfeit); 3 the team
// update after a battle, 4 a base placed and 5 a base removed, which the server sends
// itself. A client's packet to 0, 1, 3, 4 or 5 is refused with a Warning.
//
// Locks: the relay's for the turn; the settings guard themselves and are handed out by
// reference, as are the news texts (they hold nothing).
#include "Meta/Servers/Relay.h"
#include "Meta/Servers/Score/DataNews.h"
#include "Meta/Servers/Score/DataSettings.h"

#include <cstdint>
#include <string>

class tDataValidatorS : public tRelay {
    QV_CLASS_KEY(tDataValidatorS, ".?AVtDataValidatorS@@")

public:
    tDataValidatorS();
    ~tDataValidatorS() override;

    bool IsReady() override;
    void RegisterCreators() override;

    const tDataSettings& GetSettings() const { return fSettings; }
    const tDataNews& GetNews() const { return fNews; }
    void SetTurn(uint32_t turn);
    uint32_t GetTurn();
    std::string GetFullEmpireName(int32_t race) const { return fSettings.GetFullEmpireName(race); }

private:
    uint32_t fTurn = 0;
    tDataNews fNews;
    tDataSettings fSettings;
};
