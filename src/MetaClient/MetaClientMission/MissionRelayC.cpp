/*
 * Carries mission traffic between the switch and the mission controller. Incoming messages pass a
 * sender check and then go to the procedures registered here, which fill a shared result record
 * during a mission. Outgoing are the answer to a pushed mission, which also notes the battle hex
 * in that record, and the final report built from a copy of it. The relay's lock is taken before
 * the record's own lock, and callers should keep that order.
 */
#include "MetaClient/MetaClientMission/MissionRelayC.h"

#include "Meta/MetaDatabase/ClientCharacter.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/PushMatchedMission.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/ReadyToPlayRequest.h"
#include "Meta/Servers/AddressMgr.h"
#include "MetaClient/ClientSenderRule.h"
#include "MetaClient/MetaClientMission/AsyncClientMissionProcedures/ClientMissionProcedures.h"
#include "common/Debug/Validate.h"
#include "network/VQXPlayer.h"

namespace {

// Passed with kSource to the checks below, so a failure is reported at the same place however this
// file is edited.
constexpr int kControlLine = 48;
constexpr int kCharacterLine = 51;
constexpr int kReturnLine = 200;
constexpr int kAnyTeamLine = 219;
constexpr int kHostTeamsLine = 220;
constexpr int kPlayerTeamLine = 221;

// A copy of the values needed, so the character's lock is held only inside LocalCharacter and not
// while a message is built or sent.
struct tLocalCharacter {
    bool fPresent = false;
    nDatabase::tID fId;
    std::string fName;
};

tLocalCharacter LocalCharacter()
{
    tLocalCharacter local;
    // Without a locked character, fPresent stays false and the id and name keep their defaults.
    auto character = ProgramPlayer().GetLockedCharacter();
    if (character.Get() != nullptr) {
        local.fPresent = true;
        local.fId = character->GetID();
        local.fName = character->GetCharacterName();
    }
    return local;
}

}  // namespace

tMissionRelayC::tMissionRelayC(tMissionCtrlC* controller) : fControl(controller), fResults(new tMissionCompleteResults)
{
    QV_VALIDATE_TEXT_AT(fControl != nullptr, "fControl", kSource, kControlLine);
    QV_VALIDATE_TEXT_AT(LocalCharacter().fPresent, "character", kSource, kCharacterLine);
}

tMissionRelayC::~tMissionRelayC()
{
    // Called before the lock is taken. The record is dropped under the lock, which is why the
    // senders below test the pointer for null.
    nAsyncClientMissionProcedures::StopDeathDisplay();
    tOptexLock lock(&fLock);
    fResults.Reset();
}

bool tMissionRelayC::IsReady()
{
    // Waits for whoever holds the lock, so the answer comes only after that work is done.
    tOptexLock lock(&fLock);
    return true;
}

void tMissionRelayC::HandleMessage(uint32_t messageID, const nDataStore::tBuffer* data, const nSwitch::tOrigin& origin)
{
    // The test comes before the base class can start a procedure. It is handed fRefused to count
    // the packets turned away.
    if (nMetaClient::RefusedClientPacket(*this, origin, messageID, "a client reaches no mission relay", fRefused))
        return;
    tRelay::HandleMessage(messageID, data, origin);
}

void tMissionRelayC::RegisterCreators()
{
    tOptexLock lock(&fLock);
    nAsyncClientMissionProcedures::RegisterCreators(*this);
}

tLockedPtrGuard<tMissionCompleteResults> tMissionRelayC::LockResults()
{
    tOptexLock lock(&fLock);
    // The relay's lock ends on return, but the guard keeps the record locked until the caller lets
    // go. Calling a method that takes fLock while holding the guard would reverse the lock order.
    return fResults.LockAndGetPointer();
}

void tMissionRelayC::RespondToPush(const nStoredProcedureArguments::tPushMatchedMission& push, bool accepted)
{
    tOptexLock lock(&fLock);
    // The answer names this relay and id 6, which tells the matcher where to send the later go.
    const nStoredProcedureArguments::tPushMatchedMission::tResponse response(GetAddress(), kReadyToPlayId, accepted,
                                                                             LocalCharacter().fId);
    const tRefPtr<nSwitch::tAddress> returnAddress = push.GetReturnAddress();
    // The reference is tested first because it may be null, and then the address it points to.
    const bool addressed = returnAddress.IsValid() && returnAddress->IsValid();
    QV_VALIDATE_TEXT_AT(addressed, "mission.GetReturnID()", kSource, kReturnLine);
    if (addressed)
        GetSwitchAccess().Send(*returnAddress, push.GetReturnMessageID(), response);
    auto results = fResults.LockAndGetPointer();
    if (results.Get() != nullptr)
        results->fHex = push.GetMatchedMission().fHex;
}

void tMissionRelayC::SendMissionComplete(bool wasHost)
{
    tOptexLock lock(&fLock);
    const tLocalCharacter local = LocalCharacter();
    // Filled in its own block so that the record's lock is released before the report is built and
    // sent. If the record is gone, the copy stays as constructed.
    tMissionCompleteResults copy;
    {
        auto results = fResults.LockAndGetPointer();
        if (results.Get() != nullptr)
            copy = *results;
    }
    const nStoredProcedureArguments::tReadyToPlayRequest::tResponse missionComplete(copy, local.fId, local.fName,
                                                                                    wasHost);
    const size_t teams = missionComplete.GetMissionCompleteResults().fTeamMissionCompleteResults.size();
    // A host must report at least two teams and any other player exactly one. A host with one team
    // fails the second check, and a player with two fails the third. A failed check does not skip
    // the send below.
    QV_VALIDATE_TEXT_AT(teams > 0, "missionComplete.fMissionCompleteResults.fTeamMissionCompleteResults.size() > 0",
                        kSource, kAnyTeamLine);
    QV_VALIDATE_TEXT_AT(
        !wasHost || teams > 1,
        "( ! wasHost ) || ( missionComplete.fMissionCompleteResults.fTeamMissionCompleteResults.size() > 1 )", kSource,
        kHostTeamsLine);
    QV_VALIDATE_TEXT_AT(
        wasHost || teams == 1,
        "wasHost || ( missionComplete.fMissionCompleteResults.fTeamMissionCompleteResults.size() == 1 )", kSource,
        kPlayerTeamLine);
    GetSwitchAccess().SendIfAddressed(tAddressMgr::Instance()->GetDataValidatorAddress(), kMissionCompleteId,
                                      missionComplete);
}
