/*
 * Turns the notification server's messages into calls on its tNotifyCtrlS. RegisterCreators ties
 * each message code to a procedure class, and a new procedure is made for each message and handles
 * it in the state of the same number. The handlers for 2 and 3 read the record, apply the client
 * rules, and then call Register or Spark with the message's origin, so that the controller can
 * apply its own switch rules.
 */
#include "Meta/Servers/Notify/NotifyRelayS.h"

#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/NotifyEvent.h"
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/RegisterForNotify.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "common/Debug/Validate.h"
#include "switch/AsyncProcedure.h"

#include <string>

namespace nAsyncNotifyProcedures {

namespace {

// What a client may spark: its own character's events 3, 13 and 14 (any extra ID).
bool ClientMaySpark(const nStoredProcedureArguments::tNotifyEvent& event)
{
    const uint8_t kind = event.GetNotifyEvent();
    // Event 13 of kNotifyCharacters passes; event 2, or 13 in another category, does not.
    return event.GetCategory() == kNotifyCharacters && (kind == 3 || kind == 13 || kind == 14);
}

// A client's subscription takes no server's name.
bool ClientMaySubscribe(const nStoredProcedureArguments::tRegisterForNotify& request, std::string& reason)
{
    // The reason is written only on a refusal, so the caller reads it only after false.
    if (request.GetNotify().GetNameToNotify().GetBytes().starts_with(" *~Server~* ")) {
        reason = "a client may not subscribe a server";
        return false;
    }
    return true;
}

}  // namespace

class tInitialize : public nSwitch::tAsyncProcedure {
public:
    explicit tInitialize(tNotifyRelayS* relay) : fRelay(relay)
    {
        QV_VALIDATE_TEXT(relay != nullptr, "relay");
        AddState(0, [this](const nDataStore::tBuffer*) { Next(); });
        Next();
    }
    // The relay registers when this procedure ends, not while its state is running.
    void OnEnd() override { fRelay->Register(); }

private:
    tNotifyRelayS* fRelay;
};

class tRegisterForNotify : public nSwitch::tAsyncProcedure {
public:
    explicit tRegisterForNotify(tNotifyRelayS* relay) : fRelay(relay)
    {
        QV_VALIDATE_TEXT(relay != nullptr, "relay");
        AddState(
            2,
            [this](const nDataStore::tBuffer* data) {
                nStoredProcedureArguments::tRegisterForNotify request;
                ReadProcedureRecord(data, request);
                // Advanced before the checks, so that the early returns below cannot skip it. A
                // record that does not read throws before this point.
                Next();
                const nSwitch::tOrigin origin = GetMessageOrigin();
                std::string reason;
                if (origin.fKind == nSwitch::tOrigin::kClient && !ClientMaySubscribe(request, reason)) {
                    fRelay->ReportRefused(origin, 2, reason);
                    return;
                }
                // Checked before anything is stored, so a client that wants its answer on another
                // switch leaves no subscription behind. This refusal and the one above send no
                // answer.
                if (!fRelay->AnswersOnClientSwitch(request, origin))
                    return;
                const bool stored = fRelay->GetController().Register(request.GetNotify(), origin);
                nStoredProcedureArguments::tRegisterForNotify::tRegisterForNotifyResponse response(request.GetNotify());
                // 2 covers a duplicate as well as the controller's refusals; the response does not
                // tell them apart.
                response.SetResult(stored ? 0 : 2);
                if (request.WantsResponse())
                    request.Respond(response);
            },
            nSwitch::kClientFacing);
        Next();
    }

private:
    tNotifyRelayS* fRelay;
};

class tSparkNotifyEvent : public nSwitch::tAsyncProcedure {
public:
    explicit tSparkNotifyEvent(tNotifyRelayS* relay) : fRelay(relay)
    {
        QV_VALIDATE_TEXT(relay != nullptr, "relay");
        AddState(
            3,
            [this](const nDataStore::tBuffer* data) {
                nStoredProcedureArguments::tNotifyEvent event;
                ReadProcedureRecord(data, event);
                Next();
                const nSwitch::tOrigin origin = GetMessageOrigin();
                // Servers and this process may spark any category and event; the origin still goes
                // to Spark, which limits a client to subscribers on its own switch.
                if (origin.fKind == nSwitch::tOrigin::kClient && !ClientMaySpark(event)) {
                    fRelay->ReportRefused(origin, 3, "a client may spark only its own character's events 3, 13 and 14");
                    return;
                }
                fRelay->GetController().Spark(event.GetCategory(), event.GetNotifyEvent(), event.GetExtraID(), origin);
            },
            nSwitch::kClientFacing);
        Next();
    }

private:
    tNotifyRelayS* fRelay;
};

}  // namespace nAsyncNotifyProcedures

// The controller only stores the pointer while it is built, so it may be given a relay that is
// still under construction.
tNotifyRelayS::tNotifyRelayS() : fController(std::make_unique<tNotifyCtrlS>(this)) {}

tNotifyRelayS::~tNotifyRelayS()
{
    tOptexLock lock(&fLock);
    // The controller holds a plain pointer back to this relay, so it is destroyed while the
    // relay's base is still whole.
    fController.reset();
}

void tNotifyRelayS::RegisterCreators()
{
    using namespace nAsyncNotifyProcedures;
    tOptexLock lock(&fLock);
    AddCreator(0, [this] { return tRefPtr<nSwitch::tAsyncProcedure>(new tInitialize(this)); });
    // kClientFacing makes tRelay::AddCreator note the procedure made, which then counts towards
    // the live requests of the client's link. Code 0 is added without it.
    AddCreator(
        2, [this] { return tRefPtr<nSwitch::tAsyncProcedure>(new tRegisterForNotify(this)); }, nSwitch::kClientFacing);
    AddCreator(
        3, [this] { return tRefPtr<nSwitch::tAsyncProcedure>(new tSparkNotifyEvent(this)); }, nSwitch::kClientFacing);
}
