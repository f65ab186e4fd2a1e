// Firewall detection against small detectors of the test on loopback: each reads the
// request as the detector does and, as scripted, connects back to the port it names.
#include "online/WONAPI/DetectFirewallOp.h"

#include "online/WONAPI/WONAPICore.h"
#include "online/testing/LoopbackServer.h"
#include "online/testing/OnlineTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <mutex>

namespace WONAPI {
namespace {

using nOnlineTest::Bytes;
using nOnlineTest::ByteWriter;
using nOnlineTest::LoopbackConnection;
using nOnlineTest::LoopbackServer;
using nPlatform::tNetSocket;

// The script of a detector: kWrongType answers with message type 1 where 2 is expected, and
// kSilent reads the request but does not answer.
enum class Verdict { kConnectBack, kBehindFirewall, kWrongType, kSilent };

class Detector {
public:
    explicit Detector(Verdict verdict)
        : fVerdict(verdict),
          fServer([this](LoopbackConnection& connection) { Serve(connection); })
    {
    }

    NetAddress Address() const { return fServer.Address(); }
    int Connections() const { return fServer.Connections(); }
    std::vector<Bytes> Requests() { return fRecord.Requests(); }
    bool ConnectedBack() const { return fConnectedBack; }

private:
    // Handles one connection: record the request, try the port if scripted to, answer, then hold
    // the connection.
    void Serve(LoopbackConnection& connection)
    {
        Bytes request;
        if (!connection.ReadFrame(2, request))
            return;
        fRecord.Add(request);
        // The answer stays -17 unless a connection back succeeds.
        int16_t status = -17;
        if (fVerdict == Verdict::kConnectBack && request.size() == 15) {
            // The port follows the 2-byte length and the 5 header bytes, low byte first, hence
            // offsets 7 and 8. The size test before it keeps both reads inside the request.
            const uint16_t port = static_cast<uint16_t>(request[7] | (request[8] << 8));
            tNetSocket back;
            // Stays -1 if the socket cannot be opened or the connect is refused at once, so only a
            // completed connection counts as reachable.
            int error = -1;
            if (back.Open(tNetSocket::eKind::kStream) == 0) {
                // The connect is non-blocking: it may finish at once, or report that it is in
                // progress and leave the result to WaitConnected.
                const int started = back.Connect(0x7F000001u, port);
                if (started == 0)
                    error = 0;
                else if (started == nPlatform::kWsaInProgress)
                    back.WaitConnected(nOnlineTest::kBoundMs, error);
            }
            fConnectedBack = error == 0;
            status = fConnectedBack ? 0 : -17;
        }
        if (fVerdict != Verdict::kSilent)
            connection.Write(ByteWriter()
                                 .Header(3, fVerdict == Verdict::kWrongType ? 1 : 2)
                                 .U16(static_cast<uint16_t>(status))
                                 .Framed(2));
        // Leaves closing to the operation. For the silent detector this matters most: ending the
        // connection here would give the operation an event to react to instead of silence.
        connection.WaitClosed();
    }

    const Verdict fVerdict;
    nOnlineTest::RequestRecord fRecord;
    // Written in the server's callback and read by the test body, hence atomic.
    std::atomic<bool> fConnectedBack{false};
    // Declared last, so the record and the flag its callback uses are built before it and
    // destroyed after it.
    LoopbackServer fServer;
};

using DetectFirewall = nOnlineTest::OnlineCoreTest;

TEST_F(DetectFirewall, ThePortTheSystemChoseIsSentAndReachable)
{
    Detector detector(Verdict::kConnectBack);
    SmartPtr<DetectFirewallOp> detect(new DetectFirewallOp(Context({detector.Address()})));
    detect->SetMaxConnectWait(30);
    EXPECT_EQ(RunAndWait(*detect), WS_Success);
    EXPECT_TRUE(detector.ConnectedBack());
    // Read after the run, because the port is 0 until the operation has bound its socket.
    const uint16_t port = detect->GetListenPort();
    EXPECT_NE(port, 0);
    ASSERT_EQ(detector.Requests().size(), 1u);
    // 0F 00 is the total of 15, followed by the header with service 3 and type 1, the port, and a
    // true flag. 20 4E 00 00 is 20000, the connect time-out, which shows that the 30 given to
    // SetMaxConnectWait is not sent. A false flag ends the message.
    const Bytes expected =
        Bytes{0x0F, 0x00, 0x05, 0x03, 0x00, 0x01, 0x00, static_cast<uint8_t>(port), static_cast<uint8_t>(port >> 8),
              0x01, 0x20, 0x4E, 0x00, 0x00, 0x00};
    EXPECT_EQ(detector.Requests()[0], expected);
    EXPECT_EQ(detect->GetMaxConnectWait(), 30u);

    // Blocking, the same.
    Detector again(Verdict::kConnectBack);
    SmartPtr<DetectFirewallOp> blocking(new DetectFirewallOp(Context({again.Address()})));
    EXPECT_TRUE(blocking->RunBlock(60000));
    EXPECT_TRUE(again.ConnectedBack());
}

TEST_F(DetectFirewall, VerdictsAndFailures)
{
    // Behind a firewall: -17, sign-extended.
    Detector refusing(Verdict::kBehindFirewall);
    SmartPtr<DetectFirewallOp> behind(new DetectFirewallOp(Context({refusing.Address()})));
    EXPECT_EQ(RunAndWait(*behind), WS_CommServ_BehindFirewall);

    // A reply of another message type moves on to the next detector.
    Detector wrong(Verdict::kWrongType);
    Detector right(Verdict::kConnectBack);
    // The order of the addresses matters: the wrong detector has to be asked first for the move to
    // the next one to be seen. The counts below show that each was asked once.
    SmartPtr<DetectFirewallOp> moving(new DetectFirewallOp(Context({wrong.Address(), right.Address()})));
    EXPECT_EQ(RunAndWait(*moving), WS_Success);
    EXPECT_EQ(wrong.Requests().size(), 1u);
    EXPECT_EQ(right.Requests().size(), 1u);

    // A silent detector keeps the run waiting until the caller's limit.
    Detector silent(Verdict::kSilent);
    SmartPtr<DetectFirewallOp> waiting(new DetectFirewallOp(Context({silent.Address()})));
    // The operation has no receive time-out of its own, so the limit of 300 given here is what
    // ends it.
    EXPECT_EQ(RunAndWait(*waiting, 300), WS_TimedOut);
}

TEST_F(DetectFirewall, APortInUseEndsTheRunWithNothingSent)
{
    // Holds a port with a live listener. The operation's stream bind asks for address reuse, yet
    // must still be refused while this socket listens.
    tNetSocket taken;
    ASSERT_EQ(taken.Open(tNetSocket::eKind::kStream), 0);
    ASSERT_EQ(taken.Bind(0, false), 0);
    ASSERT_EQ(taken.Listen(5), 0);
    Detector detector(Verdict::kConnectBack);
    SmartPtr<DetectFirewallOp> detect(new DetectFirewallOp(Context({detector.Address()})));
    detect->SetListenPort(taken.LocalPort());
    EXPECT_EQ(RunAndWait(*detect), WS_WSAEADDRINUSE);
    // The status alone would not show whether the detector had been contacted before the run
    // failed.
    EXPECT_EQ(detector.Connections(), 0);

    // Without a listening socket of its own the port is only sent.
    SmartPtr<DetectFirewallOp> told(new DetectFirewallOp(Context({detector.Address()})));
    // The port now belongs to the socket above. The system completes connections into its backlog
    // without an accept, so the detector still gets through and the verdict is success.
    told->SetListen(false);
    told->SetListenPort(taken.LocalPort());
    EXPECT_EQ(RunAndWait(*told), WS_Success);
    // One request over both runs also confirms that the failed run sent none.
    ASSERT_EQ(detector.Requests().size(), 1u);
    EXPECT_EQ(detector.Requests()[0][7] | (detector.Requests()[0][8] << 8), taken.LocalPort());
}

}  // namespace
}  // namespace WONAPI
