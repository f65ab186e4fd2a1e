// The turn and time records of the set "requests".
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/CauseTurnBreak.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/RegisterForTurnBreakRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/ToggleTimeRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnAnnouncement.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnRequest.h"
#include "Meta/MetaDatabase/testing/RecordCases.h"
#include "Meta/MetaDatabase/testing/RequestCaseSupport.h"
#include "Meta/MetaDatabase/testing/RequestCases.h"

#include <memory>
#include <vector>

namespace nRecordTest {

namespace nTimeCases {

using namespace nStoredProcedureArguments;

// Seven numbers, no two alike, so a field written or read in another's place comes back with a
// different value. Registered and Announcement both carry this time.
inline tCurrentTime FilledTime()
{
    return tCurrentTime(12, 50, 1000, 2163, 0, 7, 20);
}

// Without its password: the hash's salt differs from process to process.
inline const tCampaignInfo& FilledInfo()
{
    // Built on the first call and then shared by Turn and TurnAnswer, so both carry the same
    // campaign. The password is cleared before the record leaves the lambda, so no caller can get
    // the salted form.
    static const std::unique_ptr<nDatabase::tDatabaseObject> info = [] {
        std::unique_ptr<nDatabase::tDatabaseObject> record = FilledCampaignInfo();
        dynamic_cast<tCampaignInfo&>(*record).ClearServerPassword();
        return record;
    }();
    // The filler hands back the base class, so the cast is checked: a record of another class
    // throws std::bad_cast here instead of being read as a campaign.
    return dynamic_cast<const tCampaignInfo&>(*info);
}

inline std::unique_ptr<tCauseTurnBreak> CauseTurnBreak()
{
    // The return address and message id are those every request case here shares; the one-way
    // records below, Toggle and Announcement, take neither.
    return std::make_unique<tCauseTurnBreak>(CaseReturnAddress(), kCaseReturnMessageID);
}

inline std::unique_ptr<tRegisterForTurnBreakRequest> Register()
{
    return std::make_unique<tRegisterForTurnBreakRequest>(CaseReturnAddress(), kCaseReturnMessageID,
                                                          nSwitch::tUniqueName("", "Ship server"), 3);
}

inline std::unique_ptr<tRegisterForTurnBreakRequest::tRegisterForTurnBreakResponse> Registered()
{
    auto answer = std::make_unique<tRegisterForTurnBreakRequest::tRegisterForTurnBreakResponse>(FilledTime());
    // The constructor takes only the time, so the result is set apart from it, as in TurnAnswer.
    answer->SetResult(0);
    return answer;
}

inline std::unique_ptr<tToggleTimeRequest> Toggle()
{
    return std::make_unique<tToggleTimeRequest>(true);
}

inline std::unique_ptr<tTurnAnnouncement> Announcement()
{
    return std::make_unique<tTurnAnnouncement>(FilledTime(), true);
}

inline std::unique_ptr<tTurnRequest> Turn()
{
    return std::make_unique<tTurnRequest>(CaseReturnAddress(), kCaseReturnMessageID, FilledInfo());
}

inline std::unique_ptr<tTurnRequest::tTurnResponse> TurnAnswer()
{
    auto answer = std::make_unique<tTurnRequest::tTurnResponse>(FilledInfo());
    answer->SetResult(0);
    return answer;
}

}  // namespace nTimeCases

std::vector<tValueCase> TimeRequestCases()
{
    using namespace nTimeCases;
    // Each filler is a template argument and not a captured value, because a tValueCase holds
    // plain function pointers. A new record therefore needs a filler without parameters that
    // returns a unique_ptr to exactly the class named beside it, and a line here; the label is
    // free text that the compiler does not check against the class.
    return {WrittenCase<tCauseTurnBreak, &CauseTurnBreak>("CauseTurnBreak"),
            WrittenCase<tRegisterForTurnBreakRequest, &Register>("RegisterForTurnBreakRequest"),
            WrittenCase<tRegisterForTurnBreakRequest::tRegisterForTurnBreakResponse, &Registered>(
                "RegisterForTurnBreakResponse"),
            WrittenCase<tToggleTimeRequest, &Toggle>("ToggleTimeRequest"),
            WrittenCase<tTurnAnnouncement, &Announcement>("TurnAnnouncement"),
            WrittenCase<tTurnRequest, &Turn>("TurnRequest"),
            WrittenCase<tTurnRequest::tTurnResponse, &TurnAnswer>("TurnResponse")};
}

}  // namespace nRecordTest
