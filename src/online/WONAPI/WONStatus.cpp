/*
 * Turns numeric status codes into symbolic names. Each array holds the names of consecutive codes
 * in rising order, so a run stores just its first code and every further name stands for the code
 * one higher. WONStatusToString scans the table of runs and falls back to the decimal number,
 * written to a per-thread buffer, when no run covers the code. WONStatusRuns hands out the same
 * table to callers that walk it themselves. The tables are constant, so concurrent lookups need no
 * lock. Inserting, removing or reordering a name changes the code of the names behind it in that
 * array.
 */
#include "online/WONAPI/WONStatus.h"

#include <cstdio>

namespace WONAPI {

namespace {

// profile server
constexpr const char* kRun0[] = {
    "WS_ProfileServ_RemoveNewsLettersFailed",
    "WS_ProfileServ_NoNewslettersProvided",
    "WS_ProfileServ_TooManyNewsletters",
    "WS_ProfileServ_UnfoundNewsletterName",
    "WS_ProfileServ_OtherError",
    "WS_ProfileServ_AccountCreationDisabled",
    "WS_ProfileServ_InvalidWONUserName",
    "WS_ProfileServ_DatabaseError",
    "WS_ProfileServ_WONUserAlreadyExists",
    "WS_ProfileServ_BadWONUserPassword",
    "WS_ProfileServ_PartySourceEntryExists",
    "WS_ProfileServ_NewsletterEntryExists",
    "WS_ProfileServ_EmailAlreadyUsed",
    "WS_ProfileServ_PartySeqAlreadySet",
    "WS_ProfileServ_CountryNotFound",
    "WS_ProfileServ_AgeRangeNotFound",
    "WS_ProfileServ_UserNotFound",
    "WS_ProfileServ_ProfileDoesNotExist",
};
// routing server, second generation
constexpr const char* kRun1[] = {
    "WS_RoutingServG2_SubscriptionDoesNotExists",
    "WS_RoutingServG2_SubscriptionDoesNotExist",
    "WS_RoutingServG2_SubscriptionAlreadyExists",
    "WS_RoutingServG2_ShutdownTimerDoesNotExist",
    "WS_RoutingServG2_ShutdownTimerAlreadyExists",
    "WS_RoutingServG2_ServerFull",
    "WS_RoutingServG2_Pending",
    "WS_RoutingServG2_OffsetTooLarge",
    "WS_RoutingServG2_ObserversNotAllowed",
    "WS_RoutingServG2_ObjectDoesNotExist",
    "WS_RoutingServG2_NoUsernameInCertificate",
    "WS_RoutingServG2_NoPendingJoin",
    "WS_RoutingServG2_MustBeVisible",
    "WS_RoutingServG2_MustBeSelf",
    "WS_RoutingServG2_MustBeOwner",
    "WS_RoutingServG2_MustBeModerator",
    "WS_RoutingServG2_MustBeClient",
    "WS_RoutingServG2_MustBeCaptainOrModerator",
    "WS_RoutingServG2_MustBeCaptain",
    "WS_RoutingServG2_MustBeAuthenticated",
    "WS_RoutingServG2_MustBeAdmin",
    "WS_RoutingServG2_LoginTypeNotSupported",
    "WS_RoutingServG2_InvalidWONUserId",
    "WS_RoutingServG2_InvalidPassword",
    "WS_RoutingServG2_InvalidContentType",
    "WS_RoutingServG2_GuestNamesReserved",
    "WS_RoutingServG2_GroupFull",
    "WS_RoutingServG2_GroupDoesNotExist",
    "WS_RoutingServG2_GroupDeleted",
    "WS_RoutingServG2_GroupClosed",
    "WS_RoutingServG2_GroupAlreadyExists",
    "WS_RoutingServG2_GroupAlreadyClaimed",
    "WS_RoutingServG2_DuplicateDataObject",
    "WS_RoutingServG2_ConnectFailure",
    "WS_RoutingServG2_ClientNotPermitted",
    "WS_RoutingServG2_ClientNotMuted",
    "WS_RoutingServG2_ClientNotInvited",
    "WS_RoutingServG2_ClientNotInGroup",
    "WS_RoutingServG2_ClientNotBanned",
    "WS_RoutingServG2_ClientDoesNotExist",
    "WS_RoutingServG2_ClientBanned",
    "WS_RoutingServG2_ClientAlreadyRegistered",
    "WS_RoutingServG2_ClientAlreadyMuted",
    "WS_RoutingServG2_ClientAlreadyInGroup",
    "WS_RoutingServG2_ClientAlreadyExists",
    "WS_RoutingServG2_ClientAlreadyBanned",
    "WS_RoutingServG2_CaptainRejectedYou",
    "WS_RoutingServG2_BlankNamesNotAllowed",
};
// routing server, first part
constexpr const char* kRun2[] = {
    "WS_RoutingServ_MustBeHostOrModerator", "WS_RoutingServ_ClientNotMuted",
    "WS_RoutingServ_ClientAlreadyMuted",    "WS_RoutingServ_ClientMuted",
    "WS_RoutingServ_GroupIsPermanent",      "WS_RoutingServ_SpectatorsNotAllowed",
    "WS_RoutingServ_NotEligible",           "WS_RoutingServ_HostDoesNotExist",
    "WS_RoutingServ_HostAlreadyExists",     "WS_RoutingServ_ClientRegistrationPending",
    "WS_RoutingServ_OffsetTooLarge",        "WS_RoutingServ_ClientNotInvited",
    "WS_RoutingServ_ClientAlreadyInvited",  "WS_RoutingServ_ClientNotBanned",
    "WS_RoutingServ_ClientAlreadyBanned",
};
// routing server, single
constexpr const char* kRun3[] = {
    "WS_RoutingServ_ClientBanned",
};
// routing server, second part
constexpr const char* kRun4[] = {
    "WS_RoutingServ_SubscriptionDoesNotExist",
    "WS_RoutingServ_SubscriptionAlreadyExists",
    "WS_RoutingServ_ServerFull",
    "WS_RoutingServ_RegistrationAlreadyOpen",
    "WS_RoutingServ_RegistrationAlreadyClosed",
    "WS_RoutingServ_RegistrationClosed",
    "WS_RoutingServ_ReconnectImpossible",
    "WS_RoutingServ_ObjectTooLarge",
    "WS_RoutingServ_ObjectDoesNotExist",
    "WS_RoutingServ_ObjectAlreadyExists",
    "WS_RoutingServ_NotValidOnHost",
    "WS_RoutingServ_MustBeHostOrSuccessor",
    "WS_RoutingServ_MustBeHost",
    "WS_RoutingServ_MustBeClient",
    "WS_RoutingServ_InvalidPassword",
    "WS_RoutingServ_HostResponseTimeout",
    "WS_RoutingServ_HostRefused",
    "WS_RoutingServ_GroupDoesNotExist",
    "WS_RoutingServ_GroupAlreadyExists",
    "WS_RoutingServ_ClientDoesNotExist",
    "WS_RoutingServ_ClientAlreadySpectator",
    "WS_RoutingServ_ClientAlreadyRegistered",
    "WS_RoutingServ_ClientAlreadyExists",
    "WS_RoutingServ_FailureStart",
};
// event server
constexpr const char* kRun5[] = {
    "WS_EventServ_InvalidDataType",
    "WS_EventServ_InvalidDateTime",
    "WS_EventServ_BufferingError",
    "WS_EventServ_FailureStart",
};
// account server
constexpr const char* kRun6[] = {
    "WS_AuthServ_UserSeqInUse",
};
// account server
constexpr const char* kRun7[] = {
    "WS_AuthServ_NotInCommunity",
};
// account server
constexpr const char* kRun8[] = {
    "WS_AuthServ_BadCommunity",
};
// account server
constexpr const char* kRun9[] = {
    "WS_AuthServ_InvalidUserName",
};
// account server
constexpr const char* kRun10[] = {
    "WS_AuthServ_BadPassword",
};
// account server
constexpr const char* kRun11[] = {
    "WS_AuthServ_UserNotFound",
};
// account server
constexpr const char* kRun12[] = {
    "WS_AuthServ_UserExists",
};
// account server
constexpr const char* kRun13[] = {
    "WS_AuthServ_CRCFailed",
};
// account server
constexpr const char* kRun14[] = {
    "WS_AuthServ_BadPubKeyBlock",
};
// account server
constexpr const char* kRun15[] = {
    "WS_AuthServ_FailureStart",
};
// directory server
constexpr const char* kRun16[] = {
    "WS_DirServ_NoACLs",           "WS_DirServ_MaxPermissions", "WS_DirServ_PermissionNotFound",
    "WS_DirServ_PermissionExists", "WS_DirServ_InvalidACLType", "WS_DirServ_DataObjectNotFound",
    "WS_DirServ_DataObjectExists", "WS_DirServ_NoDataObjects",  "WS_DirServ_InvalidDataObject",
    "WS_DirServ_InvalidLifespan",  "WS_DirServ_InvalidMode",    "WS_DirServ_InvalidKey",
    "WS_DirServ_InvalidGetFlags",  "WS_DirServ_InvalidPath",    "WS_DirServ_BadDataOffset",
    "WS_DirServ_MaxDataObjects",   "WS_DirServ_EntityTooLarge", "WS_DirServ_AlreadyConnected",
    "WS_DirServ_DirIsFull",        "WS_DirServ_ServiceExists",  "WS_DirServ_DirExists",
    "WS_DirServ_ServiceNotFound",  "WS_DirServ_DirNotFound",    "WS_DirServ_FailureStart",
};
// communication layer and success
constexpr const char* kRun17[] = {
    "WS_CommServ_ExpiredPeerCertificate",
    "WS_CommServ_BadPeerCertificate",
    "WS_CommServ_BehindFirewall",
    "WS_CommServ_InvalidMessage",
    "WS_CommServ_InvalidSequenceNumber",
    "WS_CommServ_InvalidSessionId",
    "WS_CommServ_DecryptionFailed",
    "WS_CommServ_NotSupported",
    "WS_CommServ_TimedOut",
    "WS_CommServ_NoPortAvailable",
    "WS_CommServ_ResourcesLow",
    "WS_CommServ_NotAuthorized",
    "WS_CommServ_SessionNotFound",
    "WS_CommServ_MessageExceedsMax",
    "WS_CommServ_AlreadyExists",
    "WS_CommServ_InvalidParameters",
    "WS_CommServ_NotAllowed",
    "WS_CommServ_NotAvailable",
    "WS_CommServ_Failure",
    "WS_Success",
};
// socket error
constexpr const char* kRun18[] = {
    "WS_WSAEINTR",
};
// socket error
constexpr const char* kRun19[] = {
    "WS_WSAEBADF",
};
// socket error
constexpr const char* kRun20[] = {
    "WS_WSAEACCES",
};
// socket error
constexpr const char* kRun21[] = {
    "WS_WSAEFAULT",
};
// socket error
constexpr const char* kRun22[] = {
    "WS_WSAEINVAL",
};
// socket error
constexpr const char* kRun23[] = {
    "WS_WSAEMFILE",
};
// socket errors
constexpr const char* kRun24[] = {
    "WS_WSAEWOULDBLOCK",  "WS_WSAEINPROGRESS",  "WS_WSAEALREADY",     "WS_WSAENOTSOCK",        "WS_WSAEDESTADDRREQ",
    "WS_WSAEMSGSIZE",     "WS_WSAEPROTOTYPE",   "WS_WSAENOPROTOOPT",  "WS_WSAEPROTONOSUPPORT", "WS_WSAESOCKTNOSUPPORT",
    "WS_WSAEOPNOTSUPP",   "WS_WSAEPFNOSUPPORT", "WS_WSAEAFNOSUPPORT", "WS_WSAEADDRINUSE",      "WS_WSAEADDRNOTAVAIL",
    "WS_WSAENETDOWN",     "WS_WSAENETUNREACH",  "WS_WSAENETRESET",    "WS_WSAECONNABORTED",    "WS_WSAECONNRESET",
    "WS_WSAENOBUFS",      "WS_WSAEISCONN",      "WS_WSAENOTCONN",     "WS_WSAESHUTDOWN",       "WS_WSAETOOMANYREFS",
    "WS_WSAETIMEDOUT",    "WS_WSAECONNREFUSED", "WS_WSAELOOP",        "WS_WSAENAMETOOLONG",    "WS_WSAEHOSTDOWN",
    "WS_WSAEHOSTUNREACH", "WS_WSAENOTEMPTY",    "WS_WSAEPROCLIM",     "WS_WSAEUSERS",          "WS_WSAEDQUOT",
    "WS_WSAESTALE",       "WS_WSAEREMOTE",
};
// socket error
constexpr const char* kRun25[] = {
    "WS_WSASYSNOTREADY",
};
// socket error
constexpr const char* kRun26[] = {
    "WS_WSAVERNOTSUPPORTED",
};
// socket error
constexpr const char* kRun27[] = {
    "WS_WSANOTINITIALISED",
};
// socket error
constexpr const char* kRun28[] = {
    "WS_WSAEDISCON",
};
// kit states and errors
constexpr const char* kRun29[] = {
    "WS_Pending",
    "WS_TimedOut",
    "WS_Killed",
    "WS_Incomplete",
    "WS_None",
    "WS_AwaitingCompletion",
    "WS_InvalidMessage",
    "WS_FailedToOpenFile",
    "WS_FailedToWriteToFile",
    "WS_BlockMode_NotSupported",
    "WS_AsyncMode_NotSupported",
    "WS_AsyncSocket_InvalidSocket",
    "WS_AsyncSocket_PartialSendTo",
    "WS_AsyncSocket_StreamNotAllowed",
    "WS_AsyncSocket_DatagramNotAllowed",
    "WS_AsyncSocket_Shutdown",
    "WS_AsyncSocket_ConnectFailed",
    "WS_SocketOp_InvalidSocket",
    "WS_RecvMsg_InvalidLengthFieldSize",
    "WS_RecvMsg_InvalidMessageLength",
    "WS_PeerAuthClient_Challenge1DecryptFailure",
    "WS_PeerAuthClient_Challenge1InvalidSecretLen",
    "WS_PeerAuthClient_Challenge1InvalidSecretKey",
    "WS_PeerAuthClient_Challenge1CertificateUnpackFailure",
    "WS_PeerAuthClient_Challenge1CertificateVerifyFailure",
    "WS_PeerAuthClient_Challenge2EncryptFailure",
    "WS_PeerAuthClient_CompleteDecryptFailure",
    "WS_PeerAuthClient_CompleteInvalidSecretLen",
    "WS_PeerAuthClient_CompleteInvalidSecretKey",
    "WS_PeerAuthClient_InvalidServiceType",
    "WS_PeerAuthClient_UnexpectedChallenge",
    "WS_PeerAuthClient_InvalidMessage",
    "WS_PeerAuthClient_MsgUnpackFailure",
    "WS_PeerAuthServer_NotStarted",
    "WS_PeerAuthServer_InvalidServiceType",
    "WS_PeerAuthServer_UnexpectedRequest",
    "WS_PeerAuthServer_UnexpectedChallenge",
    "WS_PeerAuthServer_InvalidMessage",
    "WS_PeerAuthServer_MsgUnpackFailure",
    "WS_PeerAuthServer_InvalidAuthMode",
    "WS_PeerAuthServer_InvalidEncryptType",
    "WS_PeerAuthServer_InvalidClientCertificate",
    "WS_PeerAuthServer_ExpiredClientCertificate",
    "WS_PeerAuthServer_FailedToVerifyClientCertificate",
    "WS_PeerAuthServer_FailedToEncryptWithClientPubKey",
    "WS_PeerAuthServer_FailedToDecryptWithPrivateKey",
    "WS_PeerAuthServer_InvalidSecretA",
    "WS_PeerAuthServer_InvalidSecretB",
    "WS_PeerAuth_GetCertFailure",
    "WS_ServerReq_FailedAllServers",
    "WS_ServerReq_NoServersSpecified",
    "WS_ServerReq_NeedAuthContext",
    "WS_ServerReq_TryNextServer",
    "WS_ServerReq_Send",
    "WS_ServerReq_Recv",
    "WS_ServerReq_SessionExpired",
    "WS_ServerReq_GetCertFailure",
    "WS_GetCert_PubKeyEncryptFailure",
    "WS_GetCert_InvalidPubKeyReply",
    "WS_GetCert_InvalidLoginReply",
    "WS_GetCert_UnableToFindHashFile",
    "WS_GetCert_UnexpectedLoginChallenge",
    "WS_GetCert_NeedVerifierKey",
    "WS_GetCert_FailedToVerifyPubKeyBlock",
    "WS_AuthData_SetCertificateUnpackFailed",
    "WS_AuthData_SetPubKeyBlockUnpackFailed",
    "WS_AuthData_SetCertificateVerifyFailed",
    "WS_AuthData_SetPrivateKeyFailed",
    "WS_AuthSession_EncryptFailure",
    "WS_AuthSession_DecryptSessionIdMismatch",
    "WS_AuthSession_DecryptFailure",
    "WS_AuthSession_DecryptBadLen",
    "WS_AuthSession_DecryptInvalidSequenceNum",
    "WS_AuthSession_DecryptUnpackFailure",
    "WS_ServerConnection_RecvNotAllowedInAsyncMode",
    "WS_HTTP_InvalidHeader",
    "WS_HTTP_StatusError",
    "WS_HTTP_InvalidRedirect",
    "WS_HTTP_TooManyRedirects",
    "WS_GetMOTD_SysNotFound",
    "WS_GetMOTD_GameNotFound",
    "WS_BaseMsgRequest_NoRequest",
    "WS_BaseMsgRequest_UnpackFailure",
    "WS_BaseMsgRequest_BadHeaderType",
    "WS_RoutingOp_ReplyUnpackFailure",
    "WS_RoutingOp_DontWantReply",
    "WS_RoutingOp_NeedMoreReplies",
};

// Builds one table entry from a first code and an array, taking the count from the array's size at
// compile time, so a name added to an array is counted without a second edit. For kRun0 this gives
// 18, which makes the run cover -2617 to -2600. The argument has to be the array itself: with a
// pointer to its first name the division would give 1 and hide the rest of the run. The cast turns
// the unsigned sizeof result into an int, the type that suits codes on both sides of zero. The
// macro is undefined right after the table, as nothing else needs it.
#define QV_RUN(first, names)                                                                                           \
    {                                                                                                                  \
        first, names, static_cast<int>(sizeof names / sizeof names[0])                                                 \
    }
// The runs stand in rising order and do not overlap, and the codes between them have no name. A
// new array starts wherever the numbering skips: kRun2 has 15 names and ends at -2026, kRun3 is
// -2024 alone and kRun4 begins at -2022, so -2025 and -2023 are unnamed. The first code must move
// when names are added at the front of an array. The run at -19 shows the check to make: it has 20
// names, so its last index, 19, must land on 0, which is WS_Success. A name dropped there would
// shift success to -1.
constexpr WONStatusRun kRuns[] = {
    QV_RUN(-2617, kRun0),  QV_RUN(-2547, kRun1),  QV_RUN(-2040, kRun2),  QV_RUN(-2024, kRun3),  QV_RUN(-2022, kRun4),
    QV_RUN(-1902, kRun5),  QV_RUN(-1512, kRun6),  QV_RUN(-1511, kRun7),  QV_RUN(-1509, kRun8),  QV_RUN(-1508, kRun9),
    QV_RUN(-1507, kRun10), QV_RUN(-1506, kRun11), QV_RUN(-1505, kRun12), QV_RUN(-1504, kRun13), QV_RUN(-1500, kRun14),
    QV_RUN(-1499, kRun15), QV_RUN(-1222, kRun16), QV_RUN(-19, kRun17),   QV_RUN(10004, kRun18), QV_RUN(10009, kRun19),
    QV_RUN(10013, kRun20), QV_RUN(10014, kRun21), QV_RUN(10022, kRun22), QV_RUN(10024, kRun23), QV_RUN(10035, kRun24),
    QV_RUN(10091, kRun25), QV_RUN(10092, kRun26), QV_RUN(10093, kRun27), QV_RUN(10101, kRun28), QV_RUN(100000, kRun29),
};
#undef QV_RUN

// Holds the text of a code without a name, one buffer for each thread, so two threads formatting
// different codes do not overwrite each other. Within a thread the buffer is reused: a second
// unnamed code replaces the text of the first, and both returned pointers then show the later
// number. Sixteen bytes are enough for a 32-bit int, whose longest text, "-2147483648", takes 11
// characters and a terminator.
thread_local char tlUnnamed[16];

}  // namespace

// Returns a pointer the caller does not own and must not free. For a named code it points to a
// string literal and stays valid for the whole program. For an unnamed code it points into
// tlUnnamed, so it holds only until the next unnamed lookup on the same thread, and not beyond the
// end of that thread. Copy the text before storing it, passing it to another thread or formatting
// two codes in one statement. The result is never null, whatever the code.
const char* WONStatusToString(WONStatus status)
{
    // A linear scan from the lowest run upwards; the first run that covers the code wins. It does
    // not rely on the runs being sorted, but it does rely on them being disjoint, since a code
    // covered twice would get its name from the earlier entry and the later name would never be
    // seen.
    for (const WONStatusRun& run : kRuns) {
        // The range is half open: the first code belongs to the run and first plus count does not.
        // The difference from the first code is then an index from 0 to count minus one. For
        // example, 10054 falls in the run that starts at 10035 with 37 names; the index is 19,
        // giving WS_WSAECONNRESET. For a negative code the arithmetic is the same: -11 in the run
        // at -19 gives index 8, WS_CommServ_TimedOut. The last code of the socket run is 10071, so
        // 10072 fails here and goes on to the later runs.
        if (status >= run.fFirst && status < run.fFirst + run.fCount)
            return run.fNames[status - run.fFirst];
    }
    // Reached for codes in a gap or outside the whole table, such as -1510, which lies between two
    // account server runs and comes back as the text "-1510". Passing the buffer size keeps the
    // write inside the buffer and terminated. The explicit cast is needed because a variadic call
    // does no conversion to match "%d"; the argument must already be an int.
    std::snprintf(tlUnnamed, sizeof tlUnnamed, "%d", static_cast<int>(status));
    return tlUnnamed;
}

// Gives read access to the lookup table itself, for code that wants to go through the named codes
// instead of asking for one. A caller visits entries 0 to count minus one, and within an entry the
// name at index i belongs to the code fFirst + i. Anything listed this way agrees with
// WONStatusToString, because both read the same array.
const WONStatusRun* WONStatusRuns(int& count)
{
    // Counts runs, not names: the table has 30 entries, most of them with a single name, so the
    // number of named codes is the sum of the fCount values. The previous value of the argument is
    // overwritten and plays no part.
    count = static_cast<int>(sizeof kRuns / sizeof kRuns[0]);
    // The table has static storage, so the pointer stays valid for the life of the program and
    // there is nothing to release.
    return kRuns;
}

}  // namespace WONAPI
