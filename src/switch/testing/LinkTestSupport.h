#pragma once
// Test support for links between switches.
//
// tMemoryLink is a link whose SendBytes feeds its peer's ReceiveBytes directly (or,
// without a peer, keeps the bytes in fSent); Close marks it closed and reports it lost.
// tRecordingDirectory keeps every packet, every loss and every unsent packet a link reports.
#include "common/DataStore/Buffer.h"
#include "switch/InterSwitchConnection.h"
#include "switch/LinkDirectory.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace nSwitchTest {

class tMemoryLink : public nSwitch::tInterSwitchConnection {
public:
    bool IsConnected() const override { return !fClosed; }
    void Close() override
    {
        if (fClosed)
            return;
        fClosed = true;
        ConnectionLost();
    }
    bool IsClosed() const override { return fClosed; }
    bool Open() override { return true; }
    std::string GetPeerAddress() const override { return "127.0.0.1"; }

    // Feeds the peer (when set) with what this link sends.
    tMemoryLink* fPeer = nullptr;
    std::vector<uint8_t> fSent;
    bool fClosed = false;

protected:
    void SendBytes(uint32_t count, const uint8_t* data) override
    {
        if (fPeer != nullptr)
            fPeer->ReceiveBytes(count, data);
        else
            fSent.insert(fSent.end(), data, data + count);
    }
};

class tRecordingDirectory : public nSwitch::tLinkDirectory {
public:
    struct tReceived {
        int32_t fSwitchID;
        int32_t fObjectID;
        uint32_t fMessageID;
        std::vector<uint8_t> fData;
        nSwitch::tOrigin fOrigin;

        bool operator==(const tReceived& other) const = default;
    };

    void PacketReceived(const nSwitch::tPacketAddress& address, uint32_t messageID, const nDataStore::tBuffer& data,
                        const nSwitch::tOrigin& origin) override
    {
        std::scoped_lock lock(fLock);
        fPackets.push_back({address.fSwitchID, address.fObjectID, messageID,
                            std::vector<uint8_t>(data.Data(), data.Data() + data.Size()), origin});
    }
    void ConnectionClosed(int32_t switchID) override
    {
        std::scoped_lock lock(fLock);
        fClosed.push_back(switchID);
    }
    void PacketUnsent(const nSwitch::tPacketAddress& address, uint32_t messageID, const nDataStore::tBuffer& data,
                      const nSwitch::tOrigin& origin) override
    {
        std::scoped_lock lock(fLock);
        fUnsent.push_back({address.fSwitchID, address.fObjectID, messageID,
                           std::vector<uint8_t>(data.Data(), data.Data() + data.Size()), origin});
    }
    std::vector<tReceived> Unsent() const
    {
        std::scoped_lock lock(fLock);
        return fUnsent;
    }

    std::vector<tReceived> Packets() const
    {
        std::scoped_lock lock(fLock);
        return fPackets;
    }
    std::vector<int32_t> Closed() const
    {
        std::scoped_lock lock(fLock);
        return fClosed;
    }

private:
    mutable std::mutex fLock;
    std::vector<tReceived> fPackets;
    std::vector<tReceived> fUnsent;
    std::vector<int32_t> fClosed;
};

}  // namespace nSwitchTest
