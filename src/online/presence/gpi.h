#pragma once
// The presence kit's connection record and the steps that every module of the kit
// shares: reset, disconnect and the error callback. The record keeps the fixed sizes of
// the service's fields; the password is its one copy, wiped at reset and destroy.
#include "online/presence/gp.h"
#include "online/presence/gpiBuffer.h"
#include "online/presence/hashtable.h"
#include "platform/NetSocket.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

// Connection states.
inline constexpr int GPI_NOT_CONNECTED = 0;
inline constexpr int GPI_CONNECTING = 1;
inline constexpr int GPI_NEGOTIATING = 2;
inline constexpr int GPI_CONNECTED = 3;
inline constexpr int GPI_DISCONNECTED = 4;

// Error codes the kit sets itself.
inline constexpr int GP_PARSE = 0x001;
inline constexpr int GP_NETWORK = 0x005;
inline constexpr int GP_LOGIN_PROFILE_DELETED = 0x106;
inline constexpr int GP_LOGIN_CONNECTION_FAILED = 0x107;
inline constexpr int GP_LOGIN_SERVER_AUTH_FAILED = 0x108;
inline constexpr int GP_NEWPROFILE_BAD_OLD_NICK = 0x201;
inline constexpr int GP_SEARCH_CONNECTION_FAILED = 0xD01;

struct GPICallback {
    GPCallback callback = nullptr;
    void* param = nullptr;
};

struct GPIOperation;

// A callback waiting to run: its result record goes with it.
struct GPICallbackData {
    GPICallback callback;
    std::shared_ptr<void> arg;
    int kind = 0;
    int operationId = 0;
};

struct GPIConnection {
    char errorString[GP_ERROR_STRING_LEN] = {};
    bool infoCaching = true;
    bool firewall = false;
    char nick[GP_NICK_LEN] = {};
    char email[GP_EMAIL_LEN] = {};
    char password[GP_PASSWORD_LEN] = {};
    int sessKey = 0;
    int userid = 0;
    int profileid = 0;
    bool reloginPending = false;
    GPICallback callbacks[GP_CALLBACK_KINDS];
    nPlatform::tNetSocket cmSocket;
    int connectState = GPI_NOT_CONNECTED;
    GPIBuffer inputBuffer;
    std::string messageBuffer;
    GPIBuffer outputBuffer;
    int nextOperationID = 2;
    int numSearches = 0;
    int errorCode = 0;
    bool fatalError = false;
    GPIOperation* operationList = nullptr;  // newest first
    ChainedHashTable* profileList = nullptr;
    int numProfiles = 0;
    int numBuddies = 0;
    std::deque<GPICallbackData> callbackQueue;
};

// The record behind a handle's address; null when either is null.
GPIConnection* gpiRecord(GPConnection* connection);

void gpiReset(GPIConnection* iconnection);
void gpiDisconnect(GPConnection* connection, bool tellServer);
// The process step.
GPResult gpiProcess(GPConnection* connection);
// Cuts and handles the complete messages of the input buffer; a buffer past its bound
// without one is fatal.
GPResult gpiProcessInput(GPConnection* connection);
// Sets the error code and text (cut to the field).
void gpiSetError(GPIConnection* iconnection, int errorCode, const char* text);
// Sets the fatal flag when fatal; queues the error callback when one is registered.
void gpiCallErrorCallback(GPIConnection* iconnection, GPResult result, int fatal);
// gpiSetError, then gpiCallErrorCallback; returns result.
GPResult gpiReportError(GPIConnection* iconnection, int errorCode, const char* text, GPResult result, int fatal);
// A parameter failure: only the text changes.
GPResult gpiParameterError(GPIConnection* iconnection, const char* text);
// Overwrites a secret in place.
void gpiWipe(char* text, std::size_t size);
