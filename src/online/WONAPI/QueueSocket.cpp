/*
 * Runs socket operations in turn by swapping each one's completion for the socket's shared
 * routine, so that every end comes back through OnOpCompleted. There the result is judged under
 * the queue lock, the next send or a cloned receive is started, and the displaced completion is
 * called once the lock is free. A failure leads to Close, which empties the slots and the queue
 * and kills what they held. The blocking helpers bypass the queue and run an operation on the
 * caller's thread.
 */
#include "online/WONAPI/QueueSocket.h"

#include <vector>

namespace WONAPI {

// The routine finds its socket through the operation, which holds the socket while it
// runs: it needs no handle of its own, so one routine object serves every operation of
// the socket.
void QueueSocket::OpCompleted(AsyncOpPtr op, SmartPtr<RefCount> /*unused*/)
{
    const AsyncSocketPtr socket = static_cast<SocketOp*>(op.Get())->GetSocket();
    if (auto* queue = dynamic_cast<QueueSocket*>(socket.Get()))
        queue->OnOpCompleted(op);
}

QueueSocket::QueueSocket(Type type)
    : AsyncSocket(type),
      fRoutine(new ParamCompletion<AsyncOpPtr, SmartPtr<RefCount>>(&QueueSocket::OpCompleted, SmartPtr<RefCount>()))
{
}

void QueueSocket::QueueOp(const SocketOpPtr& op, uint32_t timeout)
{
    AutoCrit lock(fQueueLock);
    op->SetSocket(AsyncSocketPtr(this));
    op->SetTimeout(timeout);
    fQueue.push_back(op);
    // Starts the operation at once when nothing is running; otherwise it waits until OnOpCompleted
    // empties fCurrentSend.
    StartNextSend();
}

void QueueSocket::SetRecvOp(const SocketOpPtr& op)
{
    AutoCrit lock(fQueueLock);
    // Replacing the operation, also by null, ends the old one's repeating: when it completes it
    // matches neither slot, so no clone of it is started.
    fRecvOp = op;
    StartRecvOp();
}

void QueueSocket::SetRecvCompletion(const OpCompletionPtr& completion)
{
    AutoCrit lock(fQueueLock);
    fRecvCompletion = completion;
}

void QueueSocket::SetCloseCompletion(const OpCompletionPtr& completion)
{
    AutoCrit lock(fQueueLock);
    fCloseCompletion = completion;
}

void QueueSocket::SetDefaultCompletion(const OpCompletionPtr& completion)
{
    AutoCrit lock(fQueueLock);
    fDefaultCompletion = completion;
}

size_t QueueSocket::QueuedCount() const
{
    AutoCrit lock(fQueueLock);
    // The running operation has already left fQueue and is counted apart: two waiting and one
    // running give 3.
    return fQueue.size() + (fCurrentSend ? 1 : 0);
}

void QueueSocket::StartNextSend()
{
    while (!fCurrentSend && !fQueue.empty()) {
        SocketOpPtr op = fQueue.front();
        fQueue.pop_front();
        // An operation killed while it waited in the queue is handed back as it is.
        if (op->IsAwaitingCompletion() || op->IsPending() || op->GetStatus() == WS_Killed)
            continue;
        // The slot is filled and the completion swapped before the operation runs, so that
        // OnOpCompleted recognises it however soon it ends.
        fCurrentSend = op;
        // The operation's own completion (the default when it has none) is called after
        // the socket's routine has looked at the result.
        fSendCompletion = op->SwapCompletion(fRoutine);
        if (!fSendCompletion)
            fSendCompletion = fDefaultCompletion;
        op->SetSocket(AsyncSocketPtr(this));
        op->RunAsync(op->GetTimeout());
    }
}

void QueueSocket::StartRecvOp()
{
    if (!fRecvOp || fRecvOp->IsPending())
        return;
    // The receive's own completion is overwritten and not kept; results go to fRecvCompletion
    // instead.
    fRecvOp->SetCompletion(fRoutine);
    fRecvOp->SetSocket(AsyncSocketPtr(this));
    fRecvOp->RunAsync(OP_TIMEOUT_INFINITE);
}

void QueueSocket::OnOpCompleted(const AsyncOpPtr& op)
{
    // Held through the routine: closing may drop the socket's last other handle.
    const AsyncSocketPtr self(this);
    OpCompletionPtr call;
    OpCompletionPtr close;
    bool closeSocket = false;
    {
        AutoCrit lock(fQueueLock);
        closeSocket = !op->Succeeded() || !IsValid();
        if (op.Get() == fCurrentSend.Get()) {
            call = fSendCompletion;
            fSendCompletion.Reset();
            fCurrentSend.Reset();
            if (!closeSocket)
                StartNextSend();
        } else if (op.Get() == fRecvOp.Get()) {
            call = fRecvCompletion;
            if (!closeSocket) {
                // The completion called below still reads its result from the finished operation,
                // so the next receive needs an object of its own.
                fRecvOp = fRecvOp->Clone();
                StartRecvOp();
            } else {
                fRecvOp.Reset();
            }
        } else {
            // An operation the socket no longer holds (killed by a close): its own
            // completion was given back before it was killed.
            closeSocket = false;
        }
        // Taken out under the lock, since SetCloseCompletion and Shutdown write the same field.
        if (closeSocket)
            close = std::move(fCloseCompletion);
    }
    // Called before Close, so the owner learns of this result before the operations still waiting
    // are killed.
    if (call)
        call->Complete(op);
    if (closeSocket) {
        Close();
        if (close) {
            // This operation is never run; it only carries the socket and a status to the close
            // completion. When an operation succeeded on a socket that was closed meanwhile, that
            // status is the success.
            SmartPtr<CloseOp> reason(new CloseOp(self));
            reason->SetCompletion(close);
            reason->Finish(op->GetStatus());
        }
    }
}

void QueueSocket::KillOutstanding()
{
    // Gathered under the lock but killed after it is released, because a kill may call
    // completions.
    std::vector<SocketOpPtr> killed;
    {
        AutoCrit lock(fQueueLock);
        if (fRecvOp) {
            // The owner's completion goes back on before the kill, so the kill reports to the
            // owner and not to the socket's routine.
            fRecvOp->SetCompletion(fRecvCompletion);
            killed.push_back(fRecvOp);
            fRecvOp.Reset();
        }
        if (fCurrentSend) {
            fCurrentSend->SetCompletion(fSendCompletion);
            fSendCompletion.Reset();
            killed.push_back(fCurrentSend);
            fCurrentSend.Reset();
        }
        // Waiting operations still have their own completions, which are swapped only at the
        // start.
        for (SocketOpPtr& op : fQueue)
            killed.push_back(op);
        fQueue.clear();
    }
    for (SocketOpPtr& op : killed)
        op->Kill();
}

void QueueSocket::Close()
{
    // With the slots emptied first, an operation that ends because the socket closes is no longer
    // recognised and starts nothing new.
    KillOutstanding();
    AsyncSocket::Close();
}

void QueueSocket::Shutdown()
{
    // Close has to come first: KillOutstanding still hands the stored completions to the
    // operations it kills.
    Close();
    AutoCrit lock(fQueueLock);
    fDefaultCompletion.Reset();
    fSendCompletion.Reset();
    fRecvCompletion.Reset();
    fCloseCompletion.Reset();
}

WONStatus BlockingSocket::ConnectBlock(const NetAddress& address, uint32_t ms)
{
    // Not ordered against operations queued on the same socket, as it never enters the queue.
    SmartPtr<ConnectOp> op(new ConnectOp(AsyncSocketPtr(this), address));
    op->RunBlock(ms);
    return op->GetStatus();
}

WONStatus BlockingSocket::SendBytes(const SmartPtr<ByteBuffer>& bytes, uint32_t ms)
{
    SmartPtr<SendBytesOp> op(new SendBytesOp(AsyncSocketPtr(this), bytes));
    op->RunBlock(ms);
    return op->GetStatus();
}

WONStatus BlockingSocket::RecvMsg(SmartPtr<ByteBuffer>& message, uint32_t ms)
{
    SmartPtr<RecvMsgOp> op(new RecvMsgOp(AsyncSocketPtr(this)));
    op->RunBlock(ms);
    // On failure the caller's handle is left as it was.
    if (op->Succeeded())
        message = op->GetMessage();
    return op->GetStatus();
}

WONStatus BlockingSocket::RecvCRMsg(SmartPtr<ByteBuffer>& line, uint32_t ms)
{
    SmartPtr<RecvCRMsgOp> op(new RecvCRMsgOp(AsyncSocketPtr(this)));
    op->RunBlock(ms);
    if (op->Succeeded())
        line = op->GetMessage();
    return op->GetStatus();
}

void CloseHeldSocket(CriticalSection& lock, SmartPtr<BlockingSocket>& held)
{
    SmartPtr<BlockingSocket> socket;
    {
        AutoCrit guard(lock);
        // The local handle keeps the socket alive through Close, while a second caller already
        // finds the holder empty.
        socket = std::move(held);
        held.Reset();
    }
    if (socket)
        socket->Close();
}

}  // namespace WONAPI
