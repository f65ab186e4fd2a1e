/*
 * Turns messages into frames for a byte link to another switch and rebuilds messages from the
 * bytes that arrive. A frame is a fixed-size header with destination and message ID, a four-byte
 * length and the payload. Sending builds whole frames in fSendBuffer under fSendLock; receiving
 * runs under fReceiveLock through the stages header, length and data, then hands the packet to the
 * directory with its origin. SetSwitchDirectory must come first, since bytes received without a
 * directory are dropped. fStateLock guards directory, switch number, origin and fault flag, and is
 * released before the directory or Close is called.
 */
#include "switch/InterSwitchConnection.h"

#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/Debug/Exception.h"
#include "common/Log/LogStream.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <sstream>
#include <string>

namespace nSwitch {

namespace {

// One limit for all links, read whenever a length arrives, so a change applies from the next
// length on. Send does not consult it.
std::atomic<uint32_t> gMaxPacketBytes{tInterSwitchConnection::kDefaultMaxPacketBytes};

}  // namespace

tInterSwitchConnection::tInterSwitchHeader::tInterSwitchHeader() : tStreamable(0) {}

tInterSwitchConnection::tInterSwitchHeader::tInterSwitchHeader(const tAddress& destination, uint32_t messageID)
    : tStreamable(0),
      fAddress(destination),
      fMessageID(messageID)
{
}

void tInterSwitchConnection::tInterSwitchHeader::WriteBody(nDataStore::tOutput& output) const
{
    nDataStore::WriteStreamable(output, fAddress);
    output.WriteU32(fMessageID);
}

void tInterSwitchConnection::tInterSwitchHeader::ReadBody(nDataStore::tInput& input)
{
    nDataStore::ReadStreamable(input, fAddress);
    input.BufferTransfer32(fMessageID);
}

void tInterSwitchConnection::SetMaxPacketBytes(uint32_t bytes)
{
    gMaxPacketBytes = bytes;
}

uint32_t tInterSwitchConnection::GetMaxPacketBytes()
{
    return gMaxPacketBytes;
}

// The header size is measured by writing an empty header, so a new field in WriteBody is counted
// by itself. This needs headers of equal size whatever their values, and a size that fits uint8_t.
tInterSwitchConnection::tInterSwitchConnection()
{
    nDataStore::tOutput scratch(uint32_t(32));
    nDataStore::WriteStreamable(scratch, tInterSwitchHeader());
    fHeaderSize = static_cast<uint8_t>(scratch.GetBuffer()->Size());
    StartStage(kReadHeader, fHeaderSize);
}

tInterSwitchConnection::~tInterSwitchConnection()
{
    // No send or receive step may still be running.
    std::scoped_lock send(fSendLock);
    std::scoped_lock receive(fReceiveLock);
}

void tInterSwitchConnection::SetSwitchDirectory(tRefPtr<tLinkDirectory> directory, int32_t switchID,
                                                const tOrigin& origin)
{
    std::scoped_lock lock(fStateLock);
    fSwitchDir = std::move(directory);
    fSwitchID = switchID;
    fOrigin = origin;
}

// Without a payload a length of zero still goes out, because the receiver waits for four length
// bytes after every header.
void tInterSwitchConnection::Frame(nDataStore::tOutput& output, const tAddress& destination, uint32_t messageID,
                                   const nDataStore::tBuffer* payload)
{
    nDataStore::WriteStreamable(output, tInterSwitchHeader(destination, messageID));
    if (payload != nullptr)
        output.WriteBuffer(*payload);
    else
        output.WriteU32(uint32_t(0));
}

void tInterSwitchConnection::Send(const tAddress& destination, uint32_t messageID, const nDataStore::tBuffer* payload)
{
    std::scoped_lock lock(fSendLock);
    fSendBuffer.Clear();
    {
        nDataStore::tOutput output(&fSendBuffer);
        Frame(output, destination, messageID, payload);
    }
    SendBytes(fSendBuffer.Size(), fSendBuffer.Data());
}

// Sends the origin ahead of the message as a frame of its own. This is done only for a client's
// origin, on a link that is not local and has a number of 1 or above; otherwise the message goes
// alone and the receiver stamps it with its link's origin.
void tInterSwitchConnection::Send(const tAddress& destination, uint32_t messageID, const nDataStore::tBuffer* payload,
                                  const tOrigin& origin)
{
    bool carries = false;
    {
        std::scoped_lock state(fStateLock);
        // A link of the central switch to one of our own switches, a server's or a client's.
        carries = origin.fKind == tOrigin::kClient && fOrigin.fKind != tOrigin::kLocal && fSwitchID >= 1;
    }
    if (!carries) {
        Send(destination, messageID, payload);
        return;
    }
    nDataStore::tBuffer record;
    {
        nDataStore::tOutput output(&record);
        output.WriteU8(static_cast<uint8_t>(origin.fKind));
        output.WriteU32(origin.fLinkSwitchID);
        // Cut to what ReadOriginRecord accepts; a longer account would make the receiver close the
        // link.
        output.WriteString(origin.fAccount.substr(0, kMaxAccountBytes));
    }
    std::scoped_lock lock(fSendLock);
    fSendBuffer.Clear();
    {
        // Both frames in one write: nothing of another sender comes between them.
        nDataStore::tOutput output(&fSendBuffer);
        Frame(output, tAddress(kOriginRecordSwitch, 0), 0, &record);
        Frame(output, destination, messageID, payload);
    }
    SendBytes(fSendBuffer.Size(), fSendBuffer.Data());
}

// Returns an empty string on success, else the reason, with origin left unchanged. The layout is
// kind (1 byte), client link (4), account length (4) and account: a five-letter account makes 14
// bytes. A client keeps the link number from the record; a server gets switchID instead.
std::string tInterSwitchConnection::ReadOriginRecord(nDataStore::tBuffer& record, int32_t switchID, tOrigin& origin)
{
    try {
        nDataStore::tInput input(&record);
        uint8_t kind = 0;
        int32_t clientLink = 0;
        uint32_t length = 0;
        input.ReadU8(kind);
        input.BufferTransfer32(clientLink);
        input.BufferTransfer32(length);
        if (kind != tOrigin::kServer && kind != tOrigin::kClient)
            return "origin record of kind " + std::to_string(kind);
        // A client's link on the central switch: its servers answer the client there.
        if (kind == tOrigin::kClient && clientLink < 1)
            return "origin record of a client on link " + std::to_string(clientLink);
        // Tested before the string is made, so a wild length allocates nothing. The account must
        // fill the record exactly: with 4 bytes left, lengths 3 and 5 are both refused.
        if (length > kMaxAccountBytes || length != input.Remaining())
            return "origin record account of " + std::to_string(length) + " bytes does not fit";
        std::string account(length, '\0');
        if (length > 0)
            input.Read(account.data(), length);
        origin = tOrigin{static_cast<tOrigin::tKind>(kind), kind == tOrigin::kClient ? clientLink : switchID,
                         std::move(account)};
        return {};
    } catch (const std::exception& error) {
        return std::string("origin record does not read (") + error.what() + ")";
    }
}

bool tInterSwitchConnection::TakeOriginRecord()
{
    tOrigin origin;
    const std::string fault = ReadOriginRecord(fReceiveBuffer, GetSwitchID(), origin);
    if (!fault.empty()) {
        CloseForFault(fault);
        return false;
    }
    std::scoped_lock state(fStateLock);
    fNextOrigin = std::move(origin);
    fHasNextOrigin = true;
    return true;
}

// Walks unsent frames and gives each message back to the directory with the origin the far end
// would have stamped. The bytes must begin at a frame's start; a frame cut short ends the walk.
// Call it before ConnectionLost, which gives up the directory.
void tInterSwitchConnection::ReturnUnsent(const std::vector<uint8_t>& bytes)
{
    tRefPtr<tLinkDirectory> directory;
    {
        std::scoped_lock lock(fStateLock);
        directory = fSwitchDir;
    }
    if (!directory)
        return;
    // The far end stamps what comes over its link to the central switch as from switch 0.
    const tOrigin linkOrigin = tOrigin::Server(0);
    tOrigin next = linkOrigin;
    size_t at = 0;
    // The position never passes the end, so the unsigned difference cannot wrap: header and length
    // are tested here, the payload before it is skipped.
    while (bytes.size() - at >= fHeaderSize + 4u) {
        nDataStore::tBuffer header;
        header.Append(bytes.data() + at, fHeaderSize);
        tInterSwitchHeader frame;
        uint32_t length = 0;
        try {
            nDataStore::tInput input(&header);
            nDataStore::ReadStreamable(input, frame);
        } catch (const std::exception&) {
            return;
        }
        at += fHeaderSize;
        // Lowest byte first: 2C 01 00 00 gives 44 + 256 = 300.
        for (int shift = 0; shift < 32; shift += 8)
            length |= static_cast<uint32_t>(bytes[at++]) << shift;
        if (bytes.size() - at < length)
            return;
        nDataStore::tBuffer payload;
        payload.Append(bytes.data() + at, length);
        at += length;
        tPacketAddress address;
        frame.fAddress.GetIDs(address.fSwitchID, address.fObjectID);
        if (address.fSwitchID == kOriginRecordSwitch) {
            if (!ReadOriginRecord(payload, 0, next).empty())
                next = linkOrigin;
            continue;
        }
        directory->PacketUnsent(address, frame.fMessageID, payload, next);
        next = linkOrigin;
    }
}

// Reports the loss once: with fSwitchDir moved out, a second call returns early and ReceiveBytes
// drops what still arrives.
void tInterSwitchConnection::ConnectionLost()
{
    tRefPtr<tLinkDirectory> directory;
    int32_t switchID;
    {
        std::scoped_lock lock(fStateLock);
        if (fSwitchID == kInvalidSwitch || !fSwitchDir)
            return;
        directory = std::move(fSwitchDir);
        fSwitchDir = {};
        switchID = fSwitchID;
    }
    directory->ConnectionClosed(switchID);
}

// A call may bring part of a frame or several frames. With a header of H bytes, H + 9 bytes that
// start with a 3-byte packet are taken as H, 4 and 3, and the last 2 begin the next header. The
// local handle keeps the directory alive if ConnectionLost runs meanwhile.
void tInterSwitchConnection::ReceiveBytes(uint32_t count, const uint8_t* data)
{
    std::scoped_lock lock(fReceiveLock);
    tRefPtr<tLinkDirectory> directory;
    tOrigin origin;
    {
        std::scoped_lock state(fStateLock);
        if (!fSwitchDir || fFaulted)
            return;
        directory = fSwitchDir;
        origin = fOrigin;
    }
    while (count > 0) {
        const uint32_t taken = ReceiveChunk(count, data, *directory, origin);
        if (HasFaulted())
            return;
        count -= taken;
        data += taken;
    }
}

uint32_t tInterSwitchConnection::ReceiveChunk(uint32_t count, const uint8_t* data, tLinkDirectory& directory,
                                              const tOrigin& origin)
{
    const uint32_t taken = std::min(fBytesWanted - fReceiveBuffer.Size(), count);
    fReceiveBuffer.Append(data, taken);
    if (fReceiveBuffer.Size() == fBytesWanted)
        (void)AdvanceReceiveState(directory, origin);
    return taken;
}

uint32_t tInterSwitchConnection::BytesWanted() const
{
    return fBytesWanted - fReceiveBuffer.Size();
}

void tInterSwitchConnection::StartStage(eState state, uint32_t bytesWanted)
{
    fCurState = state;
    fBytesWanted = bytesWanted;
    fReceiveBuffer.Clear();
}

// Runs once the stage has all its bytes. True means that the next stage has been started, false
// that the link was closed for a fault.
bool tInterSwitchConnection::AdvanceReceiveState(tLinkDirectory& directory, const tOrigin& origin)
{
    for (;;) {
        switch (fCurState) {
        case kReadHeader: {
            std::string fault;
            try {
                nDataStore::tInput input(&fReceiveBuffer);
                nDataStore::ReadStreamable(input, fHeader);
                if (input.Remaining() != 0)
                    fault = "header does not read (" + std::to_string(input.Remaining()) + " bytes left over)";
            } catch (const std::exception& error) {
                fault = std::string("header does not read (") + error.what() + ")";
            }
            // Only a connected switch's central link believes origin records.
            const bool originRecord = fHeader.fAddress.GetSwitchID() == kOriginRecordSwitch &&
                                      origin.fKind == tOrigin::kServer && origin.fLinkSwitchID == 0;
            if (fault.empty() && fHeader.fAddress.GetSwitchID() < tAddress::kLocalSwitch && !originRecord)
                fault = "destination switch " + std::to_string(fHeader.fAddress.GetSwitchID()) + " is invalid";
            if (!fault.empty()) {
                CloseForFault(fault);
                return false;
            }
            StartStage(kReadLength, 4);
            return true;
        }
        case kReadLength: {
            nDataStore::tInput input(&fReceiveBuffer);
            uint32_t length = 0;
            input.BufferTransfer32(length);
            // Tested before any payload is gathered. With a limit of 1000, a length of 1000 passes
            // and 1001 closes the link.
            if (length > GetMaxPacketBytes()) {
                CloseForFault("packet of " + std::to_string(length) + " bytes is above the limit of " +
                              std::to_string(GetMaxPacketBytes()));
                return false;
            }
            if (length > kLargePacketBytes)
                nLog::GeneralStream << nLog::Warning << "Recv large packet, size = " << length << nLog::EndMessage;
            StartStage(kReadData, length);
            if (length == 0)
                continue;  // nothing more to wait for: hand it on now
            return true;
        }
        case kReadData: {
            // Set before delivery in case PacketReceived throws. The buffer is then still full, so
            // the next ReceiveBytes takes 0 bytes, reaches kSendPacket and starts a new header
            // instead of delivering the packet twice.
            fCurState = kSendPacket;
            tPacketAddress address;
            fHeader.fAddress.GetIDs(address.fSwitchID, address.fObjectID);
            if (address.fSwitchID == kOriginRecordSwitch) {
                if (!TakeOriginRecord())
                    return false;
                StartStage(kReadHeader, fHeaderSize);
                return true;
            }
            // Until a packet has an origin record, its origin is the link's own.
            tOrigin stamped = origin;
            // A recorded origin serves one packet; clearing the flag returns the next one to the
            // link's own origin.
            if (fHasNextOrigin) {
                std::scoped_lock state(fStateLock);
                stamped = std::move(fNextOrigin);
                fHasNextOrigin = false;
            }
            // fReceiveLock is held here, which keeps the link's packets in order. The buffer is
            // cleared for the next header after the call.
            directory.PacketReceived(address, fHeader.fMessageID, fReceiveBuffer, stamped);
            StartStage(kReadHeader, fHeaderSize);
            return true;
        }
        case kSendPacket:
            StartStage(kReadHeader, fHeaderSize);
            return true;
        }
    }
}

// Only the first fault logs and closes. The flag also makes ReceiveBytes drop the rest of its
// input, since a broken stream gives no place to find the next frame.
void tInterSwitchConnection::CloseForFault(const std::string& reason)
{
    int32_t switchID;
    {
        std::scoped_lock lock(fStateLock);
        if (fFaulted)
            return;
        fFaulted = true;
        switchID = fSwitchID;
    }
    StartStage(kReadHeader, fHeaderSize);
    nLog::GeneralStream << nLog::Warning << "Link to switch " << switchID << " closed: " << reason << nLog::EndMessage;
    Close();
}

int32_t tInterSwitchConnection::GetSwitchID() const
{
    std::scoped_lock lock(fStateLock);
    return fSwitchID;
}

tOrigin tInterSwitchConnection::GetOrigin() const
{
    std::scoped_lock lock(fStateLock);
    return fOrigin;
}

bool tInterSwitchConnection::HasFaulted() const
{
    std::scoped_lock lock(fStateLock);
    return fFaulted;
}

}  // namespace nSwitch
