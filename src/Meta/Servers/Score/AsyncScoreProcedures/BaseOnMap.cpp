/*
 * Holds two steps that a base procedure runs on answers from the map server. WriteStarbaseType
 * takes the fetched hex, changes its starbase type and asks for it to be written; Announce takes
 * the answer to that write. The caller's procedure carries the state between them, so the code it
 * passes must be the state that calls Announce.
 */
#include "Meta/Servers/Score/AsyncScoreProcedures/BaseOnMap.h"

#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexUpdateRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/RequestBaseTransitionVictoryPointAdjustment.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "Meta/Servers/ReportNewsStory.h"
#include "Meta/Servers/Score/AsyncScoreProcedures/ScoreProcedures.h"
#include "Meta/Servers/Score/DataValidatorS.h"
#include "common/Log/LogStream.h"

namespace nBaseOnMap {

using namespace nStoredProcedureArguments;
using namespace nAsyncScoreProcedures;

void WriteStarbaseType(tDataValidatorS& relay, nSwitch::tAsyncProcedure& procedure, const nDataStore::tBuffer* data,
                       uint32_t starbaseType, int16_t code)
{
    tMetaMapHexRequest::tMetaMapHexResponse response;
    ReadProcedureRecord(data, response);
    // The procedure moves on before the write is sent, so that it already stands at the state the
    // answer is addressed to.
    procedure.Next();
    tMetaMapHex hex = response.GetHex();
    hex.SetStarbaseType(starbaseType);
    relay.GetSwitchAccess().SendIfAddressed(
        tAddressMgr::Instance()->GetMapRelayAddress(), kMapUpdateHex,
        tMetaMapHexUpdateRequest(procedure.GetAddress(), procedure.MessageID(code), hex));
}

void Announce(tDataValidatorS& relay, nSwitch::tAsyncProcedure& procedure, const nDataStore::tBuffer* data,
              const tIdiom& news, const tHexPoint& hex, uint32_t baseType, uint32_t race, uint32_t transition)
{
    tMetaMapHexUpdateRequest::tMetaMapHexUpdateResponse response;
    ReadProcedureRecord(data, response);
    // Finishing before the result is looked at ends the procedure on the failure return as well.
    procedure.Finish();
    if (response.GetResult() != 0) {
        nLog::ErrorStream << "Tried to update a hex, but failed" << nLog::EndMessage;
        return;
    }
    ReportNewsStory(news, kSystemNews, kMediumUrgency, kNewsPersistence, kDefaultColour);
    relay.GetSwitchAccess().SendIfAddressed(
        tAddressMgr::Instance()->GetMapRelayAddress(), kMapBaseTransition,
        tRequestBaseTransitionVictoryPointAdjustment(hex, baseType, race, transition));
}

}  // namespace nBaseOnMap
