/*
 * Gives the player information panel its campaign time: one procedure publishes the panel and
 * registers it with the clock, the other takes the turn announcements that follow. The
 * registration's answer already holds a time, so the panel need not wait for the first turn. Both
 * procedures keep a plain pointer to the panel, which they do not own, and store the time through
 * it. A turn is acknowledged only when its procedure ends, after the time was stored.
 */
#include "MetaClient/MetaClientPlayer/AsyncClientPlayerProcedures/PlayerInfoProcedures.h"

#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/RegisterForTurnBreakRequest.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/EndOnThrow.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "MetaClient/MetaClientPlayer/PlayerInfoPanel.h"
#include "MetaClient/PanelProcedureCreator.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"

namespace nAsyncClientPlayerProcedures {

namespace {

using namespace nStoredProcedureArguments;

constexpr const char* kPlayerInfoInitializeSource =
    "MetaClient\\MetaClientPlayer\\AsyncClientPlayerProcedures\\AsyncClientPlayerProcedures_Initialize";
constexpr const char* kPlayerInfoTurnBreakSource =
    "MetaClient\\MetaClientPlayer\\AsyncClientPlayerProcedures\\AsyncClientPlayerProcedures_TurnBreak";

void LogPlayerInfoStep(const char* line)
{
    nLog::InfoStream << line << nLog::EndMessage;
}

}  // namespace

// A null panel is reported but does not stop the construction, so the steps test the pointer again
// before using it.
tInitialize::tInitialize(tPlayerInfoPanel* panel) : fPanel(panel)
{
    QV_VALIDATE_TEXT_AT(panel != nullptr, "relay", kPlayerInfoInitializeSource, 37);
    AddState(0, nServerProcedures::EndOnThrow(*this, [this](const nDataStore::tBuffer* data) { Register(data); }));
    AddState(1, nServerProcedures::EndOnThrow(*this, [this](const nDataStore::tBuffer* data) { OnRegistered(data); }));
    Next();
}

void tInitialize::Register(const nDataStore::tBuffer*)
{
    LogPlayerInfoStep("MetaClient: kInitialize (Player)");
    // Puts the procedure in state 1 before the request leaves, as the clock may answer before this
    // step returns.
    Next();
    if (fPanel == nullptr)
        return;
    // Published before the clock is asked to call the panel by its name: the clock takes
    // a registration only for a published name.
    const tRefPtr<nSwitch::tAddress> published = fPanel->Register();
    // Only reports a missing address; the request is still built and the step continues.
    QV_VALIDATE_TEXT_AT(published, "newAddress", kPlayerInfoInitializeSource, 50);
    // The clock gets two ways back: the return id for this one answer in state 1, and the panel's
    // unique name for the later turn calls.
    const tRegisterForTurnBreakRequest request(GetAddress(), MessageID(1), fPanel->GetUniqueName(), kEveryTurn);
    const tRefPtr<nSwitch::tAddress> clock = tAddressMgr::Instance()->GetClockRelayAddress();
    QV_VALIDATE_TEXT_AT(clock, "tAddressMgr::Instance()->GetClockRelayAddress()", kPlayerInfoInitializeSource, 68);
    fPanel->GetSwitchAccess().SendIfAddressed(clock, kClockRegister, request);
}

// Runs once, on the clock's answer. The time is set only if the record could be read.
void tInitialize::OnRegistered(const nDataStore::tBuffer* data)
{
    tRegisterForTurnBreakRequest::tRegisterForTurnBreakResponse response;
    ReadProcedureRecord(data, response);
    Next();
    if (fPanel != nullptr)
        fPanel->SetCurrentTime(response.GetTime());
}

tTurnBreak::tTurnBreak(tPlayerInfoPanel* panel) : fPanel(panel)
{
    QV_VALIDATE_TEXT_AT(panel != nullptr, "relay", kPlayerInfoTurnBreakSource, 29);
    AddState(tPlayerInfoPanel::kTurnBreak,
             nServerProcedures::EndOnThrow(*this, [this](const nDataStore::tBuffer* data) { OnTurn(data); }));
    Next();
}

void tTurnBreak::OnTurn(const nDataStore::tBuffer* data)
{
    LogPlayerInfoStep("MetaClient: kTurnBreak (Player)");
    // Read into a member and not a local, because OnEnd needs the same announcement after this
    // step has returned.
    ReadProcedureRecord(data, fAnnouncement);
    Next();
    if (fPanel != nullptr)
        fPanel->SetCurrentTime(fAnnouncement.GetTime());
    // Set last, so a throw while reading or storing leaves it false and OnEnd stays silent. With a
    // null panel it is still set, and the turn is acknowledged although no time was kept.
    fStored = true;
}

// An announcement that did not read is not acknowledged: the clock's own time-out
// covers a turn break that went wrong.
void tTurnBreak::OnEnd()
{
    if (!fStored)
        return;
    nLog::DebugStream << "MetaClient: tPlayerInfoPanel done with turn" << nLog::EndMessage;
    // Done at the end of the procedure and not in the step, so the clock hears of it only after
    // the panel has the new time.
    fAnnouncement.Acknowledge();
}

void RegisterPlayerInfoCreators(tPlayerInfoPanel& panel)
{
    // Held over both calls, so the message side, which uses the same lock, cannot find the panel
    // with just one of its two procedures.
    tOptexLock lock(&panel.GetLock());
    nMetaClient::AddPanelProcedure<tInitialize>(panel, tPlayerInfoPanel::kInitialize);
    nMetaClient::AddPanelProcedure<tTurnBreak>(panel, tPlayerInfoPanel::kTurnBreak);
}

}  // namespace nAsyncClientPlayerProcedures
