// Procedures 2, 3 and 5: the map's size and its hexes as a client draws them (asked by
// clients), and the terrain at a hex with the tension matrix and the distances to the
// empires' bases (asked by the mission server). None changes the map; 2 and 3 report
// an answer given before the start-up ended and answer from what the controller holds.
//
// Safe form: an empty "HexValues/Economy" or "HexValues/Victory" list scales by 100.
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapDataRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexTerrainRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapSizeRequest.h"
#include "Meta/Servers/Map/AsyncMapProcedures/AnswerProcedure.h"
#include "Meta/Servers/Map/MapCtlrS.h"
#include "Meta/Servers/Map/MapRelayS.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Debug/Validate.h"

#include <vector>

namespace nAsyncMapProcedures {

namespace {

using namespace nStoredProcedureArguments;

constexpr int32_t kUnlistedMaximum = 100;

int32_t LastListed(const std::string& list)
{
    std::vector<int32_t> values;
    tServerSettings::Instance()->GetIntValues(list, &values);
    return values.empty() ? kUnlistedMaximum : values.back();
}

void ReportUnready(tMapCtlrS& controller)
{
    QV_VALIDATE_TEXT(controller.IsInitFinished(), "fpMapCtlrS->IsInitFinished()");
}

}  // namespace

tMade MakeRequestMapSize(tMapRelayS* relay, tMapCtlrS* controller)
{
    return MakeAnswer<tMetaMapSizeRequest>(
        kRequestMapSize,
        [controller](tMetaMapSizeRequest& request) {
            ReportUnready(*controller);
            request.Respond(tMetaMapSizeRequest::tResponse(controller->GetWidth(), controller->GetHeight()));
        },
        relay);
}

tMetaMapDataRequest::tResponse WholeMapAnswer(tMapCtlrS& controller)
{
    const int32_t economy = LastListed("HexValues/Economy");
    const int32_t victory = LastListed("HexValues/Victory");
    tMetaMapDataRequest::tResponse response;
    controller.VisitHexes([&](uint32_t width, uint32_t height, const std::vector<tMetaMapHex>& hexes) {
        response = tMetaMapDataRequest::tResponse(width, height, true);
        for (const tMetaMapHex& hex : hexes)
            response.AddHex(hex, economy, victory);
    });
    return response;
}

tMade MakeRequestMapData(tMapRelayS* relay, tMapCtlrS* controller)
{
    QV_VALIDATE_TEXT(controller != nullptr, "MapCtlrS");
    return MakeAnswer<tMetaMapDataRequest>(
        kRequestMapData,
        [controller](tMetaMapDataRequest& request) {
            ReportUnready(*controller);
            if (request.IsWholeMap()) {
                request.Respond(WholeMapAnswer(*controller));
                return;
            }
            const int32_t economy = LastListed("HexValues/Economy");
            const int32_t victory = LastListed("HexValues/Victory");
            tMetaMapDataRequest::tResponse response(true);
            response.AddHex(controller->GetHex(request.GetColumn(), request.GetRow()), economy, victory);
            request.Respond(response);
        },
        relay);
}

tMade MakeRequestTerrainAtHex(tMapCtlrS* controller)
{
    QV_VALIDATE_TEXT(controller != nullptr, "MapCtlrS");
    return MakeAnswer<tMetaMapHexTerrainRequest>(
        kRequestTerrainAtHex, [controller](tMetaMapHexTerrainRequest& request) {
            const int32_t column = static_cast<int32_t>(request.GetColumn());
            const int32_t row = static_cast<int32_t>(request.GetRow());
            tMetaMapHexTerrainRequest::tResponse response;
            response.SetHex(controller->GetHex(column, row));
            response.SetTension(controller->GetPoliticalTensionMatrix());
            response.GetDistances() = controller->GetDistancesToEmpireBases(tHexPoint(column, row));
            request.Respond(response);
        });
}

}  // namespace nAsyncMapProcedures
