#pragma once
// A text the messenger server relays to a player's client, or to every client when it
// names no recipient. Its type bits say how the client shows it: 1 a chat line, 2 the
// message dialog, 4 a news story; 0 is refused by the client. The time at which the
// messenger built it stays with the sender.
//
// Body: the text (string), the recipient's id nested, the type (u32).
#include "common/DataStore/Streamable.h"
#include "common/Database/ID.h"

#include <cstdint>
#include <string>

class tMetaMessage : public nDataStore::tStreamable {
    QV_CLASS_KEY(tMetaMessage, ".?AVtMetaMessage@@")

    static constexpr uint8_t kVersion = 0;
    enum tType : uint32_t { kNone = 0, kChatLine = 1, kDialog = 2, kNewsStory = 4 };

    tMetaMessage() : tStreamable(kVersion) {}
    tMetaMessage(std::string text, const nDatabase::tID& recipientID, uint32_t type);
    tMetaMessage(const tMetaMessage& other) = default;
    tMetaMessage& operator=(const tMetaMessage& other) = default;
    ~tMetaMessage() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    const std::string& GetText() const { return fText; }
    const nDatabase::tID& GetRecipientID() const { return fRecipientID; }
    uint32_t GetType() const { return fType; }
    // Seconds since 1970; 0 until the sender stamps it.
    uint32_t GetTime() const { return fTime; }
    void SetTime(uint32_t seconds) { fTime = seconds; }

private:
    std::string fText;
    nDatabase::tID fRecipientID;
    uint32_t fType = kNone;
    uint32_t fTime = 0;
};
