/*
 * Turns a session-layer result into a readable text or the transport's own code, and carries the
 * result in an exception. Two constant tables hold the pairs, and each lookup scans its table for
 * an exact match, so the first row with a given result wins. The tables are independent: the text
 * table covers more results than the code table, so a result may have a text and still give code
 * 0. The exception's constructor looks up the text only when tracing is on; the code is left to
 * callers such as Translated.
 */
#include "network/transport/DirectPlayError.h"

#include "network/transport/NetDebugLog.h"
#include "platform/peer/PeerResults.h"

#include <array>
#include <utility>

namespace direct_play {

namespace {

using namespace nPlatform;

// fText points at a string literal, so a row owns nothing and the table can be a compile-time
// constant.
struct tErrorRow {
    uint32_t fResult;
    const char* fText;
};

// The size is written out and must change with the rows: too many rows do not compile, while too
// few leave zeroed rows at the end whose fText is null. A lookup of 0 stops at the first row and
// so does not reach them.
constexpr std::array<tErrorRow, 59> kErrorRows{{
    {kDpOk, "DP_OK:The request completed successfully."},
    {kClassErrNoAggregation, "CLASS_E_NOAGGREGATION:The object cannot be made as part of another object."},
    {kDpErrAccessDenied, "DPERR_ACCESSDENIED:The session is full or the password given was wrong."},
    {kDpErrActivePlayers, "DPERR_ACTIVEPLAYERS:The operation needs a session without active players."},
    {kDpErrAlreadyInitialized, "DPERR_ALREADYINITIALIZED:The object was initialised before."},
    {kDpErrAppNotStarted, "DPERR_APPNOTSTARTED:The application could not be started."},
    {kDpErrAuthenticationFailed, "DPERR_AUTHENTICATIONFAILED:The player's identity could not be proved."},
    {kDpErrBufferTooLarge, "DPERR_BUFFERTOOLARGE:The data is larger than the call allows."},
    {kDpErrBufferTooSmall, "DPERR_BUFFERTOOSMALL:The buffer given is too small for the data."},
    {kDpErrBusy, "DPERR_BUSY:A message cannot be sent because the transmission medium is busy."},
    {kDpErrCancelFailed, "DPERR_CANCELFAILED:The message could not be cancelled."},
    {kDpErrCannotCreateServer, "DPERR_CANNOTCREATESERVER:The server of the session could not be made."},
    {kDpErrCantAddPlayer, "DPERR_CANTADDPLAYER:The player could not be added to the session."},
    {kDpErrCantCreateGroup, "DPERR_CANTCREATEGROUP:The group could not be made."},
    {kDpErrCantCreatePlayer, "DPERR_CANTCREATEPLAYER:The player could not be made."},
    {kDpErrCantCreateProcess, "DPERR_CANTCREATEPROCESS:The application's process could not be started."},
    {kDpErrCantCreateSession, "DPERR_CANTCREATESESSION:The session could not be made."},
    {kDpErrCantLoadCapi, "DPERR_CANTLOADCAPI:The cryptography support could not be loaded."},
    {kDpErrCantLoadSecurityPackage, "DPERR_CANTLOADSECURITYPACKAGE:The security package could not be loaded."},
    {kDpErrCantLoadSspi, "DPERR_CANTLOADSSPI:The security support interface could not be loaded."},
    {kDpErrCapsNotAvailableYet, "DPERR_CAPSNOTAVAILABLEYET:The capabilities are not known yet."},
    {kDpErrConnecting, "DPERR_CONNECTING:The connection is still being made."},
    {kDpErrConnectionLost, "DPERR_CONNECTIONLOST:The service provider connection was reset while data was being sent."},
    {kDpErrEncryptionFailed, "DPERR_ENCRYPTIONFAILED:The message could not be encrypted."},
    {kDpErrEncryptionNotSupported, "DPERR_ENCRYPTIONNOTSUPPORTED:The session has no encryption."},
    {kDpErrException, "DPERR_EXCEPTION:An exception was raised while the request was handled."},
    {kDpErrGeneric, "DPERR_GENERIC:The request failed for a reason not told."},
    {kDpErrInvalidFlags, "DPERR_INVALIDFLAGS:The flags given are not valid for the call."},
    {kDpErrInvalidGroup, "DPERR_INVALIDGROUP:The group id is not a group of the session."},
    {kDpErrInvalidInterface, "DPERR_INVALIDINTERFACE:The interface given is not valid."},
    {kDpErrInvalidObject, "DPERR_INVALIDOBJECT:The object is not valid."},
    {kDpErrInvalidParams, "DPERR_INVALIDPARAMS:A parameter of the call is not valid."},
    {kDpErrInvalidPassword, "DPERR_INVALIDPASSWORD:The password of the session is not the one given."},
    {kDpErrInvalidPlayer, "DPERR_INVALIDPLAYER:The player id is not a player of the session."},
    {kDpErrInvalidPriority, "DPERR_INVALIDPRIORITY:The priority given is out of range."},
    {kDpErrLogonDenied, "DPERR_LOGONDENIED:The log-on was refused."},
    {kDpErrNoCaps, "DPERR_NOCAPS:The connection lacks a capability the call needs."},
    {kDpErrNoConnection, "DPERR_NOCONNECTION:There is no connection to send through."},
    {kDpErrNoInterface, "DPERR_NOINTERFACE:The object does not offer the interface asked for."},
    {kDpErrNoMessages, "DPERR_NOMESSAGES:There are no messages in the receive queue."},
    {kDpErrNoNameServerFound, "DPERR_NONAMESERVERFOUND:No session host was found."},
    {kDpErrNoNewPlayers, "DPERR_NONEWPLAYERS:The session takes no new players."},
    {kDpErrNoPlayers, "DPERR_NOPLAYERS:The session has no players."},
    {kDpErrNoSessions, "DPERR_NOSESSIONS:No session was found to join."},
    {kDpErrNotLobbied, "DPERR_NOTLOBBIED:The application was not started by a lobby."},
    {kDpErrNotLoggedIn, "DPERR_NOTLOGGEDIN:The player has not logged on."},
    {kDpErrOutOfMemory, "DPERR_OUTOFMEMORY:There is not enough memory for the request."},
    {kDpErrPending, "DPERR_PENDING:The request is still being handled."},
    {kDpErrPlayerLost, "DPERR_PLAYERLOST:The player's connection was lost."},
    {kDpErrSendTooBig, "DPERR_SENDTOOBIG:The message is too large to send."},
    {kDpErrSessionLost, "DPERR_SESSIONLOST:The connection to the session was lost."},
    {kDpErrSignFailed, "DPERR_SIGNFAILED:The message could not be signed."},
    {kDpErrTimeout, "DPERR_TIMEOUT:The request was not answered in time."},
    {kDpErrUnavailable, "DPERR_UNAVAILABLE:The session or service is not available."},
    {kDpErrUninitialized, "DPERR_UNINITIALIZED:The object has not been initialised."},
    {kDpErrUnknownApplication, "DPERR_UNKNOWNAPPLICATION:The application is not known."},
    {kDpErrUnknownMessage, "DPERR_UNKNOWNMESSAGE:The message is not known."},
    {kDpErrUnsupported, "DPERR_UNSUPPORTED:The call is not supported."},
    {kDpErrUserCancel, "DPERR_USERCANCEL:The user cancelled the request."},
}};

// Several results share one code, so a code cannot be turned back into its result: invalid
// parameters, flags and priority all give 22, and a busy medium and a message too big to send both
// give 2100. The size must follow the rows here too, though a spare zeroed row would only map 0 to
// 0, which the lookup answers anyway.
constexpr std::array<std::pair<uint32_t, int32_t>, 22> kResultCodes{{
    {kDpErrUnsupported, 1},       {kDpErrInvalidParams, 22},     {kDpErrAlreadyInitialized, 6},
    {kDpErrAccessDenied, 1135},   {kDpErrBufferTooSmall, 1025},  {kDpErrCantAddPlayer, 27},
    {kDpErrCantCreatePlayer, 27}, {kDpErrInvalidFlags, 22},      {kDpErrInvalidObject, 2},
    {kDpErrInvalidPlayer, 27},    {kDpErrNoSessions, 1131},      {kDpErrSendTooBig, 2100},
    {kDpErrTimeout, 1242},        {kDpErrUnavailable, 2},        {kDpErrBusy, 2100},
    {kDpErrNoNewPlayers, 1134},   {kDpErrInvalidPassword, 1136}, {kDpErrConnecting, 5305},
    {kDpErrConnectionLost, 5201}, {kDpErrInvalidPriority, 22},   {kDpErrNotLobbied, 31},
    {kDpErrNotLoggedIn, 5201},
}};

}  // namespace

// The base class gets the same text for every failure, so what() does not tell calls apart; the
// result and context do. fResult is set before the body runs and holds even if the body fails.
tDirectPlayError::tDirectPlayError(uint32_t result, const std::string& context,
                                   const ExpandedExceptions::TLocation& location)
    : TWindowsAPICallFailed("Windows API Call Failed", location),
      fResult(result)
{
    // The context is copied here and not in the initialiser list so that a failed allocation is
    // caught too. The exception is then still made, with its result and an empty context.
    try {
        fContext = context;
        // Check passes an empty location, whose trace flag is zero, so its failures are not logged
        // here but when LogCaught meets them. The text goes in as an argument and not as the
        // format, so a percent sign in it would stay plain.
        if (location.fTrace != 0)
            NetDebugLog("%s", DirectPlayErrorText(result).c_str());
    } catch (...) {
        // Trace output never stops an exception from being made.
    }
}

iString DirectPlayErrorText(uint32_t result)
{
    // The whole 32-bit value must match: 0x8877010e finds the DPERR_BUSY row, while 0x12345678
    // finds none and gives an empty text.
    for (const tErrorRow& row : kErrorRows) {
        if (row.fResult == result)
            return row.fText;
    }
    return {};
}

int32_t DirectPlayResultCode(uint32_t result)
{
    // kDpErrBusy gives 2100. kDpErrGeneric has a text but no row here, so it gives 0 just as
    // success does; a caller that must tell failure from success has to look at the session-layer
    // result itself.
    for (const auto& [from, code] : kResultCodes) {
        if (from == result)
            return code;
    }
    return 0;
}

std::size_t DirectPlayErrorCount()
{
    // This is the declared size of the array, not a count of the rows that were filled in.
    return kErrorRows.size();
}

}  // namespace direct_play
