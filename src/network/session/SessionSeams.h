#pragma once
// What the session controller's dispatch hands to the parts around it: the battle's
// set-up, start and end and the entities made by messages (tSessionBattle), the chat
// line's display (tSessionChat) and the network control's player list, leaving and
// taking over as host (tSessionPlayers). Each does nothing by default, so a session
// runs before those parts are bound, except the battle's start and end, which run the
// session's own steps (tGameSession::CheckAllReady, StartStep, EndBattle), and the
// teardown, which runs the session's battle set-up's (tBattleSetUp::TearDownBattle) when
// it has one. Main thread only.
#include "network/msg/NetFrame.h"

#include <cstdint>
#include <string>

class tEntityShip;
class tGameSession;

class tSessionBattle {
public:
    virtual ~tSessionBattle() = default;
    // Every player ready (or the wait ran out) and the start signal: starts the battle.
    virtual void mAllReadyCheck(tGameSession& session);
    // Before the simulation runs, every frame.
    virtual void mStartStep(tGameSession& session);
    virtual void mEndGame(tGameSession& session);
    // The battle's teardown, a step of its end.
    virtual void mTearDown(tGameSession& session);
    // A ship a message made: the skirmish screen lists it in a skirmish (game type 1),
    // the campaign map panel in any other game.
    virtual void mSkirmishShip(tGameSession&, tEntityShip&) {}
    virtual void mCampaignShip(tGameSession&, tEntityShip&) {}
    virtual void mSelectMap(tGameSession&, const tNetFrame&) {}
    // The physical entity (id 9) and the mission map (id 59) that the frame describes.
    virtual void mCreatePhysicalEntity(tGameSession&, const tNetFrame&) {}
    virtual void mCreateMissionMap(tGameSession&, const tNetFrame&) {}
    // On the host: the player dropped in.
    virtual void mDropIn(tGameSession&, int32_t /*player*/) {}
};

class tSessionChat {
public:
    virtual ~tSessionChat() = default;
    // A line of the top scrolling text in an ARGB colour.
    virtual void mShowLine(const std::string& line, uint32_t argb) = 0;
};

// Every setter finds the player's entry by its id.
class tSessionPlayers {
public:
    virtual ~tSessionPlayers() = default;
    virtual void mSetReady(int32_t /*player*/, bool /*ready*/) {}
    virtual void mSetTeam(int32_t /*player*/, int32_t /*team*/) {}
    virtual void mSetTag(int32_t /*player*/, int32_t /*tag*/) {}
    virtual void mSetRace(int32_t /*player*/, int32_t /*race*/) {}
    virtual void mSetFleetInfo(int32_t /*player*/, int32_t /*value1*/, int32_t /*value2*/) {}
    virtual void mSetBPVLimit(int32_t /*player*/, int32_t /*limit*/) {}
    // The three data checksums; compare: each is compared with the local value and every
    // difference is announced in the chat.
    virtual void mSetChecksums(int32_t /*player*/, uint32_t /*spec*/, uint32_t /*script*/, uint32_t /*modelSize*/,
                               bool /*compare*/)
    {
    }
    virtual void mSetOptionFlag(int32_t /*player*/, uint8_t /*flag*/) {}
    // The player's name; false when the list has no entry for the player.
    virtual bool mPlayerName(int32_t /*player*/, std::string& /*name*/) { return false; }
    // The chat line's log.
    virtual void mLogChat(const std::string& /*line*/) {}
    // A received chat line formatted (the sender's name and " : " unless plain, then the
    // text) and logged; the line to show.
    virtual std::string mShowChat(int32_t player, const std::string& text, bool plain, int32_t /*colour*/)
    {
        std::string line;
        if (std::string name; !plain && mPlayerName(player, name)) {
            line = name + " : ";
        }
        line += text;
        mLogChat(line);
        return line;
    }
    // Leaves the session for the connection, then shows the game state the key names.
    virtual void mReject(const std::string& /*reasonKey*/) {}
    virtual void mBecomeHost() {}
    // The multiplayer lobby, when it is the current state, answers the polling player
    // with its local player's info.
    virtual void mAnswerPolling(int32_t /*player*/) {}
};
