/*
 * Handles the messages that reach the ship panel: the auction's ships, the outcome of a bid and
 * the notice of a changed character. Each kind has its own one-state procedure, which reads the
 * record from the buffer, steps on and then calls the panel. RegisterCreators ties the three
 * message codes to these classes. The procedures keep only the panel pointer, so whatever must
 * last between messages belongs in the panel.
 */
#include "MetaClient/MetaClientShip/AsyncClientShipProcedures/ClientShipProcedures.h"

#include "Meta/MetaDatabase/StoredProcedures/EconomyProcedures/BidRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/EconomyProcedures/GetAuctionShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/NotifyEvent.h"
#include "Meta/Servers/EndOnThrow.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "MetaClient/MetaClientShip/MetaClientShipPanel.h"
#include "MetaClient/PanelProcedureCreator.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"

using namespace nStoredProcedureArguments;

namespace nAsyncClientShipProcedures {

namespace {

void LogStart(const char* line)
{
    nLog::InfoStream << line << nLog::EndMessage;
}

}  // namespace

tGetShipsResponse::tGetShipsResponse(tMetaClientShipPanel* panel) : fPanel(panel)
{
    QV_VALIDATE_TEXT(panel != nullptr, "relay");
    AddState(kGetShipsResponse, nServerProcedures::EndOnThrow(*this, [this](const nDataStore::tBuffer* data) {
                 LogStart("MetaClient: kGetShipsResponse");
                 tGetAuctionShipsRequest::tGetAuctionShipsResponse response;
                 ReadProcedureRecord(data, response);
                 Next();
                 if (fPanel != nullptr)
                     fPanel->SetPendingItems(response.GetAuctionItems());
             }));
    Next();
}

tBidResponse::tBidResponse(tMetaClientShipPanel* panel) : fPanel(panel)
{
    QV_VALIDATE_TEXT(panel != nullptr, "relay");
    AddState(kBidResponse, nServerProcedures::EndOnThrow(*this, [this](const nDataStore::tBuffer* data) {
                 LogStart("MetaClient: kBidResponse");
                 tBidRequest::tBidResponse response;
                 ReadProcedureRecord(data, response);
                 Next();
                 // An answer with a non-zero result stops here: with result 1, say, OnBidResult is
                 // not called and the panel hears nothing of the outcome.
                 if (fPanel != nullptr && response.GetResult() == 0)
                     fPanel->OnBidResult(response.GetAuctionItem(), response.GetBidOutcome());
             }));
    Next();
}

tCharacterChanged::tCharacterChanged(tMetaClientShipPanel* panel) : fPanel(panel)
{
    QV_VALIDATE_TEXT(panel != nullptr, "relay");
    AddState(kCharacterChanged, nServerProcedures::EndOnThrow(*this, [this](const nDataStore::tBuffer* data) {
                 LogStart("MetaClient: kCharacterChanged (Ship)");
                 tNotifyEvent event;
                 ReadProcedureRecord(data, event);
                 Next();
                 // The event serves only as a signal: none of its fields is passed on, and the
                 // panel is just told to update.
                 if (fPanel != nullptr)
                     fPanel->UpdateAvailability();
             }));
    Next();
}

void RegisterCreators(tMetaClientShipPanel& panel)
{
    // Held over all three registrations, so another thread that takes the panel's lock finds
    // either none of them or the full set.
    tOptexLock lock(&panel.GetLock());
    nMetaClient::AddPanelProcedure<tGetShipsResponse>(panel, kGetShipsResponse);
    nMetaClient::AddPanelProcedure<tBidResponse>(panel, kBidResponse);
    nMetaClient::AddPanelProcedure<tCharacterChanged>(panel, kCharacterChanged);
}

}  // namespace nAsyncClientShipProcedures
