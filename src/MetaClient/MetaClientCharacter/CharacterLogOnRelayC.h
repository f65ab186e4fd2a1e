#pragma once
// The log-on client's end point on the switch: it sends the log-on (procedure 2) and the
// creation (procedure 3) to the character server, whose answers come back as codes 2
// and 3 (AsyncClientCharacterProcedures/) and reach the controller. Published, so that
// the character server sees the account's client and logs its character on.
//
// Who may send: the answers come from the character server; a packet of client origin
// starts no procedure and is counted.
//
// Locks: the relay's own for its sends; the controller is reached under a lock of its
// own, which Detach takes, so no answer reaches a controller that has gone.
#include "Meta/Servers/Relay.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

class tCharacterLogOnCtlrC;
class tClientCharacter;

class tCharacterLogOnRelayC : public tRelay {
public:
    static constexpr const char* kSource = "MetaClient\\MetaClientCharacter\\CharacterLogOnRelayC";
    enum : uint16_t { kLoggedOnAnswer = 2, kCreatedAnswer = 3 };
    // The character server's connection and creation procedures.
    static constexpr uint32_t kLogOnProcedure = 2;
    static constexpr uint32_t kCreateProcedure = 3;

    explicit tCharacterLogOnRelayC(tCharacterLogOnCtlrC* controller);
    ~tCharacterLogOnRelayC() override;

    bool IsReady() override;
    void RegisterCreators() override;
    // A packet of client origin is refused and counted before any procedure is made.
    void HandleMessage(uint32_t messageID, const nDataStore::tBuffer* data, const nSwitch::tOrigin& origin) override;
    uint64_t RefusedCount() const { return fRefused.load(); }

    void SendLogOn(const std::string& logOnName, const std::string& characterName, const std::string& text,
                   const std::string& ipAddress);
    void SendCreate(const std::string& logOnName, const std::string& characterName, const std::string& text,
                    uint32_t race);

    // The answers, to the controller while it is attached.
    void SetLogOnResult(const tClientCharacter& character, uint32_t status);
    void SetCreateResult(const tClientCharacter& character, uint32_t status);
    void Detach();
    // The attached controller (null once detached).
    tCharacterLogOnCtlrC* GetController();

private:
    // The request to the character server's procedure; without its address the check of
    // that line is reported and nothing is sent.
    void Send(uint32_t procedure, int line, const nDataStore::tStreamable& request);
    void Deliver(const std::function<void(tCharacterLogOnCtlrC&)>& step);

    std::mutex fControlLock;
    tCharacterLogOnCtlrC* fControl;
    std::atomic<uint64_t> fRefused{0};
};
