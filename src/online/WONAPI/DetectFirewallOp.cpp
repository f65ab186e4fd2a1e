/*
 * Tests reachability with a request that names a listening port, so the listener has to exist
 * before the message is built. RunHook binds, listens and stores the actual port, then hands over
 * to ServerRequestOp::RunHook; BuildRequest puts that port into the message and CheckResponse
 * turns the reply into the final status. fDataLock guards the port and the held socket.
 */
#include "online/WONAPI/DetectFirewallOp.h"

#include "online/WONAPI/DirEntity.h"

namespace WONAPI {

namespace {

constexpr uint16_t kFirewallService = 3;
constexpr uint16_t kDetectRequest = 1;
constexpr uint16_t kDetectReply = 2;

}  // namespace

DetectFirewallOp::DetectFirewallOp(const SmartPtr<ServerContext>& context) : ServerRequestOp(context)
{
    fLengthFieldSize = 2;
    fRecvTimeout = OP_TIMEOUT_INFINITE;
}

uint16_t DetectFirewallOp::GetListenPort() const
{
    AutoCrit lock(fDataLock);
    return fListenPort;
}

void DetectFirewallOp::RunHook()
{
    if (fListen) {
        SmartPtr<BlockingSocket> socket(new BlockingSocket(AsyncSocket::TCP));
        WONStatus status = socket->Bind(GetListenPort(), false);
        if (status == WS_Success)
            status = socket->Listen(5);
        if (status != WS_Success) {
            socket->Close();
            Finish(status);
            return;
        }
        AutoCrit lock(fDataLock);
        fListenSocket = socket;
        // Port 0 is replaced here by the number the system chose, so a later run of the same
        // object asks for that number again.
        fListenPort = socket->GetLocalPort();
    }
    ServerRequestOp::RunHook();
}

void DetectFirewallOp::CleanupHook()
{
    CloseHeldSocket(fDataLock, fListenSocket);
    ServerRequestOp::CleanupHook();
}

WONStatus DetectFirewallOp::BuildRequest()
{
    WriteBuffer out(2);
    AppendServerHeader(out, kFirewallService, kDetectRequest);
    out.AppendShort(GetListenPort());
    out.AppendBool(true);
    out.AppendLong(fConnectTimeout);
    out.AppendBool(false);
    out.ToByteBuffer(fRequest);
    return WS_ServerReq_Recv;
}

WONStatus DetectFirewallOp::CheckResponse()
{
    ReadBuffer reader(fReply->data(), fReply->length());
    if (!ReadServerHeader(reader, kFirewallService, kDetectReply))
        return WS_ServerReq_TryNextServer;
    // The 16-bit verdict is sign-extended to match the negative status values: 0xFFEF becomes -17,
    // not 65519.
    return static_cast<int16_t>(reader.ReadShort());
}

}  // namespace WONAPI
