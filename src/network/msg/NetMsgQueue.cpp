/*
 * Provides a queue whose posting methods do nothing, handed out as one shared static object, so a
 * caller can post without testing for null.
 */
#include "network/msg/NetMsgQueue.h"

namespace {

class tDroppingQueue final : public tNetMsgQueue {
public:
    using tNetMsgQueue::QueueMsg;
    using tNetMsgQueue::QueueMsgToPlayer;
    void QueueMsg(const void*, const tNetField*, uint8_t, int32_t, double) override {}
    void QueueMsgToPlayer(int32_t, const void*, const tNetField*, uint8_t, int32_t, double) override {}
};

}  // namespace

tNetMsgQueue& DroppingNetMsgQueue()
{
    static tDroppingQueue queue;
    return queue;
}
