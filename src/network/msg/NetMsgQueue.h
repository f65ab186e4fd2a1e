#pragma once
// The battle message queue as the simulation sees it: what the entities, the ship
// systems and the weapons post their messages through. The session's network control
// implements it in the program; the harnesses implement it over their peer wires.
#include "network/msg/NetField.h"

#include <cstdint>

class tNetMsgQueue {
public:
    virtual ~tNetMsgQueue() = default;
    // Stamps the message with the network time (plus delay unless it is exactly -1.0),
    // serialises it by its field table and queues it for every machine, the sender
    // included. body may be null for an id without a body.
    virtual void QueueMsg(const void* body, const tNetField* table, uint8_t id, int32_t target, double delay) = 0;

    template <class T>
    void QueueMsg(const T& body, uint8_t id, int32_t target, double delay)
    {
        QueueMsg(&body, T::mGetFieldTable(), id, target, delay);
    }
    // The same for one player's queue (1 to 6): only that player's machine runs it.
    virtual void QueueMsgToPlayer(int32_t player, const void* body, const tNetField* table, uint8_t id, int32_t target,
                                  double delay) = 0;

    template <class T>
    void QueueMsgToPlayer(int32_t player, const T& body, uint8_t id, int32_t target, double delay)
    {
        QueueMsgToPlayer(player, &body, T::mGetFieldTable(), id, target, delay);
    }
};

// The queue of a world that has none bound: every message is dropped.
tNetMsgQueue& DroppingNetMsgQueue();
