#pragma once
// Fetches one file over HTTP/1.1 into a cache file: connects, sends the request (with
// If-Range and Range when the cache file exists, so that a partly fetched file is
// completed), reads the status line and the header lines, follows redirects and reads the
// body into the file, whose times then become the reply's Last-Modified.
// Asynchronously each step is a child socket operation (connect, send, one line, the
// body) continued by the socket thread, so the thread that pumps never waits on the
// connection; blocking, the same steps run one after another on the caller's thread.
// Each step is bounded by kStepTimeout (and by the time left of a blocking run).
// Bounds: header lines of at most 8 KiB, at most kMaxHeaderLines of them; a body of at
// most the body limit; at most kMaxRedirects redirects, each to an "http://" location or
// an absolute path. A chunked body, a status line without a protocol word and a number,
// a bad length, or a 206 whose range does not start at the cache file's size fail with
// WS_HTTP_InvalidHeader and leave the cache file as it was.
// A reply (not 206) whose length and Last-Modified equal the cache file's size and write
// time is not read: the file is unchanged. A 206 with an empty body changes nothing.
#include "online/WONAPI/AsyncOp.h"
#include "online/WONAPI/NetAddress.h"
#include "online/WONAPI/QueueSocket.h"

#include <cstdint>
#include <string>

namespace WONAPI {

class HTTPGetOp : public AsyncOpWithTracker {
public:
    static constexpr uint32_t kStepTimeout = 20000;
    static constexpr int kMaxRedirects = 6;
    static constexpr int kMaxHeaderLines = 64;
    static constexpr uint32_t kDefaultBodyLimit = 64 * 1024;
    static constexpr uint16_t kDefaultPort = 80;

    HTTPGetOp(const std::string& host, uint16_t port, const std::string& path, const std::string& file);

    void SetBodyLimit(uint32_t limit) { fBodyLimit = limit; }
    // The last status code read (0 before one came).
    int32_t GetHTTPStatus() const;
    // Whether the run changed the cache file.
    bool IsNew() const;
    const std::string& GetFile() const { return fFile; }

    // The request the fetch sends for the host, port and path, with the cache file's
    // size and time when it has one.
    static std::string BuildRequestText(const std::string& host, uint16_t port, const std::string& path, bool cached,
                                        uint64_t cacheSize, int64_t cacheTime);

protected:
    void RunHook() override;
    void CleanupHook() override;
    bool ChildOpCompleted(const AsyncOpPtr& child, uint32_t tag) override;

private:
    enum class Phase { kConnect, kSend, kStatusLine, kHeaders, kBody };

    void Connect();
    // Runs the next step: tracked and asynchronous, or at once when blocking.
    void Step(const SmartPtr<SocketOp>& op, Phase phase);
    void StepDone(const AsyncOpPtr& op);
    WONStatus StatusLine(const std::string& line);
    WONStatus HeaderLine(const std::string& line);
    void HeadersDone();
    void StartBody(uint32_t wanted, bool append);
    uint32_t StepTimeout() const;
    void DropSocket();

    // Where the fetch starts, and where it is now (after redirects).
    const std::string fStartHost;
    const uint16_t fStartPort;
    const std::string fStartPath;
    std::string fHost;
    uint16_t fPort = 0;
    std::string fPath;
    const std::string fFile;
    uint32_t fBodyLimit = kDefaultBodyLimit;

    // The run's state, on the thread that continues it.
    SmartPtr<BlockingSocket> fSocket;
    Phase fPhase = Phase::kConnect;
    SmartPtr<SocketOp> fNext;
    Phase fNextPhase = Phase::kConnect;
    bool fStepping = false;
    int fRedirects = 0;
    int fHeaderLines = 0;
    bool fCached = false;
    uint64_t fCacheSize = 0;
    int64_t fCacheTime = 0;
    bool fHasLength = false;
    uint64_t fLength = 0;
    bool fHasModified = false;
    int64_t fModified = 0;
    bool fHasRange = false;
    uint64_t fRangeStart = 0;
    bool fChunked = false;
    std::string fLocation;
    int32_t fHTTPStatus = 0;
    bool fNew = false;
};

}  // namespace WONAPI
