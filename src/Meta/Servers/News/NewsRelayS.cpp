/*
 * Runs the news server's procedures as small state machines: each constructor registers numbered
 * states and ends with Next(), and each state handles one message and moves the procedure on. At
 * start the relay registers with the clock and is published only once the clock has answered. From
 * then on queries and stories go to the database handler, whose answers come back to the next
 * state of the procedure that asked. The procedures share nothing but the relay, which they reach
 * through a plain pointer.
 */
#include "Meta/Servers/News/NewsRelayS.h"

#include "Meta/MetaDatabase/StoredProcedures/NewsProcedures/GetNewsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/NewsProcedures/KillNewsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/NewsProcedures/ReportNewsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/RegisterForTurnBreakRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnAnnouncement.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Debug/Validate.h"
#include "common/Thread/ThreadState.h"
#include "common/Timer/DateAndTime.h"
#include "switch/AsyncProcedure.h"

namespace nAsyncNewsProcedures {

namespace {

using namespace nStoredProcedureArguments;

// These numbers belong to the receivers: 2 goes to the clock relay, 61 to 63 to the database
// handler. They are unrelated to the state and creator numbers below, so this 2 is not
// tRequestNews.
constexpr uint32_t kRegisterForTurnBreak = 2;
constexpr uint32_t kAddNews = 61;
constexpr uint32_t kGetNews = 62;
constexpr uint32_t kKillNews = 63;

tRefPtr<nSwitch::tAddress> Database()
{
    return tAddressMgr::Instance()->GetDataBaseHandlerAddress();
}

}  // namespace

class tNewsProcedure : public nSwitch::tAsyncProcedure {
public:
    explicit tNewsProcedure(tNewsRelayS* relay) : fRelay(relay)
    {
        // The second check lets a null relay through, so GetController() is not called on null and
        // that case is reported as "relay" alone.
        QV_VALIDATE_TEXT(relay != nullptr, "relay");
        QV_VALIDATE_TEXT(relay == nullptr || relay->GetController() != nullptr, "ctlr");
    }

protected:
    void Send(const tRefPtr<nSwitch::tAddress>& to, uint32_t messageID, const nDataStore::tStreamable& record)
    {
        fRelay->GetSwitchAccess().SendIfAddressed(to, messageID, record);
    }

    tNewsRelayS* fRelay;
};

class tInitialize : public tNewsProcedure {
public:
    explicit tInitialize(tNewsRelayS* relay) : tNewsProcedure(relay)
    {
        AddState(0, [this](const nDataStore::tBuffer*) {
            int32_t frequency = 1;
            tServerSettings::Instance()->GetInt("News/General/TurnFrequency", &frequency);
            // Moving on before sending means state 1 is already the waiting state when the clock's
            // answer comes in.
            Next();
            tRegisterForTurnBreakRequest request(GetAddress(), MessageID(1), fRelay->GetUniqueName(),
                                                 static_cast<uint32_t>(frequency));
            Send(tAddressMgr::Instance()->GetClockRelayAddress(), kRegisterForTurnBreak, request);
        });
        // The answer's content is not read; its arrival is the signal to publish. Requests that
        // came in earlier are held until then.
        AddState(1, [this](const nDataStore::tBuffer*) {
            fRelay->Register();
            Next();
        });
        Next();
    }
};

class tTurnBreak : public tNewsProcedure {
public:
    explicit tTurnBreak(tNewsRelayS* relay) : tNewsProcedure(relay)
    {
        AddState(1, [this](const nDataStore::tBuffer* data) {
            ReadProcedureRecord(data, fAnnouncement);
            Next();
            // At a clock reading of 10000 the cut-off is second 9400 with counter 0. The request
            // carries no return address, so no further state waits for the database.
            const tNewsStory::tDetailTime before(tDateAndTime().GetTime() - tNewsRelayS::kKeepNewsSeconds, 0);
            Send(Database(), kKillNews, tKillNewsRequest(before));
        });
        Next();
    }
    // Acknowledging here, not in the state, puts it after the kill request. The announcement is a
    // member so that it is still there at this point.
    void OnEnd() override { fAnnouncement.Acknowledge(); }

private:
    tTurnAnnouncement fAnnouncement;
};

class tRequestNews : public tNewsProcedure {
public:
    explicit tRequestNews(tNewsRelayS* relay) : tNewsProcedure(relay)
    {
        AddState(
            2,
            [this](const nDataStore::tBuffer* data) {
                ReadProcedureRecord(data, fRequest);
                // Checked before the database is asked: a client naming a return address on
                // another switch gets neither a query nor an answer.
                if (!fRelay->AnswersOnClientSwitch(fRequest, GetMessageOrigin())) {
                    Finish();
                    return;
                }
                Next();
                // The query carries this procedure's own address and state 3, so the database
                // answers here while fRequest keeps the asker's address.
                Send(Database(), kGetNews, tGetNewsRequest(GetAddress(), MessageID(3), fRequest.GetNewsID()));
            },
            nSwitch::kClientFacing);
        AddState(3, [this](const nDataStore::tBuffer* data) {
            tGetNewsRequest::tGetNewsResponse response;
            ReadProcedureRecord(data, response);
            Next();
            fRequest.Respond(response);
        });
        Next();
    }

private:
    tGetNewsRequest fRequest;
};

class tAcceptNews : public tNewsProcedure {
public:
    explicit tAcceptNews(tNewsRelayS* relay) : tNewsProcedure(relay)
    {
        AddState(3, [this](const nDataStore::tBuffer* data) {
            ReadProcedureRecord(data, fRequest);
            Next();
            // The story is wrapped in a new request, which brings the answer back to state 4 even
            // if the reporter wants none.
            Send(Database(), kAddNews, tReportNewsRequest(fRequest.GetNewsStory(), GetAddress(), MessageID(4)));
        });
        AddState(4, [this](const nDataStore::tBuffer* data) {
            tReportNewsRequest::tReportNewsRequestResponse response;
            ReadProcedureRecord(data, response);
            Next();
            if (fRequest.WantsResponse())
                fRequest.Respond(response);
        });
        Next();
    }

private:
    tReportNewsRequest fRequest;
};

}  // namespace nAsyncNewsProcedures

tNewsCtlrS::tNewsCtlrS() : fLock(tThreadState::Instance()->GetValue()) {}

tNewsCtlrS::~tNewsCtlrS() = default;

tNewsRelayS::tNewsRelayS() : fController(std::make_unique<tNewsCtlrS>()) {}

tNewsRelayS::~tNewsRelayS()
{
    // This is the lock inherited from the relay's base, not the controller's own, which is
    // destroyed by the reset.
    tOptexLock lock(&fLock);
    fController.reset();
}

// Each creator's number is the message ID that starts the procedure and must equal the first state
// its constructor adds. Client access for 2 is granted both here and on its state; the other three
// lack it.
void tNewsRelayS::RegisterCreators()
{
    using namespace nAsyncNewsProcedures;
    tOptexLock lock(&fLock);
    AddCreator(0, [this] { return tRefPtr<nSwitch::tAsyncProcedure>(new tInitialize(this)); });
    AddCreator(1, [this] { return tRefPtr<nSwitch::tAsyncProcedure>(new tTurnBreak(this)); });
    AddCreator(
        2, [this] { return tRefPtr<nSwitch::tAsyncProcedure>(new tRequestNews(this)); }, nSwitch::kClientFacing);
    AddCreator(3, [this] { return tRefPtr<nSwitch::tAsyncProcedure>(new tAcceptNews(this)); });
}
