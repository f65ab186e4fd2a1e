#pragma once
// The mission matcher's relay: it owns the controller (and through it the settings) and
// makes the procedures (AsynchMissionProcedures/): 1 the turn break, 0 the start, which
// publishes the relay when it ends.
//
// Who may ask: 0 the relay itself; 1 servers (the clock). No id is client-facing: a
// client's packet is refused with a Warning.
#include "Meta/Servers/Mission/MissionMatcherCtlrS.h"
#include "Meta/Servers/Relay.h"

#include <memory>

class tMissionMatcherRelayS : public tRelay {
    QV_CLASS_KEY(tMissionMatcherRelayS, ".?AVtMissionMatcherRelayS@@")

public:
    tMissionMatcherRelayS();
    ~tMissionMatcherRelayS() override;

    bool IsReady() override;
    void RegisterCreators() override;

    tMissionMatcherCtlrS* GetController() { return fController.get(); }

private:
    std::unique_ptr<tMissionMatcherCtlrS> fController;
};
