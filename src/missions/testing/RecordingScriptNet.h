#pragma once
// Test support: the manager's network side as a record of what it queued (id, the
// player's queue or 0 for all, delay and body bytes), with a chosen host state, and the
// frames that run a message through a manager.
#include "missions/MissionScriptMgr.h"
#include "network/msg/NetFrame.h"
#include "network/msg/NetMsg.h"
#include "network/msg/NetMsgQueue.h"

#include <cstdint>
#include <vector>

namespace nScriptHostTest {

struct tQueued {
    uint8_t fId = 0;
    int32_t fPlayer = 0;  // 0: every player
    double fDelay = 0;
    std::vector<uint8_t> fBody;
};

class tRecordingScriptNet final : public tScriptNet, public tNetMsgQueue {
public:
    tNetMsgQueue& Queue() override { return *this; }
    bool IsHost() override { return fHost; }
    int32_t HostPlayer() override { return 1; }
    int32_t PlayerOfTeam(int32_t team) override { return team == 0 ? 2 : -1; }

    void QueueMsg(const void* body, const tNetField* table, uint8_t id, int32_t, double delay) override
    {
        Record(0, body, table, id, delay);
    }
    void QueueMsgToPlayer(int32_t player, const void* body, const tNetField* table, uint8_t id, int32_t,
                          double delay) override
    {
        Record(player, body, table, id, delay);
    }

    std::vector<uint8_t> Ids() const
    {
        std::vector<uint8_t> ids;
        for (const tQueued& q : fQueued)
            ids.push_back(q.fId);
        return ids;
    }

    bool fHost = true;
    std::vector<tQueued> fQueued;

private:
    void Record(int32_t player, const void* body, const tNetField* table, uint8_t id, double delay)
    {
        tQueued q{id, player, delay, {}};
        if (body != nullptr) {
            q.fBody.resize(kNetMaxFrame);
            const int32_t n = tNetMsg::mStreamOut(body, table, q.fBody.data(), q.fBody.size());
            q.fBody.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        }
        fQueued.push_back(q);
    }
};

// Runs the body bytes as message id through the manager.
inline bool RunMessage(tMissionScriptMgr& manager, uint8_t id, const std::vector<uint8_t>& body = {})
{
    tNetFrame frame;
    frame.fHeader.fMessageId = static_cast<int8_t>(id);
    frame.fHeader.fTarget = -1;
    frame.fBody = body;
    return manager.HandleNetMessage(frame);
}

template <class T>
std::vector<uint8_t> BodyOf(const T& message)
{
    std::vector<uint8_t> bytes(kNetMaxFrame);
    const int32_t n = tNetMsg::mStreamOut(&message, T::mGetFieldTable(), bytes.data(), bytes.size());
    bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return bytes;
}

}  // namespace nScriptHostTest
