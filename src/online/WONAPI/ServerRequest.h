#pragma once
// Requests to the online-services servers. ServerContext is the shared, locked list of
// server addresses in order of preference: shuffled once in its life on first use (a
// Fisher-Yates over a generator of its own seeded from the clock), failed servers moved
// to the back. ServerRequestOp runs one exchange: it connects to the next server of the
// list, sends what BuildRequest builds, hands each reply to CheckResponse, and moves on to
// the next server whenever one fails (refused, timed out, closed, a bad frame, or a reply
// too short to read), until one answers or none is left (WS_ServerReq_FailedAllServers).
// Replies are read only from the connection the request went out on; a reply is handed
// on only whole, its length checked by the framing.
#include "online/WONAPI/AsyncOp.h"
#include "online/WONAPI/Buffers.h"
#include "online/WONAPI/NetAddress.h"
#include "online/WONAPI/QueueSocket.h"

#include <cstdint>
#include <list>
#include <map>
#include <random>
#include <vector>

namespace WONAPI {

class ServerContext : public RefCount {
public:
    ServerContext();

    bool AddAddress(const NetAddress& address);
    void GetAddresses(std::vector<NetAddress>& out);
    void MoveToBack(const NetAddress& address);

    // Tests turn the shuffle off for every context made afterwards (and back on).
    static void SetShuffleForTests(bool shuffle);

private:
    void RebuildIndex();

    bool fShuffle;
    CriticalSection fLock;
    std::map<NetAddress, size_t> fIndex;
    std::vector<NetAddress> fList;
    std::minstd_rand fGenerator;
};

class ServerOp : public AsyncOpWithTracker {
public:
    ServerOp();

    void SetLengthFieldSize(uint8_t size) { fLengthFieldSize = size; }
    void SetConnectTimeout(uint32_t ms) { fConnectTimeout = ms; }
    void SetSendTimeout(uint32_t ms) { fSendTimeout = ms; }
    void SetRecvTimeout(uint32_t ms) { fRecvTimeout = ms; }

protected:
    SmartPtr<BlockingSocket> fSocket;
    uint8_t fLengthFieldSize = 4;
    uint32_t fConnectTimeout = 60000;
    uint32_t fSendTimeout = 60000;
    uint32_t fRecvTimeout = 60000;
};

class ServerRequestOp : public ServerOp {
public:
    explicit ServerRequestOp(const SmartPtr<ServerContext>& context);

    uint32_t ConnectTimeout() const;
    uint32_t SendTimeout() const;
    uint32_t RecvTimeout() const;
    NetAddress GetCurrentServer() const;

protected:
    void RunHook() override;
    void CleanupHook() override;
    bool ChildOpCompleted(const AsyncOpPtr& child, uint32_t tag) override;

    // The derived request's slots.
    virtual WONStatus BuildRequest() { return WS_ServerReq_Recv; }
    virtual WONStatus CheckResponse() { return WS_Success; }
    virtual void Reset() {}

    SmartPtr<ByteBuffer> fRequest;
    SmartPtr<ByteBuffer> fReply;

private:
    static constexpr uint32_t kTag = 1;

    void TryNextServer();
    // False when the run ended (or, blocking, the connection failed) while sending.
    bool SendRequests();
    void BlockingExchange();
    // The reply judged: WS_ServerReq_TryNextServer when it could not be read.
    WONStatus Judge();
    void DropSocket();

    std::vector<NetAddress> fServers;
    size_t fNext = 0;
    NetAddress fCurrent;
    bool fTriedOne = false;
    SmartPtr<ServerContext> fContext;
};

}  // namespace WONAPI
