/*
 * Checks the procedure table against a separate list of ids and classes, and checks which messages
 * the launched server lets through to a procedure. The first test makes a procedure from each
 * entry directly, without sending a message, and tries a wrong code on it before its own. The
 * second sends messages with unlisted ids or from a client origin and expects no procedure, no
 * answer and no hold. Both need a launched server, since the backend and the handler come from it.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/ProcedureTable.h"

#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBCharacterProc/CharacterCreationProcedures.h"
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBCharacterProc/CharacterLogOnProcedures.h"
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBCharacterProc/CharacterQueryProcedures.h"
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBEconomyProc/AuctionProcedures.h"
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBMapProc/MapProcedures.h"
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBMapProc/MoveProcedures.h"
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBMissionProc/MissionProcedures.h"
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBShipProc/ShipProcedures.h"
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBTimeProc/TimeProcedures.h"
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/testing/DatabaseServerBench.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnRequest.h"
#include "common/Log/LogTestSupport.h"

#include <gtest/gtest.h>
#include <map>
#include <typeindex>

namespace nDatabaseServerTest {
namespace {

using namespace nAsyncDatabaseProcedure;

// The class each id makes.
const std::map<int16_t, std::type_index>& ExpectedClasses()
{
    // Written out by hand instead of derived from the table, so that a swapped or dropped entry
    // shows up. The classes are kept as type_index because type_info itself cannot be copied into
    // a map.
    static const std::map<int16_t, std::type_index> classes = {
        {0, typeid(tInit)},
        {2, typeid(tGetCurrentTurn)},
        {3, typeid(tLockCurrentTurn)},
        {4, typeid(tUnlockCurrentTurn)},
        {5, typeid(tGetShips)},
        {6, typeid(tGetShipsForUpdate)},
        {7, typeid(tUpdateShips)},
        {8, typeid(tStoreShips)},
        {9, typeid(tRepairShips)},
        {10, typeid(tTransactionUpdateStores)},
        {11, typeid(tKillShips)},
        {12, typeid(tTradeInShip)},
        {13, typeid(tFindCharacterByLogOn)},
        {14, typeid(tCreateCharacter)},
        {15, typeid(tLogOnCharacter)},
        {16, typeid(tLogOffCharacter)},
        {17, typeid(tKillOldCharacters)},
        {18, typeid(tGetCharacters)},
        {19, typeid(tGetAllHumanCharacters)},
        {20, typeid(tGetLoggedOnCharacters)},
        {21, typeid(tGetLoggedOnCharacterIDs)},
        {22, typeid(tGetNearbyLoggedOnCharacters)},
        {23, typeid(tGetCharactersForUpdate)},
        {24, typeid(tUpdateCharacters)},
        {25, typeid(tKillCharacters)},
        {26, typeid(tGetNumLoggedOnCharacters)},
        {27, typeid(tGetLoggedOnAICharactersAnyForUpdate)},
        {28, typeid(tSetMustPlay)},
        {29, typeid(tGetFleetData)},
        {30, typeid(tGetCharacterPosition)},
        {31, typeid(tGetCharacterShipIDs)},
        {32, typeid(tGetCharacterPrestige)},
        {33, typeid(tGetCharacterOpenBidShipIDs)},
        {34, typeid(tGetCharacterRank)},
        {35, typeid(tGetCharacterMedals)},
        {36, typeid(tSetPreparedMissionsID)},
        {37, typeid(tClearPreparedMissionsID)},
        {38, typeid(tGetMetaMapDesc)},
        {39, typeid(tGetAllMetaMapHexes)},
        {40, typeid(tStoreMetaMapDesc)},
        {41, typeid(tStoreAllMetaMapHexes)},
        {42, typeid(tAsyncDatabaseProcedure_GetMetaMapHexForUpdate)},
        {43, typeid(tAsyncDatabaseProcedure_UpdateMetaMapHex)},
        {44, typeid(tGetPoliticalTensionMatrix)},
        {45, typeid(tGetPoliticalTensionMatrixForUpdate)},
        {46, typeid(tUpdatePoliticalTensionMatrix)},
        {47, typeid(tMoveRequest)},
        {48, typeid(tMoveCompleted)},
        {49, typeid(tMoveCharacters)},
        {50, typeid(tCheckExistencePreparedMission)},
        {51, typeid(tAddPreparedMission)},
        {52, typeid(tUpdatePreparedMission)},
        {53, typeid(tGetPreparedMission)},
        {54, typeid(tKillPreparedMission)},
        {55, typeid(tGetAuctionShips)},
        {56, typeid(tMakeBid)},
        {57, typeid(tCloseBids)},
        {58, typeid(tScrapShips)},
        {59, typeid(tAddNotifier)},
        {60, typeid(tGetAllNotifies)},
        {61, typeid(tAddNews)},
        {62, typeid(tGetNews)},
        {63, typeid(tKillNews)},
        {64, typeid(tGetCampaignInfo)},
        {65, typeid(tStoreBattleResult)},
    };
    return classes;
}

class tProcedureTableTest : public ::testing::Test {
protected:
    tDatabaseServerBench fServer;
};

TEST_F(tProcedureTableTest, EachIdMakesItsClassWhoseFirstStateTakesThatCode)
{
    ASSERT_TRUE(fServer.Launch());
    std::map<int16_t, std::type_index> made;
    for (const tProcedureEntry& entry : ProcedureTable()) {
        SCOPED_TRACE(entry.fID);
        tRefPtr<nSwitch::tAsyncProcedure> procedure = entry.fMake(fServer.Backend(), fServer.Handler());
        ASSERT_TRUE(procedure.IsValid());
        // Applied to the dereferenced pointer, typeid gives the class actually made, not the
        // common base the pointer is declared with.
        made.emplace(entry.fID, std::type_index(typeid(*procedure)));
        // A new procedure must refuse a code other than its own, here the next one up, such as 66
        // for entry 65. This comes before the own code, while the procedure is still in its first
        // state.
        EXPECT_THROW(procedure->HandleData(static_cast<int16_t>(entry.fID + 1), nullptr),
                     nSwitch::tAsyncProcedure::tAsyncProcedureException);
        // The own code reaches the step: a request-reading one fails on the missing payload.
        try {
            // Id 0 goes through creation and the refusal check, but its own code is not run here.
            if (entry.fID != 0)
                procedure->HandleData(entry.fID, nullptr);
        } catch (const nSwitch::tAsyncProcedure::tAsyncProcedureException&) {
            // A refusal here means the first state does not take the entry's own code. A
            // tBaseException from the step is accepted, as the null payload can make it fail once
            // it has been reached.
            ADD_FAILURE() << "code " << entry.fID << " refused";
        } catch (const nException::tBaseException&) {
        }
    }
    // Comparing whole maps catches a missing id, an extra id and a wrong class alike.
    EXPECT_EQ(made, ExpectedClasses());
    EXPECT_TRUE(fServer.NothingHeld());
}

TEST_F(tProcedureTableTest, IdsWithoutProcedureAndClientOriginsCreateNothing)
{
    ASSERT_TRUE(fServer.Launch());
    tTestLogFile log;
    // Carries a valid return address, so a procedure created by mistake could answer and be
    // noticed in the asker's count.
    nStoredProcedureArguments::tTurnRequest request(fServer.AskerAddress(), 2);
    // 1 is the gap in the table and 66 the first id past its end.
    for (uint32_t id : {1u, 66u})
        fServer.Send(id, request);
    const nSwitch::tOrigin client = nSwitch::tOrigin::Client(7, "mallory");
    // Each listed id is tried from a client origin, 0 included. One turn request serves for them
    // all, since no procedure may be created to read it.
    for (const tProcedureEntry& entry : ProcedureTable())
        fServer.Send(static_cast<uint32_t>(entry.fID), request, client);
    fServer.Pump();
    EXPECT_EQ(fServer.Asker().Count(), 0u);
    EXPECT_EQ(fServer.Handler()->ProcedureCount(), 0u);
    EXPECT_NE(log.Contents().find("mallory"), std::string::npos);
    EXPECT_TRUE(fServer.NothingHeld());
}

}  // namespace
}  // namespace nDatabaseServerTest
