#pragma once
// The query reporting client of a campaign server: one datagram socket that heartbeats to
// the master server and answers the status queries of list clients with the backslash
// texts that the owner's four callbacks write. A plain C-style module: a record per
// reporter (one static record serves when the caller keeps none), small integer results,
// a step that the owner calls from its timer. Nothing here locks: one caller at a time.
#include "platform/NetSocket.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Writes a text of "\key\value" pairs into buffer (size bytes, zeroed).
using QueryReporterCallback = void (*)(char* buffer, int size, void* userData);
// Where the answer path hands each finished packet (the step's own sends it to the
// querying address; tests and the fuzz target watch it).
using QueryReporterPacketSink = void (*)(const char* packet, size_t length, void* context);

inline constexpr const char* kHeartbeatAddressSetting = "OnlineServices/MasterServer/HeartbeatAddress";
inline constexpr uint16_t kHeartbeatPort = 27900;
inline constexpr int kQueryReporterPorts = 100;
inline constexpr size_t kQueryReporterPacketSize = 1400;
inline constexpr size_t kQueryReporterTextLimit = 1350;
inline constexpr size_t kQueryReporterReceiveSize = 255;
inline constexpr size_t kQueryReporterChallengeLimit = 128;
inline constexpr uint32_t kHeartbeatPeriodMs = 60001;
inline constexpr uint32_t kEarlyHeartbeatPeriodMs = 10001;
// Queries answered per source address in one second at most (a 255-byte query draws up
// to four full packets: the bound keeps the reporter from amplifying forged queries).
inline constexpr int kQueryReporterQueriesPerSecond = 10;
inline constexpr int kQueryReporterSources = 64;

struct QueryReporterSource {
    uint32_t address = 0;
    uint32_t windowStart = 0;
    int count = 0;
};

struct QueryReporter {
    nPlatform::tNetSocket querySocket;
    // The same socket as the query socket: heartbeats leave from the reporting port.
    nPlatform::tNetSocket* heartbeatSocket = nullptr;
    char gameName[64] = {};
    std::string secretKey;
    QueryReporterCallback basicCallback = nullptr;
    QueryReporterCallback infoCallback = nullptr;
    QueryReporterCallback rulesCallback = nullptr;
    QueryReporterCallback playersCallback = nullptr;
    uint32_t lastHeartbeat = 0;
    bool heartbeatSent = false;
    int queryNumber = 1;
    int packetNumber = 0;
    int reportingPort = 0;
    signed char earlyHeartbeats = 1;
    void* userData = nullptr;
    bool allocated = false;
    // Per record rather than the module's: two reporters never share a buffer.
    char receiveBuffer[kQueryReporterReceiveSize + 1] = {};
    char packet[kQueryReporterPacketSize + 32] = {};
    size_t packetLength = 0;
    QueryReporterSource sources[kQueryReporterSources] = {};
};

// 0 success; 1 the socket could not be created; 2 no port from basePort to basePort + 99
// could be bound, or the bound port could not be read back. record null: the static
// record; otherwise *record receives a new one. localAddress null or empty: any address
// (a text naming 127.0.0.1 also means any).
int QueryReporterCreate(QueryReporter** record, const char* localAddress, int basePort, const char* gameName,
                        const char* secretKey, QueryReporterCallback basic, QueryReporterCallback info,
                        QueryReporterCallback rules, QueryReporterCallback players, void* userData);
// A heartbeat when one is due, then an answer to every query waiting (null: the static record).
void QueryReporterStep(QueryReporter* record);
// A heartbeat at once with "\statechanged\" appended.
void QueryReporterAnnounceChange(QueryReporter* record);
// Closes the socket and frees an allocated record (the static one is reset).
void QueryReporterDestroy(QueryReporter* record);

// The static record (tests look at its fields).
QueryReporter* QueryReporterStatic();
// The reporting port of a record (null: the static one).
int QueryReporterPort(const QueryReporter* record);

// Answers one query text (zero-ended): every finished packet goes to sink.
void QueryReporterAnswer(QueryReporter* record, const char* query, QueryReporterPacketSink sink, void* context);
