/*
 * Runs the player list's exchanges with the servers as short procedures that hold a pointer to the
 * panel. A constructor adds its steps by code and calls Next; each step reads its record, if it
 * uses one, and calls Next before it touches the panel. Where character data is needed, the
 * request names the procedure's own address and a second code, and the answer comes back there.
 * Results reach the panel through calls that only queue work for its Update.
 * RegisterPlayerListCreators ties each procedure to the panel code that starts it.
 */
#include "MetaClient/MetaClientPlayerList/AsyncClientPlayerListProcedures/PlayerListProcedures.h"

#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetClientCharacterRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/NotifyEvent.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/EndOnThrow.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "MetaClient/MetaClientPlayerList/MetaClientPlayerListPanel.h"
#include "MetaClient/PanelProcedureCreator.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"

namespace nAsyncClientPlayerListProcedures {

namespace {

using namespace nStoredProcedureArguments;
using tPanel = tMetaClientPlayerListPanel;

constexpr const char* kSource =
    "MetaClient\\MetaClientPlayerList\\AsyncClientPlayerListProcedures\\AsyncClientPlayerListProcedures";

void LogStep(const char* line)
{
    nLog::InfoStream << line << nLog::EndMessage;
}

// The procedures' first state, each step reported and stopped by a record that does not read.
template <class tProcedure, class tStep>
void AddStep(tProcedure& procedure, uint16_t code, tStep step)
{
    procedure.AddState(code, nServerProcedures::EndOnThrow(procedure, step));
}

}  // namespace

void RequestCharacters(tPanel& panel, const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                       const std::vector<nDatabase::tID>& ids)
{
    // The last argument asks for humans only, so an empty id list means every human character, not
    // every character.
    const tGetClientCharacterRequest request(returnAddress, returnMessageID, ids, true);
    // The address is looked up for each request and not kept, so a change in the address manager
    // takes effect with the next request.
    const tRefPtr<nSwitch::tAddress> relay = tAddressMgr::Instance()->GetCharacterRelayAddress();
    QV_VALIDATE_TEXT_AT(relay, "tAddressMgr::Instance()->GetCharacterRelayAddress()", kSource, 40);
    if (relay)
        panel.GetSwitchAccess().SendIfAddressed(relay, tPanel::kClientCharacters, request);
}

void RequestCharacters(tPanel& panel, uint16_t code, const std::vector<nDatabase::tID>& ids)
{
    // The answer goes to the panel's address, so it starts a new procedure at that code (kReceived
    // starts tCharacterReceived) and no procedure waits for it.
    RequestCharacters(panel, panel.GetAddress(), code, ids);
}

tInitialize::tInitialize(tPanel* panel) : fPanel(panel)
{
    QV_VALIDATE_TEXT_AT(panel != nullptr, "relay", kSource, 30);
    AddStep(*this, tPanel::kInitialize, [this](const nDataStore::tBuffer* data) { Ask(data); });
    // This code must equal the one Ask gives to MessageID, or the answer finds no step.
    AddStep(*this, 1, [this](const nDataStore::tBuffer* data) { Answer(data); });
    Next();
}

void tInitialize::Ask(const nDataStore::tBuffer*)
{
    LogStep("MetaClient: kInitialize (PlayerList)");
    // Called before the request is sent, so the procedure has left this state by the time an
    // answer can come.
    Next();
    if (fPanel != nullptr)
        RequestCharacters(*fPanel, GetAddress(), MessageID(1), {});
}

void tInitialize::Answer(const nDataStore::tBuffer* data)
{
    tGetClientCharacterRequest::tGetClientCharacterResponse response;
    // A record that does not read ends the step here, before the panel is touched.
    ReadProcedureRecord(data, response);
    Next();
    if (fPanel != nullptr)
        fPanel->AddCharacters(response.GetCharacters());
}

tCharacterLoggedOn::tCharacterLoggedOn(tPanel* panel) : fPanel(panel)
{
    QV_VALIDATE_TEXT_AT(panel != nullptr, "relay", kSource, 30);
    AddStep(*this, tPanel::kLoggedOn, [this](const nDataStore::tBuffer* data) { Ask(data); });
    // This 3 is a state of this procedure, reached through its own address; the panel's kLoggedOff
    // is also 3 but is reached through the panel's address.
    AddStep(*this, 3, [this](const nDataStore::tBuffer* data) { Answer(data); });
    Next();
}

void tCharacterLoggedOn::Ask(const nDataStore::tBuffer* data)
{
    LogStep("MetaClient: kCharacterLoggedOn");
    tNotifyEvent event;
    ReadProcedureRecord(data, event);
    Next();
    // The event's extra ID is the character's id: an event with extra ID 5 asks for character 5
    // alone.
    if (fPanel != nullptr)
        RequestCharacters(*fPanel, GetAddress(), MessageID(3), {nDatabase::tID(event.GetExtraID())});
}

void tCharacterLoggedOn::Answer(const nDataStore::tBuffer* data)
{
    tGetClientCharacterRequest::tGetClientCharacterResponse response;
    ReadProcedureRecord(data, response);
    Next();
    if (fPanel != nullptr)
        fPanel->AddCharacters(response.GetCharacters());
}

tCharacterLoggedOff::tCharacterLoggedOff(tPanel* panel) : fPanel(panel)
{
    QV_VALIDATE_TEXT_AT(panel != nullptr, "relay", kSource, 30);
    // One step is enough, since the event itself carries the id to remove.
    AddStep(*this, tPanel::kLoggedOff, [this](const nDataStore::tBuffer* data) { Remove(data); });
    Next();
}

void tCharacterLoggedOff::Remove(const nDataStore::tBuffer* data)
{
    LogStep("MetaClient: kCharacterLoggedOff");
    tNotifyEvent event;
    ReadProcedureRecord(data, event);
    Next();
    if (fPanel != nullptr)
        fPanel->RemoveCharacter(nDatabase::tID(event.GetExtraID()));
}

tCharacterReceived::tCharacterReceived(tPanel* panel) : fPanel(panel)
{
    QV_VALIDATE_TEXT_AT(panel != nullptr, "relay", kSource, 30);
    AddStep(*this, tPanel::kReceived, [this](const nDataStore::tBuffer* data) { Queue(data); });
    Next();
}

void tCharacterReceived::Queue(const nDataStore::tBuffer* data)
{
    LogStep("MetaClient: kCharacterReceived");
    tGetClientCharacterRequest::tGetClientCharacterResponse response;
    ReadProcedureRecord(data, response);
    Next();
    // A response without a character gives null here, and then nothing is queued.
    if (fPanel != nullptr && response.GetCharacter() != nullptr)
        fPanel->QueueReceivedCharacter(*response.GetCharacter());
}

void RegisterPlayerListCreators(tPanel& panel)
{
    // Held over all four calls, so a thread that takes this lock sees either none or all of the
    // creators.
    tOptexLock lock(&panel.GetLock());
    nMetaClient::AddPanelProcedure<tInitialize>(panel, tPanel::kInitialize);
    nMetaClient::AddPanelProcedure<tCharacterLoggedOn>(panel, tPanel::kLoggedOn);
    nMetaClient::AddPanelProcedure<tCharacterLoggedOff>(panel, tPanel::kLoggedOff);
    nMetaClient::AddPanelProcedure<tCharacterReceived>(panel, tPanel::kReceived);
}

}  // namespace nAsyncClientPlayerListProcedures
