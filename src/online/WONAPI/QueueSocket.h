#pragma once
// A socket that runs one queued operation at a time, strictly in order (each after the
// previous one succeeded), and keeps one repeating receive or accept operation
// outstanding: after each success the receive is replaced by its clone and started again.
// Any failure of a queued or receive operation, or a socket no longer open at an
// operation's end, closes the socket: what is outstanding is killed (WS_Killed) and the
// close completion runs on the pump thread with the failure's status. The queue and the
// operations are guarded by a lock of their own, apart from the socket's (held through a
// send or receive call), so queueing never waits for a transfer in progress; it is taken
// before the socket's and never held while a completion is called.
// BlockingSocket adds helpers that run one operation blocking on the caller's thread.
#include "online/WONAPI/AsyncSocket.h"
#include "online/WONAPI/SocketOp.h"

#include <deque>

namespace WONAPI {

class QueueSocket : public AsyncSocket {
public:
    explicit QueueSocket(Type type = TCP);
    ~QueueSocket() override = default;

    void Close() override;
    AsyncSocketPtr CreateNew() override { return AsyncSocketPtr(new QueueSocket(GetType())); }
    virtual void Shutdown();

    void QueueOp(const SocketOpPtr& op, uint32_t timeout = OP_TIMEOUT_INFINITE);
    void SetRecvOp(const SocketOpPtr& op);
    void SetRecvCompletion(const OpCompletionPtr& completion);
    void SetCloseCompletion(const OpCompletionPtr& completion);
    void SetDefaultCompletion(const OpCompletionPtr& completion);
    size_t QueuedCount() const;

private:
    static void OpCompleted(AsyncOpPtr op, SmartPtr<RefCount> socket);
    void OnOpCompleted(const AsyncOpPtr& op);
    // Under the queue lock.
    void StartNextSend();
    void StartRecvOp();
    void KillOutstanding();

    mutable CriticalSection fQueueLock;
    const OpCompletionPtr fRoutine;  // the completion routine the socket's operations get
    OpCompletionPtr fDefaultCompletion;
    OpCompletionPtr fSendCompletion;
    OpCompletionPtr fRecvCompletion;
    OpCompletionPtr fCloseCompletion;
    SocketOpPtr fRecvOp;
    SocketOpPtr fCurrentSend;
    std::deque<SocketOpPtr> fQueue;
};

class BlockingSocket : public QueueSocket {
public:
    explicit BlockingSocket(Type type = TCP) : QueueSocket(type) {}
    AsyncSocketPtr CreateNew() override { return AsyncSocketPtr(new BlockingSocket(GetType())); }

    WONStatus ConnectBlock(const NetAddress& address, uint32_t ms);
    WONStatus SendBytes(const SmartPtr<ByteBuffer>& bytes, uint32_t ms);
    WONStatus SendMsg(const SmartPtr<ByteBuffer>& message, uint32_t ms) { return SendBytes(message, ms); }
    WONStatus RecvMsg(SmartPtr<ByteBuffer>& message, uint32_t ms);
    WONStatus RecvCRMsg(SmartPtr<ByteBuffer>& line, uint32_t ms);
};

// Takes the socket out of its holder under the owner's lock and closes it after the lock
// is released (nothing when the holder is empty).
void CloseHeldSocket(CriticalSection& lock, SmartPtr<BlockingSocket>& held);

}  // namespace WONAPI
