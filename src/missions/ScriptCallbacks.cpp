/*
 * Turns a script's ship request into strength bookkeeping and a pending or live ship, and a
 * script's text into timed network messages. CreateShip finds a class name, looks up its
 * specification, writes the results back into the request and only then touches the host's totals
 * and the set-up's pending list. InGameMessage picks one receiving player and queues a message for
 * each piece of the text. Neither keeps state here: everything that lasts sits in the command
 * host, its set-up or the request.
 */
#include "missions/ScriptCallbacks.h"

#include "entity/specs/TeamRelation.h"
#include "missions/ScriptCommandHost.h"
#include "missions/TextPieceList.h"
#include "missions/records/MissionSetup.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgQueue.h"
#include "network/msg/NetMsgScript.h"

namespace nScriptCallbacks {

namespace {

// A row's position in the table is its slot number, which the host uses to tell whether a model is
// loaded, so moving rows renumbers the models. Fewer rows than kPreloadModels would still compile
// and leave rows of race 0 with a null name.
struct tPreload {
    int32_t fRace;
    const char* fName;  // the race's model letter and a hull code
};

// 5 models of race 0, 4 of race 1, 9 of race 2 and 3 each of races 3, 4, 5 and 8.
constexpr std::array<tPreload, kPreloadModels> kPreloads = {{
    {0, "VFF"}, {0, "VDD"}, {0, "VCL"}, {0, "VCA"}, {0, "VDN"}, {1, "DFF"}, {1, "DDD"}, {1, "DCL"},
    {1, "DCA"}, {2, "SFF"}, {2, "SDD"}, {2, "SCL"}, {2, "SCA"}, {2, "SDN"}, {2, "SBS"}, {2, "SBT"},
    {2, "SSB"}, {2, "SF"},  {3, "PFF"}, {3, "PCL"}, {3, "PCA"}, {4, "YFF"}, {4, "YCL"}, {4, "YCA"},
    {5, "RFF"}, {5, "RCL"}, {5, "RCA"}, {8, "BFF"}, {8, "BCL"}, {8, "BCA"},
}};

constexpr int32_t kTeams = 20;

}  // namespace

std::string PreloadPath(int32_t slot)
{
    if (slot < 0 || slot >= kPreloadModels)
        return {};
    const std::string name = kPreloads[size_t(slot)].fName;
    return "assets/models/" + name + "/" + name + ".mod";
}

int32_t PreloadRace(int32_t slot)
{
    return slot >= 0 && slot < kPreloadModels ? kPreloads[size_t(slot)].fRace : -1;
}

void PreloadModels(tScriptCommandHost& host, int32_t race)
{
    if (!host.ShipPreload())
        return;
    for (int32_t slot = 0; slot < kPreloadModels; ++slot)
        if (kPreloads[size_t(slot)].fRace == race && !host.IsModelPreloaded(slot))
            host.PreloadModel(slot, PreloadPath(slot));
}

void CreateShip(tScriptCommandHost& host, tScriptShipRequest& request)
{
    tScriptShipEntry& entry = request.fEntry;
    if (host.GetIntSetting("Debug", "PreloadShips", 0) != 0)
        PreloadModels(host, request.fPreloadRace);
    std::string className;
    bool named = true;
    // Copy mode wins over the class type, and a class type of -1 means the request goes by name. A
    // null name from the first two sources skips the lookup.
    if (entry.fCopyMode) {
        const char* copied = host.GetClassName(entry.fCopyShipID);
        named = copied != nullptr;
        if (named)
            className = copied;
    } else if (entry.fClassType == -1) {
        named = entry.fClassName != nullptr;
        if (named)
            className = entry.fClassName;
    } else {
        host.MakeCampaignShip(request, className);
    }
    int32_t classType = -1;
    int32_t bpv = 0;
    const char* specClassName = nullptr;
    if (!named || !host.FindSpec(className, classType, bpv, specClassName)) {
        request.fResultClassType = -1;
        return;
    }
    // Written only after the lookup succeeds, so a failed request keeps its old values. Since the
    // class type is no longer -1, passing the same request again takes the campaign branch, not
    // the name.
    entry.fBPV = bpv;
    entry.fClassType = classType;
    request.fResultClassType = classType;
    request.fShipNameCopy = entry.fShipName;

    host.AddShipStrength(entry.fAIControl, entry.fOwner, float(bpv), classType);
    if (classType >= 3)
        host.AddLargeShipStrength(entry.fAIControl, entry.fOwner);
    bool localSide = false;
    const int32_t playerTeam = host.GetPlayerTeam();
    // The comparison with the player's team stands last so that AddSideStrength runs for each
    // hostile team, not just for the player's.
    for (int32_t team = 0; team < kTeams; ++team)
        if (host.GetTeamRelation(team, entry.fOwner) == kRelationHostile &&
            host.AddSideStrength(team, entry.fOwner, entry.fAIControl, float(bpv)) && team == playerTeam)
            localSide = true;

    if (entry.fCopyMode)
        return;
    tMissionSetup& setup = host.Setup();
    const int32_t n = setup.fPendingShipCount;
    if (n < 0 || n >= tMissionSetup::kPendingShips)
        return;
    tScriptShipEntry& pending = setup.fPendingShips[n];
    pending = entry;
    // The specification's name is used because className is a local string and a pointer into it
    // would dangle after the return.
    if (pending.fClassName == nullptr)
        pending.fClassName = specClassName;
    // Keeps the index of the first such ship: once it is no longer -1, later ships leave it alone.
    if (localSide && setup.fWord10 == -1)
        setup.fWord10 = n;
    if (host.ShipsLive())
        host.CreateScriptShip(pending);
    else
        ++setup.fPendingShipCount;
}

void InGameMessage(tScriptCommandHost& host, int32_t team, const char* text, int32_t kind, int32_t value)
{
    if (!host.IsHost() || team < 0 || team >= kTeams)
        return;
    int32_t player = 0;
    if (!host.FindPlayerByTeam(team, player))
        player = host.HostPlayerId();
    tTextPieceList pieces;
    pieces.Split(text != nullptr ? text : "");
    for (int32_t i = 0; i < pieces.fCount; ++i) {
        // Set before the expansion, so that anything the expansion reads from the set-up belongs
        // to this message.
        host.Setup().fMessageValue = value;
        tNetMsg_kDisplayInGameMessage message;
        message.fText = tString(host.ExpandTokens(pieces.fTexts[i]));
        message.fKind = kind;
        message.fValue = value;
        host.Queue().QueueMsgToPlayer(player, message, tNetMsgId::kDisplayInGameMessage, -1, double(pieces.fDelays[i]));
    }
}

}  // namespace nScriptCallbacks
