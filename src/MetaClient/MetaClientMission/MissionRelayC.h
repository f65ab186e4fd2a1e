#pragma once
// The campaign client's mission end point on the switch: what the mission matcher and the
// score and map servers send about missions reaches the controller (or the mission
// panel) through its six procedures (AsyncClientMissionProcedures/), and it sends the
// answer to a pushed mission and the mission-complete report. Every creator is
// server-facing: a packet of client origin starts no procedure and is counted.
//
// Its procedures run on the switch's threads; the lock guards the members and the
// result record has its own, taken inside the relay's or the controller's lock.
#include "Meta/MetaDatabase/MissionCompleteResults.h"
#include "Meta/Servers/Relay.h"
#include "common/Thread/LockedPtr.h"

#include <atomic>
#include <memory>

class tMissionCtrlC;

namespace nStoredProcedureArguments {
class tPushMatchedMission;
}

class tMissionRelayC : public tRelay {
public:
    static constexpr const char* kSource = "MetaClient\\MetaClientMission\\MissionRelayC";
    // The go-play request's message id, named in the answer to a push.
    static constexpr uint32_t kReadyToPlayId = 6;
    // The score server's mission-complete procedure.
    static constexpr uint32_t kMissionCompleteId = 2;

    explicit tMissionRelayC(tMissionCtrlC* controller);
    ~tMissionRelayC() override;

    bool IsReady() override;
    // A packet of client origin is refused and counted before any procedure is made.
    void HandleMessage(uint32_t messageID, const nDataStore::tBuffer* data, const nSwitch::tOrigin& origin) override;
    // Packets refused by the sender check.
    uint64_t RefusedCount() const { return fRefused.load(); }
    void RegisterCreators() override;

    tLockedPtrGuard<tMissionCompleteResults> LockResults();
    // Answers the push at its return address: accepted, this relay's address, id 6 and
    // the local character; without a return address the failure is reported and nothing
    // is sent. The push's battle hex goes into the result record in both cases.
    void RespondToPush(const nStoredProcedureArguments::tPushMatchedMission& push, bool accepted);
    // The result record to the score server (procedure 2), reported when the team count
    // breaks the host rule and sent in every case.
    void SendMissionComplete(bool wasHost);

    tMissionCtrlC* GetController() const { return fControl; }

private:
    tMissionCtrlC* fControl;
    tLockedPtr<tMissionCompleteResults> fResults;
    std::atomic<uint64_t> fRefused{0};
};
