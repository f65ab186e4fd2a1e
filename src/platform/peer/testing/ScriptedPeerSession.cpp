#include "platform/peer/testing/ScriptedPeerSession.h"

#include <cstring>

namespace nPlatform {

tScriptedPeerSession::tScriptedPeerSession(tScript& script) : fScript(script)
{
    ++fScript.fObjects;
}

tScriptedPeerSession::~tScriptedPeerSession()
{
    --fScript.fObjects;
}

tPeerResult tScriptedPeerSession::mNext(const std::string& call) const
{
    ++fScript.fCalls[call];
    std::deque<tPeerResult>& results = fScript.fResults[call];
    if (results.empty())
        return kDpOk;
    const tPeerResult result = results.front();
    results.pop_front();
    return result;
}

tPeerResult tScriptedPeerSession::EnumConnections(const tPeerGuid&, const tEnumConnectionsFn& callback, uint32_t)
{
    const tPeerResult result = mNext("EnumConnections");
    if (result != kDpOk)
        return result;
    for (const tProvider& provider : fScript.fProviders) {
        if (!callback(provider.fGuid, provider.fBlob.data(), static_cast<uint32_t>(provider.fBlob.size()),
                      provider.fName, 0))
            break;
    }
    return kDpOk;
}

tPeerResult tScriptedPeerSession::InitializeConnection(const void* address, uint32_t size, uint32_t)
{
    const tPeerResult scripted = mNext("InitializeConnection");
    const auto* bytes = static_cast<const uint8_t*>(address);
    std::vector<uint8_t> given(bytes, bytes + (bytes != nullptr ? size : 0));
    fScript.fInitializedWith.push_back(given);
    const auto known = fScript.fInitializeResults.find(given);
    return known != fScript.fInitializeResults.end() ? known->second : scripted;
}

tPeerResult tScriptedPeerSession::Receive(tDpid& from, tDpid& to, uint32_t, void* buffer, uint32_t& size)
{
    const tPeerResult scripted = mNext("Receive");
    if (scripted != kDpOk)
        return scripted;
    if (fScript.fQueued.empty())
        return kDpErrNoMessages;
    const tRecord& record = fScript.fQueued.front();
    const auto needed = static_cast<uint32_t>(record.fBytes.size());
    if (buffer == nullptr || size < needed) {
        size = needed;
        return kDpErrBufferTooSmall;
    }
    std::memcpy(buffer, record.fBytes.data(), needed);
    size = needed;
    from = record.fFrom;
    to = record.fTo;
    fScript.fQueued.pop_front();
    return kDpOk;
}

tPeerResult tScriptedPeerSession::GetMessageQueue(tDpid, tDpid, uint32_t, uint32_t* count, uint32_t* bytes)
{
    uint32_t total = 0;
    for (const tRecord& record : fScript.fQueued)
        total += static_cast<uint32_t>(record.fBytes.size());
    if (count != nullptr)
        *count = static_cast<uint32_t>(fScript.fQueued.size());
    if (bytes != nullptr)
        *bytes = total;
    return mNext("GetMessageQueue");
}

tPeerResult tScriptedPeerSession::GetPlayerAddress(tDpid, void* buffer, uint32_t& size)
{
    const tPeerResult scripted = mNext("GetPlayerAddress");
    if (scripted != kDpOk)
        return scripted;
    const auto needed = static_cast<uint32_t>(fScript.fPlayerAddress.size());
    if (buffer == nullptr || size < needed) {
        size = needed;
        return kDpErrBufferTooSmall;
    }
    std::memcpy(buffer, fScript.fPlayerAddress.data(), needed);
    size = needed;
    return kDpOk;
}

}  // namespace nPlatform
