#pragma once
// What the skirmish screen needs beyond the front end's common services: the local
// player's fleet, the mission set-up object with its computer fleets, the game
// information's era, the mission catalogue's descriptions, the network control's ready
// message and player list, and the entity manager's id block. The program's
// implementation works on the process's objects; a test installs a fake (null puts the
// program's back). Main thread only.
#include "Vantor/UI/Core/Rect16.h"
#include "entity/persist/ShipSystemMask.h"

#include <cstdint>
#include <string>

class tMissionDescription;

class tSkirmishServices {
public:
    virtual ~tSkirmishServices() = default;
    // The player's fleet (tVQXPlayer).
    virtual std::string mGetPlayerName() = 0;
    virtual int32_t mGetShipCount() = 0;
    virtual void mSetShipHullClass(int32_t hullClass, int32_t index) = 0;
    // The record reset, fleet position 0 that class.
    virtual void mResetPlayer(const std::string& className, int32_t hullClass) = 0;
    virtual void mSetShip(int32_t index, const std::string& className, int32_t hullClass) = 0;
    virtual void mRemoveShip(int32_t index) = 0;
    virtual void mRegisterShipNames() = 0;
    virtual void mSaveFleet() = 0;
    virtual void mRestoreFleet() = 0;
    virtual tShipSystemMask mGetShipState(int32_t index) = 0;
    virtual void mSetShipState(int32_t index, const tShipSystemMask& state) = 0;
    virtual void mSetShipExtra(int32_t index, int32_t value) = 0;
    virtual void mSetCredit(int32_t credit) = 0;
    // The mission set-up object and the game information.
    virtual void mClearComputerFleets() = 0;
    virtual void mSetLocalPlayer(const std::string& name, int32_t team, int32_t id) = 0;
    virtual void mAddPlayerShip(const std::string& className, int32_t index) = 0;
    virtual void mAddComputerFleet(int32_t teamId, const std::string& name, int32_t team, int32_t race) = 0;
    virtual void mAddComputerShip(int32_t teamId, const std::string& className, int32_t index) = 0;
    virtual void mSetEraLevel(int32_t level) = 0;
    virtual int32_t mGetEraLevel() = 0;
    virtual void mSuspendScripts() = 0;
    virtual void mResumeScripts() = 0;
    // The catalogue's description of the mission of that title and type; null when none.
    virtual const tMissionDescription* mFindMission(const std::string& title, int32_t type) = 0;
    // The network control and the entity manager.
    virtual void mSendPlayerReady() = 0;
    virtual void mRefreshPlayers() = 0;
    virtual void mSetPlayerTagAndTeam(int32_t player, int32_t tag, int32_t team) = 0;
    virtual int32_t mGetPlayerIdBase() = 0;
    // From now on the game session hands every ship it makes in a skirmish to
    // tState_Skirmish::ApplySavedShipState.
    virtual void mBindSavedShipStates() = 0;
    // The stage: the window area of a shown scene object by name (false when missing),
    // the UI font and the mouse manager's cursor sets.
    virtual bool mGetObjectRect(const char* name, tRect16& rect) = 0;
    virtual void mSelectUIFont(int32_t index) = 0;
    virtual void mSelectCursorSet(const char* name) = 0;
    virtual void mSelectRaceCursorSet(int32_t race) = 0;
};

tSkirmishServices& SkirmishServices();
void SetSkirmishServices(tSkirmishServices* services);
