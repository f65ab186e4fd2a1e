/*
 * Finds game servers through a master over a stream connection or by a broadcast on the local
 * network, queries them by datagram and keeps their answers as key and value pairs. A list goes
 * from sl_idle to sl_listxfer or sl_lanlist, then to sl_querying and back to sl_idle;
 * ServerListStep does one piece of work for the current state without waiting. Refresh and search
 * only start this, or step until idle when not async. Servers share one text pool per list, so
 * their pairs are valid only as long as that pool. Nothing is locked, so one list's calls must not
 * overlap across threads.
 */
#include "online/serverlist/gserverlist.h"

#include "common/DataStore/SettingsInstances.h"
#include "common/Log/LogStream.h"
#include "online/WONAPI/NetAddress.h"
#include "online/WONAPI/Scramble.h"
#include "online/WONAPI/Tick.h"
#include "platform/Socket.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <strings.h>
#include <thread>

namespace {

// Ends both the master's list of addresses and a server's answer, so it is searched for in two
// different kinds of data.
constexpr std::string_view kFinal = "\\final\\";
constexpr int kKeyPoolBuckets = 500;

// Both pointers lead into the list's text pool. A pair does not own them, and the tables of pairs
// have no free function.
struct tKeyValue {
    const char* key;
    const char* value;
};

// Indexed by query type, so the order has to follow the qt_ values from qt_basic to qt_status.
const char* const kQueryTexts[] = {"\\basic\\",   "\\info\\",          "\\rules\\",
                                   "\\players\\", "\\info\\\\rules\\", "\\status\\"};

// The pool's elements are char pointers and the table passes the address of an element, hence the
// extra level of indirection. The hash folds case just as slComparePoolText does; otherwise equal
// texts could land in different buckets.
int slHashPoolText(const void* element, int nBuckets)
{
    return ServerListHashText(*static_cast<const char* const*>(element), nBuckets);
}
int slComparePoolText(const void* a, const void* b)
{
    return strcasecmp(*static_cast<const char* const*>(a), *static_cast<const char* const*>(b));
}
void slFreePoolText(void* element)
{
    std::free(*static_cast<char**>(element));
}

int slHashKeyValue(const void* element, int nBuckets)
{
    return ServerListHashText(static_cast<const tKeyValue*>(element)->key, nBuckets);
}
// Comparing addresses is enough because slPoolText gives one pointer for a text whatever its case.
// A key that did not come from the pool would not be found here.
int slCompareKeyValue(const void* a, const void* b)
{
    const char* left = static_cast<const tKeyValue*>(a)->key;
    const char* right = static_cast<const tKeyValue*>(b)->key;
    return left == right ? 0 : (left < right ? -1 : 1);
}

ChainedHashTable* slNewKeyPool()
{
    return ChainedHashTableCreateEx(sizeof(char*), kKeyPoolBuckets, 4, slHashPoolText, slComparePoolText,
                                    slFreePoolText);
}

void slFreeServer(void* element)
{
    ListedServer* server = *static_cast<ListedServer**>(element);
    ChainedHashTableDestroy(server->keyValues);
    delete server;
}

// A text longer than 31 characters is cut and still terminated; null becomes an empty text.
void slCopyText(char (&field)[32], const char* text)
{
    std::snprintf(field, sizeof field, "%s", text != nullptr ? text : "");
}

// The state is set before the callback, which therefore sees the new one. Callers go on using the
// list afterwards, so a callback must not destroy it.
void slSetState(ServerList* list, int state)
{
    list->state = state;
    list->CallBackFn(list, LIST_STATECHANGED, list->instance, nullptr, nullptr);
}

// The pool's copy of text (added once, whatever its case).
const char* slPoolText(ChainedHashTable* pool, std::string_view text)
{
    // The view points into a datagram and has no terminator, so the lookup needs a copy.
    std::string copy(text);
    const char* probe = copy.c_str();
    // The first spelling wins, for values as well as keys: after "Conquest" was stored, "conquest"
    // gives back "Conquest".
    if (auto* found = static_cast<char**>(ChainedHashTableLookup(pool, &probe)))
        return *found;
    char* stored = static_cast<char*>(std::malloc(copy.size() + 1));
    std::memcpy(stored, copy.c_str(), copy.size() + 1);
    ChainedHashTableEnter(pool, &stored);
    return stored;
}

// Takes the address in host order and turns away zero, the broadcast address, multicast (first
// byte 224 to 239) and port 0, so that no query is aimed at them.
bool slQueryable(uint32_t hostAddress, uint16_t port)
{
    const uint32_t first = hostAddress >> 24;
    return hostAddress != 0 && hostAddress != 0xFFFFFFFFu && !(first >= 224 && first <= 239) && port != 0;
}

// Writing byte by byte gives the same memory layout on any machine: 0x7F000001 becomes the bytes
// 127, 0, 0, 1.
uint32_t slToNetwork(uint32_t hostAddress)
{
    uint32_t network = 0;
    auto* out = reinterpret_cast<uint8_t*>(&network);
    out[0] = static_cast<uint8_t>(hostAddress >> 24);
    out[1] = static_cast<uint8_t>(hostAddress >> 16);
    out[2] = static_cast<uint8_t>(hostAddress >> 8);
    out[3] = static_cast<uint8_t>(hostAddress);
    return network;
}
uint32_t slToHost(uint32_t networkAddress)
{
    const auto* in = reinterpret_cast<const uint8_t*>(&networkAddress);
    return (uint32_t{in[0]} << 24) | (uint32_t{in[1]} << 16) | (uint32_t{in[2]} << 8) | uint32_t{in[3]};
}

int slPrepareSlots(ServerList* list)
{
    int created = 0;
    // Opening stops at the first failure and the list works with the slots it got; only having
    // none at all is an error. The later loops run up to slotsCreated for this reason.
    for (int i = 0; i < list->maxupdates; ++i) {
        ServerListSlot& slot = list->updatelist[i];
        slot.server = nullptr;
        if (slot.socket.Open(nPlatform::tNetSocket::eKind::kDatagram) != 0)
            break;
        ++created;
    }
    if (created == 0)
        return GE_NOSOCKET;
    list->slotsCreated = created;
    list->nextupdate = 0;
    list->abortupdate = false;
    // Marks how many servers were there before this run. slReadRecords compares new records with
    // these, while nextupdate at 0 means that the old ones are queried again too.
    list->startlistlen = ServerListSize(list);
    return GE_NOERROR;
}

void slCloseSlots(ServerList* list)
{
    for (int i = 0; i < list->maxupdates; ++i) {
        list->updatelist[i].socket.Close();
        list->updatelist[i].server = nullptr;
    }
}

// The listing ends without a server more: the list goes on to querying, which ends at once.
void slEndListing(ServerList* list, int error)
{
    if (error != GE_NOERROR) {
        list->lastError = error;
        nLog::ErrorStream << "Server list: the master exchange failed (code " << error << ")" << nLog::EndMessage;
        // Makes the next query step send nothing and go idle. After an ending without error the
        // flag stays as it was, and the servers collected are queried.
        list->abortupdate = true;
    }
    list->socket.Close();
    list->receiveLength = 0;
    slSetState(list, sl_querying);
}

// A partial send counts as a failure, since the rest is not kept for a later try.
bool slSendAll(nPlatform::tNetSocket& socket, const std::string& text)
{
    if (!socket.IsOpen())
        return false;
    size_t sent = 0;
    return socket.Send(text.data(), text.size(), sent) == 0 && sent == text.size();
}

// Answers the master's challenge and asks for the list in one go. The validation is made with
// enginename and seckey, while the request names gamename as the game whose servers are wanted.
void slGreeting(ServerList* list, std::string_view greeting)
{
    constexpr std::string_view kSecure = "\\secure\\";
    const size_t at = greeting.find(kSecure);
    if (at == std::string_view::npos) {
        slEndListing(list, GE_DATAERROR);
        return;
    }
    // Takes at most six characters after the key, fewer if the greeting ends sooner:
    // "\secure\ABCDEF\x" gives "ABCDEF".
    const std::string challenge(greeting.substr(at + kSecure.size(), 6));
    const std::string answer = WONAPI::ScrambledAnswer(challenge, list->seckey);
    const std::string validation = std::string("\\gamename\\") + list->enginename +
                                   "\\gamever\\1.6\\location\\0\\validate\\" + answer + "\\final\\\\queryid\\1.1\\";
    const std::string request = std::string("\\list\\cmp\\gamename\\") + list->gamename +
                                (list->filter.empty() ? "" : "\\where\\" + list->filter) + "\\final\\";
    if (!slSendAll(list->socket, validation) || !slSendAll(list->socket, request)) {
        slEndListing(list, GE_NOCONNECT);
        return;
    }
    // masterPhase is 0 while connecting, 1 while waiting for the greeting and 2 while records
    // arrive.
    list->masterPhase = 2;
    list->lastProgress = WONAPI::GetTickCount();
}

bool slIsFinalPrefix(const char* data, size_t length)
{
    return length < kFinal.size() && std::memcmp(data, kFinal.data(), length) == 0;
}

void slReadRecords(ServerList* list)
{
    size_t at = 0;
    while (list->state == sl_listxfer) {
        const size_t left = list->receiveLength - at;
        const char* record = list->receiveBuffer + at;
        if (list->abortupdate || (left >= kFinal.size() && std::memcmp(record, kFinal.data(), kFinal.size()) == 0)) {
            slEndListing(list, GE_NOERROR);
            return;
        }
        // Six bytes reading "\final" could be a record or the end marker without its last
        // backslash, so they wait for the seventh byte. Fewer than six are an incomplete record.
        if (left < 6 || slIsFinalPrefix(record, left))
            break;
        const auto* bytes = reinterpret_cast<const uint8_t*>(record);
        uint32_t address = 0;
        std::memcpy(&address, bytes, 4);
        // The port comes high byte first: 0x17 0x70 gives 0x1770, which is 6000.
        const auto port = static_cast<uint16_t>((bytes[4] << 8) | bytes[5]);
        at += 6;
        bool known = false;
        // Both sides are in network order here, so they compare directly. Only servers from before
        // this refresh are checked, not those added during it.
        for (int i = 0; i < list->startlistlen && !known; ++i) {
            const auto* server = *static_cast<ListedServer**>(DynamicArrayAt(list->servers, i));
            known = server->address == address && server->queryPort == port;
        }
        if (!known)
            (void)ServerListAddServer(list, slToHost(address), port, list->querytype);
    }
    // Moves an incomplete record to the front for the next receive to continue: of 15 bytes, two
    // records are used and three stay. The areas can overlap, hence memmove.
    std::memmove(list->receiveBuffer, list->receiveBuffer + at, list->receiveLength - at);
    list->receiveLength -= at;
}

void slListingStep(ServerList* list)
{
    const uint32_t now = WONAPI::GetTickCount();
    // A finished connection attempt can still have failed, so readiness counts only with error 0.
    // The greeting is read in a later step.
    if (list->masterPhase == 0) {
        int error = 0;
        const auto wait = list->socket.WaitConnected(0, error);
        if (wait == nPlatform::tNetSocket::eWait::kFailed ||
            (wait == nPlatform::tNetSocket::eWait::kReady && error != 0)) {
            slEndListing(list, GE_NOCONNECT);
            return;
        }
        if (wait == nPlatform::tNetSocket::eWait::kReady) {
            list->masterPhase = 1;
            list->lastProgress = now;
        }
    } else if (list->socket.WaitReadable(0) == nPlatform::tNetSocket::eWait::kReady) {
        // The greeting is read to the start of the buffer, at most 255 bytes; records are appended
        // behind what is left. With no room the receive is skipped and slReadRecords frees space
        // first.
        const size_t room = list->masterPhase == 1 ? 255 : kServerListReceiveSize - 1 - list->receiveLength;
        char* into = list->masterPhase == 1 ? list->receiveBuffer : list->receiveBuffer + list->receiveLength;
        size_t received = 0;
        const int result = room == 0 ? 0 : list->socket.Receive(into, room, received);
        if (room != 0 && (result != 0 || received == 0)) {
            if (result == nPlatform::kWsaWouldBlock)
                return;
            // A closed connection while listing ends the listing as a receive failure does.
            list->abortupdate = true;
            // Before the greeting a closed connection is an error. During the records it leaves
            // lastError alone, but the abort flag set above still keeps the servers from being
            // queried.
            slEndListing(list, list->masterPhase == 1 ? GE_NOCONNECT : GE_NOERROR);
            return;
        }
        list->lastProgress = now;
        if (list->masterPhase == 1) {
            slGreeting(list, std::string_view(into, received));
        } else {
            list->receiveLength += received;
            slReadRecords(list);
        }
        return;
    }
    // The unsigned difference stays right when the tick wraps: from 0xFFFFFF00 to 0x100 it gives
    // 512.
    if (list->state == sl_listxfer && now - list->lastProgress >= kServerListMasterWaitMs)
        slEndListing(list, GE_NOCONNECT);
}

// Only a datagram containing the end marker adds a server, so an answer spread over several
// packets adds its sender once. Its contents are not stored; the query state asks each server
// again.
void slSearchStep(ServerList* list)
{
    char buffer[kServerListDatagramSize];
    while (list->socket.WaitReadable(0) == nPlatform::tNetSocket::eWait::kReady) {
        size_t received = 0;
        uint32_t address = 0;
        uint16_t port = 0;
        bool truncated = false;
        if (list->socket.ReceiveFrom(buffer, sizeof buffer - 1, received, address, port, truncated) != 0)
            break;
        // The sender's address, never one from the answer's body.
        if (std::string_view(buffer, received).find(kFinal) != std::string_view::npos)
            (void)ServerListAddServer(list, address, port, qt_status);
    }
    if (WONAPI::GetTickCount() - list->lanstarttime > kServerListSearchMs) {
        list->socket.Close();
        slSetState(list, sl_querying);
    }
}

// Works in a fixed order: take the waiting answers, free slots that timed out, then give free
// slots the next servers. A slot freed in this step can thus be used again at once.
void slQueryStep(ServerList* list)
{
    const uint32_t now = WONAPI::GetTickCount();
    // Keeps the list querying for one more step when a slot was in use at the start, even if it
    // has just become free. Idle comes only once a step starts with no query open and no server
    // left, or after an abort.
    bool busyAtStart = false;
    char buffer[kServerListDatagramSize];
    for (int i = 0; i < list->slotsCreated; ++i) {
        ServerListSlot& slot = list->updatelist[i];
        if (slot.server == nullptr)
            continue;
        busyAtStart = true;
        while (slot.server != nullptr && slot.socket.WaitReadable(0) == nPlatform::tNetSocket::eWait::kReady) {
            size_t received = 0;
            uint32_t address = 0;
            uint16_t port = 0;
            bool truncated = false;
            if (slot.socket.ReceiveFrom(buffer, sizeof buffer - 1, received, address, port, truncated) != 0) {
                slot.server = nullptr;
                break;
            }
            // A slot takes datagrams from its destination only.
            if (address != slot.destinationAddress || port != slot.destinationPort)
                continue;
            ListedServer* server = slot.server;
            // Only a server without a ping gets one, so an answer in several packets is timed by
            // its first. The cap keeps a very late answer from looking like kServerListNoPing.
            if (server->ping == kServerListNoPing)
                server->ping = static_cast<uint16_t>(std::min<uint32_t>(now - slot.sendTime, kServerListNoPing - 1));
            ListedServerStoreAnswer(server, buffer, received);
            if (std::string_view(buffer, received).find(kFinal) != std::string_view::npos) {
                slot.server = nullptr;
                const int count = ServerListSize(list);
                // Counts the servers already asked, not those that answered: with nextupdate 3 of
                // 7 it is 42. The number travels in the callback's pointer argument.
                const auto percent = static_cast<intptr_t>(count == 0 ? 100 : list->nextupdate * 100 / count);
                list->CallBackFn(list, LIST_PROGRESS, list->instance, server, reinterpret_cast<void*>(percent));
            }
        }
    }
    for (int i = 0; i < list->slotsCreated; ++i) {
        ServerListSlot& slot = list->updatelist[i];
        // A silent server only loses its slot. It stays in the list, and no LIST_PROGRESS is sent
        // for it.
        if (slot.server != nullptr && now - slot.sendTime > kServerListQueryMs)
            slot.server = nullptr;
    }
    if (!list->abortupdate && (list->nextupdate < ServerListSize(list) || busyAtStart)) {
        for (int i = 0; i < list->slotsCreated && list->nextupdate < ServerListSize(list); ++i) {
            ServerListSlot& slot = list->updatelist[i];
            if (slot.server != nullptr)
                continue;
            ListedServer* server = ServerListGetServer(list, list->nextupdate++);
            slot.server = server;
            slot.destinationAddress = slToHost(server->address);
            slot.destinationPort = server->queryPort;
            // A type without a text in the table falls back to the status query, which also keeps
            // the index in range.
            const int type =
                server->queryType >= qt_basic && server->queryType <= qt_status ? server->queryType : qt_status;
            const char* text = kQueryTexts[type];
            size_t sent = 0;
            (void)slot.socket.SendTo(slot.destinationAddress, slot.destinationPort, text, std::strlen(text), sent);
            // Set even if the send failed; such a slot is then freed by the timeout like that of a
            // silent server.
            slot.sendTime = now;
        }
        return;
    }
    slCloseSlots(list);
    slSetState(list, sl_idle);
}

// Callbacks run on the calling thread from within the steps, and the pause keeps the loop from
// using a whole core.
void slRunUntilIdle(ServerList* list)
{
    while (list->state != sl_idle) {
        ServerListStep(list);
        if (list->state != sl_idle)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace

int ServerListHashText(const char* text, int nBuckets)
{
    uint32_t hash = 0;
    for (const char* at = text; *at != '\0'; ++at) {
        // Lower case makes "A" and "a" hash alike, both to 97 with 500 buckets. The signed type
        // gives bytes from 0x80 up the same value on every platform.
        const auto lower = static_cast<signed char>(std::tolower(static_cast<unsigned char>(*at)));
        hash = hash * 0x9ccf9319u + static_cast<uint32_t>(static_cast<int32_t>(lower));
    }
    return static_cast<int>(hash % static_cast<uint32_t>(nBuckets));
}

ServerList* ServerListCreate(const char* gamename, const char* enginename, const char* seckey, int maxconcupdates,
                             ServerListCallBackFn callback, int /*callbackKind*/, void* instance)
{
    // slSetState calls the callback without checking it, so a list cannot work without one.
    GS_ASSERT(callback != nullptr);
    auto* list = new ServerList;
    slCopyText(list->gamename, gamename);
    slCopyText(list->enginename, enginename);
    slCopyText(list->seckey, seckey);
    list->maxupdates = maxconcupdates > 0 ? maxconcupdates : 1;
    list->updatelist = new ServerListSlot[static_cast<size_t>(list->maxupdates)];
    list->CallBackFn = callback;
    list->instance = instance;
    list->servers = DynamicArrayCreate(sizeof(ListedServer*), 64, slFreeServer);
    list->keylist = slNewKeyPool();
    return list;
}

void ServerListDestroy(ServerList* list)
{
    if (list == nullptr)
        return;
    // The servers go first, because their pairs point into the pool destroyed next.
    DynamicArrayDestroy(list->servers);
    ChainedHashTableDestroy(list->keylist);
    delete[] list->updatelist;
    delete list;
}

int ServerListRefresh(ServerList* list, int async)
{
    return ServerListRefreshEx(list, async, nullptr, qt_status);
}

int ServerListRefreshEx(ServerList* list, int async, const char* filter, int querytype)
{
    if (list->state != sl_idle)
        return GE_BUSY;
    list->querytype = querytype;
    list->lastError = GE_NOERROR;
    // A backslash would add keys to the request: such a filter is refused.
    list->filter = filter != nullptr ? filter : "";
    if (list->filter.find('\\') != std::string::npos) {
        list->filter.clear();
        return list->lastError = GE_DATAERROR;
    }
    std::string text;
    if (tServerSettings::Instance() == nullptr ||
        !tServerSettings::Instance()->GetString(kMasterAddressSetting, &text) || text.empty())
        return list->lastError = GE_NODNS;
    const WONAPI::NetAddress master(text, kMasterListPort);
    if (!master.IsValid())
        return list->lastError = GE_NODNS;
    if (list->socket.Open(nPlatform::tNetSocket::eKind::kStream) != 0)
        return list->lastError = GE_NOSOCKET;
    // The socket does not wait, so "in progress" and "would block" mean that the attempt has
    // started. slListingStep sees how it ends.
    const int connect = list->socket.Connect(master.GetHostIP(), master.GetPort());
    if (connect != 0 && connect != nPlatform::kWsaInProgress && connect != nPlatform::kWsaWouldBlock) {
        list->socket.Close();
        return list->lastError = GE_NOCONNECT;
    }
    list->masterPhase = 0;
    list->receiveLength = 0;
    list->lastProgress = WONAPI::GetTickCount();
    slSetState(list, sl_listxfer);
    if (querytype != qt_grouprooms && querytype != qt_masterinfo) {
        // The state callback has already reported sl_listxfer, so a failure here reports sl_idle
        // as well before the error is returned.
        const int prepared = slPrepareSlots(list);
        if (prepared != GE_NOERROR) {
            list->socket.Close();
            slSetState(list, sl_idle);
            return list->lastError = prepared;
        }
    }
    // Even when it ran to the end, the call returns GE_NOERROR; a failure during the exchange with
    // the master shows only in ServerListLastError.
    if (!async)
        slRunUntilIdle(list);
    return GE_NOERROR;
}

int ServerListSearchLan(ServerList* list, int async, int startport, int endport, int searchdelta)
{
    if (list->state != sl_idle)
        return GE_BUSY;
    // A step of zero or less would keep the port loop below from ending.
    GS_ASSERT(searchdelta > 0);
    const int prepared = slPrepareSlots(list);
    if (prepared != GE_NOERROR)
        return prepared;
    if (list->socket.Open(nPlatform::tNetSocket::eKind::kDatagram) != 0) {
        slCloseSlots(list);
        return GE_NOSOCKET;
    }
    uint32_t broadcast = 0xFFFFFFFFu;
    std::string text;
    if (tServerSettings::Instance() != nullptr && tServerSettings::Instance()->GetString(kLanBroadcastSetting, &text) &&
        !text.empty()) {
        const uint32_t parsed = nPlatform::ParseLooseIPv4(text);
        if (parsed != 0xFFFFFFFFu && parsed != 0)
            broadcast = parsed;
    }
    // Sends one status query per port: 6500 to 6600 in steps of 20 makes six. The bound of 0xFFFF
    // keeps the cast from wrapping to low ports.
    for (int port = startport; port <= endport && port <= 0xFFFF; port += searchdelta) {
        size_t sent = 0;
        (void)list->socket.SendTo(broadcast, static_cast<uint16_t>(port), kQueryTexts[qt_status], 8, sent);
    }
    list->lanstarttime = WONAPI::GetTickCount();
    list->nextupdate = 0;
    list->abortupdate = false;
    slSetState(list, sl_lanlist);
    if (!async)
        slRunUntilIdle(list);
    return GE_NOERROR;
}

void ServerListStep(ServerList* list)
{
    switch (list->state) {
    case sl_listxfer:
        slListingStep(list);
        break;
    case sl_lanlist:
        slSearchStep(list);
        break;
    case sl_querying:
        slQueryStep(list);
        break;
    default:
        break;
    }
}

// Only sets a flag; the list turns idle through later steps. Listing notices it when more data
// comes, a LAN search runs out its time first, and querying drops its open queries at the end of
// the next step.
void ServerListStop(ServerList* list)
{
    if (list->state != sl_idle)
        list->abortupdate = true;
}

int ServerListReset(ServerList* list)
{
    // While the list is busy its slots hold pointers to servers, so they cannot be freed. After a
    // reset, server and text pointers handed out earlier are invalid.
    if (list->state != sl_idle)
        return GE_BUSY;
    DynamicArrayDestroy(list->servers);
    ChainedHashTableDestroy(list->keylist);
    list->servers = DynamicArrayCreate(sizeof(ListedServer*), 64, slFreeServer);
    list->keylist = slNewKeyPool();
    list->startlistlen = 0;
    return GE_NOERROR;
}

int ServerListGetState(const ServerList* list)
{
    return list->state;
}
int ServerListSize(const ServerList* list)
{
    return DynamicArrayLength(list->servers);
}
int ServerListLastError(const ServerList* list)
{
    return list->lastError;
}

ListedServer* ServerListGetServer(const ServerList* list, int index)
{
    if (index < 0 || index >= ServerListSize(list))
        return nullptr;
    return *static_cast<ListedServer**>(DynamicArrayAt(list->servers, index));
}

// Takes the address in host order and stores it in network order. Returns null for an address that
// cannot be queried or when the list is full, and does not look for duplicates.
ListedServer* ServerListAddServer(ServerList* list, uint32_t hostAddress, uint16_t port, int querytype)
{
    if (!slQueryable(hostAddress, port) || ServerListSize(list) >= kServerListMaxServers)
        return nullptr;
    auto* server = new ListedServer;
    server->address = slToNetwork(hostAddress);
    server->queryPort = port;
    server->queryType = querytype;
    server->keyPool = list->keylist;
    // The bucket count only fits the table's size to the number of keys that the query type is
    // likely to bring.
    int buckets = 8;
    int growth = 4;
    if (querytype >= qt_basic && querytype <= qt_players) {
        buckets = querytype == qt_basic ? 4 : (querytype == qt_info ? 6 : 8);
        growth = 2;
    }
    server->keyValues =
        ChainedHashTableCreateEx(sizeof(tKeyValue), buckets, growth, slHashKeyValue, slCompareKeyValue, nullptr);
    const uint32_t host = hostAddress;
    std::snprintf(server->addressText, sizeof server->addressText, "%u.%u.%u.%u", host >> 24, (host >> 16) & 0xFF,
                  (host >> 8) & 0xFF, host & 0xFF);
    DynamicArrayAppend(list->servers, &server);
    return server;
}

// Takes the master's bytes from memory instead of the socket, along the same path: one greeting of
// at most 255 bytes, then records. Bytes after the end of the listing are dropped.
void ServerListTakeMasterBytes(ServerList* list, const char* data, size_t length)
{
    if (length == 0 || list->state != sl_listxfer)
        return;
    if (list->masterPhase == 1) {
        slGreeting(list, std::string_view(data, std::min<size_t>(length, 255)));
        return;
    }
    while (length > 0 && list->state == sl_listxfer) {
        const size_t room = kServerListReceiveSize - 1 - list->receiveLength;
        const size_t take = std::min(room, length);
        std::memcpy(list->receiveBuffer + list->receiveLength, data, take);
        list->receiveLength += take;
        data += take;
        length -= take;
        slReadRecords(list);
        // A full buffer from which nothing could be used would otherwise keep the loop running for
        // ever.
        if (take == 0)
            break;
    }
}

void ListedServerStoreAnswer(ListedServer* server, const char* data, size_t length)
{
    // Pairs "\key\value": an empty value stays in its place (the reporter sends some),
    // a pair without a key is skipped.
    std::string_view text(data, length);
    if (!text.empty() && text.front() == '\\')
        text.remove_prefix(1);
    // In "\password\\final\" the first key is password with an empty value, and the text left is
    // "final\". Reading strictly in pairs keeps the following keys from being taken for values.
    while (!text.empty()) {
        const size_t keyEnd = text.find('\\');
        const std::string_view key = text.substr(0, keyEnd);
        std::string_view value;
        if (keyEnd == std::string_view::npos) {
            text = {};
        } else {
            text.remove_prefix(keyEnd + 1);
            const size_t valueEnd = text.find('\\');
            value = text.substr(0, valueEnd);
            text = valueEnd == std::string_view::npos ? std::string_view{} : text.substr(valueEnd + 1);
        }
        // The views are not terminated, so the length is checked first and the comparison is
        // bounded. These two keys belong to the protocol, not to the server's data.
        if (key.empty() || (key.size() == 7 && strncasecmp(key.data(), "queryid", 7) == 0) ||
            (key.size() == 5 && strncasecmp(key.data(), "final", 5) == 0))
            continue;
        // A pair under the same key is removed before the new one goes in, so a later answer
        // replaces the value instead of adding a second pair.
        const tKeyValue pair{slPoolText(server->keyPool, key), slPoolText(server->keyPool, value)};
        (void)ChainedHashTableRemove(server->keyValues, &pair);
        ChainedHashTableEnter(server->keyValues, &pair);
    }
}

const char* ListedServerGetAddressString(const ListedServer* server)
{
    return server->addressText;
}
uint32_t ListedServerGetAddress(const ListedServer* server)
{
    return server->address;
}
uint16_t ListedServerGetQueryPort(const ListedServer* server)
{
    return server->queryPort;
}
uint16_t ListedServerGetPing(const ListedServer* server)
{
    return server->ping;
}

const char* ListedServerGetStringValue(const ListedServer* server, const char* key, const char* defaultValue)
{
    if (strcasecmp(key, "hostaddr") == 0)
        return server->addressText;
    // The pool turns the caller's key into the pointer that slCompareKeyValue needs. A key missing
    // there was never stored for any server of the list, so the default is the answer.
    const char* probe = key;
    auto* pooled = static_cast<char**>(ChainedHashTableLookup(server->keyPool, &probe));
    if (pooled == nullptr)
        return defaultValue;
    const tKeyValue wanted{*pooled, nullptr};
    const auto* pair = static_cast<const tKeyValue*>(ChainedHashTableLookup(server->keyValues, &wanted));
    return pair != nullptr ? pair->value : defaultValue;
}

int ListedServerGetIntValue(const ListedServer* server, const char* key, int defaultValue)
{
    if (strcasecmp(key, "ping") == 0)
        return server->ping;
    // The default is only for a missing key. A stored text without leading digits gives 0, and
    // reading stops at the first other character: "16abc" is 16.
    const char* text = ListedServerGetStringValue(server, key, nullptr);
    if (text == nullptr)
        return defaultValue;
    bool negative = false;
    const char* at = text;
    if (*at == '-' || *at == '+')
        negative = *at++ == '-';
    long long value = 0;
    for (; *at >= '0' && *at <= '9'; ++at) {
        value = value * 10 + (*at - '0');
        // Stopping at INT_MAX + 1 prevents overflow on long numbers and still lets "-2147483648"
        // reach INT_MIN. A positive "99999999999" ends as 2147483647.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        value = INT_MAX;
    if (value < INT_MIN)
        value = INT_MIN;
    return static_cast<int>(value);
}
