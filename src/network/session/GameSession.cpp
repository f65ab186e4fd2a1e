#include "network/session/GameSession.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "ai/manager/AIManager.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityNameManager.h"
#include "entity/specs/ShipSpecManager.h"
#include "entity/teams/TeamMgr.h"
#include "network/VQXPlayer.h"
#include "network/GameClock.h"
#include "network/NetControl.h"
#include "network/msg/NetCommandStats.h"
#include "network/msg/NetMsg.h"
#include "network/msg/NetMsgHandlers.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgSession.h"
#include "network/msg/NetSenderRule.h"
#include "network/session/SessionServices.h"

namespace {
template <class T>
bool ReadBody(const tNetFrame& frame, T& body)
{
    return tNetMsg::mStreamIn(body, frame.fBody.data(), frame.fBody.size()) != kNetStreamRefused;
}
}  // namespace

tGameSession::tGameSession(tSessionParts parts) : fParts(std::move(parts)) {}

tGameSession::~tGameSession() { Shutdown(); }

bool tGameSession::Initialize()
{
    tShipSpecManager& ships = fParts.fShips != nullptr ? *fParts.fShips : ShipSpecManager();
    tEntityNameManager& names = fParts.fNames != nullptr ? *fParts.fNames : EntityNameManager();
    ships.Load("assets/specs", "shiplist.txt");
    names.LoadIfNeeded();
    tEntityMgr& entities = *fParts.fEntities;
    if (!fTeams) {
        fTeams = std::make_unique<tTeamMgr>(entities);
    }
    if (!fAI) {
        fAI = std::make_unique<nAI::tAIManager>(entities, *fTeams);
    }
    fServices = std::make_unique<tSessionServices>(*this, *fParts.fClock, *fParts.fNet, fParts.fPlayer);
    tEntityServices& services = entities.Services();
    services.fTeams = fTeams.get();
    services.fCaptains = fAI.get();
    services.fNet = fParts.fNet;
    services.fPlayer = fParts.fPlayer;
    services.fClocks = fServices.get();
    services.fSession = fServices.get();
    fDeferShipCreation = true;
    return true;
}

void tGameSession::Shutdown()
{
    if (!fServices && !fTeams && !fAI) {
        return;
    }
    (fParts.fNames != nullptr ? *fParts.fNames : EntityNameManager()).mClear();
    (fParts.fShips != nullptr ? *fParts.fShips : ShipSpecManager()).Reset();
    tEntityMgr& entities = *fParts.fEntities;
    entities.RemoveAllEntities();
    fAI.reset();
    fTeams.reset();
    tEntityServices& services = entities.Services();
    const tEntityServices unbound;
    services.fTeams = unbound.fTeams;
    services.fCaptains = unbound.fCaptains;
    services.fNet = unbound.fNet;
    services.fPlayer = unbound.fPlayer;
    services.fClocks = unbound.fClocks;
    services.fSession = unbound.fSession;
    fServices.reset();
    fParts.fNet->mCloseSession();
}

uint32_t tGameSession::ChatColour(int32_t code)
{
    switch (code) {
    case 0x003E:
        return 0xFF0000FF;
    case 0x64C0:
        return 0xFFCE3100;
    case 0x1BE0:
        return 0xFF31FF00;
    case 0x4D80:
        return 0xFF9C6300;
    case 0x3026:
        return 0xFF63009C;
    case 0x1A60:
        return 0xFF319C00;
    default:
        return kDefaultChatColour;
    }
}

int32_t tGameSession::SpeedIndexOf(float speed)
{
    if (std::isnan(speed)) {
        return 1;
    }
    return static_cast<int32_t>(std::clamp(speed, 0.0f, 11.0f));
}

void tGameSession::Update()
{
    const auto rest = [this] {
        if (fParts.fRest) {
            fParts.fRest();
        }
    };
    ++fFrames;
    fParts.fClock->Tick();
    rest();
    DispatchNetMessages();
    rest();
    if (fRunning) {
        StepSimulation();
    } else {
        (fParts.fBattle != nullptr ? *fParts.fBattle : fNoBattle).mStartStep(*this);
    }
    // The captains' timers that are due, after the frame's simulation.
    if (fAI && fRunning) {
        fAI->Update();
    }
    rest();
}

void tGameSession::mStartWait()
{
    if (!(fStartAllowed && fGameStarted)) {
        fWaitStart = fParts.fNet->GetNetTime();
    }
}

void tGameSession::DispatchNetMessages()
{
    tNetControl& net = *fParts.fNet;
    net.mPollNetwork();
    if (fSynchWait <= 0) {
        const int32_t seconds = fParts.fSynchWaitSeconds ? fParts.fSynchWaitSeconds() : 60;
        fSynchWait = seconds > 0 && seconds <= INT32_MAX / 1000 ? seconds * 1000 : (seconds > 0 ? INT32_MAX : 0);
    }
    if (fWaitStart != 0 && fSynchWait > 0 && net.GetNetTime() > fWaitStart + static_cast<uint32_t>(fSynchWait)) {
        SetGameStarted(true);
        fWaitStart = 0;
    }
    for (;;) {
        uint32_t length = 0;
        uint32_t sender = 0;
        const uint8_t* data = net.mPopDueMessage(&length, &sender);
        if (data == nullptr) {
            break;
        }
        tNetFrame frame;
        if (!NetReadFrame(std::span<const uint8_t>(data, length), frame)) {
            continue;
        }
        StoreNetCommands(frame.fHeader.mId());
        if (!SenderMayRun(*fParts.fEntities, static_cast<int32_t>(sender), frame)) {
            ++fRefused;
            continue;
        }
        if (frame.fHeader.fTarget >= 0) {
            fParts.fEntities->DeliverMessage(frame);
            continue;
        }
        const tAfter after = mRunUntargeted(frame, sender);
        if (after == tAfter::kEndLoop || after == tAfter::kEndDispatch) {
            break;
        }
    }
}

tGameSession::tAfter tGameSession::mRunUntargeted(const tNetFrame& frame, uint32_t sender)
{
    tSessionBattle& battle = fParts.fBattle != nullptr ? *fParts.fBattle : fNoBattle;
    tNetControl& net = *fParts.fNet;
    switch (frame.fHeader.mId()) {
    case tNetMsgId::kEndGame:
        battle.mEndGame(*this);
        return tAfter::kEndLoop;
    case tNetMsgId::kSetGameSpeed: {
        tNetMsg_kSetGameSpeed body;
        const bool campaign = fParts.fCampaignGame && fParts.fCampaignGame();
        if (ReadBody(frame, body) && (net.mConnectionType() == kNetConnectionNull || campaign)) {
            fParts.fClock->SetSpeedIndex(SpeedIndexOf(body.fSpeed));
        }
        return tAfter::kGoOn;
    }
    case tNetMsgId::kSetTurnAndFireSpeed: {
        tNetMsg_kSetTurningAndFiringSpeed body;
        if (ReadBody(frame, body)) {
            fParts.fClock->SetTurnRate(body.fTurnRate);
            fParts.fClock->SetChargeRate(body.fChargeRate);
        }
        return tAfter::kGoOn;
    }
    case tNetMsgId::kSelectMap:
        battle.mSelectMap(*this, frame);
        return tAfter::kGoOn;
    case tNetMsgId::kSessionChat: {
        tNetMsg_kSessionChat body;
        if (ReadBody(frame, body) && fParts.fChat != nullptr) {
            // The scrolling text shows at most 79 characters.
            std::string line;
            for (int32_t i = 0; i < std::min<int32_t>(body.fText.mLength(), 79); ++i) {
                line += static_cast<char>(body.fText[i]);
            }
            fParts.fChat->mShowLine(line, ChatColour(body.fColour));
        }
        return tAfter::kGoOn;
    }
    case tNetMsgId::kReadyToStart:
        ++fReadyCount;
        battle.mAllReadyCheck(*this);
        if (static_cast<int32_t>(sender) == net.mLocalPlayer()) {
            mStartWait();
        }
        return tAfter::kGoOn;
    case tNetMsgId::kChangeHost: {
        // Before the start the message is dropped and the rest of the frame's messages
        // wait. The new host claims the host's ids; the rest of taking over (the player
        // list, the scripts' duties, the old host's ships to the AI) comes with them.
        if (!fGameStarted) {
            return tAfter::kEndDispatch;
        }
        tNetMsg_kChangeHost body;
        if (ReadBody(frame, body) && body.fNewHost == net.mLocalPlayer()) {
            fParts.fEntities->ClaimHostBlock();
        }
        return tAfter::kGoOn;
    }
    case tNetMsgId::kSetPlayerShipID: {
        tNetMsg_kSetPlayerShipID body;
        if (ReadBody(frame, body)) {
            fParts.fEntities->SetPlayersShip(body.fShipId);
        }
        return tAfter::kGoOn;
    }
    case tNetMsgId::kSendVoice:
        return tAfter::kGoOn;
    case tNetMsgId::kStartSignal:
        fStartReceived = true;
        battle.mAllReadyCheck(*this);
        mStartWait();
        return tAfter::kGoOn;
    default: {
        tNetMsgHandlers& handlers = fParts.fHandlers != nullptr ? *fParts.fHandlers : NetMsgHandlers();
        handlers.mDispatch(frame);
        return tAfter::kGoOn;
    }
    }
}

int32_t tGameSession::StepSimulation()
{
    if (!fRunning) {
        return 0;
    }
    // The first step (music director, tractor links), the updates, the post-update pass
    // and the removal of the dead, which leaves the player without a ship that died.
    fParts.fEntities->RunSimulationStep(fParts.fClock->GetScaledDelta());
    return 0;
}
