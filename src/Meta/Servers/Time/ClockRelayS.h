#pragma once
// The clock server's relay: the campaign's current time, the turn timer and the
// registrations for turn breaks.
//
// A turn: the timer (or a requested turn break) asks the database to lock the turn;
// the answer (message 1) starts tTurnBreak, which stores turn + 1 and announces it to
// every published registrant whose frequency divides the turn. A requested turn break
// asks its registrants to acknowledge and completes when all have, or when its time
// runs out; requests that arrive meanwhile wait their turn, and each completes.
//
// Who may ask: 0 the relay itself; 1, 3 and 4 servers only; 2 a client too, for a
// relay published on its own switch, at most kMaxClientRegistrations per client
// switch; 5 a client too, counted only against an acknowledgement awaited from its
// switch.
//
// Locks: the relay's own, then the registrations' holder inside it. OnTimer only sends
// and takes neither; the timer is started and stopped outside the relay's lock.
#include "Meta/Servers/Relay.h"
#include "Meta/Servers/Time/ClockSettings.h"
#include "Meta/Servers/Values/CurrentTime.h"
#include "common/Thread/Callback.h"
#include "common/Thread/LockedPtr.h"
#include "common/Timer/HeartbeatTimer.h"
#include "switch/Address.h"
#include "switch/UniqueName.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct tTurnBreakRegistration {
    nSwitch::tUniqueName fUniqueName;
    tRefPtr<nSwitch::tAddress> fAddress;
    uint32_t fFrequency = 1;
    // The client switch that registered it; -1 for a server's.
    int32_t fClientSwitch = -1;
};

class tClockRelayS : public tRelay {
    QV_CLASS_KEY(tClockRelayS, ".?AVtClockRelayS@@")

public:
    static constexpr size_t kMaxClientRegistrations = 8;
    static constexpr uint32_t kRegistrationRefused = 2;

    tClockRelayS();
    ~tClockRelayS() override;

    bool IsReady() override { return StartAndWait(); }
    void RegisterCreators() override;

    void SetCurrentTime(const tCurrentTime& time);
    tCurrentTime GetCurrentTime();
    void StartClock();
    // Only with "TimeStopWhenInTactical" set: run restarts the timer a full period
    // ahead, stop stops it.
    void SetClockRunning(bool run);
    // 0 when stored (replacing the name's earlier one), kRegistrationRefused with a
    // Warning otherwise.
    uint32_t AddRegistration(const nSwitch::tUniqueName& name, uint32_t frequency, const nSwitch::tOrigin& origin);
    size_t RegistrationCount();
    std::vector<tTurnBreakRegistration> GetRegistrations();

    // The timer's callback: the lock request to the database.
    void OnTimer(uint32_t);
    void RequestTurnLock();

    // A requested turn break, by the procedure that waits for it: when none runs it
    // begins now (the procedure gets begun at once), else after those before it.
    void QueueCausedTurn(const tRefPtr<nSwitch::tAddress>& procedure, uint32_t begunID, uint32_t completeID);
    // The running requested turn break is over (complete, or timed out: the missing
    // acknowledgements are named in a Warning), and the next queued one begins.
    void EndCausedTurn();

    void AnnounceTurn();
    // An acknowledgement from the origin; false (a Warning) when none is awaited there.
    bool OnRSVP(const nSwitch::tOrigin& origin);

    tClockSettings& GetSettings() { return fSettings; }
    const std::string& GetStartedText() const { return fStartedText; }
    tRefPtr<nSwitch::tAddress> GetDatabaseAddress() const { return fDatabaseAddress; }

private:
    struct tCause {
        tRefPtr<nSwitch::tAddress> fProcedure;
        uint32_t fBegunID = 0;
        uint32_t fCompleteID = 0;
    };

    // Under the relay's lock.
    void BeginCausedTurn();
    void CheckRSVPs();
    int32_t OwnSwitchID();

    tRefPtr<nSwitch::tAddress> fDatabaseAddress;
    std::unique_ptr<tHeartbeatTimer> fTimer;
    tMemberCallback<tClockRelayS, uint32_t> fTimerCallback{this, &tClockRelayS::OnTimer};
    tClockSettings fSettings;
    tCurrentTime fCurrentTime;
    tLockedPtr<std::map<nSwitch::tUniqueName, tTurnBreakRegistration>> fRegistrations;
    std::string fStartedText;
    bool fCausedTurnPending = false;
    bool fAnnouncementSent = false;
    // Every acknowledgement of the caused turn's announcement came in.
    bool fAcknowledged = false;
    // The running requested turn break's acknowledgements awaited per switch, with the
    // names announced there (an acknowledgement names no sender).
    struct tAwaited {
        uint32_t fCount = 0;
        std::vector<std::string> fNames;
    };
    std::map<int32_t, tAwaited> fPendingRSVPs;
    std::deque<tCause> fCauses;
};
