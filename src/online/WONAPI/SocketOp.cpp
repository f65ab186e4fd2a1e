/*
 * Drives connects, accepts, closes, sends and receives as resumable steps over an AsyncSocket.
 * RunHook makes the first attempt, then finishes the operation, hands it to the socket thread or
 * waits for it in the calling thread. What a step has done so far stays in members such as
 * fOffset, fReceived and fBuffer, so the next Continue picks up where the last one stopped.
 * RecvMsgOp runs the counted receive of RecvBytesOp twice, first for the length field and then for
 * the body. Results that callers read through getters are stored under fDataLock.
 */
#include "online/WONAPI/SocketOp.h"

#include "online/WONAPI/SocketThread.h"
#include "platform/FileAccess.h"

#include <cstring>

namespace WONAPI {

void SocketOp::SetSocket(const AsyncSocketPtr& socket)
{
    AutoCrit lock(fDataLock);
    fSocket = socket;
}

AsyncSocketPtr SocketOp::GetSocket() const
{
    AutoCrit lock(fDataLock);
    return fSocket;
}

void SocketOp::RunHook()
{
    if (!GetSocket()) {
        Finish(WS_SocketOp_InvalidSocket);
        return;
    }
    WONStatus status = Start();
    if (status == WS_TimedOut) {
        if (IsAsync()) {
            // The return below leaves the operation pending, since the socket thread will finish
            // it. With no socket thread it is killed, as nothing would continue it.
            if (SocketThread* thread = GetSocketThread())
                thread->AddOp(SocketOpPtr(this));
            else
                Kill();
            return;
        }
        status = Continue();
    }
    Finish(status);
}

void SocketOp::CleanupHook()
{
    // Process clears fInThread before it calls Finish, so an operation finished by the socket
    // thread does not call back into RemoveOp while Pump walks its tables.
    if (fInThread) {
        if (SocketThread* thread = GetSocketThread())
            thread->RemoveOp(SocketOpPtr(this));
    }
}

ConnectOp::ConnectOp(const AsyncSocketPtr& socket, const NetAddress& destination)
    : SocketOp(socket),
      fDestination(destination)
{
    fWant[kWrite] = true;
    fWant[kException] = true;
}

WONStatus ConnectOp::Start()
{
    return GetSocket()->Connect(fDestination);
}

WONStatus ConnectOp::Continue()
{
    return GetSocket()->WaitForConnect(TimeLeft());
}

AcceptOp::AcceptOp(const AsyncSocketPtr& socket) : SocketOp(socket)
{
    fWant[kRead] = true;
}

AsyncSocketPtr AcceptOp::GetAcceptedSocket() const
{
    AutoCrit lock(fDataLock);
    return fAccepted;
}

WONStatus AcceptOp::Continue()
{
    const AsyncSocketPtr socket = GetSocket();
    socket->WaitForRead(TimeLeft());
    AsyncSocketPtr accepted;
    const WONStatus status = socket->Accept(accepted);
    if (status == WS_Success) {
        AutoCrit lock(fDataLock);
        fAccepted = accepted;
    }
    return status;
}

WONStatus CloseOp::Continue()
{
    GetSocket()->Close();
    return WS_Success;
}

SendBytesOp::SendBytesOp(const AsyncSocketPtr& socket, const SmartPtr<ByteBuffer>& bytes)
    : SocketOp(socket),
      fBytes(bytes)
{
    fWant[kWrite] = true;
}

void SendBytesOp::SetBytes(const SmartPtr<ByteBuffer>& bytes)
{
    AutoCrit lock(fDataLock);
    // A send under way keeps its buffer, because fOffset counts into it; the new one is then
    // ignored.
    if (!IsPending())
        fBytes = bytes;
}

WONStatus SendBytesOp::Start()
{
    fOffset = 0;
    return Continue();
}

WONStatus SendBytesOp::Continue()
{
    const AsyncSocketPtr socket = GetSocket();
    const uint32_t length = fBytes ? fBytes->length() : 0;
    for (;;) {
        if (fOffset >= length)
            return WS_Success;
        socket->WaitForWrite(TimeLeft());
        uint32_t sent = 0;
        const WONStatus status = socket->Send(fBytes->data() + fOffset, length - fOffset, sent);
        // Counted before the status is judged, so a partial send is kept. With 1000 bytes of which
        // 600 went out before WS_TimedOut, the next Send starts at 600 with 400 to go.
        fOffset += sent;
        if (status != WS_TimedOut)
            return status;
        if (TimeLeft() == 0)
            return WS_TimedOut;
    }
}

RecvBytesOp::RecvBytesOp(const AsyncSocketPtr& socket, uint32_t wanted) : SocketOp(socket), fWanted(wanted)
{
    fWant[kRead] = true;
}

RecvBytesOp::~RecvBytesOp()
{
    if (fOpenedHere && fFile != nullptr)
        std::fclose(fFile);
}

void RecvBytesOp::SetPath(const std::string& path, bool append)
{
    fPath = path;
    fAppend = append;
}

SmartPtr<ByteBuffer> RecvBytesOp::GetBytes() const
{
    AutoCrit lock(fDataLock);
    return fResult;
}

SocketOpPtr RecvBytesOp::Clone()
{
    // Only the count and the limit go along; the clone has no file, path or file time and receives
    // into memory.
    SocketOpPtr clone(new RecvBytesOp(GetSocket(), fWanted));
    static_cast<RecvBytesOp*>(clone.Get())->fLimit = fLimit;
    return clone;
}

WONStatus RecvBytesOp::Start()
{
    fReceived = 0;
    fOpenedHere = false;
    fBuffer.clear();
    {
        AutoCrit lock(fDataLock);
        fResult.Reset();
    }
    if (fFile == nullptr && !fPath.empty()) {
        fFile = std::fopen(fPath.c_str(), fAppend ? "a+b" : "wb");
        if (fFile == nullptr)
            return WS_FailedToOpenFile;
        fOpenedHere = true;
    }
    fRoom = nullptr;
    if (fWanted > 0 && fFile == nullptr) {
        if (fGivenRoom != nullptr) {
            fRoom = fGivenRoom;
        } else {
            fBuffer.resize(fWanted);  // left unwritten: the receive writes it
            fRoom = fBuffer.data();
        }
    }
    // This receive's own step: the message receive's phases are driven by its caller.
    return RecvBytesOp::Continue();
}

WONStatus RecvBytesOp::Continue()
{
    const AsyncSocketPtr socket = GetSocket();
    for (;;) {
        socket->WaitForRead(TimeLeft());
        WONStatus status = WS_Success;
        uint32_t got = 0;
        if (fWanted == 0 || fFile != nullptr) {
            uint8_t chunk[1024];
            uint32_t room = sizeof chunk;
            // Asks for no more than is missing, as further bytes belong to the next receive: of
            // 5000 wanted, four full chunks give 4096 and the next asks for 904.
            if (fWanted > 0 && fWanted - fReceived < room)
                room = fWanted - fReceived;
            status = socket->Recv(chunk, room, got);
            // The chunk that would pass the limit is dropped whole: it is neither stored nor added
            // to fReceived.
            if (got > 0 && fWanted == 0 && fReceived + got > fLimit)
                return End(WS_RecvMsg_InvalidMessageLength);
            if (got > 0 && fFile != nullptr) {
                if (std::fwrite(chunk, 1, got, fFile) != got)
                    return End(WS_FailedToWriteToFile);
            } else if (got > 0) {
                fBuffer.insert(fBuffer.end(), chunk, chunk + got);
            }
            // A full chunk is not the end of what waits.
            if (status == WS_Success && got == room && fWanted == 0)
                status = WS_TimedOut;
        } else {
            status = socket->Recv(fRoom + fReceived, fWanted - fReceived, got);
        }
        fReceived += got;
        // The count is checked before the status, so a receive that has all its bytes succeeds
        // even if the same Recv reported the peer's close.
        if (fWanted > 0 && fReceived >= fWanted)
            return End(WS_Success);
        if (fWanted == 0 && status == WS_AsyncSocket_Shutdown)
            return End(WS_Success);
        if (status == WS_Success)
            continue;
        // A counted receive cut short by the peer's close leaves here too, without End, so
        // GetBytes stays null while GetBytesReceived tells how much came.
        if (status != WS_TimedOut)
            return status;
        if (got > 0)
            continue;
        if (TimeLeft() == 0)
            return WS_TimedOut;
    }
}

WONStatus RecvBytesOp::End(WONStatus status)
{
    if (fFile != nullptr)
        return EndFile(status);
    if (fRoom != nullptr && fRoom == fGivenRoom)
        return status;
    fBuffer.resize(fReceived);
    SmartPtr<ByteBuffer> result(new ByteBuffer(std::move(fBuffer)));
    fBuffer = {};
    AutoCrit lock(fDataLock);
    fResult = result;
    return status;
}

WONStatus RecvBytesOp::EndFile(WONStatus status)
{
    if (fFile == nullptr)
        return status;
    bool failed = false;
    if (fOpenedHere) {
        // Closed before the times are set, because the close flushes buffered bytes and that write
        // would change the modification time again. For the same reason a failed close counts as a
        // failed write.
        failed = std::fclose(fFile) != 0;
        if (!failed && fFileTime != 0)
            failed = !nPlatform::SetFileTimes(fPath, static_cast<int64_t>(fFileTime));
        fOpenedHere = false;
    } else if (fFileTime != 0) {
        failed = !nPlatform::SetStreamTimes(fFile, static_cast<int64_t>(fFileTime));
    }
    if (failed && status == WS_Success)
        status = WS_FailedToWriteToFile;
    fFile = nullptr;
    return status;
}

void RecvBytesOp::CleanupHook()
{
    SocketOp::CleanupHook();
    // Still set when the receive ended without End, as on a timeout, a kill or a socket error.
    if (fFile != nullptr)
        EndFile(GetStatus());
}

SmartPtr<ByteBuffer> RecvMsgOp::GetMessage() const
{
    AutoCrit lock(fDataLock);
    return fMessage;
}

WONStatus RecvMsgOp::Start()
{
    fPhase = 1;
    {
        AutoCrit lock(fDataLock);
        fMessage.Reset();
    }
    fFieldSize = GetSocket()->GetLengthFieldSize();
    if (fFieldSize != 1 && fFieldSize != 2 && fFieldSize != 4)
        return WS_RecvMsg_InvalidLengthFieldSize;
    SetWanted(fFieldSize);
    SetRoom(fPrefix);
    const WONStatus status = RecvBytesOp::Start();
    return status == WS_Success ? LengthStep() : status;
}

WONStatus RecvMsgOp::Continue()
{
    const WONStatus status = RecvBytesOp::Continue();
    if (status != WS_Success)
        return status;
    return fPhase == 1 ? LengthStep() : BodyStep();
}

WONStatus RecvMsgOp::LengthStep()
{
    // Set before the body receive starts, so that a WS_TimedOut from it resumes in BodyStep.
    fPhase = 2;
    SetRoom(nullptr);
    ReadBuffer reader(fPrefix, fFieldSize);
    const uint32_t length = reader.ReadLength(fFieldSize);
    // An empty body is refused, which also keeps SetWanted from getting 0, the value for receiving
    // until the close. With a 4-byte field, length 7 gives a body of 3 and length 4 is refused.
    if (!(length > fFieldSize && length < kLengthLimit))
        return WS_RecvMsg_InvalidMessageLength;
    SetWanted(length - fFieldSize);
    const WONStatus status = RecvBytesOp::Start();
    return status == WS_Success ? BodyStep() : status;
}

WONStatus RecvMsgOp::BodyStep()
{
    AutoCrit lock(fDataLock);
    // GetBytes takes fDataLock again in the same thread, so that lock has to be recursive.
    fMessage = GetBytes();
    return WS_Success;
}

RecvCRMsgOp::RecvCRMsgOp(const AsyncSocketPtr& socket) : SocketOp(socket)
{
    fWant[kRead] = true;
}

SmartPtr<ByteBuffer> RecvCRMsgOp::GetMessage() const
{
    AutoCrit lock(fDataLock);
    return fLine;
}

WONStatus RecvCRMsgOp::Start()
{
    fBuffer.Reset();
    {
        AutoCrit lock(fDataLock);
        fLine.Reset();
    }
    return Continue();
}

WONStatus RecvCRMsgOp::Continue()
{
    const AsyncSocketPtr socket = GetSocket();
    for (;;) {
        socket->WaitForRead(TimeLeft());
        uint8_t byte = 0;
        uint32_t got = 0;
        // One byte at a time, so nothing after the LF is taken from the socket and the next
        // receive finds it.
        const WONStatus status = socket->Recv(&byte, 1, got);
        if (status == WS_TimedOut) {
            if (TimeLeft() == 0)
                return WS_TimedOut;
            continue;
        }
        if (status != WS_Success)
            return status;
        const uint32_t length = fBuffer.length();
        // An LF without a CR before it is ordinary text. For "ab" CR LF the buffer holds 3 bytes
        // when the LF comes, and the line becomes a, b, 0.
        if (byte == 10 && length > 0 && fBuffer.data()[length - 1] == 13) {
            fBuffer.data()[length - 1] = 0;
            ByteStorage line(fBuffer.data(), fBuffer.data() + length);
            fBuffer.Reset();
            AutoCrit lock(fDataLock);
            fLine.Reset(new ByteBuffer(std::move(line)));
            return WS_Success;
        }
        // Checked after the line end, so 8192 bytes including the CR still pass when the LF
        // follows.
        if (length >= kLineLimit)
            return WS_RecvMsg_InvalidMessageLength;
        fBuffer.AppendByte(byte);
    }
}

}  // namespace WONAPI
