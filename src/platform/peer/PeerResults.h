#pragma once
// The session layer's results, flags and message types, in DirectPlay's numbering: the
// callers were written against those values. The results the transport translates keep
// their published values; the others are distinct values of this layer's own (a result
// never leaves the process).
#include <cstdint>

namespace nPlatform {

using tPeerResult = uint32_t;
using tDpid = uint32_t;

constexpr tPeerResult kDpOk = 0;
constexpr tPeerResult kDpErrUnsupported = 0x80004001;
constexpr tPeerResult kDpErrNoInterface = 0x80004002;
constexpr tPeerResult kDpErrGeneric = 0x80004005;
constexpr tPeerResult kDpErrPending = 0x8000000a;
constexpr tPeerResult kDpErrOutOfMemory = 0x8007000e;
constexpr tPeerResult kDpErrInvalidParams = 0x80070057;
constexpr tPeerResult kClassErrNoAggregation = 0x80040110;
constexpr tPeerResult kDpErrAlreadyInitialized = 0x88770005;
constexpr tPeerResult kDpErrAccessDenied = 0x8877000a;
constexpr tPeerResult kDpErrBufferTooSmall = 0x8877001e;
constexpr tPeerResult kDpErrCantAddPlayer = 0x88770028;
constexpr tPeerResult kDpErrCantCreatePlayer = 0x8877003c;
constexpr tPeerResult kDpErrInvalidFlags = 0x88770078;
constexpr tPeerResult kDpErrInvalidObject = 0x88770082;
constexpr tPeerResult kDpErrInvalidPlayer = 0x88770096;
constexpr tPeerResult kDpErrNoMessages = 0x887700be;
constexpr tPeerResult kDpErrNoSessions = 0x887700dc;
constexpr tPeerResult kDpErrSendTooBig = 0x887700e6;
constexpr tPeerResult kDpErrTimeout = 0x887700f0;
constexpr tPeerResult kDpErrUnavailable = 0x887700fa;
constexpr tPeerResult kDpErrBusy = 0x8877010e;
constexpr tPeerResult kDpErrNoNewPlayers = 0x8877014a;
constexpr tPeerResult kDpErrInvalidPassword = 0x88770154;
constexpr tPeerResult kDpErrConnecting = 0x8877015e;
constexpr tPeerResult kDpErrConnectionLost = 0x88770168;
constexpr tPeerResult kDpErrInvalidPriority = 0x88770186;
constexpr tPeerResult kDpErrNotLobbied = 0x8877042e;
constexpr tPeerResult kDpErrNotLoggedIn = 0x88770816;
// This layer's own values for the other names.
constexpr tPeerResult kDpErrActivePlayers = 0x88771001;
constexpr tPeerResult kDpErrAppNotStarted = 0x88771002;
constexpr tPeerResult kDpErrAuthenticationFailed = 0x88771003;
constexpr tPeerResult kDpErrBufferTooLarge = 0x88771004;
constexpr tPeerResult kDpErrCancelFailed = 0x88771005;
constexpr tPeerResult kDpErrCannotCreateServer = 0x88771006;
constexpr tPeerResult kDpErrCantCreateGroup = 0x88771007;
constexpr tPeerResult kDpErrCantCreateProcess = 0x88771008;
constexpr tPeerResult kDpErrCantCreateSession = 0x88771009;
constexpr tPeerResult kDpErrCantLoadCapi = 0x8877100a;
constexpr tPeerResult kDpErrCantLoadSecurityPackage = 0x8877100b;
constexpr tPeerResult kDpErrCantLoadSspi = 0x8877100c;
constexpr tPeerResult kDpErrCapsNotAvailableYet = 0x8877100d;
constexpr tPeerResult kDpErrEncryptionFailed = 0x8877100e;
constexpr tPeerResult kDpErrEncryptionNotSupported = 0x8877100f;
constexpr tPeerResult kDpErrException = 0x88771010;
constexpr tPeerResult kDpErrInvalidGroup = 0x88771011;
constexpr tPeerResult kDpErrInvalidInterface = 0x88771012;
constexpr tPeerResult kDpErrLogonDenied = 0x88771013;
constexpr tPeerResult kDpErrNoCaps = 0x88771014;
constexpr tPeerResult kDpErrNoConnection = 0x88771015;
constexpr tPeerResult kDpErrNoNameServerFound = 0x88771016;
constexpr tPeerResult kDpErrNoPlayers = 0x88771017;
constexpr tPeerResult kDpErrPlayerLost = 0x88771018;
constexpr tPeerResult kDpErrSessionLost = 0x88771019;
constexpr tPeerResult kDpErrSignFailed = 0x8877101a;
constexpr tPeerResult kDpErrUninitialized = 0x8877101b;
constexpr tPeerResult kDpErrUnknownApplication = 0x8877101c;
constexpr tPeerResult kDpErrUnknownMessage = 0x8877101d;
constexpr tPeerResult kDpErrUserCancel = 0x8877101e;

// Addressees and senders.
constexpr tDpid kDpidSystem = 0;      // sender of system messages
constexpr tDpid kDpidAllPlayers = 0;  // every player but the sender

// Session description flags.
constexpr uint32_t kSessionNewPlayersDisabled = 0x1;
constexpr uint32_t kSessionMigrateHost = 0x4;
constexpr uint32_t kSessionJoinDisabled = 0x20;
constexpr uint32_t kSessionKeepAlive = 0x40;
constexpr uint32_t kSessionPasswordRequired = 0x400;
constexpr uint32_t kSessionMulticastServer = 0x800;

// Open.
constexpr uint32_t kOpenJoin = 0x1;
constexpr uint32_t kOpenCreate = 0x2;

// EnumSessions: which sessions, and how.
constexpr uint32_t kEnumSessionsAvailable = 0x1;
constexpr uint32_t kEnumSessionsAll = 0x2;
constexpr uint32_t kEnumSessionsAsync = 0x10;
constexpr uint32_t kEnumSessionsStopAsync = 0x20;
// The flag of the enumeration callback's last call: the time-out ran out.
constexpr uint32_t kEnumSessionsTimedOut = 0x1;

// Send.
constexpr uint32_t kSendGuaranteed = 0x1;
constexpr uint32_t kSendSigned = 0x20;
constexpr uint32_t kSendEncrypted = 0x40;
constexpr uint32_t kSendAsync = 0x200;
constexpr uint32_t kSendNoSendComplete = 0x400;

// Receive.
constexpr uint32_t kReceiveAll = 0x1;
constexpr uint32_t kReceiveToPlayer = 0x2;
constexpr uint32_t kReceiveFromPlayer = 0x4;
constexpr uint32_t kReceivePeek = 0x8;

// Players and groups.
constexpr uint32_t kPlayerTypePlayer = 1;
constexpr uint32_t kPlayerTypeGroup = 2;
constexpr uint32_t kPlayerServer = 0x100;
constexpr uint32_t kPlayerSpectator = 0x200;
constexpr uint32_t kPlayerLocal = 0x1000;
// This layer's own flag of GetPlayerFlags: the player lives on the session host's machine.
constexpr uint32_t kPlayerOfHostMachine = 0x2000;
constexpr uint32_t kEnumPlayersLocal = 0x8;
constexpr uint32_t kEnumPlayersRemote = 0x10;

// System message types (the first word of a message from kDpidSystem).
constexpr uint32_t kSysCreatePlayerOrGroup = 3;
constexpr uint32_t kSysDestroyPlayerOrGroup = 5;
constexpr uint32_t kSysLobbySettings = 10;
constexpr uint32_t kSysSessionLost = 0x31;
constexpr uint32_t kSysHost = 0x101;
constexpr uint32_t kSysSetPlayerOrGroupData = 0x102;
constexpr uint32_t kSysSetPlayerOrGroupName = 0x103;
constexpr uint32_t kSysSetSessionDesc = 0x104;
constexpr uint32_t kSysChat = 0x109;

// Limits of what a peer may send.
constexpr uint32_t kPeerMessageLimit = 65536;
constexpr uint32_t kPeerNameLimit = 255;
constexpr uint32_t kPeerDataLimit = 1024;
constexpr uint32_t kPeerQueueMessages = 8192;
constexpr uint32_t kPeerQueueBytes = 16u << 20;

}  // namespace nPlatform
