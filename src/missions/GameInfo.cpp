/*
 * Holds the state of the game being set up or played and turns the waiting computer teams into
 * network messages. Callers fill the set-up, the fleets and the script teams; AnnounceScriptTeams
 * then empties the team list from the back, asking the team host for details and queuing on the
 * network control. Both of these are borrowed pointers, while the mission, teams, fleets and
 * records are owned here. The difficulty is kept as a year, and its level is worked out again when
 * it is read.
 */
#include "missions/GameInfo.h"

#include "common/ProcessSwitches.h"
#include "missions/records/MissionDescription.h"
#include "missions/records/TeamSpec.h"
#include "network/NetControl.h"
#include "network/NetworkInstances.h"
#include "network/msg/NetEntityIds.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgScript.h"

#include <algorithm>
#include <array>

namespace {

constexpr double kNoDelay = -1.0;

}  // namespace

tGameInfo::tGameInfo() = default;

tGameInfo::~tGameInfo()
{
    // The body of a destructor runs before the members go, so the mission is deleted while the
    // set-up, teams and fleets still exist. Left to the declaration order, it would go last.
    ClearMission();
    // The entries still listed are not announced; they go with the vector.
}

tGameInfo& tGameInfo::SetGameType(int32_t type)
{
    fGameType = type;
    return *this;
}

int32_t tGameInfo::DifficultyOfLevel(int32_t level)
{
    // The switch is read at the call, so the same level can give another year later on: level 1 is
    // 7 without the rules mode and 14 with it.
    const bool rules = nCommon::ProcessSwitches().fRulesMode.load();
    const std::array<int32_t, kLevels> table{0, rules ? 14 : 7, rules ? 27 : 20, 9999};
    return table[std::clamp(level, 0, kLevels - 1)];
}

void tGameInfo::SetDifficulty(int32_t level)
{
    fDifficulty = DifficultyOfLevel(level);
}

int32_t tGameInfo::GetDifficulty() const
{
    // The higher limit is tested first. Level 3 does not read back as 3: its 9999 passes this test
    // and returns 2.
    if (fDifficulty >= DifficultyOfLevel(2))
        return 2;
    return fDifficulty >= DifficultyOfLevel(1) ? 1 : 0;
}

const char* tGameInfo::FindTeamNameOfPlayer(const char* logOnName)
{
    if (logOnName == nullptr)
        return nullptr;
    const tString name(logOnName);
    for (int32_t team = 0; team < tLobbySetup::kTeams; ++team)
        for (int32_t player = 0; player < tLobbySetup::kPlayersPerTeam; ++player)
            if (name.mCompareNoCase(fSetup.fLogOnNames[team * tLobbySetup::kPlayersPerTeam + player]) == 0)
                return fSetup.fTeamNames[team].mGetChars();
    return nullptr;
}

void tGameInfo::SetMission(std::unique_ptr<tMissionHandle> mission)
{
    // The assignment deletes the mission held before; a null argument leaves none.
    fMission = std::move(mission);
}

void tGameInfo::ClearMission()
{
    if (fMission == nullptr)
        return;
    fMission.reset();
}

tNetControl& tGameInfo::Net() const
{
    return fNet != nullptr ? *fNet : NetControl();
}

void tGameInfo::AnnounceScriptTeams()
{
    // Nothing to announce reaches no network control (the program's is made on first use).
    if (fScriptTeams.empty())
        return;
    tNetControl& net = Net();
    while (!fScriptTeams.empty()) {
        // This reference points into the last element and is used until the end of the round, so
        // the pop has to stay the last step.
        const tLobbyTeamEntry& entry = *fScriptTeams.back();
        const int32_t team = entry.fTeam;
        // Without a host or a selected mission there is no spec, and the message carries 0 for it.
        // The messages are queued all the same.
        const tMissionDescription* description = fTeamHost != nullptr ? fTeamHost->SelectedDescription() : nullptr;
        const tTeamSpec* spec = description != nullptr ? description->GetTeam(team) : nullptr;

        tNetMsg_kTeamScriptDescription described;
        described.fTeam = team;
        described.fSecondValue = entry.fSecondValue;
        described.fRace = entry.fRace;
        described.fTeamSpec = spec != nullptr ? spec->fAnnouncedWord : 0;
        described.fFlag = 0;
        if (fTeamHost != nullptr)
            fTeamHost->SetTeamScripted(team, entry.fRace);
        net.QueueMsg(described, tNetMsgId::kTeamScriptDescription, nEntityIds::kNoEntity, kNoDelay);

        for (const tLobbyShipSlot& slot : entry.fShips) {
            // A team with no ship in use still gets its description and its ready message.
            if (slot.fInUse == 0)
                continue;
            tNetMsg_kShipScriptDescription ship;
            ship.fTeam = team;
            ship.fClassName = slot.fClassName;
            ship.fClassType = fTeamHost != nullptr ? fTeamHost->LookupClassType(slot.fClassName) : -1;
            ship.fShipName = slot.fShipName;
            ship.fLastWord = slot.fId;
            net.QueueMsg(ship, tNetMsgId::kShipScriptDescription, nEntityIds::kNoEntity, kNoDelay);
        }

        tNetMsg_kTeamReady ready;
        ready.fTeam = team;
        // Queued after the team's description and ships, and addressed to the host player alone.
        net.QueueMsgToPlayer(net.GetHostPlayerId(), ready, tNetMsgId::kTeamReady, nEntityIds::kNoEntity, kNoDelay);
        fScriptTeams.pop_back();
    }
}

void tGameInfo::ClearScriptTeams()
{
    // Popping fixes the order of deletion, last to first, and sends nothing.
    while (!fScriptTeams.empty())
        fScriptTeams.pop_back();
}

tComputerFleet& tGameInfo::AddComputerFleet()
{
    // The vector holds pointers, so its growth moves those and not the fleets; references handed
    // out earlier stay good.
    fComputerFleets.push_back(std::make_unique<tComputerFleet>());
    return *fComputerFleets.back();
}

tComputerFleet* tGameInfo::FindComputerFleet(const std::string& name, int32_t* index)
{
    // Set before the first return, so that a failed search leaves -1 whichever way it ends.
    if (index != nullptr)
        *index = -1;
    if (name.empty())
        return nullptr;
    for (std::size_t i = 0; i < fComputerFleets.size(); ++i) {
        if (fComputerFleets[i]->fName == name) {
            if (index != nullptr)
                *index = static_cast<int32_t>(i);
            return fComputerFleets[i].get();
        }
    }
    return nullptr;
}

void tGameInfo::RemoveComputerFleet(int32_t index)
{
    // The sign is tested before the cast, which would turn -1 into a huge value. Later fleets move
    // down one place, so indices kept from before no longer fit.
    if (index >= 0 && static_cast<std::size_t>(index) < fComputerFleets.size())
        fComputerFleets.erase(fComputerFleets.begin() + index);
}

tGameInfo::tRecord& tGameInfo::AddRecord()
{
    fRecords.push_back(std::make_unique<tRecord>());
    return *fRecords.back();
}

void tGameInfo::ClearRecords()
{
    // Deletes the records but not what their pointers refer to.
    while (!fRecords.empty())
        fRecords.pop_back();
}

uint8_t tGameInfo::GetNetVersionByte()
{
    return tNetControl::kNetVersion;
}

tGameInfo& GameInfo()
{
    static tGameInfo sInfo;
    return sInfo;
}
