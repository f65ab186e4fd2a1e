#pragma once
// The client's character log-on: sends the log-on or the creation of the player's
// character to the character server through its log-on relay (made on the first
// request, deleted with the controller) and keeps the answer's status and character.
//
// Log-on status: 3 while a request waits, then 4 logged on (result 0), 2 (result 3),
// 1 (result 4), 5 (result 8: no character), 6 (result 10: on line already), 0 for any
// other result; result 2 leaves it (the screens wait out the time limit). Creation
// status: 7 while waiting, then 8 created (0), 2 (3), 1 (4), 9 (5 or 6), 0 otherwise,
// result 2 leaving it; a creation also sets the log-on status to 3. A new request
// resets the status and the start of its time limit; a late answer to an earlier one
// still sets the status.
//
// The remaining time comes from a calendar clock in seconds (the wall clock unless one
// is given) and is never below 0. One recursive lock guards every member; the relay's
// procedures set the results on the switch's threads, the screens poll from the main
// thread.
#include "Meta/MetaDatabase/ClientCharacter.h"
#include "MetaClient/PanelMgrServices.h"
#include "common/Thread/Optex.h"

#include <cstdint>
#include <functional>
#include <string>

class tCharacterLogOnRelayC;

class tCharacterLogOnCtlrC : public tLogOnControllerBase {
public:
    using tCalendarClock = std::function<double()>;

    enum eStatus : uint32_t {
        kNone = 0,
        kRefused = 1,
        kInUse = 2,
        kWaiting = 3,
        kLoggedOn = 4,
        kNoCharacter = 5,
        kOnLine = 6,
        kCreating = 7,
        kCreated = 8,
        kBadCreation = 9,
    };
    // The log-on time limit the screens give, and the creation's.
    static constexpr double kLogOnSeconds = 60.0;
    static constexpr double kCreateSeconds = 600.0;

    // Whole seconds of the calendar (the system's wall clock).
    static double WallClock();

    explicit tCharacterLogOnCtlrC(tCalendarClock clock = &WallClock);
    ~tCharacterLogOnCtlrC() override;

    void LogOn(const std::string& logOnName, const std::string& characterName, const std::string& text,
               const std::string& ipAddress, double timeout);
    void CreateCharacter(const std::string& logOnName, const std::string& characterName, const std::string& text,
                         uint32_t race, double timeout);

    uint32_t GetLogOnStatus();
    uint32_t GetCreateStatus();
    double GetRemainingSeconds();
    // A copy of the character the last answer carried.
    tClientCharacter GetCharacter();
    void SetTimeout(double seconds);

    void SetLogOnResult(const tClientCharacter& character, uint32_t status);
    void SetCreateResult(const tClientCharacter& character, uint32_t status);

    // The log-on relay (null before the first request or when it could not be made).
    tCharacterLogOnRelayC* GetRelay();

    tCharacterLogOnCtlrC(const tCharacterLogOnCtlrC&) = delete;
    tCharacterLogOnCtlrC& operator=(const tCharacterLogOnCtlrC&) = delete;

private:
    // Makes the relay on first use; null when it cannot be made (no local character).
    tCharacterLogOnRelayC* Relay();
    void Begin(double timeout);

    tOptex fLock;
    tCalendarClock fClock;
    uint32_t fLogOnStatus = kNone;
    uint32_t fCreateStatus = kNone;
    double fStartTime = 0.0;
    double fTimeout = 0.0;
    tClientCharacter fCharacter;
    tCharacterLogOnRelayC* fRelay = nullptr;
};
