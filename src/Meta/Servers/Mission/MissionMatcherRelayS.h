#pragma once
// The mission matcher's relay: it owns the controller (and through it the settings) and
// makes the procedures (AsynchMissionProcedures/): 1 the turn break, 0 the start, which
// publishes the relay when it ends, 2 the match of one character, 3 a player's mission
// choice up to the battle's start, 4 a forfeit, 5 the clearing of a character's mission
// setting.
//
// Who may ask: 0 the relay itself; 1 servers (the clock); 2 servers (the database's map
// move, the relay's own turn break, the score server); 3 and 4 servers and clients (a
// client for its own character only, checked before anything is fetched; at most the
// link's cap live); 5 servers (the character server, the mission choice). A client's packet
// to any other id is refused with a Warning. At most kMaxLiveMatches matches live at
// once; a further event is dropped with a Warning (a turn break could queue unbounded
// events).
#include "Meta/Servers/Mission/MissionMatcherCtlrS.h"
#include "Meta/Servers/Relay.h"

#include <atomic>
#include <memory>

class tMissionMatcherRelayS : public tRelay {
    QV_CLASS_KEY(tMissionMatcherRelayS, ".?AVtMissionMatcherRelayS@@")

public:
    static constexpr size_t kMaxLiveMatches = 1024;

    tMissionMatcherRelayS();
    ~tMissionMatcherRelayS() override;

    bool IsReady() override;
    void RegisterCreators() override;
    void HandleMessage(uint32_t messageID, const nDataStore::tBuffer* data, const nSwitch::tOrigin& origin) override;

    tMissionMatcherCtlrS* GetController() { return fController.get(); }
    // Matches made and not yet gone.
    size_t LiveMatchCount() const { return fLiveMatches->load(); }

private:
    // A place among the live matches; empty when all are taken.
    std::shared_ptr<void> TakeMatchPlace();

    std::unique_ptr<tMissionMatcherCtlrS> fController;
    // Shared with the places, which may outlive the relay's members.
    std::shared_ptr<std::atomic<size_t>> fLiveMatches = std::make_shared<std::atomic<size_t>>(0);
};
