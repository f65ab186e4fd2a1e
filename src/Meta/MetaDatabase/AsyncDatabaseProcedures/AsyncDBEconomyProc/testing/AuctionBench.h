/*
 * Puts auction states straight into the server's database and sends bids and closes as requests,
 * so that tests can compare the stored records before and after. The constructor launches the
 * server, adds the fixture's records and sets turn 10; a test has to check Launched before it uses
 * the rest. Bid and Close return only when no procedure is running any more, while a request sent
 * directly through fServer needs its own wait.
 */
#pragma once
// Test support: the database server over the campaign fixture with helpers for the
// auction: the current turn, characters with prestige, free ships, items with a high
// bid, and bids and closes asked of the server.
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/testing/DatabaseServerBench.h"
#include "Meta/MetaDatabase/StoredProcedures/EconomyProcedures/BidRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/EconomyProcedures/CloseBidsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/EconomyProcedures/GetAuctionShipsRequest.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nDatabaseServerTest {

using tBidResponse = nStoredProcedureArguments::tBidRequest::tBidResponse;

class tAuctionBench {
public:
    // The text given holds the lines of the auction's profile section, each with its line end,
    // such as "TurnsUntilClose = 0\r\n". An empty text writes no profile, so the defaults apply.
    explicit tAuctionBench(const std::string& economy = "",
                           nServerTest::tServerTestBench::ePool pool = nServerTest::tServerTestBench::kOneThread)
        : fServer(nCampaignTest::tCampaignSettings(), pool)
    {
        if (!economy.empty())
            fServer.WriteProfile("Economy.gf", "Name = Economy/Auction/Ship\r\n" + economy);
        // Kept in a member because a fatal assertion cannot be used in a constructor; the test
        // asserts it instead.
        fLaunched = fServer.Launch();
        if (fLaunched)
            fIds = fServer.AddFixture();
        // The base for the tests' turns: an item closing on turn 10 is due at once, and one with
        // AddBid's default of 20 is not.
        SetTurn(10);
    }
    bool Launched() const { return fLaunched; }

    void SetTurn(int32_t turn)
    {
        std::vector<tCampaignInfo> infos;
        fServer.Backend()->GetCampaignInfo(infos, false);
        for (tCampaignInfo& info : infos) {
            // This is a copy, so the new turn counts only once it is set back into the info and
            // the info is updated in the database.
            tCurrentTime time = info.GetCurrentTime();
            time.SetTurn(uint32_t(turn));
            info.SetCurrentTime(time);
            fServer.Backend()->UpdateCampaignInfo(&info);
        }
    }
    nDatabase::tID AddCharacter(const std::string& name, int32_t race, int32_t prestige)
    {
        tServCharacter character = nCampaignTest::MakeCharacter(name, false, race);
        character.SetCurrentPrestige(prestige);
        fServer.Backend()->AddCharacter(&character);
        return character.GetID();
    }
    // Unowned; its BPV is 100 + class type.
    nDatabase::tID AddShip(int32_t race, int32_t classType)
    {
        tShip ship = nCampaignTest::MakeShip("Lot", race, 5, classType);
        fServer.Backend()->AddShip(&ship);
        return ship.GetID();
    }
    // An item on the ship with the character's high bid at that price and maximum.
    void AddBid(const nDatabase::tID& shipID, const nDatabase::tID& owner, uint32_t price, uint32_t maximum,
                uint32_t turnToClose = 20)
    {
        // Brings the item, the ship and the character into agreement, as a real bid would leave
        // them, but takes no prestige from the owner. Tests therefore see a refund of 150 as 150
        // above the starting prestige.
        tShip ship = Ship(shipID);
        tAuctionItem item(1.0, ship);
        item.SetBiddingHasBegun(true);
        item.SetCurrentBid(price);
        item.SetBidOwnerID(owner);
        item.SetBidMaximum(maximum);
        item.SetTurnToClose(turnToClose);
        fServer.Backend()->AddAuctionItem(&item);
        Change<tShip>(shipID, [](tShip& held) { held.SetInAuction(true); });
        Change<tServCharacter>(owner, [&](tServCharacter& held) { held.AddOpenShipBid(shipID); });
    }
    template <class T, class tChange>
    void Change(const nDatabase::tID& id, tChange change)
    {
        // Takes the record, changes it and writes it back in one go, so no hold may remain that
        // would keep a procedure from the record.
        std::vector<T> held;
        fServer.Records().QueryByIDs(std::vector<nDatabase::tID>{id}, held, true);
        // Guards the access to front below. A fatal failure leaves only this function, and the
        // calling test goes on.
        ASSERT_EQ(held.size(), 1u);
        change(held.front());
        fServer.Records().Update(nDatabase::tDatabaseObjectUpdate(&held.front()), true);
    }

    tServCharacter Character(const nDatabase::tID& id)
    {
        // The caller gets a copy; altering it does not touch the stored record, which is what
        // Change is for.
        tServCharacter character;
        fServer.Records().FindByID(id, character);
        return character;
    }
    tShip Ship(const nDatabase::tID& id)
    {
        tShip ship;
        fServer.Records().FindByID(id, ship);
        return ship;
    }
    std::vector<tAuctionItem> Items(const nDatabase::tID& shipID)
    {
        std::vector<tAuctionItem> items;
        // The last argument is true because this read must not hold the items; with false they
        // would stay held, and the checks for remaining holds would fail.
        fServer.Backend()->GetAuctionItems({shipID}, items, true);
        return items;
    }
    int32_t Prestige(const nDatabase::tID& id) { return Character(id).GetCurrentPrestige(); }

    nStoredProcedureArguments::tBidRequest Request(const nDatabase::tID& shipID, const nDatabase::tID& bidder,
                                                   uint32_t kind, double factor = 1.0,
                                                   const std::vector<float>& rates = {})
    {
        // The 7 is a fixed mark that the tests expect to find again as the race in the answer.
        return nStoredProcedureArguments::tBidRequest(fServer.AskerAddress(), 56, shipID, bidder, 7, kind, factor,
                                                      rates);
    }
    // The answer, once the procedure has ended.
    tBidResponse Bid(const nDatabase::tID& shipID, const nDatabase::tID& bidder, uint32_t kind, double factor = 1.0,
                     const std::vector<float>& rates = {})
    {
        tBidResponse answer;
        // Not a fatal assertion, as those work only in functions returning void. Without an answer
        // the caller gets a default response and the failure is still recorded.
        EXPECT_TRUE(fServer.Ask(56, Request(shipID, bidder, kind, factor, rates), answer));
        WaitUntilIdle();
        return answer;
    }
    uint32_t Close()
    {
        nStoredProcedureArguments::tCloseBidsRequest::tCloseBidsResponse answer;
        EXPECT_TRUE(fServer.Ask(57, nStoredProcedureArguments::tCloseBidsRequest(fServer.AskerAddress(), 57), answer));
        WaitUntilIdle();
        return answer.GetResult();
    }
    void WaitUntilIdle()
    {
        // Waits for all procedures of the server, not only the last one asked for, because an
        // answer may be sent before its procedure has given back its records.
        fServer.Bench().WaitFor([this] { return fServer.Handler()->ProcedureCount() == 0; }, "the procedures' end");
    }

    tDatabaseServerBench fServer;
    // Filled only after a successful launch.
    nCampaignTest::tCampaignRecords fIds;

private:
    bool fLaunched = false;
};

}  // namespace nDatabaseServerTest
