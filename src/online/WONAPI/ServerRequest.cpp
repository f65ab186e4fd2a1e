/*
 * Carries one request along a list of servers until one gives a final verdict. RunHook copies the
 * context's order, and TryNextServer opens a fresh socket for each server. From there a blocking
 * run loops in BlockingExchange, while an asynchronous one queues its operations and goes on in
 * ChildOpCompleted. Both have replies judged by Judge and come back to TryNextServer on a failure.
 * The current server and socket are replaced under fDataLock; the shared address list has a lock
 * of its own in the context.
 */
#include "online/WONAPI/ServerRequest.h"

#include "platform/Clock.h"

#include <algorithm>
#include <atomic>

namespace WONAPI {

namespace {

// Read once by each context when it is made, so a change does not touch contexts that already
// exist.
std::atomic<bool> gShuffle{true};

}  // namespace

void ServerContext::SetShuffleForTests(bool shuffle)
{
    gShuffle = shuffle;
}

// The clock value is cut to 31 bits and raised by 1, so the seed is never 0.
ServerContext::ServerContext()
    : fShuffle(gShuffle.load()),
      fGenerator(static_cast<std::minstd_rand::result_type>(nPlatform::MonotonicMicros() & 0x7FFFFFFF) + 1)
{
}

bool ServerContext::AddAddress(const NetAddress& address)
{
    if (!address.IsValid())
        return false;
    AutoCrit lock(fLock);
    // The index is keyed by host and port, so the same host at another port is a new entry.
    if (fIndex.count(address) != 0)
        return false;
    fIndex[address] = fList.size();
    fList.push_back(address);
    return true;
}

// The caller holds fLock. Needed after any reordering, as MoveToBack erases at the position the
// index gives.
void ServerContext::RebuildIndex()
{
    fIndex.clear();
    for (size_t i = 0; i < fList.size(); ++i)
        fIndex[fList[i]] = i;
}

void ServerContext::GetAddresses(std::vector<NetAddress>& out)
{
    AutoCrit lock(fLock);
    if (fShuffle) {
        // Each pass settles slot i - 1 with a pick from slots 0 to i - 1, itself included: three
        // entries pick from 0-2, then from 0-1.
        for (size_t i = fList.size(); i > 1; --i) {
            std::uniform_int_distribution<size_t> pick(0, i - 1);
            std::swap(fList[i - 1], fList[pick(fGenerator)]);
        }
        RebuildIndex();
        fShuffle = false;
    }
    out = fList;
}

void ServerContext::MoveToBack(const NetAddress& address)
{
    AutoCrit lock(fLock);
    const auto found = fIndex.find(address);
    if (found == fIndex.end())
        return;
    // The erase shifts all later entries down by one, which is why the whole index is rebuilt: A,
    // B, C with A moved becomes B, C, A.
    fList.erase(fList.begin() + static_cast<std::ptrdiff_t>(found->second));
    fList.push_back(address);
    RebuildIndex();
}

ServerOp::ServerOp() = default;

ServerRequestOp::ServerRequestOp(const SmartPtr<ServerContext>& context) : fContext(context)
{
    fLengthFieldSize = 4;
    // Each phase gets 20000 ms here in place of ServerOp's 60000.
    fConnectTimeout = fSendTimeout = fRecvTimeout = 20000;
}

namespace {

uint32_t Bounded(const AsyncOp& op, uint32_t configured)
{
    // Only a blocking run is cut to the time it has left: 20000 configured with 3000 left gives
    // 3000.
    if (op.IsAsync())
        return configured;
    return std::min(configured, op.TimeLeft());
}

}  // namespace

uint32_t ServerRequestOp::ConnectTimeout() const
{
    return Bounded(*this, fConnectTimeout);
}
uint32_t ServerRequestOp::SendTimeout() const
{
    return Bounded(*this, fSendTimeout);
}
uint32_t ServerRequestOp::RecvTimeout() const
{
    return Bounded(*this, fRecvTimeout);
}

NetAddress ServerRequestOp::GetCurrentServer() const
{
    AutoCrit lock(fDataLock);
    return fCurrent;
}

void ServerRequestOp::DropSocket()
{
    CloseHeldSocket(fDataLock, fSocket);
}

void ServerRequestOp::RunHook()
{
    // Cleared so that a repeated run does not move the last run's server to the back.
    fTriedOne = false;
    fServers.clear();
    if (fContext)
        fContext->GetAddresses(fServers);
    if (fServers.empty()) {
        Finish(WS_ServerReq_NoServersSpecified);
        return;
    }
    fNext = 0;
    TryNextServer();
}

void ServerRequestOp::CleanupHook()
{
    KillAllTracked();
    DropSocket();
}

void ServerRequestOp::TryNextServer()
{
    // Only a blocking run whose connection failed goes round again; an asynchronous one leaves
    // once its operations are queued.
    while (IsPending()) {
        KillAllTracked();
        Reset();
        DropSocket();
        // Being here again means that fCurrent failed. The move changes the shared list only;
        // fServers is a copy, so fNext still points at the right entry.
        if (fTriedOne && fContext)
            fContext->MoveToBack(fCurrent);
        if (fNext >= fServers.size()) {
            Finish(WS_ServerReq_FailedAllServers);
            return;
        }
        SmartPtr<BlockingSocket> socket(new BlockingSocket(AsyncSocket::TCP));
        socket->SetLengthFieldSize(fLengthFieldSize);
        {
            AutoCrit lock(fDataLock);
            fCurrent = fServers[fNext];
            fSocket = socket;
        }
        // Advanced before anything starts, because a failure leads back into this method and must
        // find the following server.
        ++fNext;
        fTriedOne = true;
        if (IsAsync()) {
            // Connect, sends and receive are queued together; the socket starts each one only
            // after the one before it succeeded.
            SocketOpPtr connect(new ConnectOp(AsyncSocketPtr(socket), fCurrent));
            Track(AsyncOpPtr(connect), kTag);
            socket->QueueOp(connect, ConnectTimeout());
            SendRequests();
            return;
        }
        if (socket->ConnectBlock(fCurrent, ConnectTimeout()) == WS_Success) {
            // On false the run has already ended or moved on inside SendRequests, so there is
            // nothing left to exchange here.
            if (SendRequests())
                BlockingExchange();
            return;
        }
        // With the run's own time used up, the result is a time-out and no further server is
        // tried.
        if (TimeLeft() == 0) {
            Finish(WS_TimedOut);
            return;
        }
    }
}

bool ServerRequestOp::SendRequests()
{
    for (;;) {
        // WS_ServerReq_Send asks for another round of building after this message;
        // WS_ServerReq_Recv makes it the last one before a reply is awaited.
        const WONStatus built = BuildRequest();
        if (built != WS_ServerReq_Recv && built != WS_ServerReq_Send) {
            // Anything else ends the run with that status, nothing sent.
            Finish(built);
            return false;
        }
        SmartPtr<BlockingSocket> socket;
        {
            AutoCrit lock(fDataLock);
            socket = fSocket;
        }
        if (!socket)
            return false;
        if (IsAsync()) {
            SocketOpPtr send(new SendMsgOp(AsyncSocketPtr(socket), fRequest));
            Track(AsyncOpPtr(send), kTag);
            socket->QueueOp(send, SendTimeout());
        } else if (socket->SendMsg(fRequest, SendTimeout()) != WS_Success) {
            // This call carries the rest of the run to its end, so the caller is told not to
            // continue.
            TryNextServer();
            return false;
        }
        if (built == WS_ServerReq_Recv)
            break;
    }
    if (IsAsync()) {
        SmartPtr<BlockingSocket> socket;
        {
            AutoCrit lock(fDataLock);
            socket = fSocket;
        }
        SocketOpPtr receive(new RecvMsgOp(AsyncSocketPtr(socket)));
        Track(AsyncOpPtr(receive), kTag);
        socket->QueueOp(receive, RecvTimeout());
    }
    return true;
}

WONStatus ServerRequestOp::Judge()
{
    try {
        // CheckResponse may read without checking lengths first: reading past the end throws, and
        // that counts against the server, not the run.
        return CheckResponse();
    } catch (const ReadBufferException&) {
        return WS_ServerReq_TryNextServer;
    }
}

void ServerRequestOp::BlockingExchange()
{
    while (IsPending()) {
        SmartPtr<BlockingSocket> socket;
        {
            AutoCrit lock(fDataLock);
            socket = fSocket;
        }
        SmartPtr<ByteBuffer> reply;
        if (!socket || socket->RecvMsg(reply, RecvTimeout()) != WS_Success) {
            // The receive time-out may have been cut to the run's remaining time, so a failure is
            // first checked for the run's own end.
            if (TimeLeft() == 0) {
                Finish(WS_TimedOut);
                return;
            }
            TryNextServer();
            return;
        }
        fReply = reply;
        const WONStatus verdict = Judge();
        if (verdict == WS_ServerReq_Recv)
            continue;
        if (verdict == WS_ServerReq_Send) {
            if (!SendRequests())
                return;
            continue;
        }
        if (verdict == WS_ServerReq_TryNextServer) {
            if (TimeLeft() == 0) {
                Finish(WS_TimedOut);
                return;
            }
            TryNextServer();
            return;
        }
        // Any status but the three steering ones is final, an error of the derived request
        // included.
        Finish(verdict);
        return;
    }
}

bool ServerRequestOp::ChildOpCompleted(const AsyncOpPtr& child, uint32_t tag)
{
    const WONStatus status = child->GetStatus();
    // A killed child ends the whole run; any other failure only gives up this server.
    if (status == WS_Killed) {
        Kill();
        return true;
    }
    if (status != WS_Success) {
        TryNextServer();
        return true;
    }
    auto* receive = dynamic_cast<RecvMsgOp*>(child.Get());
    // A finished connect or send needs no action, as the next operation already waits in the
    // socket's queue.
    if (tag != kTag || receive == nullptr)
        return true;
    fReply = receive->GetMessage();
    const WONStatus verdict = Judge();
    if (verdict == WS_ServerReq_TryNextServer) {
        TryNextServer();
    } else if (verdict == WS_ServerReq_Recv) {
        SmartPtr<BlockingSocket> socket;
        {
            AutoCrit lock(fDataLock);
            socket = fSocket;
        }
        if (socket) {
            SocketOpPtr next(new RecvMsgOp(AsyncSocketPtr(socket)));
            Track(AsyncOpPtr(next), kTag);
            socket->QueueOp(next, RecvTimeout());
        }
    } else if (verdict == WS_ServerReq_Send) {
        // Queues the receive for the next reply as well.
        SendRequests();
    } else {
        Finish(verdict);
    }
    return true;
}

}  // namespace WONAPI
