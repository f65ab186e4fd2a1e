/*
 * Ends a character's move: the stored destination becomes the location, the move fields are
 * cleared and the other servers are told. The character is read for update, and each branch ends
 * its hold before the common answer at the end. Messages go out after the database update, so they
 * speak of a move already written.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBMapProc/MoveProcedures.h"
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/CommitGate.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/RequestAssignCombatDamagePrestige.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/MissionEvents.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/NotifierAgent.h"
#include "switch/SwitchAccess.h"

namespace nAsyncDatabaseProcedure {

using namespace nStoredProcedureArguments;

namespace {
// The map server's procedure that awards the combat prestige owed.
constexpr uint32_t kMapPrestigeID = 22;
// The mission matcher's procedure that matches a character.
constexpr uint32_t kMatchID = 2;

}  // namespace

tMoveCompleted::tMoveCompleted(tAsyncDatabase* database) : tAsyncDatabaseProcedure(database)
{
    AddRequestStep<tMetaMapMoveRequest>(kCode, [this](tMetaMapMoveRequest& request) {
        uint32_t result = kMoveDone;
        // These blanks stay in the answer unless a move is really completed below; only that
        // branch fills in the ID and hex.
        tMetaMapMoveRequest::tMetaMapMoveResponse response(nDatabase::tID(), tHexPoint(-1, -1), 0, "");
        tCharacterList characters;
        if (request.GetCharacterID().IsValid())
            fpAsyncDatabase->GetCharacters(tIDList{request.GetCharacterID()}, characters, false);
        HoldAll(characters);
        // No record gives kMoveNoCharacter, two or more give kMoveFailed; either way the holds go
        // back unchanged.
        if (characters.size() != 1) {
            GiveBackHolds();
            result = characters.empty() ? kMoveNoCharacter : kMoveFailed;
        } else if (characters.front().HasMoveDestination()) {
            tServCharacter& character = characters.front();
            const nDatabase::tID id = character.GetID();
            response.SetCharacterID(id);
            response.SetHex(character.GetMoveDestination());
            // The destination is copied to the response and the location before it is overwritten
            // with (-1, -1); clearing it earlier would lose the hex.
            character.SetLocation(character.GetMoveDestination());
            character.SetMoveCompletes(0);
            character.SetMoveDestination(tHexPoint(-1, -1));
            fpAsyncDatabase->UpdateCharacter(character);
            // UpdateCharacter ends the hold with the write, so the procedure must no longer count
            // it as its own.
            Handed(id);
            tNotifierAgent notifier;
            notifier.NotifyCharacterListChanged();
            notifier.NotifyCharacterMoved(id);
            if (character.HasFlagBit9())
                tCommitGate::SendThrough(tAddressMgr::Instance()->GetMapRelayAddress(), kMapPrestigeID,
                                         tRequestAssignCombatDamagePrestige(id));
            tCommitGate::SendThrough(tAddressMgr::Instance()->GetMissionMatcherRelayAddress(), kMatchID,
                                     tMissionMatchEvent(id, tMissionMatchEvent::kMove));
        } else {
            // A character that is not moving is unlocked without a write. The result stays
            // kMoveDone, so a repeated completion is no error, but its answer carries the blank ID
            // and hex.
            fpAsyncDatabase->UnlockCharacter(&characters.front());
            Handed(characters.front().GetID());
        }
        response.SetResult(result);
        Answer(request, response);
    });
    Next();
}

tMoveCompleted::~tMoveCompleted() = default;

}  // namespace nAsyncDatabaseProcedure
