// The map's record and status queries, for the other servers and the map server
// itself: 9 start hex, 10 one hex, 17 economic status, 18 tension of two empires (the
// one a client may ask), 19 the tension matrix, 25 nearest base, 26 whether an empire
// holds a hex, 28 the economic report, 4 the lock taken and given back. 11 and 20 take
// the hex or the matrix for update through the database and pass its answer on. 8
// places a character whose log-on the notification server reported.
//
// 18, 19, 25 and 26 answer with their result left at 1, as their askers expect.
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/EconomicStatusRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/GetNearestBaseRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/GetPoliticalTensionMatrixRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/GetPoliticalTensionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/GetStartLocationRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/RequestEmpireStatus.h"
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/NotifyEvent.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/Map/AsyncMapProcedures/AnswerProcedure.h"
#include "Meta/Servers/Map/MapCtlrS.h"
#include "Meta/Servers/Map/MapRelayS.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"

namespace nAsyncMapProcedures {

namespace {

using namespace nStoredProcedureArguments;

// Answers the record and status queries from what the controller holds, and passes the two
// for-update queries to the database. Each Make function builds the procedure for one message id;
// most give MakeAnswer a lambda that takes the typed request, fills a response and responds
// through the request. The lambdas keep the bare controller pointer, so the controller must
// outlive the procedures. A log-on takes two states instead: the first asks the character server
// for the character named in the event, the second hands the character that comes back to the
// controller.
class tCharacterLoggedOn : public nSwitch::tAsyncProcedure {
public:
    explicit tCharacterLoggedOn(tMapCtlrS* controller) : fpMapCtlrS(controller)
    {
        QV_VALIDATE_TEXT(controller != nullptr, "ctlr");
        AddState(kCharacterLoggedOn, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) {
                     tNotifyEvent event;
                     ReadProcedureRecord(data, event);
                     // Moves to the second state before the request goes out, so the procedure is
                     // already waiting there when the answer arrives.
                     Next();
                     // The event's extra id names the character. The request carries this
                     // procedure's address and the id of its second state, which is where the
                     // answer has to come back.
                     nSwitch::tSwitchAccess::Get().SendIfAddressed(
                         tAddressMgr::Instance()->GetCharacterRelayAddress(), kCharacterGetCharacters,
                         tGetCharactersRequest(GetAddress(), MessageID(kCharacterFound),
                                               nDatabase::tID(event.GetExtraID()), false));
                 }));
        AddState(kCharacterFound, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) {
                     tGetCharactersRequest::tGetCharactersResponse response;
                     ReadProcedureRecord(data, response);
                     Next();
                     // An answer without characters places nobody. The request named a single id,
                     // so only the first entry is used.
                     if (!response.GetCharacters().empty())
                         fpMapCtlrS->CharacterLoggedOn(response.GetCharacters().front(), false);
                 }));
        Next();
    }

private:
    // The second state's id. AddState and the request's return id both use it, and they must agree
    // for the answer to find its state.
    static constexpr int16_t kCharacterFound = 9;
    tMapCtlrS* fpMapCtlrS;
};

}  // namespace

tMade MakeProcessMap(tMapCtlrS* controller)
{
    // A step has no request to read and no answer to give; it just runs the call.
    return MakeStep(kProcessMap, [controller] { controller->ProcessMap(); });
}

tMade MakeCharacterLoggedOn(tMapCtlrS* controller)
{
    return tMade(new tCharacterLoggedOn(controller));
}

tMade MakeGetStartLocation(tMapCtlrS* controller)
{
    QV_VALIDATE_TEXT(controller != nullptr, "ctlr");
    return MakeAnswer<tGetStartLocationRequest>(kGetStartLocation, [controller](tGetStartLocationRequest& request) {
        tGetStartLocationRequest::tGetStartLocationResponse response(
            controller->GetStartLocation(static_cast<int32_t>(request.GetRace())));
        response.SetResult(0);
        request.Respond(response);
    });
}

tMade MakeGetHex(tMapCtlrS* controller)
{
    return MakeAnswer<tMetaMapHexRequest>(kGetHex, [controller](tMetaMapHexRequest& request) {
        // Read from the controller's own map, without a trip to the database.
        tMetaMapHexRequest::tMetaMapHexResponse response(controller->GetHexAtPoint(request.GetPosition()));
        response.SetResult(0);
        request.Respond(response);
    });
}

// Takes the same request and response types as MakeGetHex but needs no controller: the answer is
// the database's, and a failure result such as 7 reaches the asker unchanged.
tMade MakeGetHexForUpdate()
{
    return tMade(new tThroughDatabase<tMetaMapHexRequest, tMetaMapHexRequest::tMetaMapHexResponse>(kGetHexForUpdate,
                                                                                                   kDbGetHexForUpdate));
}

// One pass over the list finds the empire's entry and also adds up the total and the count for all
// entries.
tMade MakeEconomicStatusRequest(tMapCtlrS* controller)
{
    return MakeAnswer<tEconomicStatusRequest>(kEconomicStatus, [controller](tEconomicStatusRequest& request) {
        const int32_t empire = static_cast<int32_t>(request.GetEmpire());
        tEconomicStatusRequest::tEconomicStatusResponse response;
        bool found = false;
        {
            // The guard holds the list's lock. The inner block releases it before anything is
            // logged or answered.
            tLockedPtrGuard<tMapCtlrS::tEconomicStatusList> list = controller->GetEconomicStatusList();
            uint32_t total = 0;
            uint32_t count = 0;
            for (const tEmpireEconomicStatus& status : *list) {
                // Counts entries of every empire, not only the one asked for: entries of 10, 140
                // and 60 points give a total of 210 and a count of 3. The loop therefore must not
                // stop at the match.
                total += static_cast<uint32_t>(status.GetPoints());
                ++count;
                if (status.GetEmpire() == empire) {
                    response.SetStatus(status);
                    found = true;
                }
            }
            response.SetTotal(total);
            response.SetEmpires(count);
        }
        if (!found) {
            nLog::InfoStream << "Could not find the appropriate empire economic status for " << request.GetEmpire()
                             << nLog::EndMessage;
            // Sends a fresh response, not the one filled above, so the asker gets neither total
            // nor count, and the result stays at its initial 1.
            request.Respond(tEconomicStatusRequest::tEconomicStatusResponse());
            return;
        }
        // The response starts with result 1, so success has to be set here.
        response.SetResult(0);
        request.Respond(response);
    });
}

// The one MakeAnswer call here that is also given the relay, and the one query of this group open
// to clients.
tMade MakeGetPoliticalTension(tMapRelayS* relay, tMapCtlrS* controller)
{
    QV_VALIDATE_TEXT(controller != nullptr, "ctlr");
    return MakeAnswer<tGetPoliticalTensionRequest>(
        kGetPoliticalTension,
        [controller](tGetPoliticalTensionRequest& request) {
            // The response gets the request together with the whole matrix, since the request
            // names the two empires.
            request.Respond(tGetPoliticalTensionRequest::tGetPoliticalTensionResponse(
                request, controller->GetPoliticalTensionMatrix()));
        },
        relay);
}

tMade MakeGetTensionMatrix(tMapCtlrS* controller)
{
    return MakeAnswer<tGetPoliticalTensionMatrixRequest>(
        kGetTensionMatrix, [controller](tGetPoliticalTensionMatrixRequest& request) {
            request.Respond(tGetPoliticalTensionMatrixRequest::tGetPoliticalTensionMatrixResponse(
                controller->GetPoliticalTensionMatrix()));
        });
}

tMade MakeGetTensionMatrixForUpdate()
{
    // The first id is the one the map server is asked under, the second the one the request goes
    // to the database with.
    return tMade(new tThroughDatabase<tGetPoliticalTensionMatrixRequest,
                                      tGetPoliticalTensionMatrixRequest::tGetPoliticalTensionMatrixResponse>(
        kGetTensionMatrixForUpdate, kDbGetTensionMatrixForUpdate));
}

tMade MakeGetNearestBase(tMapCtlrS* controller)
{
    return MakeAnswer<tGetNearestBaseRequest>(kGetNearestBase, [controller](tGetNearestBaseRequest& request) {
        tGetNearestBaseRequest::tGetNearestBaseResponse response;
        // Goes in as the hex to search from and comes out as the base's hex. From (2, 1), with the
        // empire's only base at (0, 0), it becomes (0, 0). If no base is found the response keeps
        // its initial position, and the result is 1 either way.
        tHexPoint position = request.GetPosition();
        if (controller->FindNearestEmpireBase(static_cast<int32_t>(request.GetEmpire()), position))
            response.SetPosition(position);
        request.Respond(response);
    });
}

tMade MakeGetEmpireStatus(tMapCtlrS* controller)
{
    QV_VALIDATE_TEXT(controller != nullptr, "control");
    return MakeAnswer<tRequestEmpireStatus>(kGetEmpireStatus, [controller](tRequestEmpireStatus& request) {
        tRequestEmpireStatus::tRequestEmpireStatusResponse response;
        // Zero means present, so the test is turned round. It goes into the status field; the
        // result is not touched.
        response.SetStatus(controller->IsEmpirePresent(request.GetEmpire()) ? 0 : 1);
        request.Respond(response);
    });
}

tMade MakeEconomicReport(tMapCtlrS* controller)
{
    // tTurnBreak sends this id with a null buffer, so there is no record to read here.
    return MakeStep(kEconomicReport, [controller] { controller->ReportEconomy(); });
}

}  // namespace nAsyncMapProcedures
