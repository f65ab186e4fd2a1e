#pragma once
// One link between two switches of different processes, transport-neutral: Send frames
// a packet and hands the bytes to the transport's SendBytes; ReceiveBytes takes the
// bytes the transport read, split in any way, and hands every complete packet to the
// attached directory, stamped with the link's origin.
//
// A packet on the wire, little-endian: the header (destination address and u32 message
// ID, framed by the output flags in force when the link was made: 12 bytes under flags
// 0, 22 under 3), a u32 payload length, the payload. Both ends must frame alike.
//
// Bounds: a payload above MaxPacketBytes (16 MiB by default), a header that does not
// read or a destination switch below -1 closes the link ("Link to switch <id> closed:
// <reason>" to the Warning stream) and nothing is reserved for it; the bytes after it
// are dropped. Above 256,000 bytes a packet is logged and still received. A packet with
// no payload is handed on as soon as its length word arrives. Bytes that arrive before
// the link is attached, or after it was lost, are dropped.
//
// Send may be called from any thread (one packet's bytes stay together); ReceiveBytes
// runs on the transport's thread, one call at a time.
//
// Origin records: the central switch's link to one of our own switches (a server's or
// a client's, switch ID 1 and up) sends one before each packet it carries for a client,
// so the far switch sees the client, its link here and its account: a client's packet
// that reaches another client (held for a name, then handed on) never passes for a
// server's. It is a packet to switch kOriginRecordSwitch, object 0, message 0, whose
// payload is u8 kind (2 client), i32 the client's link (1 and up), u32 account length
// (at most kMaxAccountBytes), the bytes. Only a connected switch's central link (switch
// 0, a server link) believes one: the next packet then carries that kind, link and
// account; a link of the central switch reads it as an invalid destination and closes.
// A connected switch's central link never sends one.
#include "common/DataStore/Buffer.h"
#include "common/DataStore/Output.h"
#include "common/DataStore/Streamable.h"
#include "common/Thread/RefCount.h"
#include "switch/Address.h"
#include "switch/LinkDirectory.h"
#include "switch/Origin.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace nSwitch {

class tInterSwitchConnection : public tRefCount {
public:
    static constexpr int32_t kInvalidSwitch = -2;
    static constexpr uint32_t kLargePacketBytes = 256000;
    static constexpr uint32_t kDefaultMaxPacketBytes = 16u * 1024 * 1024;

    // The header of one packet: destination and message ID.
    class tInterSwitchHeader : public nDataStore::tStreamable {
        QV_CLASS_KEY(tInterSwitchHeader, ".?AVtInterSwitchHeader@tInterSwitchConnection@nSwitch@@")

    public:
        tInterSwitchHeader();
        tInterSwitchHeader(const tAddress& destination, uint32_t messageID);
        void WriteBody(nDataStore::tOutput& output) const override;
        void ReadBody(nDataStore::tInput& input) override;

        tAddress fAddress;
        uint32_t fMessageID = 0;
    };

    // The largest payload a link takes; process-wide, 16 MiB until set.
    static void SetMaxPacketBytes(uint32_t bytes);
    static uint32_t GetMaxPacketBytes();

    tInterSwitchConnection();
    ~tInterSwitchConnection() override;

    // Attaches the link: its packets go to the directory, stamped with the origin.
    virtual void SetSwitchDirectory(tRefPtr<tLinkDirectory> directory, int32_t switchID, const tOrigin& origin);
    virtual bool IsConnected() const = 0;
    // Starts closing the link; the transport calls ConnectionLost once it is closed.
    virtual void Close() = 0;
    virtual bool IsClosed() const = 0;
    // Starts an outgoing link; false when it cannot.
    virtual bool Open() = 0;
    virtual std::string GetPeerAddress() const = 0;

    static constexpr int32_t kOriginRecordSwitch = -3;
    static constexpr uint32_t kMaxAccountBytes = 256;

    // Frames and sends one packet; a null payload is sent as length 0.
    void Send(const tAddress& destination, uint32_t messageID, const nDataStore::tBuffer* payload);
    // The same, preceded by an origin record when this is a server link of the central
    // switch and the packet is a client's.
    void Send(const tAddress& destination, uint32_t messageID, const nDataStore::tBuffer* payload,
              const tOrigin& origin);
    // Tells the directory the link is gone (once) and detaches.
    virtual void ConnectionLost();
    void ReceiveBytes(uint32_t count, const uint8_t* data);
    // Bytes the current stage still needs.
    uint32_t BytesWanted() const;

    int32_t GetSwitchID() const;
    tOrigin GetOrigin() const;
    uint32_t GetHeaderSize() const { return fHeaderSize; }
    // True once a fault closed the link.
    bool HasFaulted() const;

protected:
    // Transmits bytes Send framed; called under the send lock.
    virtual void SendBytes(uint32_t count, const uint8_t* data) = 0;
    // Logs the reason, stops reading and closes the link.
    void CloseForFault(const std::string& reason);
    // Hands the whole packets framed in bytes that never reached the peer back to the
    // directory (before ConnectionLost), each with the origin the far end would have
    // given it; a packet cut short is dropped.
    void ReturnUnsent(const std::vector<uint8_t>& bytes);

private:
    enum eState : uint32_t { kReadHeader, kReadLength, kReadData, kSendPacket };

    // Takes what the current stage needs of the bytes; the count taken.
    uint32_t ReceiveChunk(uint32_t count, const uint8_t* data, tLinkDirectory& directory, const tOrigin& origin);
    // Ends the stage the buffer completed; false when the link was closed.
    bool AdvanceReceiveState(tLinkDirectory& directory, const tOrigin& origin);
    void StartStage(eState state, uint32_t bytesWanted);
    // Writes one framed packet.
    static void Frame(nDataStore::tOutput& output, const tAddress& destination, uint32_t messageID,
                      const nDataStore::tBuffer* payload);
    // Reads a received origin record into fNextOrigin; false (link closed) when it does not read.
    bool TakeOriginRecord();
    // An origin record's kind and account, for the link of that switch; the fault, or
    // empty when it reads.
    static std::string ReadOriginRecord(nDataStore::tBuffer& record, int32_t switchID, tOrigin& origin);

    mutable std::mutex fStateLock;  // directory, switch ID, origin, fault
    tRefPtr<tLinkDirectory> fSwitchDir;
    int32_t fSwitchID = kInvalidSwitch;
    tOrigin fOrigin;
    bool fFaulted = false;

    std::mutex fReceiveLock;
    uint32_t fHeaderSize = 0;
    eState fCurState = kReadHeader;
    tInterSwitchHeader fHeader;
    uint32_t fBytesWanted = 0;
    nDataStore::tBuffer fReceiveBuffer;
    bool fHasNextOrigin = false;  // an origin record came for the next packet
    tOrigin fNextOrigin;

    std::mutex fSendLock;
    nDataStore::tBuffer fSendBuffer;
};

}  // namespace nSwitch
