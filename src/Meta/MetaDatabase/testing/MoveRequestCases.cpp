// The move, tension, battle and empire records of the set "requests".
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/EconomicStatusRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/GetNearestBaseRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/GetPoliticalTensionMatrixRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/GetPoliticalTensionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/GetStartLocationRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/LogonInformationRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapMoveRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MoveAIRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/ProcessBattleRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/RequestAssignCombatDamagePrestige.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/RequestBaseTransitionVictoryPointAdjustment.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/RequestChangeHexAttribute.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/RequestEmpireStatus.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/TakeCensusRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/UpdatePoliticalTensionMatrixRequest.h"
#include "Meta/MetaDatabase/testing/RecordCases.h"
#include "Meta/MetaDatabase/testing/RequestCaseSupport.h"
#include "Meta/MetaDatabase/testing/RequestCases.h"

#include <memory>
#include <vector>

namespace nRecordTest {

namespace nMoveCases {

using namespace nStoredProcedureArguments;

// For requests built from nothing but the address and message id their answer goes back to: here
// the AI move and the tension matrix request. A request with further arguments needs a builder of
// its own.
template <class T>
std::unique_ptr<T> Bare()
{
    return std::make_unique<T>(CaseReturnAddress(), kCaseReturnMessageID);
}

// For answers where the result is enough, and the starting point of NearestBaseFound, which adds a
// position. T needs a default constructor, so an answer that takes its values in the constructor,
// such as StartFound's, is built separately.
template <class T>
std::unique_ptr<T> Answered()
{
    auto answer = std::make_unique<T>();
    answer->SetResult(0);
    return answer;
}

// Gives the four tension builders below one common matrix. It is handed out as const, since a
// change made for one case would otherwise show up in the others.
inline const tPoliticalTensionMatrix& Tension()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid after the call. The language makes this first initialisation happen once even if
    // several threads arrive together.
    static const std::unique_ptr<nDatabase::tDatabaseObject> tension = FilledTension();
    // A cast to a reference can't give null: a record of another class throws std::bad_cast.
    return dynamic_cast<const tPoliticalTensionMatrix&>(*tension);
}

// Uses id 7 and hex (5, 5), the same pair that Moved answers with, so the two records read as one
// exchange.
inline std::unique_ptr<tMetaMapMoveRequest> Move()
{
    return std::make_unique<tMetaMapMoveRequest>(CaseReturnAddress(), kCaseReturnMessageID, nDatabase::tID(7),
                                                 tHexPoint(5, 5), 12345);
}

inline std::unique_ptr<tMetaMapMoveRequest::tMetaMapMoveResponse> Moved()
{
    // 1800000000 lies between 2 to the 30th and 2 to the 31st, so it takes 31 bits: storing it in
    // two or three bytes would change it, while a signed 32-bit field still holds it.
    auto answer = std::make_unique<tMetaMapMoveRequest::tMetaMapMoveResponse>(nDatabase::tID(7), tHexPoint(5, 5),
                                                                              1800000000u, "alice");
    // The result is not part of the constructor call and has to be set separately; 2 also differs
    // from the 0 that Answered gives.
    answer->SetResult(2);
    return answer;
}

// The coordinates 4 and 5 differ, so a hex written with its axes exchanged would not match.
inline std::unique_ptr<tGetNearestBaseRequest> NearestBase()
{
    return std::make_unique<tGetNearestBaseRequest>(CaseReturnAddress(), kCaseReturnMessageID, 2, tHexPoint(4, 5));
}

inline std::unique_ptr<tGetNearestBaseRequest::tGetNearestBaseResponse> NearestBaseFound()
{
    // Starts from the shared helper for the result, then adds the one value this answer has of its
    // own.
    auto answer = Answered<tGetNearestBaseRequest::tGetNearestBaseResponse>();
    answer->SetPosition(tHexPoint(1, 2));
    return answer;
}

inline std::unique_ptr<tGetStartLocationRequest> StartLocation()
{
    return std::make_unique<tGetStartLocationRequest>(CaseReturnAddress(), kCaseReturnMessageID, 3);
}

// The hex (0, 7) covers a coordinate of zero beside one that isn't, so a zero taken for a missing
// value would be noticed.
inline std::unique_ptr<tGetStartLocationRequest::tGetStartLocationResponse> StartFound()
{
    auto answer = std::make_unique<tGetStartLocationRequest::tGetStartLocationResponse>(tHexPoint(0, 7));
    answer->SetResult(0);
    return answer;
}

// The 4 comes back as the first value of the economic status in EconomyFound.
inline std::unique_ptr<tEconomicStatusRequest> Economy()
{
    return std::make_unique<tEconomicStatusRequest>(CaseReturnAddress(), kCaseReturnMessageID, 4);
}

inline std::unique_ptr<tEconomicStatusRequest::tEconomicStatusResponse> EconomyFound()
{
    // 0.25 is a power of two and so exact in a float: it can be written, read and compared with no
    // rounding. The 4 is the one asked for in Economy.
    auto answer =
        std::make_unique<tEconomicStatusRequest::tEconomicStatusResponse>(tEmpireEconomicStatus(4, 120, 0.25f), 900, 6);
    answer->SetResult(0);
    return answer;
}

// Asks for the pair 0 and 1, which the matrix from Tension() does hold: its row 0 has an entry 1
// with the value 100 and the ratio 0.25.
inline std::unique_ptr<tGetPoliticalTensionRequest> TensionText()
{
    return std::make_unique<tGetPoliticalTensionRequest>(CaseReturnAddress(), kCaseReturnMessageID, 0, 1);
}

// The answer is worked out from a request and the matrix, so the builder makes the request first,
// by calling TensionText(). That temporary lives until the return statement ends, which covers the
// constructor but nothing later.
inline std::unique_ptr<tGetPoliticalTensionRequest::tGetPoliticalTensionResponse> TensionSentence()
{
    return std::make_unique<tGetPoliticalTensionRequest::tGetPoliticalTensionResponse>(*TensionText(), Tension());
}

// Its request needs no builder of its own and comes from Bare in the list below.
inline std::unique_ptr<tGetPoliticalTensionMatrixRequest::tGetPoliticalTensionMatrixResponse> Matrix()
{
    auto answer = std::make_unique<tGetPoliticalTensionMatrixRequest::tGetPoliticalTensionMatrixResponse>(Tension());
    answer->SetResult(0);
    return answer;
}

// Sends the whole shared matrix, and MatrixUpdated answers with the same one.
inline std::unique_ptr<tUpdatePoliticalTensionMatrixRequest> MatrixUpdate()
{
    return std::make_unique<tUpdatePoliticalTensionMatrixRequest>(CaseReturnAddress(), kCaseReturnMessageID, Tension());
}

inline std::unique_ptr<tUpdatePoliticalTensionMatrixRequest::tUpdatePoliticalTensionMatrixResponse> MatrixUpdated()
{
    auto answer =
        std::make_unique<tUpdatePoliticalTensionMatrixRequest::tUpdatePoliticalTensionMatrixResponse>(Tension());
    answer->SetResult(0);
    return answer;
}

// Built without a return address or message id, as are the combat prestige, base transition and
// hex change requests.
inline std::unique_ptr<tLogonInformationRequest> LogonInformation()
{
    return std::make_unique<tLogonInformationRequest>(3);
}

// The three numbers 2, 1 and 6 are all different, so two of them trading places would give another
// record.
inline std::unique_ptr<tProcessBattleRequest> Battle()
{
    return std::make_unique<tProcessBattleRequest>(CaseReturnAddress(), kCaseReturnMessageID, tHexPoint(3, 4), 2, 1, 6,
                                                   true);
}

inline std::unique_ptr<tRequestAssignCombatDamagePrestige> CombatPrestige()
{
    return std::make_unique<tRequestAssignCombatDamagePrestige>(nDatabase::tID(7));
}

inline std::unique_ptr<tRequestBaseTransitionVictoryPointAdjustment> BaseTransition()
{
    return std::make_unique<tRequestBaseTransitionVictoryPointAdjustment>(
        tHexPoint(3, 4), 4, 2, tRequestBaseTransitionVictoryPointAdjustment::kRemoved);
}

// The inner values 5, 1 and 2 form an object of their own that is passed whole, next to the outer
// 3 and 1 and the hex (3, 5).
inline std::unique_ptr<tRequestChangeHexAttribute> ChangeHex()
{
    return std::make_unique<tRequestChangeHexAttribute>(3, 1, tRequestChangeHexAttribute::tPlayLoad(5, 1, 2),
                                                        tHexPoint(3, 5));
}

inline std::unique_ptr<tRequestEmpireStatus> EmpireStatus()
{
    return std::make_unique<tRequestEmpireStatus>(CaseReturnAddress(), kCaseReturnMessageID, 6);
}

inline std::unique_ptr<tRequestEmpireStatus::tRequestEmpireStatusResponse> EmpireFallen()
{
    auto answer = std::make_unique<tRequestEmpireStatus::tRequestEmpireStatusResponse>();
    // This answer is filled through a status and not, like the others here, through a result.
    answer->SetStatus(1);
    return answer;
}

// The -1 covers a negative argument: read back as an unsigned 32-bit number it would become
// 4294967295.
inline std::unique_ptr<tTakeCensusRequest> Census()
{
    return std::make_unique<tTakeCensusRequest>(CaseReturnAddress(), kCaseReturnMessageID, 100, -1);
}

}  // namespace nMoveCases

// Gathers the cases of this file. The builders are brought in by a using directive inside the
// function, so names as short as Move or Battle don't spread into nRecordTest, which the test
// files share.
std::vector<tValueCase> MoveRequestCases()
{
    using namespace nMoveCases;
    using tMoveAIAnswer = tMoveAIRequest::tMoveAIRequestResponse;
    using tBattleAnswer = tProcessBattleRequest::tProcessBattleRequestResponse;
    using tCensusAnswer = tTakeCensusRequest::tTakeCensusRequestResponse;
    // Where a class needs no builder of its own, the entry names an instance of Bare or Answered
    // for that class. The class is therefore written twice in such a line, and both must be
    // changed together. The text at the end is the name of the case.
    return {
        WrittenCase<tMetaMapMoveRequest, &Move>("MetaMapMoveRequest"),
        WrittenCase<tMetaMapMoveRequest::tMetaMapMoveResponse, &Moved>("MetaMapMoveResponse"),
        WrittenCase<tMoveAIRequest, &Bare<tMoveAIRequest>>("MoveAIRequest"),
        WrittenCase<tMoveAIAnswer, &Answered<tMoveAIAnswer>>("MoveAIRequestResponse"),
        WrittenCase<tGetNearestBaseRequest, &NearestBase>("GetNearestBaseRequest"),
        WrittenCase<tGetNearestBaseRequest::tGetNearestBaseResponse, &NearestBaseFound>("GetNearestBaseResponse"),
        WrittenCase<tGetStartLocationRequest, &StartLocation>("GetStartLocationRequest"),
        WrittenCase<tGetStartLocationRequest::tGetStartLocationResponse, &StartFound>("GetStartLocationResponse"),
        WrittenCase<tEconomicStatusRequest, &Economy>("EconomicStatusRequest"),
        WrittenCase<tEconomicStatusRequest::tEconomicStatusResponse, &EconomyFound>("EconomicStatusResponse"),
        WrittenCase<tGetPoliticalTensionRequest, &TensionText>("GetPoliticalTensionRequest"),
        WrittenCase<tGetPoliticalTensionRequest::tGetPoliticalTensionResponse, &TensionSentence>(
            "GetPoliticalTensionResponse"),
        WrittenCase<tGetPoliticalTensionMatrixRequest, &Bare<tGetPoliticalTensionMatrixRequest>>(
            "GetPoliticalTensionMatrixRequest"),
        WrittenCase<tGetPoliticalTensionMatrixRequest::tGetPoliticalTensionMatrixResponse, &Matrix>(
            "GetPoliticalTensionMatrixResponse"),
        WrittenCase<tUpdatePoliticalTensionMatrixRequest, &MatrixUpdate>("UpdatePoliticalTensionMatrixRequest"),
        WrittenCase<tUpdatePoliticalTensionMatrixRequest::tUpdatePoliticalTensionMatrixResponse, &MatrixUpdated>(
            "UpdatePoliticalTensionMatrixResponse"),
        WrittenCase<tLogonInformationRequest, &LogonInformation>("LogonInformationRequest"),
        WrittenCase<tProcessBattleRequest, &Battle>("ProcessBattleRequest"),
        WrittenCase<tBattleAnswer, &Answered<tBattleAnswer>>("ProcessBattleRequestResponse"),
        WrittenCase<tRequestAssignCombatDamagePrestige, &CombatPrestige>("RequestAssignCombatDamagePrestige"),
        WrittenCase<tRequestBaseTransitionVictoryPointAdjustment, &BaseTransition>(
            "RequestBaseTransitionVictoryPointAdjustment"),
        WrittenCase<tRequestChangeHexAttribute, &ChangeHex>("RequestChangeHexAttribute"),
        WrittenCase<tRequestEmpireStatus, &EmpireStatus>("RequestEmpireStatus"),
        WrittenCase<tRequestEmpireStatus::tRequestEmpireStatusResponse, &EmpireFallen>("RequestEmpireStatusResponse"),
        WrittenCase<tTakeCensusRequest, &Census>("TakeCensusRequest"),
        WrittenCase<tCensusAnswer, &Answered<tCensusAnswer>>("TakeCensusRequestResponse"),
    };
}

}  // namespace nRecordTest
