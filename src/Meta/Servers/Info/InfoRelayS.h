#pragma once
// The info server's relay, owning its controller. Procedures: 0 tInitialize (starts
// reporting and the timers when the reporter runs, reads the campaign information
// (database 64) and publishes the relay), 2 tRequestInfo (this process only: the
// controller's refresh; reads the campaign information again). Any other sender of 2
// is refused with a Warning.
#include "Meta/Servers/Info/InfoCtlrS.h"
#include "Meta/Servers/Relay.h"

#include <memory>

class tInfoRelayS : public tRelay {
    QV_CLASS_KEY(tInfoRelayS, ".?AVtInfoRelayS@@")

public:
    tInfoRelayS();
    ~tInfoRelayS() override;

    bool IsReady() override { return StartAndWait(); }
    void RegisterCreators() override;

    tInfoCtlrS* GetController() { return fController.get(); }

private:
    std::unique_ptr<tInfoCtlrS> fController;
};
