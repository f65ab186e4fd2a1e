// Procedure 1: a turn break sets the campaign time and announces, once and in table
// order, each class and then each fighter whose first year has come (system news of
// medium urgency); the announcement is acknowledged when the procedure ends.
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnAnnouncement.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "Meta/Servers/ReportNewsStory.h"
#include "Meta/Servers/Ship/AsyncShipProcedures/ShipProcedures.h"
#include "Meta/Servers/Ship/ShipRelayS.h"

#include <string>
#include <vector>

namespace nAsyncShipProcedures {

namespace {

using namespace nStoredProcedureArguments;

class tTurnBreak : public nSwitch::tAsyncProcedure {
public:
    explicit tTurnBreak(tShipRelayS* relay) : fRelay(relay)
    {
        AddState(1, [this](const nDataStore::tBuffer* data) {
            ReadProcedureRecord(data, fAnnouncement);
            Next();
            fCurrentTime = fAnnouncement.GetTime();
            fRelay->SetCurrentTime(fCurrentTime);
            fRelay->ReleaseAvailableSpecs();
            const tShipServerTexts& texts = fRelay->GetTexts();
            std::vector<tSpecEntry> ships;
            fRelay->TakeNewShips(ships);
            for (const tSpecEntry& row : ships)
                ReportNewsStory(texts.NewShipAvailable(row.fClassName + " - '" +
                                                       tMetaSpecLoader::ClassTypeName(row.fClassType) + "'."),
                                kSystemNews, kMediumUrgency, kNewsPersistence, kDefaultColour);
            std::vector<tFighterSpecEntry> fighters;
            fRelay->TakeNewFighters(fighters);
            for (const tFighterSpecEntry& row : fighters)
                ReportNewsStory(texts.NewFighterAvailable("'" + row.fName + "'."), kSystemNews, kMediumUrgency,
                                kNewsPersistence, kDefaultColour);
        });
        Next();
    }
    void OnEnd() override { fAnnouncement.Acknowledge(); }

private:
    tShipRelayS* fRelay;
    tCurrentTime fCurrentTime;
    tTurnAnnouncement fAnnouncement;
};

}  // namespace

tMade MakeTurnBreak(tShipRelayS* relay)
{
    return tMade(new tTurnBreak(relay));
}

}  // namespace nAsyncShipProcedures
