/*
 * Runs the life of a presence connection: each process step moves data over the link, hands
 * complete messages to the log-on, error or buddy handling, and then settles failures and
 * callbacks. Received bytes gather in the input buffer, are cut into messages there and are
 * matched by id to a pending operation. Errors are not acted on where they occur; they set a code,
 * a text and perhaps a fatal flag on the shared record, and the end of the step drops the link.
 * Callbacks run late in that step, so the record is looked up again after them.
 */
#include "online/presence/gpi.h"

#include "online/presence/gpiBuddy.h"
#include "online/presence/gpiCallback.h"
#include "online/presence/gpiConnect.h"
#include "online/presence/gpiOperation.h"
#include "online/presence/gpiProfile.h"
#include "online/presence/gpiSearch.h"
#include "online/presence/gpiUtility.h"

#include <cstring>

GPIConnection* gpiRecord(GPConnection* connection)
{
    return connection == nullptr ? nullptr : static_cast<GPIConnection*>(*connection);
}

void gpiWipe(char* text, std::size_t size)
{
    // Writes through a volatile pointer may not be optimised away, even when the buffer is never
    // read again, as with the local password in Relogon.
    volatile char* bytes = text;
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = '\0';
}

void gpiSetError(GPIConnection* iconnection, int errorCode, const char* text)
{
    iconnection->errorCode = errorCode;
    gpiCopyCut(iconnection->errorString, sizeof iconnection->errorString, text);
}

void gpiCallErrorCallback(GPIConnection* iconnection, GPResult result, int fatal)
{
    // Set before the look at the callback, so that a fatal error ends the link even when nobody
    // registered for errors.
    if (fatal == GP_FATAL)
        iconnection->fatalError = true;
    const GPICallback& callback = iconnection->callbacks[GP_ERROR];
    if (callback.callback == nullptr)
        return;
    gpiAddCallback(iconnection, callback,
                   gpiMakeArg(GPErrorArg{result, iconnection->errorCode, iconnection->errorString, fatal}), 0,
                   GP_ERROR);
}

GPResult gpiReportError(GPIConnection* iconnection, int errorCode, const char* text, GPResult result, int fatal)
{
    gpiSetError(iconnection, errorCode, text);
    gpiCallErrorCallback(iconnection, result, fatal);
    return result;
}

GPResult gpiParameterError(GPIConnection* iconnection, const char* text)
{
    gpiCopyCut(iconnection->errorString, sizeof iconnection->errorString, text);
    return GP_RESULT_PARAMETER;
}

namespace {

void CloseLink(GPIConnection* iconnection)
{
    // Does nothing on a closed socket, so reset, disconnect and the handling of a closed link can
    // each call it without checking.
    if (iconnection->cmSocket.IsOpen()) {
        (void)iconnection->cmSocket.Shutdown();
        iconnection->cmSocket.Close();
    }
}

void FreeBuffers(GPIConnection* iconnection)
{
    iconnection->inputBuffer.clear();
    iconnection->outputBuffer.clear();
    iconnection->messageBuffer.clear();
    iconnection->messageBuffer.shrink_to_fit();
}

// A failure of the link fails the log-on that waits on it.
GPResult FailLink(GPIConnection* iconnection, const char* text, int fatal)
{
    const GPResult result = gpiReportError(iconnection, GP_NETWORK, text, GP_RESULT_NETWORK, fatal);
    // The result stored here is what lets gpiEndFailedOperations finish the log-on later in the
    // same step.
    if (GPIOperation* operation = gpiFindConnectOperation(iconnection))
        operation->result = result;
    return result;
}

GPResult HandleMessage(GPConnection* connection, const std::string& message)
{
    GPIConnection* iconnection = gpiRecord(connection);
    std::string value;
    // The id is looked at before the kind of message, so an error that names an operation goes to
    // that operation or is dropped; an error without an id concerns the whole connection.
    if (gpiValueForKey(message, "id", value)) {
        // Only a pending operation of this connection takes a reply, and only a connect
        // operation takes one here.
        GPIOperation* operation = gpiFindOperationByID(iconnection, gpiDecimal(value));
        if (operation == nullptr || operation->type != GPI_CONNECT)
            return GP_NO_ERROR;
        return gpiProcessConnect(connection, operation, message);
    }
    if (message.rfind("\\error\\", 0) == 0)
        return gpiProcessError(iconnection, message, nullptr);
    if (message.rfind("\\bm\\", 0) == 0)
        return gpiProcessRecvBuddyMessage(connection, message);
    return GP_NO_ERROR;  // the keep-alive "\ka\" and anything else
}

// Sends first, then receives, handles what arrived and only then looks at the close. Messages that
// came in together with the close are thus still handled.
GPResult ProcessConnectionManager(GPConnection* connection)
{
    GPIConnection* iconnection = gpiRecord(connection);
    bool closed = false;
    if (gpiSendFromBuffer(iconnection->cmSocket, iconnection->outputBuffer, closed) != 0)
        return gpiReportError(iconnection, GP_NETWORK, "There was an error sending on a socket.", GP_RESULT_NETWORK,
                              GP_NON_FATAL);
    if (gpiReceiveToBuffer(iconnection->cmSocket, iconnection->inputBuffer, closed) != 0)
        return FailLink(iconnection, "There was an error reading from the server.", GP_FATAL);
    if (const GPResult result = gpiProcessInput(connection); result != GP_NO_ERROR)
        return result;
    // With a log-on pending the close is a fatal failure; otherwise the state just becomes
    // disconnected and no error is queued. The state is tested because handling the input may have
    // ended the connection already.
    if (closed && iconnection->connectState != GPI_DISCONNECTED) {
        CloseLink(iconnection);
        iconnection->connectState = GPI_DISCONNECTED;
        // The log-on would never finish otherwise.
        if (gpiFindConnectOperation(iconnection) != nullptr)
            return FailLink(iconnection, "There was an error reading from the server.", GP_FATAL);
    }
    return GP_NO_ERROR;
}

}  // namespace

GPResult gpiProcessInput(GPConnection* connection)
{
    GPIConnection* iconnection = gpiRecord(connection);
    while (gpiNextMessage(iconnection->inputBuffer, iconnection->messageBuffer)) {
        const GPResult result = HandleMessage(connection, iconnection->messageBuffer);
        if (result != GP_NO_ERROR)
            return result;
        // A handled message can end the connection; what is left in the input buffer is then no
        // longer looked at.
        if (iconnection->connectState != GPI_NEGOTIATING && iconnection->connectState != GPI_CONNECTED)
            return GP_NO_ERROR;
    }
    // Checked after the loop, when only an incomplete message can remain, so many complete
    // messages in one receive do not count against the bound.
    if (gpiBufferOverflows(iconnection->inputBuffer)) {
        const GPResult result = gpiReportError(iconnection, GP_PARSE, "Unexpected data was received from the server.",
                                               GP_RESULT_NETWORK, GP_FATAL);
        if (GPIOperation* operation = gpiFindConnectOperation(iconnection))
            operation->result = result;
        return result;
    }
    return GP_NO_ERROR;
}

namespace {

// Starts the log-on again with the same user and callback over a new link, without a logout and
// without telling the caller.
void Relogon(GPConnection* connection, GPIOperation* operation)
{
    GPIConnection* iconnection = gpiRecord(connection);
    char nick[GP_NICK_LEN];
    char email[GP_EMAIL_LEN];
    char password[GP_PASSWORD_LEN];
    std::memcpy(nick, iconnection->nick, sizeof nick);
    std::memcpy(email, iconnection->email, sizeof email);
    std::memcpy(password, iconnection->password, sizeof password);
    // Taken before the disconnect, which removes all operations, this one included.
    const GPICallback callback = operation->callback;
    const bool blocking = operation->blocking;
    gpiDisconnect(connection, false);
    (void)gpiConnect(connection, nick, email, password, iconnection->firewall ? GP_FIREWALL : GP_NO_FIREWALL, false,
                     blocking ? 1 : 0, callback.callback, callback.param);
    gpiWipe(password, sizeof password);
}

}  // namespace

// Brings the record back to the not-connected state with no user. The registered callbacks and the
// error text are not cleared here.
void gpiReset(GPIConnection* iconnection)
{
    iconnection->nick[0] = '\0';
    iconnection->email[0] = '\0';
    gpiWipe(iconnection->password, sizeof iconnection->password);
    CloseLink(iconnection);
    iconnection->connectState = GPI_NOT_CONNECTED;
    FreeBuffers(iconnection);
    // Numbers from 2 up go to other operations; the log-on messages use id 1.
    iconnection->nextOperationID = 2;
    gpiRemoveAllOperations(iconnection);
    iconnection->numBuddies = 0;
    gpiForgetBuddyData(iconnection, false);
    iconnection->sessKey = 0;
    iconnection->userid = 0;
    iconnection->profileid = 0;
    iconnection->numSearches = 0;
    iconnection->fatalError = false;
    iconnection->reloginPending = false;
}

void gpiDisconnect(GPConnection* connection, bool tellServer)
{
    GPIConnection* iconnection = gpiRecord(connection);
    if (iconnection == nullptr || iconnection->connectState == GPI_DISCONNECTED)
        return;
    // A record that never connected can still have searches running; it skips the link part, keeps
    // its state, and has its operations removed below.
    if (iconnection->connectState != GPI_NOT_CONNECTED) {
        if (tellServer && iconnection->connectState == GPI_CONNECTED) {
            iconnection->outputBuffer.data += "\\logout\\\\sesskey\\" + std::to_string(iconnection->sessKey);
            iconnection->outputBuffer.data += kGpiFinal;
        }
        // One last attempt to send what is queued, the logout included; the outcome is ignored
        // because the link is closed either way.
        bool closed = false;
        (void)gpiSendFromBuffer(iconnection->cmSocket, iconnection->outputBuffer, closed);
        CloseLink(iconnection);
        iconnection->connectState = GPI_DISCONNECTED;
        iconnection->userid = 0;
        iconnection->profileid = 0;
    }
    FreeBuffers(iconnection);
    gpiRemoveAllOperations(iconnection);
    gpiForgetBuddyData(iconnection, true);
}

GPResult gpiProcess(GPConnection* connection)
{
    GPIConnection* iconnection = gpiRecord(connection);
    GPResult failure = GP_NO_ERROR;
    if (iconnection->connectState == GPI_CONNECTING)
        failure = gpiCheckConnect(iconnection);
    if (failure == GP_NO_ERROR &&
        (iconnection->connectState == GPI_NEGOTIATING || iconnection->connectState == GPI_CONNECTED))
        failure = ProcessConnectionManager(connection);
    if (failure == GP_NO_ERROR)
        failure = gpiProcessSearches(connection);
    // Runs before the callbacks, so that an operation failed in this step is reported in this
    // step.
    gpiEndFailedOperations(iconnection);
    gpiProcessCallbacks(connection);
    // A callback may have destroyed the connection, so the pointer from before must not be used;
    // null here means there is nothing left to do.
    iconnection = gpiRecord(connection);
    if (iconnection == nullptr)
        return failure;
    if (iconnection->fatalError) {
        gpiDisconnect(connection, false);
        // Handled: a record left idle takes its next request afresh.
        iconnection->fatalError = false;
    }
    // Left to the end because it removes the operation and replaces the link. After a fatal error
    // no log-on is found, as the disconnect above has removed it.
    if (iconnection->reloginPending)
        if (GPIOperation* operation = gpiFindConnectOperation(iconnection))
            Relogon(connection, operation);
    return failure;
}
