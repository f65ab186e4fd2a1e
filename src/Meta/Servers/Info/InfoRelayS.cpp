/*
 * Runs the info server's two procedures, which fill the controller's copy of the campaign
 * information from the database. The start procedure switches on reporting, asks for the
 * information, stores the answer and only then registers the relay. The refresh procedure is set
 * off by the controller's own timer message and repeats the asking and storing. Both share one
 * base class and reach the controller through the relay, which must therefore outlive them.
 */
#include "Meta/Servers/Info/InfoRelayS.h"

#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/CampaignInfoRequest.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "common/Debug/Validate.h"
#include "switch/AsyncProcedure.h"

namespace nAsyncInfoProcedures {

namespace {

using nStoredProcedureArguments::tCampaignInfoRequest;

constexpr uint32_t kGetCampaignInfo = 64;

}  // namespace

class tInfoProcedure : public nSwitch::tAsyncProcedure {
public:
    explicit tInfoProcedure(tInfoRelayS* relay) : fRelay(relay)
    {
        QV_VALIDATE_TEXT(relay != nullptr, "relay");
        // The null test is repeated so that this check does not itself go through a null relay.
        QV_VALIDATE_TEXT(relay == nullptr || relay->GetController() != nullptr, "ctlr");
    }

protected:
    // The code is the number of the state that is to receive the answer, so it must match the
    // state the procedure has moved to.
    void AskCampaignInfo(int16_t code)
    {
        fRelay->GetSwitchAccess().SendIfAddressed(tAddressMgr::Instance()->GetDataBaseHandlerAddress(),
                                                  kGetCampaignInfo,
                                                  tCampaignInfoRequest(GetAddress(), MessageID(code)));
    }
    void StoreCampaignInfo(const nDataStore::tBuffer* data)
    {
        tCampaignInfoRequest::tCampaignInfoResponse response;
        ReadProcedureRecord(data, response);
        fRelay->GetController()->SetCampaignInfo(response.GetCampaignInfo());
    }

    tInfoRelayS* fRelay;
};

class tInitialize : public tInfoProcedure {
public:
    explicit tInitialize(tInfoRelayS* relay) : tInfoProcedure(relay)
    {
        AddState(0, [this](const nDataStore::tBuffer*) {
            // A reporter that does not start only leaves the timers off; the campaign is still
            // read and the relay still registered.
            if (fRelay->GetController()->StartReporting())
                fRelay->GetController()->StartTimers();
            // The procedure moves on before it asks, so state 1 is already waiting when the answer
            // comes.
            Next();
            AskCampaignInfo(1);
        });
        AddState(1, [this](const nDataStore::tBuffer* data) {
            Next();
            StoreCampaignInfo(data);
            // Registered last, so whoever finds the relay published also finds the campaign
            // information in place.
            fRelay->Register();
        });
        Next();
    }
};

class tRequestInfo : public tInfoProcedure {
public:
    explicit tRequestInfo(tInfoRelayS* relay) : tInfoProcedure(relay)
    {
        // The request's content is not read: it only wakes the procedure.
        AddState(2, [this](const nDataStore::tBuffer*) {
            if (GetMessageOrigin().fKind != nSwitch::tOrigin::kLocal) {
                fRelay->ReportRefused(GetMessageOrigin(), 2, "only the info server refreshes itself");
                // A refused procedure has no answer to wait for and must be ended here.
                Finish();
                return;
            }
            Next();
            AskCampaignInfo(3);
        });
        AddState(3, [this](const nDataStore::tBuffer* data) {
            Next();
            StoreCampaignInfo(data);
        });
        Next();
    }
};

}  // namespace nAsyncInfoProcedures

tInfoRelayS::tInfoRelayS() : fController(std::make_unique<tInfoCtlrS>()) {}

tInfoRelayS::~tInfoRelayS()
{
    tOptexLock lock(&fLock);
    fController.reset();
}

void tInfoRelayS::RegisterCreators()
{
    using namespace nAsyncInfoProcedures;
    tOptexLock lock(&fLock);
    AddCreator(0, [this] { return tRefPtr<nSwitch::tAsyncProcedure>(new tInitialize(this)); });
    AddCreator(2, [this] { return tRefPtr<nSwitch::tAsyncProcedure>(new tRequestInfo(this)); });
}
