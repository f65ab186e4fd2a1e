#include "shipsys/set/CreateShipMessage.h"

#include "common/DataStore/FieldStream.h"
#include "entity/specs/ShipSpecs.h"
#include "network/msg/NetMsgId.h"
#include "shipsys/seams/ShipServices.h"

#include <array>
#include <cstring>

namespace {

constexpr uint32_t kWriteMode = 2;
constexpr uint32_t kReadMode = 1;
constexpr uint32_t kSpecBytes = tNetMsg_kCreateShipFromSpec::kSpecBytes;

// One byte past the buffer: a stream that reaches it needs more than the buffer has
// (writing drops what does not fit, reading yields what there is, neither says so).
using tScratch = std::array<uint8_t, kSpecBytes + 1>;

}  // namespace

bool WriteCreateShipSpec(tNetMsg_kCreateShipFromSpec& message, const tShipSpecs& spec)
{
    tScratch scratch;
    tFieldStream stream(scratch.data(), static_cast<uint32_t>(scratch.size()));
    // Streaming is one routine for both directions, so it takes the row unconst; a write
    // changes nothing in it, and the copy keeps the caller's row out of its reach.
    tShipSpecs row(spec);
    row.Stream(stream, kWriteMode);
    const uint32_t length = stream.GetWriteLength();
    message.fSpecification.fSize = 0;
    if (length > kSpecBytes)
        return false;
    std::memcpy(message.fSpecification.fBytes, scratch.data(), length);
    message.fSpecification.fSize = length;
    return true;
}

bool ReadCreateShipSpec(const tNetMsg_kCreateShipFromSpec& message, tShipSpecs& spec)
{
    const uint32_t size = message.fSpecification.fSize;
    if (size > kSpecBytes)
        return false;
    // Only the bytes and the one after them are ever read.
    tScratch scratch;
    std::memcpy(scratch.data(), message.fSpecification.fBytes, size);
    scratch[size] = 0;
    // The stream holds the bytes and one more: a read that takes that byte ran out.
    tFieldStream stream(scratch.data(), size + 1);
    stream.SetWriteLength(size + 1);
    spec.Stream(stream, kReadMode);
    return stream.GetReadPosition() - stream.GetBase() <= static_cast<std::ptrdiff_t>(size);
}

bool QueueCreateShip(tNetMsgQueue& queue, tNetMsg_kCreateShipFromSpec& message, const char* shipName,
                     const tShipSpecs& spec, double delay)
{
    const char* name = shipName != nullptr ? shipName : "";
    const std::size_t length = strnlen(name, sizeof message.fShipName);
    if (length >= sizeof message.fShipName)
        return false;
    if (!WriteCreateShipSpec(message, spec))
        return false;
    std::memset(message.fShipName, 0, sizeof message.fShipName);
    std::memcpy(message.fShipName, name, length);
    queue.QueueMsg(message, tNetMsgId::kCreateShipFromSpec, -1, delay);
    return true;
}
