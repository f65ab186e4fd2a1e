/*
 * Gives the battle interface its clocks, mission answers and connection type, and carries out its
 * chat and player's ship requests, all through the program's shared objects and with no state of
 * its own. A new ship takes several steps: mSetUpPlayerShip asks the session's set-up for it, the
 * entity appears when the session's messages are dispatched, and only then can
 * mUpdatePlayerRecordShips enter it in the record.
 */
#include "states/battle/ProgramInterfaceServices.h"

#include "entity/core/EntityMgr.h"
#include "missions/MissionScriptMgr.h"
#include "missions/ProgramScripts.h"
#include "missions/records/ScriptApi.h"
#include "network/FilmRecorder.h"
#include "network/GameClock.h"
#include "network/NetControl.h"
#include "network/NetworkInstances.h"
#include "network/VQXPlayer.h"
#include "network/session/BattleSetUp.h"
#include "network/session/GameSession.h"
#include "network/session/SessionProgram.h"
#include "states/battle/ServicesBinding.h"

#include <cmath>
#include <string>

namespace nProgramInterfaceServices {

namespace {

// The film recorder's state while a film plays.
constexpr int32_t kFilmPlaying = 2;

// Bound while the program runs.
tServicesBinding<tState_Namespace_Tactical::tInterfaceServices, tProgramInterfaceServices,
                 tState_Namespace_Tactical::SetInterfaceServices>
    gBinding;

}  // namespace

}  // namespace nProgramInterfaceServices

double tProgramInterfaceServices::mBattleSeconds()
{
    const double seconds = GameClock().SecondsSinceStart();
    // Rounds down, so 3.7 seconds read as 3. Negative, infinite and not-a-number times read as 0.
    return std::isfinite(seconds) && seconds > 0.0 ? std::floor(seconds) : 0.0;
}

double tProgramInterfaceServices::mGameSeconds()
{
    return GameClock().GetGameTime();
}

tString tProgramInterfaceServices::mGetMissionText(int32_t index)
{
    // Index 0 asks for the briefing with true and index 1 with false; another index is turned away
    // here, as it would otherwise be read as 1.
    if (index != 0 && index != 1)
        return tString();
    const std::string* text = ProgramScriptManager().GetBriefing(index == 0);
    return text != nullptr ? tString(*text) : tString();
}

int32_t tProgramInterfaceServices::mGetMissionType()
{
    return ProgramScriptManager().Catalogue().GetMissionType();
}

uint32_t tProgramInterfaceServices::mGetMissionFlags()
{
    tMissionDescription description;
    // The description is used only if the manager says it filled it in.
    if (!ProgramScriptManager().GetScriptDescription(description))
        return 0;
    return static_cast<uint32_t>(nScriptApi::MissionFlags(description));
}

int32_t tProgramInterfaceServices::mGetConnectionType()
{
    return static_cast<int32_t>(NetControl().GetConnectionType());
}

void tProgramInterfaceServices::mSendChat(const tString& text)
{
    const char* chars = text.mGetChars();
    // Null and empty texts are not sent.
    if (chars != nullptr && chars[0] != '\0')
        NetControl().mSendChat(chars, 0, 0);
}

void tProgramInterfaceServices::mSetUpPlayerShip()
{
    // A film holds the ships of its battle.
    if (static_cast<int32_t>(FilmRecorder().GetState()) == nProgramInterfaceServices::kFilmPlaying)
        return;
    // Without a set-up in the session the call does nothing.
    if (tBattleSetUp* setUp = GameSession().SetUp())
        setUp->CreatePlayerShip();
}

void tProgramInterfaceServices::mUpdatePlayerRecordShips()
{
    const tEntityMgr& world = EntityMgr();
    // The player's ship id can be set before its entity exists, so the entity is what is tested.
    if (world.GetPlayerShip() != nullptr)
        PlayerRecord().RegisterPlayerShip(world.GetPlayerShipID());
}
