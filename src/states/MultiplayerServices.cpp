/*
 * Connects the lobby to the process's game objects, or to a substitute that a caller installs.
 * Calls go through one current pointer, which starts at the program's own implementation and
 * returns there when null is installed. The pointer owns nothing, so an installed object must
 * outlive its use.
 */
#include "states/MultiplayerServices.h"

#include "Meta/MetaDatabase/ClientCharacter.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/SupplyDockInfo.h"
#include "app/VqxMouseMgrEx.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityNameManager.h"
#include "missions/GameInfo.h"
#include "missions/SetupScript.h"
#include "network/GameClock.h"
#include "network/NetworkInstances.h"
#include "network/VQXPlayer.h"

namespace {

constexpr int32_t kNetworkMissionType = 5;

class tProgramMultiplayer : public tMultiplayerServices {
public:
    tVQXPlayer& mPlayer() override { return ProgramPlayer(); }
    tGameInfo& mGameInfo() override { return GameInfo(); }
    tSetupScript& mSetupScript() override { return SetupScript(); }
    tEntityNameManager& mShipNames() override { return EntityNameManager(); }
    int32_t mPlayerIdBase() override { return EntityMgr().GetPlayerIDBase(); }
    void mSetClockSpeed(int32_t index) override { GameClock().SetSpeedIndex(index); }
    void mSelectCursorSet(const char* name) override { GetVqxMouseMgr().mSelectCursorSet(name); }
    void mSetCharacterTeam(int32_t team) override
    {
        // The guard holds the lock until the function returns. Without a character there is no
        // team to set.
        tLockedPtrGuard<tClientCharacter> character = ProgramPlayer().GetLockedCharacter();
        if (character.Get() != nullptr)
            character->SetTeam(team);
    }
    std::array<int32_t, 6> mRefitCosts() override
    {
        tLockedPtrGuard<tSupplyDockInfo> dock = ProgramPlayer().GetLockedSupplyDock();
        // Without a dock the result is six zeros, so callers can add the costs unchecked.
        return dock.Get() != nullptr ? dock->GetRefitCosts() : std::array<int32_t, 6>{};
    }
    int32_t mStartGame(bool host) override { return SetupScript().StartLocalGame(nullptr, host, kNetworkMissionType); }
};

tMultiplayerServices& ProgramServices()
{
    static tProgramMultiplayer program;
    return program;
}

tMultiplayerServices*& ServicesSlot()
{
    // Built on the first call, so the order of static initialisation does not matter.
    static tMultiplayerServices* current = &ProgramServices();
    return current;
}

}  // namespace

tMultiplayerServices& MultiplayerServices()
{
    return *ServicesSlot();
}

void SetMultiplayerServices(tMultiplayerServices* services)
{
    ServicesSlot() = services != nullptr ? services : &ProgramServices();
}
