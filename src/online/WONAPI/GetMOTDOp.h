#pragma once
// The messages of the day: the system message ("/motd/sys/motd.txt", cached in
// "_wonsysmotd.txt") and the product's ("/motd/<product in lower case>/motd.txt",
// cached in "_won<product>motd.txt"), each fetched over HTTP into its cache file in the
// current folder from the host of the server setting "OnlineServices/MessageOfTheDay/
// Address" ("host" or "host:port", port 80 by default; unset, nothing is contacted and
// both fetches fail). A message is new when its fetch changed the cache file, or always
// when its first character is not the digit 1; an empty one never. The run ends with
// WS_GetMOTD_SysNotFound when the system fetch failed, else WS_GetMOTD_GameNotFound
// when the product's failed, else WS_Success. A product name of anything but letters,
// digits, '_' and '-' ends the run with WS_FailedToOpenFile before anything is fetched.
#include "online/WONAPI/AsyncOp.h"
#include "online/WONAPI/Buffers.h"

#include <cstdint>
#include <string>

namespace WONAPI {

class GetMOTDOp : public AsyncOpWithTracker {
public:
    static constexpr const char* kAddressSetting = "OnlineServices/MessageOfTheDay/Address";
    static constexpr const char* kBodyLimitSetting = "OnlineServices/MessageOfTheDay/BodyLimit";

    // Reads the host and the body limit from the server settings.
    explicit GetMOTDOp(const std::string& product);

    bool IsSysMOTDNew() const { return IsNew(0); }
    bool IsGameMOTDNew() const { return IsNew(1); }
    WONStatus GetFetchStatus(int index) const;
    int32_t GetHTTPStatus(int index) const;
    const std::string& GetCachePath(int index) const { return fCachePaths[index & 1]; }
    std::string GetHostPath(int index) const;

    // The cached text and one 0 byte; none when the cache file cannot be opened.
    SmartPtr<ByteBuffer> GetMOTD(int index) const;
    SmartPtr<ByteBuffer> GetSysMOTD() const { return GetMOTD(0); }
    SmartPtr<ByteBuffer> GetGameMOTD() const { return GetMOTD(1); }

    static bool IsSafeProductName(const std::string& product);

protected:
    void RunHook() override;
    bool ChildOpCompleted(const AsyncOpPtr& child, uint32_t tag) override;

private:
    bool IsNew(int index) const;
    void Process(const AsyncOpPtr& fetch, int index);
    void FinishRun();

    const std::string fProduct;
    bool fNew[2] = {false, false};
    WONStatus fStatuses[2] = {WS_None, WS_None};
    int32_t fHTTPStatuses[2] = {0, 0};
    std::string fCachePaths[2];
    std::string fHost;
    uint16_t fPort = 80;
    uint32_t fBodyLimit;
};

}  // namespace WONAPI
