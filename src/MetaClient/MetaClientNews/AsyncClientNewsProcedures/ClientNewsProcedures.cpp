/*
 * Turns the news panel's messages into procedures that carry news from the server to the
 * controller. The start-up publishes the panel, subscribes it to news-added events and then has
 * the controller ask for all stories. That request is itself a news-added event sent to the panel,
 * so tNewsFlash serves both cases by asking the news server. The server's answer comes back to the
 * panel as kGetNewsResponse, whose procedure hands the stories to the controller.
 */
#include "MetaClient/MetaClientNews/AsyncClientNewsProcedures/ClientNewsProcedures.h"

#include "Meta/MetaDatabase/StoredProcedures/NewsProcedures/GetNewsRequest.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/EndOnThrow.h"
#include "Meta/Servers/NotifierAgent.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "MetaClient/MetaClientNews/MetaClientNewsPanel.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"

using namespace nStoredProcedureArguments;

namespace {

void LogStart(const char* line)
{
    nLog::InfoStream << line << nLog::EndMessage;
}

}  // namespace

namespace nAsyncClientNewsProcedures {

tInitialize::tInitialize(tMetaClientNewsPanel* panel, tMetaClientNewsCtlrC* ctlr) : fPanel(panel), fCtlr(ctlr)
{
    AddState(kInitialize, nServerProcedures::EndOnThrow(*this, [this](const nDataStore::tBuffer*) {
                 LogStart("MetaClient: kInitialize (News)");
                 Next();
                 // Returning here leaves fCompleted false, so OnEnd asks for nothing.
                 if (fPanel == nullptr)
                     return;
                 // Published before the notification server is asked to call it by name.
                 const tRefPtr<nSwitch::tAddress> published = fPanel->Register();
                 QV_VALIDATE_TEXT(published, "newAddress");
                 tNotifierAgent().SubscribeAnyNewsAdded(fPanel->GetUniqueName(), kNewsFlash);
                 // Set last, so a throw from publishing or subscribing also leaves it false.
                 fCompleted = true;
             }));
    Next();
}

// Runs at the procedure's end however it was reached, hence the flag: stories are requested once
// the panel has been published and subscribed, because the request travels through the panel's own
// address.
void tInitialize::OnEnd()
{
    if (fCompleted && fCtlr != nullptr)
        fCtlr->ResetAndRequestAll();
}

// Ties each message code to the procedure it starts. The creators keep a plain pointer, so the
// panel must outlive them, and they fetch the controller when a message arrives, not at
// registration.
void RegisterCreators(tMetaClientNewsPanel& panel)
{
    tMetaClientNewsPanel* owner = &panel;
    panel.AddCreator(kInitialize, [owner] {
        return tRefPtr<nSwitch::tAsyncProcedure>(new tInitialize(owner, owner->GetController()));
    });
    panel.AddCreator(kGetNewsResponse, [owner] {
        return tRefPtr<nSwitch::tAsyncProcedure>(
            new nAsyncClientNewsProcedure::tGetNewsResponse(owner->GetController()));
    });
    panel.AddCreator(kNewsFlash, [owner] {
        return tRefPtr<nSwitch::tAsyncProcedure>(new nAsyncClientNewsProcedure::tNewsFlash(owner));
    });
}

}  // namespace nAsyncClientNewsProcedures

namespace nAsyncClientNewsProcedure {

tNewsFlash::tNewsFlash(tMetaClientNewsPanel* panel) : fPanel(panel)
{
    AddState(nAsyncClientNewsProcedures::kNewsFlash,
             nServerProcedures::EndOnThrow(*this, [this](const nDataStore::tBuffer* data) {
                 LogStart("MetaClient: kNewsFlash");
                 ReadProcedureRecord(data, fEvent);
                 // The event's extra id names the story wanted, or all of them. The reply address
                 // and code in the request bring the answer back as kGetNewsResponse.
                 const tGetNewsRequest request(GetAddress(), nAsyncClientNewsProcedures::kGetNewsResponse,
                                               nDatabase::tID(fEvent.GetExtraID()));
                 Next();
                 const tRefPtr<nSwitch::tAddress> news = tAddressMgr::Instance()->GetNewsRelayAddress();
                 QV_VALIDATE_TEXT(news, "tAddressMgr::Instance()->GetNewsRelayAddress()");
                 if (fPanel != nullptr)
                     fPanel->GetSwitchAccess().SendIfAddressed(news, nAsyncClientNewsProcedures::kRequestNews, request);
             }));
    Next();
}

tGetNewsResponse::tGetNewsResponse(tMetaClientNewsCtlrC* ctlr) : fCtlr(ctlr)
{
    QV_VALIDATE_TEXT(ctlr != nullptr, "ctlr");
    AddState(nAsyncClientNewsProcedures::kGetNewsResponse,
             nServerProcedures::EndOnThrow(*this, [this](const nDataStore::tBuffer* data) {
                 LogStart("MetaClient: kGetNewsResponse");
                 tGetNewsRequest::tGetNewsResponse response;
                 ReadProcedureRecord(data, response);
                 Next();
                 if (fCtlr == nullptr)
                     return;
                 // The response is local to this state, so the controller copies each story. They
                 // wait in its incoming list and reach the display when it merges them.
                 for (const tNewsStory& story : response.GetNewsStories())
                     fCtlr->AddIncomingStory(story);
             }));
    Next();
}

}  // namespace nAsyncClientNewsProcedure
