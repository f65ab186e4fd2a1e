#pragma once
// The mission-script manager's network side over a machine's network control.
#include "missions/MissionScriptMgr.h"

class tNetControl;

class tNetControlScriptNet final : public tScriptNet {
public:
    explicit tNetControlScriptNet(tNetControl& net) : fNet(net) {}

    tNetMsgQueue& Queue() override;
    bool IsHost() override;
    int32_t HostPlayer() override;
    int32_t PlayerOfTeam(int32_t team) override;
    std::vector<int32_t> PlayersOfTeam(int32_t team) override;

private:
    tNetControl& fNet;
};
