/*
 * Binds each message id of the database server to a factory for the procedure class that serves
 * it. An entry pairs the id with an instance of the Make template, which passes database and relay
 * to a class whose constructor accepts both, and the database alone to the others. Each call of
 * fMake creates a new procedure, so the table itself holds no procedure and no request state. The
 * class headers are included because Make needs complete types to test their constructors and
 * create them.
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

namespace nAsyncDatabaseProcedure {

// Returns a reference to one shared, read-only table, so callers can walk it without copying and
// keep references to its entries.
const std::vector<tProcedureEntry>& ProcedureTable()
{
    // Built on the first call, and the language runs that initialisation once even when threads
    // race for it. Ids ascend from 0 to 65 with 1 left out, which gives 65 entries. A new class
    // needs a constructor taking the database, alone or with the relay, or Make does not compile.
    // The table's test lists the ids and classes again and compares the two in full, so both lists
    // change together.
    static const std::vector<tProcedureEntry> table = {
        {0, &Make<tInit>},
        {2, &Make<tGetCurrentTurn>},
        {3, &Make<tLockCurrentTurn>},
        {4, &Make<tUnlockCurrentTurn>},
        {5, &Make<tGetShips>},
        {6, &Make<tGetShipsForUpdate>},
        {7, &Make<tUpdateShips>},
        {8, &Make<tStoreShips>},
        {9, &Make<tRepairShips>},
        {10, &Make<tTransactionUpdateStores>},
        {11, &Make<tKillShips>},
        {12, &Make<tTradeInShip>},
        {13, &Make<tFindCharacterByLogOn>},
        {14, &Make<tCreateCharacter>},
        {15, &Make<tLogOnCharacter>},
        {16, &Make<tLogOffCharacter>},
        {17, &Make<tKillOldCharacters>},
        {18, &Make<tGetCharacters>},
        {19, &Make<tGetAllHumanCharacters>},
        {20, &Make<tGetLoggedOnCharacters>},
        {21, &Make<tGetLoggedOnCharacterIDs>},
        {22, &Make<tGetNearbyLoggedOnCharacters>},
        {23, &Make<tGetCharactersForUpdate>},
        {24, &Make<tUpdateCharacters>},
        {25, &Make<tKillCharacters>},
        {26, &Make<tGetNumLoggedOnCharacters>},
        {27, &Make<tGetLoggedOnAICharactersAnyForUpdate>},
        {28, &Make<tSetMustPlay>},
        {29, &Make<tGetFleetData>},
        {30, &Make<tGetCharacterPosition>},
        {31, &Make<tGetCharacterShipIDs>},
        {32, &Make<tGetCharacterPrestige>},
        {33, &Make<tGetCharacterOpenBidShipIDs>},
        {34, &Make<tGetCharacterRank>},
        {35, &Make<tGetCharacterMedals>},
        {36, &Make<tSetPreparedMissionsID>},
        {37, &Make<tClearPreparedMissionsID>},
        {38, &Make<tGetMetaMapDesc>},
        {39, &Make<tGetAllMetaMapHexes>},
        {40, &Make<tStoreMetaMapDesc>},
        {41, &Make<tStoreAllMetaMapHexes>},
        {42, &Make<tAsyncDatabaseProcedure_GetMetaMapHexForUpdate>},
        {43, &Make<tAsyncDatabaseProcedure_UpdateMetaMapHex>},
        {44, &Make<tGetPoliticalTensionMatrix>},
        {45, &Make<tGetPoliticalTensionMatrixForUpdate>},
        {46, &Make<tUpdatePoliticalTensionMatrix>},
        {47, &Make<tMoveRequest>},
        {48, &Make<tMoveCompleted>},
        {49, &Make<tMoveCharacters>},
        {50, &Make<tCheckExistencePreparedMission>},
        {51, &Make<tAddPreparedMission>},
        {52, &Make<tUpdatePreparedMission>},
        {53, &Make<tGetPreparedMission>},
        {54, &Make<tKillPreparedMission>},
        {55, &Make<tGetAuctionShips>},
        {56, &Make<tMakeBid>},
        {57, &Make<tCloseBids>},
        {58, &Make<tScrapShips>},
        {59, &Make<tAddNotifier>},
        {60, &Make<tGetAllNotifies>},
        {61, &Make<tAddNews>},
        {62, &Make<tGetNews>},
        {63, &Make<tKillNews>},
        {64, &Make<tGetCampaignInfo>},
        {65, &Make<tStoreBattleResult>},
    };
    return table;
}

}  // namespace nAsyncDatabaseProcedure
