/*
 * Carries switch packets over a queue socket, as either the connecting or the accepting end of a
 * link. The accepting end sends a challenge, the connecting end answers with requests, and an
 * acceptance opens the way for packets. Outgoing packets are cut into pieces and remembered in
 * fQueued until sent, so a lost link can hand whole packets back. fSocketLock guards the socket
 * and that queue; fRequestLock guards the handshake flags, the challenge and the listener
 * reference. Every ending goes through Lose, which reports it once.
 */
#include "Meta/WON/WONInterSwitchConnection.h"

#include "Meta/WON/LinkMessages.h"
#include "Meta/WON/WONMemberCallback.h"
#include "Meta/WON/WonLogon.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"
#include "online/WONAPI/SocketOp.h"
#include "platform/RandomBytes.h"

#include <algorithm>
#include <utility>

namespace {

using WONAPI::WONStatus;

// Bytes in front of the packet data in each piece: the length field, then one byte for the kind.
constexpr uint32_t kPieceHeader = nLinkMessages::kLengthField + 1;

}  // namespace

// Only prepares the socket; nothing connects until Open. The timer exists only on outgoing links,
// so code shared with accepted links tests the pointer first.
tWONInterSwitchConnection::tWONInterSwitchConnection(const WONAPI::NetAddress& address, tLinkCredentials credentials)
    : fCredentials(std::move(credentials)),
      fAddress(address),
      fPeerAddress(address.GetHostString()),
      fSocket(new WONAPI::QueueSocket(WONAPI::AsyncSocket::TCP)),
      fIncoming(false),
      fRequestTimer(std::make_unique<tHeartbeatTimer>())
{
    SetUp();
}

tWONInterSwitchConnection::tWONInterSwitchConnection(const std::string& centralName, tLinkCredentials credentials)
    : fCredentials(std::move(credentials)),
      fCentralName(centralName),
      fSocket(new WONAPI::QueueSocket(WONAPI::AsyncSocket::TCP)),
      fIncoming(false),
      fRequestTimer(std::make_unique<tHeartbeatTimer>())
{
    tWonLogon::tServerEntry entry;
    // A missing name still yields a usable object with its socket set up, but fAddress stays
    // unset, and IsListed tells the caller so.
    if (tWonLogon::Instance()->GetServerInfo(centralName, &entry)) {
        fAddress = entry.fAddress;
        fListingTime = entry.fTime.GetTime();
        fPeerAddress = fAddress.GetHostString();
    } else {
        nLog::ErrorStream << "Central switch \"" << centralName << "\" is not listed on the directory"
                          << nLog::EndMessage;
    }
    SetUp();
}

// The socket is already connected, so this end skips Open and OnConnected. Without a socket the
// object is left neither open nor connecting, and IsClosed is true from the start.
tWONInterSwitchConnection::tWONInterSwitchConnection(const WONAPI::SmartPtr<WONAPI::QueueSocket>& socket,
                                                     tRefPtr<nSwitch::tInterSwitchServer> server, bool watchdog)
    : fWatchdog(watchdog),
      fSocket(socket),
      fIncoming(true),
      fpSwitchServer(std::move(server))
{
    QV_VALIDATE_TEXT(fSocket.IsValid(), "socket");
    if (!fSocket)
        return;
    fAddress = fSocket->GetDestAddr();
    fPeerAddress = fAddress.GetHostString();
    fSocketNumber = fSocket->GetHandle();
    // The close completion has to be in place before receiving starts, so that a peer leaving at
    // once is still noticed.
    SetUp();
    StartReceiving();
}

tWONInterSwitchConnection::~tWONInterSwitchConnection()
{
    // Stopped first: a request in progress ends before the members go.
    fRequestTimer.reset();
}

// Common to all three constructors. Setting the length field size makes the socket split the
// incoming stream into messages.
void tWONInterSwitchConnection::SetUp()
{
    tOptexLock lock(&fSocketLock);
    fSocket->SetCloseCompletion(MakeWONCallback(this, &tWONInterSwitchConnection::OnClosed));
    fSocket->SetLengthFieldSize(nLinkMessages::kLengthField);
}

// Starts the connect and returns; true means only that it is under way. The outcome arrives in
// OnConnected. A link that is open, connecting or closing is refused, so one connect at most is in
// progress.
bool tWONInterSwitchConnection::Open()
{
    tOptexLock lock(&fSocketLock);
    QV_VALIDATE_TEXT(fSocket.IsValid() && !fOpen, "fSocket.get() && fOpen == false");
    if (!fSocket || fOpen || fConnecting || fClosing)
        return false;
    fConnecting = true;
    WONAPI::SmartPtr<WONAPI::ConnectOp> connect(new WONAPI::ConnectOp(fSocket, fAddress));
    connect->SetCompletion(MakeWONCallback(this, &tWONInterSwitchConnection::OnConnected));
    fSocket->QueueOp(WONAPI::SocketOpPtr(connect.Get()), kConnectTimeoutMs);
    return true;
}

void tWONInterSwitchConnection::OnConnected(const WONAPI::AsyncOpPtr& op)
{
    fConnecting = false;
    // Close came while the connect was pending and has already released the socket and reported
    // the loss.
    if (fClosing)
        return;
    if (!op->Succeeded()) {
        nLog::GeneralStream << nLog::Warning << "Connection to " << fAddress.GetHostAndPortString() << " failed "
                            << WONStatusText(op->GetStatus()) << nLog::EndMessage;
        {
            tOptexLock lock(&fSocketLock);
            ReleaseSocket();
        }
        Lose(false);
        return;
    }
    {
        tOptexLock lock(&fSocketLock);
        if (fSocket)
            fSocketNumber = fSocket->GetHandle();
    }
    // The connecting end sends nothing yet: it waits for the listener's challenge.
    StartReceiving();
}

// Marks the link open before the receive is set, because OnMessage drops whatever arrives while
// fOpen is false.
void tWONInterSwitchConnection::StartReceiving()
{
    fOpen = true;
    tOptexLock lock(&fSocketLock);
    if (!fSocket)
        return;
    fSocket->SetRecvCompletion(MakeWONCallback(this, &tWONInterSwitchConnection::OnMessage));
    fSocket->SetRecvOp(WONAPI::SocketOpPtr(new WONAPI::RecvMsgOp()));
}

// Sends the challenge at most once; a repeated call returns true without sending. An outgoing or a
// watchdog link gets false and stays open.
bool tWONInterSwitchConnection::SendChallenge()
{
    {
        tOptexLock lock(&fRequestLock);
        if (!fIncoming || fWatchdog || fChallengeSent)
            return fChallengeSent;
        if (!nPlatform::RandomBytes(fChallenge.data(), fChallenge.size())) {
            nLog::ErrorStream << "No challenge for the link from " << fPeerAddress << ": "
                              << nPlatform::RandomBytesErrorText() << nLog::EndMessage;
            fChallengeSent = false;
        } else {
            // Set before the message goes out, since HandleRequest takes a request that finds this
            // flag unset as a protocol fault.
            fChallengeSent = true;
        }
    }
    if (!fChallengeSent) {
        Close();
        return false;
    }
    // The body is the kind byte followed by the challenge bytes; HandleChallenge at the far end
    // checks for exactly that length.
    std::vector<uint8_t> body{nLinkMessages::kChallenge};
    body.insert(body.end(), fChallenge.begin(), fChallenge.end());
    SendMessage(body.data(), static_cast<uint32_t>(body.size()));
    return true;
}

void tWONInterSwitchConnection::OnMessage(const WONAPI::AsyncOpPtr& op)
{
    // A failed receive is not handled here; the end of the connection is dealt with in OnClosed.
    if (!op->Succeeded() || !fOpen)
        return;
    const auto* receive = static_cast<const WONAPI::RecvMsgOp*>(op.Get());
    const WONAPI::SmartPtr<WONAPI::ByteBuffer> message = receive->GetMessage();
    if (message)
        HandleMessage(message->data(), message->length());
}

// Sorts a message by its first byte; the length field is already gone from the body. A
// ReadBufferException from the reader drops this one message and leaves the link open, unlike a
// protocol fault, which closes it.
void tWONInterSwitchConnection::HandleMessage(const uint8_t* body, uint32_t length)
{
    try {
        WONAPI::ReadBuffer reader(body, length);
        const uint8_t kind = reader.ReadByte();
        if (fWatchdog && kind != nLinkMessages::kPing) {
            nLog::ErrorStream << "A Watchdog connection receved a switch message" << nLog::EndMessage;
            return;
        }
        switch (kind) {
        case nLinkMessages::kData:
            // Nothing of an accepted link's packets counts before it is admitted.
            if (fIncoming && !fAccepted)
                return;
            // The kind byte has been read, so length is at least 1 and the subtraction cannot
            // wrap.
            ReceiveBytes(length - 1, body + 1);
            return;
        case nLinkMessages::kRequest:
            HandleRequest(body, length);
            return;
        case nLinkMessages::kAccepted:
            HandleAccepted();
            return;
        case nLinkMessages::kPing:
            HandlePing(body, length);
            return;
        case nLinkMessages::kChallenge:
            HandleChallenge(body, length);
            return;
        default:
            QV_VALIDATE_TEXT(false, "false");
            return;
        }
    } catch (const WONAPI::ReadBufferException& fault) {
        nLog::GeneralStream << nLog::Warning << "Message dropped: " << fault.what() << nLog::EndMessage;
    }
}

// Lets the first well-formed request through to the listener. Later ones are ignored, because the
// far end repeats its request until it hears the acceptance.
void tWONInterSwitchConnection::HandleRequest(const uint8_t* body, uint32_t length)
{
    if (!fIncoming) {
        // Such a peer is no central switch of ours.
        QV_VALIDATE_TEXT(fpSwitchServer.IsValid(), "fpSwitchServer.IsValid()");
        ProtocolFault("a connection request came over an outgoing link");
        return;
    }
    nSwitch::tAdmissionRequest request;
    tRefPtr<nSwitch::tInterSwitchServer> server;
    {
        tOptexLock lock(&fRequestLock);
        if (fRequested || fAccepted)
            return;
        std::string reason;
        // The first failing test supplies the reason. The empty branch is the case where
        // ParseRequest has already written its own.
        if (!fChallengeSent)
            reason = "a connection request came before the challenge";
        else if (!nLinkMessages::ParseRequest(body, length, request, reason))
            ;
        else
            fRequested = true;
        if (!fRequested) {
            ProtocolFault(reason);
            return;
        }
        // The challenge comes from this end's own copy, not from the message, so the listener
        // checks the proof against what was really sent.
        request.fChallenge = fChallenge;
        server = fpSwitchServer;
    }
    QV_VALIDATE_TEXT(server.IsValid(), "fpSwitchServer.IsValid()");
    nLog::InfoStream << "Authenticating Connection (" << fSocketNumber << ")" << nLog::EndMessage;
    // Called with fRequestLock released: attaching the link leads to SetSwitchDirectory, which
    // takes that lock itself.
    if (server)
        server->AdmitConnection(tRefPtr<nSwitch::tInterSwitchConnection>(this), request);
}

// For an accepted link, being attached to a directory is the admission. A null directory, an
// outgoing link or a link that never made a request goes no further than the base class.
void tWONInterSwitchConnection::SetSwitchDirectory(tRefPtr<nSwitch::tLinkDirectory> directory, int32_t switchID,
                                                   const nSwitch::tOrigin& origin)
{
    const bool attached = directory.IsValid();
    // The base class learns the directory first; only after that does fAccepted let packet bytes
    // through in HandleMessage.
    nSwitch::tInterSwitchConnection::SetSwitchDirectory(std::move(directory), switchID, origin);
    if (!fIncoming || !attached)
        return;
    {
        tOptexLock lock(&fRequestLock);
        if (fAccepted || !fRequested)
            return;
        fAccepted = true;
        fConnected = true;
        // An admitted link has left the waiting list. With the reference gone, LeaveServer finds
        // nothing and does not reject it when it closes later.
        fpSwitchServer.Reset();
    }
    nLog::InfoStream << "Connection authenticated (" << fSocketNumber << ")" << nLog::EndMessage;
    const uint8_t accepted = nLinkMessages::kAccepted;
    // Goes last, because the far end releases its held packets as soon as it reads this, and this
    // end must be ready to take them.
    SendMessage(&accepted, 1);
}

// Stores the listener's challenge, starts the repeat timer and sends the first request. A second
// challenge is a fault, so every repeated request proves the same bytes.
void tWONInterSwitchConnection::HandleChallenge(const uint8_t* body, uint32_t length)
{
    if (fIncoming) {
        ProtocolFault("a challenge came over an accepted link");
        return;
    }
    {
        tOptexLock lock(&fRequestLock);
        std::string reason;
        if (fChallengeSeen || fRequestSent)
            reason = "a second challenge came";
        else if (length != 1 + fChallenge.size())
            reason = "a challenge of " + std::to_string(length) + " bytes came";
        if (!reason.empty()) {
            ProtocolFault(reason);
            return;
        }
        std::copy_n(body + 1, fChallenge.size(), fChallenge.begin());
        fChallengeSeen = true;
    }
    // Counted from before the first request goes, so the next one is due one period
    // after it at the latest.
    if (fRequestTimer)
        fRequestTimer->StartCallback(kRequestPeriodMs, kRequestPeriodMs, &fRequestCallback, 0);
    SendConnectionRequest();
}

// Turns an acceptance into the release of the held packets. A repeated acceptance does no harm, as
// SendHeld skips pieces that already have a send operation.
void tWONInterSwitchConnection::HandleAccepted()
{
    std::string reason;
    {
        tOptexLock lock(&fRequestLock);
        if (fIncoming)
            reason = "an acceptance came over an accepted link";
        else if (!fRequestSent)
            reason = "an acceptance came before any request";
    }
    if (!reason.empty()) {
        ProtocolFault(reason);
        return;
    }
    SendHeld();
}

// Answers on any link, admitted or not, a watchdog link included. The value goes back unchanged,
// lowest byte first: 0x01020304 is written as 04 03 02 01.
void tWONInterSwitchConnection::HandlePing(const uint8_t* body, uint32_t length)
{
    WONAPI::ReadBuffer reader(body + 1, length - 1);
    const uint8_t* pingType = reader.ReadBytes(2);
    QV_VALIDATE_TEXT(pingType[0] == 1 && pingType[1] == nLinkMessages::kPingAsk,
                     "pingType[0] == 1 && pingType[1] == 5");
    const uint32_t value = reader.ReadLong();
    const uint8_t answer[] = {nLinkMessages::kPing,
                              1,
                              nLinkMessages::kPingAnswer,
                              static_cast<uint8_t>(value),
                              static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16),
                              static_cast<uint8_t>(value >> 24)};
    SendMessage(answer, sizeof answer);
}

// Repeats the request every 2000 ms and stops its own timer once the link is accepted or no longer
// open.
void tWONInterSwitchConnection::RequestTick(uint32_t)
{
    if (fAccepted || !fOpen) {
        fRequestTimer->Stop();
        return;
    }
    SendConnectionRequest();
}

// Builds the request afresh from the credentials each time. Only the server role carries a proof,
// made from the key and the challenge; the e-mail and session key are filled in for any role.
void tWONInterSwitchConnection::SendConnectionRequest()
{
    nSwitch::tAdmissionRequest request;
    request.fRole = fCredentials.fRole;
    {
        tOptexLock lock(&fRequestLock);
        if (fCredentials.fRole == nSwitch::tAdmissionRequest::kServer)
            request.fProof = nLinkMessages::Proof(fCredentials.fKey, fChallenge);
        // Set before the message is queued, so an acceptance that comes back quickly is not
        // mistaken for one that precedes any request.
        fRequestSent = true;
    }
    request.fEmail = fCredentials.fEmail;
    request.fSessionKey = fCredentials.fSessionKey;
    std::vector<uint8_t> body;
    if (!nLinkMessages::BuildRequest(request, body)) {
        nLog::GeneralStream << nLog::Warning << "The link to " << fPeerAddress
                            << " has no credentials to ask for admission with" << nLog::EndMessage;
        return;
    }
    SendMessage(body.data(), static_cast<uint32_t>(body.size()));
    nLog::DebugStream << fSocketNumber << ": SendConnectionRequest" << nLog::EndMessage;
}

// For handshake and ping messages. They are not pieces, so they are neither held before admission
// nor counted against the queue limit; the request has to get out while packets are still waiting.
void tWONInterSwitchConnection::SendMessage(const uint8_t* body, uint32_t length)
{
    WONAPI::WriteBuffer writer(nLinkMessages::kLengthField);
    writer.AppendBytes(body, length);
    WONAPI::SmartPtr<WONAPI::ByteBuffer> message;
    writer.ToByteBuffer(message);
    (void)QueueMessage(message, false, false);
}

// Cuts a packet into pieces, each a message of its own. With kMaxPiece at 32,767, a packet of
// 40,000 bytes becomes pieces of 32,767 and 7,233, and only the first carries the first-of-packet
// mark.
void tWONInterSwitchConnection::SendBytes(uint32_t count, const uint8_t* data)
{
    // An outgoing link holds its packets until it is admitted; a closed one drops them.
    if (fClosing || fLost || (fIncoming && !fOpen)) {
        nLog::GeneralStream << nLog::Warning << "Tried to send a packet to Switch " << GetSwitchID()
                            << " but the socket is closed" << nLog::EndMessage;
        return;
    }
    bool first = true;
    // An empty packet still enters the loop once because first is true, sends a piece with no data
    // and leaves by the break.
    for (uint32_t at = 0; at < count || first;) {
        const uint32_t piece = std::min(count - at, nLinkMessages::kMaxPiece);
        // Written in place, one block for the whole message: u32 length, kind, bytes.
        const uint32_t length = kPieceHeader + piece;
        WONAPI::ByteStorage bytes(length);
        // The length counts the whole message, its own field included, lowest byte first: a piece
        // of 10 bytes gives 15.
        for (uint32_t i = 0; i < nLinkMessages::kLengthField; ++i)
            bytes[i] = static_cast<uint8_t>(length >> (8 * i));
        bytes[nLinkMessages::kLengthField] = nLinkMessages::kData;
        std::copy_n(data + at, piece, bytes.begin() + kPieceHeader);
        const WONAPI::SmartPtr<WONAPI::ByteBuffer> message(new WONAPI::ByteBuffer(std::move(bytes)));
        if (!QueueMessage(message, true, first)) {
            CloseForFault("more than " + std::to_string(kMaxQueuedBytes) + " bytes waiting to be sent");
            return;
        }
        first = false;
        at += piece;
        if (piece == 0)
            break;
    }
}

// With the socket gone the message is dropped and the result is still true. False means only that
// a new packet's first piece would take the queue past kMaxQueuedBytes.
bool tWONInterSwitchConnection::QueueMessage(const WONAPI::SmartPtr<WONAPI::ByteBuffer>& message, bool piece,
                                             bool firstOfPacket)
{
    tOptexLock lock(&fSocketLock);
    if (!fSocket)
        return true;
    if (piece && firstOfPacket) {
        // Whole packets the socket has sent are forgotten; pieces of the rest are kept
        // until their packet is sent, to be given back if the peer goes away first.
        while (!fQueued.empty()) {
            size_t end = 1;
            // Finds the end of the oldest packet: the next piece marked as a first one, or the end
            // of the queue. A packet is forgotten only when all its pieces were sent, so one with
            // two of three sent stays whole.
            while (end < fQueued.size() && !fQueued[end].fFirstOfPacket)
                ++end;
            const bool sent =
                std::all_of(fQueued.begin(), fQueued.begin() + static_cast<std::ptrdiff_t>(end),
                            [](const tQueuedPiece& queued) { return queued.fOp && queued.fOp->Succeeded(); });
            if (!sent)
                break;
            for (size_t i = 0; i < end; ++i) {
                fQueuedBytes -= fQueued.front().fMessage->length();
                fQueued.pop_front();
            }
        }
        // The limit is tested on a packet's first piece alone; once that is in, the remaining
        // pieces are queued whatever the total, so no packet is cut off halfway.
        if (fQueuedBytes + message->length() > kMaxQueuedBytes)
            return false;
    }
    // Until it is admitted, the far end drops what an outgoing link sends: it is held.
    const bool hold = piece && !fIncoming && !fAccepted;
    WONAPI::SocketOpPtr send;
    if (!hold)
        send = WONAPI::SocketOpPtr(new WONAPI::SendMsgOp(message));
    if (piece) {
        // A held piece is stored with no operation, which is how SendHeld and TakeUnsent recognise
        // it.
        fQueued.push_back(tQueuedPiece{WONAPI::AsyncOpPtr(send.Get()), message, firstOfPacket});
        fQueuedBytes += message->length();
    }
    if (send)
        fSocket->QueueOp(send, WONAPI::OP_TIMEOUT_INFINITE);
    return true;
}

// Sets fAccepted and queues the held pieces under one hold of fSocketLock. QueueMessage reads the
// flag under the same lock, so a new packet cannot slip in ahead of the older ones.
void tWONInterSwitchConnection::SendHeld()
{
    tOptexLock lock(&fSocketLock);
    fAccepted = true;
    fConnected = true;
    if (!fSocket)
        return;
    for (tQueuedPiece& queued : fQueued) {
        if (queued.fOp)
            continue;
        WONAPI::SocketOpPtr send(new WONAPI::SendMsgOp(queued.fMessage));
        queued.fOp = WONAPI::AsyncOpPtr(send.Get());
        fSocket->QueueOp(send, WONAPI::OP_TIMEOUT_INFINITE);
    }
}

// Called under fSocketLock; empties the queue. Example: packet A has pieces A1 (sent) and A2 (not
// sent), and packet B follows. At A2 the copy goes back to A1, then takes A2 and all of B. Headers
// are left out, so the result is plain packet bytes.
std::vector<uint8_t> tWONInterSwitchConnection::TakeUnsent()
{
    std::vector<uint8_t> unsent;
    bool keep = false;
    size_t packetStart = 0;
    for (size_t i = 0; i < fQueued.size(); ++i) {
        const tQueuedPiece& queued = fQueued[i];
        if (queued.fFirstOfPacket)
            packetStart = i;
        if (!keep && !(queued.fOp && queued.fOp->Succeeded())) {
            keep = true;
            // From the start of this piece's packet: the peer never read it whole.
            for (size_t j = packetStart; j < i; ++j) {
                const tQueuedPiece& earlier = fQueued[j];
                unsent.insert(unsent.end(), earlier.fMessage->data() + kPieceHeader,
                              earlier.fMessage->data() + earlier.fMessage->length());
            }
        }
        // From the first unsent piece on, everything is kept, even a later piece whose operation
        // succeeded, so the order of packets holds.
        if (keep)
            unsent.insert(unsent.end(), queued.fMessage->data() + kPieceHeader,
                          queued.fMessage->data() + queued.fMessage->length());
    }
    fQueued.clear();
    fQueuedBytes = 0;
    return unsent;
}

// Runs when the socket closes under an open link. Clearing fOpen by exchange lets one call
// through; after Close, which has cleared it already, this does nothing.
void tWONInterSwitchConnection::OnClosed(const WONAPI::AsyncOpPtr& op)
{
    if (!fOpen.exchange(false))
        return;
    const WONStatus status = op->GetStatus();
    if (status == WONAPI::WS_AsyncSocket_Shutdown) {
        // The peer closed: not an error.
    } else if (status == 10054) {
        nLog::GeneralStream << nLog::Warning << "Connection lost with switch " << GetSwitchID() << WONStatusText(status)
                            << nLog::EndMessage;
    } else {
        nLog::ErrorStream << "Close with error " << WONStatusText(status) << nLog::EndMessage;
    }
    bool lost = false;
    {
        tOptexLock lock(&fSocketLock);
        // Close may have begun on another thread in the meantime. It then releases the socket and
        // reports the loss itself, without giving packets back.
        if (!fClosing) {
            lost = true;
            ReleaseSocket();
        }
    }
    LeaveServer();
    if (lost)
        Lose(true);
}

void tWONInterSwitchConnection::LeaveServer()
{
    tRefPtr<nSwitch::tInterSwitchServer> server;
    {
        tOptexLock lock(&fRequestLock);
        // The swap empties the member under the lock, so of two threads ending the link only one
        // gets the listener and rejects. The call itself is made with the lock released.
        server.Swap(fpSwitchServer);
    }
    // The far end never was admitted: off the listener's waiting list.
    if (server)
        server->RejectConnection(tRefPtr<nSwitch::tInterSwitchConnection>(this));
}

// The first caller decides whether packets are given back; later calls return at once, so the
// directory hears of the loss a single time.
void tWONInterSwitchConnection::Lose(bool giveBack)
{
    if (fLost.exchange(true))
        return;
    if (giveBack) {
        std::vector<uint8_t> unsent;
        {
            tOptexLock lock(&fSocketLock);
            unsent = TakeUnsent();
        }
        // Given back before the loss is reported and with fSocketLock released, as both calls lead
        // into the directory's side.
        ReturnUnsent(unsent);
    }
    ConnectionLost();
}

// To be called with fSocketLock held. A second call finds no socket and just stops the timer
// again.
void tWONInterSwitchConnection::ReleaseSocket()
{
    if (fRequestTimer)
        fRequestTimer->Stop();
    if (!fSocket)
        return;
    // What the socket still holds of the link (its completions) goes with it.
    fSocket->Shutdown();
    fSocket.Reset();
}

// Ends the link from this side and can be called repeatedly. fClosing is raised first, so that
// completions running meanwhile see it and leave the rest to this call.
void tWONInterSwitchConnection::Close()
{
    if (fClosing.exchange(true))
        return;
    {
        tOptexLock lock(&fSocketLock);
        fOpen = false;
        // Nothing more is sent: the queue's pieces are not given back.
        fQueued.clear();
        // Cleared together with the queue, since the byte count must match its contents.
        fQueuedBytes = 0;
        ReleaseSocket();
    }
    LeaveServer();
    Lose(false);
}

void tWONInterSwitchConnection::ProtocolFault(const std::string& reason)
{
    CloseForFault(reason);
}

// Needs both flags: fConnected is set on admission and stays set, so fOpen is what turns the
// answer false after a close.
bool tWONInterSwitchConnection::IsConnected() const
{
    return fConnected && fOpen;
}

// Also true of a link that was never opened, since it is neither open nor connecting.
bool tWONInterSwitchConnection::IsClosed() const
{
    return !fOpen && !fConnecting;
}

std::string tWONInterSwitchConnection::GetPeerAddress() const
{
    return fPeerAddress;
}

int tWONInterSwitchConnection::GetSocketNumber() const
{
    return fSocketNumber;
}
