/*
 * Serves the script commands out of a mission-script manager, reached through the one reference
 * the host holds. Parts that can be absent are looked up again at the time of the call, so a part
 * attached later is picked up without rebinding. With no network side the host behaves as a
 * one-machine game: it is the host, the host player is 1, teams have no players and messages go to
 * a queue named for dropping them. Ship data comes from the manager's spec table, with names
 * handed out as pointers into that table.
 */
#include "missions/ScriptCommandBinding.h"

#include "entity/specs/ShipSpecManager.h"
#include "missions/MissionScriptMgr.h"
#include "network/msg/NetMsgQueue.h"

tScriptMap* tManagerCommandHost::Map()
{
    // The part is a callable that yields the map, and it may be empty, so it is tested before the
    // call. Asking anew each time means no map pointer is kept here past its life.
    const auto& map = fManager.Parts().fMap;
    return map ? map() : nullptr;
}

tMissionSetup& tManagerCommandHost::Setup()
{
    // Needs the manager to hold a set-up record: the pointer becomes a reference without a test.
    return *fManager.GetSetupRecord();
}

tScriptTimers& tManagerCommandHost::Timers()
{
    return fManager.ScriptTimers();
}

const std::string& tManagerCommandHost::ExpandTokens(const std::string& text)
{
    return fManager.ExpandTokens(text);
}

const char* tManagerCommandHost::ScriptText()
{
    return fManager.GetScriptText();
}

void tManagerCommandHost::AddScriptRecord(const tScriptResultRecord& record)
{
    fManager.ScriptRecords().push_back(record);
}

void tManagerCommandHost::AddPendingMission(const std::string& name)
{
    fManager.Catalogue().AddPendingMission(name);
}

tNetMsgQueue& tManagerCommandHost::Queue()
{
    tScriptNet* net = fManager.Parts().fNet;
    // Callers get a usable reference either way, so they queue messages without asking whether a
    // network exists.
    return net != nullptr ? net->Queue() : DroppingNetMsgQueue();
}

bool tManagerCommandHost::IsHost()
{
    tScriptNet* net = fManager.Parts().fNet;
    return net == nullptr || net->IsHost();
}

int32_t tManagerCommandHost::HostPlayerId()
{
    tScriptNet* net = fManager.Parts().fNet;
    return net != nullptr ? net->HostPlayer() : 1;
}

bool tManagerCommandHost::FindPlayerByTeam(int32_t team, int32_t& player)
{
    tScriptNet* net = fManager.Parts().fNet;
    // A negative number stands for no player. The output is written even on failure, so read it
    // only after a true result.
    player = net != nullptr ? net->PlayerOfTeam(team) : -1;
    return player >= 0;
}

std::vector<int32_t> tManagerCommandHost::PlayersOfTeam(int32_t team)
{
    tScriptNet* net = fManager.Parts().fNet;
    // Replaces the base version, which would report one player at most.
    return net != nullptr ? net->PlayersOfTeam(team) : std::vector<int32_t>{};
}

int32_t& tManagerCommandHost::ScriptSound()
{
    return fManager.Context().fScriptSound;
}

int32_t tManagerCommandHost::GetTeamRelation(int32_t teamA, int32_t teamB)
{
    return fManager.GetTeamRelation(teamA, teamB);
}

bool tManagerCommandHost::ShipsLive()
{
    return fManager.Context().fShipsLive;
}

void tManagerCommandHost::CreateScriptShip(const tScriptShipEntry& entry)
{
    if (fManager.Parts().fCreateScriptShip)
        fManager.Parts().fCreateScriptShip(entry);
}

bool tManagerCommandHost::ShipPreload()
{
    return fManager.Context().fShipPreload;
}

bool tManagerCommandHost::IsModelPreloaded(int32_t slot)
{
    // The range test must stay ahead of the index, since the slot number comes from the caller.
    return slot >= 0 && slot < tScriptContext::kPreloadedModels &&
           fManager.Context().fPreloadedModels[static_cast<std::size_t>(slot)] != nullptr;
}

void tManagerCommandHost::MakeCampaignShip(const tScriptShipRequest& request, std::string& className)
{
    fManager.MakeCampaignShip(request, className);
}

bool tManagerCommandHost::FindSpec(const std::string& className, int32_t& classType, int32_t& bpv,
                                   const char*& specClassName)
{
    const tShipSpecManager* ships = fManager.Parts().fShips;
    tShipSpecs found;
    // On failure the three outputs are left as the caller had them.
    if (ships == nullptr || !ships->FindSpec(className.c_str(), found))
        return false;
    classType = found.fClassType;
    bpv = found.fBPV;
    // Stays null when no row carries the name, although the method still returns true, so callers
    // must allow for a null name.
    specClassName = nullptr;
    // The name the table keeps, which outlives the call.
    for (int32_t i = 0; i < ships->GetSpecCount(); ++i) {
        const tShipSpecs* row = ships->GetSpecByIndex(i);
        // The view makes this compare characters, not addresses; the local copy's own name could
        // not be handed out, because it ends with this call.
        if (row != nullptr && std::string_view(row->fClassName) == found.fClassName) {
            specClassName = row->fClassName;
            break;
        }
    }
    return true;
}
