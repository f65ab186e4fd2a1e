#pragma once
// Test support of the session controller: one session over the null connection (or the
// second end of a loopback pair whose first end hosts) on a stepping clock, with a world
// whose local player is the transport's, and seams that write down what reaches them.
// Not used by the programs.
#include "QvTestPaths.h"
#include "ai/manager/AIWorld.h"
#include "app/PauseClock.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityNameManager.h"
#include "entity/specs/ShipSpecManager.h"
#include "network/GameClock.h"
#include "network/NetControl.h"
#include "network/SessionScripts.h"
#include "network/VQXPlayer.h"
#include "network/msg/NetMsgHandlers.h"
#include "network/session/GameSession.h"
#include "network/testing/NetControlTestSupport.h"
#include "network/transport/LoopbackNet.h"
#include "network/transport/NullNet.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace nSessionTest {

// Every seam call, as "name player value...".
class tRecordingSeams : public tSessionBattle, public tSessionChat, public tSessionPlayers, public tSessionScripts {
public:
    void mShowLine(const std::string& line, uint32_t argb) override { fLines.emplace_back(line, argb); }

    void mCreatePhysicalEntity(tGameSession&, const tNetFrame&) override { Note("physical"); }
    void mCreateMissionMap(tGameSession&, const tNetFrame&) override { Note("missionmap"); }
    void mDropIn(tGameSession&, int32_t player) override { Note("dropin", player); }
    void mSelectMap(tGameSession&, const tNetFrame&) override { Note("selectmap"); }
    void mEndGame(tGameSession&) override { Note("endgame"); }

    void mSetReady(int32_t player, bool ready) override { Note("ready", player, ready ? 1 : 0); }
    void mSetTeam(int32_t player, int32_t team) override { Note("team", player, team); }
    void mSetTag(int32_t player, int32_t tag) override { Note("tag", player, tag); }
    void mSetRace(int32_t player, int32_t race) override { Note("race", player, race); }
    void mSetFleetInfo(int32_t player, int32_t a, int32_t b) override { Note("fleet", player, a, b); }
    void mSetBPVLimit(int32_t player, int32_t limit) override { Note("limit", player, limit); }
    void mSetChecksums(int32_t player, uint32_t spec, uint32_t script, uint32_t model, bool compare) override
    {
        Note("checksums", player, static_cast<int64_t>(spec), static_cast<int64_t>(script), static_cast<int64_t>(model),
             compare ? 1 : 0);
    }
    void mSetOptionFlag(int32_t player, uint8_t flag) override { Note("option", player, flag); }
    bool mPlayerName(int32_t player, std::string& name) override
    {
        if (player < 1 || player > static_cast<int32_t>(fNames.size()) || fNames[player - 1].empty())
            return false;
        name = fNames[player - 1];
        return true;
    }
    void mLogChat(const std::string& line) override { fLog.push_back("chatlog " + line); }
    void mReject(const std::string& key) override { fLog.push_back("reject " + key); }
    void mBecomeHost() override { Note("becomehost"); }
    void mAnswerPolling(int32_t player) override { Note("polling", player); }

    void mTakeHostDuties() override { Note("hostduties"); }
    void mUpdateTimers() override { ++fTimerUpdates; }
    void mPostScriptEvent(uint32_t type, const int32_t* values, int32_t count) override
    {
        std::string line = "event " + std::to_string(type);
        for (int32_t i = 0; i < count; ++i)
            line += " " + std::to_string(values[i]);
        fLog.push_back(line);
    }

    template <class... tValues>
    void Note(const char* name, tValues... values)
    {
        std::string line = name;
        ((line += " " + std::to_string(static_cast<int64_t>(values))), ...);
        fLog.push_back(line);
    }
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(fLog);
        return taken;
    }

    std::vector<std::string> fLog;
    int32_t fTimerUpdates = 0;
    std::vector<std::pair<std::string, uint32_t>> fLines;
    // The players' names by id (1 first); empty: no entry.
    std::vector<std::string> fNames;
};

struct tSessionSetup {
    explicit tSessionSetup(bool loopback = false)
    {
        nNetControlTest::gMicros = 1;
        fClock.mSet(5000);
        tInProcessNet* net = &fNull;
        if (loopback) {
            tLoopbackNet* host = fHub.mAddEnd();
            tLoopbackNet* guest = fHub.mAddEnd();
            host->mCreateSession("s", 0, "", 6, nullptr, 0);
            guest->mJoinSession(nullptr, 0, "");
            net = guest;
        } else {
            fNull.mCreateSession("s", 0, "", 1, nullptr, 0);
        }
        fNet.mOpenSession(*net, loopback ? 1 : kNetConnectionNull);
        fEntities.SetPlayer(fNet.mLocalPlayer());
        if (net->mIsHost() != 0) {
            fEntities.SetHost();
        } else {
            fEntities.SetHostPlayer(fNet.mHostPlayer());
        }
        tSessionParts parts;
        parts.fNet = &fNet;
        parts.fClock = &fGameClock;
        parts.fEntities = &fEntities;
        parts.fHandlers = &fHandlers;
        parts.fChat = &fSeams;
        parts.fBattle = &fSeams;
        parts.fPlayers = &fSeams;
        parts.fScripts = &fSeams;
        parts.fSynchWaitSeconds = [this] {
            ++fSynchReads;
            return fSynchWait;
        };
        fSession = std::make_unique<tGameSession>(std::move(parts));
    }

    // A frame of the body with that id from the loopback end of player from (the host's
    // end sends it; the others' frames are handed in as theirs), stamped now.
    template <class tBody>
    void Deliver(int32_t from, uint8_t id, const tBody& body, int32_t target = -1)
    {
        std::vector<uint8_t> payload(kNetMaxFrameWithLength);
        tNetMsg_Header header;
        header.fTimeStamp = fClock.mMillis();
        header.fMessageId = static_cast<int8_t>(id);
        header.fTarget = target;
        const int32_t written = NetWriteFrame(header, body, payload);
        payload.resize(static_cast<std::size_t>(written));
        fHub.mEnd(2)->mDeliver(2, static_cast<uint32_t>(from), payload.data(), static_cast<uint32_t>(payload.size()),
                               fClock.mMillis());
    }

    tSteppingNetClock fClock;
    tNullNet fNull{fClock};
    tLoopbackHub fHub{fClock};
    tPauseClock fTimer{nNetControlTest::SteppedMicros};
    tNetControl fNet{&fTimer};
    tGameClock fGameClock{&fTimer, [](const char*, float) {}};
    tEntityMgr fEntities;
    tNetMsgHandlers fHandlers;
    tRecordingSeams fSeams;
    int32_t fSynchWait = 60;
    int32_t fSynchReads = 0;
    std::unique_ptr<tGameSession> fSession;
};

// One session of the null connection over a world of its own, with a player record, a
// ship table of the sample tree (loaded by Initialize) and names; more parts may be set
// before the session is made.
struct tWorldSetup {
    explicit tWorldSetup(const std::function<void(tSessionParts&)>& more = nullptr)
    {
        nNetControlTest::gMicros = 1;
        fClock.mSet(5000);
        fShips.SetProgramFolder(QV_SAMPLE_DATA_DIR);
        fNull.mCreateSession("s", 0, "", 1, nullptr, 0);
        fNet.mOpenSession(fNull, kNetConnectionNull);
        fEntities.SetPlayer(fNet.mLocalPlayer());
        fEntities.SetHost();
        tSessionParts parts;
        parts.fNet = &fNet;
        parts.fClock = &fGameClock;
        parts.fEntities = &fEntities;
        parts.fPlayer = &fPlayer;
        parts.fShips = &fShips;
        parts.fNames = &fNames;
        parts.fAIWorld = &fWorld;
        if (more) {
            more(parts);
        }
        fSession = std::make_unique<tGameSession>(std::move(parts));
    }

    tSteppingNetClock fClock;
    tNullNet fNull{fClock};
    tPauseClock fTimer{nNetControlTest::SteppedMicros};
    tNetControl fNet{&fTimer};
    tGameClock fGameClock{&fTimer, [](const char*, float) {}};
    tShipSpecManager fShips;
    tEntityNameManager fNames;
    tEntityMgr fEntities;
    tVQXPlayer fPlayer;
    // The facts the AI manager reads: the world without a mission.
    nAI::tAIWorld fWorld;
    std::unique_ptr<tGameSession> fSession;
};

}  // namespace nSessionTest
