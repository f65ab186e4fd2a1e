// Procedures 0 and 1: the panel's start-up and the clock's turn break.
//
// The start-up publishes the panel's name first, since the notification and clock
// servers take a subscription or registration only for a published name, and
// subscribes to the local character's event 13 (code 7). Then it asks the map server
// for the map's size, builds the hex table and registers for every turn break. Its
// end sends the panel the log-on information request, asks for the whole map, takes
// the hex changes (code 3), sends the panel the first fleet update (6) and takes the
// character list's changes (6).
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/LogonInformationRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapSizeRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/RegisterForTurnBreakRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnAnnouncement.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/NotifierAgent.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "MetaClient/MetaClientMap/AsyncClientMapProcedures/ClientMapProcedure.h"
#include "MetaClient/MetaClientMap/AsyncClientMapProcedures/ClientMapProcedures.h"
#include "MetaClient/MetaClientMap/MetaClientMapPanel.h"
#include "common/Debug/Validate.h"

#include <algorithm>
#include <climits>
#include <iterator>

namespace nAsyncClientMapProcedures {

using namespace nStoredProcedureArguments;

namespace {
constexpr const char* kInitializeSource =
    "MetaClient\\MetaClientMap\\AsyncClientMapProcedures\\AsyncClientMapProcedures_Initialize";
}

class tInitialize : public tClientMapProcedure {
public:
    explicit tInitialize(tMetaClientMapPanel* panel)
        : tClientMapProcedure(panel),
          fpMapRelayAddress(tAddressMgr::Instance()->GetMapRelayAddress())
    {
        QV_VALIDATE_TEXT_AT(panel != nullptr, "fpMyRelay", kInitializeSource, 47);
        Add(0, &tInitialize::AskMapSize);
        Add(1, &tInitialize::OnMapSize);
        Add(2, &tInitialize::OnRegistered);
        Next();
    }

    void OnEnd() override
    {
        if (!fCompleted || fPanel == nullptr)
            return;
        nSwitch::tSwitchAccess& access = fPanel->GetSwitchAccess();
        const tRefPtr<nSwitch::tAddress> own = fPanel->GetAddress();
        QV_VALIDATE_TEXT_AT(own, "newAddress", kInitializeSource, 143);
        const nSwitch::tUniqueName name = fPanel->GetUniqueName();
        access.SendIfAddressed(own, kRequestLogonInformation, tLogonInformationRequest(kLogonRetries));
        QV_VALIDATE_TEXT_AT(fpMapRelayAddress, "fpMapRelayAddress", kInitializeSource, 156);
        access.SendIfAddressed(
            fpMapRelayAddress, kMapDataRequest,
            tMetaMapDataRequest(own, kReceiveMapData, tMetaMapDataRequest::kWholeMap, tMetaMapDataRequest::kWholeMap));
        tNotifierAgent().SubscribeAnyHexChanged(name, kMapChange);
        QV_VALIDATE_TEXT_AT(own, "newAddress", kInitializeSource, 170);
        if (own)
            access.SendBuffer(*own, kUpdateFleetIcons, nullptr);
        tNotifierAgent().SubscribeAnyCharacterListChanged(name, kUpdateFleetIcons);
    }

private:
    void AskMapSize(const nDataStore::tBuffer*)
    {
        LogStart("MetaClient: kInitialize (Map)");
        // Published before the servers are asked to call it back by name.
        const tRefPtr<nSwitch::tAddress> published = fPanel->Register();
        QV_VALIDATE_TEXT_AT(published, "newAddress", kInitializeSource, 143);
        tNotifierAgent().SubscribeCharacterEvent13(fPanel->GetLocalCharacterID(), fPanel->GetUniqueName(),
                                                   kPlayerChange);
        const tMetaMapSizeRequest request(GetAddress(), MessageID(1));
        Next();
        QV_VALIDATE_TEXT_AT(fpMapRelayAddress, "fpMapRelayAddress", kInitializeSource, 80);
        fPanel->GetSwitchAccess().SendIfAddressed(fpMapRelayAddress, kMapSizeRequest, request);
    }

    void OnMapSize(const nDataStore::tBuffer* data)
    {
        tMetaMapSizeRequest::tResponse size;
        ReadProcedureRecord(data, size);
        Next();
        const int64_t width = size.GetWidth();
        const int64_t height = size.GetHeight();
        // A refused size leaves the table empty (BuildHexSprites says so).
        fPanel->SetMapWidth(static_cast<int32_t>(std::min<int64_t>(width, INT32_MAX)));
        fPanel->SetMapHeight(static_cast<int32_t>(std::min<int64_t>(height, INT32_MAX)));
        fPanel->BuildHexSprites();
        const tRefPtr<nSwitch::tAddress> clock = tAddressMgr::Instance()->GetClockRelayAddress();
        QV_VALIDATE_TEXT_AT(clock, "tAddressMgr::Instance()->GetClockRelayAddress()", kInitializeSource, 110);
        fPanel->GetSwitchAccess().SendIfAddressed(
            clock, kClockRegister,
            tRegisterForTurnBreakRequest(GetAddress(), MessageID(2), fPanel->GetUniqueName(), 1));
    }

    // The registration's answer is not looked at.
    void OnRegistered(const nDataStore::tBuffer*)
    {
        fCompleted = true;
        Next();
    }

    tRefPtr<nSwitch::tAddress> fpMapRelayAddress;
    bool fCompleted = false;
};

class tTurnBreak : public tClientMapProcedure {
public:
    explicit tTurnBreak(tMetaClientMapPanel* /*panel*/) : tClientMapProcedure(nullptr)
    {
        Add(kTurnBreak, &tTurnBreak::OnTurn);
        Next();
    }

private:
    void OnTurn(const nDataStore::tBuffer* data)
    {
        LogStart("MetaClient: kTurnBreak (Map)");
        ReadProcedureRecord(data, fAnnouncement);
        Next();
        fAnnouncement.Acknowledge();
    }

    tTurnAnnouncement fAnnouncement;
};

tMade MakeInitialize(tMetaClientMapPanel* panel)
{
    return tMade(new tInitialize(panel));
}
tMade MakeTurnBreak(tMetaClientMapPanel* panel)
{
    return tMade(new tTurnBreak(panel));
}

void RegisterCreators(tMetaClientMapPanel& panel)
{
    using tMaker = tMade (*)(tMetaClientMapPanel*);
    static constexpr tMaker kMakers[] = {MakeInitialize,       MakeTurnBreak,    MakeReceiveMapData,
                                         MakeMapChange,        MakeMoveResponse, MakeRequestLogonInformation,
                                         MakeUpdateFleetIcons, MakePlayerChange, MakeGetEmpireInfo};
    for (size_t code = 0; code < std::size(kMakers); ++code) {
        const tMaker maker = kMakers[code];
        tMetaClientMapPanel* owner = &panel;
        panel.AddCreator(static_cast<int16_t>(code), [owner, maker] {
            tOptexLock lock(&owner->GetMapLock());
            return maker(owner);
        });
    }
}

}  // namespace nAsyncClientMapProcedures
