#pragma once
// The presence kit: the client of the presence service's connection manager (log-on
// with an MD5 challenge and proof, new accounts, log-out) and of its search server (the
// e-mail check). A polled, single-threaded module: every call returns at once, the
// owner calls PresenceProcess from a timer, and results come back through callbacks
// that run inside that step. No call blocks but the host-name look-ups, and none starts
// a thread.
#include <cstdint>

using GPResult = int;
inline constexpr GPResult GP_NO_ERROR = 0;
inline constexpr GPResult GP_RESULT_MEMORY = 1;
inline constexpr GPResult GP_RESULT_PARAMETER = 2;
inline constexpr GPResult GP_RESULT_NETWORK = 3;
inline constexpr GPResult GP_RESULT_SERVER = 4;

// Callback kinds.
inline constexpr int GP_ERROR = 0;
inline constexpr int GP_RECV_BUDDY_REQUEST = 1;
inline constexpr int GP_RECV_BUDDY_STATUS = 2;
inline constexpr int GP_RECV_BUDDY_MESSAGE = 3;
inline constexpr int GP_RECV_GAME_INVITE = 4;
inline constexpr int GP_CALLBACK_KINDS = 5;

inline constexpr int GP_NON_FATAL = 0;
inline constexpr int GP_FATAL = 1;
inline constexpr int GP_NO_FIREWALL = 0;
inline constexpr int GP_FIREWALL = 1;
inline constexpr int GP_NON_BLOCKING = 0;

// The field sizes, the terminating zero included.
inline constexpr int GP_NICK_LEN = 31;
inline constexpr int GP_EMAIL_LEN = 51;
inline constexpr int GP_PASSWORD_LEN = 31;
inline constexpr int GP_ERROR_STRING_LEN = 256;

// The settings naming the service: "host" or "host:port".
inline constexpr const char* kPresenceAddressSetting = "OnlineServices/Presence/Address";
inline constexpr const char* kPresenceSearchAddressSetting = "OnlineServices/Presence/SearchAddress";
// 1 lets a new user's password (sent in the clear) go to a presence service that is not
// on this machine.
inline constexpr const char* kPresencePlainCreationSetting = "OnlineServices/Presence/AllowPlainAccountCreation";
inline constexpr uint16_t kPresencePort = 29900;
inline constexpr uint16_t kPresenceSearchPort = 29901;

// The handle: a pointer to the connection record, null when there is none.
using GPConnection = void*;
// connection: the handle's address; arg: the result record of the callback's kind.
using GPCallback = void (*)(GPConnection* connection, void* arg, void* param);

struct GPErrorArg {
    GPResult result;
    int errorCode;
    const char* errorString;  // the connection's error text
    int fatal;
};

struct GPConnectResponseArg {
    GPResult result;
    int profile;
};

struct GPIsValidEmailResponseArg {
    GPResult result;
    char email[GP_EMAIL_LEN];
    int isValid;
};

GPResult PresenceInitialize(GPConnection* connection);
// Disconnects with a log-out, writes the profile cache and frees the record.
void PresenceDestroy(GPConnection* connection);
GPResult PresenceSetCallback(GPConnection* connection, int kind, GPCallback callback, void* param);
GPResult PresenceConnect(GPConnection* connection, const char* nick, const char* email, const char* password,
                         int firewall, int blocking, GPCallback callback, void* param);
// Creates the account, then logs on with it.
GPResult PresenceConnectNewUser(GPConnection* connection, const char* nick, const char* email, const char* password,
                                int firewall, int blocking, GPCallback callback, void* param);
void PresenceDisconnect(GPConnection* connection);
GPResult PresenceProcess(GPConnection* connection);
// Asks the search server whether email belongs to a valid account.
GPResult PresenceCheckEmail(GPConnection* connection, const char* email, int blocking, GPCallback callback,
                            void* param);
