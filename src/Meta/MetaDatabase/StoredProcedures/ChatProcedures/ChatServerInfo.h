#pragma once
// Where and how a client reaches the campaign's IRC server: its address and port, and
// the chat server's nick name, name and verbose name.
//
// Body: address (string), port (u32), nick name, name, verbose name (strings).
#include "common/DataStore/Streamable.h"

#include <cstdint>
#include <string>

namespace nChat {

class tServerInfo : public nDataStore::tStreamable {
    QV_CLASS_KEY(tServerInfo, ".?AVtServerInfo@nChat@@")

    static constexpr uint8_t kVersion = 0;

    tServerInfo() : tStreamable(kVersion) {}
    tServerInfo(std::string address, uint32_t port, std::string nickName, std::string name, std::string verboseName);
    tServerInfo(const tServerInfo& other) = default;
    tServerInfo& operator=(const tServerInfo& other) = default;
    ~tServerInfo() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    const std::string& GetAddress() const { return fAddress; }
    uint32_t GetPort() const { return fPort; }
    const std::string& GetNickName() const { return fNickName; }
    const std::string& GetName() const { return fName; }
    const std::string& GetVerboseName() const { return fVerboseName; }

private:
    std::string fAddress;
    uint32_t fPort = 0;
    std::string fNickName;
    std::string fName;
    std::string fVerboseName;
};

}  // namespace nChat
