#include "Meta/MetaDatabase/AsyncDatabaseProcedures/ProcedureTable.h"

#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBMissionProc/MissionProcedures.h"
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBTimeProc/TimeProcedures.h"

namespace nAsyncDatabaseProcedure {

const std::vector<tProcedureEntry>& ProcedureTable()
{
    // Ships (5-12, 58), map and moves (38-49) and the auction (55-57) have no procedures yet.
    static const std::vector<tProcedureEntry> table = {
        {0, &Make<tInit>},
        {2, &Make<tGetCurrentTurn>},
        {3, &Make<tLockCurrentTurn>},
        {4, &Make<tUnlockCurrentTurn>},
        // Characters: 13-37.
        {50, &Make<tCheckExistencePreparedMission>},
        {51, &Make<tAddPreparedMission>},
        {52, &Make<tUpdatePreparedMission>},
        {53, &Make<tGetPreparedMission>},
        {54, &Make<tKillPreparedMission>},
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
