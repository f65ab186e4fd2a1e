#pragma once
// The news server's relay and its controller (a lock only). Procedures: 0 tInitialize
// (registers with the clock at "News/General/TurnFrequency", 1 when missing, then
// publishes the relay), 1 tTurnBreak (servers: the database forgets stories older
// than ten minutes), 2 tRequestNews (clients too, answered on their own switch: the
// database's answer passed on unchanged), 3 tAcceptNews (servers: the story to the
// database, its answer passed on only when asked for).
#include "Meta/Servers/Relay.h"
#include "common/Thread/Optex.h"

#include <memory>

class tNewsCtlrS {
public:
    tNewsCtlrS();
    virtual ~tNewsCtlrS();

private:
    tOptex fLock;
};

class tNewsRelayS : public tRelay {
    QV_CLASS_KEY(tNewsRelayS, ".?AVtNewsRelayS@@")

public:
    static constexpr int32_t kKeepNewsSeconds = 600;

    tNewsRelayS();
    ~tNewsRelayS() override;

    bool IsReady() override { return StartAndWait(); }
    void RegisterCreators() override;

    tNewsCtlrS* GetController() { return fController.get(); }

private:
    std::unique_ptr<tNewsCtlrS> fController;
};
