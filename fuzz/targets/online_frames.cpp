// The online library's framing: the input's first byte picks the length-field size (0 to
// 4) and the receive (messages or lines); the rest is written as a stream into a loopback
// connection, closed after it. Receives run until one does not succeed: each gives a whole
// message of the length its prefix says (more than the field, less than 256,000) or a
// length status, and a line never holds more than 8 KiB.
#include "FuzzSupport.h"
#include "online/WONAPI/QueueSocket.h"
#include "platform/NetSocket.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

using nPlatform::tNetSocket;

tNetSocket& Listener()
{
    static tNetSocket listener = [] {
        tNetSocket socket;
        if (socket.Open(tNetSocket::eKind::kStream) != 0 || socket.Bind(0, true) != 0 || socket.Listen(16) != 0)
            __builtin_trap();
        return socket;
    }();
    return listener;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::tReader input(data, size);
    const uint8_t choice = input.U8();
    const uint8_t fieldSize = choice % 5;
    const bool lines = (choice & 0x80) != 0;
    const std::string stream = input.Rest();

    WONAPI::SmartPtr<WONAPI::BlockingSocket> socket(new WONAPI::BlockingSocket);
    socket->SetLengthFieldSize(fieldSize);
    if (socket->ConnectBlock(WONAPI::NetAddress(0x7F000001u, Listener().LocalPort()), 5000) != WONAPI::WS_Success)
        __builtin_trap();
    tNetSocket writer;
    uint32_t ip = 0;
    uint16_t port = 0;
    if (Listener().WaitReadable(5000) != tNetSocket::eWait::kReady || Listener().Accept(writer, ip, port) != 0)
        __builtin_trap();
    size_t done = 0;
    while (done < stream.size()) {
        size_t sent = 0;
        const int result = writer.Send(stream.data() + done, stream.size() - done, sent);
        if (result == nPlatform::kWsaWouldBlock) {
            writer.WaitWritable(1000);
            continue;
        }
        if (result != 0)
            __builtin_trap();
        done += sent;
    }
    writer.Close();

    size_t consumed = 0;
    for (;;) {
        WONAPI::SmartPtr<WONAPI::ByteBuffer> message;
        const WONAPI::WONStatus status = lines ? socket->RecvCRMsg(message, 5000) : socket->RecvMsg(message, 5000);
        if (status != WONAPI::WS_Success) {
            if (status == WONAPI::WS_TimedOut)
                __builtin_trap();  // the stream ended: every receive ends with it
            if (!lines && (fieldSize == 0 || fieldSize == 3) && status != WONAPI::WS_RecvMsg_InvalidLengthFieldSize)
                __builtin_trap();
            break;
        }
        if (lines) {
            if (message->length() == 0 || message->length() > WONAPI::RecvCRMsgOp::kLineLimit + 1 ||
                message->data()[message->length() - 1] != 0)
                __builtin_trap();
            consumed += message->length() + 1;
        } else {
            const uint32_t total = message->length() + fieldSize;
            if (total <= fieldSize || total >= WONAPI::RecvMsgOp::kLengthLimit)
                __builtin_trap();
            if (std::memcmp(message->data(), stream.data() + consumed + fieldSize, message->length()) != 0)
                __builtin_trap();
            consumed += total;
        }
        if (consumed > stream.size())
            __builtin_trap();
        nFuzz::Observe(message->length());
    }
    socket->Close();
    return 0;
}
