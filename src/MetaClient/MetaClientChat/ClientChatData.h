#pragma once
// The campaign chat's mailbox, one per process: away changes for the player list,
// coloured lines for the chat window and away requests (0 back, 1 away) for the chat
// controller. Producers push from any thread; each queue has one consumer on the main
// thread, which tests for emptiness and then pops. Every operation holds the lock for
// its own duration only.
//
// The queues are bounded, since online their contents come from a chat server: 1,000
// lines (a further line drops the oldest, with one Warning per burst of drops), 4,096
// away changes and 64 away requests (a further one is dropped with a Warning); a line's
// text is cut at 512 bytes.
#include "common/Thread/Optex.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

struct tChatAwayChange {
    std::string fNick;
    uint32_t fBitsToSet = 0;
    uint32_t fBitsToClear = 0;
};

struct tChatLine {
    std::string fText;
    // 24-bit colour: red in the low byte, green in the second, blue in the third.
    uint32_t fColor = 0;
};

class tClientChatData {
public:
    static constexpr size_t kMaxLines = 1000;
    static constexpr size_t kMaxAwayChanges = 4096;
    static constexpr size_t kMaxAwayRequests = 64;
    static constexpr size_t kMaxLineBytes = 512;

    static tClientChatData& Instance();

    tClientChatData();
    virtual ~tClientChatData();
    tClientChatData(const tClientChatData&) = delete;
    tClientChatData& operator=(const tClientChatData&) = delete;

    void PushAwayChange(const tChatAwayChange& change);
    tChatAwayChange PopAwayChange();
    bool HasNoAwayChanges();

    void PushLine(const tChatLine& line);
    tChatLine PopLine();
    bool HasNoLines();

    void PushAwayRequest(uint32_t value);
    uint32_t PopAwayRequest();
    bool HasNoAwayRequests();

    // The away requests' consumer: takes every waiting request and passes 0 as false
    // and 1 as true to the handler; other values, and all of them without a handler,
    // are removed without effect.
    void DrainAwayRequests(const std::function<void(bool away)>& handler);

    // The Warnings written for dropped lines (one per burst), changes and requests.
    uint32_t GetDropWarnings();
    // Test support: empties the queues.
    void Clear();

private:
    std::deque<tChatAwayChange> fAwayChanges;
    std::deque<tChatLine> fLines;
    std::deque<uint32_t> fAwayRequests;
    tOptex fLock{4000};
    // A line was dropped since the consumer last popped one.
    bool fDropping = false;
    uint32_t fDropWarnings = 0;
};
