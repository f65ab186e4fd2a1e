/*
 * Turns messages that reach the supply dock panel into calls of its methods. RegisterCreators ties
 * each message code to a procedure type, and that type's constructor hands its code and log text
 * to tPanelCall, which sets up the single state. When the message comes, the state logs the text,
 * steps on and runs Call, through which the derived type picks the panel method.
 */
#include "MetaClient/MetaClientSupplyDock/AsyncClientSupplyDockProcedures/ClientSupplyDockProcedures.h"

#include "Meta/Servers/EndOnThrow.h"
#include "MetaClient/MetaClientSupplyDock/MetaClientSupplyDockPanel.h"
#include "MetaClient/PanelProcedureCreator.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"

namespace nAsyncClientSupplyDockProcedures {

tPanelCall::tPanelCall(tMetaClientSupplyDockPanel* panel, uint16_t code, const char* text) : fPanel(panel), fText(text)
{
    QV_VALIDATE_TEXT(panel != nullptr, "relay");
    // The buffer is not read: the arrival of the message is the whole signal. Call is pure virtual
    // here, so it is reached from the state and not from this constructor, where the derived
    // override is not in place yet.
    AddState(code, nServerProcedures::EndOnThrow(*this, [this](const nDataStore::tBuffer*) {
                 nLog::InfoStream << fText << nLog::EndMessage;
                 Next();
                 if (fPanel != nullptr)
                     Call(*fPanel);
             }));
    Next();
}

tRepairShipsResponse::tRepairShipsResponse(tMetaClientSupplyDockPanel* panel)
    : tPanelCall(panel, kRepairShipsResponse, "MetaClient: kRepairShipsResponse")
{
}

void tRepairShipsResponse::Call(tMetaClientSupplyDockPanel& panel)
{
    panel.RequestSupplyDockInfo();
}

tUpdateStoresResponse::tUpdateStoresResponse(tMetaClientSupplyDockPanel* panel)
    : tPanelCall(panel, kUpdateStoresResponse, "MetaClient: kUpdateStoresResponse")
{
}

void tUpdateStoresResponse::Call(tMetaClientSupplyDockPanel& panel)
{
    panel.RequestSupplyDockInfo();
}

tCharacterChanged::tCharacterChanged(tMetaClientSupplyDockPanel* panel)
    : tPanelCall(panel, kCharacterChanged, "MetaClient: kCharacterChanged (SupplyDock)")
{
}

void tCharacterChanged::Call(tMetaClientSupplyDockPanel& panel)
{
    panel.UpdateAvailability();
}

tCharacterShipsChanged::tCharacterShipsChanged(tMetaClientSupplyDockPanel* panel)
    : tPanelCall(panel, kCharacterShipsChanged, "MetaClient: kCharacterShipsChanged")
{
}

void tCharacterShipsChanged::Call(tMetaClientSupplyDockPanel& panel)
{
    panel.OnShipsChanged();
}

void RegisterCreators(tMetaClientSupplyDockPanel& panel)
{
    tOptexLock lock(&panel.GetLock());
    // Each code given here must equal the one the type's own constructor passes to AddState;
    // otherwise the procedure made for a message has no state for it.
    nMetaClient::AddPanelProcedure<tRepairShipsResponse>(panel, kRepairShipsResponse);
    nMetaClient::AddPanelProcedure<tUpdateStoresResponse>(panel, kUpdateStoresResponse);
    nMetaClient::AddPanelProcedure<tCharacterChanged>(panel, kCharacterChanged);
    nMetaClient::AddPanelProcedure<tCharacterShipsChanged>(panel, kCharacterShipsChanged);
}

}  // namespace nAsyncClientSupplyDockProcedures
