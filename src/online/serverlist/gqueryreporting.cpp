/*
 * Announces a game server to a master server and answers status queries, both over one datagram
 * socket. Creation binds the socket and looks up the master's address; after that the owner's
 * repeated step sends a heartbeat when due and drains the waiting queries. Each admitted query
 * makes the owner's callbacks write texts, which gather in the record's packet buffer and go to a
 * sink whenever the buffer is full or the answer ends. A null record means the static one
 * throughout, and the master's address is shared by all records.
 */
#include "online/serverlist/gqueryreporting.h"

#include "common/DataStore/SettingsInstances.h"
#include "online/WONAPI/NetAddress.h"
#include "online/WONAPI/Scramble.h"
#include "online/WONAPI/Tick.h"
#include "platform/Socket.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

QueryReporter gStaticReporter;

// The master's heartbeat address, resolved at each creation and shared by all reporters
// (0: unknown, heartbeats go nowhere).
uint32_t gMasterAddress = 0;
uint16_t gMasterPort = 0;

QueryReporter* qrRecord(QueryReporter* record)
{
    return record != nullptr ? record : &gStaticReporter;
}

void qrResolveMaster()
{
    // Cleared first, so that each early return below leaves the master unknown instead of keeping
    // the address of an earlier creation.
    gMasterAddress = 0;
    gMasterPort = 0;
    std::string text;
    if (tServerSettings::Instance() == nullptr ||
        !tServerSettings::Instance()->GetString(kHeartbeatAddressSetting, &text) || text.empty())
        return;
    const WONAPI::NetAddress address(text, kHeartbeatPort);
    if (!address.IsValid())
        return;
    gMasterAddress = address.GetHostIP();
    gMasterPort = address.GetPort();
}

// The local address to bind: any, unless the text names another address than 127.0.0.1.
uint32_t qrLocalAddress(const char* text)
{
    if (text == nullptr || text[0] == '\0')
        return 0;
    uint32_t address = nPlatform::ParseLooseIPv4(text);
    // 0xFFFFFFFF marks a text that did not parse as an address; it is then looked up as a host
    // name, and if that fails too the result is 0, any address.
    if (address == 0xFFFFFFFFu) {
        std::string dotted;
        if (!nPlatform::LookUpIPv4(text, dotted))
            return 0;
        address = nPlatform::ParseLooseIPv4(dotted);
        if (address == 0xFFFFFFFFu)
            return 0;
    }
    return address == 0x7F000001u ? 0 : address;
}

void qrSendHeartbeat(QueryReporter* reporter, bool stateChanged)
{
    // The longest text fits: 11 + 11 for the key and port, 10 + 63 for the game name and 14 for
    // the change mark make 109 characters.
    char text[160];
    std::snprintf(text, sizeof text, "\\heartbeat\\%d\\gamename\\%s%s", reporter->reportingPort, reporter->gameName,
                  stateChanged ? "\\statechanged\\" : "");
    if (gMasterAddress != 0 && reporter->heartbeatSocket != nullptr) {
        size_t sent = 0;
        (void)reporter->heartbeatSocket->SendTo(gMasterAddress, gMasterPort, text, std::strlen(text), sent);
    }
    // Stamped even when nothing was sent, so an unknown master is not retried at each step. A
    // change announcement restarts the period in the same way.
    reporter->lastHeartbeat = WONAPI::GetTickCount();
    reporter->heartbeatSent = true;
}

void qrHeartbeatIfDue(QueryReporter* reporter)
{
    const uint32_t now = WONAPI::GetTickCount();
    // Due when none was sent yet, when the 32-bit tick count has wrapped below the last stamp, or
    // after the full period.
    if (!reporter->heartbeatSent || now < reporter->lastHeartbeat ||
        now - reporter->lastHeartbeat >= kHeartbeatPeriodMs) {
        qrSendHeartbeat(reporter, false);
        return;
    }
    // The counter starts at 1 and goes back to 0 on reaching 5, so at most four early heartbeats
    // follow the first one, about ten seconds apart. At 0 only the full period counts.
    if (reporter->earlyHeartbeats >= 1 && now - reporter->lastHeartbeat >= kEarlyHeartbeatPeriodMs) {
        qrSendHeartbeat(reporter, false);
        if (++reporter->earlyHeartbeats >= 5)
            reporter->earlyHeartbeats = 0;
    }
}

// What one query's answer needs on its way through the helpers: the record holding the packet
// buffer, and where finished packets go.
struct tAnswer {
    QueryReporter* reporter;
    QueryReporterPacketSink sink;
    void* context;
};

void qrSendPacket(tAnswer& answer)
{
    QueryReporter* reporter = answer.reporter;
    // An empty packet is neither sent nor numbered, so callers may flush without checking first.
    if (reporter->packetLength == 0)
        return;
    ++reporter->packetNumber;
    // The suffix always has room: the text is at most 1350 characters, the buffer holds 1432, and
    // the longest suffix takes 32. As queryNumber starts at 1 and is raised before each answer,
    // the first answer's packets end in 2.1, 2.2 and so on.
    const int written =
        std::snprintf(reporter->packet + reporter->packetLength, sizeof reporter->packet - reporter->packetLength,
                      "\\queryid\\%d.%d", reporter->queryNumber, reporter->packetNumber);
    if (written > 0)
        reporter->packetLength += static_cast<size_t>(written);
    answer.sink(reporter->packet, reporter->packetLength, answer.context);
    reporter->packetLength = 0;
    reporter->packet[0] = '\0';
}

// Does no bounds check of its own; qrAddText must have made sure that the packet stays within the
// text limit.
void qrAppend(QueryReporter* reporter, std::string_view text)
{
    std::memcpy(reporter->packet + reporter->packetLength, text.data(), text.size());
    reporter->packetLength += text.size();
    reporter->packet[reporter->packetLength] = '\0';
}

// The last key start (a backslash with an even number of backslashes before it) within
// the first limit characters, past the first character; 0 when there is none.
size_t qrCutPoint(std::string_view text)
{
    size_t cut = 0;
    size_t backslashes = 0;
    for (size_t i = 0; i < text.size() && i < kQueryReporterTextLimit; ++i) {
        if (text[i] != '\\')
            continue;
        // Backslashes alternate between opening a key and closing it, so \a\1\b\2 is cut at 4 and
        // each key stays with its value. Position 0 is excluded because cutting there would leave
        // the same text to split again.
        if (backslashes % 2 == 0 && i > 0)
            cut = i;
        ++backslashes;
    }
    return cut;
}

void qrAddText(tAnswer& answer, std::string_view text)
{
    QueryReporter* reporter = answer.reporter;
    // Three cases: the text joins the current packet, or it fits a packet of its own and the
    // current one is flushed first, or it is longer than a packet and is split.
    if (reporter->packetLength + text.size() < kQueryReporterTextLimit) {
        qrAppend(reporter, text);
        return;
    }
    if (text.size() <= kQueryReporterTextLimit) {
        qrSendPacket(answer);
        qrAppend(reporter, text);
        return;
    }
    const size_t cut = qrCutPoint(text);
    // Without a later key start within the limit there is nowhere to split, and this text is left
    // out.
    if (cut == 0)
        return;
    // The cut lies below the limit, so the first part always fits one packet; the rest may be
    // split again.
    qrAddText(answer, text.substr(0, cut));
    qrAddText(answer, text.substr(cut));
}

void qrAddCallback(tAnswer& answer, QueryReporterCallback callback)
{
    if (callback == nullptr)
        return;
    char buffer[kQueryReporterPacketSize] = {};
    callback(buffer, static_cast<int>(sizeof buffer), answer.reporter->userData);
    // strnlen stops at the buffer's end if the callback left no terminator. The buffer is larger
    // than the text limit, so a long text may still be split.
    qrAddText(answer, std::string_view(buffer, strnlen(buffer, sizeof buffer)));
}

// The value after "\key\" in the query, up to the next backslash or the end.
bool qrFindKey(std::string_view query, std::string_view key, std::string_view& value)
{
    std::string pattern;
    pattern.reserve(key.size() + 2);
    // With both backslashes in the pattern, a key is not found inside a longer word, and a key
    // without its closing backslash does not count.
    pattern.append("\\").append(key).append("\\");
    const size_t at = query.find(pattern);
    if (at == std::string_view::npos)
        return false;
    const std::string_view rest = query.substr(at + pattern.size());
    // The value is a view into the query and lives only as long as it does; it is empty when
    // nothing follows the key.
    value = rest.substr(0, rest.find('\\'));
    return true;
}

bool qrAllowSource(QueryReporter* reporter, uint32_t address)
{
    const uint32_t now = WONAPI::GetTickCount();
    QueryReporterSource* reuse = nullptr;
    for (QueryReporterSource& source : reporter->sources) {
        if (source.count > 0 && source.address == address) {
            // A window lasts 1000 ms from its first query and also restarts if the tick count has
            // gone backwards.
            if (now < source.windowStart || now - source.windowStart >= 1000) {
                source.windowStart = now;
                source.count = 0;
            }
            // Refused queries are counted too: the 11th in a window and those after it return
            // false until the window restarts.
            return ++source.count <= kQueryReporterQueriesPerSecond;
        }
        // Picks the slot for a new address: an unused one if there is any, otherwise the one whose
        // window began longest ago, whose count is then forgotten.
        if (reuse == nullptr || source.count == 0 ||
            (reuse->count != 0 && now - source.windowStart > now - reuse->windowStart))
            reuse = &source;
    }
    *reuse = QueryReporterSource{address, now, 1};
    return true;
}

struct tDestination {
    nPlatform::tNetSocket* socket;
    uint32_t address;
    uint16_t port;
};

// The sink used by the step; context must point to a tDestination. A failed send is ignored, and
// the rest of the answer still goes out.
void qrSendTo(const char* packet, size_t length, void* context)
{
    const auto* destination = static_cast<const tDestination*>(context);
    size_t sent = 0;
    (void)destination->socket->SendTo(destination->address, destination->port, packet, length, sent);
}

}  // namespace

QueryReporter* QueryReporterStatic()
{
    return &gStaticReporter;
}

int QueryReporterPort(const QueryReporter* record)
{
    return (record != nullptr ? record : &gStaticReporter)->reportingPort;
}

int QueryReporterCreate(QueryReporter** record, const char* localAddress, int basePort, const char* gameName,
                        const char* secretKey, QueryReporterCallback basic, QueryReporterCallback info,
                        QueryReporterCallback rules, QueryReporterCallback players, void* userData)
{
    // The socket is opened and bound before any record is touched, so a failure leaves *record and
    // the static record as they were.
    nPlatform::tNetSocket socket;
    if (socket.Open(nPlatform::tNetSocket::eKind::kDatagram) != 0)
        return 1;
    const uint32_t local = qrLocalAddress(localAddress);
    bool bound = false;
    int port = basePort;
    for (int i = 0; i < kQueryReporterPorts && !bound; ++i) {
        port = basePort + i;
        // Stops at the end of the port range: from 65500 only 36 ports are tried, not 100.
        if (port < 0 || port > 0xFFFF)
            break;
        const auto wanted = static_cast<uint16_t>(port);
        bound = (local == 0 ? socket.Bind(wanted, false) : socket.BindTo(local, wanted, false)) == 0;
    }
    if (!bound)
        return 2;
    // Binding port 0 lets the system choose, so the real port is read back for the heartbeat to
    // report.
    if (basePort == 0) {
        port = socket.LocalPort();
        if (port == 0)
            return 2;
    }

    QueryReporter* reporter = nullptr;
    if (record != nullptr) {
        reporter = new QueryReporter;
        reporter->allocated = true;
        *record = reporter;
    } else {
        reporter = &gStaticReporter;
        *reporter = QueryReporter{};
    }
    reporter->querySocket = std::move(socket);
    // Points into the record itself, so the record must stay at its address while in use.
    reporter->heartbeatSocket = &reporter->querySocket;
    std::snprintf(reporter->gameName, sizeof reporter->gameName, "%s", gameName != nullptr ? gameName : "");
    reporter->secretKey = secretKey != nullptr ? secretKey : "";
    reporter->basicCallback = basic;
    reporter->infoCallback = info;
    reporter->rulesCallback = rules;
    reporter->playersCallback = players;
    reporter->reportingPort = port;
    reporter->userData = userData;
    qrResolveMaster();
    return 0;
}

void QueryReporterAnswer(QueryReporter* record, const char* query, QueryReporterPacketSink sink, void* context)
{
    QueryReporter* reporter = qrRecord(record);
    tAnswer answer{reporter, sink, context};
    ++reporter->queryNumber;
    reporter->packetNumber = 0;
    // A query has arrived, so the early heartbeats end and only the regular period remains.
    if (reporter->earlyHeartbeats > 0)
        reporter->earlyHeartbeats = 0;
    reporter->packetLength = 0;
    reporter->packet[0] = '\0';

    const std::string_view text(query != nullptr ? query : "");
    std::string_view value;
    std::string_view challenge;
    bool secure = false;
    if (qrFindKey(text, "basic", value))
        qrAddCallback(answer, reporter->basicCallback);
    if (qrFindKey(text, "info", value))
        qrAddCallback(answer, reporter->infoCallback);
    if (qrFindKey(text, "rules", value))
        qrAddCallback(answer, reporter->rulesCallback);
    if (qrFindKey(text, "players", value))
        qrAddCallback(answer, reporter->playersCallback);
    // All four texts share packets as far as they fit, whereas the packets key below flushes
    // between them so that each text starts a packet of its own.
    if (qrFindKey(text, "status", value)) {
        qrAddCallback(answer, reporter->basicCallback);
        qrAddCallback(answer, reporter->infoCallback);
        qrAddCallback(answer, reporter->rulesCallback);
        qrAddCallback(answer, reporter->playersCallback);
    }
    if (qrFindKey(text, "packets", value)) {
        qrAddCallback(answer, reporter->basicCallback);
        qrSendPacket(answer);
        qrAddCallback(answer, reporter->infoCallback);
        qrSendPacket(answer);
        qrAddCallback(answer, reporter->rulesCallback);
        qrSendPacket(answer);
        qrAddCallback(answer, reporter->playersCallback);
    }
    if (qrFindKey(text, "echo", value) && value.size() < kQueryReporterTextLimit + 1)
        qrAddText(answer, std::string("\\echo\\").append(value));
    if (qrFindKey(text, "secure", value)) {
        challenge = value;
        secure = true;
    }
    if (secure) {
        // A challenge over 128 characters ends the answer here, without the final mark; text still
        // gathered is not sent and is cleared by the next query.
        if (challenge.size() > kQueryReporterChallengeLimit)
            return;
        const std::string validate = WONAPI::ScrambledAnswer(std::string(challenge), reporter->secretKey);
        qrAddText(answer, "\\validate\\" + validate);
    }
    // Comes after all other texts to mark the end, so a query with no known key still gets one
    // packet.
    qrAddText(answer, "\\final\\");
    qrSendPacket(answer);
}

void QueryReporterStep(QueryReporter* record)
{
    QueryReporter* reporter = qrRecord(record);
    if (!reporter->querySocket.IsOpen())
        return;
    qrHeartbeatIfDue(reporter);
    // A wait of 0 only polls, so the step returns once no datagram is waiting.
    while (reporter->querySocket.WaitReadable(0) == nPlatform::tNetSocket::eWait::kReady) {
        size_t received = 0;
        uint32_t address = 0;
        uint16_t port = 0;
        bool truncated = false;
        const int result = reporter->querySocket.ReceiveFrom(reporter->receiveBuffer, kQueryReporterReceiveSize,
                                                             received, address, port, truncated);
        if (result != 0)
            break;
        // A datagram longer than the buffer fails the receive: it is not answered.
        if (truncated || !qrAllowSource(reporter, address))
            continue;
        // The buffer has one byte more than the receive size, so the terminator fits even after a
        // full 255 bytes.
        reporter->receiveBuffer[received] = '\0';
        tDestination destination{&reporter->querySocket, address, port};
        QueryReporterAnswer(reporter, reporter->receiveBuffer, qrSendTo, &destination);
    }
}

void QueryReporterAnnounceChange(QueryReporter* record)
{
    QueryReporter* reporter = qrRecord(record);
    if (reporter->querySocket.IsOpen())
        qrSendHeartbeat(reporter, true);
}

void QueryReporterDestroy(QueryReporter* record)
{
    QueryReporter* reporter = qrRecord(record);
    reporter->querySocket.Close();
    // A pointer to an allocated record is dead after this; the static record goes back to its
    // defaults and can be created again.
    if (reporter->allocated)
        delete reporter;
    else
        *reporter = QueryReporter{};
}
