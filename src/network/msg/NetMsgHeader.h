#pragma once
// The 13 bytes in front of every battle message: the network time (ms) at which every
// peer runs it, the message id and the target entity (-1 when none).
#include "network/msg/NetField.h"

#include <cstdint>

struct tNetMsg_Header {
    double fTimeStamp = 0.0;
    int8_t fMessageId = 0;
    int32_t fTarget = -1;

    static constexpr const char* kName = "tNetMsg_Header";
    static constexpr std::size_t kWireSize = 13;
    static const tNetField* mGetFieldTable();

    // The id as the catalogue indexes it (the queueing takes it as an unsigned byte).
    uint8_t mId() const { return static_cast<uint8_t>(fMessageId); }
};
