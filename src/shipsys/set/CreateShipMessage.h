#pragma once
// The create-ship message's specification row and its queueing. A sender fills the
// message's other fields, then QueueCreateShip copies the name, streams the row into the
// 480-byte buffer (binary, write mode 2) and queues id 12 for every machine with no
// target (the session's dispatch runs it), by default with no delay. The receiver reads the row back
// with ReadCreateShipSpec, which reads exactly the buffer's bytes and tells a read that
// ran out from one that fits.
#include "network/msg/NetMsgEntity.h"

#include <cstdint>

class tNetMsgQueue;
class tShipSpecs;

// The row streamed into the message's buffer; false, the buffer emptied, when its
// stream would pass the buffer's 480 bytes.
bool WriteCreateShipSpec(tNetMsg_kCreateShipFromSpec& message, const tShipSpecs& spec);

// The row read from the message's buffer (read mode 1); false when the buffer claims
// more than its capacity or a field reads past its bytes. spec may hold part of the row
// after a false answer.
bool ReadCreateShipSpec(const tNetMsg_kCreateShipFromSpec& message, tShipSpecs& spec);

// Copies shipName (null: empty) into the message, streams the row and queues the message
// (id 12, target -1, the delay in milliseconds). Nothing is queued, and false answered,
// for a name over 31 characters or a row whose stream would pass 480 bytes.
bool QueueCreateShip(tNetMsgQueue& queue, tNetMsg_kCreateShipFromSpec& message, const char* shipName,
                     const tShipSpecs& spec, double delay = 0.0);
