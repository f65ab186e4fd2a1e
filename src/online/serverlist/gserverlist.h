#pragma once
// The server list client: a polled, single-threaded client that asks the master server
// (TCP) for the addresses of the game's servers, or searches the local network with a
// broadcast, and then sends each server a status query (UDP, a few at a time), keeping
// the key and value texts of every answer. A plain C-style module: a record per list,
// small integer results, one callback per list, a step that the owner calls from a timer.
// Nothing here waits: every socket is polled, the master exchange included.
#include "online/presence/darray.h"
#include "online/presence/hashtable.h"
#include "platform/NetSocket.h"

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr const char* kMasterAddressSetting = "OnlineServices/MasterServer/Address";
inline constexpr const char* kLanBroadcastSetting = "OnlineServices/ServerList/LanBroadcastAddress";
inline constexpr uint16_t kMasterListPort = 28900;
inline constexpr uint32_t kServerListQueryMs = 3000;
inline constexpr uint32_t kServerListSearchMs = 3000;
// The master exchange ends when it made no progress for this long.
inline constexpr uint32_t kServerListMasterWaitMs = 5000;
inline constexpr int kServerListMaxServers = 4096;
inline constexpr size_t kServerListReceiveSize = 2048;
inline constexpr size_t kServerListDatagramSize = 1500;
inline constexpr uint16_t kServerListNoPing = 9999;

enum ServerListState { sl_idle = 0, sl_listxfer = 1, sl_lanlist = 2, sl_querying = 3 };
enum ServerListError { GE_NOERROR = 0, GE_NOSOCKET = 1, GE_NODNS = 2, GE_NOCONNECT = 3, GE_BUSY = 4, GE_DATAERROR = 5 };
enum ServerListMessage { LIST_STATECHANGED = 1, LIST_PROGRESS = 2 };
enum ServerListQueryType {
    qt_basic = 0,
    qt_info = 1,
    qt_rules = 2,
    qt_players = 3,
    qt_info_rules = 4,
    qt_status = 5,
    qt_grouprooms = 6,
    qt_masterinfo = 7
};

struct ServerList;
struct ListedServer;

// (list, message, instance, first parameter, second parameter): message 1 with both
// parameters 0 whenever the state is set; message 2 with the server and the percentage
// of servers handed out so far.
using ServerListCallBackFn = void (*)(ServerList* list, int message, void* instance, void* param1, void* param2);

struct ListedServer {
    uint32_t address = 0;  // network byte order
    uint16_t queryPort = 0;
    uint16_t ping = kServerListNoPing;
    int queryType = qt_status;
    ChainedHashTable* keyValues = nullptr;
    ChainedHashTable* keyPool = nullptr;
    char addressText[16] = {};
};

struct ServerListSlot {
    nPlatform::tNetSocket socket;
    ListedServer* server = nullptr;
    uint32_t sendTime = 0;
    uint32_t destinationAddress = 0;  // host byte order
    uint16_t destinationPort = 0;
};

struct ServerList {
    int state = sl_idle;
    DynamicArray* servers = nullptr;
    ServerListSlot* updatelist = nullptr;
    char gamename[32] = {};
    char seckey[32] = {};
    char enginename[32] = {};
    int maxupdates = 0;
    int slotsCreated = 0;
    int nextupdate = 0;
    bool abortupdate = false;
    ServerListCallBackFn CallBackFn = nullptr;
    void* instance = nullptr;
    nPlatform::tNetSocket socket;
    uint32_t lanstarttime = 0;
    int querytype = qt_status;
    ChainedHashTable* keylist = nullptr;
    int startlistlen = 0;
    // The master exchange, step by step: 0 connecting, 1 awaiting the greeting, 2 reading records.
    int masterPhase = 0;
    uint32_t lastProgress = 0;
    int lastError = GE_NOERROR;
    std::string filter;  // the list request's "where" text; empty: none
    // Per list: two lists may read masters at once.
    char receiveBuffer[kServerListReceiveSize] = {};
    size_t receiveLength = 0;
};

ServerList* ServerListCreate(const char* gamename, const char* enginename, const char* seckey, int maxconcupdates,
                             ServerListCallBackFn callback, int callbackKind, void* instance);
void ServerListDestroy(ServerList* list);
int ServerListRefresh(ServerList* list, int async);
int ServerListRefreshEx(ServerList* list, int async, const char* filter, int querytype);
int ServerListSearchLan(ServerList* list, int async, int startport, int endport, int searchdelta);
void ServerListStep(ServerList* list);
void ServerListStop(ServerList* list);
int ServerListReset(ServerList* list);
int ServerListGetState(const ServerList* list);
int ServerListSize(const ServerList* list);
int ServerListLastError(const ServerList* list);
ListedServer* ServerListGetServer(const ServerList* list, int index);

const char* ListedServerGetAddressString(const ListedServer* server);
uint32_t ListedServerGetAddress(const ListedServer* server);
uint16_t ListedServerGetQueryPort(const ListedServer* server);
uint16_t ListedServerGetPing(const ListedServer* server);
const char* ListedServerGetStringValue(const ListedServer* server, const char* key, const char* defaultValue);
// The value's leading decimal digits (a sign allowed), held to the 32-bit range.
int ListedServerGetIntValue(const ListedServer* server, const char* key, int defaultValue);

// The hash of the key pool and the server tables: h × 0x9ccf9319 + each lower-cased
// character as a signed byte, modulo the bucket count.
int ServerListHashText(const char* text, int nBuckets);
// Stores an answer's key and value pairs into the server (the pool of its list).
void ListedServerStoreAnswer(ListedServer* server, const char* data, size_t length);
// A server of the list at the address (host order) and port, with the query type;
// null when the address or port may not be queried or the list is full.
ListedServer* ServerListAddServer(ServerList* list, uint32_t hostAddress, uint16_t port, int querytype);
// The master's bytes as the listing step takes them (the fuzz target feeds them here).
void ServerListTakeMasterBytes(ServerList* list, const char* data, size_t length);
