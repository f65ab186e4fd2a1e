#pragma once
// Test support: a character's round of the campaign economy asked of the database server
// through the switch, as the servers around it ask: it moves two hexes (a fake map server
// sends each completion once the move's time has passed on the heartbeat clock), repairs
// and restocks a ship, trades another in, and outbids a second character for a free ship
// that is its own after the next turn's close. Its prestige after each step is checked
// against a table worked out by hand. The database is reached by its address only, so
// the same round runs in-process and against a database in a process of its own. A fake
// character server forwards reads for update (9) and write-backs (10) to the database
// (23 and 24), and a fake mission matcher takes the matching events.
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/testing/EconomyRecords.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/EconomyProcedures/BidRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/EconomyProcedures/CloseBidsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapMoveRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/GetShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/RepairShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/SellShipRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/TransactionUpdateStoresRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnRequest.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/testing/ServerTestBench.h"
#include "common/Timer/HeartbeatTimer.h"
#include "switch/testing/HeartbeatTestSupport.h"
#include "switch/testing/SwitchTestSupport.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace nDatabaseServerTest {

class tEconomyPlay : public tTimerListener {
public:
    using tMoveAnswer = nStoredProcedureArguments::tMetaMapMoveRequest::tMetaMapMoveResponse;
    // Waits until done holds (pumping what the process's pool needs).
    using tWait = std::function<void(const std::function<bool()>& done, const char* what)>;

    static constexpr uint16_t kMoveAccepted = 101;
    static constexpr uint16_t kMoveCompleted = 102;
    static constexpr uint32_t kRequestTime = 1700000000;

    tEconomyPlay(tRefPtr<nSwitch::tAddress> database, nSwitchTest::tHeartbeatClock& clock, tWait wait)
        : fDatabase(std::move(database)),
          fClock(clock),
          fWait(std::move(wait)),
          fAsker(new nServerTest::tFakeRelay("Economy asker")),
          fMap(new nServerTest::tFakeRelay(" *~Server~* tMapRelayS")),
          fMatcher(new nServerTest::tFakeRelay(" *~Server~* tMissionMatcherRelayS")),
          fCharacterServer(new nServerTest::tFakeRelay(tAddressMgr::NameOf(tAddressMgr::kCharacter)))
    {
        Forward(9, 23);
        Forward(10, 24);
        fMap->OnMessage(kMoveAccepted, [this](const nServerTest::tReceived& received) { OnAccepted(received); });
    }
    ~tEconomyPlay() override
    {
        fCompletion.Stop();
        for (nServerTest::tFakeRelay* fake : {fAsker, fMap, fMatcher, fCharacterServer})
            if (fake->RequestDelete(nullptr))
                delete fake;
    }
    tEconomyPlay(const tEconomyPlay&) = delete;
    tEconomyPlay& operator=(const tEconomyPlay&) = delete;

    // The whole round, each step checked.
    void Run(const tEconomyIDs& ids)
    {
        using namespace nStoredProcedureArguments;
        // Worked out by hand (the steps below say how).
        const int32_t kAnn[] = {1000, 1000, 1000, 900, 850, 1010, 899, 908};
        const int32_t kZed[] = {500, 500, 500, 500, 500, 500, 500, 500};
        int step = 0;
        const auto check = [&](const char* what) {
            SCOPED_TRACE(what);
            EXPECT_EQ(Character(ids.fAnn).GetCurrentPrestige(), kAnn[step]);
            EXPECT_EQ(Character(ids.fZed).GetCurrentPrestige(), kZed[step]);
            ++step;
        };
        check("at the start");

        // (4, 4) to (4, 3): speeds 1 and 3, 1000 x 2 ms; then (4, 3) to (4, 2): 3 and 1.
        for (const tHexPoint& to : {tHexPoint(4, 3), tHexPoint(4, 2)}) {
            SCOPED_TRACE(to.GetRow());
            const size_t matched = fMatcher->Count(2);
            const tMoveAnswer accepted = Move(ids.fAnn, to);
            EXPECT_EQ(accepted.GetResult(), 2u);
            EXPECT_EQ(accepted.GetTime(), kRequestTime + 2);
            const tMoveAnswer completed = Complete();
            EXPECT_EQ(completed.GetResult(), 0u);
            EXPECT_EQ(completed.GetCharacterID(), ids.fAnn);
            EXPECT_TRUE(completed.GetHex() == to);
            EXPECT_TRUE(Character(ids.fAnn).GetLocation() == to);
            fWait([&] { return fMatcher->Count(2) > matched; }, "the matching event");
            check("moved");
        }

        // Half damaged at rate 1.0: 200 x 0.5 = 100 paid for all 15 lost boxes.
        const auto repaired = Ask<tRepairShipsRequest::tRepairShipsResponse>(9, [&](auto asker, uint32_t answer) {
            return tRepairShipsRequest(asker, answer, ids.fAnn, {ids.fOwned}, {{ids.fOwned, 1.0}});
        });
        EXPECT_EQ(repaired.GetResult(), 0u);
        const tShip owned = Ship(ids.fOwned);
        const tDamageState& damage = owned.GetDamageStateConst();
        EXPECT_EQ(damage.fSystemBoxes[14], 10);
        EXPECT_EQ(damage.fSystemBoxes[0], 10);
        EXPECT_EQ(damage.fSystemBoxes[1], 10);
        check("repaired");

        // Two shuttles at 15 and a mine at 20.
        tStoresState wanted = Ship(ids.fOwned).GetStoresStateConst();
        wanted.fShuttles[tStoresState::kPlainShuttles].fCount = 4;
        wanted.fStockCount[tStoresState::kTransporterBombs] = 2;
        tStoresState::tItemRates rates;
        rates.SetRate(tStoresState::tItemRates::kShuttles, 15.0);
        rates.SetKindRate(tStoresState::kTransporterBombs, 20.0);
        const auto stocked = Ask<tTransactionUpdateStoresRequest::tTransactionUpdateStoresResponse>(
            10, [&](auto asker, uint32_t answer) {
                return tTransactionUpdateStoresRequest(asker, answer, ids.fAnn, {ids.fOwned}, {{ids.fOwned, ""}},
                                                       {{ids.fOwned, wanted}}, {{ids.fOwned, rates}}, tCurrentTime());
            });
        EXPECT_EQ(stocked.GetShips().size(), 1u);
        const tStoresState stores = Ship(ids.fOwned).GetStoresStateConst();
        EXPECT_EQ(stores.fShuttles[tStoresState::kPlainShuttles].fCount, 4);
        EXPECT_EQ(stores.fStockCount[tStoresState::kTransporterBombs], 2);
        check("restocked");

        // BPV 320 at the trade-in rate 0.5, whole and without stores: 160 back.
        const auto traded = Ask<tSellShipRequest::tSellShipResponse>(12, [&](auto asker, uint32_t answer) {
            return tSellShipRequest(asker, answer, ids.fSpare, ids.fAnn, {{ids.fSpare, 0.5}}, {{ids.fSpare, 1.0}},
                                    {{ids.fSpare, tStoresState::tItemRates()}});
        });
        EXPECT_EQ(traded.GetShipID(), ids.fSpare);
        EXPECT_FALSE(Ship(ids.fSpare).GetID().IsValid());
        check("traded in");

        // Zed opens at 101 (BPV 101 x 1.0) and pays it; Ann raises by 10 to a maximum of
        // 111 and pays that, the price becomes 102 and Zed gets its 101 back.
        EXPECT_EQ(Bid(ids.fLot, ids.fZed, 0).GetBidOutcome(), tBidRequest::tBidResponse::kHighBidder);
        EXPECT_EQ(Character(ids.fZed).GetCurrentPrestige(), kZedPrestige - 101);
        const auto outbid = Bid(ids.fLot, ids.fAnn, 3);
        EXPECT_EQ(outbid.GetResult(), 0u);
        EXPECT_EQ(outbid.GetBidOutcome(), tBidRequest::tBidResponse::kHighBidder);
        EXPECT_EQ(outbid.GetAuctionItem().GetCurrentBid(), 102u);
        check("outbid Zed");

        // The next turn's close gives Ann the ship and 111 - 102 back.
        NextTurn();
        const auto closed = Ask<tCloseBidsRequest::tCloseBidsResponse>(
            57, [&](auto asker, uint32_t answer) { return tCloseBidsRequest(asker, answer); });
        EXPECT_EQ(closed.GetResult(), 0u);
        EXPECT_EQ(Ship(ids.fLot).GetOwner(), ids.fAnn);
        EXPECT_TRUE(Character(ids.fAnn).IsShipInCache(ids.fLot));
        check("closed");
    }

    void OnTimer(tTimer*) override
    {
        fCompletionSent = true;
        nSwitch::tSwitchAccess::Get().Send(
            *fDatabase, 48,
            nStoredProcedureArguments::tMetaMapMoveRequest(fMap->GetAddress(), kMoveCompleted, fMover, tHexPoint(), 0));
    }

private:
    // The character server hands these on to the database as they came.
    void Forward(uint16_t from, uint32_t to)
    {
        fCharacterServer->OnMessage(from, [this, to](const nServerTest::tReceived& received) {
            nDataStore::tBuffer buffer = nSwitchTest::BufferOf(received.fBytes);
            nSwitch::tSwitchAccess::Get().SendBuffer(*fDatabase, to, received.fBytes.empty() ? nullptr : &buffer);
        });
    }

    // The map server's wait for an accepted move: its completion, the seconds after the
    // request's time that the answer gives, is sent once that time has passed.
    void OnAccepted(const nServerTest::tReceived& received)
    {
        tMoveAnswer answer;
        if (nServerTest::ReadRecord(received.fBytes, answer) && answer.GetResult() == 2 &&
            answer.GetTime() >= kRequestTime) {
            fDelay = (answer.GetTime() - kRequestTime) * 1000u;
            fCompletionSent = false;
            fCompletion.StartListener(fDelay, 0, this);
        }
        fAnswered = true;
    }

    tMoveAnswer Move(const nDatabase::tID& character, const tHexPoint& to)
    {
        fMover = character;
        fAnswered = false;
        const size_t before = fMap->Count(kMoveAccepted);
        nSwitch::tSwitchAccess::Get().Send(*fDatabase, 47,
                                           nStoredProcedureArguments::tMetaMapMoveRequest(
                                               fMap->GetAddress(), kMoveAccepted, character, to, kRequestTime));
        fWait([&] { return fMap->Count(kMoveAccepted) > before && fAnswered.load(); }, "the move's answer");
        return Last<tMoveAnswer>(*fMap, kMoveAccepted);
    }
    // Moves the heartbeat clock up to the completion time (nothing is sent), then past it.
    tMoveAnswer Complete()
    {
        const size_t before = fMap->Count(kMoveCompleted);
        fClock.Advance(fDelay);
        EXPECT_FALSE(fCompletionSent.load()) << "completed before its time";
        fClock.Advance(1);
        EXPECT_TRUE(fCompletionSent.load());
        fWait([&] { return fMap->Count(kMoveCompleted) > before; }, "the completion's answer");
        return Last<tMoveAnswer>(*fMap, kMoveCompleted);
    }

    nStoredProcedureArguments::tBidRequest::tBidResponse Bid(const nDatabase::tID& ship, const nDatabase::tID& bidder,
                                                             uint32_t kind)
    {
        return Ask<nStoredProcedureArguments::tBidRequest::tBidResponse>(56, [&](auto asker, uint32_t answer) {
            return nStoredProcedureArguments::tBidRequest(asker, answer, ship, bidder, 0, kind, 1.0, {});
        });
    }

    // The clock's turn: the lock, and the unlock with the next turn.
    void NextTurn()
    {
        using nStoredProcedureArguments::tTurnRequest;
        const auto locked = Ask<tTurnRequest::tTurnResponse>(
            3, [&](auto asker, uint32_t answer) { return tTurnRequest(asker, answer); });
        tCampaignInfo info = locked.GetCampaignInfo();
        tCurrentTime time = info.GetCurrentTime();
        time.SetTurn(uint32_t(time.GetTurn() + 1));
        info.SetCurrentTime(time);
        Ask<tTurnRequest::tTurnResponse>(
            4, [&](auto asker, uint32_t answer) { return tTurnRequest(asker, answer, info); });
    }

    tServCharacter Character(const nDatabase::tID& id)
    {
        using nStoredProcedureArguments::tGetCharactersRequest;
        const auto answer = Ask<tGetCharactersRequest::tGetCharactersResponse>(18, [&](auto asker, uint32_t answerID) {
            return tGetCharactersRequest(asker, answerID, std::vector<nDatabase::tID>{id}, false);
        });
        return answer.GetCharacters().size() == 1 ? answer.GetCharacters().front() : tServCharacter();
    }
    tShip Ship(const nDatabase::tID& id)
    {
        using nStoredProcedureArguments::tGetShipsRequest;
        const auto answer = Ask<tGetShipsRequest::tGetShipsResponse>(5, [&](auto asker, uint32_t answerID) {
            return tGetShipsRequest(asker, answerID, std::vector<nDatabase::tID>{id});
        });
        return answer.GetShips().size() == 1 ? answer.GetShips().front() : tShip();
    }

    // Sends the request that make builds (from the asker's address and a return message
    // ID of its own) and reads its one answer.
    template <class tAnswer, class tMake>
    tAnswer Ask(uint32_t id, tMake make)
    {
        const uint32_t answerID = ++fLastAnswerID;
        nSwitch::tSwitchAccess::Get().Send(*fDatabase, id, make(fAsker->GetAddress(), answerID));
        std::string bytes;
        fWait(
            [&] {
                for (const nServerTest::tReceived& received : fAsker->Received())
                    if (received.fMessageID == answerID) {
                        bytes = received.fBytes;
                        return true;
                    }
                return false;
            },
            "the database's answer");
        tAnswer answer;
        EXPECT_TRUE(nServerTest::ReadRecord(bytes, answer)) << "the answer to " << id << " does not read";
        return answer;
    }
    template <class tAnswer>
    static tAnswer Last(const nServerTest::tFakeRelay& fake, uint16_t code)
    {
        tAnswer answer;
        for (const nServerTest::tReceived& received : fake.Received())
            if ((received.fMessageID & 0xFFFF) == code) {
                EXPECT_TRUE(nServerTest::ReadRecord(received.fBytes, answer));
            }
        return answer;
    }

    tRefPtr<nSwitch::tAddress> fDatabase;
    nSwitchTest::tHeartbeatClock& fClock;
    tWait fWait;
    nServerTest::tFakeRelay* fAsker;
    nServerTest::tFakeRelay* fMap;
    nServerTest::tFakeRelay* fMatcher;
    nServerTest::tFakeRelay* fCharacterServer;
    tHeartbeatTimer fCompletion;
    nDatabase::tID fMover;
    std::atomic<uint32_t> fDelay{0};
    std::atomic<bool> fAnswered{false};
    std::atomic<bool> fCompletionSent{false};
    uint32_t fLastAnswerID = 1000;
};

}  // namespace nDatabaseServerTest
