#pragma once
// The message-of-the-day stand-in, HTTP/1.1: it serves "/motd/sys/motd.txt" and
// "/motd/<product>/motd.txt" from a folder (sys/motd.txt and <product>/motd.txt in it)
// with Content-Length and Last-Modified, a 206 for "Range: bytes=N-" when If-Range
// matches the file's date, and 404 for every other path: the files served are the ones
// found in the folder, never a path taken from a request. On script it redirects in a
// chain of 301 and 302 replies, answers 500, stalls, or closes inside the body.
#include "StandinLoop.h"

#include <cstdint>
#include <string>

namespace nFakeSvc {

class tMotdService : public tStandinService {
public:
    static constexpr std::size_t kMaxRequest = 8192;
    static constexpr std::size_t kMaxFile = 1024 * 1024;

    explicit tMotdService(std::string folder) : fFolder(std::move(folder)) {}

    const char* mName() const override { return "motd"; }
    void mReceived(tStandinLoop& loop, tConnection& connection) override;
    bool mScript(tStandinLoop& loop, const std::vector<std::string>& words, std::string& answer) override;
    std::string mStats() const override;

    // The reply to a whole request head (up to its empty line); empty when stalled.
    std::string mAnswer(const std::string& head);

private:
    enum class eMode { kNormal, kRedirect, kError, kStall, kCut };

    std::string mServedFile(const std::string& path) const;

    std::string fFolder;
    eMode fMode = eMode::kNormal;
    int fRedirects = 0;
    int fRequests = 0;
};

}  // namespace nFakeSvc
