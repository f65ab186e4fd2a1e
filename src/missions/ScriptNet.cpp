/*
 * Each call is forwarded to the network control, which is held by reference and so must outlive
 * this object.
 */
#include "missions/ScriptNet.h"

#include "network/NetControl.h"
#include "network/NetPlayerEntry.h"

tNetMsgQueue& tNetControlScriptNet::Queue()
{
    return fNet;
}

bool tNetControlScriptNet::IsHost()
{
    return fNet.mIsHost();
}

int32_t tNetControlScriptNet::HostPlayer()
{
    return fNet.GetHostPlayerId();
}

int32_t tNetControlScriptNet::PlayerOfTeam(int32_t team)
{
    const tNetPlayerEntry* entry = fNet.FindPlayerByTeam(team);
    return entry != nullptr ? entry->fPlayerId : -1;
}

std::vector<int32_t> tNetControlScriptNet::PlayersOfTeam(int32_t team)
{
    std::vector<int32_t> players;
    // The walk starts at the team's first entry and runs to the list's end, past other teams'
    // entries, hence the check.
    for (const tNetPlayerEntry* entry = fNet.FindPlayerByTeam(team); entry != nullptr; entry = entry->mNext())
        if (entry->fTeam == team)
            players.push_back(entry->fPlayerId);
    return players;
}
