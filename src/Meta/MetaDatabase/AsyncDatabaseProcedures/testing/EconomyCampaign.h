#pragma once
// Test support: the records of the economy round (EconomyPlay.h) put into a database
// that holds the campaign fixture: the fixture's logged-on human gets its place, its
// prestige, damage and stores on its owned ship and a spare ship; a second human of its
// empire is added; the fixture's free ship of that empire is the lot.
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/testing/EconomyRecords.h"
#include "Meta/MetaDatabase/Single/testing/CampaignFixture.h"

#include <vector>

namespace nDatabaseServerTest {

inline tEconomyIDs AddEconomyRecords(nAsyncDatabaseProcedure::tAsyncDatabase& database,
                                     const nCampaignTest::tCampaignRecords& fixture)
{
    tEconomyIDs ids;
    ids.fAnn = fixture.fOnLine;
    ids.fOwned = fixture.fOwnedShip;
    ids.fLot = fixture.fEmpire0Ship;

    std::vector<tShip> ships;
    database.GetShips({ids.fOwned}, ships, false);
    for (tShip& ship : ships) {
        ship.SetBPV(200);
        tDamageState& damage = ship.GetDamageState();
        damage.fSystemMaximum[14] = 10;
        damage.fSystemMaximum[0] = 10;
        damage.fSystemBoxes[0] = 10;
        damage.fSystemMaximum[1] = 10;
        damage.fSystemBoxes[1] = 5;
        tStoresState& stores = ship.GetStoresState();
        stores.fShuttles[tStoresState::kPlainShuttles] = {2, 6, 2};
        stores.fStockMaximum[tStoresState::kTransporterBombs] = 5;
        stores.fStockBase[tStoresState::kTransporterBombs] = 1;
        stores.fStockCount[tStoresState::kTransporterBombs] = 1;
        database.UpdateShip(ship);
    }

    tShip spare = nCampaignTest::MakeShip("Spare", 0, 20, 1);
    spare.SetBPV(320);
    spare.SetOwner(ids.fAnn);
    database.AddShip(&spare);
    ids.fSpare = spare.GetID();

    std::vector<tServCharacter> characters;
    database.GetCharacters({ids.fAnn}, characters, false);
    for (tServCharacter& ann : characters) {
        ann.SetLocation(tHexPoint(4, 4));
        ann.SetCurrentPrestige(kAnnPrestige);
        ann.AddShipToCache(spare);
        database.UpdateCharacter(ann);
    }

    tServCharacter zed = nCampaignTest::MakeCharacter("Zed", false, 0);
    zed.SetLoggedOn(true);
    zed.SetCurrentPrestige(kZedPrestige);
    database.AddCharacter(&zed);
    ids.fZed = zed.GetID();
    return ids;
}

}  // namespace nDatabaseServerTest
