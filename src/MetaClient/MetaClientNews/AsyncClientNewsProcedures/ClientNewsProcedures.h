#pragma once
// The news panel's procedures: the start-up (code 0), the news server's answer (2) and
// the news-added event (3), which asks the news server for that story (-1: all).
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/NotifyEvent.h"
#include "switch/AsyncProcedure.h"

#include <cstdint>

class tMetaClientNewsPanel;
class tMetaClientNewsCtlrC;

namespace nAsyncClientNewsProcedures {

enum : uint16_t { kInitialize = 0, kGetNewsResponse = 2, kNewsFlash = 3 };
// The news server's request news.
constexpr uint32_t kRequestNews = 2;

// Publishes the panel's name, subscribes it to every news-added event (code 3), and at
// its end has the controller forget its stories and ask for all of them.
class tInitialize : public nSwitch::tAsyncProcedure {
public:
    tInitialize(tMetaClientNewsPanel* panel, tMetaClientNewsCtlrC* ctlr);
    void OnEnd() override;

private:
    tMetaClientNewsPanel* fPanel;
    tMetaClientNewsCtlrC* fCtlr;
    bool fCompleted = false;
};

void RegisterCreators(tMetaClientNewsPanel& panel);

}  // namespace nAsyncClientNewsProcedures

namespace nAsyncClientNewsProcedure {

// One news-added event: a request for its story to the news server, answered to the
// panel as code 2.
class tNewsFlash : public nSwitch::tAsyncProcedure {
public:
    // The panel sends the request (the procedure's owner is the panel).
    explicit tNewsFlash(tMetaClientNewsPanel* panel);

private:
    tMetaClientNewsPanel* fPanel;
    nStoredProcedureArguments::tNotifyEvent fEvent;
};

// The news server's answer: every story becomes an incoming story of the controller.
class tGetNewsResponse : public nSwitch::tAsyncProcedure {
public:
    explicit tGetNewsResponse(tMetaClientNewsCtlrC* ctlr);

private:
    tMetaClientNewsCtlrC* fCtlr;
};

}  // namespace nAsyncClientNewsProcedure
