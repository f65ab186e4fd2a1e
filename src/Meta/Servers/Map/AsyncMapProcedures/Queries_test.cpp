// The map's queries on the bench over a stored 3 x 2 map: the map data by position,
// the terrain at a hex, the economic and empire status, the answers that keep result
// 1, and a for-update query the database refuses.
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/EconomicStatusRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/GetNearestBaseRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/GetPoliticalTensionMatrixRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/GetPoliticalTensionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapDataRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexTerrainRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/RequestEmpireStatus.h"
#include "Meta/Servers/Map/AsyncMapProcedures/MapProcedures.h"
#include "Meta/Servers/Map/testing/MapBench.h"
#include "Meta/Servers/testing/UnreadableRequests.h"
#include "QvTestPaths.h"
#include "platform/testing/FolderTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nMapQueriesTest {

using namespace nMapTest;
using namespace nStoredProcedureArguments;
using namespace nAsyncMapProcedures;

// The tests put a small map into the store, start the map server on it and send it requests; where
// a test sends several, each carries its own code, and the answers are picked out by that code.
// Start has to run first, because the server comes up from the profile and the store that it
// fills. The expected numbers follow from that grid, in which a hex's index is row * 3 + column. A
// database answer that a test replaces is set after Start, so the start-up itself is served as
// usual. The second fixture runs on the same map, with a message id as its parameter.
class MapQueriesTest : public tMapBenchTest {
protected:
    // A stored 3 x 2 map: empire 1 with a starbase at (0, 0), empire 2 with a planet at
    // (2, 1), the rest neutral; economic points 10 x (index + 1).
    void Start(const std::string& hexValues = "")
    {
        // The profile has to be written before Launch. hexValues is the text of the sections that
        // list the maxima, and the empty default leaves them unlisted.
        WriteProfile("", "Current.mvm", hexValues);
        std::vector<tCell> cells;
        // Rows outside and columns inside give the order in which the hexes are indexed: cells[5]
        // is row 1, column 2, with 10 * (1 * 3 + 2 + 1) = 60 points.
        for (int32_t row = 0; row < 2; ++row)
            for (int32_t column = 0; column < 3; ++column)
                cells.push_back({column, row, 15, uint32_t(10 * (row * 3 + column + 1))});
        // Empires 1 and 2 get one hex each, one with a base and one with a planet. The terrain
        // test expects a distance for both, so the planet counts there as well as the starbase.
        cells[0].fEmpire = 1;
        cells[0].fBase = 1;
        cells[5].fEmpire = 2;
        cells[5].fPlanet = 1;
        // The last argument marks the base computer characters as corrected already, so the
        // start-up asks for no repair that would mix with the requests under test.
        fStore->fDescription = tMetaMapDesc(3, 2, true);
        fStore->fHexes = Grid(3, 2, 15, cells);
        Launch();
    }
};

// One coordinate at -1 is not enough for the whole map: (-1, 1) is answered with a single hex.
// Which hex that is stays unchecked here.
TEST_F(MapQueriesTest, MapDataAnswersTheWholeMapOnlyForBothMinusOne)
{
    Start();
    Ask(kRequestMapData, tMetaMapDataRequest(tRefPtr<nSwitch::tAddress>(), 0, -1, -1), 1);
    Ask(kRequestMapData, tMetaMapDataRequest(tRefPtr<nSwitch::tAddress>(), 0, 2, 1), 2);
    Ask(kRequestMapData, tMetaMapDataRequest(tRefPtr<nSwitch::tAddress>(), 0, -1, 1), 3);
    const auto whole = Answers<tMetaMapDataRequest::tResponse>(1);
    ASSERT_EQ(whole.size(), 1u);
    ASSERT_TRUE(whole.front().IsWholeMap());
    ASSERT_EQ(whole.front().GetHexes().size(), 6u);
    // The points rise with the index from 10 to 60, so this checks the order of the hexes as well
    // as their values.
    for (uint32_t index = 0; index < 6; ++index)
        EXPECT_EQ(whole.front().GetHexes()[index].GetEconomicPoints(), 10 * (index + 1)) << index;
    EXPECT_TRUE(whole.front().GetHexes()[0].HasStarbase());
    EXPECT_TRUE(whole.front().GetHexes()[5].HasPlanet());
    for (uint16_t code : {2, 3}) {
        const auto single = Answers<tMetaMapDataRequest::tResponse>(code);
        ASSERT_EQ(single.size(), 1u) << code;
        EXPECT_FALSE(single.front().IsWholeMap()) << code;
        ASSERT_EQ(single.front().GetHexes().size(), 1u) << code;
    }
    // Both start at 0, so the 2 and 1 expected below can only come from GetOneHex writing through
    // the pointers.
    uint8_t column = 0;
    uint8_t row = 0;
    const auto single = Answers<tMetaMapDataRequest::tResponse>(2);
    EXPECT_EQ(single.front().GetOneHex(&column, &row).GetEconomicPoints(), 60);
    EXPECT_EQ(column, 2);
    EXPECT_EQ(row, 1);
    // Unlisted maxima scale by 100, which the client hexes expect.
    EXPECT_EQ(fLog.Messages().find("kMaxPointValue"), std::string::npos);
}

TEST_F(MapQueriesTest, ListedMaximaScaleTheClientHexes)
{
    // These lists end at 200 and 100. With them the log must name kMaxPointValue, which the
    // unlisted maxima of the test above must not bring about.
    Start("[Economy]" + kEnd + "Low = 10" + kEnd + "High = 200" + kEnd + "[Victory]" + kEnd + "Top = 100" + kEnd);
    Ask(kRequestMapData, tMetaMapDataRequest(tRefPtr<nSwitch::tAddress>(), 0, 0, 0));
    // The hex is answered all the same; the report does not hold the answer back.
    ASSERT_EQ(Answers<tMetaMapDataRequest::tResponse>().size(), 1u);
    EXPECT_NE(fLog.Messages().find("kMaxPointValue"), std::string::npos);
}

// The sample's lists end at the scale the client's hexes hold: its whole map is packed
// without a report.
TEST_F(MapQueriesTest, TheSampleHexValuesScaleTheClientHexesWithoutAReport)
{
    std::string sample = nPlatform::ReadFileText(std::string(QV_DATA_SRC_DIR) + "/Profiles/HexValues.gf");
    // rfind from position 0 can match only at the start of the text. The first line is checked
    // because it is cut off below, leaving only what follows it for the profile.
    ASSERT_EQ(sample.rfind("Name = HexValues", 0), 0u);
    Start(sample.substr(sample.find('\n') + 1));
    Ask(kRequestMapData, tMetaMapDataRequest(tRefPtr<nSwitch::tAddress>(), 0, -1, -1), 1);
    ASSERT_EQ(Answers<tMetaMapDataRequest::tResponse>(1).size(), 1u);
    EXPECT_EQ(fLog.Messages().find("kMaxPointValue"), std::string::npos);
}

TEST_F(MapQueriesTest, TerrainGivesTheHexTheMatrixAndOneDistancePerEmpireWithBases)
{
    Start();
    Ask(kRequestTerrainAtHex, tMetaMapHexTerrainRequest(tRefPtr<nSwitch::tAddress>(), 0, 1, 1, nDatabase::tID(3)));
    const auto answers = Answers<tMetaMapHexTerrainRequest::tResponse>();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers.front().GetHex().GetPosition(), tHexPoint(1, 1));
    // Only the number of rows is compared with the controller's matrix, not the values in them.
    EXPECT_EQ(answers.front().GetTension().GetRows().size(), Ctlr().GetPoliticalTensionMatrix().GetRows().size());
    ASSERT_EQ(answers.front().GetDistances().size(), 2u);
    std::vector<int32_t> empires;
    for (const tDistanceToEmpireBase& distance : answers.front().GetDistances())
        empires.push_back(distance.GetEmpire());
    // Sorted first, so the test does not depend on the order in which the distances are listed.
    std::sort(empires.begin(), empires.end());
    EXPECT_EQ(empires, (std::vector<int32_t>{1, 2}));
}

TEST_F(MapQueriesTest, StatusQueriesAnswerOneForAnEmpireWithoutEntryOrHexes)
{
    Start();
    // fEconomicResult is the result of the economic answer. fEmpireStatus is the status field of
    // the other answer, where 0 means that the empire holds a hex and 1 that it holds none.
    struct tCase {
        uint32_t fEmpire;
        uint32_t fEconomicResult;
        uint32_t fEmpireStatus;
    };
    // Empire 5 owns nothing on the 3 x 2 map, so it has no economic entry and no hex, and both
    // queries give 1 for it.
    const std::vector<tCase> cases = {{1, 0, 0}, {2, 0, 0}, {5, 1, 1}};
    // Each row uses two codes, 1 and 2, then 3 and 4, then 5 and 6, so no answer is counted for
    // another row.
    uint16_t code = 1;
    for (const tCase& row : cases) {
        Ask(kEconomicStatus, tEconomicStatusRequest(tRefPtr<nSwitch::tAddress>(), 0, row.fEmpire), code);
        Ask(kGetEmpireStatus, tRequestEmpireStatus(tRefPtr<nSwitch::tAddress>(), 0, row.fEmpire), uint16_t(code + 1));
        const auto economic = Answers<tEconomicStatusRequest::tEconomicStatusResponse>(code);
        const auto status = Answers<tRequestEmpireStatus::tRequestEmpireStatusResponse>(uint16_t(code + 1));
        ASSERT_EQ(economic.size(), 1u) << row.fEmpire;
        ASSERT_EQ(status.size(), 1u) << row.fEmpire;
        EXPECT_EQ(economic.front().GetResult(), row.fEconomicResult) << row.fEmpire;
        EXPECT_EQ(status.front().GetStatus(), row.fEmpireStatus) << row.fEmpire;
        // The result stays 1 for present and absent empires alike; only the status tells them
        // apart.
        EXPECT_EQ(status.front().GetResult(), 1u) << row.fEmpire;
        if (row.fEconomicResult == 0) {
            EXPECT_EQ(economic.front().GetStatus().GetEmpire(), int32_t(row.fEmpire));
            // 10 + 20 + 30 + 40 + 50 + 60 = 210. The total covers the whole map, neutral hexes
            // included, so it is the same whichever empire is asked about.
            EXPECT_EQ(economic.front().GetTotal(), 210u);
        }
        code = uint16_t(code + 2);
    }
    EXPECT_NE(fLog.Messages().find("Could not find the appropriate empire economic status for 5"), std::string::npos);
}

TEST_F(MapQueriesTest, TensionAndNearestBaseKeepResultOneHexForUpdatePassesTheDatabasesFailure)
{
    Start();
    // From here on the database answers message 42 with result 7. That value differs from the 0
    // and 1 of the map server's own answers, so a 7 further down must have been passed on.
    fDatabase->AnswerWith(42, [](const nSwitch::tRequestWithResponse& request, const tReceived&) {
        tMetaMapHexRequest::tMetaMapHexResponse refused;
        refused.SetResult(7);
        request.Respond(refused);
    });
    Ask(kGetPoliticalTension, tGetPoliticalTensionRequest(tRefPtr<nSwitch::tAddress>(), 0, 1, 2), 1);
    Ask(kGetTensionMatrix, tGetPoliticalTensionMatrixRequest(tRefPtr<nSwitch::tAddress>(), 0), 2);
    Ask(kGetNearestBase, tGetNearestBaseRequest(tRefPtr<nSwitch::tAddress>(), 0, 1, tHexPoint(2, 1)), 3);
    // The same hex is asked for twice, plainly and for update. Only the second request goes
    // through the database and meets the refusal.
    Ask(kGetHex, tMetaMapHexRequest(tRefPtr<nSwitch::tAddress>(), 0, tHexPoint(2, 1)), 4);
    Ask(kGetHexForUpdate, tMetaMapHexRequest(tRefPtr<nSwitch::tAddress>(), 0, tHexPoint(2, 1)), 5);
    ASSERT_EQ(Answers<tGetPoliticalTensionRequest::tGetPoliticalTensionResponse>(1).size(), 1u);
    EXPECT_EQ(Answers<tGetPoliticalTensionRequest::tGetPoliticalTensionResponse>(1).front().GetResult(), 1u);
    ASSERT_EQ(Answers<tGetPoliticalTensionMatrixRequest::tGetPoliticalTensionMatrixResponse>(2).size(), 1u);
    EXPECT_EQ(Answers<tGetPoliticalTensionMatrixRequest::tGetPoliticalTensionMatrixResponse>(2).front().GetResult(),
              1u);
    const auto nearest = Answers<tGetNearestBaseRequest::tGetNearestBaseResponse>(3);
    ASSERT_EQ(nearest.size(), 1u);
    EXPECT_EQ(nearest.front().GetResult(), 1u);
    // The search starts at (2, 1), on empire 2's planet, and has to pass over it to empire 1's
    // starbase. The position shows that a base was found although the result is 1.
    EXPECT_EQ(nearest.front().GetPosition(), tHexPoint(0, 0));
    const auto hex = Answers<tMetaMapHexRequest::tMetaMapHexResponse>(4);
    ASSERT_EQ(hex.size(), 1u);
    EXPECT_EQ(hex.front().GetResult(), 0u);
    EXPECT_EQ(hex.front().GetHex().GetPoliticalControl(), 2u);
    const auto forUpdate = Answers<tMetaMapHexRequest::tMetaMapHexResponse>(5);
    ASSERT_EQ(forUpdate.size(), 1u);
    EXPECT_EQ(forUpdate.front().GetResult(), 7u);
}

// The map's client-facing ids each take more requests that do not read than a link has
// places; the client's map size is answered after them.
class MapUnreadableTest : public MapQueriesTest, public testing::WithParamInterface<uint32_t> {};

TEST_P(MapUnreadableTest, EachEndsAndTheClientsValidRequestIsAnswered)
{
    Start();
    // The origin is a client of this switch, not the local origin that the server's own messages
    // have.
    const nSwitch::tOrigin alice = nSwitch::tOrigin::Client(nSwitch::tSwitch::Instance()->GetSwitchID(), "alice");
    nServerTest::ExpectUnreadableRequestsEnd(*fBench, Relay(), alice, GetParam(), fLog);
    // The valid request asks for its answer under code 7, and exactly one such answer must reach
    // the asker.
    fBench->InjectRecord(Own(), kRequestMapSize, tMetaMapSizeRequest(fAsker->GetAddress(), 7), alice);
    EXPECT_TRUE(nServerTest::AnsweredNotRefused(*fBench, fLog, [this] { return fAsker->Count(7) == 1; }));
}

// The values are message ids. 18 is the tension of two empires; an id newly opened to clients
// belongs in this list too.
INSTANTIATE_TEST_SUITE_P(ClientFacingIds, MapUnreadableTest, testing::Values(2, 3, 6, 18));

}  // namespace nMapQueriesTest
