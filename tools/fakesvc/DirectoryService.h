#pragma once
// The directory stand-in over TCP, each message framed by a u32 length that counts
// itself: add (215), change data objects (305), remove (209) and renew (205) a service,
// answered by a status reply (1); list a path (103), answered by entity lists (3) of at
// most kEntitiesPerReply entities, written as the request's get flags ask, the sequence
// byte's top bit on the last. A missing path answers -1200, a missing service -1201, and
// so does a service added from another source address. On script it stalls: it reads
// and answers nothing.
#include "DirectoryTree.h"
#include "StandinLoop.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace nFakeSvc {

class tDirectoryService : public tStandinService {
public:
    static constexpr std::size_t kEntitiesPerReply = 16;
    using tWallClock = std::function<uint32_t()>;  // seconds since 1970

    explicit tDirectoryService(tDirectoryTree& tree, tWallClock wallClock = {});

    const char* mName() const override { return "directory"; }
    void mReceived(tStandinLoop& loop, tConnection& connection) override;
    bool mScript(tStandinLoop& loop, const std::vector<std::string>& words, std::string& answer) override;
    std::string mStats() const override;

    // The framed replies to one request (its own length field included) from source at
    // time nowMs; false when the request cannot be read (the connection then closes).
    bool mHandle(const uint8_t* message, std::size_t length, uint32_t source, uint64_t nowMs, std::string& replies);

private:
    tDirectoryTree& fTree;
    tWallClock fWallClock;
    bool fStalled = false;
    int fRequests = 0;
    int fRefused = 0;
};

}  // namespace nFakeSvc
