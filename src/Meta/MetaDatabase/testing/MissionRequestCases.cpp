// For the tests and the record node: one filled record of every mission request,
// answer and event class.
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/AddPreparedMissionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/ChooseMissionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/ExistPreparedMissionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/GetPreparedMissionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/KillPreparedMissionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/MissionEvents.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/PushMatchedMission.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/ReadyToPlayRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/UpdatePreparedMissionRequest.h"
#include "Meta/MetaDatabase/testing/MissionCases.h"
#include "Meta/MetaDatabase/testing/RequestCaseSupport.h"
#include "Meta/MetaDatabase/testing/RequestCases.h"

#include <memory>
#include <vector>

namespace nRecordTest {

namespace nMissionRequestCases {

using namespace nStoredProcedureArguments;
using nDatabase::tID;

// The two halves differ and neither is zero: 3 shifted up by 16 is 196608, plus 7 gives 196615, or
// 0x00030007. A cut to 16 bits would leave 7 and swapped halves would give 0x00070003, so either
// mistake changes the number.
constexpr uint32_t kReturnMessage = (3u << 16) | 7u;

// Builds the mission set shared by Add, AddAnswer, GetAnswer and Update. It returns by value, so a
// builder may change or move its set without touching the one in another case.
inline tPreparedMissions Prepared()
{
    // The filled record comes as a pointer to the base class and is owned here; it has to live
    // until the copy below is made.
    const std::unique_ptr<nDatabase::tDatabaseObject> record = FilledPreparedMissions();
    // The cast to a reference throws std::bad_cast if the filled record is of another class, so a
    // wrong pairing stops here and doesn't yield a half-filled set. The copy outlives the record,
    // which is destroyed on return.
    tPreparedMissions prepared = dynamic_cast<const tPreparedMissions&>(*record);
    // The id is attached to the copy. It is the same number, 31, that FilledServCharacter in
    // RecordCases.h gives as its prepared missions id.
    prepared.Attach(tID(31));
    // Without computer characters: each copy of one is stamped with the time it was made.
    prepared.SetNearbyCharacters({});
    return prepared;
}

inline std::unique_ptr<tAddPreparedMissionRequest> Add()
{
    return std::make_unique<tAddPreparedMissionRequest>(CaseReturnAddress(), kReturnMessage, Prepared(), true);
}

// The answer starts from its default constructor and is then filled by hand, unlike the request,
// which takes its values as constructor arguments.
inline std::unique_ptr<tAddPreparedMissionRequest::tAddPreparedMissionResponse> AddAnswer()
{
    auto answer = std::make_unique<tAddPreparedMissionRequest::tAddPreparedMissionResponse>();
    answer->SetResult(nSwitch::tResponse::kSuccess);
    // The getter serves as the setter: the whole mission set is assigned through what it returns.
    answer->GetPreparedMissions() = Prepared();
    return answer;
}

inline std::unique_ptr<tExistPreparedMissionRequest> Exist()
{
    return std::make_unique<tExistPreparedMissionRequest>(CaseReturnAddress(), kReturnMessage, tID(12), true);
}

inline std::unique_ptr<tExistPreparedMissionRequest::tExistPreparedMissionResponse> ExistAnswer()
{
    auto answer = std::make_unique<tExistPreparedMissionRequest::tExistPreparedMissionResponse>();
    answer->SetResult(nSwitch::tResponse::kSuccess);
    // Set to true, since a flag left at false could not be told from one that was lost and read as
    // zero.
    answer->SetExists(true);
    return answer;
}

inline std::unique_ptr<tGetPreparedMissionRequest> Get()
{
    return std::make_unique<tGetPreparedMissionRequest>(CaseReturnAddress(), kReturnMessage, tID(12), true);
}

inline std::unique_ptr<tGetPreparedMissionRequest::tGetPreparedMissionResponse> GetAnswer()
{
    auto answer = std::make_unique<tGetPreparedMissionRequest::tGetPreparedMissionResponse>();
    // The result is the bare number 2 here, as in AnswerWithResult, where AddAnswer and
    // ExistAnswer use the named kSuccess.
    answer->SetResult(2);
    answer->GetPreparedMissions() = Prepared();
    return answer;
}

inline std::unique_ptr<tUpdatePreparedMissionRequest> Update()
{
    return std::make_unique<tUpdatePreparedMissionRequest>(CaseReturnAddress(), kReturnMessage, Prepared());
}

// Serves the answers of the update and the kill request, for which the result is the one value
// set. T needs a default constructor and a SetResult that accepts an int.
template <class T>
std::unique_ptr<T> AnswerWithResult()
{
    auto answer = std::make_unique<T>();
    answer->SetResult(2);
    return answer;
}

inline std::unique_ptr<tKillPreparedMissionRequest> Kill()
{
    return std::make_unique<tKillPreparedMissionRequest>(CaseReturnAddress(), kReturnMessage, tID(12), true);
}

// One selection by itself, apart from the list that Choose sends. The apostrophe in the name puts
// a quote inside the text, which breaks a writer or reader that marks the ends of a text by quotes
// without escaping them.
inline std::unique_ptr<tChooseMissionRequest::tMissionSelection> Selection()
{
    return std::make_unique<tChooseMissionRequest::tMissionSelection>("Patrol at Ke'vos", true);
}

// Two selections with opposite flags: if the order were reversed or one flag used for both, the
// list would differ. The second name again holds an apostrophe.
inline std::unique_ptr<tChooseMissionRequest> Choose()
{
    return std::make_unique<tChooseMissionRequest>(
        CaseReturnAddress(), kReturnMessage, tChooseMissionRequest::tSelections{{"Patrol", true}, {"Esc'ort", false}},
        30000, true);
}

inline std::unique_ptr<tChooseMissionRequest::tChooseMissionResponse> Choice()
{
    // The constructor call carries the choice itself; the result isn't among its arguments and is
    // set afterwards.
    auto answer = std::make_unique<tChooseMissionRequest::tChooseMissionResponse>(1, tID(7), false);
    answer->SetResult(nSwitch::tResponse::kSuccess);
    return answer;
}

inline std::unique_ptr<tPushMatchedMission> Push()
{
    return std::make_unique<tPushMatchedMission>(CaseReturnAddress(), kReturnMessage, FilledMatchedMission(),
                                                 tPushMatchedMission::kDefaultReadyWait);
}

// Looks at the ready wait alone: two pushes with different matched missions or return addresses
// still count as the same here.
inline bool SamePush(const tPushMatchedMission& a, const tPushMatchedMission& b)
{
    return a.GetReadyWait() == b.GetReadyWait();
}

// Takes the return address but not kReturnMessage, unlike the requests above.
inline std::unique_ptr<tPushMatchedMission::tResponse> PushAnswer()
{
    return std::make_unique<tPushMatchedMission::tResponse>(CaseReturnAddress(), 6, true, tID(7));
}

// Two ids in the list, 7 then 8, so that both the length and the order matter.
inline std::unique_ptr<tReadyToPlayRequest> Ready()
{
    return std::make_unique<tReadyToPlayRequest>(CaseReturnAddress(), kReturnMessage, tReadyToPlayRequest::kPlay,
                                                 std::vector<tID>{tID(7), tID(8)});
}

// The answer to the ready request carries the mission results, which is why its case goes by the
// name MissionCompleteReport.
inline std::unique_ptr<tReadyToPlayRequest::tResponse> Report()
{
    return std::make_unique<tReadyToPlayRequest::tResponse>(FilledMissionResults(), tID(7), "Ki'ri", true);
}

inline std::unique_ptr<tMissionMatchEvent> Match()
{
    return std::make_unique<tMissionMatchEvent>(tID(7), tMissionMatchEvent::kMissionComplete);
}

// The numbers 3 and 4 differ, so exchanging them gives another event.
inline std::unique_ptr<tForfeitEvent> Forfeit()
{
    return std::make_unique<tForfeitEvent>(tID(7), 3, 4);
}

inline std::unique_ptr<tClearMissionEvent> Clear()
{
    return std::make_unique<tClearMissionEvent>(tID(7));
}

inline std::unique_ptr<tDisplayCampaignEvent> Display()
{
    return std::make_unique<tDisplayCampaignEvent>(tDisplayCampaignEvent::kEmpireFell, 3);
}

}  // namespace nMissionRequestCases

// Gathers the cases of this file. The builders have a namespace of their own because they are
// inline: two files defining a different Get() in the same namespace would break the
// one-definition rule, and the linker could quietly keep either body. A new class needs a builder
// above and an entry in this list.
std::vector<tValueCase> MissionRequestCases()
{
    using namespace nMissionRequestCases;
    using tAdd = tAddPreparedMissionRequest;
    using tExist = tExistPreparedMissionRequest;
    using tGet = tGetPreparedMissionRequest;
    using tUpdate = tUpdatePreparedMissionRequest;
    using tKill = tKillPreparedMissionRequest;
    // An entry pairs a class with the address of the builder that returns it, passed as a template
    // argument. The push goes through HeldCase and so brings its own comparison, SamePush. The
    // vector copies its elements out of the braces, so tValueCase has to stay copyable.
    return {
        WrittenCase<tAdd, &Add>("AddPreparedMissionRequest"),
        WrittenCase<tAdd::tAddPreparedMissionResponse, &AddAnswer>("AddPreparedMissionResponse"),
        WrittenCase<tExist, &Exist>("ExistPreparedMissionRequest"),
        WrittenCase<tExist::tExistPreparedMissionResponse, &ExistAnswer>("ExistPreparedMissionResponse"),
        WrittenCase<tGet, &Get>("GetPreparedMissionRequest"),
        WrittenCase<tGet::tGetPreparedMissionResponse, &GetAnswer>("GetPreparedMissionResponse"),
        WrittenCase<tUpdate, &Update>("UpdatePreparedMissionRequest"),
        WrittenCase<tUpdate::tUpdatePreparedMissionResponse,
                    &AnswerWithResult<tUpdate::tUpdatePreparedMissionResponse>>("UpdatePreparedMissionResponse"),
        WrittenCase<tKill, &Kill>("KillPreparedMissionRequest"),
        WrittenCase<tKill::tKillPreparedMissionResponse, &AnswerWithResult<tKill::tKillPreparedMissionResponse>>(
            "KillPreparedMissionResponse"),
        WrittenCase<tChooseMissionRequest::tMissionSelection, &Selection>("MissionSelection"),
        WrittenCase<tChooseMissionRequest, &Choose>("ChooseMissionRequest"),
        WrittenCase<tChooseMissionRequest::tChooseMissionResponse, &Choice>("ChooseMissionResponse"),
        HeldCase<tPushMatchedMission, &Push, &SamePush>("PushMatchedMission"),
        WrittenCase<tPushMatchedMission::tResponse, &PushAnswer>("PushMatchedMissionResponse"),
        WrittenCase<tReadyToPlayRequest, &Ready>("ReadyToPlayRequest"),
        WrittenCase<tReadyToPlayRequest::tResponse, &Report>("MissionCompleteReport"),
        WrittenCase<tMissionMatchEvent, &Match>("MissionMatchEvent"),
        WrittenCase<tForfeitEvent, &Forfeit>("ForfeitEvent"),
        WrittenCase<tClearMissionEvent, &Clear>("ClearMissionEvent"),
        WrittenCase<tDisplayCampaignEvent, &Display>("DisplayCampaignEvent"),
    };
}

}  // namespace nRecordTest
