/*
 * Keeps the local player's record in step with the servers: a message on the player relay starts a
 * procedure, which asks a server and stores the answer. The three procedures written out here run
 * in two states: the first advances, checks the address and sends, and the second reads the
 * answer, advances and updates the record. The player's character and supply dock are shared with
 * other threads and are touched only through locking guards, which are released before an event is
 * published. The helpers at the top also serve the smaller single-value procedures, and
 * RegisterCreators ties the codes to the classes.
 */
#include "MetaClient/MetaClientPlayer/AsyncClientPlayerProcedures/ClientPlayerProcedures.h"

#include "Meta/MetaDatabase/ClientCharacter.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharacterPositionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetClientCharacterRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/GetSupplyDockInfoRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/SupplyDockInfo.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/EndOnThrow.h"
#include "Meta/Servers/NotifierAgent.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "MetaClient/MetaClientPlayer/AsyncClientPlayerProcedures/PlayerProcedureSteps.h"
#include "MetaClient/MetaClientPlayer/PlayerRelayC.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"
#include "network/VQXPlayer.h"
#include "switch/SwitchAccess.h"

using namespace nStoredProcedureArguments;

namespace {

constexpr const char* kChangeSource =
    "MetaClient\\MetaClientPlayer\\AsyncClientPlayerProcedures\\AsyncClientPlayerProcedures_CharacterChange";
constexpr const char* kTeleportSource =
    "MetaClient\\MetaClientPlayer\\AsyncClientPlayerProcedures\\AsyncClientPlayerProcedures_PlayerTeleported";
constexpr const char* kDockSource =
    "MetaClient\\MetaClientPlayer\\AsyncClientPlayerProcedures\\AsyncClientPlayerProcedures_GetSupplyDockInfo";
// These numbers are handed to the validation reports as the line beside the source texts above.
// They are fixed values and do not follow the position of the checks in this file.
constexpr int kChangeAddressLine = 80;
constexpr int kChangeIDLine = 106;
constexpr int kTeleportAddressLine = 65;
constexpr int kHexXLine = 90;
constexpr int kHexYLine = 91;
constexpr int kDockAddressLine = 66;
constexpr const char* kCharacterServerText = "tAddressMgr::Instance()->GetCharacterRelayAddress()";
constexpr const char* kShipServerText = "tAddressMgr::Instance()->GetShipRelayAddress()";

}  // namespace

namespace nAsyncClientPlayerProcedures {

// Returns a copy of the ID and drops the lock on return, so the value may be used after the
// character has changed or gone. Without a character the result is a default ID, which the asking
// steps send as it is. The steps here call it before they take the guard themselves.
nDatabase::tID PlayerCharacterID()
{
    tLockedPtrGuard<tClientCharacter> character = ProgramPlayer().GetLockedCharacter();
    return character.Get() != nullptr ? character->GetID() : nDatabase::tID();
}

// Tests two things: that the reference points at an address, and that this address is itself
// filled in. Either failure is reported at the caller's source and line and gives an empty
// reference, so the caller has to test only IsValid on the result.
tRefPtr<nSwitch::tAddress> CheckedAddress(const tRefPtr<nSwitch::tAddress>& address, const char* text,
                                          const char* source, int line)
{
    const bool addressed = address.IsValid() && address->IsValid();
    QV_VALIDATE_TEXT_AT(addressed, text, source, line);
    return addressed ? address : tRefPtr<nSwitch::tAddress>();
}

void LogStep(const char* text)
{
    nLog::InfoStream << text << nLog::EndMessage;
}

tCharacterChange::tCharacterChange()
{
    AddState(kCharacterChange, nServerProcedures::EndOnThrow(*this, [this](const nDataStore::tBuffer*) {
                 LogStep("MetaClient: kCharacterChange (Player)");
                 // Advances before the send, so the answer cannot arrive while the procedure is
                 // still in its asking state.
                 Next();
                 const tRefPtr<nSwitch::tAddress> server =
                     CheckedAddress(tAddressMgr::Instance()->GetCharacterRelayAddress(), kCharacterServerText,
                                    kChangeSource, kChangeAddressLine);
                 if (!server.IsValid()) {
                     // No request goes out, so no answer would ever move the procedure on; Finish
                     // ends it.
                     Finish();
                     return;
                 }
                 // The answer is directed to state 3 of this procedure. 3 is also the relay's code
                 // for tPlayerTeleported, but the return id carries the procedure id too, so the
                 // answer comes here and starts no new procedure.
                 nSwitch::tSwitchAccess::Get().Send(*server, kServerGetClientCharacter,
                                                    tGetClientCharacterRequest(GetAddress(),
                                                                               MessageID(kCharacterChange + 1),
                                                                               PlayerCharacterID(), false));
             }));
    AddState(kCharacterChange + 1, nServerProcedures::EndOnThrow(*this, [this](const nDataStore::tBuffer* data) {
                 tGetClientCharacterRequest::tGetClientCharacterResponse response;
                 // Reading comes before Next: if the record cannot be read, the rest of the step
                 // is skipped and nothing is stored, and the EndOnThrow wrapper deals with the
                 // procedure.
                 ReadProcedureRecord(data, response);
                 Next();
                 const std::vector<tClientCharacter>& characters = response.GetCharacters();
                 // Two or more characters are logged as an error and none is taken, since there is
                 // no telling which to store. An empty list is passed over without a word.
                 if (characters.size() > 1) {
                     nLog::ErrorStream << kMoreThanOneText << nLog::EndMessage;
                     return;
                 }
                 if (characters.empty())
                     return;
                 // The ID is read afresh, not remembered from the request, so an answer that comes
                 // after the player's character was replaced fails the comparison.
                 const nDatabase::tID id = PlayerCharacterID();
                 const bool own = characters.front().GetID() == id;
                 QV_VALIDATE_TEXT_AT(own,
                                     "character.GetCharacterID() == thePlayer->GetClientCharacter()->GetCharacterID()",
                                     kChangeSource, kChangeIDLine);
                 // Another character's record is never taken for the player's.
                 if (!own)
                     return;
                 {
                     // The lock was released after the ID was read, so the character may have gone
                     // in between and must be tested again under this guard.
                     tLockedPtrGuard<tClientCharacter> character = ProgramPlayer().GetLockedCharacter();
                     if (character.Get() == nullptr)
                         return;
                     *character = characters.front();
                 }
                 // Reached only when the record was really replaced. The guard's block has closed,
                 // so listeners are notified without the character locked.
                 tNotifierAgent().NotifyCharacterEvent13(id);
             }));
    Next();
}

tPlayerTeleported::tPlayerTeleported()
{
    AddState(kPlayerTeleported, nServerProcedures::EndOnThrow(*this, [this](const nDataStore::tBuffer*) {
                 LogStep("MetaClient: kPlayerTeleported");
                 Next();
                 const tRefPtr<nSwitch::tAddress> server =
                     CheckedAddress(tAddressMgr::Instance()->GetCharacterRelayAddress(), kCharacterServerText,
                                    kTeleportSource, kTeleportAddressLine);
                 if (!server.IsValid()) {
                     Finish();
                     return;
                 }
                 // The answer returns to state 4 of this procedure, with the position of the
                 // character whose ID is sent here.
                 nSwitch::tSwitchAccess::Get().Send(
                     *server, kServerGetCharacterPosition,
                     tGetCharacterPositionRequest(GetAddress(), MessageID(kPlayerTeleported + 1), PlayerCharacterID()));
             }));
    AddState(kPlayerTeleported + 1, nServerProcedures::EndOnThrow(*this, [this](const nDataStore::tBuffer* data) {
                 tGetCharacterPositionRequest::tGetCharacterPositionResponse response;
                 ReadProcedureRecord(data, response);
                 Next();
                 // A failed result leaves before the hex is looked at, so the old position stays
                 // and no event goes out.
                 if (response.GetResult() != 0) {
                     nLog::ErrorStream << kNoPositionText << nLog::EndMessage;
                     return;
                 }
                 const tMetaMapHex& hex = response.GetMapHex();
                 const int32_t x = hex.GetX();
                 const int32_t y = hex.GetY();
                 // The checks only report and let the step go on, so the test below is what
                 // prevents storing. A hex of (12, -1) gives one report and (-1, -1) gives two;
                 // neither changes the character.
                 QV_VALIDATE_TEXT_AT(x != -1, "newHex.GetX() != -1", kTeleportSource, kHexXLine);
                 QV_VALIDATE_TEXT_AT(y != -1, "newHex.GetY() != -1", kTeleportSource, kHexYLine);
                 // A hex off the map is never stored as the player's place.
                 if (x == -1 || y == -1)
                     return;
                 const nDatabase::tID id = PlayerCharacterID();
                 {
                     tLockedPtrGuard<tClientCharacter> character = ProgramPlayer().GetLockedCharacter();
                     if (character.Get() == nullptr)
                         return;
                     // The three values change under one guard, so a reader holding the lock never
                     // sees a new hex with an old destination. Hex and location carry the same
                     // coordinates: hex (12, 7) also sets the point (12, 7).
                     character->SetCurrentHex(hex);
                     character->SetLocation(tHexPoint(x, y));
                     character->SetMoveDestinationLocked(response.GetDestination());
                 }
                 tNotifierAgent().NotifyCharacterEvent13(id);
             }));
    Next();
}

tGetSupplyDockInfo::tGetSupplyDockInfo()
{
    AddState(kGetSupplyDockInfo, nServerProcedures::EndOnThrow(*this, [this](const nDataStore::tBuffer*) {
                 LogStep("MetaClient: kGetSupplyDockInfo");
                 Next();
                 // This is the one procedure here that asks the ship relay; the others use the
                 // character relay's address.
                 const tRefPtr<nSwitch::tAddress> server = CheckedAddress(
                     tAddressMgr::Instance()->GetShipRelayAddress(), kShipServerText, kDockSource, kDockAddressLine);
                 if (!server.IsValid()) {
                     Finish();
                     return;
                 }
                 nSwitch::tSwitchAccess::Get().Send(
                     *server, kShipServerGetSupplyDockInfo,
                     tGetSupplyDockInfoRequest(GetAddress(), MessageID(kGetSupplyDockInfo + 1), PlayerCharacterID()));
             }));
    AddState(kGetSupplyDockInfo + 1, nServerProcedures::EndOnThrow(*this, [this](const nDataStore::tBuffer* data) {
                 tGetSupplyDockInfoRequest::tGetSupplyDockInfoResponse response;
                 ReadProcedureRecord(data, response);
                 Next();
                 // A reference into the response, which lives until the step returns; both copies
                 // below are made before that.
                 const tSupplyDockInfo& info = response.GetSupplyDockInfo();
                 const nDatabase::tID id = PlayerCharacterID();
                 {
                     // The ships go into the character and the whole information into the supply
                     // dock, under two guards taken one after the other. The two locks are never
                     // held together here, so no lock order arises, but a reader may briefly see
                     // new ships beside the old dock.
                     tLockedPtrGuard<tClientCharacter> character = ProgramPlayer().GetLockedCharacter();
                     if (character.Get() != nullptr)
                         character->SetShips(info.GetShips());
                 }
                 {
                     tLockedPtrGuard<tSupplyDockInfo> dock = ProgramPlayer().GetLockedSupplyDock();
                     if (dock.Get() != nullptr)
                         *dock = info;
                 }
                 // Published after both copies, so a listener that reads on this event finds them
                 // updated. It goes out even when the character or the dock was absent.
                 tNotifierAgent().NotifyCharacterEvent14(id);
             }));
    Next();
}

// Only first states are registered, because answers go to the running procedure that asked. The
// creators build a new object per call, so two messages with the same code do not share state.
void RegisterCreators(tPlayerRelayC& relay)
{
    relay.AddCreator(kCharacterChange, [] { return tRefPtr<nSwitch::tAsyncProcedure>(new tCharacterChange); });
    relay.AddCreator(kPlayerTeleported, [] { return tRefPtr<nSwitch::tAsyncProcedure>(new tPlayerTeleported); });
    relay.AddCreator(kCharacterPrestigeChanged,
                     [] { return tRefPtr<nSwitch::tAsyncProcedure>(new tCharacterPrestigeChanged); });
    relay.AddCreator(kCharacterBidsChanged,
                     [] { return tRefPtr<nSwitch::tAsyncProcedure>(new tCharacterBidsChanged); });
    relay.AddCreator(kCharacterRankChanged,
                     [] { return tRefPtr<nSwitch::tAsyncProcedure>(new tCharacterRankChanged); });
    relay.AddCreator(kCharacterMedalsChanged,
                     [] { return tRefPtr<nSwitch::tAsyncProcedure>(new tCharacterMedalsChanged); });
    relay.AddCreator(kGetSupplyDockInfo, [] { return tRefPtr<nSwitch::tAsyncProcedure>(new tGetSupplyDockInfo); });
}

}  // namespace nAsyncClientPlayerProcedures
