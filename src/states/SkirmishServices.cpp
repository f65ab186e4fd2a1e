/*
 * Connects the skirmish screen's service interface to the process's own objects: calls go to the
 * player record, the set-up object, the game information, the script manager, the network control,
 * the entity manager or the UI. Apart from the battle hook, the classes here hold no data, so what
 * one call stores is read back by another from those shared objects. The screen reaches the
 * implementation through SkirmishServices(), which returns whatever SetSkirmishServices()
 * installed last, or the program's own.
 */
#include "states/SkirmishServices.h"

#include "app/VqxMouseMgrEx.h"
#include "entity/core/EntityMgr.h"
#include "missions/GameInfo.h"
#include "missions/MissionCatalogue.h"
#include "missions/MissionScriptMgr.h"
#include "missions/ProgramScripts.h"
#include "missions/SetupScript.h"
#include "network/NetControl.h"
#include "network/NetworkInstances.h"
#include "network/VQXPlayer.h"
#include "network/msg/NetMsgSession.h"
#include "network/session/GameSession.h"
#include "network/session/SessionProgram.h"
#include "network/session/SessionSeams.h"
#include "states/Skirmish.h"
#include "ui/UIFont.h"
#include "ui/UISceneHelpers.h"

namespace {

// The session's battle parts as they are by default, with the ships of a skirmish given
// their line-up slots' saved states.
class tSkirmishShips : public tSessionBattle {
public:
    void mSkirmishShip(tGameSession&, tEntityShip& ship) override
    {
        // The screen is reached through its single instance, so the session argument goes unused
        // and this object needs no state.
        tState_Namespace_Skirmish::tState_Skirmish::Instance().ApplySavedShipState(ship);
    }
};

// The fleet is the program's player record; the computer fleets are the set-up object's
// teams, each team taking the ships of its side; the era is the game information's
// difficulty level.
class tProgramSkirmish : public tSkirmishServices {
public:
    std::string mGetPlayerName() override
    {
        const tString name = ProgramPlayer().GetPlayerName();
        // A std::string must not be built from a null pointer, so a name without characters
        // becomes an empty string.
        return name.mGetChars() ? name.mGetChars() : "";
    }
    int32_t mGetShipCount() override { return static_cast<int32_t>(ProgramPlayer().GetNumOfShips()); }
    void mSetShipHullClass(int32_t hullClass, int32_t index) override
    {
        ProgramPlayer().SetShipType(static_cast<uint32_t>(hullClass), static_cast<uint32_t>(index));
    }
    void mResetPlayer(const std::string& className, int32_t hullClass) override
    {
        // Both arguments switch together: with an empty class name, hull class 3 is dropped and
        // the call is ResetCareer(nullptr, -1).
        ProgramPlayer().ResetCareer(className.empty() ? nullptr : className.c_str(),
                                    className.empty() ? -1 : hullClass);
    }
    void mSetShip(int32_t index, const std::string& className, int32_t hullClass) override
    {
        tVQXPlayer& player = ProgramPlayer();
        player.SetShip(className.c_str(), hullClass, static_cast<uint32_t>(index), nullptr, 0);
        // The count only grows here. With one ship, storing at index 2 makes it 3, though position
        // 1 was not written by this call; storing at index 0 of three ships leaves it at 3.
        if (static_cast<int32_t>(player.GetNumOfShips()) <= index)
            player.SetNumOfShips(static_cast<uint32_t>(index + 1));
    }
    void mRemoveShip(int32_t index) override { ProgramPlayer().RemoveShip(static_cast<uint32_t>(index)); }
    void mRegisterShipNames() override { ProgramPlayer().ReserveCallNames(); }
    void mSaveFleet() override { ProgramPlayer().SaveFleet(); }
    void mRestoreFleet() override { ProgramPlayer().RestoreFleet(); }
    tShipSystemMask mGetShipState(int32_t index) override
    {
        const tShipSystemMask* state = ProgramPlayer().GetShipSnapshot(static_cast<uint32_t>(index));
        // Returned by value, so changes to the result do not reach the record. A position without
        // a snapshot gives a default mask, which the caller cannot tell from a saved default one.
        return state != nullptr ? *state : tShipSystemMask();
    }
    void mSetShipState(int32_t index, const tShipSystemMask& state) override
    {
        ProgramPlayer().SetShipSnapshot(state, static_cast<uint32_t>(index));
    }
    void mSetShipExtra(int32_t index, int32_t value) override
    {
        ProgramPlayer().SetShipExtraValue(static_cast<uint32_t>(value), static_cast<uint32_t>(index));
    }
    // The record keeps no spending limit until the supply dock is built.
    void mSetCredit(int32_t) override {}
    void mClearComputerFleets() override { SetupScript().ClearTeams(); }
    void mSetLocalPlayer(const std::string& name, int32_t team, int32_t) override
    {
        // The race comes from the player record, not from the caller, so the record must hold the
        // right race before this call. The id is ignored.
        SetupScript().SetLocalPlayer(tString(name.c_str()), team, static_cast<int32_t>(ProgramPlayer().GetRace()));
    }
    void mAddPlayerShip(const std::string& className, int32_t index) override
    {
        SetupScript().SetLocalShip(className.c_str(), index, nullptr, -1, 0, 0);
    }
    void mAddComputerFleet(int32_t, const std::string&, int32_t team, int32_t race) override
    {
        // Only the team and the race are passed on; the fleet's id and name are dropped.
        SetupScript().AddComputerTeam(team, 0, race);
    }
    void mAddComputerShip(int32_t team, const std::string& className, int32_t index) override
    {
        // An index outside 0 to kShipSlots - 1 is ignored without any report to the caller.
        if (index >= 0 && index < tSetupScript::kShipSlots)
            SetupScript().SetTeamShip(team, className.c_str(), index, nullptr, 0, -1);
    }
    void mSetEraLevel(int32_t level) override { GameInfo().SetDifficulty(level); }
    int32_t mGetEraLevel() override { return GameInfo().GetDifficulty(); }
    void mSuspendScripts() override { ProgramScriptManager().SuspendScripts(); }
    void mResumeScripts() override { ProgramScriptManager().ResumeScripts(); }
    const tMissionDescription* mFindMission(const std::string& title, int32_t type) override
    {
        // Empty entries are skipped, and title and type must both match, so a mission of the same
        // title but another type is passed over. The first match wins. The catalogue's entry keeps
        // ownership of the result; the caller must not delete it.
        for (const auto& entry : ProgramScriptManager().Catalogue().Entries())
            if (entry && entry->fTitle == title && entry->fMissionType == type)
                return entry.get();
        return nullptr;
    }
    // Player 1 ready, to every player, without delay.
    void mSendPlayerReady() override
    {
        tNetMsg_kSetPlayerReady body;
        body.fPlayerId = 1;
        body.fReady = 1;
        NetControl().QueueMsg(body, tNetMsgId::kSetPlayerReady, -1, -1.0);
    }
    void mRefreshPlayers() override { NetControl().mRefreshPlayers(); }
    void mSetPlayerTagAndTeam(int32_t player, int32_t tag, int32_t team) override
    {
        NetControl().SetPlayerTag(player, tag);
        NetControl().SetPlayerTeam(player, team);
    }
    int32_t mGetPlayerIdBase() override { return EntityMgr().GetPlayerIDBase(); }
    void mBindSavedShipStates() override
    {
        // The session is given this object's address, so it has to outlive the call; being static,
        // it also makes repeated binding hand over the same object.
        static tSkirmishShips ships;
        GameSession().SetBattle(&ships);
    }
    bool mGetObjectRect(const char* name, tRect16& rect) override { return UIGetSceneObjectRect(tString(name), rect); }
    void mSelectUIFont(int32_t index) override { SelectUIFont(index); }
    void mSelectCursorSet(const char* name) override { GetVqxMouseMgr().mSelectCursorSet(name); }
    void mSelectRaceCursorSet(int32_t race) override { GetVqxMouseMgr().mSelectRaceCursorSet(race); }
};

tProgramSkirmish gProgramSkirmish;
// Never null: it starts at the program's services and the setter replaces null, which is why
// SkirmishServices() dereferences it unchecked.
tSkirmishServices* gSkirmishServices = &gProgramSkirmish;

}  // namespace

tSkirmishServices& SkirmishServices()
{
    return *gSkirmishServices;
}

// Ownership stays with the caller. A test's fake must live as long as it is installed, so put null
// here before destroying it. References fetched earlier keep pointing at the previous services.
void SetSkirmishServices(tSkirmishServices* services)
{
    gSkirmishServices = services != nullptr ? services : &gProgramSkirmish;
}
