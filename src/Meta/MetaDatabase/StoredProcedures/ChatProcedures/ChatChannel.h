#pragma once
// One chat channel of the campaign: the name the client lists and the rest of the
// channel's full name on the chat server, which is the two joined.
//
// Body: name, name suffix (strings).
#include "common/DataStore/Streamable.h"

#include <cstdint>
#include <string>

class tChatChannel : public nDataStore::tStreamable {
    QV_CLASS_KEY(tChatChannel, ".?AVtChatChannel@@")

    static constexpr uint8_t kVersion = 0;
    // Two empty texts.
    static constexpr uint32_t kLeastBodySize = 8;

    tChatChannel() : tStreamable(kVersion) {}
    tChatChannel(std::string name, std::string nameSuffix);
    tChatChannel(const tChatChannel& other) = default;
    tChatChannel& operator=(const tChatChannel& other) = default;
    ~tChatChannel() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    const std::string& GetName() const { return fName; }
    const std::string& GetNameSuffix() const { return fNameSuffix; }
    std::string GetFullName() const { return fName + fNameSuffix; }

private:
    std::string fName;
    std::string fNameSuffix;
};
