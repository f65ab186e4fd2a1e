/*
 * Start-up of the relay that keeps the player's record current. Under its own lock the relay
 * registers, ties the character's notifications to its own message codes, and posts two of those
 * codes to its own address, so the first fetches take the same path as later events.
 * RegisterCreators installs the handlers that those codes reach.
 */
#include "MetaClient/MetaClientPlayer/PlayerRelayC.h"

#include "Meta/MetaDatabase/ClientCharacter.h"
#include "Meta/Servers/NotifierAgent.h"
#include "MetaClient/MetaClientPlayer/AsyncClientPlayerProcedures/ClientPlayerProcedures.h"
#include "MetaClient/MetaClientPlayer/PlayerRelayCCreator.h"
#include "common/Debug/Validate.h"
#include "network/VQXPlayer.h"

#include <optional>

namespace {

constexpr int kCharacterLine = 46;
constexpr int kAddressLine = 76;

}  // namespace

tPlayerRelayC::tPlayerRelayC() : tServerFacingRelay("a client reaches no player relay") {}

tPlayerRelayC::~tPlayerRelayC()
{
    // A switch thread that holds the lock finishes first.
    tOptexLock lock(&fLock);
}

bool tPlayerRelayC::IsReady()
{
    using namespace nAsyncClientPlayerProcedures;
    tOptexLock lock(&fLock);
    Register();
    // The ID is copied out so that the record's lock is released before the subscriptions are
    // made. It stays empty when there is no character, and then the subscriptions are skipped but
    // the two sends below still run.
    std::optional<nDatabase::tID> id;
    {
        tLockedPtrGuard<tClientCharacter> character = ProgramPlayer().GetLockedCharacter();
        if (character.Get() != nullptr)
            id = character->GetID();
    }
    QV_VALIDATE_TEXT_AT(id.has_value(), "character", kSource, kCharacterLine);
    if (id) {
        // Some events share a code: 5 and 6 both refetch the supply dock, and a move and an update
        // both refetch the position.
        tNotifierAgent agent;
        const nSwitch::tUniqueName& name = GetUniqueName();
        agent.SubscribeCharacterEvent2(*id, name, kCharacterChange);
        agent.SubscribeCharacterMoved(*id, name, kPlayerTeleported);
        agent.SubscribeCharacterEvent5(*id, name, kGetSupplyDockInfo);
        agent.SubscribeCharacterEvent6(*id, name, kGetSupplyDockInfo);
        agent.SubscribeCharacterPrestigeChanged(*id, name, kCharacterPrestigeChanged);
        agent.SubscribeCharacterBidsChanged(*id, name, kCharacterBidsChanged);
        agent.SubscribeCharacterUpdated(*id, name, kPlayerTeleported);
        agent.SubscribeCharacterEvent11(*id, name, kCharacterRankChanged);
        agent.SubscribeCharacterEvent12(*id, name, kCharacterMedalsChanged);
    }
    const tRefPtr<nSwitch::tAddress> own = GetAddress();
    const bool addressed = own.IsValid() && own->IsValid();
    QV_VALIDATE_TEXT_AT(addressed, "fMyAddress", kSource, kAddressLine);
    if (addressed) {
        GetSwitchAccess().SendBuffer(*own, kCharacterChange, nullptr);
        GetSwitchAccess().SendBuffer(*own, kGetSupplyDockInfo, nullptr);
    }
    return false;
}

void tPlayerRelayC::RegisterCreators()
{
    tOptexLock lock(&fLock);
    nAsyncClientPlayerProcedures::RegisterCreators(*this);
}

nSwitch::tDataHandler* tPlayerRelayCCreator::MakeHandler()
{
    return new tPlayerRelayC;
}
