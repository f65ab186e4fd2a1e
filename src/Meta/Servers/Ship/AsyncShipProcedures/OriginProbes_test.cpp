// Who may send the ship server what, on the bench: mallory's client sends every id, the
// supply dock's naming alice's character and a repair of too many ships; each is
// refused with a Warning, and neither the database hears of it nor mallory gets an
// answer. The same requests from a server pass (the start only the relay sends itself).
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/CreateShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/GetShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/GetSupplyDockInfoRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/RepairShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/RequestAssignShip.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/ScrapShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/SellShipRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/TransactionUpdateStoresRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnAnnouncement.h"
#include "Meta/Servers/Ship/AsyncShipProcedures/ShipProcedures.h"
#include "Meta/Servers/Ship/testing/SupplyDockTest.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nServerTest {
namespace {

using namespace nStoredProcedureArguments;

using tMake = std::function<std::string(const tRefPtr<nSwitch::tAddress>& asker)>;

// One request to try on the ship server: a name for the failure trace, the message ID it is sent
// under, and the function that builds its bytes. The test builds each probe twice, once with
// mallory's address as the asker and once with the server's.
struct tProbe {
    const char* fName;
    uint32_t fID;
    tMake fMake;
    // False for the start: a server may not send it either.
    bool fServerPasses = true;
};

// Binds a record's arguments now and leaves the asker open until the probe is sent. The arguments
// are captured by copy because the returned function outlives this call in the static table. 30
// stands where the procedures pass their MessageID, the number for the answer.
template <class tRecord, class... tArgs>
tMake Record(tArgs... args)
{
    return [=](const tRefPtr<nSwitch::tAddress>& asker) { return BytesOfRecord(tRecord(asker, 30, args...)); };
}

// Distinct ids counting up from 1000: Many(65) gives 1000 to 1064, so the length of the list is
// the only thing unusual about it.
std::vector<nDatabase::tID> Many(size_t count)
{
    std::vector<nDatabase::tID> ids;
    for (size_t i = 0; i < count; ++i)
        ids.emplace_back(static_cast<uint32_t>(1000 + i));
    return ids;
}

const tMetaSpecLoader::tCreateShipParams kFrigate(0, 200, 3, 3, 1, 0);

// Written out instead of using Record, since a template cannot deduce argument types from the
// braced lists. The new name and the stores state both belong to the one ship listed.
std::string Stores(const tRefPtr<nSwitch::tAddress>& asker, uint32_t character)
{
    const nDatabase::tID ship(101);
    return BytesOfRecord(tTransactionUpdateStoresRequest(asker, 30, nDatabase::tID(character), {ship},
                                                         {{ship, "Renamed"}}, {{ship, tStoresState()}}));
}

const std::vector<tProbe>& Probes()
{
    // The rows fail for a client for different reasons. Those naming alice's character fail on
    // ownership, and the last one on its 65 ships, one over the limit; it names mallory's own
    // character so that ownership cannot be the cause. The others are not open to clients at all.
    static const std::vector<tProbe> probes = {
        {"Start", 0, [](const tRefPtr<nSwitch::tAddress>&) { return std::string(); }, false},
        {"TurnBreak", 1,
         [](const tRefPtr<nSwitch::tAddress>&) { return BytesOfRecord(tTurnAnnouncement(Turn(6), true)); }},
        {"CreateShips", 2, Record<tCreateShipsRequest>(0U, std::vector{kFrigate}, nDatabase::tID(kMallory))},
        {"GetShips", 3, Record<tGetShipsRequest>(std::vector{nDatabase::tID(101)})},
        {"TradeInAlicesShip", 4,
         [](const tRefPtr<nSwitch::tAddress>& asker) {
             return BytesOfRecord(tSellShipRequest(asker, 30, nDatabase::tID(101), nDatabase::tID(kAlice)));
         }},
        {"AlicesSupplyDock", 5, Record<tGetSupplyDockInfoRequest>(nDatabase::tID(kAlice))},
        {"RepairAlicesShips", 6, Record<tRepairShipsRequest>(nDatabase::tID(kAlice), std::vector{nDatabase::tID(101)})},
        {"AlicesStores", 7, [](const tRefPtr<nSwitch::tAddress>& asker) { return Stores(asker, kAlice); }},
        {"AssignShip", 8, Record<tRequestAssignShip>(nDatabase::tID(kMallory), 100U, 200U, 0U, uint8_t{0})},
        {"ScrapShips", 9, Record<tScrapShipsRequest>()},
        {"RepairOfTooManyShips", 6,
         Record<tRepairShipsRequest>(nDatabase::tID(kMallory), Many(nAsyncShipProcedures::kMaxClientShipIDs + 1))},
    };
    return probes;
}

class tOriginProbeTest : public tSupplyDockTest {
protected:
    void SetUp() override
    {
        // The base sets up the fake servers, so it must run before their answers are changed
        // below.
        tSupplyDockTest::SetUp();
        // Ship creation stores what it is given; a grant then finds no character.
        nShipTest::AnswerStoreShips(*fDatabase);
        // Result 0 with no characters added: the request succeeds but the list is empty.
        fCharacters->AnswerWith(9, [](const nSwitch::tRequestWithResponse& request, const tReceived&) {
            tGetCharactersRequest::tGetCharactersResponse response;
            response.SetResult(0);
            request.Respond(response);
        });
    }
    // Sums the messages at all four fakes, because the procedures differ in whom they contact
    // first: the database for ship records, the character server for the supply dock. Any growth
    // shows that a request got through.
    size_t Heard() const { return fDatabase->Count() + fClock->Count() + fCharacters->Count() + fAsker->Count(); }
};

TEST_F(tOriginProbeTest, AClientsForeignOrOverlongRequestsAreRefusedAndAServersPass)
{
    tFakeClientRelay& mallory = fBench->FakeClient("mallory", "MissionRelayNameC");
    for (const tProbe& probe : Probes()) {
        SCOPED_TRACE(probe.fName);
        size_t refusals = Refusals();
        // The search below starts at this offset, so a warning left by an earlier probe cannot
        // satisfy it.
        const size_t logged = fLog.Messages().size();
        const size_t asked = fDatabase->Count();
        fBench->Inject(*Server(), probe.fID, probe.fMake(mallory.GetAddress()), mallory.Origin());
        Settle();
        // Exactly one more: a request must be refused once, not reported again at a later step.
        EXPECT_EQ(Refusals(), refusals + 1);
        EXPECT_NE(fLog.Messages().find("client \"mallory\"", logged), std::string::npos);
        // The character server's count is not compared, because its answer is what confirms a
        // client's own character, so it may be asked before the refusal.
        EXPECT_EQ(fDatabase->Count(), asked);
        EXPECT_EQ(mallory.Count(), 0U);

        // Both baselines are taken afresh, since the client's attempt has just raised the refusals
        // and may have raised the messages.
        refusals = Refusals();
        const size_t heard = Heard();
        fBench->Inject(*Server(), probe.fID, probe.fMake(fAsker->GetAddress()), nSwitch::tOrigin::Server(3));
        Settle();
        // The overlong repair belongs here too: the limit on ship ids holds for clients alone.
        if (probe.fServerPasses) {
            EXPECT_EQ(Refusals(), refusals);
            EXPECT_GT(Heard(), heard);
        } else {
            // The start is refused even from a server, and no fake hears anything of it.
            EXPECT_EQ(Refusals(), refusals + 1);
            EXPECT_EQ(Heard(), heard);
        }
    }
}

}  // namespace
}  // namespace nServerTest
