// The ask-and-store family of the player relay: prestige, open bids, rank and medals.
#include "Meta/MetaDatabase/ClientCharacter.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/EndOnThrow.h"
#include "Meta/Servers/NotifierAgent.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "MetaClient/MetaClientPlayer/AsyncClientPlayerProcedures/ClientPlayerProcedures.h"
#include "MetaClient/MetaClientPlayer/AsyncClientPlayerProcedures/PlayerProcedureSteps.h"
#include "common/Log/LogStream.h"
#include "network/VQXPlayer.h"
#include "switch/SwitchAccess.h"

namespace nAsyncClientPlayerProcedures {

namespace {

// Joins two adjacent literals at compile time, so the argument must itself be a string literal.
#define QV_PLAYER_PROCEDURE_SOURCE(name)                                                                               \
    "MetaClient\\MetaClientPlayer\\AsyncClientPlayerProcedures\\AsyncClientPlayerProcedures_" name
constexpr const char* kPrestigeSource = QV_PLAYER_PROCEDURE_SOURCE("CharacterPrestigeChanged");
constexpr const char* kBidsSource = QV_PLAYER_PROCEDURE_SOURCE("CharacterBidsChanged");
constexpr const char* kRankSource = QV_PLAYER_PROCEDURE_SOURCE("CharacterRankChanged");
constexpr const char* kMedalsSource = QV_PLAYER_PROCEDURE_SOURCE("CharacterMedalsChanged");
#undef QV_PLAYER_PROCEDURE_SOURCE

}  // namespace

// The body lives in this source file, so it is instantiated only for the request types used by the
// constructors below. A new member of the family defined elsewhere would not link without an
// explicit instantiation here.
template <class tRequest, class tResponse>
tAskAndStore<tRequest, tResponse>::tAskAndStore(const tAskInfo& info) : fInfo(info)
{
    AddState(fInfo.fCode, nServerProcedures::EndOnThrow(*this, [this](const nDataStore::tBuffer*) {
                 LogStep(fInfo.fLogText);
                 // Moves to the second state before anything is sent, so an answer that comes back
                 // at once on another thread finds the procedure waiting for it.
                 Next();
                 const tRefPtr<nSwitch::tAddress> server = CheckedAddress(
                     tAddressMgr::Instance()->GetCharacterRelayAddress(),
                     "tAddressMgr::Instance()->GetCharacterRelayAddress()", fInfo.fSource, fInfo.fAddressLine);
                 if (!server.IsValid()) {
                     // Next has already left the procedure waiting for an answer that will not
                     // come, so it must be ended by hand.
                     Finish();
                     return;
                 }
                 // For prestige, code 5, this asks the server's 18 and names state 6 for the
                 // answer. 6 is also the first code of the bids procedure; the procedure id in the
                 // upper half of the return id keeps the two apart.
                 nSwitch::tSwitchAccess::Get().Send(
                     *server, fInfo.fServerCode,
                     tRequest(GetAddress(), MessageID(static_cast<int16_t>(fInfo.fCode + 1)), PlayerCharacterID()));
             }));
    AddState(static_cast<uint16_t>(fInfo.fCode + 1),
             nServerProcedures::EndOnThrow(*this, [this](const nDataStore::tBuffer* data) {
                 tResponse response;
                 ReadProcedureRecord(data, response);
                 Next();
                 // The state has already been advanced, so a failed result just returns: the text
                 // is logged, Store is not called and the player's old value stays.
                 if (response.GetResult() != 0) {
                     nLog::ErrorStream << fInfo.fFailureText << nLog::EndMessage;
                     return;
                 }
                 Store(response);
             }));
    // Enters the first state. Store is pure virtual here and is reached only from the stored step,
    // which runs after the derived object is complete; it must not be called from this
    // constructor.
    Next();
}

tCharacterPrestigeChanged::tCharacterPrestigeChanged()
    : tAskAndStore({kCharacterPrestigeChanged, "MetaClient: kCharacterPrestigeChanged", kServerGetCharacterPrestige,
                    "Did not get character prestige", kPrestigeSource, 66})
{
}

void tCharacterPrestigeChanged::Store(const tPrestigeRequest::tGetCharacterPrestigeResponse& response)
{
    // Read before the guard below is taken, as PlayerCharacterID locks the character itself.
    const nDatabase::tID id = PlayerCharacterID();
    {
        tLockedPtrGuard<tClientCharacter> character = ProgramPlayer().GetLockedCharacter();
        // With no character there is nothing to update, and the return also skips the event.
        if (character.Get() == nullptr)
            return;
        character->SetCurrentPrestige(static_cast<int32_t>(response.GetPrestige()));
    }
    // Sent after the block has released the character, so the lock is not held during the send.
    tNotifierAgent().NotifyCharacterEvent13(id);
}

tCharacterBidsChanged::tCharacterBidsChanged()
    : tAskAndStore({kCharacterBidsChanged, "MetaClient: kCharacterBidsChanged", kServerGetCharacterOpenBids,
                    "Did not get character open bids", kBidsSource, 65})
{
}

// Has to exist because Store is pure virtual. A failed answer is still logged by the base before
// this point.
void tCharacterBidsChanged::Store(const tBidsRequest::tGetCharacterOpenBidShipIDsResponse&) {}

tCharacterRankChanged::tCharacterRankChanged()
    : tAskAndStore({kCharacterRankChanged, "MetaClient: kCharacterRankChanged", kServerGetCharacterRank,
                    "Did not get character rank", kRankSource, 66})
{
}

// Unlike prestige, a new rank publishes no event; readers see it the next time they look at the
// character.
void tCharacterRankChanged::Store(const tRankRequest::tGetCharacterRankResponse& response)
{
    tLockedPtrGuard<tClientCharacter> character = ProgramPlayer().GetLockedCharacter();
    if (character.Get() != nullptr)
        character->SetRank(static_cast<int32_t>(response.GetRank()));
}

tCharacterMedalsChanged::tCharacterMedalsChanged()
    : tAskAndStore({kCharacterMedalsChanged, "MetaClient: kCharacterMedalsChanged", kServerGetCharacterMedals,
                    "Did not get character medals", kMedalsSource, 66})
{
}

// The guard must be held across the setter, which relies on its caller for the lock. Without a
// character the answer is dropped silently.
void tCharacterMedalsChanged::Store(const tMedalsRequest::tGetCharacterMedalsResponse& response)
{
    tLockedPtrGuard<tClientCharacter> character = ProgramPlayer().GetLockedCharacter();
    if (character.Get() != nullptr)
        character->SetMedalsLocked(response.GetMedals());
}

}  // namespace nAsyncClientPlayerProcedures
