#pragma once
// The battle interface's services over the program: the game clock's battle timer and
// game time, the mission-script manager's briefing, mission type and description flags,
// the network control's connection type and chat, the session's ship set-up and the
// player record's fleet. Linking the library binds them
// for the whole run, beside the battle screen's services. Main thread only.
#include "battle/screen/InterfaceServices.h"

class tProgramInterfaceServices final : public tState_Namespace_Tactical::tInterfaceServices {
public:
    // Whole seconds of real time since the game clock marked the battle's start.
    double mBattleSeconds() override;
    double mGameSeconds() override;

    // Texts 0 and 1: the two parts of the local player's briefing, tokens expanded
    // (empty without a loaded mission or while a film plays).
    tString mGetMissionText(int32_t index) override;
    // The selected mission's type; 8 without one.
    int32_t mGetMissionType() override;
    // The loaded mission's description flags; 0 without one.
    uint32_t mGetMissionFlags() override;

    // The session's battle set-up gives the local player a ship (not while a film plays).
    void mSetUpPlayerShip() override;
    // The player record takes the player's ship into its fleet.
    void mUpdatePlayerRecordShips() override;

    int32_t mGetConnectionType() override;
    // The text goes to the session's players as the local player's chat line.
    void mSendChat(const tString& text) override;
};
