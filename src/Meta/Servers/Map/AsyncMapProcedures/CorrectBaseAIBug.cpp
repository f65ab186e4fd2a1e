// Procedure 29: the one-time repair of a stored campaign's base computer characters.
// It takes every character (database 18), keeps for each base of the controller's list
// the first base computer character standing there that fits it, removes every other
// one (25; skipped when there is none), and marks the map description corrected (38,
// 40). Answers are not looked at, so a failed store leaves the mark unset and the
// repair runs again at the next start.
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/KillCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapDescRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapDescStore.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/Map/AsyncMapProcedures/MapProcedures.h"
#include "Meta/Servers/Map/AsyncMapProcedures/MapTurnWork.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"
#include "switch/SwitchAccess.h"

namespace nAsyncMapProcedures {

namespace {

using namespace nStoredProcedureArguments;

constexpr uint32_t kRepairGetCharacters = 18;
constexpr uint32_t kRepairKillCharacters = 25;

void RepairLog(const char* line)
{
    nLog::InfoStream << line << nLog::EndMessage;
}

// The states run from 29 to 33, and each request names the state that takes its answer. State 31
// is used only when characters are removed; the other path jumps from 30 to 32.
class tCorrectBaseAIBug : public nSwitch::tAsyncProcedure {
public:
    tCorrectBaseAIBug(tMapRelayS*, tMapCtlrS* controller) : fpMapCtlrS(controller)
    {
        QV_VALIDATE_TEXT(controller != nullptr, "fpMapCtlrS");
        AddState(kCorrectBaseAIBug, EndOnThrow(*this, [this](const nDataStore::tBuffer*) {
                     Next();
                     RepairLog("Fix BaseAIBug: Requesting all characters");
                     SendToDatabase(kRepairGetCharacters, tGetCharactersRequest(GetAddress(), MessageID(30), false));
                 }));
        AddState(30, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) { OnCharacters(data); }));
        // Reached once the database has answered the removal. The answer only sets the pace: the
        // description is not asked for before it.
        AddState(31, EndOnThrow(*this, [this](const nDataStore::tBuffer*) {
                     RepairLog("Fix BaseAIBug: Extra Base AIs deleted");
                     Next();
                     AskDescription();
                 }));
        AddState(32, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) {
                     tMetaMapDescRequest::tResponse response;
                     ReadProcedureRecord(data, response);
                     RepairLog("Fix BaseAIBug: Noting correction in database");
                     Next();
                     // The description goes back as it was read with one flag changed, so the
                     // map's size is kept. tInitialize reads this flag at start-up to decide
                     // whether to send this procedure's message.
                     tMetaMapDesc description = response.GetDescription();
                     description.SetCorrectedBaseAIs(true);
                     SendToDatabase(kDbStoreMapDesc, tMetaMapDescStore(GetAddress(), MessageID(33), description));
                 }));
        AddState(33, [this](const nDataStore::tBuffer*) {
            RepairLog("Fix BaseAIBug: Done!");
            RepairLog("Fix BaseAIBug: NOTE: This should only occur ONCE!");
            Next();
        });
        Next();
    }

private:
    void AskDescription() { SendToDatabase(kDbGetMapDesc, tMetaMapDescRequest(GetAddress(), MessageID(32), true)); }

    // Works in two passes: the first marks the characters to keep by clearing their IDs, the
    // second gathers the base characters that still have one.
    void OnCharacters(const nDataStore::tBuffer* data)
    {
        tGetCharactersRequest::tGetCharactersResponse response;
        ReadProcedureRecord(data, response);
        RepairLog("Fix BaseAIBug: Now figuring out which ones to keep");
        // A local list, so clearing an ID below marks the entry here and changes nothing in the
        // database.
        std::vector<tServCharacter> characters = response.GetCharacters();
        size_t kept = 0;
        // Each base claims at most one character, in list order. With three fitting base
        // characters on a hex with one base, one is kept and two are removed.
        for (const tMapCtlrS::tEmpireBase& base : fpMapCtlrS->GetBaseList()) {
            for (tServCharacter& character : characters) {
                if (character.GetID().IsValid() && character.GetLocation() == base.fPosition && character.IsBaseAI() &&
                    FitsBase(character, base)) {
                    // The cleared ID also stops a later base from claiming the same character,
                    // since the test above asks for a valid one.
                    character.SetID(nDatabase::tID());
                    ++kept;
                    break;
                }
            }
        }
        std::vector<nDatabase::tID> removals;
        // Characters that are not base computer characters are left alone. A base character on a
        // hex without a base was never claimed, so it is removed.
        for (const tServCharacter& character : characters)
            if (character.GetID().IsValid() && character.IsBaseAI())
                removals.push_back(character.GetID());
        nLog::InfoStream << "Fix BaseAIBug: Keeping " << kept << " and removing " << removals.size() << " Base AIs"
                         << nLog::EndMessage;
        if (removals.empty()) {
            // No removal is sent, so no answer for state 31 would ever come; the procedure goes
            // straight to the state that awaits the description.
            GoToCode(32);
            AskDescription();
            return;
        }
        Next();
        tKillCharactersRequest kill(GetAddress(), MessageID(31));
        kill.SetCharacterIDs(removals);
        SendToDatabase(kRepairKillCharacters, kill);
    }

    tMapCtlrS* fpMapCtlrS;
};

}  // namespace

// The counterpart of BaseShip in CreateBaseAIs.cpp, which gives flag 1 class 16, flag 2 class 15,
// flag 4 class 14, flags 8 and 16 class 19, and a planet class 18. A change to one table has to be
// followed in the other, or the repair would remove characters that were made correctly.
bool FitsBase(const tServCharacter& character, const tMapCtlrS::tEmpireBase& base)
{
    // The guard has to stay in scope for as long as the ship list is read.
    tLockedPtrGuard<tServCharacter::tShipList> ships = character.GetShipCache();
    // Exactly one ship is required, which also keeps front() from being called on an empty list.
    if (ships->size() != 1)
        return false;
    switch (ships->front().GetClassType()) {
    case 13:
    case 19:
        // Either flag will do: base type 16 gives 16 & 24 = 16 and fits, base type 4 gives 0 and
        // does not.
        return (base.fBaseType & (8u | 16u)) != 0;
    case 14:
        return (base.fBaseType & 4u) != 0;
    case 15:
        return (base.fBaseType & 2u) != 0;
    case 16:
        return (base.fBaseType & 1u) != 0;
    // Decided by the planet alone; the base flags are not looked at.
    case 18:
        return base.fPlanetType > 0;
    default:
        return false;
    }
}

tMade MakeCorrectBaseAIBug(tMapRelayS* relay, tMapCtlrS* controller)
{
    return tMade(new tCorrectBaseAIBug(relay, controller));
}

}  // namespace nAsyncMapProcedures
