/*
 * Sets up a game from script calls and starts it on this machine. Callers clear the teams,
 * describe the local player and its ships, add computer teams and then their ships, and finally
 * start the game. Team data goes straight into the game information and the network's computer
 * player count; this object keeps the session parameters, the mission name and the setup record.
 * Starting the game fetches the session parameters, which a later reset reads for the map index.
 */
#include "missions/SetupScript.h"

#include "Vantor/Base/Part/GenericException.h"
#include "Vantor/Base/StrMgr/StrManagerPart.h"
#include "common/ProcessSwitches.h"
#include "entity/core/EntityMgr.h"
#include "missions/GameInfo.h"
#include "missions/log/MissionLog.h"
#include "network/NetControl.h"
#include "network/NetworkInstances.h"
#include "network/VQXPlayer.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

constexpr int32_t kRuleValue = 163;
constexpr int32_t kRulesModeRuleValue = 156;

// Empty when there is no string manager, so teams can still be added without the string tables.
tString ComputerName(int32_t variant)
{
    if (!tStrManagerPart::IsAvailable())
        return tString();
    return tStrManagerPart::Instance()->mGetVariant(tSetupScript::kComputerNamesKey, variant);
}

}  // namespace

tSetupScript::tSetupScript() = default;
tSetupScript::~tSetupScript() = default;

// Uses the object set by the caller, else the program's own; the three accessors below work the
// same way, which lets several machines run in one process.
tVQXPlayer& tSetupScript::Player() const
{
    return fPlayer != nullptr ? *fPlayer : ProgramPlayer();
}
tNetControl& tSetupScript::Net() const
{
    return fNet != nullptr ? *fNet : NetControl();
}
tGameInfo& tSetupScript::Info() const
{
    return fInfo != nullptr ? *fInfo : GameInfo();
}
tEntityMgr& tSetupScript::Entities() const
{
    return fEntities != nullptr ? *fEntities : EntityMgr();
}

// The player count and the team list are reset together because AddComputerTeam raises both by
// one.
void tSetupScript::ClearTeams()
{
    Net().SetComputerPlayerCount(0);
    Info().ClearScriptTeams();
}

void tSetupScript::ClearComputerFleets()
{
    ClearTeams();
    Info().ClearComputerFleets();
}

void tSetupScript::SetLocalPlayer(const tString& name, int32_t team, int32_t race)
{
    tVQXPlayer& player = Player();
    player.SetPlayerTeam(team);
    player.SetRace(static_cast<uint32_t>(race));
    player.SetPlayerName(name);
}

void tSetupScript::SetLocalShip(const char* className, int32_t slot, const char* shipName, int32_t hullType,
                                int32_t setupWord, int32_t recordID)
{
    Player().SetShip(className, hullType, static_cast<uint32_t>(slot), shipName, static_cast<uint32_t>(setupWord));
    Player().SetShipRecordID(recordID, static_cast<uint32_t>(slot));
}

void tSetupScript::AddComputerTeam(int32_t team, int32_t secondValue, int32_t race)
{
    auto& teams = Info().ScriptTeams();
    tString name;
    // Takes the first name no team has yet: with variants 0 and 1 in use, the third team gets
    // variant 2. When every name is taken, the loop ends with the last one and that name is used
    // again.
    for (int32_t variant = 0; variant < kComputerNames; ++variant) {
        name = ComputerName(variant);
        const bool taken = std::any_of(teams.begin(), teams.end(),
                                       [&](const auto& entry) { return entry->fName.mCompare(name) == 0; });
        if (!taken)
            break;
    }
    auto entry = std::make_unique<tLobbyTeamEntry>();
    entry->fName = name;
    entry->fFlag = 0;
    entry->fTeam = team;
    entry->fSecondValue = secondValue;
    entry->fZeroWord = 0;
    entry->fRace = race;
    teams.push_back(std::move(entry));
    tNetControl& net = Net();
    net.SetComputerPlayerCount(static_cast<uint8_t>(net.GetComputerPlayerCount() + 1));
}

void tSetupScript::SetTeamShip(int32_t team, const char* className, int32_t slot, const char* shipName, int32_t value,
                               int32_t id)
{
    // Checked before the team is looked up, so a bad slot throws even for an unknown team.
    if (slot < 0 || slot >= kShipSlots)
        throw GenericException();
    // Does not stop at the first match: each entry with this team number gets the ship, and an
    // unknown number changes nothing.
    for (const auto& entry : Info().ScriptTeams()) {
        if (entry->fTeam != team)
            continue;
        tLobbyShipSlot& ship = entry->fShips[static_cast<std::size_t>(slot)];
        ship.fInUse = 1;
        ship.fValue = value;
        ship.fClassName = className != nullptr ? className : "";
        ship.fShipName = shipName != nullptr ? shipName : "";
        ship.fId = id;
    }
}

// Returns 0 once the mission start has been requested, otherwise -1. A failure undoes nothing: the
// log stays cleared and an opened session stays open.
int32_t tSetupScript::StartLocalGame(const char* title, bool lockAgain, int32_t missionType)
{
    tMissionLogPage::ClearLog();
    tMissionLogPage::NewPage();
    tNetControl& net = Net();
    net.mLockSession();
    // The state is read again before each step because the step before may have changed it. The
    // transport must be in place before connecting.
    if (net.GetSessionState() == 0) {
        if (net.mTransport() == nullptr)
            net.mSetTransport(&ProcessTransport());
        net.mConnect();
    }
    if (net.GetSessionState() == tNetControl::kStateInitialised)
        net.mSelectConnection(kNetConnectionNull);
    // A machine already in a session keeps it.
    if ((net.GetSessionState() & tNetControl::kStateConnection) != 0 && !net.mInSession() && net.mOpenSession()) {
        // Done after the session opens, since the local player id is read from the network at that
        // point.
        Entities().SetPlayer(net.GetLocalPlayerId());
        Entities().ClaimHostBlock();
    }
    if (!net.GetCurrentSessionParams(fSessionParams))
        return -1;
    if (lockAgain)
        net.mLockSession();

    fMissionName.fill(0);
    auto keep = [this](const std::string& text) {
        // Copies at most one byte less than the buffer holds. With the zero fill before it, the
        // name stays terminated and a long title is cut.
        std::memcpy(fMissionName.data(), text.data(), std::min(text.size(), fMissionName.size() - 1));
    };
    // A title is kept as the mission name even when no file matches it; the start then depends on
    // whether the catalogue already has a mission selected. Without a title the session's checksum
    // picks the mission.
    if (title != nullptr) {
        keep(title);
        const std::string file = fCatalogue != nullptr ? fCatalogue->FindFileByTitle(title, missionType) : "";
        if (!file.empty()) {
            fCatalogue->ScheduleMission(file);
            fCatalogue->TakeScheduledMission();
        }
    } else if (fCatalogue != nullptr) {
        keep(fCatalogue->SelectByChecksum(fSessionParams.fScenarioId));
    }
    // Comes before the checks below, so it is called even when the mission then cannot start.
    net.mStartAutoRecording(fMissionName.data(), kDefaultMap, static_cast<uint32_t>(missionType));
    if (fMissionName[0] == '\0' || fCatalogue == nullptr || !fCatalogue->HasSelectedMission() || fStarter == nullptr)
        return -1;
    fStarter->StartSetupMission(fMissionName.data());
    return 0;
}

// The catalogue is refreshed in either case; keepSetup skips just the rebuilding of the setup
// record.
void tSetupScript::Reset(bool keepSetup, int32_t mode)
{
    if (fCatalogue != nullptr)
        fCatalogue->RefreshCatalogue();
    if (!keepSetup)
        ApplySetup(mode);
}

void tSetupScript::ApplySetup(int32_t mode)
{
    // Must come first, because it clears the flag and the map index that the next two lines set.
    ResetSetupRecord(fSetup);
    fSetup.fFlag = mode != 0;
    fSetup.fMapPanelReady = static_cast<int8_t>(fSessionParams.fMapIndex);
    if (fCatalogue != nullptr)
        fCatalogue->StartWithSetup(fSetup);
}

void tSetupScript::ResetSetupRecord(tMissionSetup& setup)
{
    // Read at each reset, so a change of the rules mode takes effect with the next setup record:
    // both rule values become 156 with it and 163 without.
    const int32_t rule = nCommon::ProcessSwitches().fRulesMode.load() ? kRulesModeRuleValue : kRuleValue;
    setup.SetName("Default Name");
    setup.SetTitle("Default Title");
    setup.fRuleValueA = rule;
    setup.fRuleValueB = rule;
    setup.fWord2 = 1;
    std::fill(std::begin(setup.fWordsA), std::end(setup.fWordsA), -1);
    std::fill(std::begin(setup.fWordsB), std::end(setup.fWordsB), -1);
    setup.fAlliedRace = setup.fEnemyRace = -1;
    setup.fWord1 = setup.fWord4 = setup.fWord5 = setup.fWord8 = setup.fWord9 = -1;
    setup.fMissionType = setup.fSystem = setup.fWord6 = setup.fWord7 = 0;
    setup.fWords11[0] = 0;
    setup.fMapPanelReady = 0;
    setup.fFlag = false;
    setup.fMissionStatus = 0;
    setup.fScriptValues[0] = 0;
    setup.fNameRegion = 0;
}

// Built on the first call; later calls return the same object, with the session parameters and
// mission name of the last start.
tSetupScript& SetupScript()
{
    static tSetupScript sScript;
    return sScript;
}
