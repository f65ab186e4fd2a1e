/*
 * Runs the chat panel's start-up as three chained steps, each added under the message code that
 * starts it. The first two each send a request naming the code of the following step as its return
 * code, so the server's answers drive the chain. What the controller needs is handed over as it
 * arrives, except for the away flags, which wait in fAwayFlags until Connect has been called. A
 * step that lacks the panel or the chat server's address sends nothing, so no answer comes to
 * start the next one.
 */
#include "MetaClient/MetaClientChat/AsyncChatPanelProcedures/ChatPanelProcedures.h"

#include "Meta/MetaDatabase/StoredProcedures/ChatProcedures/GetChatChannelsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ChatProcedures/RequestChatServerInfo.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/EndOnThrow.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "MetaClient/MetaClientChat/MetaClientChatCtlrC.h"
#include "MetaClient/MetaClientChat/MetaClientChatPanel.h"
#include "MetaClient/PanelProcedureCreator.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"

namespace nAsyncChatPanelProcedures {

namespace {

using namespace nStoredProcedureArguments;

// Name and condition text under which the checks here are reported; the numbers passed along with
// them are fixed values too.
constexpr const char* kChatInitializeSource =
    "MetaClient\\MetaClientChat\\AsyncChatPanelProcedures\\AsyncChatPanelProcedures_Initialize";
constexpr const char* kAddressCondition = "tAddressMgr::Instance()->GetChatRelayAddress()";

// The chat server's address; reported (and the step stops) when none is known.
tRefPtr<nSwitch::tAddress> ChatRelay(int32_t line)
{
    tRefPtr<nSwitch::tAddress> address = tAddressMgr::Instance()->GetChatRelayAddress();
    QV_VALIDATE_TEXT_AT(address, kAddressCondition, kChatInitializeSource, line);
    return address;
}

}  // namespace

tInitialize::tInitialize(tMetaClientChatPanel* panel)
    : fPanel(panel),
      fController(panel != nullptr ? panel->GetController() : nullptr)
{
    // The initialiser list has already run at this point, which is why it tests panel itself
    // before calling GetController. With a null panel both members are null, and the steps test
    // them again before use.
    QV_VALIDATE_TEXT_AT(panel != nullptr, "relay", kChatInitializeSource, 30);
    AddState(tMetaClientChatPanel::kInitialize,
             nServerProcedures::EndOnThrow(*this, [this](const nDataStore::tBuffer* data) { AskServerInfo(data); }));
    AddState(kServerInfoAnswer,
             nServerProcedures::EndOnThrow(*this, [this](const nDataStore::tBuffer* data) { AskChannels(data); }));
    AddState(kChannelsAnswer,
             nServerProcedures::EndOnThrow(*this, [this](const nDataStore::tBuffer* data) { StartChat(data); }));
    Next();
}

void tInitialize::AskServerInfo(const nDataStore::tBuffer*)
{
    nLog::InfoStream << "MetaClient: kInitialize (Chat)" << nLog::EndMessage;
    Next();
    const tRefPtr<nSwitch::tAddress> relay = ChatRelay(48);
    if (fPanel == nullptr || !relay)
        return;
    // Carries this procedure's own address and the code of the next state, so that the answer
    // finds its way to AskChannels.
    const tRequestChatServerInfo request(GetAddress(), MessageID(kServerInfoAnswer));
    fPanel->GetSwitchAccess().SendIfAddressed(relay, kServerInfoProcedure, request);
}

void tInitialize::AskChannels(const nDataStore::tBuffer* data)
{
    nLog::InfoStream << "MetaClient: kRequestChatServerInfo" << nLog::EndMessage;
    tRequestChatServerInfo::tRequestChatServerInfoResponse response;
    // Read before the controller is touched: if the read throws, the exception goes to the
    // EndOnThrow wrapper and the controller has been given nothing.
    ReadProcedureRecord(data, response);
    Next();
    if (fController != nullptr) {
        fController->SetServerInfo(response.GetServerInfo());
        fController->SetInitialGroup(response.GetInitialGroup());
    }
    // The size is tested before each insertion, so the map stops at exactly kMaxAwayEntries and
    // the rest of the answer is ignored. A nick that comes twice keeps its later value.
    for (const auto& [nick, away] : response.GetAwayFlags()) {
        if (fAwayFlags.size() >= kMaxAwayEntries)
            break;
        fAwayFlags[nick] = away ? 1 : 0;
    }
    const tGetChatChannelsRequest request(GetAddress(), MessageID(kChannelsAnswer));
    // Looked up again, not kept from the first step, so an address that has become unknown in
    // between is reported and ends the start-up here.
    const tRefPtr<nSwitch::tAddress> relay = ChatRelay(67);
    if (fPanel == nullptr || !relay)
        return;
    fPanel->GetSwitchAccess().SendIfAddressed(relay, kChannelsProcedure, request);
}

void tInitialize::StartChat(const nDataStore::tBuffer* data)
{
    nLog::InfoStream << "MetaClient: kGetChatChannels" << nLog::EndMessage;
    tGetChatChannelsRequest::tResponse response;
    ReadProcedureRecord(data, response);
    Next();
    if (fController == nullptr)
        return;
    // Suffix and channels are set before Connect, so the controller already holds both when it
    // begins to connect.
    fController->SetChannelDecoration(response.GetChannelSuffix());
    fController->SetChannels(response.GetChannels());
    // The joins of the initial and the system services group follow the log-on.
    fController->Connect();
    // Passed on only after Connect, one call for each nick, in the map's sorted order.
    for (const auto& [nick, away] : fAwayFlags)
        fController->SetUserAway(away != 0, nick);
}

// Holds the panel's lock while the start-up is registered under kInitialize, the code that sets
// off the first step.
void RegisterChatPanelCreators(tMetaClientChatPanel& panel)
{
    tOptexLock lock(&panel.GetLock());
    nMetaClient::AddPanelProcedure<tInitialize>(panel, tMetaClientChatPanel::kInitialize);
}

}  // namespace nAsyncChatPanelProcedures
