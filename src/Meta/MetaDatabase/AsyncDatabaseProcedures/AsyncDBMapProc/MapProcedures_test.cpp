// The map procedures of the database server.
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/testing/DatabaseServerBench.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/AllMetaMapHexesRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/AllMetaMapHexesStore.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/GetPoliticalTensionMatrixRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapDescRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexUpdateRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/UpdatePoliticalTensionMatrixRequest.h"
#include "common/Log/LogTestSupport.h"

#include <gtest/gtest.h>
#include <vector>

namespace nDatabaseServerTest {
namespace {

using namespace nStoredProcedureArguments;
using tHexAnswer = tMetaMapHexRequest::tMetaMapHexResponse;
using tHexUpdateAnswer = tMetaMapHexUpdateRequest::tMetaMapHexUpdateResponse;
using tMatrixAnswer = tGetPoliticalTensionMatrixRequest::tGetPoliticalTensionMatrixResponse;

// Runs each procedure through a launched database server, asking by ID as another server would.
// Tests prepare and inspect the store directly through Backend(), and NothingHeld() shows whether
// a request left a record locked.
class tMapProceduresTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(fServer.Launch()); }

    // Sends one request and returns its typed answer. A failed request marks the test as failed,
    // naming the ID, but still returns a default answer, so later expectations may fail as well.
    template <class tAnswer>
    tAnswer Answer(uint32_t id, const nDataStore::tStreamable& request)
    {
        tAnswer answer;
        EXPECT_TRUE(fServer.Ask(id, request, answer)) << id;
        return answer;
    }
    // Reads past the procedures, so a fault in request 39 cannot hide what is stored.
    std::vector<tMetaMapHex> Hexes()
    {
        std::vector<tMetaMapHex> hexes;
        fServer.Backend()->GetAllMetaMapHexes(&hexes);
        return hexes;
    }
    void AddHex(int32_t x, int32_t y)
    {
        tMetaMapHex hex;
        hex.SetPosition(tHexPoint(x, y));
        fServer.Backend()->AddMetaMapHex(&hex);
    }
    // Leaves the hex held when there is one; the test must write it back with 43 before
    // NothingHeld() can be true.
    tHexAnswer HexForUpdate(int32_t x, int32_t y)
    {
        return Answer<tHexAnswer>(42, tMetaMapHexRequest(fServer.AskerAddress(), 42, tHexPoint(x, y)));
    }

    tDatabaseServerBench fServer;
};

// Covers the branch of request 38 that has no description to answer with.
TEST_F(tMapProceduresTest, WithoutDescriptionTheMapIsZeroByZeroAndEveryHexGoes)
{
    AddHex(0, 0);
    AddHex(1, 0);
    // The first pass removes both hexes, so the second, for update, runs on a map that is already
    // empty and must still leave nothing held.
    for (bool forUpdate : {false, true}) {
        const auto answer =
            Answer<tMetaMapDescRequest::tResponse>(38, tMetaMapDescRequest(fServer.AskerAddress(), 38, forUpdate));
        EXPECT_EQ(answer.GetDescription().GetWidth(), 0u);
        EXPECT_EQ(answer.GetDescription().GetHeight(), 0u);
        EXPECT_FALSE(answer.GetDescription().GetCorrectedBaseAIs());
        EXPECT_TRUE(Hexes().empty());
        EXPECT_TRUE(fServer.NothingHeld());
    }
}

// The second description is 3 by 3, so an answer with the fixture's size can only come from the
// first.
TEST_F(tMapProceduresTest, OfTwoDescriptionsTheFirstIsAnsweredAndHexesStay)
{
    fServer.AddFixture();
    tMetaMapDesc second(3, 3, false);
    fServer.Backend()->AddMetaMapDesc(&second);
    const auto answer =
        Answer<tMetaMapDescRequest::tResponse>(38, tMetaMapDescRequest(fServer.AskerAddress(), 38, false));
    EXPECT_EQ(answer.GetDescription().GetWidth(), uint32_t(nCampaignTest::kMapWidth));
    EXPECT_EQ(answer.GetDescription().GetHeight(), uint32_t(nCampaignTest::kMapHeight));
    // The stored hexes must survive because a description exists; request 39 must then report the
    // same number.
    EXPECT_EQ(Hexes().size(), size_t(nCampaignTest::kMapWidth * nCampaignTest::kMapHeight));
    EXPECT_EQ(Answer<tAllMetaMapHexesRequest::tResponse>(39, tAllMetaMapHexesRequest(fServer.AskerAddress(), 39))
                  .GetHexes()
                  .size(),
              Hexes().size());
}

// Asks twice with the same request object, first empty and then with two hexes.
TEST_F(tMapProceduresTest, StoredHexesAreAddedAndAnEmptyListAddsNothing)
{
    tAllMetaMapHexesStore store(fServer.AskerAddress(), 41);
    EXPECT_EQ(Answer<tAllMetaMapHexesStore::tAllMetaMapHexesStoreResponse>(41, store).GetResult(), 0u);
    EXPECT_TRUE(Hexes().empty());
    // The first hex keeps its default position; the count is what matters here.
    store.GetHexes().resize(2);
    store.GetHexes()[1].SetPosition(tHexPoint(1, 0));
    EXPECT_EQ(Answer<tAllMetaMapHexesStore::tAllMetaMapHexesStoreResponse>(41, store).GetResult(), 0u);
    EXPECT_EQ(Hexes().size(), 2u);
}

// Follows one hex through the whole cycle of 42 and 43: held after the read, changed by the asker,
// free after the write.
TEST_F(tMapProceduresTest, AHexForUpdateIsHeldUntilWrittenBack)
{
    fServer.AddFixture();
    tHexAnswer held = HexForUpdate(2, 3);
    EXPECT_EQ(held.GetResult(), 0u);
    EXPECT_EQ(held.GetHex().GetPosition(), tHexPoint(2, 3));
    EXPECT_FALSE(fServer.NothingHeld());
    held.GetHex().SetCurrentSpeedPoints(7.5);
    const auto stored =
        Answer<tHexUpdateAnswer>(43, tMetaMapHexUpdateRequest(fServer.AskerAddress(), 43, held.GetHex()));
    EXPECT_EQ(stored.GetResult(), 0u);
    // The answer holds the hex read again after the update, so 7.5 here proves that the value was
    // stored.
    EXPECT_EQ(stored.GetHex().GetCurrentSpeedPoints(), 7.5);
    EXPECT_TRUE(fServer.NothingHeld());
}

// Columns count from 0, so x equal to the map width is one past the last and finds no hex.
TEST_F(tMapProceduresTest, AHexForUpdateWhereThereIsNoneAnswersTwoHoldingNothing)
{
    fServer.AddFixture();
    tTestLogFile log;
    EXPECT_EQ(HexForUpdate(nCampaignTest::kMapWidth, 0).GetResult(), 2u);
    // The failed size check is logged, yet the request is still answered.
    EXPECT_NE(log.Contents().find("hexVector.size() == 1"), std::string::npos);
    EXPECT_TRUE(fServer.NothingHeld());
}

// Two hexes are held by separate requests and sent back in a single one.
TEST_F(tMapProceduresTest, OfTwoHexUpdatesOnlyTheFirstIsAppliedAndBothHoldsGoBack)
{
    fServer.AddFixture();
    tHexAnswer first = HexForUpdate(0, 0);
    tHexAnswer second = HexForUpdate(1, 0);
    first.GetHex().SetCurrentSpeedPoints(9.0);
    second.GetHex().SetCurrentSpeedPoints(9.0);
    tMetaMapHexUpdateRequest request(fServer.AskerAddress(), 43, first.GetHex());
    // The constructor puts the first update in; the second is added by hand to go past the
    // expected count of one.
    request.GetHexUpdateVector().emplace_back(&second.GetHex());
    tTestLogFile log;
    EXPECT_EQ(Answer<tHexUpdateAnswer>(43, request).GetResult(), 0u);
    EXPECT_NE(log.Contents().find("request.GetHexUpdateVector().size() == 1"), std::string::npos);
    // Both holds must be gone, the first through the applied update and the second through
    // GiveBack.
    EXPECT_TRUE(fServer.NothingHeld());
    tMetaMapHex stored;
    fServer.Backend()->GetMetaMapHexByID(second.GetHex().GetID(), &stored, false);
    // Still the fixture's speed, although the request asked for 9.0.
    EXPECT_EQ(stored.GetCurrentSpeedPoints(), nCampaignTest::HexSpeed(1, 0));
    fServer.Backend()->GetMetaMapHexByID(first.GetHex().GetID(), &stored, false);
    EXPECT_EQ(stored.GetCurrentSpeedPoints(), 9.0);
}

// This constructor takes no hex, which leaves the update list empty. Nothing is read or written,
// and the result is kNoUpdate.
TEST_F(tMapProceduresTest, AHexWriteBackWithoutUpdateAnswersTwo)
{
    tTestLogFile log;
    EXPECT_EQ(Answer<tHexUpdateAnswer>(43, tMetaMapHexUpdateRequest(fServer.AskerAddress(), 43)).GetResult(), 2u);
    EXPECT_NE(log.Contents().find("request.GetHexUpdateVector().size() == 1"), std::string::npos);
}

// Walks one matrix through 44, 45 and 46, starting from a store without any.
TEST_F(tMapProceduresTest, TheTensionMatrixIsMadeOnceAndAWriteBackWithoutRowsAnswersOne)
{
    const auto made = Answer<tMatrixAnswer>(44, tGetPoliticalTensionMatrixRequest(fServer.AskerAddress(), 44));
    // Procedure 44 sets no result of its own, so this 1 comes from the response class.
    EXPECT_EQ(made.GetResult(), 1u);
    ASSERT_TRUE(made.GetMatrix().GetID().IsValid());
    // The same ID the second time shows that the new matrix was stored and not made afresh for
    // each request.
    const auto again = Answer<tMatrixAnswer>(44, tGetPoliticalTensionMatrixRequest(fServer.AskerAddress(), 44));
    EXPECT_EQ(again.GetMatrix().GetID(), made.GetMatrix().GetID());

    tMatrixAnswer held = Answer<tMatrixAnswer>(45, tGetPoliticalTensionMatrixRequest(fServer.AskerAddress(), 45));
    EXPECT_EQ(held.GetMatrix().GetID(), made.GetMatrix().GetID());
    EXPECT_FALSE(fServer.NothingHeld());
    // Without rows the write-back still takes place and ends the hold, but the matrix read
    // afterwards has no rows, hence result 1.
    held.GetMatrix().GetRows().clear();
    using tUpdateAnswer = tUpdatePoliticalTensionMatrixRequest::tUpdatePoliticalTensionMatrixResponse;
    const auto written =
        Answer<tUpdateAnswer>(46, tUpdatePoliticalTensionMatrixRequest(fServer.AskerAddress(), 46, held.GetMatrix()));
    EXPECT_EQ(written.GetResult(), 1u);
    EXPECT_TRUE(fServer.NothingHeld());
}

// Starts with 45 on an empty store, so the matrix is made and then read a second time to be held.
TEST_F(tMapProceduresTest, AMatrixMadeForUpdateIsHeldAndWrittenBack)
{
    tMatrixAnswer held = Answer<tMatrixAnswer>(45, tGetPoliticalTensionMatrixRequest(fServer.AskerAddress(), 45));
    ASSERT_TRUE(held.GetMatrix().GetID().IsValid());
    EXPECT_FALSE(fServer.NothingHeld());
    // One row is enough to turn the result of 46 from 1 to 0.
    held.GetMatrix().GetRows().emplace_back(0);
    using tUpdateAnswer = tUpdatePoliticalTensionMatrixRequest::tUpdatePoliticalTensionMatrixResponse;
    const auto written =
        Answer<tUpdateAnswer>(46, tUpdatePoliticalTensionMatrixRequest(fServer.AskerAddress(), 46, held.GetMatrix()));
    EXPECT_EQ(written.GetResult(), 0u);
    EXPECT_EQ(written.GetMatrix().GetRows().size(), 1u);
    EXPECT_TRUE(fServer.NothingHeld());
}

// Uses the fixture's matrix, which has rows, so this takes the path of 45 that needs a single
// read.
TEST_F(tMapProceduresTest, ATensionMatrixWithRowsIsWrittenBackWithResultZero)
{
    fServer.AddFixture();
    tMatrixAnswer held = Answer<tMatrixAnswer>(45, tGetPoliticalTensionMatrixRequest(fServer.AskerAddress(), 45));
    // An assertion, since result 0 below depends on rows being there.
    ASSERT_FALSE(held.GetMatrix().GetRows().empty());
    held.GetMatrix().SetAllyRatio(0.25f);
    using tUpdateAnswer = tUpdatePoliticalTensionMatrixRequest::tUpdatePoliticalTensionMatrixResponse;
    const auto written =
        Answer<tUpdateAnswer>(46, tUpdatePoliticalTensionMatrixRequest(fServer.AskerAddress(), 46, held.GetMatrix()));
    EXPECT_EQ(written.GetResult(), 0u);
    // 0.25 has an exact binary form, so comparing floats for equality holds here.
    EXPECT_EQ(written.GetMatrix().GetAllyRatio(), 0.25f);
    EXPECT_TRUE(fServer.NothingHeld());
}

}  // namespace
}  // namespace nDatabaseServerTest
