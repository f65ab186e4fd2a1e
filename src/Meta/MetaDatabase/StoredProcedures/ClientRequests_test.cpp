// What a client may send: client "alice", character 7, on the link of switch 3. Each
// case is one record, whether it passes and what it looks like afterwards; from a
// server or this process every record passes unchanged.
#include "Meta/MetaDatabase/StoredProcedures/ClientRequests.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/CharacterRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharacterRankRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharacterShipIDsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/KillCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapDataRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapMoveRequest.h"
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

TEST(AdmitFromClientTest, AClientWithoutACharacterOwnsNone)
{
    const tRecord record = Lookup<tGetCharacterRankRequest, 0>();
    std::string reason;
    EXPECT_FALSE(AdmitFromClient(*record, kAlice, nDatabase::tID(), reason));
}

}  // namespace
