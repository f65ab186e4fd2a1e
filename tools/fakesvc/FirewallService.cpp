/*
 * Takes one detection request per connection, tries to connect back to the peer and sends the
 * verdict before finishing. Bytes may arrive in pieces, so mReceived waits for a whole frame,
 * which ReadRequest then checks and decodes. The outcome comes later, in the callback given to
 * mConnectOut, where Reply builds the answer. The state kept on the connection stops a second
 * request and tells the callback whether the connection still exists.
 */
#include "FirewallService.h"

#include "online/WONAPI/Buffers.h"

#include <algorithm>
#include <memory>

namespace nFakeSvc {

namespace {

// The fields read below add up to it: 2 (length) + 1 + 2 + 2 + 2 (port) + 1 + 4 (wait) + 1 = 15.
constexpr std::size_t kRequestLength = 15;

struct tFirewallState : tConnectionState {
    // The callback holds a weak_ptr to this, which expires when the state is destroyed; the number
    // itself has no meaning.
    std::shared_ptr<int> fAlive = std::make_shared<int>(0);
    bool fAsked = false;
};

}  // namespace

bool tFirewallService::ReadRequest(const uint8_t* message, std::size_t length, uint16_t& port, uint32_t& waitMs)
{
    try {
        WONAPI::ReadBuffer in(message, static_cast<uint32_t>(length));
        // Each read moves on through the buffer, so the order of these tests is the order of the
        // fields on the wire.
        if (length != kRequestLength || in.ReadShort() != kRequestLength || in.ReadByte() != 5 || in.ReadShort() != 3 ||
            in.ReadShort() != 1)
            return false;
        port = in.ReadShort();
        (void)in.ReadBool();
        waitMs = std::min(in.ReadLong(), kMaxWaitMs);
        (void)in.ReadBool();
        return port != 0;
    } catch (const WONAPI::ReadBufferException&) {
        return false;
    }
}

std::string tFirewallService::Reply(int16_t status)
{
    // The body is 1 + 2 + 2 + 2 = 7 bytes; with the two-byte length in front the answer has 9.
    WONAPI::WriteBuffer buffer(2);
    buffer.AppendByte(5);
    buffer.AppendShort(3);
    buffer.AppendShort(2);
    // -17 becomes 0xFFEF here, sent as EF FF.
    buffer.AppendShort(static_cast<uint16_t>(status));
    WONAPI::SmartPtr<WONAPI::ByteBuffer> bytes;
    buffer.ToByteBuffer(bytes);
    return std::string(reinterpret_cast<const char*>(bytes->data()), bytes->length());
}

void tFirewallService::mReceived(tStandinLoop& loop, tConnection& connection)
{
    if (!connection.fState)
        connection.fState = std::make_unique<tFirewallState>();
    auto* state = static_cast<tFirewallState*>(connection.fState.get());
    if (state->fAsked) {
        connection.fIn.clear();
        return;
    }
    if (connection.fIn.size() < 2)
        return;
    const auto* bytes = reinterpret_cast<const uint8_t*>(connection.fIn.data());
    const std::size_t length = bytes[0] | (bytes[1] << 8);
    // The length is judged as soon as its two bytes are there, so a wrong one ends the connection
    // without waiting for the rest.
    if (length != kRequestLength) {
        connection.fSocket.Abort();
        return;
    }
    if (connection.fIn.size() < length)
        return;
    uint16_t port = 0;
    uint32_t waitMs = 0;
    if (!ReadRequest(bytes, length, port, waitMs)) {
        connection.fSocket.Abort();
        return;
    }
    // bytes points into fIn, so the buffer can be emptied only after ReadRequest is done with it.
    connection.fIn.clear();
    state->fAsked = true;
    ++fRequests;
    // Only the request's own source is tried, whatever else it might claim.
    std::weak_ptr<int> alive = state->fAlive;
    tConnection* asking = &connection;
    loop.mConnectOut(connection.fPeerAddress, port, waitMs, [this, alive, asking](bool connected) {
        // A successful connect is counted even when the asking connection has gone; asking may be
        // used only after the check below.
        if (connected)
            ++fReached;
        if (alive.expired())
            return;
        asking->mSend(Reply(connected ? 0 : kBehindFirewall));
        asking->mFinish();
    });
}

std::string tFirewallService::mStats() const
{
    return "firewall requests " + std::to_string(fRequests) + " reached " + std::to_string(fReached);
}

}  // namespace nFakeSvc
