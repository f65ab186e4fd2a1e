// Procedure 5: a destroyed base leaves the map: the hex, fetched for update, loses its
// starbase type, a news story tells every player and the map server adjusts the
// victory points (transition 1) with the request's base type. An unset position ends
// the procedure with a Debug line.
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/BaseRequests.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "Meta/Servers/Score/AsyncScoreProcedures/BaseOnMap.h"
#include "Meta/Servers/Score/AsyncScoreProcedures/ScoreProcedures.h"
#include "Meta/Servers/Score/DataValidatorS.h"
#include "common/Log/LogStream.h"

namespace nAsyncScoreProcedures {

namespace {

using namespace nStoredProcedureArguments;

// Codes of the states that take the two answers of the map server; they travel with the requests
// as reply identifiers.
constexpr int16_t kRemovalHexFetched = 6;
constexpr int16_t kRemovalHexWritten = 7;
// The unsigned form of -1, the mark of a coordinate that was not set.
constexpr uint32_t kUnset = 0xFFFFFFFFu;
constexpr uint32_t kBaseRemoved = 1;

class tRemoveBase : public nSwitch::tAsyncProcedure {
public:
    // The relay is kept as a plain pointer and not deleted here, so it has to outlive the
    // procedure.
    explicit tRemoveBase(tDataValidatorS* relay) : fpDataValidatorS(relay)
    {
        // States are registered in the order they are passed, as Next() moves along this list.
        AddState(kRemoveBase, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) { OnRequest(data); }));
        AddState(kRemovalHexFetched, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) { OnHex(data); }));
        AddState(kRemovalHexWritten,
                 EndOnThrow(*this, [this](const nDataStore::tBuffer* data) { OnHexWritten(data); }));
        Next();
    }

private:
    nSwitch::tSwitchAccess& Switch() { return fpDataValidatorS->GetSwitchAccess(); }

    void OnRequest(const nDataStore::tBuffer* data)
    {
        tRequestRemoveBase request;
        ReadProcedureRecord(data, request);
        Next();
        const tCompressedPosition& position = request.GetPosition();
        // One unset coordinate is enough to end the run. The check comes before the casts below,
        // while the values are still unsigned and comparable with kUnset.
        if (position.GetX() == kUnset || position.GetY() == kUnset) {
            nLog::DebugStream << "Base was to be removed, but had no location (-1,-1)" << nLog::EndMessage;
            Finish();
            return;
        }
        // Hex, base type and race are kept in members because the later states receive the map
        // server's answers, not this request.
        fHex = tHexPoint(static_cast<int32_t>(position.GetX()), static_cast<int32_t>(position.GetY()));
        fBaseType = static_cast<int32_t>(request.GetBaseType());
        fRace = static_cast<int32_t>(request.GetEmpire());
        Switch().SendIfAddressed(tAddressMgr::Instance()->GetMapRelayAddress(), kMapGetHexForUpdate,
                                 tMetaMapHexRequest(GetAddress(), MessageID(kRemovalHexFetched), fHex));
    }

    void OnHex(const nDataStore::tBuffer* data)
    {
        // The 0 is the starbase type written to the hex, and kRemovalHexWritten names the state
        // that takes the answer.
        nBaseOnMap::WriteStarbaseType(*fpDataValidatorS, *this, data, 0, kRemovalHexWritten);
    }

    void OnHexWritten(const nDataStore::tBuffer* data)
    {
        // The hex has been written with type 0 by now, so the type passed on is the one saved from
        // the request. The race serves twice: for the empire name in the news and as a number for
        // the announcement.
        nBaseOnMap::Announce(*fpDataValidatorS, *this, data,
                             fpDataValidatorS->GetNews().BaseLostNews(fpDataValidatorS->GetFullEmpireName(fRace), fHex),
                             fHex, static_cast<uint32_t>(fBaseType), static_cast<uint32_t>(fRace), kBaseRemoved);
    }

    tDataValidatorS* fpDataValidatorS;
    tHexPoint fHex;
    int32_t fBaseType = 0;
    int32_t fRace = 0;
};

}  // namespace

tMade MakeRemoveBase(tDataValidatorS* relay)
{
    return tMade(new tRemoveBase(relay));
}

}  // namespace nAsyncScoreProcedures
