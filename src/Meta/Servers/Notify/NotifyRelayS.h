#pragma once
// The notification server's relay and procedures: 0 tInitialize (publishes the relay),
// 2 tRegisterForNotify (a subscription; answered only when asked, 0 or 2), 3
// tSparkNotifyEvent (forwards an event). From a client, 2 takes no server's name and
// answers only to its switch, and 3 takes only its character's events 3, 13 and 14.
#include "Meta/Servers/Notify/NotifyCtrlS.h"
#include "Meta/Servers/Relay.h"

#include <memory>

class tNotifyRelayS : public tRelay {
    QV_CLASS_KEY(tNotifyRelayS, ".?AVtNotifyRelayS@@")

public:
    tNotifyRelayS();
    ~tNotifyRelayS() override;

    bool IsReady() override { return StartAndWait(); }
    void RegisterCreators() override;

    tNotifyCtrlS& GetController() { return *fController; }

private:
    std::unique_ptr<tNotifyCtrlS> fController;
};
