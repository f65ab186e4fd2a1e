#pragma once
// Test support: the database's turn procedures on a fake relay. 2 answers the stored
// campaign information, 3 (lock) the same, 4 (unlock) stores what it is given and
// answers it; every answer has result 0. AnswerCampaignDifficulty makes a fake answer
// procedure 64 with a campaign of that difficulty, AnswerRegistration a fake clock answer
// a turn-break registration with the campaign time.
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/CampaignInfoRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/RegisterForTurnBreakRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnRequest.h"
#include "Meta/Servers/testing/ServerTestBench.h"

#include <memory>
#include <mutex>

namespace nServerTest {

class tFakeTurns {
public:
    tFakeTurns(tFakeRelay& database, const tCurrentTime& start) : fState(std::make_shared<tState>())
    {
        fState->fInfo.SetCurrentTime(start);
        std::shared_ptr<tState> state = fState;
        auto answerStored = [state](const nSwitch::tRequestWithResponse&, const tReceived& received) {
            nStoredProcedureArguments::tTurnRequest request;
            if (!ReadRecord(received.fBytes, request))
                return;
            std::scoped_lock lock(state->fMutex);
            if ((received.fMessageID & 0xFFFF) == 4)
                state->fInfo = request.GetCampaignInfo();
            nStoredProcedureArguments::tTurnRequest::tTurnResponse response(state->fInfo);
            response.SetResult(0);
            request.Respond(response);
        };
        for (uint16_t code : {2, 3, 4})
            database.AnswerWith(code, answerStored);
    }

    // The campaign information as stored last (or as set).
    tCampaignInfo Info() const
    {
        std::scoped_lock lock(fState->fMutex);
        return fState->fInfo;
    }
    void SetInfo(const tCampaignInfo& info)
    {
        std::scoped_lock lock(fState->fMutex);
        fState->fInfo = info;
    }

    int32_t Turn() const
    {
        std::scoped_lock lock(fState->fMutex);
        return fState->fInfo.GetCurrentTime().GetTurn();
    }

private:
    struct tState {
        std::mutex fMutex;
        tCampaignInfo fInfo;
    };
    std::shared_ptr<tState> fState;
};

inline void AnswerCampaignDifficulty(tFakeRelay& database, int32_t difficulty)
{
    database.AnswerWith(64, [difficulty](const nSwitch::tRequestWithResponse& request, const tReceived&) {
        tCampaignInfo info;
        info.SetCampaignDifficulty(difficulty);
        nStoredProcedureArguments::tCampaignInfoRequest::tCampaignInfoResponse response;
        response.SetCampaignInfo(info);
        response.SetResult(0);
        request.Respond(response);
    });
}

inline void AnswerRegistration(tFakeRelay& clock, const tCurrentTime& time)
{
    clock.AnswerWith(2, [time](const nSwitch::tRequestWithResponse& request, const tReceived&) {
        nStoredProcedureArguments::tRegisterForTurnBreakRequest::tRegisterForTurnBreakResponse response{time};
        response.SetResult(0);
        request.Respond(response);
    });
}

}  // namespace nServerTest
