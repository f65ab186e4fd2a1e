/*
 * Decides when a battle may start, performs its first step and dismantles it at the end, and also
 * sends ready reports and handles newly created ships. The tSessionBattle methods are overridable
 * defaults that hand the work back to the session or its set-up. CheckAllReady raises the
 * game-started flag, StartStep sets the session running, and EndBattle clears both again.
 * Settings, sound, ships and the text box fall back to program-wide objects when unbound, while
 * the network, clock and entities are used unchecked and must be bound.
 */
#include "app/GameEvent.h"
#include "app/GameStateMgr.h"
#include "app/INIMgr.h"
#include "app/ShellHooks.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "entity/specs/ShipSpecManager.h"
#include "fx/ModelMgr.h"
#include "fx/hud/ScrollText.h"
#include "network/GameClock.h"
#include "network/NetControl.h"
#include "network/VQXPlayer.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgSession.h"
#include "network/session/BattleSetUp.h"
#include "network/session/GameSession.h"

#include <string>

namespace {
constexpr int32_t kTopTextLeft = 210;
constexpr int32_t kTopTextTop = 50;
constexpr int32_t kTopTextRightMargin = 10;
constexpr int32_t kTopTextBottom = 300;
constexpr float kTopTextHoldScale = 25.0f;
constexpr const char* kShipFilesChanged = "'s ship or fighter file has been modified since launch (possible cheat).";
constexpr const char* kModelSizeChanged = "'s model size file has been modified since launch (possible cheat).";
}  // namespace

void tSessionBattle::mAllReadyCheck(tGameSession& session)
{
    session.CheckAllReady();
}

void tSessionBattle::mStartStep(tGameSession& session)
{
    session.StartStep();
}

void tSessionBattle::mEndGame(tGameSession& session)
{
    session.EndBattle();
}

// Does nothing when the session has no set-up. EndBattle calls this partway through, so an
// override must not call EndBattle itself.
void tSessionBattle::mTearDown(tGameSession& session)
{
    if (tBattleSetUp* setUp = session.SetUp())
        setUp->TearDownBattle();
}

void tGameSession::CheckAllReady()
{
    const uint32_t players = fParts.fNet->GetSessionCount();
    // The sign test comes first because a count of -1 would cast to 4294967295 and pass for any
    // number of players. With three players, two ready reports are not enough even after the start
    // signal.
    if (fReadyCount >= 0 && static_cast<uint32_t>(fReadyCount) >= players && fStartReceived) {
        SetGameStarted(true);
    }
}

void tGameSession::StartStep()
{
    if (!fStartAllowed) {
        return;
    }
    fRunning = true;
    tScrollText_Base* top = fParts.fTopText != nullptr ? fParts.fTopText : gScrollTextTop;
    if (top != nullptr) {
        const int32_t width = fParts.fClientWidth ? fParts.fClientWidth() : tGameStateMgr::GetWindowClientWidth();
        top->mClear();
        // The right edge follows the window: a client width of 800 gives 790.
        top->mSetRect(kTopTextLeft, kTopTextTop, width - kTopTextRightMargin, kTopTextBottom);
        top->mSetHoldScale(kTopTextHoldScale);
    }
    tNetControl& net = *fParts.fNet;
    const tNetPlayerEntry* local = net.FindPlayer(net.mLocalPlayer());
    // Each machine checks its own files and announces the result under its own player's name; a
    // non-participant announces nothing.
    if (local != nullptr && local->fParticipant != 0) {
        tShipSpecManager& ships = fParts.fShips != nullptr ? *fParts.fShips : ShipSpecManager();
        if (ships.HasTableChanged()) {
            net.mSendChat(local->fName + kShipFilesChanged, 0, 1);
        }
        const bool modelSizeChanged =
            fParts.fModelSizeChanged ? fParts.fModelSizeChanged() : gModelMgr.HasModelSizeChanged();
        if (modelSizeChanged) {
            net.mSendChat(local->fName + kModelSizeChanged, 0, 1);
        }
    }
    fParts.fClock->MarkStart();
}

void tGameSession::EndBattle()
{
    // The fleet is captured before the entities are removed, while its ships still exist.
    if (fParts.fPlayer != nullptr) {
        fParts.fPlayer->CaptureFleet();
    }
    fParts.fEntities->RemoveAllEntities();
    int32_t global = 0, music = 0, voice = 0;
    tSoundHook& sound = fParts.fSound != nullptr ? *fParts.fSound : Hook<tSoundHook>();
    // When no volumes are reported, the stored settings stay as they are instead of being
    // overwritten with the zeros above.
    if (sound.mVolumes(global, music, voice)) {
        tINIMgr& settings = fParts.fSettings != nullptr ? *fParts.fSettings : *GetINIMgr();
        settings.mSetInt("Sound", "GlobalVolume", global);
        settings.mSetInt("Sound", "MusicVolume", music);
        settings.mSetInt("Sound", "VoiceVolume", voice);
    }
    tNetControl& net = *fParts.fNet;
    net.mPollNetwork();
    uint32_t length = 0;
    // Popped messages are dropped without being dispatched, so one queued behind the end-of-game
    // message never takes effect.
    while (net.mPopDueMessage(&length) != nullptr) {}
    mBattle().mTearDown(*this);
    // fStartReceived is deliberately not among the values reset here, so it outlasts the battle.
    fRunning = false;
    fStartAllowed = false;
    fGameStarted = false;
    fReadyCount = 0;
    tGameEvent ended;
    ended.fType = kBattleEndedEvent;
    QueueGameEvent(ended);
}

void tGameSession::QueueGameEvent(const tGameEvent& event) const
{
    if (fParts.fGameEvents) {
        fParts.fGameEvents(event);
    } else {
        tGameStateMgr::QueueEvent(event);
    }
}

void tGameSession::SendPlayerReady(bool ready)
{
    tNetMsg_kSetPlayerReady body;
    body.fPlayerId = fParts.fNet->mLocalPlayer();
    body.fReady = ready ? 1 : 0;
    fParts.fNet->mQueueMsg(&body, tNetMsg_kSetPlayerReady::mGetFieldTable(), tNetMsgId::kSetPlayerReady,
                           static_cast<uint32_t>(-1), 0.0);
}

void tGameSession::mShipCreated(tEntityShip& ship, const tNetMsg_kCreateShipFromSpec& message)
{
    constexpr int32_t kSkirmishGame = 1;
    // An unbound game type counts as 0 and so takes the campaign branch.
    const int32_t gameType = fParts.fGameType ? fParts.fGameType() : 0;
    if (gameType == kSkirmishGame) {
        mBattle().mSkirmishShip(*this, ship);
    } else {
        mBattle().mCampaignShip(*this, ship);
    }
    if (message.fScriptAssignment == 0 || fParts.fPlayer == nullptr) {
        return;
    }
    tVQXPlayer& player = *fParts.fPlayer;
    if (fParts.fNet->mPlayingFilm()) {
        fParts.fEntities->SetPlayersShip(player.GetShipID(0));
        return;
    }
    // The fallback of -1 matches neither accepted mission type, so nothing is recorded as seen.
    const int32_t missionType = fParts.fMissionType ? fParts.fMissionType() : -1;
    if ((missionType == 0 || missionType == 1) &&
        static_cast<int32_t>(player.GetRace()) != ship.GetSpecs()->fRaceType) {
        player.AddShipSeen(ship.GetSpecs()->fClassName);
    }
}

void tGameSession::mReportReady(int32_t id)
{
    // A film played back holds the ready reports it recorded.
    if (id != fParts.fEntities->GetPlayerIDBase() || fParts.fNet->mPlayingFilm()) {
        return;
    }
    tNetMsg_kReadyToStart ready;
    // The report carries the network's local player id, not the entity-side id that was compared
    // above.
    ready.fPlayerId = fParts.fNet->mLocalPlayer();
    fParts.fNet->QueueMsg(ready, tNetMsgId::kReadyToStart, -1, 0.0);
}
