/*
 * Starts an e-mail check, carries it over its own link and queues the answer for the caller's
 * callback. gpiCheckEmail refuses bad arguments, adds a search operation and begins to connect
 * without waiting; gpiProcessSearches then moves the unfinished searches on, one step per call.
 * The operation's state says which step is due, while its GPISearchData holds the socket, both
 * buffers and the flags. A search that has had its reply handled sets remove, and the sweep at the
 * end of the pass takes it off the list.
 */
#include "online/presence/gpiSearch.h"

#include "online/presence/gpiCallback.h"
#include "online/presence/gpiConnect.h"
#include "online/presence/gpiOperation.h"
#include "online/presence/gpiUtility.h"

#include <cstring>
#include <vector>

namespace {

// Inclusive: 511 characters pass, 512 make the reply a parse error.
constexpr std::size_t kFirstPairLimit = 511;

// Stores the failure in the operation as well as returning it, so a step can end with a single
// return.
GPResult Fail(GPIConnection* iconnection, GPIOperation* operation, int code, const char* text, GPResult result,
              int fatal)
{
    operation->result = gpiReportError(iconnection, code, text, result, fatal);
    return operation->result;
}

// The first key and value of a reply; false when it does not start with a backslash or
// either is too long.
bool FirstPair(const std::string& message, std::string& key, std::string& value)
{
    if (message.empty() || message[0] != '\\')
        return false;
    // For "\vr\1" the key ends at 3, giving "vr", and the value runs from 4 to 5, giving "1".
    // Taking the minimum with the size turns a search that found nothing into the end of the text.
    const std::size_t keyEnd = std::min(message.find('\\', 1), message.size());
    key = message.substr(1, keyEnd - 1);
    // Without the limit, a reply that ends with its key, such as "\vr", would start the value one
    // past the end and make substr throw.
    const std::size_t valueStart = std::min(keyEnd + 1, message.size());
    const std::size_t valueEnd = std::min(message.find('\\', valueStart), message.size());
    value = message.substr(valueStart, valueEnd - valueStart);
    return key.size() <= kFirstPairLimit && value.size() <= kFirstPairLimit;
}

GPResult ProcessReply(GPIConnection* iconnection, GPIOperation* operation, GPISearchData& data,
                      const std::string& message)
{
    // Tested before the callback, so a server error is processed even when nobody waits for the
    // answer. Searching backwards from position 0 matches only a prefix.
    if (message.rfind("\\error\\", 0) == 0) {
        gpiProcessError(iconnection, message, operation);
        data.remove = true;
        return GP_RESULT_SERVER;
    }
    // With nobody to tell, the reply is dropped unparsed, so a malformed one raises no error here.
    if (operation->callback.callback == nullptr) {
        data.remove = true;
        return GP_NO_ERROR;
    }
    std::string key, value;
    if (!FirstPair(message, key, value))
        return Fail(iconnection, operation, GP_PARSE, "Parse Error.", GP_RESULT_NETWORK, GP_FATAL);
    if (key != "vr")
        return Fail(iconnection, operation, GP_PARSE, "Error reading from the search server.", GP_RESULT_NETWORK,
                    GP_FATAL);
    GPIsValidEmailResponseArg arg{};
    arg.result = GP_NO_ERROR;
    // The size is that of the destination, so data.email must never be the smaller of the two
    // arrays.
    std::memcpy(arg.email, data.email, sizeof arg.email);
    // Only a leading '0' means not valid: "0" and "01" give 0, while "1", other text and an empty
    // value give 1.
    arg.isValid = value.empty() || value[0] != '0' ? 1 : 0;
    gpiAddCallback(iconnection, operation->callback, gpiMakeArg(arg), operation->id, GPI_SEARCH);
    data.remove = true;
    return GP_NO_ERROR;
}

// Advances one search by at most one state. Sending comes first in every state, so the request
// appended when the link comes up leaves at the start of the next call.
GPResult ProcessSearch(GPIConnection* iconnection, GPIOperation* operation)
{
    auto& data = *static_cast<GPISearchData*>(operation->data);
    bool closed = false;
    if (gpiSendFromBuffer(data.sock, data.outputBuffer, closed) != 0)
        return Fail(iconnection, operation, GP_NETWORK, "There was an error sending on a socket.", GP_RESULT_NETWORK,
                    GP_NON_FATAL);
    if (operation->state == GPI_SEARCH_CONNECTING) {
        int error = 0;
        // A wait of 0 makes this a poll: a timeout just means the link is still coming up, and the
        // state stays for the next pass.
        const nPlatform::tNetSocket::eWait wait = data.sock.WaitConnected(0, error);
        if (wait == nPlatform::tNetSocket::eWait::kTimedOut)
            return GP_NO_ERROR;
        // A ready socket is not enough, since a refused connect also ends the wait; the error
        // value tells them apart.
        if (wait != nPlatform::tNetSocket::eWait::kReady || error != 0)
            return Fail(iconnection, operation, GP_SEARCH_CONNECTION_FAILED, "Could not connect to the search manager.",
                        GP_RESULT_SERVER, GP_NON_FATAL);
        // The request is the key "valid" with an empty value, then "email" with the address, then
        // the end mark.
        data.outputBuffer.data += "\\valid\\\\email\\";
        data.outputBuffer.data += data.email;
        data.outputBuffer.data += kGpiFinal;
        operation->state = GPI_SEARCH_WAITING;
        return GP_NO_ERROR;
    }
    if (operation->state != GPI_SEARCH_WAITING)
        return GP_NO_ERROR;
    if (gpiReceiveToBuffer(data.sock, data.inputBuffer, closed) != 0)
        return Fail(iconnection, operation, GP_SEARCH_CONNECTION_FAILED, "There was an error reading from the server.",
                    GP_RESULT_NETWORK, GP_NON_FATAL);
    return gpiProcessSearchInput(iconnection, operation, closed);
}

}  // namespace

// Looks for a complete message before it considers closed, so a reply that arrives together with
// the end of the link still counts.
GPResult gpiProcessSearchInput(GPIConnection* iconnection, GPIOperation* operation, bool closed)
{
    auto& data = *static_cast<GPISearchData*>(operation->data);
    std::string message;
    if (gpiNextMessage(data.inputBuffer, message)) {
        // Set before the reply is handled, so later passes skip this search even if the reply
        // proves malformed.
        operation->state = GPI_SEARCH_DONE;
        return ProcessReply(iconnection, operation, data, message);
    }
    // A link closed (or a reply grown past the bound) before the reply ended fails as a
    // failed read rather than waiting for ever.
    if (closed || gpiBufferOverflows(data.inputBuffer))
        return Fail(iconnection, operation, GP_SEARCH_CONNECTION_FAILED, "There was an error reading from the server.",
                    GP_RESULT_NETWORK, GP_NON_FATAL);
    return GP_NO_ERROR;
}

// All argument checks come before the allocation, so a refused call leaves no operation behind.
GPResult gpiCheckEmail(GPConnection* connection, const char* email, int blocking, GPCallback callback, void* param)
{
    GPIConnection* iconnection = gpiRecord(connection);
    if (callback == nullptr)
        return gpiParameterError(iconnection, "No callback.");
    if (email == nullptr || email[0] == '\0')
        return gpiParameterError(iconnection, "Invalid e-mail.");
    // Equal length is refused too, because the array of GP_EMAIL_LEN must also hold the
    // terminator.
    if (std::strlen(email) >= GP_EMAIL_LEN)
        return gpiParameterError(iconnection, "Email too long.");
    // The address is put into the backslash-separated request as it stands, so it has to pass here
    // first.
    if (!gpiIsWireSafe(email))
        return gpiParameterError(iconnection, "Invalid e-mail.");

    auto* data = new GPISearchData;
    gpiCopyCut(data->email, sizeof data->email, email);
    // Both the request and the callback's argument carry this lowered copy, not the caller's
    // spelling.
    gpiLowerAscii(data->email);
    ++iconnection->numSearches;
    GPIOperation* operation = gpiAddOperation(iconnection, GPI_SEARCH, data, blocking != 0, callback, param);
    operation->state = GPI_SEARCH_CONNECTING;

    if (data->sock.Open(nPlatform::tNetSocket::eKind::kStream) != 0)
        return gpiReportError(iconnection, GP_NETWORK, "There was an error creating a socket.", GP_RESULT_NETWORK,
                              GP_FATAL);
    // Port 0 lets the system choose a free local port.
    if (data->sock.Bind(0, false) != 0)
        return gpiReportError(iconnection, GP_NETWORK, "There was an error binding a socket.", GP_RESULT_NETWORK,
                              GP_FATAL);
    uint32_t ip = 0;
    uint16_t port = 0;
    if (!gpiServerAddress(kPresenceSearchAddressSetting, kPresenceSearchPort, ip, port))
        return gpiReportError(iconnection, GP_NETWORK, "Could not resolve connection mananger host name.",
                              GP_RESULT_NETWORK, GP_FATAL);
    // In progress and would block are the normal answers of a connect that does not wait;
    // ProcessSearch picks up the outcome later.
    const int started = data->sock.Connect(ip, port);
    if (started != 0 && started != nPlatform::kWsaInProgress && started != nPlatform::kWsaWouldBlock)
        return gpiReportError(iconnection, GP_NETWORK, "There was an error connecting a socket.", GP_RESULT_NETWORK,
                              GP_FATAL);
    return GP_NO_ERROR;
}

GPResult gpiProcessSearches(GPConnection* connection)
{
    GPIConnection* iconnection = gpiRecord(connection);
    // Searches are gathered first and stepped afterwards, so a step that changes the operation
    // list cannot upset the walk over it.
    std::vector<GPIOperation*> searches;
    for (GPIOperation* operation = iconnection->operationList; operation != nullptr; operation = operation->next) {
        if (operation->type != GPI_SEARCH || operation->state == GPI_SEARCH_DONE)
            continue;
        auto* data = static_cast<GPISearchData*>(operation->data);
        if (data->processing)
            continue;
        data->processing = true;
        searches.push_back(operation);
    }
    GPResult first = GP_NO_ERROR;
    for (GPIOperation* operation : searches) {
        const GPResult result = ProcessSearch(iconnection, operation);
        // The first failure is what the caller gets, but the remaining searches are still stepped:
        // no error, network, server returns network.
        if (first == GP_NO_ERROR)
            first = result;
    }
    GPIOperation* operation = iconnection->operationList;
    while (operation != nullptr) {
        // Read before the removal, after which the operation may no longer be used.
        GPIOperation* next = operation->next;
        if (operation->type == GPI_SEARCH) {
            auto* data = static_cast<GPISearchData*>(operation->data);
            data->processing = false;
            if (data->remove)
                gpiRemoveOperation(iconnection, operation);
        }
        operation = next;
    }
    return first;
}
