#pragma once
// Socket operations: each first tries its action without blocking (Start). When that is
// not done yet (WS_TimedOut), an asynchronous operation goes to the socket thread, which
// calls Continue whenever the socket is ready until it answers anything else; a blocking
// one calls Continue once, which waits with the time left. Clone gives a fresh operation
// of the same kind on the same socket (the repeating receives and accepts).
#include "online/WONAPI/AsyncOp.h"
#include "online/WONAPI/AsyncSocket.h"
#include "online/WONAPI/Buffers.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace WONAPI {

class SocketOp;
using SocketOpPtr = SmartPtr<SocketOp>;

class SocketOp : public AsyncOp {
public:
    enum Set { kRead = 0, kWrite = 1, kException = 2 };

    explicit SocketOp(const AsyncSocketPtr& socket = AsyncSocketPtr()) : fSocket(socket) {}

    void SetSocket(const AsyncSocketPtr& socket);
    AsyncSocketPtr GetSocket() const;
    virtual SocketOpPtr Clone() { return {}; }

    // The socket thread's step: Continue, where WS_TimedOut means not done yet.
    WONStatus ContinueFromThread() { return Continue(); }
    bool Wants(Set set) const { return fWant[set]; }

    // Kept by the socket thread under its lock.
    std::atomic<bool> fInThread{false};
    int fIndex[3] = {-1, -1, -1};

protected:
    void RunHook() override;
    void CleanupHook() override;
    virtual WONStatus Start() { return Continue(); }
    virtual WONStatus Continue() = 0;

    bool fWant[3] = {false, false, false};

private:
    AsyncSocketPtr fSocket;
};

class ConnectOp : public SocketOp {
public:
    ConnectOp(const AsyncSocketPtr& socket, const NetAddress& destination);

protected:
    WONStatus Start() override;
    WONStatus Continue() override;

private:
    NetAddress fDestination;
};

class AcceptOp : public SocketOp {
public:
    explicit AcceptOp(const AsyncSocketPtr& socket = AsyncSocketPtr());
    AsyncSocketPtr GetAcceptedSocket() const;
    SocketOpPtr Clone() override { return SocketOpPtr(new AcceptOp(GetSocket())); }

protected:
    WONStatus Continue() override;

private:
    AsyncSocketPtr fAccepted;
};

class CloseOp : public SocketOp {
public:
    explicit CloseOp(const AsyncSocketPtr& socket = AsyncSocketPtr()) : SocketOp(socket) {}

protected:
    WONStatus Continue() override;
};

class SendBytesOp : public SocketOp {
public:
    SendBytesOp(const AsyncSocketPtr& socket = AsyncSocketPtr(),
                const SmartPtr<ByteBuffer>& bytes = SmartPtr<ByteBuffer>());
    void SetBytes(const SmartPtr<ByteBuffer>& bytes);

protected:
    WONStatus Start() override;
    WONStatus Continue() override;

private:
    SmartPtr<ByteBuffer> fBytes;
    uint32_t fOffset = 0;
};

class SendMsgOp : public SendBytesOp {
public:
    SendMsgOp(const AsyncSocketPtr& socket, const SmartPtr<ByteBuffer>& message) : SendBytesOp(socket, message) {}
    explicit SendMsgOp(const SmartPtr<ByteBuffer>& message) : SendBytesOp(AsyncSocketPtr(), message) {}
};

// Receives a number of bytes, or (wanted 0) everything until the peer closes: into memory
// up to a limit (16 MiB unless the caller gives another; more ends the operation with
// WS_RecvMsg_InvalidMessageLength), or into a file given as a stream or a path (bounded
// by the number wanted or the same limit). A counted receive into memory reads straight
// into a block made for the whole count, which becomes the result. With a file time
// (seconds since 1970, 0 for none) the file's access and write times are set to it when
// the receive ends the file; a failure to do so is WS_FailedToWriteToFile.
class RecvBytesOp : public SocketOp {
public:
    static constexpr uint32_t kDefaultLimit = 16u * 1024 * 1024;

    explicit RecvBytesOp(const AsyncSocketPtr& socket = AsyncSocketPtr(), uint32_t wanted = 0);
    ~RecvBytesOp() override;

    void SetWanted(uint32_t wanted) { fWanted = wanted; }
    void SetLimit(uint32_t limit) { fLimit = limit; }
    void SetFile(std::FILE* file) { fFile = file; }
    void SetPath(const std::string& path, bool append);
    void SetFileTime(std::time_t time) { fFileTime = time; }
    SmartPtr<ByteBuffer> GetBytes() const;
    uint32_t GetBytesReceived() const { return fReceived; }
    SocketOpPtr Clone() override;

protected:
    WONStatus Start() override;
    WONStatus Continue() override;
    void CleanupHook() override;
    // Room of the caller's for the next counted receive (at least the number wanted),
    // kept there and not made the result; null: a block of the receive's own.
    void SetRoom(uint8_t* room) { fGivenRoom = room; }

private:
    WONStatus End(WONStatus status);
    WONStatus EndFile(WONStatus status);

    ByteStorage fBuffer;  // what came so far (its size is reserved room)
    uint8_t* fGivenRoom = nullptr;
    uint8_t* fRoom = nullptr;  // where a counted receive into memory puts its bytes
    SmartPtr<ByteBuffer> fResult;
    uint32_t fWanted;
    uint32_t fReceived = 0;
    uint32_t fLimit = kDefaultLimit;
    std::FILE* fFile = nullptr;
    std::string fPath;
    std::time_t fFileTime = 0;
    bool fAppend = false;
    bool fOpenedHere = false;
};

// One framed message: a length field of the socket's size (1, 2 or 4 bytes, else
// WS_RecvMsg_InvalidLengthFieldSize) holding the message's total length L, which must be
// more than the field and less than 256,000 (else WS_RecvMsg_InvalidMessageLength), then
// the body. The message is the body.
class RecvMsgOp : public RecvBytesOp {
public:
    static constexpr uint32_t kLengthLimit = 256000;

    explicit RecvMsgOp(const AsyncSocketPtr& socket = AsyncSocketPtr()) : RecvBytesOp(socket) {}
    SmartPtr<ByteBuffer> GetMessage() const;
    SocketOpPtr Clone() override { return SocketOpPtr(new RecvMsgOp(GetSocket())); }

protected:
    WONStatus Start() override;
    WONStatus Continue() override;

private:
    WONStatus LengthStep();
    WONStatus BodyStep();

    int fPhase = 1;
    uint8_t fFieldSize = 4;
    uint8_t fPrefix[4] = {};  // the length field, read into place
    SmartPtr<ByteBuffer> fMessage;
};

// One line ending in CR LF: the line is its text and a 0 byte in place of the CR. A line
// of more than 8 KiB ends the operation with WS_RecvMsg_InvalidMessageLength.
class RecvCRMsgOp : public SocketOp {
public:
    static constexpr uint32_t kLineLimit = 8 * 1024;

    explicit RecvCRMsgOp(const AsyncSocketPtr& socket = AsyncSocketPtr());
    SmartPtr<ByteBuffer> GetMessage() const;
    SocketOpPtr Clone() override { return SocketOpPtr(new RecvCRMsgOp(GetSocket())); }

protected:
    WONStatus Start() override;
    WONStatus Continue() override;

private:
    WriteBuffer fBuffer{0};
    SmartPtr<ByteBuffer> fLine;
};

}  // namespace WONAPI
