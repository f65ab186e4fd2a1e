#pragma once
// The ship server on the bench for its supply dock: the clock, a database answering the
// supply dock's procedures and a character server that knows alice (7, ships 101 and
// 102), bob (8, no ships), mallory (9, ship 201) and carol (10, ship 301), each logged
// on under that name. The supply dock's prices at difficulty 1 (factor 1.5): repair
// 0.75, trade-in 0.375, missiles 4.5.
#include "Meta/Servers/Ship/testing/ShipServerFakes.h"
#include "Meta/Servers/Ship/testing/ShipServerTest.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace nServerTest {

constexpr uint32_t kAlice = 7;
constexpr uint32_t kBob = 8;
constexpr uint32_t kMallory = 9;
constexpr uint32_t kCarol = 10;

inline const double kRepairRate = double(0.5f * 1.5f);
inline const double kTradeInRate = double(0.25f * 1.5f * 1.0f);
inline const double kMissileRate = double(3.0f * 1.5f);

class tSupplyDockTest : public tShipRelayTest {
protected:
    void SetUp() override
    {
        tShipRelayTest::SetUp();
        fKnown =
            std::make_shared<nShipTest::tDockCharacters>(nShipTest::tDockCharacters{{kAlice, {"alice", {101, 102}}},
                                                                                    {kBob, {"bob", {}}},
                                                                                    {kMallory, {"mallory", {201}}},
                                                                                    {kCarol, {"carol", {301}}}});
        Start(Table({Row("FF", "FRIGATE", 0)}), "",
              "[Cost/Difficulty]\r\n1 = 1.5\r\n[Cost/Ship/SupplyDock]\r\nRepair = 0.5\r\nTradeIn = 0.25\r\n"
              "Missiles = 3.0\r\n",
              [this] {
                  fClock = &fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kClock).GetBytes());
                  AnswerRegistration(*fClock, Turn(5));
                  fDatabase = &fBench->Fake(" *~Server~* tDataBaseHandler");
                  AnswerCampaignDifficulty(*fDatabase, 1);
                  nShipTest::AnswerSupplyDock(*fDatabase);
                  fCharacters = &fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kCharacter).GetBytes());
                  nShipTest::AnswerClientCharacters(*fCharacters, fKnown);
              });
        fAsker = &fBench->Fake("dock asker");
        fBench->WaitFor([this] { return !Server()->IsTemporary(); }, "the ship server's publication");
    }

    // Sends the request and runs until the server has no procedure left.
    void Send(uint32_t id, const nDataStore::tStreamable& record,
              const nSwitch::tOrigin& origin = nSwitch::tOrigin::Server(3))
    {
        fBench->InjectRecord(*Server(), id, record, origin);
        Settle();
    }
    void Settle()
    {
        fBench->WaitFor([this] { return Relay().ProcedureCount() == 0; }, "the ship server's procedures' end");
        fBench->Pump();
    }

    // The records of the code the fake received, in order.
    template <class tRecord>
    static std::vector<tRecord> Sent(const tFakeRelay& fake, uint16_t code)
    {
        std::vector<tRecord> records;
        for (const tReceived& received : fake.Received()) {
            tRecord record;
            if ((received.fMessageID & 0xFFFF) == code && ReadRecord(received.fBytes, record))
                records.push_back(record);
        }
        return records;
    }
    static std::vector<nDatabase::tID> IDs(const std::vector<uint32_t>& values)
    {
        std::vector<nDatabase::tID> ids;
        for (uint32_t value : values)
            ids.emplace_back(value);
        return ids;
    }

    std::shared_ptr<nShipTest::tDockCharacters> fKnown;
    tFakeRelay* fCharacters = nullptr;
    tFakeRelay* fAsker = nullptr;
};

}  // namespace nServerTest
