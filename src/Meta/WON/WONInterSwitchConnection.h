#pragma once
// tWONInterSwitchConnection: a link between switches carried by the online library's
// queue socket, in the messages of LinkMessages.h.
//
// An outgoing link (by address) connects when the switch directory opens it, within
// kConnectTimeoutMs; a connect that fails or never completes is reported lost. Once the
// listener's challenge (kind 4) arrives it sends its connection request (kind 1) with its
// credentials, at once and then every kRequestPeriodMs of the heartbeat clock until the
// listener accepts it (kind 2). A kind 1 on an outgoing link, a second challenge, or an
// acceptance before any request closes it: such a peer is no central switch of ours.
//
// An accepted link (made by the listener for an accepted socket) receives at once; the
// listener puts it on its waiting list and then sends the challenge (SendChallenge). Its
// first connection request goes to the listener's AdmitConnection with the challenge;
// once the switch directory attaches it, it logs "Connection authenticated (n)" and sends
// the acceptance. Packet bytes before that are dropped; later requests are ignored; a
// request before the challenge, a malformed request, an acceptance or a challenge close
// it. A watchdog link answers pings and drops everything else with an Error.
//
// Sends are cut into pieces of at most 32,767 bytes; more than kMaxQueuedBytes waiting
// closes the link. An outgoing link holds the packets it is given until it is accepted
// (the far end drops them before) and then sends them first. When the socket closes under the link (the peer, a reset,
// a bad length), the whole packets not yet sent go back to the directory (ReturnUnsent), then the loss is reported
// (ConnectionLost). Close ends the link without the "lost" line and without giving packets back; the directory still
// learns it is gone.
//
// The socket's completions hold the link until it closes: a link lives until it is
// closed, by either side.
#include "Meta/WON/LinkCredentials.h"
#include "common/Thread/Callback.h"
#include "common/Thread/Optex.h"
#include "common/Timer/HeartbeatTimer.h"
#include "online/WONAPI/NetAddress.h"
#include "online/WONAPI/QueueSocket.h"
#include "switch/InterSwitchConnection.h"
#include "switch/InterSwitchServer.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class tWONInterSwitchConnection : public nSwitch::tInterSwitchConnection {
public:
    static constexpr size_t kMaxQueuedBytes = 64u * 1024 * 1024;
    static constexpr uint32_t kRequestPeriodMs = 2000;
    static constexpr uint32_t kConnectTimeoutMs = 5000;

    // An outgoing link to an address.
    tWONInterSwitchConnection(const WONAPI::NetAddress& address, tLinkCredentials credentials);
    // An outgoing link to the central switch listed under the campaign name in the
    // directory log-on's listing (tWonLogon::GetServerInfo), at its address. A name that
    // is not listed is logged as an Error and the link has no address (IsListed false):
    // it is not to be opened.
    tWONInterSwitchConnection(const std::string& centralName, tLinkCredentials credentials);
    // The link of an accepted socket (receiving at once).
    tWONInterSwitchConnection(const WONAPI::SmartPtr<WONAPI::QueueSocket>& socket,
                              tRefPtr<nSwitch::tInterSwitchServer> server, bool watchdog);
    ~tWONInterSwitchConnection() override;

    void SetSwitchDirectory(tRefPtr<nSwitch::tLinkDirectory> directory, int32_t switchID,
                            const nSwitch::tOrigin& origin) override;
    bool IsConnected() const override;
    void Close() override;
    bool IsClosed() const override;
    void Reserved() {}
    bool Open() override;
    std::string GetPeerAddress() const override;

    // The accepted side's challenge (not for a watchdog link); false when no random bytes
    // could be had, and the link is closed.
    bool SendChallenge();
    // The socket's number, for log lines (-1 without one).
    int GetSocketNumber() const;
    bool IsAccepted() const { return fAccepted; }
    // Whether the link has an address to connect to (by name: whether the name is listed).
    bool IsListed() const { return fAddress.IsValid() && fAddress.GetPort() != 0; }
    const std::string& GetCentralName() const { return fCentralName; }
    // When the central switch was listed (by name), 0 otherwise.
    int32_t GetListingTime() const { return fListingTime; }

    // One received message body, as the socket's receive hands it on (tests and fuzzing
    // call it directly).
    void HandleMessage(const uint8_t* body, uint32_t length);

protected:
    void SendBytes(uint32_t count, const uint8_t* data) override;

private:
    struct tQueuedPiece {
        WONAPI::SmartPtr<WONAPI::AsyncOp> fOp;
        WONAPI::SmartPtr<WONAPI::ByteBuffer> fMessage;  // prefix, kind, piece
        bool fFirstOfPacket;
    };

    void SetUp();
    // Ends the link once: the packets not sent back to the directory when the peer went
    // away, then the loss.
    void Lose(bool giveBack);
    // A link that closed before its admission leaves the listener's waiting list.
    void LeaveServer();
    void StartReceiving();
    void OnMessage(const WONAPI::AsyncOpPtr& op);
    void OnClosed(const WONAPI::AsyncOpPtr& op);
    void OnConnected(const WONAPI::AsyncOpPtr& op);
    void RequestTick(uint32_t);
    void SendConnectionRequest();
    void SendMessage(const uint8_t* body, uint32_t length);
    // Queues one message on the socket; false when the socket is gone.
    bool QueueMessage(const WONAPI::SmartPtr<WONAPI::ByteBuffer>& message, bool piece, bool firstOfPacket);
    void HandleRequest(const uint8_t* body, uint32_t length);
    void HandleChallenge(const uint8_t* body, uint32_t length);
    void HandleAccepted();
    // Admitted: the packets held so far go out, in order, before any later one.
    void SendHeld();
    void HandlePing(const uint8_t* body, uint32_t length);
    // Closes the socket and lets the completions go (under the socket lock).
    void ReleaseSocket();
    // The stream bytes of the whole packets still waiting to be sent, from the first not
    // wholly sent.
    std::vector<uint8_t> TakeUnsent();
    void ProtocolFault(const std::string& reason);

    tLinkCredentials fCredentials;
    bool fWatchdog = false;
    WONAPI::NetAddress fAddress;
    std::string fPeerAddress;
    std::string fCentralName;
    int32_t fListingTime = 0;

    mutable tOptex fSocketLock{4000};
    WONAPI::SmartPtr<WONAPI::QueueSocket> fSocket;
    std::atomic<int> fSocketNumber{-1};
    // Kind-0 pieces not known to be sent (without an operation: held until admitted),
    // under the socket lock.
    std::deque<tQueuedPiece> fQueued;
    size_t fQueuedBytes = 0;

    const bool fIncoming;
    std::atomic<bool> fClosing{false};
    std::atomic<bool> fConnecting{false};
    std::atomic<bool> fOpen{false};
    std::atomic<bool> fConnected{false};
    std::atomic<bool> fLost{false};

    tOptex fRequestLock{4000};
    std::atomic<bool> fAccepted{false};
    bool fChallengeSent = false;  // accepted side
    bool fRequested = false;      // accepted side: the request went to the listener
    bool fChallengeSeen = false;  // outgoing side
    bool fRequestSent = false;    // outgoing side
    std::array<uint8_t, nSwitch::tAdmissionRequest::kChallengeBytes> fChallenge{};
    tRefPtr<nSwitch::tInterSwitchServer> fpSwitchServer;

    tMemberCallback<tWONInterSwitchConnection, uint32_t> fRequestCallback{this,
                                                                          &tWONInterSwitchConnection::RequestTick};
    std::unique_ptr<tHeartbeatTimer> fRequestTimer;
};
