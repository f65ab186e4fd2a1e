/*
 * Carries player-list messages from the session to the network control, which holds every entry;
 * nothing about a player is kept here. The setters pass their values straight on, with a ready
 * flag or a plain-chat flag turned into 1 or 0. A rejection and a poll look at the state of this
 * machine first and may end without doing anything.
 */
#include "network/session/SessionPlayerList.h"

#include "network/NetControl.h"

void tNetSessionPlayers::mSetReady(int32_t player, bool ready)
{
    fNet.SetPlayerReady(player, ready ? 1 : 0);
}

void tNetSessionPlayers::mSetTeam(int32_t player, int32_t team)
{
    fNet.SetPlayerTeam(player, team);
}

void tNetSessionPlayers::mSetTag(int32_t player, int32_t tag)
{
    fNet.SetPlayerTag(player, tag);
}

void tNetSessionPlayers::mSetRace(int32_t player, int32_t race)
{
    fNet.SetPlayerRace(player, race);
}

void tNetSessionPlayers::mSetFleetInfo(int32_t player, int32_t value1, int32_t value2)
{
    fNet.SetPlayerFleetInfo(player, value1, value2);
}

void tNetSessionPlayers::mSetBPVLimit(int32_t player, int32_t limit)
{
    fNet.SetPlayerBPVLimit(player, limit);
}

void tNetSessionPlayers::mSetChecksums(int32_t player, uint32_t spec, uint32_t script, uint32_t modelSize, bool compare)
{
    fNet.SetPlayerChecksums(player, spec, script, modelSize, compare);
}

void tNetSessionPlayers::mSetOptionFlag(int32_t player, uint8_t flag)
{
    fNet.SetPlayerOptionFlag(player, flag);
}

bool tNetSessionPlayers::mPlayerName(int32_t player, std::string& name)
{
    const tNetPlayerEntry* entry = fNet.FindPlayer(player);
    if (entry == nullptr) {
        // The caller's name is left as it was when the player has no entry.
        return false;
    }
    name = entry->fName;
    return true;
}

std::string tNetSessionPlayers::mShowChat(int32_t player, const std::string& text, bool plain, int32_t colour)
{
    return fNet.mShowChat(player, text, plain ? 1 : 0, colour);
}

void tNetSessionPlayers::mReject(const std::string&)
{
    // A film replays what a battle ran; it does not leave this machine's session.
    if (fNet.mPlayingFilm()) {
        return;
    }
    // Read before the session is left, so the choice rests on the connection it ran over, whatever
    // leaving does to the type.
    const uint32_t type = fNet.GetConnectionType();
    const bool browser = type == tNetControl::kConnectionIPX || type == tNetControl::kConnectionIP;
    fNet.mLeaveToConnection();
    if (fPushState) {
        fPushState(browser ? "GameBrowser" : "GameConnections");
    }
}

void tNetSessionPlayers::mBecomeHost()
{
    fNet.mBecomeHost();
}

void tNetSessionPlayers::mAnswerPolling(int32_t player)
{
    // An empty callback counts as not being in the lobby, so the poll goes unanswered.
    if (!fLobbyCurrent || !fLobbyCurrent()) {
        return;
    }
    const tNetPlayerEntry* local = fNet.FindPlayer(fNet.GetLocalPlayerId());
    if (local == nullptr) {
        return;
    }
    fNet.mQueuePlayerInfo(*local, player);
}
