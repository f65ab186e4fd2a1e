// Input bytes as what reaches a campaign battle's briefing and debriefing: a head (game
// type, host or client, which screen, the mission's type, area, speed and victory level,
// whether the catalogue has its script, the expected players), then records: an event
// of a code the screens take or of any type, a session event of any code and player
// from the transport, a step of the clock, a frame. Over the fakes of the program's
// parts, a recording UI and a network control on a counting transport. Nothing may
// crash, and after every frame the current screen is one the screens lead to.
#include "FuzzSupport.h"
#include "MetaClient/testing/RecordingClientUI.h"
#include "app/GameState.h"
#include "app/GameStateMgr.h"
#include "network/NetControl.h"
#include "network/testing/CountingNet.h"
#include "network/transport/NetPlayer.h"
#include "sound/SndMgr.h"
#include "states/campaign/ContinueCampaign.h"
#include "states/campaign/RunCampaign.h"
#include "states/campaign/testing/FakeCampaignBattle.h"
#include "states/testing/AftermathTestSupport.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>

namespace {

using tRunCampaign = tState_Namespace_RunCampaign::tState_RunCampaign;
using tContCampaign = tState_Namespace_ContCampaign::tState_ContCampaign;

// A screen the briefing or the debriefing may lead to; it does nothing itself.
class tQuietState : public tGameState {
public:
    explicit tQuietState(const char* name) : fName(name) {}
    const char* GetName() const override { return fName; }

private:
    const char* fName;
};

const char* const kLeadsTo[] = {"PanelMgr", "SelectGame",      "tactical",
                                "skirmish", "GameConnections", "TutorialSelector"};

const uint32_t kCodes[] = {258,     259,     261,     516,     517,     518,     0x10000, 0x10001,
                           0x10002, 0x10003, 0x10004, 0x10005, 0x10006, 0x10007, 0x10008, 0x10009};

struct tWorld {
    tWorld()
    {
        for (const char* name : kLeadsTo)
            fStates.push_back(std::make_unique<tQuietState>(name));
        fNetControl.mSetTransport(&fNet);
        fNet.fConnections = {"IP"};
    }
    std::vector<std::unique_ptr<tQuietState>> fStates;
    nNetControlTest::tCountingNet fNet;
    tNetControl fNetControl;
    nCampaignTest::tFakeCampaignBattle fBattle{fNetControl};
    nCampaignTest::tSteppedClock fClock;
    nMetaClientTest::tRecordingClientUI fUI;
    nScreenTest::tFakeAftermath fAftermath;
    tSndMgr_None fSound;
};

tWorld& World()
{
    static tWorld world;
    return world;
}

void CheckCurrent()
{
    tGameState* state = tGameStateMgr::GetCurrentState();
    if (state == nullptr || tGameStateMgr::IsShuttingDown())
        return;
    const std::string name = state->GetName();
    if (name == tRunCampaign::kName || name == tContCampaign::kName)
        return;
    for (const char* allowed : kLeadsTo)
        if (name == allowed)
            return;
    nFuzz::Fail("the briefing led to another screen");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tWorld& world = World();
    nFuzz::tReader in(data, size);
    nMetaClient::SetClientUI(&world.fUI);
    SetCampaignBattle(&world.fBattle);
    SetFrontEndAftermath(&world.fAftermath);
    SetSndMgr(&world.fSound);
    tRunCampaign::ResetForTesting();
    tRunCampaign::Instance().SetClock(&world.fClock);
    tContCampaign::Instance().SetClock(&world.fClock);
    world.fNetControl.mCloseSession();
    world.fNet.fPlayers.clear();
    world.fBattle.fLog.clear();
    world.fUI.fLog.clear();
    world.fAftermath.fLog.clear();

    const uint8_t head = in.U8();
    nCampaignTest::tFakeCampaignBattle& battle = world.fBattle;
    battle.fGameType = (head & 3) == 0 ? 4 : (head & 3) == 1 ? 5 : static_cast<int32_t>(in.U8() % 10);
    battle.fHost = (head & 4) != 0;
    const bool debriefing = (head & 8) != 0;
    battle.fScripts = (head & 16) != 0 ? std::set<std::string>{} : std::set<std::string>{"Errand"};
    battle.fLoaded = debriefing;
    battle.fAutoRunMultiPlayer = (head & 32) != 0;
    world.fAftermath.fAutoFilm = (head & 64) != 0;
    battle.fMissionType = static_cast<int32_t>(static_cast<int8_t>(in.U8()));
    battle.fMission.fValueE = static_cast<int32_t>(in.U32());
    battle.fMission.fValueH = static_cast<int32_t>(in.U32());
    battle.fVictory = static_cast<int32_t>(static_cast<int8_t>(in.U8()));
    battle.fMission.fHumanPlayers = static_cast<int32_t>(static_cast<int8_t>(in.U8()));
    battle.fMissing = static_cast<int32_t>(static_cast<int8_t>(in.U8()));
    world.fNet.fLocalId = in.U8() % 8;
    world.fClock.fMillis = in.U32();

    tGameStateMgr::ClearStateStack();
    tGameStateMgr::SwitchState(world.fStates[0].get());
    if (debriefing)
        tGameStateMgr::SwitchState(&tContCampaign::Instance());
    else
        tGameStateMgr::PushStateByName(tRunCampaign::kName);
    CheckCurrent();

    int records = 0;
    while (!in.Empty() && records++ < 400 && !tGameStateMgr::IsShuttingDown()) {
        const uint8_t kind = in.U8();
        switch (kind % 5) {
        case 0: {
            const uint8_t pick = in.U8();
            tGameEvent event;
            event.fType = pick < std::size(kCodes) ? kCodes[pick] : in.U32();
            tGameStateMgr::QueueEvent(event);
            break;
        }
        case 1:
            if (world.fNet.fCallback != nullptr) {
                const uint32_t code = 5000 + in.U8() % 8;
                tPlayer player;
                player.fPlayerId = in.U8();
                world.fNet.fCallback->mPlayerEvent(code, player);
            }
            break;
        case 2:
            world.fClock.fMillis += in.U16() * 16u;
            break;
        case 3: {
            const uint32_t id = in.U8() % 8;
            tPlayer player;
            player.fPlayerId = id;
            world.fNet.fPlayers.push_back(player);
            world.fNetControl.GetPlayerCount();
            world.fNetControl.SetPlayerReady(static_cast<int32_t>(id), in.U8() & 1);
            break;
        }
        default:
            tGameStateMgr::UpdateCurrentState();
            CheckCurrent();
            break;
        }
    }
    // Ended as the program ends: the current screen is left.
    tGameStateMgr::ClearStateStack();
    if (!tGameStateMgr::IsShuttingDown())
        tGameStateMgr::SwitchState(world.fStates[0].get());
    tGameStateMgr::ResetForTesting();
    tContCampaign::Instance().ResetMusicForTesting();
    world.fNet.fPlayers.clear();
    return 0;
}
