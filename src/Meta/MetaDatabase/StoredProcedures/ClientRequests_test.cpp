// What a client may send: client "alice", character 7, on the link of switch 3. Each
// case is one record, whether it passes and what it looks like afterwards; from a
// server or this process every record passes unchanged.
#include "Meta/MetaDatabase/StoredProcedures/ClientRequests.h"

#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/CharacterRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharacterRankRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharacterShipIDsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/KillCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/EconomyProcedures/BidRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapDataRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapMoveRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/CampaignInfoRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/MissionEvents.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/PushMatchedMission.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/ReadyToPlayRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/NotifyEvent.h"
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/RegisterForNotify.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/SellShipRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/TransactionUpdateStoresRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/UpdateShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/RegisterForTurnBreakRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnRequest.h"
#include "common/DataStore/testing/StreamTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using namespace nStoredProcedureArguments;
using tRecord = std::unique_ptr<nDataStore::tStreamable>;

const nSwitch::tOrigin kAlice = nSwitch::tOrigin::Client(3, "alice");
const nDatabase::tID kOwn(7);

tRefPtr<nSwitch::tAddress> OnLink(int32_t switchID = 3)
{
    return tRefPtr<nSwitch::tAddress>(new nSwitch::tAddress(switchID, 9));
}

struct tAdmitCase {
    const char* fName;
    tRecord (*fMake)();
    bool fPasses;
    // What the record holds once admitted; null when nothing is to change.
    bool (*fAfter)(const nDataStore::tStreamable&);
};

template <class T, uint32_t kCharacter, int32_t kSwitch = 3>
tRecord Lookup()
{
    return std::make_unique<T>(OnLink(kSwitch), 2, nDatabase::tID(kCharacter));
}

tRecord Logon(const char* account)
{
    return std::make_unique<tCharacterRequest>(OnLink(), 2, account, "Kiri", "pw", "10.1.2.3");
}

bool IPAddressEmptied(const nDataStore::tStreamable& record)
{
    const auto& request = dynamic_cast<const tCharacterRequest&>(record);
    return request.GetCharacter().GetIPAddress().empty() && request.GetCharacter().GetLogonName() == "alice";
}

tRecord Move()
{
    return std::make_unique<tMetaMapMoveRequest>(OnLink(), 2, kOwn, tHexPoint(3, 4), 12345);
}

bool MoveTimeCleared(const nDataStore::tStreamable& record)
{
    const auto& move = dynamic_cast<const tMetaMapMoveRequest&>(record);
    return move.GetTime() == 0 && move.GetDestination() == tHexPoint(3, 4);
}

tRecord TurnBreakUnder(const char* name)
{
    return std::make_unique<tRegisterForTurnBreakRequest>(OnLink(), 2, nSwitch::tUniqueName("", name), 1);
}

tRecord Bid()
{
    return std::make_unique<tBidRequest>(OnLink(), 2, nDatabase::tID(12), kOwn, 2, 1, 0.25, std::vector<float>{0.1f});
}

bool BidFactorsReset(const nDataStore::tStreamable& record)
{
    const auto& bid = dynamic_cast<const tBidRequest&>(record);
    return bid.GetBaseValueFactor() == 1.0 && bid.GetClassTypeRates().empty();
}

tRecord Sell()
{
    const tRateMap rates{{nDatabase::tID(12), 0.5}};
    const tItemRateMap items{{nDatabase::tID(12), tStoresState::tItemRates()}};
    return std::make_unique<tSellShipRequest>(OnLink(), 2, nDatabase::tID(12), kOwn, rates, rates, items);
}

bool SellMapsEmptied(const nDataStore::tStreamable& record)
{
    const auto& sell = dynamic_cast<const tSellShipRequest&>(record);
    return sell.GetTradeInRates().empty() && sell.GetRepairRates().empty() && sell.GetItemRateMap().empty();
}

bool ForfeitHexCleared(const nDataStore::tStreamable& record)
{
    return dynamic_cast<const tForfeitEvent&>(record).GetHex() == tHexPoint(-1, -1);
}

tRecord PushAnswerTo(int32_t switchID)
{
    return std::make_unique<tPushMatchedMission::tResponse>(OnLink(switchID), 6, true, kOwn);
}

tRecord NotifyUnder(const char* name)
{
    const tNotify subscription(kNotifyNews, 0, 77, nSwitch::tUniqueName("", name), 5);
    return std::make_unique<tRegisterForNotify>(subscription, OnLink(), 2);
}

template <uint32_t kCategory, uint8_t kEvent, uint32_t kExtra>
tRecord Event()
{
    return std::make_unique<tNotifyEvent>(kCategory, kEvent, kExtra);
}

// Ships 12 and 5, the stores of 5 left out unless whole.
tRecord Stores(bool whole)
{
    tStoresStateMap stores{{nDatabase::tID(12), tStoresState()}};
    if (whole)
        stores[nDatabase::tID(5)] = tStoresState();
    return std::make_unique<tTransactionUpdateStoresRequest>(
        OnLink(), 2, kOwn, std::vector<nDatabase::tID>{nDatabase::tID(12), nDatabase::tID(5)},
        tShipNameMap{{nDatabase::tID(12), "Ke'vos"}, {nDatabase::tID(5), ""}}, stores,
        tItemRateMap{{nDatabase::tID(12), tStoresState::tItemRates()}}, tCurrentTime(12, 50, 1000, 2163, 0, 7, 20));
}

bool StoresServerFieldsReset(const nDataStore::tStreamable& record)
{
    const auto& stores = dynamic_cast<const tTransactionUpdateStoresRequest&>(record);
    return stores.GetItemRateMap().empty() && stores.GetTime() == tCurrentTime();
}

// A report of teams of characters 3, 5 and 3.
tRecord Report(uint32_t character, bool host)
{
    tMissionCompleteResults results;
    for (const uint32_t owner : {3u, 5u, 3u}) {
        tTeamMissionCompleteResults team;
        team.fCharacter = nDatabase::tID(owner);
        results.fTeamMissionCompleteResults.push_back(team);
    }
    return std::make_unique<tReadyToPlayRequest::tResponse>(results, nDatabase::tID(character), "Kiri", host);
}

template <std::size_t kTeams>
bool TeamsLeft(const nDataStore::tStreamable& record)
{
    const auto& report = dynamic_cast<const tReadyToPlayRequest::tResponse&>(record);
    return report.GetMissionCompleteResults().fTeamMissionCompleteResults.size() == kTeams;
}

const nSwitch::tOrigin kAliceOf3 = nSwitch::tOrigin::Client(3, "alice");

const tAdmitCase kAdmitCases[] = {
    {"RankOfItsOwnCharacter", &Lookup<tGetCharacterRankRequest, 7>, true, nullptr},
    {"RankOfAnother", &Lookup<tGetCharacterRankRequest, 8>, false, nullptr},
    {"RankAnsweredOnSwitch2", &Lookup<tGetCharacterRankRequest, 7, 2>, false, nullptr},
    {"ShipIDsOfItsOwnCharacter", &Lookup<tGetCharacterShipIDsRequest, 7>, false, nullptr},
    {"LogonAsAlice", [] { return Logon("alice"); }, true, &IPAddressEmptied},
    {"LogonAsBob", [] { return Logon("bob"); }, false, nullptr},
    {"MoveAtATime", &Move, true, &MoveTimeCleared},
    {"WholeMap", [] { return tRecord(std::make_unique<tMetaMapDataRequest>(OnLink(), 2, -1, -1)); }, true, nullptr},
    {"TurnBreaksUnderAServersName", [] { return TurnBreakUnder(" *~Server~* tDataBaseHandler"); }, false, nullptr},
    {"TurnBreaksUnderItsOwnName", [] { return TurnBreakUnder("alice's map"); }, true, nullptr},
    {"GetCharacters", [] { return tRecord(std::make_unique<tGetCharactersRequest>(OnLink(), 2, kOwn, false)); }, false,
     nullptr},
    {"KillCharacters", [] { return tRecord(std::make_unique<tKillCharactersRequest>(OnLink(), 2, kOwn)); }, false,
     nullptr},
    {"Turn", [] { return tRecord(std::make_unique<tTurnRequest>(OnLink(), 2)); }, false, nullptr},
    {"BidWithServerFactors", &Bid, true, &BidFactorsReset},
    {"SellWithRates", &Sell, true, &SellMapsEmptied},
    {"ForfeitAtAHex", [] { return tRecord(std::make_unique<tForfeitEvent>(kOwn, 3, 4)); }, true, &ForfeitHexCleared},
    {"PushAnswerToSwitch5", [] { return PushAnswerTo(5); }, false, nullptr},
    {"PushAnswerToItsLink", [] { return PushAnswerTo(3); }, true, nullptr},
    {"NotifyUnderAServersName", [] { return NotifyUnder(" *~Server~* tDataBaseHandler"); }, false, nullptr},
    {"NotifyUnderItsOwnName", [] { return NotifyUnder("alice's news"); }, true, nullptr},
    {"Event0_13", &Event<0, 13, 7>, true, nullptr},
    {"Event0_3", &Event<0, 3, 8>, true, nullptr},
    {"Event0_0", &Event<0, 0, 7>, false, nullptr},
    {"Event1_0", &Event<1, 0, 7>, false, nullptr},
    {"StoresOfEveryShip", [] { return Stores(true); }, true, &StoresServerFieldsReset},
    {"StoresLackingAShipsStores", [] { return Stores(false); }, false, nullptr},
    {"ReportOfANonHostFor3", [] { return Report(3, false); }, false, nullptr},
    {"ReportOfAHost", [] { return Report(7, true); }, true, &TeamsLeft<3>},
    {"ReportOfANonHost", [] { return Report(7, false); }, true, &TeamsLeft<0>},
    {"UpdateShips", [] { return tRecord(std::make_unique<tUpdateShipsRequest>(OnLink(), 2)); }, false, nullptr},
    {"CampaignInfo", [] { return tRecord(std::make_unique<tCampaignInfoRequest>(OnLink(), 2)); }, false, nullptr},
};

class AdmitFromClientTest : public testing::TestWithParam<tAdmitCase> {};

TEST_P(AdmitFromClientTest, PassesOnlyWhatTheClientMaySend)
{
    const tAdmitCase& c = GetParam();
    const tRecord record = c.fMake();
    std::string reason;
    EXPECT_EQ(AdmitFromClient(*record, kAlice, kOwn, reason), c.fPasses) << reason;
    EXPECT_EQ(reason.empty(), c.fPasses) << reason;
    if (!c.fPasses)
        return;
    if (c.fAfter != nullptr) {
        EXPECT_TRUE(c.fAfter(*record));
    } else {
        EXPECT_EQ(nStreamTest::Written(*record, 3), nStreamTest::Written(*c.fMake(), 3));
    }
}

TEST_P(AdmitFromClientTest, FromAServerOrThisProcessEverythingPassesUnchanged)
{
    const tAdmitCase& c = GetParam();
    for (const nSwitch::tOrigin& origin : {nSwitch::tOrigin::Server(2), nSwitch::tOrigin::Local()}) {
        const tRecord record = c.fMake();
        std::string reason;
        EXPECT_TRUE(AdmitFromClient(*record, origin, nDatabase::tID(), reason));
        EXPECT_EQ(nStreamTest::Written(*record, 3), nStreamTest::Written(*c.fMake(), 3));
    }
}

INSTANTIATE_TEST_SUITE_P(Alice, AdmitFromClientTest, testing::ValuesIn(kAdmitCases),
                         [](const testing::TestParamInfo<tAdmitCase>& info) { return std::string(info.param.fName); });

TEST(AdmitFromClientTest, ANonHostsReportKeepsOnlyItsOwnTeams)
{
    // Character 3 reports teams of 3, 5 and 3: its own two stay.
    const tRecord report = Report(3, false);
    std::string reason;
    ASSERT_TRUE(AdmitFromClient(*report, kAliceOf3, nDatabase::tID(3), reason)) << reason;
    EXPECT_TRUE(TeamsLeft<2>(*report));
}

TEST(AdmitFromClientTest, AClientWithoutACharacterOwnsNone)
{
    const tRecord record = Lookup<tGetCharacterRankRequest, 0>();
    std::string reason;
    EXPECT_FALSE(AdmitFromClient(*record, kAlice, nDatabase::tID(), reason));
}

}  // namespace
