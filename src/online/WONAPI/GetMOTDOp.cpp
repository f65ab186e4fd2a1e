/*
 * Runs two HTTP fetches, index 0 for the system message and index 1 for the product's, and folds
 * their results into one status. RunHook starts them, Process records each outcome under
 * fDataLock, and FinishRun picks the status once both are in. A blocking run does this in
 * sequence, while an asynchronous one arrives through ChildOpCompleted. The text itself stays in
 * the cache files, which GetMOTD reads on demand.
 */
#include "online/WONAPI/GetMOTDOp.h"

#include "common/DataStore/SettingsInstances.h"
#include "online/WONAPI/HTTPGetOp.h"
#include "platform/FileAccess.h"

#include <cstdio>

namespace WONAPI {

GetMOTDOp::GetMOTDOp(const std::string& product)
    : fProduct(product),
      fCachePaths{"_wonsysmotd.txt", "_won" + product + "motd.txt"},
      fBodyLimit(HTTPGetOp::kDefaultBodyLimit)
{
    const tServerSettings* settings = tServerSettings::Instance();
    std::string address;
    if (settings->GetString(kAddressSetting, &address)) {
        const size_t colon = address.find(':');
        // Without a colon the count is npos, so the whole address is the host and port 80 stays;
        // "motd.example:8080" splits into host and port, and "motd.example:70000" clears the host.
        fHost = address.substr(0, colon);
        if (colon != std::string::npos) {
            const int32_t port = tSettings::ToInt(address.substr(colon + 1));
            // A port that is no port leaves the host unusable.
            if (port <= 0 || port > 0xFFFF)
                fHost.clear();
            else
                fPort = static_cast<uint16_t>(port);
        }
    }
    int32_t limit = static_cast<int32_t>(fBodyLimit);
    settings->GetInt(kBodyLimitSetting, &limit);
    if (limit > 0)
        fBodyLimit = static_cast<uint32_t>(limit);
}

bool GetMOTDOp::IsSafeProductName(const std::string& product)
{
    if (product.empty())
        return false;
    for (char c : product) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && !(c >= '0' && c <= '9') && c != '_' && c != '-')
            return false;
    }
    return true;
}

std::string GetMOTDOp::GetHostPath(int index) const
{
    return (index & 1) == 0 ? "/motd/sys/motd.txt" : "/motd/" + ToLower(fProduct) + "/motd.txt";
}

bool GetMOTDOp::IsNew(int index) const
{
    AutoCrit lock(fDataLock);
    return fNew[index & 1];
}

WONStatus GetMOTDOp::GetFetchStatus(int index) const
{
    AutoCrit lock(fDataLock);
    return fStatuses[index & 1];
}

int32_t GetMOTDOp::GetHTTPStatus(int index) const
{
    AutoCrit lock(fDataLock);
    return fHTTPStatuses[index & 1];
}

void GetMOTDOp::RunHook()
{
    {
        // The same object can be run again, so the results of an earlier run are cleared first.
        AutoCrit lock(fDataLock);
        for (int i = 0; i < 2; ++i) {
            fNew[i] = false;
            fStatuses[i] = WS_None;
            fHTTPStatuses[i] = 0;
        }
    }
    if (!IsSafeProductName(fProduct)) {
        Finish(WS_FailedToOpenFile);
        return;
    }
    SmartPtr<HTTPGetOp> fetches[2];
    for (int i = 0; i < 2; ++i) {
        fetches[i].Reset(new HTTPGetOp(fHost, fPort, GetHostPath(i), fCachePaths[i]));
        fetches[i]->SetBodyLimit(fBodyLimit);
    }
    if (IsAsync()) {
        // Both fetches are tracked before either starts. Otherwise the first could complete with
        // nothing else tracked, and ChildOpCompleted would finish the run without the second.
        for (int i = 0; i < 2; ++i)
            Track(AsyncOpPtr(fetches[i]), static_cast<uint32_t>(i));
        for (int i = 0; i < 2; ++i)
            fetches[i]->RunAsync(OP_TIMEOUT_INFINITE);
        return;
    }
    for (int i = 0; i < 2; ++i) {
        fetches[i]->RunBlock(TimeLeft());
        Process(AsyncOpPtr(fetches[i]), i);
    }
    FinishRun();
}

bool GetMOTDOp::ChildOpCompleted(const AsyncOpPtr& child, uint32_t tag)
{
    Process(child, static_cast<int>(tag & 1));
    if (TrackedCount() == 0)
        FinishRun();
    return true;
}

void GetMOTDOp::Process(const AsyncOpPtr& fetch, int index)
{
    const auto* http = static_cast<const HTTPGetOp*>(fetch.Get());
    const WONStatus status = fetch->GetStatus();
    bool isNew = false;
    // The answer of the fetch is the starting point and the first character may override it:
    // "1text" keeps it, "0text" is new even when unchanged, and an empty file is not new. A cache
    // file that cannot be opened leaves it as it was.
    if (status == WS_Success) {
        isNew = http->IsNew();
        if (std::FILE* file = nPlatform::OpenStream(fCachePaths[index], "r")) {
            const int first = std::fgetc(file);
            if (first == EOF)
                isNew = false;
            else if (first != '1')
                isNew = true;
            std::fclose(file);
        }
    }
    AutoCrit lock(fDataLock);
    fStatuses[index] = status;
    fHTTPStatuses[index] = http->GetHTTPStatus();
    fNew[index] = isNew;
}

void GetMOTDOp::FinishRun()
{
    WONStatus result = WS_Success;
    {
        AutoCrit lock(fDataLock);
        if (fStatuses[0] != WS_Success)
            result = WS_GetMOTD_SysNotFound;
        else if (fStatuses[1] != WS_Success)
            result = WS_GetMOTD_GameNotFound;
    }
    Finish(result);
}

SmartPtr<ByteBuffer> GetMOTDOp::GetMOTD(int index) const
{
    // Reads whatever the cache file holds now, whether or not the last fetch succeeded, so text
    // from an earlier run can be returned.
    std::FILE* file = nPlatform::OpenStream(fCachePaths[index & 1], "r");
    if (file == nullptr)
        return {};
    WriteBuffer text(0);
    uint8_t block[1024];
    size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0)
        text.AppendBytes(block, static_cast<uint32_t>(got));
    std::fclose(file);
    text.AppendByte(0);
    SmartPtr<ByteBuffer> bytes;
    text.ToByteBuffer(bytes);
    return bytes;
}

}  // namespace WONAPI
